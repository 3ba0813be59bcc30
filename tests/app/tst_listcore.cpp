// The contact list's grouping and name order, without a window.
#include "book/ContactGroups.h"
#include "core/NameCollator.h"

#include <QtTest>

#include <random>

#include "support/Contacts.h"

namespace {

using TestSupport::contact;

// Turns record numbers into the text of one name slot, read as Latin-1, so the accented bytes the
// tests store compare equal to the Unicode literals they expect.
QStringList namesOf(const std::vector<TEnreg> &book, const std::vector<int> &rows, int slot = TEnreg::Name)
{
    QStringList out;
    for (int r : rows)
        out << QString::fromLatin1(book[size_t(r)].text(slot));
    return out;
}

} // namespace

// Checks ContactGroups and NameCollator directly, building groups from vectors of records with no
// model or window.
class TestListCore : public QObject
{
    Q_OBJECT
private slots:
    void groupOfName_data();
    void groupOfName();
    void collatorIgnoresCase_data();
    void collatorIgnoresCase();
    void collatorFollowsLocale();
    void emptyBookShowsTheLetterGroups();
    void groupOfNamesInEveryScript_data();
    void groupOfNamesInEveryScript();
    void filterAndGroups();
    void flatListAndSurnameFirst();
    void equalNamesOrderedByTheOtherName();
    void renamedContactKeepsItsRowUntilSorted();
    void keysFollowEditsAndDeletes();
    void recordNumberFreedAndTakenAgainIsListed();
    void findAndTopLevelItems();
    void rebuildsMatchAFreshList();
};

// Bytes just outside a to z, on both sides, must not count as letters. An empty name goes to "@"
// like any other non-letter.
void TestListCore::groupOfName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("group");
    QTest::newRow("capital") << QByteArray("Martin") << "M";
    QTest::newRow("lower-case a") << QByteArray("anna") << "A";
    QTest::newRow("lower-case z") << QByteArray("zoe") << "Z";
    QTest::newRow("accented capital") << QByteArray("\xC9ric") << "E";
    QTest::newRow("accented lower case") << QByteArray("\xE9lodie") << "E";
    QTest::newRow("digit") << QByteArray("3M") << "@";
    QTest::newRow("blank") << QByteArray(" Paul") << "@";
    QTest::newRow("bracket") << QByteArray("[Admin]") << "@";
    QTest::newRow("backquote, just below a") << QByteArray("`x") << "@";
    QTest::newRow("brace, just above z") << QByteArray("{x") << "@";
    QTest::newRow("empty") << QByteArray() << "@";
}

// groupOf takes the stored bytes and decodes them with the codec set here. The C locale brings no
// collation rules, yet case and accents still fold to the base letter.
void TestListCore::groupOfName()
{
    // Windows-1252 bytes, in the C locale (no collation rules).
    QFETCH(QByteArray, name);
    QFETCH(QString, group);
    ContactGroups groups(QLocale::c());
    groups.setCodec(BookCodec(CodePage::Windows1252));
    QCOMPARE(ContactGroups::groupCaption(groups.groupOf(name)), group);
}

// In each of three locales, Latin letters with diacritics join their base letter and names in
// other scripts go to "@". The Ø rows show that the locale can move a letter: O in C and French, Z
// in Danish.
void TestListCore::groupOfNamesInEveryScript_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    const QLocale c = QLocale::c(), pl(QLocale::Polish, QLocale::Poland), fr(QLocale::French, QLocale::France),
                  da(QLocale::Danish, QLocale::Denmark);
    for (const QLocale &l : {c, pl, fr}) {
        const QString n = l.name();
        QTest::addRow("%s \u0141ukasz", qPrintable(n)) << l << QStringLiteral("\u0141ukasz") << "L";
        QTest::addRow("%s \u00c7elik", qPrintable(n)) << l << QStringLiteral("\u00c7elik") << "C";
        QTest::addRow("%s \u00e9lodie", qPrintable(n)) << l << QStringLiteral("\u00e9lodie") << "E";
        QTest::addRow("%s Greek", qPrintable(n)) << l << QStringLiteral("\u039d\u03af\u03ba\u03bf\u03c2") << "@";
        QTest::addRow("%s Cyrillic", qPrintable(n)) << l << QStringLiteral("\u0410\u043d\u043d\u0430") << "@";
        QTest::addRow("%s Chinese", qPrintable(n)) << l << QStringLiteral("\u738b") << "@";
    }
    QTest::newRow("C \u00d8ster") << c << QStringLiteral("\u00d8ster") << "O";
    QTest::newRow("French \u00d8ster") << fr << QStringLiteral("\u00d8ster") << "O";
    // Danish sorts \u00d8 after Z.
    QTest::newRow("Danish \u00d8ster") << da << QStringLiteral("\u00d8ster") << "Z";
}

