// The preferences on the real main window: what OK applies and writes, what
// Cancel leaves alone, the pages' own rules, and the three buttons that act
// at once (file association, Clear history, Help).
#include "support/SmallDisk.h"
#include "support/Window.h"

#include "app/HelpCommands.h"
#include "app/TFPreference.h"
#include "comm/CallLog.h"
#include "core/WholeFile.h"
#include "platform/DesktopIntegration.h"
#include "platform/HelpViewer.h"
#include "ui/HotKeyEdit.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace TestSupport;
using Page = TFPreference::Page;

namespace {

// Looks up a child by object name and stops the whole run with qFatal when it is absent, so no
// later call works on a null pointer.
template <typename T>
T *control(QWidget *d, const char *name)
{
    T *c = d->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Chooses a page in the tree, as a click on its node does.
void goTo(QWidget *d, Page page)
{
    // Visits every item, top-level and child alike, and selects the one whose Qt::UserRole data
    // equals the page's number.
    auto *tree = control<QTreeWidget>(d, "TreeView1");
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == int(page))
            tree->setCurrentItem(*it);
}

// Fails when the button is disabled, so a test cannot pass by clicking a control the user could
// not use. The click lands 4 pixels in from the left at mid-height. A QVERIFY2 failure returns
// only from this helper, though it is still recorded.
void press(QWidget *d, const char *name)
{
    auto *b = control<QAbstractButton>(d, name);
    QVERIFY2(b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

// Opens the preferences with the Preferences command; `answer` works the
// dialog and presses OK or Cancel (or nothing: the dialog is then cancelled).
bool openPreferences(Fixture &f, const std::function<void(QWidget *)> &answer)
{
    // The ModalAnswer must exist before trigger, because the Preferences command runs the dialog
    // modally. asked() tells whether a dialog appeared; callers wrap it in QVERIFY.
    ModalAnswer a([&](QWidget *d) { answer(d); });
    f.trigger(Cmd::Preferences);
    return a.asked();
}

// Reads the settings file as plain text and returns the value of the first line that begins with
// key=. It ignores sections and matches case exactly. trimmed() drops the \r of CRLF lines, and a
// missing file or key gives an empty string. Used where IniFile would hide spelling or number
// formatting.
QString raw(const QString &settingsFile, const QByteArray &key)
{
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(key + '='))
            return QString::fromLatin1(line.mid(key.size() + 1).trimmed());
    return {};
}

// Whether the toolbar shows a command's button (it may sit in the
// toolbar's overflow menu on a narrow window).
bool onToolbar(TFZandolin &w, Cmd c)
{
    // Returns the visibility of the toolbar action that holds the command's button, not the
    // button's own, so a button moved to the overflow menu still counts. A command with no button
    // gives false.
    for (QAction *a : w.toolbar()->actions())
        if (w.toolbar()->widgetForAction(a) == w.toolbarButton(c))
            return a->isVisible();
    return false;
}

// Each recent-file action carries its file path as data, in menu order.
QStringList recentNames(TFZandolin &w)
{
    QStringList out;
    for (QAction *a : w.recentFileActions())
        out << a->data().toString();
    return out;
}

} // namespace

// Each test builds its own Fixture and window, then works the dialog through object names and real
// clicks.
class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    void treeAndPagesAtOpening();
    void okWithoutVisitingAPageWritesTheSettingsBack();
    void cancelLeavesTheToolbarAndTheSettings();
    void everySettingThroughItsControl();
    void filesPageEnabling();
    void aNewBookKeepsTheStartupBook();
    void sameFolderEditsOnlyTheBooksChoice();
    void useThisFolderCanStoreAnEmptyFolder();
    void fewerRecentFilesLeaveTheMenuAtOnce();
    void aChosenLanguageIsAppliedByEveryLaterOk();
    void textsAreReadAtEveryOpening();
    void listColumnsMakeRoom();
    void hotKeyFields();
    void olderShortcutSettingsKeepWorking();
    void associationButton();
    void clearHistory();
    void clearHistoryOnAWriteProtectedDisk();
    void aRefusedWriteStopsOk();
    void helpOpensThePreferencesPage();
    void everyControlHasAName_data();
    void everyControlHasAName();
};

