/*
 * Drives the export dialog of a started main window through its widgets, and checks the files,
 * messages, status notices and settings that result. A Fixture writes settings and books and
 * starts the window. A ModalAnswer lambda works the dialog while the Export command runs it
 * modally; openDialog shows it without that loop, so a test can call its pages directly. File
 * dialogs and messages go through Dialogs::Test: setNextFileName gives the name the next file
 * dialog returns, with an empty name standing for a cancel, and shownMessages and fileDialogStarts
 * record what appeared.
 */
#include "support/FileSizeLimit.h"
#include "support/Window.h"

#include "app/ContactList.h"
#include "exchange/ExportCommands.h"
#include "exchange/TFExport.h"
#include "exchange/TagMenu.h"
#include "exchange/TemplateEditor.h"
#include "exchange/TemplatePage.h"
#include "ui/TFExchangeListBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

using namespace TestSupport;

namespace {

// The export dialog of a started window as the Export command prepares it
// (output list built, first page), shown without its modal loop so a test
// can work it step by step.
TFExport *openDialog(TFZandolin &w)
{
    w.exportCommands().buildOutputList();
    TFExport *d = w.exportCommands().dialog();
    // FormShow puts the dialog on its first page, as on opening; reopening in
    // showingAPageAgainEmptiesItsChooser relies on this.
    d->FormShow();
    d->show();
    return d;
}

void clickButton(QAbstractButton *b)
{
    // A click on a disabled button does nothing, so checking first makes a test fail here rather
    // than later with a less clear message.
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    // A check or radio box answers on its box and its text, not on the empty room
    // a layout may give it beyond them.
    if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    else
        QTest::mouseClick(b, Qt::LeftButton);
}

// Field ids of a list's entries, in row order, read from Qt::UserRole.
std::vector<int> ids(const QListWidget *list)
{
    std::vector<int> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return out;
}

// The shown captions of a list's entries, in row order.
QStringList captions(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The id of a list's selected entry, 0 when none is selected.
int selectedId(const QListWidget *list)
{
    const QList<QListWidgetItem *> s = list->selectedItems();
    return s.isEmpty() ? 0 : s.first()->data(Qt::UserRole).toInt();
}

// Clicks an entry of a list as the user does.
void pick(QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    QVERIFY(item);
    // Scrolling first puts the entry's rectangle inside the viewport, so the click lands on it.
    // The check after the click confirms that it selected the entry.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QVERIFY(item->isSelected());
}

// Every integer from from to to, both ends included, so range(1, 48) has 48 entries.
std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

// The entries of a menu that insert something, separators left out.
QList<QAction *> entries(const QMenu *menu)
{
    QList<QAction *> out;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            out << a;
    return out;
}

// Creates any missing parent folders, replaces earlier content and checks that every byte was
// written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The four recent-template keys, MRU1 to MRU4 of section MRUExport, in key order, as read back
// from the settings file.
QStringList storedRecent(const IniFile &ini)
{
    QStringList out;
    for (int k = 1; k <= 4; ++k)
        out << ini.readString(QStringLiteral("MRUExport"), QStringLiteral("MRU%1").arg(k));
    return out;
}

// Captions of the recent-template menu, in menu order.
QStringList recentCaptions(const TemplatePage *page)
{
    QStringList out;
    for (QAction *a : page->recentMenu()->actions())
        out << a->text();
    return out;
}

// The line between the $$ITEM_BEGIN and $$ITEM_END markers repeats once per exported contact. Text
// before the begin marker and after the end marker on their lines is kept, as the expected
// "<ul>\r\n...</ul>\r\n" outputs show.
const char kListTemplate[] = "<ul>$$ITEM_BEGIN\n<li>$$ITEM_NAME $$ITEM_SURNAME</li>\n$$ITEM_END</ul>";

} // namespace

class TestExportWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opensOnTheFirstPageAndKeepsTheTemplate();
    void exportsTheListedContactsThroughTheSaveDialog();
    void chooserButtons_data();
    void chooserButtons();
    void showingAPageAgainEmptiesItsChooser();
    void updateDisablesDropAndCreate();
    void macroGoesInAtTheCaret_data();
    void macroGoesInAtTheCaret();
    void bothTagMenusInsertTheFieldsMacros();
    void popupMenuEditsTheTemplate();
    void knownMacrosStandOut();
    void openSaveAndSaveAs();
    void recentTemplates();
    void unreadableTemplatesLeaveTheEditorAlone_data();
    void unreadableTemplatesLeaveTheEditorAlone();
    void templateProblemsWriteNothing_data();
    void templateProblemsWriteNothing();
    void failedExportKeepsTheEarlierFile();
    void refusedExportsWriteNothing_data();
    void refusedExportsWriteNothing();
    void csvAndSqlFiles();
    void utf8Files();
    void saveDialogProposesTheBooksName_data();
    void saveDialogProposesTheBooksName();
    void statusBarSaysWhereTheContactsWent();
    void vcardFiles();
    void takesTheTextsOfTheLanguage();
};

void TestExportWindow::initTestCase()
{
    // Fixes the default locale, so anything taken from it is the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestExportWindow::opensOnTheFirstPageAndKeepsTheTemplate()
{
    Fixture f;
    f.start();
    // Two rounds of the Export command. The first types into the template editor; the second
    // checks that the text is still there after the dialog was closed and shown again.
    for (int round = 0; round < 2; ++round) {
        // The lambda runs while the modal dialog is up; asked() after the trigger confirms that it
        // ran.
        ModalAnswer answer([&](QWidget *d) {
            auto *dialog = qobject_cast<TFExport *>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Export"));
            QCOMPARE(dialog->currentPage(), TFExport::MainPage);
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("LabelMainPage"))->text(),
                     QStringLiteral("Select a format"));
            // No format is chosen on opening: every page button from HtmlPage to the last is
            // unchecked.
            for (int p = TFExport::HtmlPage; p < TFExport::PageCount; ++p)
                QVERIFY(!dialog->formatButton(TFExport::Page(p))->isChecked());
            // Export on the first page says that a format is wanted and
            // asks for no file: a name waiting for a save dialog would
            // make one.
            const QString unused = f.book(QStringLiteral("unused.html"));
            Dialogs::Test::setNextFileName(unused);
            clickButton(dialog->exportButton());
            QVERIFY(!QFileInfo::exists(unused));
            QCOMPARE(Dialogs::Test::shownMessages(),
                     QStringList{QStringLiteral("Choose a format on the left, then press Export.")});
            QVERIFY(Dialogs::Test::fileDialogStarts().isEmpty());
            // Clears what was recorded, so later checks see only what follows.
            Dialogs::Test::clear();

            clickButton(dialog->formatButton(TFExport::HtmlPage));
            QCOMPARE(dialog->currentPage(), TFExport::HtmlPage);
            QVERIFY(dialog->formatButton(TFExport::HtmlPage)->isChecked());
            if (round == 0)
                QTest::keyClicks(dialog->editor(), "kept");
            else
                QCOMPARE(dialog->editor()->text(), QStringLiteral("kept"));
            // Closing through the button ends the modal run, so trigger returns to the test.
            click(d, "ButtonClose");
        });
        f.trigger(Cmd::Export);
        QVERIFY(answer.asked());
    }
}

