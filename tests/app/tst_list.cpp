// The contact list of the real main window: grouping, filter, order,
// selection, popup menu, command states, status bar and list settings.
#include "ListWindow.h"

#include "app/RecordEditing.h"

#include "book/CategoryImages.h"
#include "book/CategoryTable.h"
#include "platform/Dialogs.h"
#include "tools/TFFind.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Ten contacts whose record numbers the tests click by. The first argument is the first name, the
// second the surname, the third a category, and a final true marks a locked contact. Under
// first-name grouping "@" gets records 5, 6 and 7, "A" gets 0 and 8, "B" gets 1, 4 and 9, "E" gets
// 2 and "Z" gets 3. Category 2 alone keeps 1, 2, 5, 8 and 9.
std::vector<TEnreg> sampleBook()
{
    return {
        contact("Anna", "Zimmer", 1),       // 0
        contact("bob", "Young", 2),         // 1
        contact("\xC9ric", "Xavier", 2),    // 2  accented: "E"
        contact("zoe", "Abel", 3),          // 3  lower-case z: "Z"
        contact("Ben", "Wolf", 0),          // 4
        contact("3M", "Service", 2),        // 5  digit: "@"
        contact(" Paul", "Blank", 1),       // 6  blank: "@"
        contact("[Admin]", "Root", 1),      // 7  "[": "@"
        contact("anne", "Martin", 2, true), // 8  locked
        contact("BEA", "Dupont", 2),        // 9
    };
}

} // namespace

// Each test builds its own ListWindow, and init runs before every one of them.
class TestList : public QObject
{
    Q_OBJECT
private slots:
    // Emptying the recorded dialog messages first lets a test assert on exactly the messages its
    // own window showed, as userCategoryFiles and missingImageListKeepsBuiltIn do.
    void init() { Dialogs::Test::clear(); }
    void modelPassesTester();
    void groupsAndColumns();
    void equalNamesShowInSurnameOrder();
    void emptyBookShowsTheGroupsOnly();
    void filterHidesOtherCategories();
    void headerClickTwiceRestoresOrder();
    void selectionOnlyFromTheUser();
    void commandStates_data();
    void commandStates();
    void statusBarPanels();
    void popupMenuAndExpandedState();
    void expandingSortsRenamedContacts();
    void listSettings();
    void categoryPickers();
    void userCategoryFiles();
    void missingImageListKeepsBuiltIn();
    void findAndNextSelectThroughTheList();
};