void TestPreferences::treeAndPagesAtOpening()
{
    Fixture f;
    f.start();
    bool checked = false;
    QVERIFY(openPreferences(f, [&](QWidget *d) {
        auto *tree = control<QTreeWidget>(d, "TreeView1");
        QCOMPARE(tree->topLevelItemCount(), 8);
        QTreeWidgetItem *display = tree->topLevelItem(0);
        QCOMPARE(display->childCount(), 1);
        QVERIFY(display->isExpanded());
        // The dialog opens with the General display node selected.
        QCOMPARE(tree->currentItem(), display);
        QCOMPARE(display->text(0), QStringLiteral("General display"));
        QCOMPARE(display->child(0)->text(0), QStringLiteral("Customize toolbar"));
        // The tree cannot be collapsed.
        tree->collapseItem(display);
        QVERIFY(display->isExpanded());
        QCOMPARE(d->windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(control<QPushButton>(d, "BCancel")->text(), QStringLiteral("Cancel"));
        goTo(d, Page::Modem);
        // currentPage follows the tree selection made by goTo.
        QCOMPARE(static_cast<TFPreference *>(d)->currentPage(), Page::Modem);
        // Set last, so it proves the lambda ran to its end. A failing QCOMPARE inside returns from
        // the lambda, and asked() only shows that the dialog appeared.
        checked = true;
        press(d, "BCancel");
    }));
    QVERIFY(checked);
    // The next opening starts on the Display page again.
    QVERIFY(openPreferences(f, [&](QWidget *d) {
        QCOMPARE(static_cast<TFPreference *>(d)->currentPage(), Page::Display);
        press(d, "BCancel");
    }));
}

void TestPreferences::okWithoutVisitingAPageWritesTheSettingsBack()
{
    Fixture f;
    // OK is pressed at once on the first page. Afterwards every value given here must still be in
    // the file, with Storage in its exact text form.
    f.writeSettings("[Preferences]\r\nFolderOptionLoad=2\r\nLoadFolder=/srv/books\r\nSameFolder=1\r\n"
                    "Port=2\r\nDialingMode=0\r\nDialingMethod=1\r\nShortcutNext=8305\r\n"
                    "[Display]\r\nSkin=3\r\nPopUpGradient=1\r\nImageInMenu=1\r\n"
                    "[Birthday]\r\nReminder=20\r\nShowBirthday=0\r\n[History]\r\nStorage=2.5\r\n"
                    "[Icones]\r\nImport=1\r\nNew=0\r\n");
    TFZandolin &w = f.start();
    // Snapshot of the running settings, for fields compared by value rather than by a literal.
    const Settings before = w.settings();
    QVERIFY(openPreferences(f, [](QWidget *d) { press(d, "BOk"); }));
    // Settings::read parses the file as the program does, so these checks match what a restart
    // would see.
    Settings after;
    after.read(f.ini(), w.paths());
    QCOMPARE(after.Skin, 3);
    QCOMPARE(after.PopUpGradient, before.PopUpGradient);
    QCOMPARE(after.ImageInMenu, before.ImageInMenu);
    QCOMPARE(after.Icones, before.Icones);
    QCOMPARE(after.FolderOptionLoad, 2);
    QCOMPARE(after.LoadFolder, QStringLiteral("/srv/books"));
    QCOMPARE(after.SameFolder, true);
    QCOMPARE(after.Port, 2);
    QCOMPARE(after.DialingMode, 0);
    QCOMPARE(after.DialingMethod, 1);
    QCOMPARE(after.ShortcutNext, 8305);
    QCOMPARE(after.ShortcutPrevious, before.ShortcutPrevious);
    QCOMPARE(after.Reminder, 20);
    QCOMPARE(after.ShowBirthday, false);
    // Uses raw rather than Settings, so the exact text 2.5 is checked and not a parsed number.
    QCOMPARE(raw(f.settingsFile(), "Storage"), QStringLiteral("2.5"));
    // Pages never shown write nothing.
    QVERIFY(!f.ini().hasKey(QStringLiteral("Preferences"), QStringLiteral("AutoLoad")));
    QVERIFY(!f.ini().hasKey(QStringLiteral("Preferences"), QStringLiteral("Checkbox")));
    QVERIFY(!f.ini().hasKey(QStringLiteral("Preferences"), QStringLiteral("Language")));
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestPreferences::cancelLeavesTheToolbarAndTheSettings()
{
    Fixture f;
    TFZandolin &w = f.start();
    // New is on the toolbar when no settings are written.
    QVERIFY(onToolbar(w, Cmd::New));
    QVERIFY(openPreferences(f, [](QWidget *d) {
        goTo(d, Page::Toolbar);
        auto *list = control<QListWidget>(d, "ToolbarList");
        QCOMPARE(list->item(0)->text(), QStringLiteral("New"));
        // Item 0 is New and item 23 is Call history. The other tests index into this order, with
        // item 4 as Import.
        QCOMPARE(list->item(23)->text(), QStringLiteral("Call history"));
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
        // New is unchecked and the reminder changed before Cancel; both the window and the file
        // must stay as they were.
        list->item(0)->setCheckState(Qt::Unchecked);
        goTo(d, Page::Birthday);
        control<QSpinBox>(d, "SEReminder")->setValue(12);
        press(d, "BCancel");
    }));
    QVERIFY(onToolbar(w, Cmd::New));
    // 365 is the reminder the program starts with when the settings name none.
    QCOMPARE(w.settings().Reminder, 365);
    // Either no settings file exists yet or it has no Icones section.
    QVERIFY(!QFileInfo::exists(f.settingsFile()) || !f.ini().hasSection(QStringLiteral("Icones")));
    // Reopening shows the stored values, not the cancelled edits.
    QVERIFY(openPreferences(f, [](QWidget *d) {
        QCOMPARE(control<QListWidget>(d, "ToolbarList")->item(0)->checkState(), Qt::Checked);
        QCOMPARE(control<QSpinBox>(d, "SEReminder")->value(), 365);
        press(d, "BCancel");
    }));
}

void TestPreferences::everySettingThroughItsControl()
{
    Fixture f;
    TFZandolin &w = f.start();
    // The book to be named as the start-up file in EFile.
    const QString startBook = f.writeBook(QStringLiteral("start.zdl"), {contact("Ann", "Lee")});
    const QString exportDir = f.booksDir();
    QVERIFY(openPreferences(f, [&](QWidget *d) {
        control<QComboBox>(d, "CBSkin")->setCurrentIndex(1);
        control<QComboBox>(d, "CBPopUp")->setCurrentIndex(2);
        // This is the only Display check box pressed; the rows below expect ImageInMenu=1 from it.
        press(d, "CBDisplay");
        goTo(d, Page::Toolbar);
        control<QListWidget>(d, "ToolbarList")->item(4)->setCheckState(Qt::Checked);   // Import
        control<QListWidget>(d, "ToolbarList")->item(0)->setCheckState(Qt::Unchecked); // New
        goTo(d, Page::Files);
        press(d, "CBBackup");
        // Turns start-up loading on, which enables EFile for the book name.
        press(d, "CBStartup");
        control<QLineEdit>(d, "EFile")->setText(startBook);
        control<QSpinBox>(d, "SENumber")->setValue(3);
        goTo(d, Page::List);
        // Each press toggles the box from its current state. The rows below give the result, for
        // example Group becomes 0 and Checkbox 1.
        for (const char *box : {"CBCheckbox", "CBHottrack", "CBIndex", "CBGroup", "CBCheckBoxes", "CBScrollbar",
                                "CBConfirmDelete", "CBConfirmUndo"})
            press(d, box);
        // Shift+F5 typed into the field is stored as Ctrl+Shift+F5, so the field adds Ctrl, as
        // HKNext shows for J.
        QTest::keyClick(control<HotKeyEdit>(d, "HKPrevious"), Qt::Key_F5, Qt::ShiftModifier);
        QTest::keyClick(control<HotKeyEdit>(d, "HKNext"), Qt::Key_J);
        QCOMPARE(control<HotKeyEdit>(d, "HKNext")->text(),
                 QKeySequence(Qt::CTRL | Qt::Key_J).toString(QKeySequence::NativeText));
        goTo(d, Page::Folders);
        // Row 1 selects the action whose folder the radio buttons then set. By the expected rows,
        // row 1 is export and row 2 is import, while the load choice stays at 1.
        control<QListWidget>(d, "LBActions")->setCurrentRow(1);
        press(d, "RBFolder2");
        control<QLineEdit>(d, "EFolder")->setText(exportDir);
        control<QListWidget>(d, "LBActions")->setCurrentRow(2);
        press(d, "RBFolder0");
        goTo(d, Page::Language);
        auto *languages = control<QTreeWidget>(d, "LVLanguages");
        const auto french = languages->findItems(QStringLiteral("French"), Qt::MatchExactly);
        QCOMPARE(french.size(), 1);
        QCOMPARE(french.first()->text(1), QStringLiteral("Français"));
        // A real click chooses the language; selection alone does not, as
        // aChosenLanguageIsAppliedByEveryLaterOk shows.
        QTest::mouseClick(languages->viewport(), Qt::LeftButton, {},
                          languages->visualItemRect(french.first()).center());
        goTo(d, Page::History);
        control<QSpinBox>(d, "SEStorage")->setValue(1);
        goTo(d, Page::Modem);
        control<QComboBox>(d, "CBPort")->setCurrentIndex(2);
        press(d, "RGMode0");
        press(d, "RGMethod1");
        goTo(d, Page::Birthday);
        press(d, "CBShowBirthday");
        control<QSpinBox>(d, "SEReminder")->setValue(30);
        press(d, "BOk");
    }));
    // On failure, the joined messages show what the dialog reported.
    QVERIFY2(Dialogs::Test::shownMessages().isEmpty(), qPrintable(Dialogs::Test::shownMessages().join('\n')));
    // A section, a key and the text expected in the settings file after OK.
    struct Row
    {
        const char *section, *key;
        QString value;
    };
    const Row rows[] = {
        {"Display", "Skin", "1"},
        {"Display", "PopUpGradient", "2"},
        {"Display", "ImageInMenu", "1"},
        {"Icones", "Import", "1"},
        {"Icones", "New", "0"},
        {"Preferences", "Backup", "1"},
        {"Preferences", "AutoLoad", "1"},
        {"Preferences", "LastUsed", "0"},
        {"Preferences", "LoadFile", startBook},
        {"MRUList", "Number", "3"},
        {"Preferences", "Checkbox", "1"},
        {"Preferences", "Hottrack", "1"},
        {"Preferences", "Index", "1"},
        {"Preferences", "Group", "0"},
        {"Preferences", "CheckBoxes", "1"},
        {"Preferences", "AdvScrollBars", "1"},
        {"Preferences", "ConfirmDelete", "0"},
        {"Preferences", "ConfirmUndo", "0"},
        {"Preferences", "ShortcutPrevious", QString::number(0x6000 | 0x74)}, // Ctrl+Shift+F5
        {"Preferences", "ShortcutNext", QString::number(0x4000 | 'J')},
        {"Preferences", "FolderOptionLoad", "1"},
        {"Preferences", "FolderOptionExport", "2"},
        {"Preferences", "ExportFolder", exportDir},
        {"Preferences", "FolderOptionImport", "0"},
        {"Preferences", "ImportFolder", w.paths().defaultBookFolder()},
        {"Preferences", "SameFolder", "0"},
        {"Preferences", "Language", "French"},
        {"History", "Storage", "1"},
        {"Preferences", "Port", "2"},
        {"Preferences", "DialingMode", "0"},
        {"Preferences", "DialingMethod", "1"},
        {"Birthday", "ShowBirthday", "0"},
        {"Birthday", "Reminder", "30"},
    };
    const IniFile ini = f.ini();
    for (const Row &r : rows)
        QVERIFY2(ini.readString(QLatin1String(r.section), QLatin1String(r.key), QStringLiteral("<none>")) == r.value,
                 qPrintable(QStringLiteral("%1/%2 is %3, not %4")
                                .arg(QLatin1String(r.section), QLatin1String(r.key),
                                     ini.readString(QLatin1String(r.section), QLatin1String(r.key)), r.value)));
    // The start-up flag keeps the spelling of the settings file.
    QCOMPARE(raw(f.settingsFile(), "Autoload"), QStringLiteral("1"));
    // And the running program follows.
    QVERIFY(onToolbar(w, Cmd::Import));
    QVERIFY(!onToolbar(w, Cmd::New));
    // Pressing CBIndex showed column 2, and pressing CBGroup switched grouping by letter off.
    QVERIFY(!w.contactList()->isColumnHidden(2));
    QVERIFY(!w.contactList()->groupByLetter());
    QVERIFY(!w.settings().ConfirmDelete);
    QCOMPARE(w.action(Cmd::FindNext)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    QCOMPARE(w.action(Cmd::FindPrevious)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
    QCOMPARE(w.settings().exportDir, exportDir);
    // The chosen language is applied at once to the window's texts.
    QCOMPARE(w.action(Cmd::New)->text(), QStringLiteral("Nouveau"));
    QVERIFY(w.action(Cmd::New)->isIconVisibleInMenu());
}

void TestPreferences::filesPageEnabling()
{
    Fixture f;
    const QString book = f.writeBook(QStringLiteral("a.zdl"), {contact("Ann", "Lee")});
    // Started with a book on the command line. The Files page shows that book in EFile with
    // start-up loading off, so the reopen box and the field are both disabled.
    f.start({book});
    QVERIFY(openPreferences(f, [&](QWidget *d) {
        goTo(d, Page::Files);
        auto *reopen = control<QCheckBox>(d, "CBReopen");
        auto *field = control<QLineEdit>(d, "EFile");
        QVERIFY(!reopen->isEnabled());
        QVERIFY(!field->isEnabled());
        QCOMPARE(field->text(), book);
        press(d, "CBStartup");
        QVERIFY(reopen->isEnabled());
        QVERIFY(field->isEnabled());
        // Checking reopen disables the fixed file field, and unchecking it enables the field
        // again.
        press(d, "CBReopen");
        QVERIFY(!field->isEnabled());
        press(d, "CBReopen");
        QVERIFY(field->isEnabled());
        press(d, "CBStartup");
        QVERIFY(!reopen->isEnabled());
        QVERIFY(!field->isEnabled());
        // Turning start-up loading off again also empties the field.
        QVERIFY(field->text().isEmpty());
        press(d, "BCancel");
    }));
}

void TestPreferences::aNewBookKeepsTheStartupBook()
{
    // After New the book has no file: OK on the Files page keeps the book
    // that start-up opens instead of naming none.
    Fixture f;
    const QString book = f.writeBook(QStringLiteral("a.zdl"), {contact("Ann", "Lee")});
    f.writeSettings("[Preferences]\r\nAutoLoad=1\r\nLastUsed=1\r\nLoadFile=" + book.toUtf8() + "\r\n");
    TFZandolin &w = f.start();
    // The book was loaded through AutoLoad and LoadFile.
    QCOMPARE(w.book().BookFileName, book);
    // After New the current book has no file name.
    f.trigger(Cmd::New);
    QVERIFY(openPreferences(f, [](QWidget *d) {
        goTo(d, Page::Files);
        press(d, "BOk");
    }));
    // LoadFile still names the start-up book instead of being cleared.
    QCOMPARE(f.ini().readString(QStringLiteral("Preferences"), QStringLiteral("LoadFile")), book);
    QCOMPARE(w.settings().LoadFile, book);
}

void TestPreferences::sameFolderEditsOnlyTheBooksChoice()
{
    Fixture f;
    TFZandolin &w = f.start();
    const QString folder = f.booksDir();
    QVERIFY(openPreferences(f, [&](QWidget *d) {
        goTo(d, Page::Folders);
        auto *actions = control<QListWidget>(d, "LBActions");
        // Row 2 is chosen first so the test can see SameFolder return the list to row 0.
        actions->setCurrentRow(2);
        // SameFolder disables the list, so the radio buttons and field then edit only the books'
        // folder.
        press(d, "CBSameFolder");
        QVERIFY(!actions->isEnabled());
        QCOMPARE(actions->currentRow(), 0);
        press(d, "RBFolder2");
        control<QLineEdit>(d, "EFolder")->setText(folder);
        press(d, "BOk");
    }));
    const IniFile ini = f.ini();
    QCOMPARE(ini.readString(QStringLiteral("Preferences"), QStringLiteral("SameFolder")), QStringLiteral("1"));
    QCOMPARE(ini.readString(QStringLiteral("Preferences"), QStringLiteral("FolderOptionLoad")), QStringLiteral("2"));
    QCOMPARE(ini.readString(QStringLiteral("Preferences"), QStringLiteral("LoadFolder")), folder);
    // Export keeps option 1 in the file, yet the running window uses the books' folder for both
    // export and import.
    QCOMPARE(ini.readString(QStringLiteral("Preferences"), QStringLiteral("FolderOptionExport")), QStringLiteral("1"));
    QCOMPARE(w.settings().exportDir, folder);
    QCOMPARE(w.settings().importDir, folder);
    // The next opening shows the list on the books, switched off.
    QVERIFY(openPreferences(f, [&](QWidget *d) {
        goTo(d, Page::Folders);
        QVERIFY(!control<QListWidget>(d, "LBActions")->isEnabled());
        // The field shows the books' folder again.
        QCOMPARE(control<QLineEdit>(d, "EFolder")->text(), folder);
        press(d, "BCancel");
    }));
}

void TestPreferences::useThisFolderCanStoreAnEmptyFolder()
{
    Fixture f;
    f.writeSettings("[Preferences]\r\nFolderOptionLoad=2\r\nLoadFolder=/srv/books\r\n");
    f.start();
    QVERIFY(openPreferences(f, [&](QWidget *d) {
        goTo(d, Page::Folders);
        auto *field = control<QLineEdit>(d, "EFolder");
        QCOMPARE(field->text(), QStringLiteral("/srv/books"));
        // RBFolder1 disables and clears the field, and going back to RBFolder2 leaves it empty.
        press(d, "RBFolder1");
        QVERIFY(!field->isEnabled());
        QVERIFY(field->text().isEmpty());
        press(d, "RBFolder2");
        QVERIFY(field->isEnabled());
        QVERIFY(field->text().isEmpty());
        press(d, "BOk");
    }));
    // The key exists with an empty value. The default x would come back only if the key were
    // missing.
    QVERIFY(f.ini().hasKey(QStringLiteral("Preferences"), QStringLiteral("LoadFolder")));
    QCOMPARE(f.ini().readString(QStringLiteral("Preferences"), QStringLiteral("LoadFolder"), QStringLiteral("x")),
             QString());
}

void TestPreferences::fewerRecentFilesLeaveTheMenuAtOnce()
{
    Fixture f;
    QStringList books;
    for (const char *name : {"a.zdl", "b.zdl", "c.zdl", "d.zdl"})
        books << f.writeBook(QLatin1String(name), {contact("Ann", QByteArrayView(name))});
    QByteArray settings = "[MRUList]\r\nNumber=4\r\n";
    for (int i = 0; i < 4; ++i)
        settings += "MRU" + QByteArray::number(i + 1) + "=" + books[i].toUtf8() + "\r\n";
    f.writeSettings(settings);
    TFZandolin &w = f.start();
    QCOMPARE(recentNames(w), books);
    QVERIFY(openPreferences(f, [](QWidget *d) {
        goTo(d, Page::Files);
        QCOMPARE(control<QSpinBox>(d, "SENumber")->value(), 4);
        control<QSpinBox>(d, "SENumber")->setValue(2);
        press(d, "BOk");
    }));
    // The menu drops to the first two entries at once.
    QCOMPARE(recentNames(w), books.mid(0, 2));
    const IniFile ini = f.ini();
    QCOMPARE(ini.readInteger(QStringLiteral("MRUList"), QStringLiteral("Number"), 0), 2);
    // MRU4 stays in the file; only Number limits what the menu shows.
    QCOMPARE(ini.readString(QStringLiteral("MRUList"), QStringLiteral("MRU4")), books[3]);
}

void TestPreferences::aChosenLanguageIsAppliedByEveryLaterOk()
{
    Fixture f;
    TFZandolin &w = f.start();
    QVERIFY(openPreferences(f, [](QWidget *d) {
        goTo(d, Page::Language);
        auto *languages = control<QTreeWidget>(d, "LVLanguages");
        // Showing the page selects its first entry without choosing it.
        QCOMPARE(languages->currentItem(), languages->topLevelItem(0));
        QVERIFY(static_cast<TFPreference *>(d)->chosenLanguage().isEmpty());
        const auto french = languages->findItems(QStringLiteral("French"), Qt::MatchExactly);
        QTest::mouseClick(languages->viewport(), Qt::LeftButton, {},
                          languages->visualItemRect(french.first()).center());
        // Leaving the page empties the list, but the choice made is kept until OK.
        goTo(d, Page::Display);
        QCOMPARE(languages->topLevelItemCount(), 0); // emptied when left
        press(d, "BOk");
    }));
    QCOMPARE(w.action(Cmd::New)->text(), QStringLiteral("Nouveau"));
    QCOMPARE(w.help().helpLanguage(), QStringLiteral("French"));
    // Another OK without the Language page applies French again.
    w.action(Cmd::New)->setText(QStringLiteral("changed"));
    IniFile ini = f.ini();
    QVERIFY(ini.deleteKey(QStringLiteral("Preferences"), QStringLiteral("Language")));
    QVERIFY(openPreferences(f, [](QWidget *d) {
        // The dialog's own texts now come from the French language file.
        QCOMPARE(d->windowTitle(), QStringLiteral("Préférences"));
        QCOMPARE(control<QPushButton>(d, "BCancel")->text(), QStringLiteral("Annuler"));
        press(d, "BOk");
    }));
    QCOMPARE(w.action(Cmd::New)->text(), QStringLiteral("Nouveau"));
    QCOMPARE(f.ini().readString(QStringLiteral("Preferences"), QStringLiteral("Language")), QStringLiteral("French"));
}

void TestPreferences::textsAreReadAtEveryOpening()
{
    Fixture f;
    f.start();
    // Written after start-up, it proves the dialog reads its texts at each opening.
    f.writeProgramFile(QStringLiteral("languages/English.lang"),
                       "[Preferences]\r\nFPreferences.WindowsTitle=Options\r\n");
    QVERIFY(openPreferences(f, [](QWidget *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Options"));
        // A key the file lacks takes its built-in text.
        QCOMPARE(control<QTreeWidget>(d, "TreeView1")->topLevelItem(0)->text(0), QStringLiteral("General  dDisplay"));
        press(d, "BCancel");
    }));
    // With the file gone, the next opening still shows Options. OK then shows one message about
    // the missing language file.
    QVERIFY(QFile::remove(f.programDir() + QStringLiteral("/languages/English.lang")));
    QVERIFY(openPreferences(f, [](QWidget *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Options"));
        press(d, "BOk");
    }));
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{QStringLiteral("Fichier langue inexistant")});
}

void TestPreferences::listColumnsMakeRoom()
{
    Fixture f;
    TFZandolin &w = f.start();
    ContactList *list = w.contactList();
    // Columns 0 and 1 start at 110 and 130.
    list->setColumnWidth(0, 110);
    list->setColumnWidth(1, 130);
    const auto toggle = [&f](std::initializer_list<const char *> boxes) {
        QVERIFY(openPreferences(f, [&](QWidget *d) {
            goTo(d, Page::List);
            for (const char *b : boxes)
                press(d, b);
            press(d, "BOk");
        }));
    };
    // The index column appears at 60 and takes its room from column 1: 130 - 60 = 70, while column
    // 0 keeps 110.
    toggle({"CBIndex"});
    QCOMPARE(list->columnWidth(0), 110);
    QCOMPARE(list->columnWidth(1), 70);
    QCOMPARE(list->columnWidth(2), 60);
    QVERIFY(!list->isColumnHidden(2));
    // Showing check boxes moves 20 from column 1 to column 0: 110 to 130 and 70 to 50, still 180
    // together.
    toggle({"CBCheckBoxes"});
    QCOMPARE(list->columnWidth(0), 130);
    QCOMPARE(list->columnWidth(1), 50);
    // Undoing both hides column 2 and brings the widths back to 110 and 130.
    toggle({"CBIndex", "CBCheckBoxes"});
    QVERIFY(list->isColumnHidden(2));
    QCOMPARE(list->columnWidth(0), 110);
    QCOMPARE(list->columnWidth(1), 130);
    // A narrow second column: the first gives the room.
    list->setColumnWidth(1, 30);
    toggle({"CBIndex"});
    // Column 1 is only 30, so column 0 gives the 60: 110 - 60 = 50.
    QCOMPARE(list->columnWidth(0), 50);
    QCOMPARE(list->columnWidth(1), 30);
}

void TestPreferences::hotKeyFields()
{
    Fixture f;
    TFZandolin &w = f.start();
    // Next and Previous have keys of their own by default.
    QCOMPARE(w.action(Cmd::FindNext)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Down));
    QCOMPARE(w.action(Cmd::FindPrevious)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Up));
    QVERIFY(openPreferences(f, [&](QWidget *d) {
        goTo(d, Page::List);
        auto *next = control<HotKeyEdit>(d, "HKNext");
        // The label where the field names the command that already holds a typed key.
        auto *note = control<QLabel>(d, "LShortcutNote");
        QCOMPARE(next->key(), QKeyCombination(Qt::ControlModifier, Qt::Key_Down));
        struct Case
        {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            QString usedBy; // empty: taken
            QKeyCombination taken;
        };
        const Case cases[] = {
            {Qt::Key_N, Qt::NoModifier, QStringLiteral("New"), {}}, // taken with Ctrl: New's
            {Qt::Key_P, Qt::ShiftModifier, QString(),
             QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P)},
            {Qt::Key_F, Qt::AltModifier, QStringLiteral("File"), {}},                  // the File menu
            {Qt::Key_Up, Qt::ControlModifier, QStringLiteral("Previous contact"), {}}, // the other field
            {Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("Edit categories"), {}},
            {Qt::Key_K, Qt::NoModifier, QString(), QKeyCombination(Qt::ControlModifier, Qt::Key_K)},
        };
        // Each key is typed into HKNext. A taken combination keeps the previous key, and the note
        // names its holder after a quote. A free one replaces the key, with Ctrl added to a bare
        // key or to Shift alone, and leaves the note empty.
        for (const Case &c : cases) {
            const QKeyCombination before = next->key();
            note->clear();
            QTest::keyClick(next, c.key, c.mods);
            if (c.usedBy.isEmpty()) {
                QCOMPARE(next->key(), c.taken);
                QVERIFY(note->text().isEmpty());
            } else {
                QCOMPARE(next->key(), before);
                QVERIFY2(note->text().contains(QLatin1Char('"') + c.usedBy), qPrintable(note->text()));
            }
        }
        press(d, "BOk");
    }));
    // The last accepted case, Ctrl+K, is applied on OK.
    QCOMPARE(w.action(Cmd::FindNext)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    // Stored as the key code with bit 0x4000 added.
    QCOMPARE(w.settings().ShortcutNext, 0x4000 | 'K');
}

void TestPreferences::olderShortcutSettingsKeepWorking()
{
    // Settings of older versions name Ctrl+N and Ctrl+P, the keys of New
    // and Duplicate: those keep them, Next and Previous take their own.
    Fixture f;
    f.writeSettings("[Preferences]\r\nShortcutNext=16462\r\nShortcutPrevious=16464\r\n");
    TFZandolin &w = f.start();
    // New keeps Ctrl+N, and Next and Previous fall back to Ctrl+Down and Ctrl+Up instead of the
    // stored values.
    QCOMPARE(w.action(Cmd::New)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QCOMPARE(w.action(Cmd::FindNext)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Down));
    QCOMPARE(w.action(Cmd::FindPrevious)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Up));
    QVERIFY(openPreferences(f, [](QWidget *d) {
        goTo(d, Page::List);
        // The field shows the fallback key, not the stored one.
        QCOMPARE(control<HotKeyEdit>(d, "HKNext")->key(), QKeyCombination(Qt::ControlModifier, Qt::Key_Down));
        press(d, "BOk");
    }));
    // Untouched fields leave the settings as they were.
    QCOMPARE(f.ini().readInteger(QStringLiteral("Preferences"), QStringLiteral("ShortcutNext"), 0), 16462);
    QCOMPARE(f.ini().readInteger(QStringLiteral("Preferences"), QStringLiteral("ShortcutPrevious"), 0), 16464);
}