void TestExportWindow::exportsTheListedContactsThroughTheSaveDialog()
{
    Fixture f;
    // Turns on the tick boxes of the contact list; the export below follows the ticks.
    f.writeSettings("[Preferences]\r\nCheckBoxes=1\r\n");
    // Zoe, bob, Carl and Dan are in category 1 and Ann in category 2. Records are numbered in this
    // order, 0 to 4.
    const QString book = f.writeBook(QStringLiteral("people.zdl"),
                                     {contact("Zoe", "Adams", 1), contact("bob", "Young", 1), contact("Ann", "Zorn", 2),
                                      contact("Carl", "Brown", 1), contact("Dan", "Archer", 1)});
    TFZandolin &w = f.start({book});
    // The list as the user left it: category 1 only, surnames first, some
    // contacts ticked, every group collapsed.
    w.categoryFilter()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
    emit w.categoryFilter()->activated(1);
    // Clicking the second header sorts surnames first, as surnameFirst confirms.
    clickHeader(w, 1);
    QVERIFY(w.contactList()->surnameFirst());
    ContactListModel *model = w.contactList()->contactModel();
    // Ticks Zoe, bob and Dan (records 0, 1 and 4); Carl, record 3, stays unticked.
    for (int r : {0, 1, 4})
        QVERIFY(model->setData(model->indexForRecord(r), Qt::Checked, Qt::CheckStateRole));

    const QString out = f.book(QStringLiteral("people"));
    ModalAnswer answer([&](QWidget *d) {
        auto *dialog = qobject_cast<TFExport *>(d);
        QVERIFY(dialog);
        clickButton(dialog->formatButton(TFExport::HtmlPage));
        dialog->editor()->setText(QLatin1String(kListTemplate));
        Dialogs::Test::setNextFileName(out);
        clickButton(dialog->exportButton());
        QVERIFY(dialog->isVisible()); // the dialog stays open after an export
        click(d, "ButtonClose");
    });
    f.trigger(Cmd::Export);
    QVERIFY(answer.asked());

    // First names first, sorted; only the ticked contacts of the category;
    // a name typed without extension gets ".html".
    QCOMPARE(fileBytes(out + QStringLiteral(".html")),
             QByteArray("<ul>\r\n<li>bob Young</li>\r\n<li>Dan Archer</li>\r\n<li>Zoe Adams</li>\r\n</ul>\r\n"));
    // Only the name with the added extension exists.
    QVERIFY(!QFileInfo::exists(out));
    // The list stays in that order, its ticks kept.
    QVERIFY(!w.contactList()->surnameFirst());
    // The output list holds bob, Dan and Zoe (records 1, 4 and 0). The first-name sort puts
    // lower-case "bob" before "Dan".
    QCOMPARE(std::vector<int>(w.outputList().records().begin(), w.outputList().records().end()),
             (std::vector<int>{1, 4, 0}));
    // checkedRecords lists the ticks in record order, unchanged by the export.
    QCOMPARE(model->checkedRecords(), (std::vector<int>{0, 1, 4}));
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestExportWindow::chooserButtons_data()
{
    // Steps: "L<row>"/"R<row>" click an entry of the left/right list,
    // "-R" clears the right list's selection, the rest are the buttons.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<std::vector<int>>("chosen");
    QTest::addColumn<std::vector<int>>("leftTail"); // the left list's last entries
    QTest::addColumn<int>("leftSelected");
    QTest::addColumn<int>("rightSelected");
    using V = std::vector<int>;
    // Picking row 0 (field 1) and adding it moves it right. The left list's new row 0, field 2,
    // takes the selection, and the right list has none.
    QTest::newRow("add: the next entry takes the selection") << QStringList{"L0", "add"} << V{1} << V{47, 48} << 2 << 0;
    // Row 47 is the last field, 48. Once it is gone, the new last entry, 47, is selected.
    QTest::newRow("add the last entry: the new last is selected")
        << QStringList{"L47", "add"} << V{48} << V{46, 47} << 47 << 0;
    // The second add takes the entry the first one selected: 5, then 6, leaving 7 selected.
    QTest::newRow("add twice without choosing again")
        << QStringList{"L4", "add", "add"} << V{5, 6} << V{47, 48} << 7 << 0;
    QTest::newRow("add without a selection does nothing") << QStringList{"add"} << V{} << V{47, 48} << 0 << 0;
    // After 1, 2 and 3 are added and 1 is removed, 1 goes to the end of the left list after 48.
    // The left selection stays on 4, and the right selection moves to 2, now first.
    QTest::newRow("remove goes to the end of the left list")
        << QStringList{"L0", "add", "add", "add", "R0", "remove"} << V{2, 3} << V{48, 1} << 4 << 2;
    // Removing 3, the last chosen entry, selects the new last one, 2.
    QTest::newRow("remove the last chosen: the new last is selected")
        << QStringList{"L0", "add", "add", "add", "R2", "remove"} << V{1, 2} << V{48, 3} << 4 << 2;
    // addAll appends the remaining fields in their own order after 6, which was chosen first.
    QTest::newRow("add all keeps the order after the earlier choice") << QStringList{"L5", "add", "addAll"} << [] {
        V v{6};
        for (int i = 1; i <= 48; ++i)
            if (i != 6)
                v.push_back(i);
        return v;
    }() << V{} << 0 << 0;
    // Removed entries return in the chosen order, 3 then 1, after 48. The left selection stays on
    // 2, which the second add selected.
    QTest::newRow("remove all goes back in the chosen order")
        << QStringList{"L2", "add", "L0", "add", "removeAll"} << V{} << V{48, 3, 1} << 2 << 0;
    // Up swaps 3 with 2, and 3 stays selected.
    QTest::newRow("up swaps and keeps the entry selected")
        << QStringList{"L0", "add", "add", "add", "R2", "up"} << V{1, 3, 2} << V{47, 48} << 4 << 3;
    QTest::newRow("up on the first entry does nothing")
        << QStringList{"L0", "add", "add", "R0", "up"} << V{1, 2} << V{47, 48} << 3 << 1;
    QTest::newRow("down swaps and keeps the entry selected")
        << QStringList{"L0", "add", "add", "add", "R0", "down", "down"} << V{2, 3, 1} << V{47, 48} << 4 << 1;
    QTest::newRow("down on the last entry does nothing")
        << QStringList{"L0", "add", "add", "R1", "down"} << V{1, 2} << V{47, 48} << 3 << 2;
    // -R clears the right selection, so up and down have nothing to move.
    QTest::newRow("up and down without a selection do nothing")
        << QStringList{"L0", "add", "add", "R1", "-R", "up", "down"} << V{1, 2} << V{47, 48} << 3 << 0;
}

void TestExportWindow::chooserButtons()
{
    QFETCH(QStringList, steps);
    QFETCH(std::vector<int>, chosen);
    QFETCH(std::vector<int>, leftTail);
    QFETCH(int, leftSelected);
    QFETCH(int, rightSelected);
    Fixture f;
    TFZandolin &w = f.start();
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::CsvPage));
    TFExchangeListBox *c = d->csvChooser();
    QCOMPARE(ids(c->source()), range(1, 48));
    QVERIFY(ids(c->destination()).empty());
    // Each step clicks an entry or a button. Buttons are found by object name, Button1 to Button6,
    // in the order add, remove, addAll, removeAll, up, down. A step outside that list looks up
    // Button0, and clickButton fails on the null.
    for (const QString &step : steps) {
        if (step.startsWith(u'L') || step.startsWith(u'R'))
            pick(step[0] == u'L' ? c->source() : c->destination(), step.mid(1).toInt());
        else if (step == QLatin1String("-R"))
            c->destination()->clearSelection();
        else
            clickButton(c->findChild<QToolButton *>(
                QStringLiteral("Button%1")
                    .arg(QStringList{"add", "remove", "addAll", "removeAll", "up", "down"}.indexOf(step) + 1)));
    }
    QCOMPARE(ids(c->destination()), chosen);
    QCOMPARE(c->chosen(), chosen);
    // Between them the two lists still hold all 48 fields, none lost or doubled.
    QCOMPARE(c->source()->count() + c->destination()->count(), 48);
    const std::vector<int> left = ids(c->source());
    // Compares only the last leftTail.size() entries of the left list, where removed fields end
    // up.
    QCOMPARE(std::vector<int>(left.end() - qsizetype(leftTail.size()), left.end()), leftTail);
    QCOMPARE(selectedId(c->source()), leftSelected);
    QCOMPARE(selectedId(c->destination()), rightSelected);
    // The CSV options the dialog would export carry the same fields, in the same order.
    QCOMPARE(d->csvChoice().fields, chosen);
}