// Drives one model through many kinds of change the list makes: expansion, selection, a re-sort of
// a renamed contact, a top-level append, a column swap, a filter, flat mode, rebuilds, an explicit
// sort, check boxes, icons and clearing. Only the group order is asserted here; every other check
// comes from the tester.
void TestList::modelPassesTester()
{
    ListWindow f;
    QVERIFY(f.open(sampleBook()));
    // The tester is created before any change so it is connected to the model's signals from the
    // start. With QtTest reporting, an inconsistent row count, parent or change signal fails this
    // test at the step that caused it.
    QAbstractItemModelTester tester(f.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.list()->expandAllGroups();
    f.clickRecord(0);
    // A rename that puts a contact out of order, then a sort on expand.
    f.w->document().setText(9, TEnreg::Name, "Bz");
    f.list()->recordChanged(9);
    f.list()->collapse(f.group("B"));
    f.list()->expand(f.group("B"));
    QCOMPARE(f.groupNames("B"), (QStringList{"Ben", "bob", "Bz"}));
    // Record 4 already sits in group B; this adds a second item for it at the top level.
    f.list()->addTopLevelItem(4);
    f.clickHeader(1);
    f.chooseFilter(2);
    f.list()->setGroupByLetter(false);
    f.w->editing().rebuildList();
    // An empty QModelIndex names the root, which holds the flat list made by the rebuild above.
    f.list()->contactModel()->sortChildren({});
    f.list()->setCheckBoxes(true);
    f.list()->setShowCategoryIcons(true);
    // Clearing and then rebuilding checks that going from no rows back to a full list keeps the
    // model consistent.
    f.list()->clearRows();
    f.w->editing().rebuildList();
}

// Four contacts share a first name that differs only in case, so the list falls back to the
// surname and then, for the two Bernards, to the record number: 1 before 3.
void TestList::equalNamesShowInSurnameOrder()
{
    ListWindow f;
    QVERIFY(f.open({contact("Zo\xe9", "Petit"), contact("zo\xe9", "Bernard"), contact("Zo\xe9", "Martin"),
                    contact("Zo\xe9", "Bernard")}));
    const QModelIndex z = f.group(QStringLiteral("Z"));
    f.list()->expand(z);
    QStringList surnames, records;
    for (int r = 0; r < f.model()->rowCount(z); ++r) {
        // Column 1 holds the surname and column 2 the record number as text.
        surnames << f.text(f.model()->index(r, 0, z), 1);
        records << f.text(f.model()->index(r, 0, z), 2);
    }
    QCOMPARE(surnames, (QStringList{"Bernard", "Bernard", "Martin", "Petit"}));
    QCOMPARE(records, (QStringList{"1", "3", "2", "0"}));
    // Next walks the same order, from a fresh list where no group was shown.
    triggerAction(f.w->action(Cmd::Refresh));
    f.list()->collapseAllGroups();
    triggerAction(f.w->action(Cmd::FindNext));
    QCOMPARE(f.list()->selectedRecord(), 1);
    triggerAction(f.w->action(Cmd::FindNext));
    QCOMPARE(f.list()->selectedRecord(), 3);
}

// A rebuilt list has 27 top rows, "@" and then A to Z, whose captions come from
// ContactGroups::groupCaption.
void TestList::groupsAndColumns()
{
    ListWindow f;
    QVERIFY(f.open(sampleBook()));
    ContactListModel *m = f.model();
    QCOMPARE(m->rowCount(), 27);
    for (int g = 0; g < 27; ++g) {
        const QModelIndex gi = m->index(g, 0);
        QCOMPARE(gi.data().toString(), ContactGroups::groupCaption(g));
        // Blanks in the second and third columns mark a group.
        QCOMPARE(f.text(gi, 1), QStringLiteral(" "));
        QCOMPARE(f.text(gi, 2), QStringLiteral(" "));
    }
    QCOMPARE(f.groupNames("@").size(), 3);                 // digit, blank, bracket
    QCOMPARE(f.groupNames("E"), QStringList{"\u00c9ric"}); // an accented letter with its letter
    QCOMPARE(f.groupNames("Z"), QStringList{"zoe"});
    // Order ignores case: "Anna" sorts before "anne" because "anna" precedes "anne".
    QCOMPARE(f.groupNames("A"), (QStringList{"Anna", "anne"}));
    QCOMPARE(f.groupNames("B"), (QStringList{"BEA", "Ben", "bob"}));
    // f.item(n) is the index of record n's item, wherever its group puts it.
    const QModelIndex bob = f.item(1);
    QCOMPARE(f.text(bob, 1), QStringLiteral("Young"));
    QCOMPARE(f.text(bob, 2), QStringLiteral("1"));
    // The stored accented byte is shown as its Unicode letter.
    QCOMPARE(f.text(f.item(2)), QStringLiteral("\u00c9ric"));
    // A rebuild leaves every group collapsed and nothing selected.
    for (int g = 0; g < 27; ++g)
        QVERIFY(!f.list()->isExpanded(m->index(g, 0)));
    QCOMPARE(f.list()->selectedRecord(), -1);
    // The record-number column is hidden in the default view; listSettings shows it with its
    // preferences.
    QVERIFY(f.list()->isColumnHidden(2));
}

// Even with no contacts, the grouped list shows all 27 letter groups, each without children, and
// the count panel reads zero.
void TestList::emptyBookShowsTheGroupsOnly()
{
    ListWindow f;
    QVERIFY(f.open({}));
    QCOMPARE(f.model()->rowCount(), 27);
    for (int g = 0; g < 27; ++g)
        QCOMPARE(f.model()->rowCount(f.model()->index(g, 0)), 0);
    QCOMPARE(f.w->statusPanel(2)->text(), QStringLiteral("Contact 0"));

    ListWindow flat;
    // The second argument is preferences text in ini form. Group=0 turns grouping off, and a flat
    // empty list has no rows at all.
    QVERIFY(flat.open({}, "[Preferences]\r\nGroup=0\r\n"));
    QCOMPARE(flat.model()->rowCount(), 0);
}

// Choosing a filter rebuilds the list. It also drops the selection and unbinds the form from the
// contact shown before.
void TestList::filterHidesOtherCategories()
{
    ListWindow f;
    QVERIFY(f.open(sampleBook()));
    f.clickRecord(1);
    QCOMPARE(f.edit(1)->text(), QStringLiteral("bob"));
    f.chooseFilter(2);
    QCOMPARE(f.w->categoryFilter()->currentIndex(), 2);
    // Category 2 only: "Anna" (1), "zoe" (3) and "Ben" (0) are gone.
    QCOMPARE(f.groupNames("A"), QStringList{"anne"});
    QCOMPARE(f.groupNames("B"), (QStringList{"BEA", "bob"}));
    QVERIFY(f.groupNames("Z").isEmpty());
    QVERIFY(!f.item(4).isValid());
    // Of the three "@" names, only "3M" has category 2.
    QCOMPARE(f.groupNames("@").size(), 1);
    QCOMPARE(f.groupNames("E"), QStringList{"\u00c9ric"});
    // The form is cleared and read-only, nothing is selected.
    QVERIFY(f.edit(1)->text().isEmpty());
    QVERIFY(f.edit(1)->isReadOnly());
    QVERIFY(!f.w->book().EditsLive);
    QVERIFY(!f.w->action(Cmd::Delete)->isEnabled());
    // "All" again lists the contacts without a category too.
    f.chooseFilter(0);
    QVERIFY(f.item(4).isValid());
    QCOMPARE(f.groupNames("B"), (QStringList{"BEA", "Ben", "bob"}));
}

// Clicking the surname header swaps the roles of the two name columns and regroups by surname. The
// selected contact stays selected and is kept in view.
void TestList::headerClickTwiceRestoresOrder()
{
    ListWindow f;
    QVERIFY(f.open(sampleBook()));
    f.clickRecord(9); // "BEA Dupont"
    QCOMPARE(f.list()->selectedRecord(), 9);
    QAbstractItemModel *m = f.model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("First Name"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Surname"));

    f.clickHeader(1);
    QVERIFY(f.list()->surnameFirst());
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Surname"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("First Name"));
    QCOMPARE(f.list()->selectedRecord(), 9);
    QCOMPARE(f.text(f.item(9)), QStringLiteral("Dupont"));
    QCOMPARE(f.text(f.item(9), 1), QStringLiteral("BEA"));
    // By surname, "Dupont" belongs to group D, and that group is opened so the selected row is
    // shown.
    QCOMPARE(f.item(9).parent(), f.group("D"));
    QVERIFY(f.list()->isExpanded(f.group("D")));
    // Group A now holds zoe, by her surname Abel.
    QCOMPARE(f.groupNames("A"), QStringList{"Abel"});

    // A click on the first column changes nothing.
    f.clickHeader(0);
    QVERIFY(f.list()->surnameFirst());
    QCOMPARE(f.list()->selectedRecord(), 9);

    // A second click on the same header returns to first-name order, and record 9 goes back under
    // B.
    f.clickHeader(1);
    QVERIFY(!f.list()->surnameFirst());
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("First Name"));
    QCOMPARE(f.list()->selectedRecord(), 9);
    QCOMPARE(f.item(9).parent(), f.group("B"));
    // Language captions stay over their own names whatever the order.
    m->setHeaderData(0, Qt::Horizontal, QStringLiteral("Pr\u00e9nom"));
    m->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nom"));
    f.clickHeader(1);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nom"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Pr\u00e9nom"));
    f.clickHeader(1);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pr\u00e9nom"));
    // The form was not refilled: still the same contact, still bound to it.
    QCOMPARE(f.edit(1)->text(), QStringLiteral("BEA"));
    QVERIFY(f.w->book().EditsLive);
}