void TestPreferences::associationButton()
{
    // Skips the test when any tool needed to register the file type is missing.
    for (const char *tool : {"update-mime-database", "update-desktop-database", "xdg-mime"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    QTemporaryDir xdg;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME"),
                     oldPath = qgetenv("PATH");
    // The XDG folders point into the temporary folder, so registering writes there rather than
    // into the user's own data.
    qputenv("XDG_DATA_HOME", xdg.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("config")).toLocal8Bit());
    // Restores PATH as well, since the second half of the test empties it.
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("PATH", oldPath);
    });
    Fixture f;
    f.start();
    QVERIFY(openPreferences(f, [](QWidget *d) {
        goTo(d, Page::Files);
        // The button acts at once; Cancel afterwards does not undo it.
        press(d, "Bassociate");
        press(d, "BCancel");
    }));
    QVERIFY2(Dialogs::Test::shownMessages().isEmpty(), qPrintable(Dialogs::Test::shownMessages().join('\n')));
    // The MIME database now maps .zdl to the program's type.
    QCOMPARE(QMimeDatabase().mimeTypeForFile(QStringLiteral("x.zdl"), QMimeDatabase::MatchExtension).name(),
             QLatin1String(DesktopIntegration::MimeType));
    QVERIFY(QFileInfo::exists(xdg.filePath(QStringLiteral("data/applications/org.zandolin.Zandolin.desktop"))));

    // Without the MIME database tool the message names that step.
    qputenv("PATH", xdg.filePath(QStringLiteral("empty")).toLocal8Bit());
    QVERIFY(openPreferences(f, [](QWidget *d) {
        goTo(d, Page::Files);
        press(d, "Bassociate");
        press(d, "BCancel");
    }));
    // Exactly one message, naming the step that could not run.
    const QStringList shown = Dialogs::Test::shownMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("Failed to set data for 'update-mime-database'")),
             qPrintable(shown.first()));
}