void TestExportWindow::showingAPageAgainEmptiesItsChooser()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::CsvPage));
    // Chooses field 2 on the CSV page before leaving it.
    pick(d->csvChooser()->source(), 1);
    clickButton(d->csvChooser()->button(TFExchangeListBox::Add));
    clickButton(d->formatButton(TFExport::SqlPage));
    QCOMPARE(d->currentPage(), TFExport::SqlPage);
    clickButton(d->sqlChooser()->button(TFExchangeListBox::AddAll));
    QCOMPARE(d->sqlChoice().fields.size(), size_t(48));

    // Coming back to a page resets its chooser: no field is chosen, and all 48 are back on the
    // left in their first order.
    clickButton(d->formatButton(TFExport::CsvPage));
    QVERIFY(d->csvChoice().fields.empty());
    QCOMPARE(captions(d->csvChooser()->source()).first(), QStringLiteral("First name"));
    QCOMPARE(ids(d->csvChooser()->source()), range(1, 48));
    clickButton(d->formatButton(TFExport::SqlPage));
    QVERIFY(d->sqlChoice().fields.empty());
    // Reopening the dialog starts on the first page again.
    d->hide();
    d = openDialog(w);
    QCOMPARE(d->currentPage(), TFExport::MainPage);
}

void TestExportWindow::updateDisablesDropAndCreate()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::SqlPage));
    // The table name starts as "Sample", the name the SQL export tests also expect.
    QCOMPARE(d->tableEdit()->text(), QStringLiteral("Sample"));
    for (QCheckBox *b : {d->updateBox(), d->dropBox(), d->createBox()}) {
        QVERIFY(!b->isChecked());
        QVERIFY(b->isEnabled());
    }
    // drop is ticked before update, so the test can see that disabling keeps the tick.
    clickButton(d->dropBox());
    clickButton(d->updateBox());
    QVERIFY(!d->dropBox()->isEnabled());
    QVERIFY(!d->createBox()->isEnabled());
    QVERIFY(d->dropBox()->isChecked()); // kept for when update goes off
    clickButton(d->updateBox());
    QVERIFY(d->dropBox()->isEnabled());
    QVERIFY(d->createBox()->isEnabled());
    // The delimiter field takes one character, in line with CsvExport refusing a two-character
    // delimiter.
    QCOMPARE(d->delimiterEdit()->maxLength(), 1);
}

void TestExportWindow::macroGoesInAtTheCaret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column"); // from 1
    QTest::addColumn<QString>("submenu");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caretColumn");
    // Columns count from 1 in this table. The caret goes after "abcd", and the six characters of
    // $$DATE put it at column 11.
    QTest::newRow("column 5 of eight letters") << "abcdefgh" << 0 << 5 << "TagGeneral" << 0 << "abcd$$DATEefgh" << 11;
    // $$TIME, six characters, in an empty editor leaves the caret at column 7.
    QTest::newRow("empty editor") << "" << 0 << 1 << "TagGeneral" << 1 << "$$TIME" << 7;
    QTest::newRow("end of a later line") << "<table>\n<tr>" << 1 << 5 << "TagFile" << 4 << "<table>\n<tr>$$ITEM_BEGIN"
                                         << 17;
    QTest::newRow("start of a line") << "x\n\ny" << 1 << 1 << "TagContact" << 0 << "x\n$$ITEM_NAME\ny" << 12;
    // The caret index counts characters, not UTF-8 bytes. After the three letters of the accented
    // word, the 15 characters of $$TOTALCONTACTS give index 18, which is column 19.
    QTest::newRow("after accented letters")
        << "\u00e9t\u00e9 ici" << 0 << 4 << "TagFile" << 2 << "\u00e9t\u00e9$$TOTALCONTACTS ici" << 19;
}

void TestExportWindow::macroGoesInAtTheCaret()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, submenu);
    QFETCH(int, entry);
    QFETCH(QString, result);
    QFETCH(int, caretColumn);
    Fixture f;
    TFZandolin &w = f.start();
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::HtmlPage));
    TemplateEditor *editor = d->editor();
    editor->setText(text);
    // The editor counts columns from 0, hence column - 1 here and i + 1 below.
    editor->setCursorPosition(line, column - 1);
    // The submenu is found by object name under the menu of the toolbar's tag button. Entry
    // numbers skip separators.
    auto *menu = d->templatePage()->tagButton()->menu()->findChild<QMenu *>(submenu);
    QVERIFY(menu);
    entries(menu).at(entry)->trigger();
    QCOMPARE(editor->text(), result);
    int l = -1, i = -1;
    editor->getCursorPosition(&l, &i);
    QCOMPARE(l, line);
    QCOMPARE(i + 1, caretColumn);
    // The inserted macro is not left selected.
    QVERIFY(!editor->hasSelectedText());
}

void TestExportWindow::bothTagMenusInsertTheFieldsMacros()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFExport *d = openDialog(w);
    auto *toolbarMenu = qobject_cast<TagMenu *>(d->templatePage()->tagButton()->menu());
    TagMenu *popupMenu = d->editor()->tagMenu();
    // The toolbar and the editor's pop-up each have a TagMenu of their own, so both are checked.
    QVERIFY(toolbarMenu && popupMenu && toolbarMenu != popupMenu);
    // The pop-up's first entry opens its tag menu.
    QCOMPARE(d->editor()->popupMenu()->actions().first()->menu(), popupMenu);
    QCOMPARE(popupMenu->title(), QStringLiteral("Insert special tag"));
    for (TagMenu *m : {toolbarMenu, popupMenu}) {
        QStringList general, file, contact;
        for (QAction *a : entries(m->generalMenu()))
            general << TagMenu::macroOf(a);
        for (QAction *a : entries(m->fileMenu()))
            file << TagMenu::macroOf(a);
        for (QAction *a : entries(m->contactMenu()))
            contact << TagMenu::macroOf(a);
        QCOMPARE(general, (QStringList{"$$DATE", "$$TIME"}));
        QCOMPARE(file, (QStringList{"$$FILENAME", "$$FILEPATH", "$$TOTALCONTACTS", "$$FILESIZE", "$$ITEM_BEGIN",
                                    "$$ITEM_END"}));
        // Contact entry k inserts the macro of field k + 1 and shows that field's caption: entry
        // 14 is $$ITEM_MOBILE, with the caption of field 15.
        QCOMPARE(contact.size(), 48);
        QCOMPARE(contact[0], QStringLiteral("$$ITEM_NAME"));
        QCOMPARE(contact[14], QStringLiteral("$$ITEM_MOBILE"));
        QCOMPARE(contact[46], QStringLiteral("$$ITEM_CHILDREN"));
        QCOMPARE(contact[47], QStringLiteral("$$ITEM_BIRTHDAY"));
        QCOMPARE(entries(m->contactMenu())[14]->text(), w.texts().field(15));
    }
    // The pop-up's fourth Contact entry, caption 4, at the caret.
    d->editor()->setText(QStringLiteral("<td></td>"));
    d->editor()->setCursorPosition(0, 4);
    QCOMPARE(entries(popupMenu->contactMenu())[3]->text(), QStringLiteral("Nickname"));
    entries(popupMenu->contactMenu())[3]->trigger();
    QCOMPARE(d->editor()->text(), QStringLiteral("<td>$$ITEM_NICKNAME</td>"));
}