// The name is passed as UTF-8 bytes with a UTF-8 codec, so every script in the table can be
// stored.
void TestListCore::groupOfNamesInEveryScript()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, name);
    QFETCH(QString, group);
    ContactGroups groups(locale);
    groups.setCodec(BookCodec(CodePage::Utf8));
    QCOMPARE(ContactGroups::groupCaption(groups.groupOf(name.toUtf8())), group);
}

void TestListCore::collatorIgnoresCase_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
}

// Names equal apart from case compare as 0, an empty name sorts first, and usesLocaleRules is
// false only for the C locale.
void TestListCore::collatorIgnoresCase()
{
    QFETCH(QLocale, locale);
    const NameCollator c(locale);
    QCOMPARE(c.compare(u"apple", u"APPLE"), 0);
    QVERIFY(c.compare(u"apple", u"Bob") < 0);
    QVERIFY(c.compare(u"Bob", u"apple") > 0);
    QVERIFY(c.compare(u"bob", u"Zed") < 0);
    QVERIFY(c.compare(u"", u"a") < 0);
    QCOMPARE(c.usesLocaleRules(), locale.language() != QLocale::C);
}

void TestListCore::collatorFollowsLocale()
{
    // In French an accented initial sorts with its letter, not after "z".
    const NameCollator fr(QLocale(QLocale::French, QLocale::France));
    QVERIFY(fr.compare(u"eclair", u"\u00e9lan") < 0);
    QVERIFY(fr.compare(u"\u00e9lan", u"enfant") < 0);
    QVERIFY(fr.compare(u"\u00c9lan", u"\u00e9LAN") == 0);
    // Without locale rules it is code-point order, but still without case.
    const NameCollator c(QLocale::c());
    // é lies above every ASCII letter, so in code-point order "zebra" comes first.
    QVERIFY(c.compare(u"zebra", u"\u00e9lan") < 0);
    QVERIFY(c.compare(u"\u00c9lan", u"\u00e9LAN") == 0);
}

// A ContactGroups has no top level until its first rebuild. Rebuilding an empty book then gives
// all 27 groups, each empty, captioned "@" then A to Z. In flat mode an empty book has no
// top-level entries.
void TestListCore::emptyBookShowsTheLetterGroups()
{
    ContactGroups g(QLocale::c());
    QVERIFY(g.isEmpty());
    QCOMPARE(g.topLevelCount(), 0);
    g.rebuild({}, ListOptions{});
    QCOMPARE(g.topLevelCount(), 27);
    for (int i = 0; i < ContactGroups::GroupCount; ++i)
        QVERIFY(g.group(i).empty());
    QCOMPARE(ContactGroups::groupCaption(0), QStringLiteral("@"));
    QCOMPARE(ContactGroups::groupCaption(1), QStringLiteral("A"));
    QCOMPARE(ContactGroups::groupCaption(26), QStringLiteral("Z"));
    ListOptions flat;
    flat.grouped = false;
    g.rebuild({}, flat);
    QCOMPARE(g.topLevelCount(), 0);
}

// Group numbers follow the captions: 0 is "@", 1 is A, 2 is B, 5 is E and 26 is Z. Within a group,
// names sort ignoring case.
void TestListCore::filterAndGroups()
{
    const std::vector<TEnreg> book = {contact("bob", "", 1),   contact("Zoe", "", 2),  contact("anna", "", 0),
                                      contact("BETTY", "", 2), contact("Ben", "", 2),  contact("\xC9ric", "", 2),
                                      contact("", "", 2),      contact("zack", "", 2), contact("Bea", "", 2)};
    ContactGroups g(QLocale::c());
    g.rebuild(book, ListOptions{});
    QCOMPARE(namesOf(book, g.group(2)), (QStringList{"Bea", "Ben", "BETTY", "bob"}));
    QCOMPARE(namesOf(book, g.group(1)), QStringList{"anna"});
    QCOMPARE(namesOf(book, g.group(26)), (QStringList{"zack", "Zoe"}));
    QCOMPARE(g.group(0).size(), size_t(1)); // ""
    QCOMPARE(namesOf(book, g.group(5)), QStringList{"\u00c9ric"});

    // With category 2 all 27 groups remain, but only category-2 records are listed in them.
    ListOptions two;
    two.category = 2;
    g.rebuild(book, two);
    QCOMPARE(namesOf(book, g.group(2)), (QStringList{"Bea", "Ben", "BETTY"}));
    QVERIFY(g.group(1).empty()); // "anna" has no category: only "All" lists her
    QCOMPARE(g.topLevelCount(), 27);
}