// Only a selection made by mouse or keyboard fills the form, takes the undo copy and binds the
// edits. selectRecord called from code moves the highlight alone.
void TestList::selectionOnlyFromTheUser()
{
    ListWindow f;
    QVERIFY(f.open(sampleBook()));
    const BookState &b = f.w->book();
    // The mouse.
    f.clickRecord(4);
    QCOMPARE(f.edit(1)->text(), QStringLiteral("Ben"));
    QCOMPARE(f.edit(2)->text(), QStringLiteral("Wolf"));
    // The undo copy equals the selected record, and selecting alone does not mark the book
    // modified.
    QVERIFY(b.UndoRecord == b.Book[4]);
    QVERIFY(b.EditsLive);
    QVERIFY(!b.BookModified);
    // The keyboard: "Ben" is followed by "bob" in group B.
    f.list()->setFocus();
    f.key(Qt::Key_Down);
    QCOMPARE(f.list()->selectedRecord(), 1);
    QCOMPARE(f.edit(1)->text(), QStringLiteral("bob"));
    QVERIFY(b.UndoRecord == b.Book[1]);
    // The program selecting: no form fill, no undo copy, no command refresh.
    QVERIFY(f.list()->selectRecord(3));
    QCOMPARE(f.list()->selectedRecord(), 3);
    QCOMPARE(f.edit(1)->text(), QStringLiteral("bob"));
    QVERIFY(b.UndoRecord == b.Book[1]);
    // A group selected by the user: the form keeps its record, read-only.
    f.click(f.group("K"));
    QCOMPARE(f.list()->selectedRecord(), -1);
    QVERIFY(f.list()->isGroupSelected());
    QCOMPARE(f.edit(1)->text(), QStringLiteral("bob"));
    QVERIFY(f.edit(1)->isReadOnly());
    // A record that is filtered out has no item: selecting it does nothing.
    f.chooseFilter(3);
    QVERIFY(!f.list()->selectRecord(1));
    QCOMPARE(f.list()->selectedRecord(), -1);
}