void TestExportWindow::popupMenuEditsTheTemplate()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::HtmlPage));
    TemplateEditor *e = d->editor();
    QStringList captionsShown;
    for (int k = 0; k < TemplateEditor::EditCount; ++k)
        captionsShown << e->editAction(TemplateEditor::Edit(k))->text();
    // Captions keep their & accelerator markers.
    QCOMPARE(captionsShown, (QStringList{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "&Select all"}));

    QTest::keyClicks(e, "hello");
    // insertMacro is one undo step: Undo takes away the whole $$DATE and leaves "hello".
    e->insertMacro(QStringLiteral("$$DATE"));
    QCOMPARE(e->text(), QStringLiteral("hello$$DATE"));
    e->editAction(TemplateEditor::Undo)->trigger();
    QCOMPARE(e->text(), QStringLiteral("hello"));
    e->editAction(TemplateEditor::Redo)->trigger();
    QCOMPARE(e->text(), QStringLiteral("hello$$DATE"));
    e->editAction(TemplateEditor::SelectAll)->trigger();
    // Select all then Cut empties the editor; the two pastes give the cut text twice.
    e->editAction(TemplateEditor::Cut)->trigger();
    QCOMPARE(e->text(), QString());
    e->editAction(TemplateEditor::Paste)->trigger();
    e->editAction(TemplateEditor::Paste)->trigger();
    QCOMPARE(e->text(), QStringLiteral("hello$$DATEhello$$DATE"));

    // Bookmarks: set on two lines, walked round, cleared by New.
    e->setText(QStringLiteral("a\nb\nc\nd"));
    e->toggleBookmark(1);
    e->toggleBookmark(3);
    e->setCursorPosition(0, 0);
    e->nextBookmark();
    int line, index;
    e->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    e->nextBookmark();
    e->nextBookmark();
    e->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    e->previousBookmark();
    e->getCursorPosition(&line, &index);
    QCOMPARE(line, 3);
    // New clears the text, the undo history and the bookmarks.
    d->templatePage()->TBNewClick();
    QCOMPARE(e->text(), QString());
    QVERIFY(!e->isUndoAvailable());
    QVERIFY(!e->hasBookmark(1));
}

void TestExportWindow::knownMacrosStandOut()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFExport *d = openDialog(w);
    TemplateEditor *e = d->editor();
    // Marked where the engine fills in a value: "$$ITEM_NAMEX" holds
    // "$$ITEM_NAME"; lower case and unknown names stay plain.
    const QByteArray text = "<b>$$ITEM_NAMEX</b> $$item_name $$NOPE \xC3\xA9$$DATE";
    e->setText(QString::fromUtf8(text));
    // SCI_INDICATORALLONFOR returns the indicators set at a position, so non-zero means some
    // marking is there. Positions are byte offsets, which is why they come from the UTF-8
    // QByteArray, where the accented letter before $$DATE takes two bytes.
    const auto marked = [e](qsizetype at) {
        return e->SendScintilla(QsciScintilla::SCI_INDICATORALLONFOR, (unsigned long)at) != 0;
    };
    // QTRY_VERIFY waits and retries, so the marking may be applied after setText returns.
    QTRY_VERIFY(marked(text.indexOf("$$ITEM_NAME")));
    // +10 is the last character of $$ITEM_NAME, and +5 below is the last character of $$DATE, so
    // each whole macro is marked while the X right after it is not.
    QVERIFY(marked(text.indexOf("$$ITEM_NAME") + 10));
    QVERIFY(!marked(text.indexOf("X</b>")));
    QVERIFY(!marked(text.indexOf("$$item")));
    QVERIFY(!marked(text.indexOf("$$NOPE")));
    QVERIFY(marked(text.indexOf("$$DATE") + 5));
}