// Surname first makes the surname the main slot for both sorting and grouping. An empty surname
// sorts first in the flat list and goes to "@" when grouped, and "martin" lands in group 13, M.
void TestListCore::flatListAndSurnameFirst()
{
    const std::vector<TEnreg> book = {contact("Anne", "martin"), contact("Zoe", "Abel"), contact("Bob", "durand"),
                                      contact("Carl", "")};
    ContactGroups g(QLocale(QLocale::English, QLocale::UnitedStates));
    ListOptions o;
    o.grouped = false;
    o.surnameFirst = true;
    g.rebuild(book, o);
    QCOMPARE(g.mainSlot(), int(TEnreg::Surname));
    QCOMPARE(g.topLevelCount(), 4);
    QCOMPARE(namesOf(book, g.topLevel(), TEnreg::Surname), (QStringList{"", "Abel", "durand", "martin"}));
    o.grouped = true;
    g.rebuild(book, o);
    QCOMPARE(namesOf(book, g.group(0), TEnreg::Name), QStringList{"Carl"}); // empty surname: "@"
    QCOMPARE(namesOf(book, g.group(13), TEnreg::Name), QStringList{"Anne"});
}

// The expected order reads: 8 with no surname, then Arnaud, Bernard 1 and 5, Durand, Girard,
// Leroy, Martin, Moreau and Petit. Record 10, "Yves Zola", lies outside group Z until it is
// renamed.
void TestListCore::equalNamesOrderedByTheOtherName()
{
    // Ten contacts called Zoé (in any case) in no particular record order:
    // the list orders them by surname, then by record number.
    std::vector<TEnreg> book = {contact("Zo\xe9", "Petit"),  contact("Zo\xe9", "Bernard"), contact("zo\xe9", "Martin"),
                                contact("Zo\xe9", "Durand"), contact("ZO\xc9", "Leroy"),   contact("Zo\xe9", "Bernard"),
                                contact("Zo\xe9", "Moreau"), contact("Zo\xe9", "Arnaud"),  contact("Zo\xe9", ""),
                                contact("Zo\xe9", "Girard"), contact("Yves", "Zola")};
    // A French and a C collator must both give the same orders.
    for (const QLocale &locale : {QLocale(QLocale::French, QLocale::France), QLocale::c()}) {
        ContactGroups g(locale);
        g.rebuild(book, ListOptions{});
        g.settleAll(book);
        const std::vector<int> expected = {8, 7, 1, 5, 3, 9, 4, 2, 6, 0};
        QCOMPARE(g.group(26), expected);
        // Surname first: equal surnames by first name.
        ListOptions surnameFirst;
        surnameFirst.surnameFirst = true;
        g.rebuild(book, surnameFirst);
        g.settleAll(book);
        // With surname first, group B holds the two Bernards; their first names tie, so they are
        // ordered by record number.
        QCOMPARE(g.group(2), (std::vector<int>{1, 5}));
        // A renamed contact sorted in again lands among its equals by surname.
        g.rebuild(book, ListOptions{});
        // Record 10 takes the shared first name; with surname Zola it then sorts after Petit, at
        // the end of Z.
        book[10].setText(TEnreg::Name, "Zo\xe9");
        g.noteChanged(10);
        QVERIFY(!g.sortGroup(book, 25).empty() || g.group(25).size() == 1);
        g.rebuild(book, ListOptions{});
        g.settleAll(book);
        QCOMPARE(g.group(26), (std::vector<int>{8, 7, 1, 5, 3, 9, 4, 2, 6, 0, 10}));
        // A flat list is in its final order at once.
        ListOptions flat;
        flat.grouped = false;
        g.rebuild(book, flat);
        QCOMPARE(g.topLevel(), (std::vector<int>{8, 7, 1, 5, 3, 9, 4, 2, 6, 0, 10}));
        // The loop reuses the book, so record 10's old name is put back before the next locale.
        book[10].setText(TEnreg::Name, "Yves");
    }
}