// Each row gives the encryption flag passed to open, the item to click, the space-separated names
// of the commands that must be enabled afterwards, whether the form takes edits, and whether speed
// button 1 is enabled. Every command not named must be disabled.
void TestList::commandStates_data()
{
    QTest::addColumn<int>("encrypted");
    QTest::addColumn<int>("select"); // record to click, -1 a group, -2 nothing
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("dialButton"); // behind the filled phone field

    const QString withContact = QStringLiteral("Add Delete Duplicate Copy Mail Web Write Dial Encrypt");
    // An unlocked contact offers Lock. A locked one offers Unlock instead and leaves the form
    // read-only. In an encrypted book only Decrypt is enabled, whatever is selected.
    QTest::newRow("plain, unlocked contact") << 0 << 4 << withContact + QStringLiteral(" Lock") << true << true;
    QTest::newRow("plain, locked contact") << 0 << 8 << withContact + QStringLiteral(" Unlock") << false << true;
    QTest::newRow("plain, letter group") << 0 << -1 << QStringLiteral("Add Encrypt") << false << false;
    QTest::newRow("plain, nothing selected") << 0 << -2 << QStringLiteral("Add Encrypt") << false << false;
    QTest::newRow("encrypted, contact") << 1 << 4 << QStringLiteral("Decrypt") << false << false;
    QTest::newRow("encrypted, nothing") << 1 << -2 << QStringLiteral("Decrypt") << false << false;
}

