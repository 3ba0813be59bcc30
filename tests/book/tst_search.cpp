// The quick search's folding and matching: what counts as the same letter,
// every word in some field, and folded texts kept current as records change.
#include "book/ContactGroups.h"
#include "book/SearchIndex.h"
#include "core/TextFold.h"
#include "support/Contacts.h"

#include <QtTest>

using namespace TestSupport;

// Data-driven tests: each *_data slot fills a table of rows that the slot of the same name then
// runs one row at a time.
class TestSearch : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a raw text with the exact string foldForSearch must return: case lowered,
    // marks dropped, ligatures and sharp s spelled out as letters, and Han text passed through
    // unchanged.
    void folds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("ascii") << "MuLLer"
                               << "muller";
        QTest::newRow("acute, diaeresis") << "Éloïse"
                                          << "eloise";
        QTest::newRow("umlaut") << "Müller"
                                << "muller";
        QTest::newRow("cedilla") << "François"
                                 << "francois";
        QTest::newRow("oe ligature") << "Œuvre cœur"
                                     << "oeuvre coeur";
        QTest::newRow("sharp s") << "Straße"
                                 << "strasse";
        QTest::newRow("ae, o slash") << "Æsir Øster"
                                     << "aesir oster";
        QTest::newRow("l stroke") << "Łukasz"
                                  << "lukasz";
        QTest::newRow("fi ligature") << "ﬁnance"
                                     << "finance";
        // The expected form uses the ordinary sigma, so a word-final sigma and a medial sigma fold
        // to the same letter.
        QTest::newRow("greek, final sigma as sigma") << "Νίκος"
                                                     << "νικοσ";
        QTest::newRow("cyrillic") << "АННА"
                                  << "анна";
        QTest::newRow("han unchanged") << "王小"
                                       << "王小";
        QTest::newRow("turkish dotted I") << "İstanbul"
                                          << "istanbul";
    }
    void folds()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        // QCOMPARE checks the whole string, so any leftover combining mark or unexpanded ligature
        // fails the row.
        QCOMPARE(foldForSearch(text), folded);
    }

    void matchesEveryWordInSomeField_data()
    {
        QTest::addColumn<QString>("typed");
        // found lists the indexes of the matching records, in book order, as the loop in the test
        // slot builds them.
        QTest::addColumn<QList<int>>("found");
        // Nothing typed, or only blanks, selects every record rather than none.
        QTest::newRow("nothing typed") << "" << QList<int>{0, 1, 2, 3};
        QTest::newRow("blanks only") << "   " << QList<int>{0, 1, 2, 3};
        // One word is enough when it occurs within one field of a record; "mull" picks out both
        // Muller spellings, records 1 and 2.
        QTest::newRow("one word, two contacts") << "mull" << QList<int>{1, 2};
        QTest::newRow("two words, two fields") << "muller lyon" << QList<int>{2};
        QTest::newRow("word order free") << "lyon ZOE" << QList<int>{2};
        QTest::newRow("each word somewhere") << "elo lyon" << QList<int>{0};
        // Record 0 has Martin as surname and Lyon as city, but a word must fit inside a single
        // field, so the joined word matches nothing.
        QTest::newRow("no word across two fields") << "martinlyon" << QList<int>{};
        // E-mail fields are searched too: the word is found within record 3's address.
        QTest::newRow("e-mail") << "lee.example" << QList<int>{3};
        // Only record 3 can match here, through the child name set by setChild below; children's
        // names are searched as well.
        QTest::newRow("a child") << "timothee" << QList<int>{3};
        QTest::newRow("no match") << "nobody" << QList<int>{};
    }
    void matchesEveryWordInSomeField()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, found);
        // Names are written as UTF-8 byte escapes, which is why the index is given a UTF-8 codec
        // before match.
        std::vector<TEnreg> book = {contact("\xc3\x89lo\xc3\xafse", "Martin"), contact("Hans", "M\xc3\xbcller"),
                                    contact("Zo\xc3\xa9", "Muller"), contact("Ann", "Lee")};
        book[0].setText(TEnreg::City, "Lyon");
        book[2].setText(TEnreg::City, "Lyon");
        book[3].setText(TEnreg::EMail1, "ann@lee.example");
        book[3].setChild(2, "Timoth\xc3\xa9\x65");
        SearchIndex index;
        index.setCodec(BookCodec(CodePage::Utf8));
        // match gives one flag per record, nonzero where every typed word was found in some field;
        // the loop turns the flags into indexes.
        const std::vector<quint8> m = index.match(book, searchWords(typed));
        QList<int> got;
        for (int i = 0; i < int(m.size()); ++i)
            if (m[size_t(i)])
                got << i;
        QCOMPARE(got, found);
    }

    // Folded once a record; a change, an insertion or a removal redoes only
    // what it touches, and the answers follow the book.
    void followsTheBook()
    {
        // Records 0 and 2 have surname Lee, so "lee" first matches {1, 0, 1}.
        std::vector<TEnreg> book = {contact("Ann", "Lee"), contact("Bob", "Ray"), contact("Cy", "Lee")};
        SearchIndex index;
        index.setCodec(BookCodec(CodePage::Utf8));
        QCOMPARE(index.match(book, {"lee"}), std::vector<quint8>({1, 0, 1}));
        // readyCount is the number of records whose folded text is held; after the first match all
        // three are.
        QCOMPARE(index.readyCount(), 3);
        book[1].setText(TEnreg::Surname, "Leeds");
        // recordChanged drops only record 1's folded text, so the count falls to 2 and the next
        // match folds just that record again, now finding Leeds.
        index.recordChanged(1);
        QCOMPARE(index.readyCount(), 2);
        QCOMPARE(index.match(book, {"lee"}), std::vector<quint8>({1, 1, 1}));
        book.insert(book.begin() + 1, contact("New", "One"));
        // After inserting at 1 the held texts shift with the records: Ann Lee 0, New One 1, Bob
        // Leeds 2, Cy Lee 3, hence {1, 0, 1, 1}.
        index.recordsInserted(1, 1);
        QCOMPARE(index.match(book, {"lee"}), std::vector<quint8>({1, 0, 1, 1}));
        book.erase(book.begin());
        // With Ann removed, New One is first, so "one" gives {1, 0, 0}.
        index.recordsRemoved(0, 1);
        QCOMPARE(index.match(book, {"one"}), std::vector<quint8>({1, 0, 0}));
        // A book that changed size unannounced is read again.
        book.push_back(contact("Late", "Lee"));
        // No recordsInserted call: the book's size no longer fits what the index holds, so it
        // reads the book again and the new record 3 matches.
        QCOMPARE(index.match(book, {"late"}), std::vector<quint8>({0, 0, 0, 1}));
        // Windows-1252 texts are decoded before folding.
        std::vector<TEnreg> old = {contact("Jos\xe9", "")};
        SearchIndex cp;
        cp.setCodec(BookCodec(CodePage::Windows1252));
        // The same test through a Windows-1252 codec: the name's single non-ASCII byte is decoded
        // before folding, so "jose" matches.
        QCOMPARE(cp.match(old, {"jose"}), std::vector<quint8>({1}));
    }

    // The list leaves out what the search did not find, keeps its groups
    // and order, and lists a record added after the search.
    void listsOnlyTheMatches()
    {
        const std::vector<TEnreg> book = {contact("Bea", "X"), contact("Al", "X"), contact("Cy", "Y"),
                                          contact("Abe", "X")};
        ContactGroups g;
        g.setCodec(BookCodec(CodePage::Utf8));
        ListOptions o;
        o.grouped = false;
        // include flags cover only records 0 to 2 and keep just record 0; record 3 lies past the
        // flags.
        o.include = std::make_shared<const std::vector<quint8>>(std::vector<quint8>{1, 0, 0});
        g.rebuild(book, o);
        // Ungrouped, the top level is sorted by first name: Abe (3) before Bea (0); Al and Cy are
        // left out by the flags, Abe is listed as lying beyond them.
        QCOMPARE(g.topLevel(), std::vector<int>({3, 0}));
        o.grouped = true;
        // Category 0 groups by initial letter; the checks below show group 1 as "A" and group 2 as
        // "B".
        o.category = 0;
        g.rebuild(book, o);
        QCOMPARE(g.group(1), std::vector<int>({3})); // "A": Abe, not Al
        QCOMPARE(g.group(2), std::vector<int>({0})); // "B"
        // Cy is filtered out, so group 3 is empty rather than missing.
        QVERIFY(g.group(3).empty());
        // Records beyond the matches (added since) are listed.
        std::vector<TEnreg> more = book;
        more.push_back(contact("Ada", "Z"));
        // Ada at index 4 is also beyond the flags and sorts after Abe in "A", giving {3, 4}.
        g.rebuild(more, o);
        QCOMPARE(g.group(1), std::vector<int>({3, 4}));
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