void TestExportWindow::openSaveAndSaveAs()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::HtmlPage));
    TemplatePage *page = d->templatePage();
    TemplateEditor *e = d->editor();
    const QString first = f.book(QStringLiteral("templates/first.html"));
    // Written with code-page bytes and CR LF; the editor should show Unicode text with LF line
    // ends.
    writeFile(first, "<p>\xE9t\xE9</p>\r\n$$ITEM_BEGIN\r\n");

    Dialogs::Test::setNextFileName(first);
    page->TBOpenClick();
    QCOMPARE(e->text(), QStringLiteral("<p>\u00e9t\u00e9</p>\n$$ITEM_BEGIN\n"));
    QCOMPARE(page->currentFile(), first);
    QCOMPARE(page->shownName(), QStringLiteral("first.html"));
    // Opening puts the file at the head of the recent list in the settings.
    QCOMPARE(storedRecent(f.ini()), (QStringList{first, "", "", ""}));

    // Save (its key, in the editor) writes to the opened file without
    // asking; lines end in CR LF.
    e->append(QStringLiteral("<b>$$ITEM_NAME</b>"));
    // Ctrl+S is sent as a key press, so the dialog is made active and the editor focused first.
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    e->setFocus();
    QTest::keyClick(e, Qt::Key_S, Qt::ControlModifier);
    // The appended line is written with CR LF like the rest.
    QCOMPARE(fileBytes(first), QByteArray("<p>\xE9t\xE9</p>\r\n$$ITEM_BEGIN\r\n<b>$$ITEM_NAME</b>\r\n"));

    // Save as: the new file becomes the one Save writes to.
    const QString second = f.book(QStringLiteral("templates/second.html"));
    Dialogs::Test::setNextFileName(second);
    page->TBSaveAsClick();
    QCOMPARE(fileBytes(second), fileBytes(first));
    QCOMPARE(page->currentFile(), second);
    QCOMPARE(page->shownName(), QStringLiteral("second.html"));
    // Save as adds the new file to the recent list, ahead of the first.
    QCOMPARE(storedRecent(f.ini()), (QStringList{second, first, "", ""}));
    e->setText(QStringLiteral("changed"));
    page->TBSaveClick();
    QCOMPARE(fileBytes(second), QByteArray("changed\r\n"));
    // The first file keeps its earlier content.
    QVERIFY(fileBytes(first).startsWith("<p>"));

    // New forgets the file: Save asks for a name, and a cancelled dialog
    // writes nothing.
    page->TBNewClick();
    QCOMPARE(page->shownName(), QString());
    e->setText(QStringLiteral("\u2192 arrow"));
    // An empty name is a cancelled save dialog: nothing is written, and no file becomes current.
    Dialogs::Test::setNextFileName(QString());
    page->TBSaveClick();
    QCOMPARE(page->currentFile(), QString());
    QCOMPARE(fileBytes(second), QByteArray("changed\r\n"));
    const QString third = f.book(QStringLiteral("templates/third.html"));
    Dialogs::Test::setNextFileName(third);
    page->TBSaveClick();
    QCOMPARE(page->shownName(), QStringLiteral("third.html"));
    // A character the code page lacks: the file is UTF-8, nothing lost.
    QCOMPARE(fileBytes(third), QByteArray("\xEF\xBB\xBF\xE2\x86\x92 arrow\r\n"));
    // Save leaves the recent list alone.
    QCOMPARE(storedRecent(f.ini()), (QStringList{second, first, "", ""}));
    // Reading the UTF-8 file back drops the byte order mark and gives the arrow again.
    Dialogs::Test::setNextFileName(third);
    page->TBOpenClick();
    QCOMPARE(e->text(), QStringLiteral("\u2192 arrow\n"));
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestExportWindow::recentTemplates()
{
    Fixture f;
    QStringList files;
    // Five template files, one of them .htm, each holding its own name and CR LF.
    for (const char *name : {"one.html", "two.htm", "three.html", "four.html", "five.html"}) {
        files << f.book(QLatin1String("t/") + QLatin1String(name));
        writeFile(files.last(), QByteArray(name) + "\r\n");
    }
    TFZandolin &w = f.start();
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::HtmlPage));
    TemplatePage *page = d->templatePage();

    // The same file twice keeps one entry.
    for (int k = 0; k < 2; ++k) {
        Dialogs::Test::setNextFileName(files[0]);
        page->TBOpenClick();
    }
    // Opening the same file twice keeps a single entry.
    QCOMPARE(page->recentFiles(), QStringList{files[0]});
    // Five files keep the last four, newest first.
    for (const QString &file : files) {
        Dialogs::Test::setNextFileName(file);
        page->TBOpenClick();
    }
    const QStringList newestFirst{files[4], files[3], files[2], files[1]};
    QCOMPARE(page->recentFiles(), newestFirst);
    QCOMPARE(storedRecent(f.ini()), newestFirst);
    // Captions show the file name without its extension, for .htm as well as .html.
    QCOMPARE(recentCaptions(page), (QStringList{"five", "four", "three", "two"}));

    // A recent entry opens without moving in the list.
    page->recentMenu()->actions().at(2)->trigger();
    // Entry 2 is three.html; opening it leaves the order of the list as it was.
    QCOMPARE(d->editor()->text(), QStringLiteral("three.html\n"));
    QCOMPARE(page->shownName(), QStringLiteral("three.html"));
    QCOMPARE(page->recentFiles(), newestFirst);

    // Showing the HTML page reads the list from the settings file again;
    // empty or missing keys are skipped.
    IniFile ini = f.ini();
    // MRU1 now names one.html, MRU2 is empty, MRU3 is gone and MRU4 still names two.htm, so the
    // list read back is one, then two.
    QVERIFY(ini.writeString(QStringLiteral("MRUExport"), QStringLiteral("MRU1"), files[0]));
    QVERIFY(ini.writeString(QStringLiteral("MRUExport"), QStringLiteral("MRU2"), QString()));
    QVERIFY(ini.deleteKey(QStringLiteral("MRUExport"), QStringLiteral("MRU3")));
    // Leaving the HTML page and showing it again makes it read the list from the settings.
    clickButton(d->formatButton(TFExport::CsvPage));
    clickButton(d->formatButton(TFExport::HtmlPage));
    QCOMPARE(page->recentFiles(), (QStringList{files[0], files[1]}));
    QCOMPARE(recentCaptions(page), (QStringList{"one", "two"}));
}

void TestExportWindow::unreadableTemplatesLeaveTheEditorAlone_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("recent entry gone") << "gone"
                                       << "File not found";
    // A file one byte over MaxTemplateBytes is refused.
    QTest::newRow("larger than any template") << "huge"
                                              << "File too large";
    // For a folder only the number of messages is checked, not their text.
    QTest::newRow("a folder") << "folder"
                              << "";
}

void TestExportWindow::unreadableTemplatesLeaveTheEditorAlone()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    Fixture f;
    const QString file = f.book(QStringLiteral("t/template.html"));
    writeFile(file, "fine\r\n");
    TFZandolin &w = f.start();
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::HtmlPage));
    TemplatePage *page = d->templatePage();
    Dialogs::Test::setNextFileName(file);
    page->TBOpenClick();
    // Unsaved text that a failed open must leave untouched.
    d->editor()->setText(QStringLiteral("unsaved work"));

    if (how == QLatin1String("gone")) {
        QVERIFY(QFile::remove(file));
        page->recentMenu()->actions().first()->trigger();
    } else {
        const QString other = f.book(QStringLiteral("t/other.html"));
        if (how == QLatin1String("huge")) {
            writeFile(other, "x");
            // resize grows the file to one byte above the limit without writing the content byte
            // by byte.
            QVERIFY(QFile(other).resize(TemplatePage::MaxTemplateBytes + 1));
        } else {
            QVERIFY(QDir().mkpath(other));
        }
        Dialogs::Test::setNextFileName(other);
        page->TBOpenClick();
    }
    // Exactly one message. The editor text, the current file and the recent list all stay as they
    // were, including the entry of a file that has vanished.
    QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
    if (!message.isEmpty())
        QCOMPARE(Dialogs::Test::shownMessages().first(), message);
    QCOMPARE(d->editor()->text(), QStringLiteral("unsaved work"));
    QCOMPARE(page->currentFile(), file);
    QCOMPARE(page->recentFiles(), QStringList{file}); // a missing entry stays
}

void TestExportWindow::templateProblemsWriteNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    const QString begin = QStringLiteral("The template has no line with $$ITEM_BEGIN.");
    const QString end = QStringLiteral("The template has no line with $$ITEM_END.");
    const QString order = QStringLiteral("In the template, $$ITEM_END comes before $$ITEM_BEGIN.");
    // A template needs a line with $$ITEM_BEGIN, a line with $$ITEM_END, and the end line after
    // the begin line. Messages come in that order: begin, end, then order.
    QTest::newRow("no begin line") << "a\n$$ITEM_END\nb" << QStringList{begin};
    // A missing end also fails the order rule, so it gives two messages. A missing begin gives
    // only its own message, and the empty template gives begin and end without order.
    QTest::newRow("no end line") << "a\n$$ITEM_BEGIN\nb" << QStringList{end, order};
    QTest::newRow("end before begin") << "$$ITEM_END\nx\n$$ITEM_BEGIN" << QStringList{order};
    // Both markers on one line is reported as the wrong order.
    QTest::newRow("both markers on one line") << "<ul>$$ITEM_BEGIN $$ITEM_END</ul>" << QStringList{order};
    QTest::newRow("empty template") << "" << QStringList{begin, end};
}

void TestExportWindow::templateProblemsWriteNothing()
{
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    Fixture f;
    const QString book = f.writeBook(QStringLiteral("b.zdl"), {contact("Ann", "Lee")});
    TFZandolin &w = f.start({book});
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::HtmlPage));
    d->editor()->setText(text);
    const QString out = f.book(QStringLiteral("out.html"));
    // A file of the chosen name already exists; a refused template must leave it as it was.
    writeFile(out, "earlier export\r\n");
    Dialogs::Test::setNextFileName(out);
    clickButton(d->exportButton());
    QCOMPARE(Dialogs::Test::shownMessages(), messages);
    QCOMPARE(fileBytes(out), QByteArray("earlier export\r\n"));
}