void TestPreferences::clearHistory()
{
    Fixture f;
    const QString book = f.writeBook(QStringLiteral("calls.zdl"), {contact("Ann", "Lee")});
    // The call log's path is derived from the book's path.
    const QString log = CallLog::pathFor(book);
    TLog entry;
    entry.Name = "Ann";
    entry.Number = "555";
    QVERIFY(CallLog::append(log, entry).ok);
    QVERIFY(QFileInfo(log).size() > 0);
    // The book's bytes, to prove that clearing touches only the log.
    const QByteArray bookBytes = WholeFile::read(book).value;
    f.start({book});
    // Clearing happens when the button is pressed, so the dialog is then cancelled.
    const auto clear = [&f] {
        QVERIFY(openPreferences(f, [](QWidget *d) {
            goTo(d, Page::History);
            press(d, "BClearHistory");
            press(d, "BCancel");
        }));
    };
    clear();
    // The log is emptied to 0 bytes, not removed, and the book is unchanged.
    QCOMPARE(QFileInfo(log).size(), 0);
    QCOMPARE(WholeFile::read(book).value, bookBytes);
    // No log: none is made.
    QVERIFY(QFile::remove(log));
    clear();
    QVERIFY(!QFileInfo::exists(log));
    // A book whose name ends in ".log" is never taken for its own log.
    const QString odd = f.writeBook(QStringLiteral("calls.log"), {contact("Ann", "Lee")});
    const QByteArray oddBytes = WholeFile::read(odd).value;
    QVERIFY(CallLog::append(CallLog::pathFor(odd), entry).ok);
    // Restarts with the odd book so that its log becomes the current one.
    f.start({odd});
    clear();
    QCOMPARE(WholeFile::read(odd).value, oddBytes);
    // The book is intact while its own log is emptied.
    QCOMPARE(QFileInfo(CallLog::pathFor(odd)).size(), 0);
    // A new book has no file, hence no log.
    f.trigger(Cmd::New);
    clear();
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
    // A book named at start-up but never read has none either.
    const QString missing = f.book(QStringLiteral("missing.zdl"));
    QVERIFY(CallLog::append(CallLog::pathFor(missing), entry).ok);
    f.start({missing});
    clear();
    // Because the book was never read, Clear history leaves its log untouched.
    QVERIFY(QFileInfo(CallLog::pathFor(missing)).size() > 0);
}

