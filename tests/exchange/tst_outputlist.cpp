// Which contacts an export or a print covers, and in which order.
#include "book/ContactGroups.h"
#include "exchange/OutputList.h"

#include <QtTest>

namespace {

TEnreg contact(const QByteArray &name, const QByteArray &surname, int category = 0)
{
    TEnreg r;
    r.setText(TEnreg::Name, name);
    r.setText(TEnreg::Surname, surname);
    r.Category = category;
    return r;
}

// Record numbers: 0 Zoe, 1 adam, 2 Émile, 3 Bob, 4 Adele, 5 "" (empty name).
std::vector<TEnreg> sampleBook()
{
    return {contact("Zoe", "Abel", 1),   contact("adam", "Zed", 2),  contact("\xC9mile", "Roy", 1),
            contact("Bob", "Martin", 0), contact("Adele", "Roy", 1), contact("", "Nobody", 2)};
}

std::vector<int> records(const OutputListState &o)
{
    return std::vector<int>(o.records().begin(), o.records().end());
}

} // namespace

class TestOutputList : public QObject
{
    Q_OBJECT
private slots:
    void takesRowsByCheckState_data();
    void takesRowsByCheckState();
    void rebuildStartsAfresh();
    void rowsOfAList();
    void defaultOrder_data();
    void defaultOrder();
};

void TestOutputList::takesRowsByCheckState_data()
{
    QTest::addColumn<bool>("checkBoxes");
    QTest::addColumn<std::vector<int>>("expected");
    // Rows: group, 4 ticked, 1, group, 3 ticked, 0, 2.
    QTest::newRow("check boxes shown: the ticked contacts") << true << std::vector<int>{4, 3};
    QTest::newRow("check boxes hidden: the others") << false << std::vector<int>{1, 0, 2};
}

void TestOutputList::takesRowsByCheckState()
{
    QFETCH(bool, checkBoxes);
    QFETCH(std::vector<int>, expected);
    const std::vector<ListedRow> rows = {{-1, false}, {4, true},  {1, false}, {-1, true},
                                         {3, true},   {0, false}, {2, false}};
    OutputListState o;
    o.PrintPosition = 5;
    o.build(rows, checkBoxes);
    QCOMPARE(records(o), expected);
    QCOMPARE(o.OutputCount, int(expected.size()));
    QCOMPARE(o.PrintPosition, 0);
    // The spare after the last contact answers as the last contact does.
    QCOMPARE(int(o.OutputList.size()), o.OutputCount + 1);
    QCOMPARE(o.OutputList.back(), expected.back());
}

void TestOutputList::rebuildStartsAfresh()
{
    OutputListState o;
    o.build(std::vector<ListedRow>{{7, false}, {8, false}}, false);
    QCOMPARE(o.OutputCount, 2);
    // Check boxes shown and none ticked: nothing, not even the spare.
    o.build(std::vector<ListedRow>{{-1, false}, {7, false}, {8, false}}, true);
    QCOMPARE(o.OutputCount, 0);
    QVERIFY(o.OutputList.empty());
    QVERIFY(o.records().empty());
}

void TestOutputList::rowsOfAList()
{
    const std::vector<TEnreg> book = sampleBook();
    ContactGroups groups(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(OutputRows::of(groups).empty()); // never built: no rows at all

    groups.rebuild(book, ListOptions{true, false, 0, {}});
    const auto ticked = [](int r) { return r == 2 || r == 4; };
    const std::vector<ListedRow> rows = OutputRows::of(groups, ticked);
    // 27 group rows, each before its contacts, and every contact once.
    QCOMPARE(rows.size(), size_t(ContactGroups::GroupCount) + book.size());
    QCOMPARE(rows.front().record, -1);
    int groupsSeen = 0;
    for (const ListedRow &r : rows) {
        groupsSeen += r.record < 0;
        if (r.record >= 0)
            QCOMPARE(r.checked, ticked(r.record));
    }
    QCOMPARE(groupsSeen, ContactGroups::GroupCount);
    OutputListState o;
    o.build(rows, true);
    QCOMPARE(records(o), (std::vector<int>{4, 2})); // "A" (Adele) before "E" (Émile)

    // A contact added at the top level of a grouped list comes after the groups.
    groups.appendTopLevel(3);
    const std::vector<ListedRow> more = OutputRows::of(groups);
    QCOMPARE(more.back().record, 3);

    // A flat list has no group rows.
    groups.rebuild(book, ListOptions{false, true, 2, {}});
    o.build(OutputRows::of(groups), false);
    QCOMPARE(records(o), (std::vector<int>{5, 1})); // surnames first: Nobody, Zed
}

void TestOutputList::defaultOrder_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("category");
    QTest::addColumn<std::vector<int>>("expected");
    // "@" first (the empty name), then A (Adele and adam, case ignored), B,
    // E (Émile with the E), Z; first names first whatever the surnames.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("every contact") << english << 0 << std::vector<int>{5, 1, 4, 3, 2, 0};
    QTest::newRow("every contact, C locale") << QLocale::c() << 0 << std::vector<int>{5, 1, 4, 3, 2, 0};
    QTest::newRow("category 1") << english << 1 << std::vector<int>{4, 2, 0};
    QTest::newRow("category 2") << english << 2 << std::vector<int>{5, 1};
    QTest::newRow("a category nobody has") << english << 9 << std::vector<int>{};
}

void TestOutputList::defaultOrder()
{
    QFETCH(QLocale, locale);
    QFETCH(int, category);
    QFETCH(std::vector<int>, expected);
    OutputListState o;
    o.build(OutputRows::defaultOrder(sampleBook(), category, locale), false);
    QCOMPARE(records(o), expected);
}

QTEST_GUILESS_MAIN(TestOutputList)
#include "tst_outputlist.moc"