// needsSort only sees records passed to noteChanged. sortGroup returns the group's record numbers
// in their new order, and an empty vector when nothing had to move.
void TestListCore::renamedContactKeepsItsRowUntilSorted()
{
    std::vector<TEnreg> book = {contact("Adam"), contact("Alice"), contact("Axel")};
    ContactGroups g(QLocale::c());
    g.rebuild(book, ListOptions{});
    QCOMPARE(g.group(1), (std::vector<int>{0, 1, 2}));
    book[0].setText(TEnreg::Name, "Ayla");
    QCOMPARE(g.group(1), (std::vector<int>{0, 1, 2})); // nothing moves by itself
    QVERIFY(!g.needsSort(book, 1));                    // until the list hears of it
    g.noteChanged(0);
    QVERIFY(g.needsSort(book, 1));
    const std::vector<int> order = g.sortGroup(book, 1);
    QCOMPARE(order, (std::vector<int>{1, 2, 0})); // old rows in their new order
    QCOMPARE(g.group(1), (std::vector<int>{1, 2, 0}));
    QVERIFY(g.sortGroup(book, 1).empty());
}

// After the delete, book[2] is the old "Milo", renamed "Mz". The rebuild must list the new name at
// the end and show neither "Mia" nor "Milo".
void TestListCore::keysFollowEditsAndDeletes()
{
    // The key cache must never hand out a key for a name that changed, nor
    // the key of a record that moved down after a delete.
    std::vector<TEnreg> book;
    const QByteArrayList names = {"Mia", "max", "Mark", "Milo", "mona", "Maud", "Mel"};
    for (const QByteArray &n : names)
        book.push_back(contact(n));
    ContactGroups g(QLocale::c());
    g.rebuild(book, ListOptions{});
    QCOMPARE(namesOf(book, g.group(13)), (QStringList{"Mark", "Maud", "max", "Mel", "Mia", "Milo", "mona"}));
    book.erase(book.begin()); // "Mia" deleted, every later record one lower
    book[2].setText(TEnreg::Name, "Mz");
    g.rebuild(book, ListOptions{});
    QCOMPARE(namesOf(book, g.group(13)), (QStringList{"Mark", "Maud", "max", "Mel", "mona", "Mz"}));
    QCOMPARE(namesOf(book, g.group(1)), QStringList{});
    // Many edits of one name: the arenas are compacted, the order stays right.
    for (int i = 0; i < 20000; ++i) {
        book[0].setText(TEnreg::Name, "Mb" + QByteArray(i % 50, 'x'));
        g.noteChanged(0);
        g.sortGroup(book, 13);
    }
    g.rebuild(book, ListOptions{});
    const QString mb = QString::fromLatin1("Mb" + QByteArray(19999 % 50, 'x'));
    // The final name sorts after "Maud" and before "Mel", since b follows a and precedes e.
    QCOMPARE(namesOf(book, g.group(13)), (QStringList{"Mark", "Maud", mb, "Mel", "mona", "Mz"}));
}

void TestListCore::recordNumberFreedAndTakenAgainIsListed()
{
    // Add, Delete, Add: the new contact takes the number the deleted one
    // had, with the same (empty) name. It must be listed, not left out
    // because its key looked unchanged.
    std::vector<TEnreg> book = {contact("Ann"), contact("Bob")};
    ContactGroups g(QLocale::c());
    g.rebuild(book, ListOptions{});
    book.push_back(contact(""));
    g.rebuild(book, ListOptions{});
    // An empty name goes to group 0, "@"; record 2 is the new contact.
    QCOMPARE(g.group(0), std::vector<int>{2});
    book.pop_back();
    g.rebuild(book, ListOptions{});
    QVERIFY(g.group(0).empty());
    book.push_back(contact(""));
    g.rebuild(book, ListOptions{});
    QCOMPARE(g.group(0), std::vector<int>{2});
    QVERIFY(g.find(2).found());
    // The same after a delete that is not the last, the flat list too.
    book.erase(book.begin());
    ListOptions flat;
    flat.grouped = false;
    g.rebuild(book, flat);
    book.push_back(contact(""));
    g.rebuild(book, flat);
    QCOMPARE(namesOf(book, g.topLevel()), (QStringList{"", "", "Bob"}));
}

