/*
 * Drives the find-duplicates window through the main window, against a five-contact book in which
 * three records describe one person. Each test writes a book, starts the program on it, and opens
 * the window by triggering its menu action. A ModalAnswer callback then inspects and operates the
 * window it receives, and asked() is checked afterwards to prove the callback really ran. The
 * tests cover merge and undo, how long undo stays possible, locked and encrypted books, long group
 * captions, and accessible names of the window's controls.
 */
#include "support/Window.h"

#include "app/ContactListModel.h"
#include "tools/TFDuplicates.h"
#include "tools/ToolCommands.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace TestSupport;

namespace {

// Takes the record by value, so it can be chained onto a fresh contact(...); each pair overwrites
// that slot's text, and the changed copy is returned.
TEnreg with(TEnreg r, std::initializer_list<std::pair<int, QByteArrayView>> fields)
{
    for (const auto &[slot, text] : fields)
        r.setText(slot, text);
    return r;
}

// One woman entered three times among other contacts: twice with the same
// e-mail address, once under "Surname, First name" with her mobile.
std::vector<TEnreg> bookWithDuplicates()
{
    // Records 0, 2 and 4 form the group: 0 and 2 share an address that differs only in case, and 4
    // only gives the name reversed. Records 1 and 3 must stay out of it, which gives them new
    // indexes once 2 and 4 are merged away.
    return {
        with(contact("Ann", "Lee"), {{TEnreg::EMail1, "ann@lee.example"}, {TEnreg::City, "Lyon"}}),
        contact("Zed", "Other"),
        with(contact("ANN", "LEE"), {{TEnreg::EMail1, "Ann@Lee.example"}, {TEnreg::City, "Paris"}}),
        contact("Bob", "Brown"),
        with(contact("Lee, Ann"), {{TEnreg::MobileNumber, "06 11 22 33 44"}}),
    };
}

// What the contact list shows: each listed record with its first name.
QStringList listed(TFZandolin &w)
{
    // Builds entries such as "0=Ann", record number first, from what the list model shows in
    // column 0.
    ContactList *list = w.contactList();
    QStringList out;
    for (int n : list->recordsInItemOrder())
        out << QString::number(n) + u'=' + list->itemForRecord(n).siblingAtColumn(0).data().toString();
    // Sorting makes the result independent of the list's display order, so it can be compared with
    // expectedListing.
    out.sort();
    return out;
}

// Same "record=first name" format taken from the book itself; equality with listed() shows that
// the list holds exactly one item per record, with that record's current name.
QStringList expectedListing(const std::vector<TEnreg> &book)
{
    QStringList out;
    for (size_t n = 0; n < book.size(); ++n)
        out << QString::number(n) + u'=' + QString::fromUtf8(book[n].text(TEnreg::Name));
    out.sort();
    return out;
}

// Clicks the cell of a field table as the user does.
void clickCell(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    QVERIFY(item);
    // The item is scrolled into view first, so that its visual rectangle lies inside the viewport
    // that receives the click.
    table->scrollToItem(item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(item).center());
}

// Finds a field row by its vertical header caption; -1 means the table has no row for that field.
int rowOf(QTableWidget *table, const QString &caption)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->verticalHeaderItem(r)->text() == caption)
            return r;
    return -1;
}

} // namespace

// Each slot is one scenario; all of them open the window through Cmd::FindDuplicates, as a user
// would.
class TestDuplicatesWindow : public QObject
{
    Q_OBJECT
private slots:
    void mergeThenUndo();
    void undoLastsUntilTheBookChanges();
    void lockedGroupIsNotMerged();
    void encryptedBookSaysSo();
    void aLargeGroupNamesItsFirstContacts();
    void everyControlHasAName();
};