void TestPreferences::clearHistoryOnAWriteProtectedDisk()
{
    Fixture f;
    SmallDisk disk(f.booksDir(), 256);
    if (!disk.mounted())
        QSKIP("mounting a small disk needs root");
    const QString book = f.writeBook(QStringLiteral("calls.zdl"), {contact("Ann", "Lee")});
    TLog entry;
    entry.Name = "Ann";
    QVERIFY(CallLog::append(CallLog::pathFor(book), entry).ok);
    const qint64 size = QFileInfo(CallLog::pathFor(book)).size();
    // Made read-only after the log was written, so clearing it must fail.
    QVERIFY(disk.makeReadOnly());
    f.start({book});
    QVERIFY(openPreferences(f, [](QWidget *d) {
        goTo(d, Page::History);
        press(d, "BClearHistory");
        press(d, "BCancel");
    }));
    const QStringList shown = Dialogs::Test::shownMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(
                 QStringLiteral("Can't clear the file: it is open or the disk is write-protected")),
             qPrintable(shown.first()));
    // The log keeps its size, and the user sees one message.
    QCOMPARE(QFileInfo(CallLog::pathFor(book)).size(), size);
}

void TestPreferences::aRefusedWriteStopsOk()
{
    Fixture f;
    SmallDisk disk(f.programDir(), 1024);
    if (!disk.mounted())
        QSKIP("mounting a small disk needs root");
    QVERIFY(installProgramData(f.programDir()));
    f.writeSettings("[Display]\r\nSkin=0\r\n");
    TFZandolin &w = f.start();
    // Made read-only after start-up, so writing the settings file on OK fails.
    QVERIFY(disk.makeReadOnly());
    QVERIFY(openPreferences(f, [](QWidget *d) {
        // The skin is on the Display page, and the reminder on the Birthday page.
        control<QComboBox>(d, "CBSkin")->setCurrentIndex(1);
        control<QSpinBox>(d, "SEReminder")->setValue(10);
        press(d, "BOk");
        // The user is told once, and can still cancel.
        QVERIFY(d->isVisible());
        press(d, "BCancel");
    }));
    // The single message names the settings file.
    QCOMPARE(Dialogs::Test::shownMessages(),
             QStringList{QStringLiteral("Unable to write to %1").arg(f.settingsFile())});
    // What came before the refused key stays applied; nothing after it is.
    QCOMPARE(w.settings().Skin, 1);
    // 365 is the starting reminder, which the refused OK never replaced.
    QCOMPARE(w.settings().Reminder, 365);
}