// find returns the place of a record's item as a group and a row. Bob sits at row 1 of B, behind
// Bea.
void TestListCore::findAndTopLevelItems()
{
    const std::vector<TEnreg> book = {contact("Bob"), contact("Al"), contact("Bea", "", 3)};
    ContactGroups g(QLocale::c());
    g.rebuild(book, ListOptions{});
    ContactGroups::Place p = g.find(0);
    QCOMPARE(p.group, 2);
    QCOMPARE(p.row, 1);
    g.appendTopLevel(2); // as Duplicate does: outside the groups until the next rebuild
    QCOMPARE(g.topLevelCount(), 28);
    p = g.find(2);
    QCOMPARE(p.group, 2); // the first place in item order
    ListOptions three;
    three.category = 3;
    g.rebuild(book, three);
    // Under category 3, record 0 has no place; once appended outside the groups, find reports
    // group -1 for it.
    QVERIFY(!g.find(0).found());
    g.appendTopLevel(0);
    QCOMPARE(g.find(0).group, -1);
    QCOMPARE(g.find(0).row, 0);
}

void TestListCore::rebuildsMatchAFreshList()
{
    // Rebuilds reuse the keys and the name order of the previous ones; after
    // any mix of edits, appends and deletes they must list exactly what a
    // list built from nothing lists.
    std::mt19937 rng(7);
    const QByteArrayList pool = {"anna",
                                 "Anna",
                                 "ANNE",
                                 "b\xE9"
                                 "a",
                                 "Ben",
                                 "\xC9ric",
                                 "eric",
                                 "Zo\xE9",
                                 "zoe",
                                 "3M",
                                 "",
                                 " x",
                                 "Marc",
                                 "marc",
                                 "Mo",
                                 "Yann",
                                 "yves",
                                 "Quentin",
                                 "lo",
                                 "L\xE9o"};
    // Each name is a pool entry followed by a number from 0 to 29, so many records share a name.
    auto randomName = [&] { return pool[int(rng() % pool.size())] + QByteArray::number(int(rng() % 30)); };
    std::vector<TEnreg> book;
    for (int i = 0; i < 3000; ++i)
        book.push_back(contact(randomName(), randomName(), int(rng() % 4)));
    ContactGroups kept(QLocale(QLocale::French, QLocale::France));
    for (int round = 0; round < 40; ++round) {
        switch (rng() % 4) {
        case 0: // a few renames
            for (int i = 0; i < 1 + int(rng() % 5); ++i)
                book[rng() % book.size()].setText(rng() % 2 ? TEnreg::Name : TEnreg::Surname, randomName());
            break;
        case 1: // appends
            for (int i = 0; i < int(rng() % 20); ++i)
                book.push_back(contact(randomName(), randomName(), int(rng() % 4)));
            break;
        case 2: // a delete: every later record moves down
            book.erase(book.begin() + int(rng() % book.size()));
            break;
        default: // many renames at once
            for (int i = 0; i < 1500; ++i)
                book[rng() % book.size()].setText(TEnreg::Name, randomName());
            break;
        }
        // The options change every round, so the kept list is rebuilt across switches of grouping,
        // main slot and filter.
        ListOptions o;
        o.grouped = rng() % 3 != 0;
        o.surnameFirst = rng() % 2 == 0;
        o.category = int(rng() % 5); // 4: a category nobody has
        kept.rebuild(book, o);
        ContactGroups fresh(QLocale(QLocale::French, QLocale::France));
        fresh.rebuild(book, o);
        // Both lists use the same options, so kept's main slot names the compared text for both.
        const int slot = kept.mainSlot();
        const auto same = [&](const std::vector<int> &a, const std::vector<int> &b) {
            // Equal names may come in either order; the names must not.
            QCOMPARE(a.size(), b.size());
            // Position by position the shown names must match; sorting copies of the record
            // numbers then checks that both lists hold the same records.
            for (size_t i = 0; i < a.size(); ++i)
                QCOMPARE(book[size_t(a[i])].text(slot), book[size_t(b[i])].text(slot));
            std::vector<int> x = a, y = b;
            std::sort(x.begin(), x.end());
            std::sort(y.begin(), y.end());
            QCOMPARE(x, y);
        };
        for (int g = 0; g < ContactGroups::GroupCount; ++g) {
            same(kept.group(g), fresh.group(g));
            // A QCOMPARE inside the lambda returns only from the lambda, so the loop checks for a
            // failure itself and stops at the first one.
            if (QTest::currentTestFailed())
                return;
        }
        same(kept.topLevel(), fresh.topLevel());
        if (QTest::currentTestFailed())
            return;
    }
}

// Builds a main for TestListCore around a QCoreApplication, since these tests use no widgets.
QTEST_GUILESS_MAIN(TestListCore)
#include "tst_listcore.moc"