void TestDuplicatesWindow::mergeThenUndo()
{
    Fixture f;
    const std::vector<TEnreg> original = bookWithDuplicates();
    TFZandolin &w = f.start({f.writeBook(QStringLiteral("d.zdl"), original)});
    QCOMPARE(w.book().BookCount(), 5);
    bool checked = false;
    {
        // The callback is handed the window while it is open; every check on the window has to
        // happen inside it.
        ModalAnswer answer([&](QWidget *d) {
            auto *dupes = qobject_cast<TFDuplicates *>(d);
            QVERIFY(dupes);
            QCOMPARE(dupes->windowTitle(), QStringLiteral("Find duplicates"));
            QCOMPARE(dupes->stateLabel()->text(), QStringLiteral("Groups found: 1"));
            QAbstractItemModel *groups = dupes->groupList()->model();
            // Parented to the window, the tester lives as long as the window does and checks the
            // group model through the later merge and undo, failing the test on any inconsistency.
            new QAbstractItemModelTester(groups, QAbstractItemModelTester::FailureReportingMode::QtTest, dupes);
            QCOMPARE(groups->rowCount(), 1);
            // The caption joins the group's names with "; " in stored order: records 0, 2, 4.
            QCOMPARE(groups->index(0, 0).data().toString(), QStringLiteral("Ann Lee; ANN LEE; Lee, Ann"));
            QCOMPARE(groups->index(0, 1).data().toString(), QStringLiteral("Same e-mail address"));

            // The first contact has the most fields and is kept; the
            // fields that differ are side by side, one column a contact.
            QCOMPARE(dupes->keepPicker()->currentText(), QStringLiteral("Ann Lee"));
            QTableWidget *table = dupes->fieldTable();
            QCOMPARE(table->columnCount(), 3);
            // Column 0 is record 0, the one shown as kept; the other columns follow in group
            // order.
            QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Ann Lee\n(kept)"));
            QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("ANN LEE"));
            const int city = rowOf(table, QStringLiteral("City"));
            QVERIFY(city >= 0);
            QCOMPARE(table->item(city, 0)->checkState(), Qt::Checked);
            QCOMPARE(table->item(city, 1)->text(), QStringLiteral("Paris"));
            // Record 4 has no city, so its cell is disabled and cannot be chosen.
            QVERIFY(!(table->item(city, 2)->flags() & Qt::ItemIsEnabled)); // no city there
            // The mobile number exists only in record 4, so it is copied without a choice and is
            // reported in this label rather than as a table row.
            QCOMPARE(dupes->filledLabel()->text(), QStringLiteral("Also taken from the others: Mobile."));

            // A click on a contact's title keeps that contact instead.
            QHeaderView *titles = table->horizontalHeader();
            // The click lands 20 pixels inside section 1, the header of record 2, which makes that
            // record the kept one.
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                              QPoint(titles->sectionViewportPosition(1) + 20, titles->height() / 2));
            // keep() gives a record number, not a column: column 1 holds record 2.
            QCOMPARE(dupes->keep(), 2);
            QCOMPARE(dupes->keepPicker()->currentText(), QStringLiteral("ANN LEE"));
            QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("ANN LEE\n(kept)"));
            QCOMPARE(table->item(city, 1)->checkState(), Qt::Checked);
            dupes->keepPicker()->setCurrentIndex(0);
            // setCurrentIndex alone does not emit activated, which fires only on user interaction,
            // so the signal is emitted by hand to make the window react as it would to a user's
            // choice.
            emit dupes->keepPicker()->activated(0);
            QCOMPARE(dupes->keep(), 0);

            // Paris is picked with a click; the merge asks once.
            clickCell(table, city, 1);
            QCOMPARE(table->item(city, 1)->checkState(), Qt::Checked);
            QCOMPARE(table->item(city, 0)->checkState(), Qt::Unchecked);
            // The answer is set before the click, because the confirmation box is shown during the
            // click.
            Dialogs::Test::setNextAnswer(QMessageBox::Yes);
            click(dupes, "MergeButton");
            QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
            QVERIFY2(Dialogs::Test::shownMessages().first().startsWith(
                         QStringLiteral("Merge these 3 contacts into \"Ann Lee\"?")),
                     qPrintable(Dialogs::Test::shownMessages().first()));

            // One Ann Lee is left, with Paris and the mobile, selected in the list.
            QCOMPARE(w.book().BookCount(), 3);
            const TEnreg &kept = w.book().Book[0];
            QCOMPARE(kept.text(TEnreg::City), QByteArrayView("Paris"));
            QCOMPARE(kept.text(TEnreg::EMail1), QByteArrayView("ann@lee.example"));
            QCOMPARE(kept.text(TEnreg::MobileNumber), QByteArrayView("06 11 22 33 44"));
            QCOMPARE(w.book().Book[1].text(TEnreg::Name), QByteArrayView("Zed"));
            QCOMPARE(w.book().Book[2].text(TEnreg::Name), QByteArrayView("Bob"));
            QCOMPARE(w.selectedRecord(), 0);
            QCOMPARE(listed(w), expectedListing(w.book().Book));
            QVERIFY(w.statusPanel(1)->text().contains(QStringLiteral("Modified")));
            QVERIFY(w.statusPanel(2)->text().endsWith(QStringLiteral("3")));
            // Once merged, the group no longer exists, so the list is empty and merge is disabled
            // until there is a group again.
            QCOMPARE(groups->rowCount(), 0);
            QVERIFY(dupes->stateLabel()->text().startsWith(QStringLiteral("Merged into \"Ann Lee\".")));
            QVERIFY(!dupes->mergeButton()->isEnabled());
            QVERIFY(dupes->undoButton()->isEnabled());

            // Undo merge: every contact back as it was, at its own place,
            // and the list shows each of them again.
            click(dupes, "UndoButton");
            // Undo must restore every record at its former index, not merely bring back three
            // contacts.
            QVERIFY(w.book().Book == original);
            QCOMPARE(listed(w), expectedListing(original));
            QVERIFY(w.statusPanel(2)->text().endsWith(QStringLiteral("5")));
            QCOMPARE(groups->rowCount(), 1);
            QCOMPARE(dupes->keep(), 0);
            QVERIFY(!dupes->undoButton()->isEnabled());
            QCOMPARE(dupes->stateLabel()->text(),
                     QStringLiteral("The 3 contacts are back as they were.\nGroups found: 1"));
            click(dupes, "CloseButton");
            checked = true;
        });
        triggerAction(w.action(Cmd::FindDuplicates));
        QVERIFY(answer.asked());
    }
    QVERIFY(checked);
    // Undo and Close asked nothing: the merge confirmation is still the only message shown.
    QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
    QVERIFY(w.book().Book == original);
}