void TestPreferences::helpOpensThePreferencesPage()
{
    Fixture f;
    TFZandolin &w = f.start();
    QVERIFY(openPreferences(f, [](QWidget *d) {
        press(d, "BHelp");
        // Help opens the viewer while the dialog stays open.
        QVERIFY(d->isVisible()); // help does not close the dialog
        press(d, "BCancel");
    }));
    QVERIFY(w.help().helpViewer()->isVisible());
    // startsWith allows for anything after the page name.
    QVERIFY2(w.help().helpViewer()->currentPage().startsWith(QStringLiteral("preferences.html")),
             qPrintable(w.help().helpViewer()->currentPage()));
    // Closing the viewer keeps it from outliving the test.
    w.help().helpViewer()->close();
}

void TestPreferences::everyControlHasAName_data()
{
    // Runs the check once with each language's texts.
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("English") << QByteArray("English");
    QTest::newRow("French") << QByteArray("French");
}

void TestPreferences::everyControlHasAName()
{
    QFETCH(QByteArray, language);
    Fixture f;
    f.writeSettings("[Preferences]\r\nLanguage=" + language + "\r\n");
    f.start();
    QVERIFY(openPreferences(f, [](QWidget *d) {
        // Visits every page, so each page's controls become visible in turn.
        for (int p = 0; p < int(TFPreference::PageCount); ++p) {
            goTo(d, Page(p));
            for (QWidget *c : d->findChildren<QWidget *>()) {
                // Skips hidden controls, controls that never take focus, and widgets inside scroll
                // areas; the view itself is still checked.
                if (!c->isVisibleTo(d) || c->focusPolicy() == Qt::NoFocus
                    || qobject_cast<QAbstractScrollArea *>(c->parentWidget()))
                    continue;
                // Scroll bars and a spin box's inner line edit are parts of other controls.
                if (c->inherits("QScrollBar") || c->objectName() == QLatin1String("qt_spinbox_lineedit"))
                    continue;
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
                QVERIFY(a);
                // Each remaining control needs a non-blank accessible name. The failure text gives
                // the page number, object name and class.
                QVERIFY2(!a->text(QAccessible::Name).trimmed().isEmpty(),
                         qPrintable(QStringLiteral("page %1: %2 (%3)")
                                        .arg(p)
                                        .arg(c->objectName(), QLatin1String(c->metaObject()->className()))));
            }
        }
        press(d, "BCancel");
    }));
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
