// The search box above the contact list on the real main window: typing
// narrows the list and the count, Escape brings everything back, and what
// is listed is what printing and export cover.
#include "support/Window.h"

#include "app/ContactList.h"
#include "app/QuickSearch.h"
#include "app/RecordEditing.h"
#include "print/PrintCommands.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace TestSupport;

namespace {

std::vector<TEnreg> people()
{
    std::vector<TEnreg> book = {contact("\xc3\x89lo\xc3\xafse", "Martin", 1), contact("Hans", "M\xc3\xbcller", 2),
                                contact("Zo\xc3\xa9", "Muller", 1), contact("Ann", "Lee", 2), contact("Bob", "Ray", 1)};
    book[0].setText(TEnreg::City, "Lyon");
    book[2].setText(TEnreg::City, "Lyon");
    return book;
}

std::vector<int> listed(TFZandolin &w)
{
    return w.contactList()->recordsInItemOrder();
}

} // namespace

class TestQuickSearch : public QObject
{
    Q_OBJECT
private slots:
    void typingNarrowsTheList()
    {
        Fixture f;
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), people())});
        QLineEdit *box = w.searchBox();
        QVERIFY(box->isEnabled());
        QVERIFY(!box->accessibleName().isEmpty());
        QCOMPARE(listed(w).size(), size_t(5));

        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("MULLER"));
        QCOMPARE(listed(w), std::vector<int>({1, 2}));
        QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("2 of 5 contacts shown"));
        // What is found is in sight.
        QVERIFY(w.contactList()->isExpanded(w.contactList()->itemForRecord(1).parent()));
        QTest::keyClicks(box, QStringLiteral(" lyon"));
        QCOMPARE(listed(w), std::vector<int>({2}));

        // The filter and the search together.
        w.categoryFilter()->setCurrentIndex(2);
        w.editing().rebuildList();
        w.quickSearch()->refresh();
        QCOMPARE(listed(w), std::vector<int>({}));
        QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("0 of 5 contacts shown"));
        auto *empty = w.contactList()->findChild<QLabel *>(QStringLiteral("EmptyText"));
        QVERIFY(empty && empty->isVisible());
        QVERIFY(empty->text().contains(QStringLiteral("MULLER lyon")));
        w.categoryFilter()->setCurrentIndex(0);
        w.editing().rebuildList();
        w.quickSearch()->refresh();
        QCOMPARE(listed(w), std::vector<int>({2}));
        QVERIFY(!empty->isVisible());

        // Escape empties the box and lists everything again.
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(box->text().isEmpty());
        QCOMPARE(listed(w).size(), size_t(5));
        QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("Contacts: 5"));
    }

    void keysLeadToTheBox()
    {
        Fixture f;
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), people())});
        QApplication::setActiveWindow(&w);
        w.contactList()->setFocus();
        QTest::keyClick(w.contactList(), Qt::Key_Slash);
        QVERIFY(w.searchBox()->hasFocus());
        QVERIFY(w.searchBox()->text().isEmpty());
        w.contactList()->setFocus();
        QTest::keyClick(&w, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(w.searchBox()->hasFocus());
    }

    // Print (and export) take what the list shows.
    void printingCoversWhatIsListed()
    {
        Fixture f({QStringLiteral("languages"), QStringLiteral("help"), QStringLiteral("Template")});
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), people())});
        QTest::keyClicks(w.searchBox(), QStringLiteral("lyon"));
        ModalAnswer answer([](QWidget *) {});
        QVERIFY(w.printCommands().prepare());
        const std::span<const int> printed = w.outputList().records();
        QCOMPARE(std::vector<int>(printed.begin(), printed.end()), std::vector<int>({0, 2}));
    }

    // A contact changed while the box holds words is found by its new text.
    void editsAreFound()
    {
        Fixture f;
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), people())});
        QTest::keyClicks(w.searchBox(), QStringLiteral("zurich"));
        QCOMPARE(listed(w), std::vector<int>({}));
        w.document().setText(4, TEnreg::City, "Z\xc3\xbcrich");
        w.quickSearch()->refresh();
        QCOMPARE(listed(w), std::vector<int>({4}));
    }

    // Another book opened while the box holds words lists all its contacts:
    // the words of the last book do not filter the next one.
    void anotherBookStartsUnsearched()
    {
        Fixture f;
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), people())});
        QTest::keyClicks(w.searchBox(), QStringLiteral("lyon"));
        QCOMPARE(listed(w), std::vector<int>({0, 2}));
        const QString other = f.writeBook(QStringLiteral("c.zdl"), {contact("Ada", "X"), contact("Bo", "Y"),
                                                                    contact("Cy", "Z"), contact("Di", "W")});
        QVERIFY(w.fileCommands().loadBook(other));
        QVERIFY(w.searchBox()->text().isEmpty());
        QCOMPARE(listed(w).size(), size_t(4));
        QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("Contacts: 4"));
    }

    void encryptedBookCannotBeSearched()
    {
        Fixture f;
        TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), people(), 1)});
        QVERIFY(!w.searchBox()->isEnabled());
        QVERIFY(w.searchBox()->placeholderText().contains(QStringLiteral("encrypted")));
    }
};

QTEST_MAIN(TestQuickSearch)
#include "tst_quicksearch.moc"