void TestDuplicatesWindow::undoLastsUntilTheBookChanges()
{
    Fixture f;
    const std::vector<TEnreg> original = bookWithDuplicates();
    TFZandolin &w = f.start({f.writeBook(QStringLiteral("d.zdl"), original)});
    // The same window object is reused each time it opens; openAnd checks this before running its
    // step and closes the window afterwards.
    TFDuplicates *dupes = w.tools().duplicatesWindow();
    const auto openAnd = [&](const std::function<void(TFDuplicates *)> &step) {
        ModalAnswer answer([&](QWidget *d) {
            QCOMPARE(d, static_cast<QWidget *>(dupes));
            step(dupes);
            click(d, "CloseButton");
        });
        triggerAction(w.action(Cmd::FindDuplicates));
        QVERIFY(answer.asked());
    };
    // Merging directly through mergeCurrent still goes through the confirmation, so an answer is
    // queued first.
    openAnd([](TFDuplicates *d) {
        Dialogs::Test::setNextAnswer(QMessageBox::Yes);
        QVERIFY(d->mergeCurrent());
    });
    QCOMPARE(w.book().BookCount(), 3);
    // Closed and opened again on the same book: the merge can still be undone.
    openAnd([](TFDuplicates *d) { QVERIFY(d->undoButton()->isEnabled()); });
    // Answering No merges nothing.
    openAnd([&](TFDuplicates *d) {
        // Undo first gives five records again; No then leaves the count at 5, and a merge with Yes
        // brings it back to 3, so the final check on undo concerns this second merge.
        QVERIFY(d->undoLastMerge());
        Dialogs::Test::setNextAnswer(QMessageBox::No);
        QVERIFY(!d->mergeCurrent());
        QCOMPARE(w.book().BookCount(), 5);
        Dialogs::Test::setNextAnswer(QMessageBox::Yes);
        QVERIFY(d->mergeCurrent());
    });
    // Another change to the book: the merge is no longer undone.
    w.document().setText(1, TEnreg::Comment, "edited");
    openAnd([](TFDuplicates *d) {
        QVERIFY(!d->undoButton()->isEnabled());
        QVERIFY(!d->undoLastMerge());
    });
    // The merge that can no longer be undone stays in the book.
    QCOMPARE(w.book().BookCount(), 3);
}

