#pragma once

#include "book/SearchIndex.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BookDocument;
class ContactList;
class QLineEdit;

// The search box above the contact list: as the user types, the list
// narrows to the contacts in which every word occurs in some field,
// whatever the case and accents; the category filter and the search
// together decide what is listed, and so what export and printing cover.
// Ctrl+K and "/" in the list go to the box, Escape clears it. An encrypted
// book cannot be searched.
class QuickSearch : public QObject
{
    Q_OBJECT
public:
    struct Texts
    {
        QString placeholder, name, encrypted, empty;
    };
    // `relist` rebuilds the list for the filter as it stands.
    QuickSearch(BookDocument &doc, ContactList *list, QLineEdit *box, std::function<void()> relist,
                QObject *parent = nullptr);

    void setTexts(const Texts &texts);
    bool active() const;
    // Contacts listed by the search (with the filter), or -1 without one.
    int shownCount() const { return m_shown; }
    QString text() const;
    // Empties the box and lists every contact of the filter again.
    void clear();
    // Runs the search again (the filter changed, the book changed).
    void refresh();
    SearchIndex &index() { return m_index; }

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();
    void updateEnabled();
    // Between events, a slice at a time, once the box has had the focus:
    // the folded texts of the book, ready before the first keystroke.
    void prepareLater();
    void prepareSlice();

    BookDocument &m_doc;
    ContactList *m_list;
    QLineEdit *m_box;
    std::function<void()> m_relist;
    SearchIndex m_index;
    Texts m_texts;
    int m_shown = -1;
    bool m_preparing = false;
    bool m_wanted = false; // the box has had the focus: fold ahead from now on
    // The last search: what it looked for, at which generation of the
    // folded texts, and what it found.
    QStringList m_lastWords;
    quint64 m_lastGeneration = 0;
    std::shared_ptr<const std::vector<quint8>> m_lastMatches;
};