void TestExportWindow::failedExportKeepsTheEarlierFile()
{
    Fixture f;
    // 400 contacts make the HTML output larger than the 4 KiB limit below.
    const QString book = f.writeBook(QStringLiteral("b.zdl"), contacts(400, "c"));
    TFZandolin &w = f.start({book});
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::HtmlPage));
    d->editor()->setText(QLatin1String(kListTemplate));
    const QString out = f.book(QStringLiteral("out.html"));
    writeFile(out, "earlier export\r\n");
    {
        // While limit is in scope, writing the export fails. The message is "Disk full", the
        // earlier file keeps its bytes, and no other file is left in the folder.
        FileSizeLimit limit(4 * 1024);
        Dialogs::Test::setNextFileName(out);
        clickButton(d->exportButton());
    }
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{QStringLiteral("Disk full")});
    QCOMPARE(fileBytes(out), QByteArray("earlier export\r\n"));
    QVERIFY(w.statusNotice()->text().isEmpty()); // no word of success
    QCOMPARE(QDir(f.booksDir()).entryList(QDir::Files), (QStringList{"b.zdl", "out.html"}));

    // Without the limit the same export goes through.
    Dialogs::Test::setNextFileName(out);
    // Once the scope has ended, the same export succeeds and replaces the earlier file.
    clickButton(d->exportButton());
    QVERIFY(fileBytes(out).startsWith("<ul>\r\n<li>c0-0 c0-1</li>\r\n"));
    QCOMPARE(fileBytes(out).count("<li>"), 400);
    // The status notice gives the count and the file.
    QCOMPARE(w.statusNotice()->text(), QStringLiteral("400 contacts exported to ") + out);
}

void TestExportWindow::refusedExportsWriteNothing_data()
{
    // Each row sets up a page, then Export gets `fileName` from the save
    // dialog (when it asks).
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");
    // CSV and SQL both give this message when no field is chosen.
    const QString noField = QStringLiteral("Choose at least one field to export. Nothing was written.");
    QTest::newRow("SQL without fields") << "sql-nofield"
                                        << "x.sql" << noField;
    QTest::newRow("CSV without fields") << "csv-nofield"
                                        << "x.csv" << noField;
    QTest::newRow("CSV with an empty delimiter")
        << "csv-nodelimiter"
        << "x.csv"
        << "Type a delimiter: without one the fields would run together. Nothing was written.";
    QTest::newRow("SQL without a table name") << "sql-notable"
                                              << "x.sql"
                                              << "Type the name of the table. Nothing was written.";
    QTest::newRow("CSV replacement holding the delimiter")
        << "csv-replace"
        << "x.csv"
        << "The text that replaces the delimiter cannot hold the delimiter itself. Nothing was written.";
    QTest::newRow("template character outside the code page")
        << "html-arrow"
        << "x.html"
        << "These characters have no place in the book's code page (Windows-1252): \"\u2192\". Nothing was written.";
    // The save dialog returns the book's own file name.
    QTest::newRow("over the book itself") << "html-book"
                                          << "b.zdl"
                                          << "An export cannot take the place of the book it comes from: choose "
                                             "another file name. Nothing was written.";
    // An empty name cancels the save dialog: no message and no file.
    QTest::newRow("save dialog cancelled") << "html"
                                           << ""
                                           << "";
}

void TestExportWindow::refusedExportsWriteNothing()
{
    QFETCH(QString, setup);
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    Fixture f;
    const QString book = f.writeBook(QStringLiteral("b.zdl"), {contact("Ann", "Lee")});
    const QByteArray bookBytes = fileBytes(book);
    TFZandolin &w = f.start({book});
    TFExport *d = openDialog(w);
    // Each setup brings its page to the state the row names. The SQL page starts with no field
    // chosen, and sql-notable adds every field, so only the table name is missing.
    if (setup.startsWith(QLatin1String("sql"))) {
        clickButton(d->formatButton(TFExport::SqlPage));
        if (setup == QLatin1String("sql-notable")) {
            clickButton(d->sqlChooser()->button(TFExchangeListBox::AddAll));
            d->tableEdit()->clear();
        }
    } else if (setup.startsWith(QLatin1String("csv"))) {
        clickButton(d->formatButton(TFExport::CsvPage));
        // Every CSV setup but csv-nofield chooses all fields, so the only problem left is the one
        // the row tests.
        if (setup != QLatin1String("csv-nofield"))
            clickButton(d->csvChooser()->button(TFExchangeListBox::AddAll));
        if (setup == QLatin1String("csv-replace"))
            d->replacementEdit()->setText(QStringLiteral("a;b"));
        if (setup == QLatin1String("csv-nodelimiter")) {
            // The delimiter is emptied with keys, as a user would empty it.
            d->delimiterEdit()->selectAll();
            QTest::keyClick(d->delimiterEdit(), Qt::Key_Delete);
            QCOMPARE(d->delimiterEdit()->text(), QString());
        }
    } else {
        clickButton(d->formatButton(TFExport::HtmlPage));
        d->editor()->setText(setup == QLatin1String("html-arrow") ? QStringLiteral("\u2192$$ITEM_BEGIN\nx\n$$ITEM_END")
                                                                  : QLatin1String(kListTemplate));
    }
    // f.book gives the path of the name in the books folder; an empty name stays empty and
    // cancels.
    Dialogs::Test::setNextFileName(fileName.isEmpty() ? QString() : f.book(fileName));
    clickButton(d->exportButton());
    QCOMPARE(Dialogs::Test::shownMessages(), message.isEmpty() ? QStringList() : QStringList{message});
    // Only the book is in the folder, and its bytes are unchanged.
    QCOMPARE(QDir(f.booksDir()).entryList(QDir::Files), QStringList{"b.zdl"});
    QCOMPARE(fileBytes(book), bookBytes);
    // A refusal before the save dialog asks for no file at all.
    if (setup.endsWith(QLatin1String("nofield")) || setup == QLatin1String("csv-nodelimiter")
        || setup == QLatin1String("csv-replace") || setup == QLatin1String("sql-notable"))
        QVERIFY(Dialogs::Test::fileDialogStarts().isEmpty());
    // No notice of success appears in the status bar.
    QVERIFY(w.statusNotice()->text().isEmpty());
}