void TestList::commandStates()
{
    QFETCH(int, encrypted);
    QFETCH(int, select);
    QFETCH(QString, enabled);
    QFETCH(bool, editable);
    QFETCH(bool, dialButton);
    std::vector<TEnreg> book = sampleBook();
    // Both contacts the table clicks get a phone number, so the filled-field condition holds for
    // every clicked contact.
    for (int n : {4, 8})
        book[size_t(n)].setText(TEnreg::PhoneNumber1, "0102");
    ListWindow f;
    QVERIFY(f.open(book, {}, encrypted));
    if (select >= 0)
        f.clickRecord(select);
    else if (select == -1)
        f.click(f.group("M"));
    const QStringList on = enabled.split(QLatin1Char(' '));
    // Maps every checked command to its name in the row's list. A command is expected to be
    // enabled exactly when its name appears there.
    const std::initializer_list<std::pair<Cmd, const char *>> table = {
        {Cmd::Add, "Add"},         {Cmd::Delete, "Delete"},   {Cmd::Duplicate, "Duplicate"}, {Cmd::Copy, "Copy"},
        {Cmd::Mail, "Mail"},       {Cmd::Web, "Web"},         {Cmd::Write, "Write"},         {Cmd::Dial, "Dial"},
        {Cmd::Encrypt, "Encrypt"}, {Cmd::Decrypt, "Decrypt"}, {Cmd::Lock, "Lock"},           {Cmd::Unlock, "Unlock"},
    };
    for (const auto &[cmd, name] : table) {
        const bool expected = on.contains(QLatin1String(name));
        QVERIFY2(f.w->action(cmd)->isEnabled() == expected, name);
        // A shown toolbar button goes with the menu entry.
        if (QWidget *button = f.w->toolbarButton(cmd); button && button->isVisibleTo(f.w->toolbar()))
            QVERIFY2(button->isEnabled() == expected, name);
    }
    // The popup menu shows the menu's own entries.
    for (Cmd c : {Cmd::Add, Cmd::Delete, Cmd::Duplicate, Cmd::Lock, Cmd::Unlock})
        QVERIFY(f.list()->popupMenu()->actions().contains(f.w->action(c)));
    // edit(4) stands for the form's edits: they are editable only for an unlocked contact in a
    // plain book.
    QCOMPARE(!f.edit(4)->isReadOnly(), editable);
    QCOMPARE(f.form()->categoryPicker()->isEnabled(), editable);
    QCOMPARE(f.form()->addChildButton()->isEnabled(), editable);
    // The buttons behind the edits stay usable on a locked contact, but only
    // behind a filled field and never in an encrypted book.
    QCOMPARE(f.form()->speedButton(1)->isEnabled(), dialButton);
    QVERIFY(!f.form()->speedButton(2)->isEnabled());
}

// Panel 2 counts the contacts and panel 1 stays empty here. Panel 0 follows the selection's lock
// state: "Lock" for the locked record 8, "Unlock" for record 4, and empty for a group or no
// selection.
void TestList::statusBarPanels()
{
    ListWindow f;
    QVERIFY(f.open(sampleBook()));
    QCOMPARE(f.w->statusPanel(0)->text(), QString());
    QCOMPARE(f.w->statusPanel(1)->text(), QString());
    QCOMPARE(f.w->statusPanel(2)->text(), QStringLiteral("Contact 10"));
    f.clickRecord(8);
    QCOMPARE(f.w->statusPanel(0)->text(), QStringLiteral("Lock"));
    f.clickRecord(4);
    QCOMPARE(f.w->statusPanel(0)->text(), QStringLiteral("Unlock"));
    f.click(f.group("M"));
    QCOMPARE(f.w->statusPanel(0)->text(), QString());

    // In an encrypted book, panel 0 reads "Crypted" both before and after a selection.
    ListWindow crypted;
    QVERIFY(crypted.open(sampleBook(), {}, 1));
    QCOMPARE(crypted.w->statusPanel(0)->text(), QStringLiteral("Crypted"));
    crypted.clickRecord(4);
    QCOMPARE(crypted.w->statusPanel(0)->text(), QStringLiteral("Crypted"));
}