void TestDuplicatesWindow::lockedGroupIsNotMerged()
{
    Fixture f;
    std::vector<TEnreg> book = bookWithDuplicates();
    // Record 2 belongs to the group, so the whole group becomes unmergeable.
    book[2].Locked = 1;
    TFZandolin &w = f.start({f.writeBook(QStringLiteral("d.zdl"), book)});
    ModalAnswer answer([&](QWidget *d) {
        auto *dupes = qobject_cast<TFDuplicates *>(d);
        // A locked member does not hide the group; it stays listed, but merge is disabled and the
        // label explains why.
        QCOMPARE(dupes->groupList()->model()->rowCount(), 1);
        QVERIFY(!dupes->mergeButton()->isEnabled());
        auto *locked = dupes->findChild<QLabel *>(QStringLiteral("LockedLabel"));
        QVERIFY(locked->isVisible());
        QCOMPARE(locked->text(), QStringLiteral("A contact of this group is locked: unlock it to merge the group."));
        // Not even asked: nothing of a locked contact may change.
        QVERIFY(!dupes->mergeCurrent());
    });
    triggerAction(w.action(Cmd::FindDuplicates));
    QVERIFY(answer.asked());
    QVERIFY(w.book().Book == book);
    // No message was shown: mergeCurrent refuses before any confirmation is asked.
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestDuplicatesWindow::encryptedBookSaysSo()
{
    Fixture f;
    // The third argument to writeBook yields an encrypted book, as the next line confirms; in that
    // state no search is done at all, so there are no groups and no buttons.
    TFZandolin &w = f.start({f.writeBook(QStringLiteral("e.zdl"), bookWithDuplicates(), 1)});
    QVERIFY(w.document().isEncrypted());
    ModalAnswer answer([&](QWidget *d) {
        auto *dupes = qobject_cast<TFDuplicates *>(d);
        QCOMPARE(dupes->stateLabel()->text(),
                 QStringLiteral("This book is encrypted: decrypt it to look for duplicates."));
        QCOMPARE(dupes->groupList()->model()->rowCount(), 0);
        QVERIFY(!dupes->mergeButton()->isEnabled());
        QVERIFY(!dupes->undoButton()->isEnabled());
    });
    triggerAction(w.action(Cmd::FindDuplicates));
    QVERIFY(answer.asked());
}

void TestDuplicatesWindow::aLargeGroupNamesItsFirstContacts()
{
    Fixture f;
    // Ten contacts that a shared placeholder address puts in one group.
    std::vector<TEnreg> book;
    // Names P0..P9 with the same surname and address: the address puts all ten in one group.
    for (int i = 0; i < 10; ++i)
        book.push_back(with(contact("P" + QByteArray::number(i), "Q"), {{TEnreg::EMail1, "none@example.org"}}));
    TFZandolin &w = f.start({f.writeBook(QStringLiteral("p.zdl"), book)});
    ModalAnswer answer([&](QWidget *d) {
        auto *dupes = qobject_cast<TFDuplicates *>(d);
        QCOMPARE(dupes->groupList()->model()->rowCount(), 1);
        QCOMPARE(dupes->groupList()->model()->index(0, 0).data().toString(),
                 QStringLiteral("P0 Q; P1 Q; P2 Q; P3 Q; P4 Q; P5 Q; P6 Q; P7 Q; \u2026"));
        // The table still shows every one of them.
        QCOMPARE(dupes->fieldTable()->columnCount(), 10);
        // Surname and address are equal in all ten records, so the first name is the only field
        // that differs and the only row.
        QCOMPARE(dupes->fieldTable()->rowCount(), 1); // the first names
    });
    triggerAction(w.action(Cmd::FindDuplicates));
    QVERIFY(answer.asked());
}

void TestDuplicatesWindow::everyControlHasAName()
{
    Fixture f;
    TFZandolin &w = f.start({f.writeBook(QStringLiteral("d.zdl"), bookWithDuplicates())});
    // The window speaks the language of the program: French here.
    w.LoadLanguage(QStringLiteral("French"));
    TFDuplicates *dupes = w.tools().duplicatesWindow();
    QCOMPARE(dupes->windowTitle(), QStringLiteral("Rechercher les doublons"));
    QCOMPARE(w.action(Cmd::FindDuplicates)->text(), QStringLiteral("Rechercher les do&ublons..."));
    ModalAnswer answer([&](QWidget *d) {
        QCOMPARE(dupes->groupList()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Motif"));
        QCOMPARE(dupes->groupList()->model()->index(0, 1).data().toString(),
                 QStringLiteral("Même adresse électronique"));
        for (QWidget *control : d->findChildren<QWidget *>()) {
            // Skips hidden controls, controls that cannot take focus (Qt::NoFocus is 0), and
            // widgets placed directly in a scroll area, such as a table's viewport, which the
            // scroll area itself names.
            if (!control->isVisible() || !control->focusPolicy()
                || qobject_cast<QAbstractScrollArea *>(control->parentWidget()))
                continue;
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        // A label with a buddy names that control; any other visible label needs an accessible
        // name of its own.
        for (QLabel *label : d->findChildren<QLabel *>())
            if (label->isVisible() && label->buddy() == nullptr)
                QVERIFY2(!label->accessibleName().isEmpty(), qPrintable(label->objectName()));
    });
    triggerAction(w.action(Cmd::FindDuplicates));
    QVERIFY(answer.asked());
}

// QTEST_MAIN creates a full QApplication, which the windows and widgets here require.
QTEST_MAIN(TestDuplicatesWindow)
#include "tst_duplicates_window.moc"