void TestExportWindow::csvAndSqlFiles()
{
    Fixture f;
    // The third contact has empty names.
    const QString book = f.writeBook(QStringLiteral("b.zdl"),
                                     {contact("Ann", "O'Hara"), contact("John", "Doe"), contact("", "")});
    TFZandolin &w = f.start({book});
    TFExport *d = openDialog(w);

    clickButton(d->formatButton(TFExport::CsvPage));
    TFExchangeListBox *c = d->csvChooser();
    // Row 1 is Surname. Once it has gone, row 0 is still First name, so the file gets Surname,
    // then First name.
    pick(c->source(), 1);
    clickButton(c->button(TFExchangeListBox::Add)); // Surname
    pick(c->source(), 0);
    clickButton(c->button(TFExchangeListBox::Add)); // First name
    // Ticking the column-title box gives the header line.
    clickButton(d->columnTitleBox());
    Dialogs::Test::setNextFileName(f.book(QStringLiteral("people")));
    clickButton(d->exportButton());
    // An empty main name is listed under "@", first.
    QCOMPARE(fileBytes(f.book(QStringLiteral("people.csv"))),
             QByteArray("Surname;First name;\r\n;;\r\nO'Hara;Ann;\r\nDoe;John;\r\n"));

    clickButton(d->formatButton(TFExport::SqlPage));
    c = d->sqlChooser();
    pick(c->source(), 0);
    clickButton(c->button(TFExchangeListBox::Add));
    // create adds the CREATE TABLE line.
    clickButton(d->createBox());
    d->tableEdit()->setText(QStringLiteral("People"));
    // The book's name is offered, in the export folder, which follows the
    // last file written.
    QCOMPARE(w.settings().exportDir, f.booksDir());
    Dialogs::Test::setNextFileName(f.book(QStringLiteral("People")));
    clickButton(d->exportButton());
    // The save dialog first offered b.sql in the books folder, where the CSV was just written. The
    // typed name, People, gets .sql added.
    QCOMPARE(Dialogs::Test::fileDialogStarts().last(), f.book(QStringLiteral("b.sql")));
    // NUM 1 to 3 follows the output order: the empty names, then Ann, then John.
    QCOMPARE(fileBytes(f.book(QStringLiteral("People.sql"))),
             QByteArray("CREATE TABLE People(NAME TEXT, NUM INT);\r\n"
                        "INSERT INTO People (NAME, NUM) VALUES ('', '1');\r\n"
                        "INSERT INTO People (NAME, NUM) VALUES ('Ann', '2');\r\n"
                        "INSERT INTO People (NAME, NUM) VALUES ('John', '3');\r\n"));
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestExportWindow::utf8Files()
{
    Fixture f;
    // Code-page bytes in the names, the euro byte 0x80 among them, to see them re-encoded.
    const QString book = f.writeBook(QStringLiteral("b.zdl"), {contact("\xC9mile", "Li\xE8ge \x80")});
    TFZandolin &w = f.start({book});
    TFExport *d = openDialog(w);

    clickButton(d->formatButton(TFExport::CsvPage));
    QCOMPARE(d->csvEncodingBox()->currentIndex(), 0); // Windows-1252 unless asked
    QCOMPARE(d->csvEncodingBox()->accessibleName(), QStringLiteral("File encoding"));
    // Row 0 is First name. The first add moves it and selects Surname, which the second add then
    // takes.
    pick(d->csvChooser()->source(), 0);
    clickButton(d->csvChooser()->button(TFExchangeListBox::Add));
    clickButton(d->csvChooser()->button(TFExchangeListBox::Add));
    d->csvEncodingBox()->setFocus();
    // The Down key moves from the first entry, Windows-1252, to UTF-8.
    QTest::keyClick(d->csvEncodingBox(), Qt::Key_Down);
    QCOMPARE(d->csvEncodingBox()->currentText(), QStringLiteral("UTF-8 (Unicode)"));
    Dialogs::Test::setNextFileName(f.book(QStringLiteral("u.csv")));
    clickButton(d->exportButton());
    // A byte order mark first, for the spreadsheets.
    QCOMPARE(fileBytes(f.book(QStringLiteral("u.csv"))),
             QByteArray("\xEF\xBB\xBF\xC3\x89mile;Li\xC3\xA8ge \xE2\x82\xAC;\r\n"));

    clickButton(d->formatButton(TFExport::SqlPage));
    QCOMPARE(d->sqlEncodingBox()->currentIndex(), 0); // a choice of its own
    // Row 1 of the SQL source is Surname.
    pick(d->sqlChooser()->source(), 1);
    clickButton(d->sqlChooser()->button(TFExchangeListBox::Add));
    Dialogs::Test::setNextFileName(f.book(QStringLiteral("w.sql")));
    clickButton(d->exportButton());
    // With the code page, the bytes go out as stored.
    QCOMPARE(fileBytes(f.book(QStringLiteral("w.sql"))),
             QByteArray("INSERT INTO Sample (SURNAME, NUM) VALUES ('Li\xE8ge \x80', '1');\r\n"));
    d->sqlEncodingBox()->setFocus();
    // Only now does the SQL encoding turn to UTF-8.
    QTest::keyClick(d->sqlEncodingBox(), Qt::Key_Down);
    Dialogs::Test::setNextFileName(f.book(QStringLiteral("u.sql")));
    clickButton(d->exportButton());
    // No byte order mark: a database shell would read it as part of the
    // first statement.
    QCOMPARE(fileBytes(f.book(QStringLiteral("u.sql"))),
             QByteArray("INSERT INTO Sample (SURNAME, NUM) VALUES ('Li\xC3\xA8ge \xE2\x82\xAC', '1');\r\n"));
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestExportWindow::saveDialogProposesTheBooksName_data()
{
    // Settings and book name; in `settings` and `proposed`, <there> is a
    // folder that exists, <gone> one that does not, <docs> the user's
    // documents folder.
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("bookName"); // empty: a book never saved
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("proposed");
    const QByteArray p = "[Preferences]\r\n";
    // Only the extension of the book name changes: my.book.zdl gives my.book.html.
    QTest::newRow("last used folder, HTML") << p + "FolderOptionExport=1\r\nExportFolder=<there>\r\n"
                                            << "my.book.zdl" << int(TFExport::HtmlPage) << "<there>/my.book.html";
    QTest::newRow("fixed folder, CSV") << p + "FolderOptionExport=2\r\nExportFolder=<there>\r\n"
                                       << "people.zdl" << int(TFExport::CsvPage) << "<there>/people.csv";
    // A fixed folder that no longer exists falls back to the documents folder.
    QTest::newRow("fixed folder gone: documents, SQL") << p + "FolderOptionExport=2\r\nExportFolder=<gone>\r\n"
                                                       << "people.zdl" << int(TFExport::SqlPage) << "<docs>/people.sql";
    // Option 0 ignores ExportFolder.
    QTest::newRow("default folder: documents") << p + "FolderOptionExport=0\r\nExportFolder=<there>\r\n"
                                               << "people.zdl" << int(TFExport::CsvPage) << "<docs>/people.csv";
    // SameFolder=1 makes the load folder settings hold for exports too, over FolderOptionExport=0.
    QTest::newRow("the books' choice for all")
        << p + "SameFolder=1\r\nFolderOptionLoad=2\r\nLoadFolder=<there>\r\nFolderOptionExport=0\r\n"
        << "people.zdl" << int(TFExport::SqlPage) << "<there>/people.sql";
    // A book never saved is proposed as Contacts, and the name stays Contacts in French as well.
    QTest::newRow("a book never saved") << p + "FolderOptionExport=2\r\nExportFolder=<there>\r\n"
                                        << "" << int(TFExport::HtmlPage) << "<there>/Contacts.html";
    QTest::newRow("a book never saved, in French")
        << p + "Language=French\r\nFolderOptionExport=2\r\nExportFolder=<there>\r\n"
        << "" << int(TFExport::CsvPage) << "<there>/Contacts.csv";
}

void TestExportWindow::saveDialogProposesTheBooksName()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, bookName);
    QFETCH(int, page);
    QFETCH(QString, proposed);
    Fixture f;
    const QString there = f.book(QStringLiteral("exports"));
    QVERIFY(QDir().mkpath(there));
    const QString gone = f.book(QStringLiteral("gone"));
    // The test's own reckoning of <docs>: the documents folder, or home when none is known.
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    // encodeName gives the path as the bytes the settings file holds.
    f.writeSettings(settings.replace("<there>", QFile::encodeName(there)).replace("<gone>", QFile::encodeName(gone)));
    QStringList args;
    if (!bookName.isEmpty())
        args << f.writeBook(bookName, {contact("Ann", "Lee")});
    TFZandolin &w = f.start(args);
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::Page(page)));
    // Each format is made ready to export, so the save dialog comes next: a valid template for
    // HTML, all fields otherwise.
    if (page == TFExport::HtmlPage)
        d->editor()->setText(QLatin1String(kListTemplate));
    else
        clickButton((page == TFExport::CsvPage ? d->csvChooser() : d->sqlChooser())->button(TFExchangeListBox::AddAll));
    Dialogs::Test::setNextFileName(QString()); // cancelled
    clickButton(d->exportButton());
    // Exactly one file dialog was started, and it proposed the expected path.
    QCOMPARE(Dialogs::Test::fileDialogStarts(),
             QStringList{proposed.replace(QLatin1String("<there>"), there).replace(QLatin1String("<docs>"), docs)});
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestExportWindow::statusBarSaysWhereTheContactsWent()
{
    Fixture f;
    // Cy alone is in category 2.
    const QString book = f.writeBook(QStringLiteral("b.zdl"),
                                     {contact("Ann", "Lee"), contact("Bob", "Ray"), contact("Cy", "Day", 2)});
    TFZandolin &w = f.start({book});
    TFExport *d = openDialog(w);
    QVERIFY(w.statusNotice()->text().isEmpty());
    clickButton(d->formatButton(TFExport::CsvPage));
    clickButton(d->csvChooser()->button(TFExchangeListBox::AddAll));
    const QString csv = f.book(QStringLiteral("all.csv"));
    Dialogs::Test::setNextFileName(csv);
    clickButton(d->exportButton());
    // The plural notice, for three contacts.
    QCOMPARE(w.statusNotice()->text(), QStringLiteral("3 contacts exported to ") + csv);

    // In French, and for one contact: the list shows category 2 alone.
    d->hide();
    // The language is switched while the dialog is hidden, and then the dialog is opened again.
    w.LoadLanguage(QStringLiteral("French"));
    w.categoryFilter()->setCurrentIndex(2);
    emit w.categoryFilter()->activated(2);
    d = openDialog(w);
    clickButton(d->formatButton(TFExport::HtmlPage));
    d->editor()->setText(QLatin1String(kListTemplate));
    const QString html = f.book(QStringLiteral("one.html"));
    Dialogs::Test::setNextFileName(html);
    clickButton(d->exportButton());
    QCOMPARE(fileBytes(html), QByteArray("<ul>\r\n<li>Cy Day</li>\r\n</ul>\r\n"));
    // The French notice in the singular, for one contact.
    QCOMPARE(w.statusNotice()->text(), QStringLiteral("1 contact export\u00e9 vers ") + html);
    clickButton(d->formatButton(TFExport::VCardPage));
    const QString vcf = f.book(QStringLiteral("one.vcf"));
    Dialogs::Test::setNextFileName(vcf);
    clickButton(d->exportButton());
    // The vCard export gives the same notice.
    QCOMPARE(w.statusNotice()->text(), QStringLiteral("1 contact export\u00e9 vers ") + vcf);
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestExportWindow::vcardFiles()
{
    Fixture f;
    const QString book = f.writeBook(QStringLiteral("b.zdl"),
                                     {born("Ann", "O'Hara", "someday"), contact("John", "Doe")});
    TFZandolin &w = f.start({book});
    TFExport *d = openDialog(w);
    clickButton(d->formatButton(TFExport::VCardPage));
    QCOMPARE(d->currentPage(), TFExport::VCardPage);
    // Version 3 is chosen on opening.
    QVERIFY(d->vcardVersionButton(3)->isChecked());

    // 3.0 leaves out a birthday that is not a date, and says so.
    Dialogs::Test::setNextFileName(f.book(QStringLiteral("people")));
    clickButton(d->exportButton());
    const QByteArray v3 = fileBytes(f.book(QStringLiteral("people.vcf")));
    // Two cards, one per contact.
    QCOMPARE(v3.count("BEGIN:VCARD\r\n"), 2);
    QVERIFY(v3.contains("VERSION:3.0\r\n"));
    QVERIFY(v3.indexOf("N:O'Hara;Ann") < v3.indexOf("N:Doe;John"));
    QVERIFY(!v3.contains("BDAY"));
    // The message is the language's text, filled with the number of birthdays left out, 1.
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{w.texts().text("Export", "Export.BirthdaysLeftOut").arg(1)});

    // Clears the messages before the 4.0 export.
    Dialogs::Test::clear();
    clickButton(d->vcardVersionButton(4));
    Dialogs::Test::setNextFileName(f.book(QStringLiteral("people4.vcf")));
    clickButton(d->exportButton());
    const QByteArray v4 = fileBytes(f.book(QStringLiteral("people4.vcf")));
    QVERIFY(v4.contains("VERSION:4.0\r\n"));
    // 4.0 keeps the birthday even though it is not a date.
    QVERIFY(v4.contains("BDAY"));
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestExportWindow::takesTheTextsOfTheLanguage()
{
    Fixture f;
    TFZandolin &w = f.start();
    // Made under English, then French applied to every window.
    TFExport *d = openDialog(w);
    // The dialog was made under English; loading French must update the texts of this dialog that
    // already exists.
    w.LoadLanguage(QStringLiteral("French"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Exporter"));
    QCOMPARE(d->exportButton()->text(), QStringLiteral("Exporter"));
    QCOMPARE(d->closeButton()->text(), QStringLiteral("Fermer"));
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("LabelMainPage"))->text(), QStringLiteral("Choisissez un format"));
    clickButton(d->formatButton(TFExport::CsvPage));
    QCOMPARE(captions(d->csvChooser()->source()).first(), QStringLiteral("Pr\u00e9nom"));
    QCOMPARE(d->csvChooser()->button(TFExchangeListBox::AddAll)->toolTip(), QStringLiteral("Tout ajouter"));
    QCOMPARE(d->templatePage()->tagButton()->text(), QStringLiteral("Ins\u00e9rer une balise sp\u00e9ciale"));
    // Contact entry 3 takes the caption of field 4 in the new language.
    QCOMPARE(entries(d->editor()->tagMenu()->contactMenu())[3]->text(), w.texts().field(4));
    QCOMPARE(d->editor()->editAction(TemplateEditor::Undo)->text(), QStringLiteral("&Annuler"));
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("LabelEncoding"))->text(), QStringLiteral("Encodage du fichier"));
    // Both encoding boxes carry the translated accessible name and entries.
    for (QComboBox *box : {d->csvEncodingBox(), d->sqlEncodingBox()}) {
        QCOMPARE(box->accessibleName(), QStringLiteral("Encodage du fichier"));
        QCOMPARE(box->itemText(0), QStringLiteral("Windows-1252 (Europe occidentale)"));
        QCOMPARE(box->itemText(1), QStringLiteral("UTF-8 (Unicode)"));
    }
}

// QTEST_MAIN runs the tests under a QApplication, which the widgets need.
QTEST_MAIN(TestExportWindow)
#include "tst_export_window.moc"