// The popup lists its actions in this order, with "-" standing for each separator.
void TestList::popupMenuAndExpandedState()
{
    ListWindow f;
    QVERIFY(f.open(sampleBook()));
    QStringList entries;
    for (QAction *a : f.list()->popupMenu()->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(entries, (QStringList{"Add a contact", "Delete", "Duplicate contact", "-", "Refresh", "Lock", "Unlock",
                                   "-", "Expand all", "Collapse all"}));

    // ExpandAll and CollapseAll act on every one of the 27 groups; groupIndex(g) is the model
    // index of group g.
    triggerAction(f.w->action(Cmd::ExpandAll));
    for (int g = 0; g < 27; ++g)
        QVERIFY(f.list()->isExpanded(f.model()->groupIndex(g)));
    triggerAction(f.w->action(Cmd::CollapseAll));
    for (int g = 0; g < 27; ++g)
        QVERIFY(!f.list()->isExpanded(f.model()->groupIndex(g)));

    // Refresh keeps the open groups open; a plain rebuild closes them.
    f.list()->expand(f.group("B"));
    f.list()->expand(f.group("Z"));
    // A selection is made before Refresh to show that Refresh drops it.
    f.clickRecord(1);
    triggerAction(f.w->action(Cmd::Refresh));
    QVERIFY(f.list()->isExpanded(f.group("B")));
    QVERIFY(f.list()->isExpanded(f.group("Z")));
    QVERIFY(!f.list()->isExpanded(f.group("A")));
    // Nothing is selected after it, so the form takes no typing.
    QCOMPARE(f.list()->selectedRecord(), -1);
    QVERIFY(f.edit(1)->isReadOnly());
    // A filter change is a plain rebuild, so B closes again.
    f.chooseFilter(1);
    QVERIFY(!f.list()->isExpanded(f.group("B")));
    // A right click selects like a left click does.
    f.chooseFilter(0);
    // Record 0 is selected first, so the right click has to move the selection to record 4.
    f.clickRecord(0);
    f.click(f.item(4), Qt::RightButton);
    QCOMPARE(f.list()->selectedRecord(), 4);
    QCOMPARE(f.edit(1)->text(), QStringLiteral("Ben"));
}

// Typing in the first-name edit renames the selected item at once but leaves it in its row; only
// reopening the group sorts it.
void TestList::expandingSortsRenamedContacts()
{
    ListWindow f;
    QVERIFY(f.open(sampleBook()));
    QVERIFY(f.activate());
    f.clickRecord(9); // "BEA"
    f.edit(1)->setFocus();
    // The cursor goes to the end without selecting, so the two backspaces remove "EA" and typing
    // "z" makes "Bz".
    f.edit(1)->end(false);
    QTest::keyClick(f.edit(1), Qt::Key_Backspace);
    QTest::keyClick(f.edit(1), Qt::Key_Backspace);
    QTest::keyClicks(f.edit(1), "z");
    // Renamed in place: same group, same row, until the group is sorted.
    QCOMPARE(f.groupNames("B"), (QStringList{"Bz", "Ben", "bob"}));
    f.list()->collapse(f.group("B"));
    f.list()->expand(f.group("B"));
    // Ignoring case, "ben" < "bob" < "bz", so the renamed contact moves to the end.
    QCOMPARE(f.groupNames("B"), (QStringList{"Ben", "bob", "Bz"}));
    QCOMPARE(f.list()->selectedRecord(), 9); // the selection followed its row
}

// Without preferences the list has no icons, no check boxes, no hot tracking, and scroll bars only
// as needed. The second window sets every list option at once, with grouping off.
void TestList::listSettings()
{
    ListWindow plain;
    QVERIFY(plain.open(sampleBook()));
    plain.clickRecord(0);
    QVERIFY(!plain.item(0).data(Qt::DecorationRole).isValid());
    QVERIFY(!plain.item(0).data(Qt::CheckStateRole).isValid());
    QVERIFY(!plain.list()->hotTrack());
    QCOMPARE(plain.list()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    ListWindow f;
    QVERIFY(f.open(sampleBook(), "[Preferences]\r\nCheckbox=1\r\nIndex=1\r\nHottrack=1\r\nCheckBoxes=1\r\n"
                                 "AdvScrollBars=1\r\nGroup=0\r\n"));
    // Flat and sorted.
    QStringList flat;
    // With Group=0, the model's top level is the contact list itself.
    for (int r = 0; r < f.model()->rowCount(); ++r)
        flat << f.text(f.model()->index(r, 0));
    // Flat order is still name order, with the names that would fall in "@" coming first.
    QCOMPARE(flat, (QStringList{" Paul", "[Admin]", "3M", "Anna", "anne", "BEA", "Ben", "bob", "\u00c9ric", "zoe"}));
    QVERIFY(!f.list()->isColumnHidden(2));
    QVERIFY(f.list()->hotTrack());
    QCOMPARE(f.list()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // With icons on, every contact shows its category's image, category 0 included.
    QVERIFY(f.item(0).data(Qt::DecorationRole).value<QIcon>().availableSizes().size() > 0);
    QVERIFY(!f.item(4).data(Qt::DecorationRole).value<QIcon>().isNull()); // category 0: the "none" image
    // Check boxes start unchecked. setData records a check, checkedRecords reports the record
    // number, and a rebuild forgets every check.
    QCOMPARE(f.item(1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(f.model()->setData(f.item(1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(f.model()->checkedRecords(), std::vector<int>{1});
    f.w->editing().rebuildList();
    QVERIFY(f.model()->checkedRecords().empty());
}

// Both combo boxes hold the eight built-in categories, each picker entry after the first has an
// icon, and the built-in images survive a trip through the image-list format.
void TestList::categoryPickers()
{
    ListWindow f;
    QVERIFY(f.open(sampleBook()));
    QComboBox *filter = f.w->categoryFilter();
    QComboBox *picker = f.form()->categoryPicker();
    QCOMPARE(filter->count(), 8);
    QCOMPARE(picker->count(), 8);
    // Position 0 of both pickers shows the language's "Cat1" text.
    QCOMPARE(filter->itemText(0), QStringLiteral("None"));
    QCOMPARE(picker->itemText(0), QStringLiteral("None"));
    for (int p = 1; p < 8; ++p) {
        // Entries 1 to 7 come from the built-in table and must match in both combos.
        QCOMPARE(filter->itemText(p), QString::fromLatin1(CategoryTable::builtInName(p)));
        QCOMPARE(picker->itemText(p), filter->itemText(p));
        QVERIFY(!picker->itemIcon(p).isNull());
    }
    const QList<QImage> images = CategoryImages::builtIn();
    QCOMPARE(images.size(), 8);
    for (const QImage &img : images)
        QCOMPARE(img.size(), QSize(16, 16));
    // Through the image-list file and back, pixel for pixel.
    const Result<QList<QImage>> back = CategoryImages::decode(CategoryImages::encode(images));
    QVERIFY(back);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(back.value[i].convertToFormat(QImage::Format_ARGB32),
                 images[i].convertToFormat(QImage::Format_ARGB32));
}

// Writes a user category file naming categories 2 and 3 out of three, and a three-image list whose
// third image is red. It then opens the book twice, without and with CategoriesModified=1.
void TestList::userCategoryFiles()
{
    const QByteArray cat = "[NumberOfCategories]\r\nNumber=3\r\n[Category 2]\r\nName=Golf\r\nIconIndex=2\r\n"
                           "[Category 3]\r\nName=Chess\r\nIconIndex=0\r\n";
    for (bool modified : {false, true}) {
        ListWindow f;
        // f.dir is the window's own directory and already exists; the category files go into its
        // Files folder.
        QVERIFY(f.dir.exists());
        QDir(f.dir.path()).mkpath(QStringLiteral("Files"));
        QFile c(f.dir.filePath(QStringLiteral("Files/zandolin.cat")));
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write(cat);
        c.close();
        // The first three built-in images are used, with the third painted red so that one pixel
        // shows whether it was chosen.
        QList<QImage> images = CategoryImages::builtIn().mid(0, 3);
        images[2].fill(Qt::red);
        QVERIFY(CategoryImages::saveFile(f.dir.filePath(QStringLiteral("Files/zandolin.til")), images));
        QVERIFY(f.open(sampleBook(), modified ? "[Preferences]\r\nCategoriesModified=1\r\n" : "[Preferences]\r\n"));
        QComboBox *filter = f.w->categoryFilter();
        QComboBox *picker = f.form()->categoryPicker();
        // Without CategoriesModified=1, the eight built-in categories stay, whatever files exist.
        if (!modified) {
            // The files are neither read nor needed.
            QCOMPARE(filter->count(), 8);
            QCOMPARE(picker->itemText(7), QStringLiteral("Companies"));
            continue;
        }
        // With it, the file's three categories replace them. Position 0 still reads "None"
        // although the file names only categories 2 and 3, and the filter is back at position 0.
        QCOMPARE(filter->count(), 3);
        QCOMPARE(picker->count(), 3);
        QCOMPARE(filter->itemText(0), QStringLiteral("None"));
        QCOMPARE(picker->itemText(0), QStringLiteral("None"));
        QCOMPARE(filter->itemText(1), QStringLiteral("Golf"));
        QCOMPARE(picker->itemText(2), QStringLiteral("Chess"));
        QCOMPARE(filter->currentIndex(), 0);
        QCOMPARE(f.w->categories().count(), 3);
        // Golf's icon index is 2: the red image.
        const QImage golf = filter->itemIcon(1).pixmap(16, 16).toImage();
        QCOMPARE(golf.pixelColor(8, 8), QColor(Qt::red));
        // Reading both files showed no message at all.
        QVERIFY(Dialogs::Test::shownMessages().isEmpty());
    }
}

// CategoriesModified=1 is set but no category files are written into this window's directory. The
// result is one "File not found" message, and all eight built-in categories stay in use.
void TestList::missingImageListKeepsBuiltIn()
{
    ListWindow f;
    QVERIFY(f.open(sampleBook(), "[Preferences]\r\nCategoriesModified=1\r\n"));
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{"File not found"});
    QCOMPARE(f.w->categoryFilter()->count(), 8);
    QCOMPARE(f.w->categories().count(), 8);
}

// Find selects the way a user does: the match is selected, its group opened, the form filled with
// an undo copy, and the contact commands enabled.
void TestList::findAndNextSelectThroughTheList()
{
    ListWindow f;
    QVERIFY(f.open(sampleBook()));
    TFFind *find = f.w->findWindow();
    find->FormShow();
    find->searchEdit()->setText(QStringLiteral("Xavier"));
    find->fieldPicker()->setCurrentIndex(1); // surname
    // findNext returns the matching record number, 2 for "Xavier".
    QCOMPARE(find->findNext(), 2);
    // Selected in the list, its group open, shown in the form with its undo copy.
    QCOMPARE(f.list()->selectedRecord(), 2);
    QVERIFY(f.list()->isExpanded(f.group("E")));
    QCOMPARE(f.edit(1)->text(), QStringLiteral("\u00c9ric"));
    QVERIFY(f.w->book().UndoRecord == f.w->book().Book[2]);
    QVERIFY(f.w->action(Cmd::Delete)->isEnabled());
    // Next and Previous follow the list's order: "@" then "A" ("Anna", "anne").
    const std::vector<int> order = f.list()->recordsInItemOrder();
    QCOMPARE(order.size(), size_t(10));
    QCOMPARE(order[3], 0);
    QCOMPARE(order[4], 8);
    // Next and Previous step to the neighbouring item, not to the next match: record 8's surname
    // is Martin, which does not match the search text.
    f.list()->selectRecord(0);
    QCOMPARE(find->TBNextClick(), 8);
    QCOMPARE(f.edit(1)->text(), QStringLiteral("anne"));
    QCOMPARE(f.w->statusPanel(0)->text(), QStringLiteral("Lock"));
    QCOMPARE(find->TBPreviousClick(), 0);
    QCOMPARE(f.list()->selectedRecord(), 0);
    // A contact the filter hides cannot be selected.
    f.chooseFilter(2);
    find->searchEdit()->setText(QStringLiteral("Zimmer"));
    QCOMPARE(find->findNext(), -1);
}

// Runs every TestList slot with the given command line and returns QTest's result, which is zero
// only when all tests passed.
int runListTests(int argc, char **argv)
{
    TestList t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_list.moc"
