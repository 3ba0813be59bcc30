#pragma once

#include "tools/Duplicates.h"

#include "settings/LanguageTarget.h"
#include "settings/Texts.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class BookDocument;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class DuplicateGroupsModel;

// The duplicate finder: the groups of contacts that look like one person,
// and for the group chosen the fields in which its contacts differ, side by
// side, one column a contact. A click on a value keeps it; Merge makes one
// contact of the group (after one question) and Undo merge puts back every
// contact of the last merge as it was, at its own place in the book, as
// long as nothing else changed the book since.
//
// The window changes the book only through the document, and asks its
// owner to select a contact in the list.
class TFDuplicates : public QDialog, public LanguageTarget
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<void(int)> selectRecord; // select and show one contact
    };
    TFDuplicates(BookDocument &doc, Host host, QWidget *parent = nullptr);
    ~TFDuplicates() override;

    void applyLanguage(const Texts &texts) override;

    // Looks for the groups in the book as it is, then shows the window
    // until it is closed.
    void run();
    // Looks for the groups anew; the group at the same row is chosen.
    void refresh();

    // The group chosen, -1 for none.
    int currentGroup() const;
    void setCurrentGroup(int g);
    const std::vector<Duplicates::Group> &groups() const { return m_groups; }
    // Keeps contact `record` of the group chosen.
    void setKeep(int record);
    int keep() const { return m_keep; }
    // Keeps the value of `record` for field `slot` (a click on its cell).
    void pick(int slot, int record);
    const std::map<int, int> &picks() const { return m_picks; }

    // The Merge button: asks, then merges the group chosen. True when it did.
    bool mergeCurrent();
    // The Undo merge button. True when the contacts are back.
    bool undoLastMerge();
    bool canUndo() const { return m_undo.has_value(); }

    QTableView *groupList() const { return m_groupList; }
    QTableWidget *fieldTable() const { return m_fields; }
    QComboBox *keepPicker() const { return m_keepPicker; }
    QLabel *stateLabel() const { return m_state; }
    QLabel *filledLabel() const { return m_filled; }
    QPushButton *mergeButton() const { return m_merge; }
    QPushButton *undoButton() const { return m_undoButton; }

private:
    QString text(const char *key) const;
    QString contactName(int record) const;
    QString fieldCaption(int slot) const;
    void showGroup();
    void fillFieldTable();
    void refreshState();
    void forgetUndo();

    BookDocument &m_doc;
    Host m_host;
    Texts m_texts; // the language applied last; empty texts take the built-in ones
    std::vector<Duplicates::Group> m_groups;
    int m_keep = -1;
    std::vector<int> m_differing;
    std::map<int, int> m_picks;
    std::optional<Duplicates::Applied> m_undo;
    QString m_message;   // what the last merge or undo did
    bool m_busy = false; // the window's own changes to the book
    bool m_groupLocked = false;

    DuplicateGroupsModel *m_model;
    QLabel *m_state, *m_groupsLabel, *m_keepLabel, *m_fieldsLabel, *m_filled, *m_locked;
    QTableView *m_groupList;
    QComboBox *m_keepPicker;
    QTableWidget *m_fields;
    QPushButton *m_merge, *m_undoButton, *m_close;
};
