#pragma once

#include "tools/BirthdayList.h"

#include <QObject>

#include <functional>
#include <vector>

class BookDocument;
class QAction;
class QWidget;
class TFBirthday;
class TFDuplicates;
class TFFind;
struct Settings;

// Find, Next and Previous, the birthday reminders and the duplicate finder. The windows know
// nothing of the list: they get the book and a few functions from here.
class ToolCommands : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        BookDocument &doc; // changed only by the duplicate finder's merges
        const Settings &settings;
        QWidget *window;
        std::function<int()> currentRecord;             // -1 for none
        std::function<int()> categoryFilter;            // 0: every category
        std::function<std::vector<int>()> displayOrder; // record numbers as the list shows them
        // Selects, focuses and shows one contact; false when the list does
        // not show it.
        std::function<bool(int)> selectRecord;
    };
    explicit ToolCommands(Context context, QObject *parent = nullptr);

    TFFind *findWindow() const { return m_find; }
    TFBirthday *birthdayWindow() const { return m_birthday; }
    TFDuplicates *duplicatesWindow() const { return m_duplicates; }
    const BirthdayList &birthdays() const { return m_birthdays; }

    // The find window (modeless), and F3 / Next / Previous.
    void showFind();
    void findNext();
    void findPrevious();
    // The birthday window, on demand.
    void showBirthdays();
    // Builds the reminders of the book just loaded; a new book has none.
    void scanBirthdays();
    void clearBirthdays();
    // After Open and at start-up: the birthday window, when there is
    // something to remind and the settings ask for it.
    void showBirthdaysIfAny();
    // The duplicate finder (modal), on the book as it is.
    void showDuplicates();
    // A row of the birthday window: select that contact when it still exists.
    void JBirthdayClick(int record);

private:
    Context m;
    TFFind *m_find;
    TFBirthday *m_birthday;
    TFDuplicates *m_duplicates;
    BirthdayList m_birthdays;
};
