#pragma once

#include "book/CategoryTable.h"
#include "core/AppPaths.h"
#include "core/Result.h"
#include "settings/LanguageTarget.h"

#include <QDialog>
#include <QImage>
#include <QList>

#include <functional>

class BookDocument;
class CategorySet;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
struct Settings;

// The category editor, modeless beside the main window: the user's
// categories with their icons, renamed, added with a picture, moved and
// deleted. It works on a copy of the category table that it shows in the
// main window's pickers after every change, renumbers the contacts of the
// open book when categories move or go, and on closing writes the category
// files and saves the book.
class TFCatEdit : public QDialog, public LanguageTarget
{
    Q_OBJECT
public:
    struct Context
    {
        AppPaths paths;
        CategorySet &categories;
        BookDocument &doc;
        Settings &settings;
        // The contact list's "Collapse all".
        std::function<void()> collapseAll;
        // The filter back to all contacts, the list refilled.
        std::function<void()> showAllContacts;
        // The filter picker's text of position p (position 0: "All").
        std::function<QString(int p)> filterText;
        // The contact shown in the form, shown again after a renumbering so
        // that its next edit keeps the number it now has.
        std::function<void()> reshowRecord;
        // The Save command; false when the book was not written.
        std::function<bool()> saveBook;
    };
    explicit TFCatEdit(Context context, QWidget *parent = nullptr);

    void applyLanguage(const Texts &texts) override;

    // The opening steps: collapse the list, read the working copy, rebuild.
    void FormShow();

    // The commands, as the buttons give them.
    void select(int listIndex);
    void startRename();
    void confirmName(); // Enter in the name box
    bool addPicture(const QString &fileName);
    void add();
    void moveUp();
    void moveDown();
    void deleteCategory();
    // The closing steps, run however the window closes; false when a file
    // could not be written (the book is then not saved).
    bool FormClose();

    const CategoryTable &workingCopy() const { return m_work; }
    const QList<QImage> &images() const { return m_images; }
    QListWidget *list() const { return m_list; }
    QLineEdit *nameBox() const { return m_name; }
    QLabel *iconView() const { return m_icon; }
    QPushButton *button(int n) const; // 1 rename, 2 delete, 3 add, 4 close
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    // A picture as a category icon: 16 x 16, a picture of another size
    // scaled to fit without stretching and centred on a clear square.
    static QImage iconOf(const QImage &picture);

public slots:
    // Every way of closing comes here (Close, the close box, Escape).
    void done(int result) override;

private:
    void rebuild();
    // Positions p and q (next to each other) change places.
    void swapWith(int p, int q);
    void showIcon(int position);
    void clearSelectionView();
    void warnOtherBooks();
    int selectedPosition() const;

    Context m;
    CategoryTable m_work;
    QList<QImage> m_images;
    bool m_warned = false; // other books' numbers, said once a run
    bool m_closing = false;

    QListWidget *m_list = nullptr;
    QGroupBox *m_group = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_icon = nullptr;
    QPushButton *m_buttons[4] = {};
    QToolButton *m_up = nullptr, *m_down = nullptr;
    QString m_pictureFilter, m_otherBooks, m_tooMany, m_title;
};
