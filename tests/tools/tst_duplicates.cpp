/*
 * Tests the duplicate finder and merger. Key functions turn phone, e-mail and name fields into
 * comparable keys. find() groups contacts that share a key and labels each group with its
 * strongest link. merge, apply and undo fold a group into one kept contact on a BookDocument and
 * later put the others back. Two fixed books drive most cases: dupeBook, with known groups and
 * look-alikes, and mergeBook, with three entries for one man behind a stranger at index 0. Each
 * data-driven slot reads the rows its _data partner fills, by column name.
 */
#include "support/Contacts.h"

#include "book/BookDocument.h"
#include "book/BookState.h"
#include "tools/Duplicates.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Duplicates;
using TestSupport::contact;

namespace {

// Both codecs are built once and shared. utf8 reads most books; cp1252 checks that a Windows-1252
// book reaches the same keys as a UTF-8 one.
const BookCodec utf8(CodePage::Utf8);
const BookCodec cp1252(CodePage::Windows1252);

// Works on a copy taken by value, so callers can pass contact(...) straight in. Slots are set in
// list order, so a slot named twice keeps its last text.
TEnreg with(TEnreg r, std::initializer_list<std::pair<int, QByteArrayView>> fields)
{
    for (const auto &[slot, text] : fields)
        r.setText(slot, text);
    return r;
}

// A book with known sets of duplicates, and contacts that look alike
// without being the same person.
std::vector<TEnreg> dupeBook()
{
    // The numbers in the comments are the record indexes that groupsOfAKnownBook expects, so
    // inserting or moving an entry shifts every expected group. Records 5–10 and 16 look alike but
    // are expected to stay out of every group.
    return {
        /*  0 */ with(contact("John", "Smith"), {{TEnreg::EMail1, "john@example.org"}}),
        /*  1 */ with(contact("Mary", "Jones"), {{TEnreg::PhoneNumber1, "+44 20 7946 0000"}}),
        /*  2 */ contact("JOHN", "SMITH"),
        /*  3 */ with(contact("Smith, John"), {{TEnreg::CompanyEMail2, " John@Example.ORG "}}),
        /*  4 */ with(contact("Bob", "Brown"), {{TEnreg::MobileNumber, "0044 (0)20-7946-0000"}}),
        /*  5 */ contact("Alice", "Green"),
        /*  6 */ contact("", "Green"), // one word names no one
        /*  7 */ with(contact("Eve", "Black"), {{TEnreg::PagerNumber, "112"}, {TEnreg::EMail1, "n/a"}}),
        /*  8 */ with(contact("Eve", "White"), {{TEnreg::WorkNumber, "112"}, {TEnreg::EMail2, "n/a"}}),
        /*  9 */ with(contact("Carl", "Gray"), {{TEnreg::PhoneNumber2, "01 23 45 67 89"}}),
        // The same switchboard: colleagues, not the same person.
        /* 10 */ with(contact("Dora", "Gray"), {{TEnreg::CompanyPhone, "0123456789"}}),
        /* 11 */ contact("Zo\xC3\xAB", "\xC3\x96lund"),
        /* 12 */ contact("zoe", "OLUND"),
        // A chain: 13 and 14 share a phone, 14 and 15 a name.
        /* 13 */
        with(contact("Ann", "Lee"), {{TEnreg::EMail1, "ann@lee.example"}, {TEnreg::OfficePhone, "06 11 22 33 44"}}),
        /* 14 */ with(contact("Tom", "Lee"), {{TEnreg::CompanyMobile, "0611223344"}}),
        /* 15 */ contact("Lee", "Tom"),
        // The same address twice in one contact makes no group of one.
        /* 16 */
        with(contact("Solo", "Person"), {{TEnreg::EMail1, "solo@example.org"}, {TEnreg::EMail3, "SOLO@example.org"}}),
        /* 17 */ contact("Smith", "John"), // joins the first group by name
    };
}

} // namespace

// Each X_data slot fills the table that X reads with QFETCH, so the paired names and column names
// must stay in step.
class TestDuplicates : public QObject
{
    Q_OBJECT
private slots:
    void phoneKeys_data();
    void phoneKeys();
    void emailKeys_data();
    void emailKeys();
    void nameKeys_data();
    void nameKeys();
    void groupsOfAKnownBook();
    void strongestLinkNamesTheGroup_data();
    void strongestLinkNamesTheGroup();
    void encryptedBookHasNoGroups();
    void blankFields_data();
    void blankFields();
    void differingSlotsAndSuggestedKeep();
    void mergeRules_data();
    void mergeRules();
    void childrenJoinedUpToTen();
    void mergeThenUndoOnTheDocument_data();
    void mergeThenUndoOnTheDocument();
    void mergeRefusals_data();
    void mergeRefusals();
    void undoRefusedAfterAnotherChange();
};

// Each row gives a raw field and the key phoneKey must return; an empty key means the field links
// nobody. Words and punctuation are dropped, a leading 00 becomes +, and a bracketed trunk (0)
// after a country code is dropped. Fewer than six digits give no key: "00 1 555" leaves 1555 after
// the prefix, only four.
void TestDuplicates::phoneKeys_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("national, blanks") << QByteArray("04 72 10 20 30") << QByteArray("0472102030");
    QTest::newRow("dots and dashes") << QByteArray("04.72-10.20.30") << QByteArray("0472102030");
    QTest::newRow("plus prefix") << QByteArray("+33 4 72 10 20 30") << QByteArray("+33472102030");
    QTest::newRow("00 prefix equals plus") << QByteArray("0033 4 72 10 20 30") << QByteArray("+33472102030");
    QTest::newRow("trunk zero in brackets") << QByteArray("+44 (0)20 7946 0000") << QByteArray("+442079460000");
    QTest::newRow("trunk zero after 00") << QByteArray("0044 (0) 20 7946 0000") << QByteArray("+442079460000");
    QTest::newRow("plus in brackets") << QByteArray("(+1) 555-123-4567") << QByteArray("+15551234567");
    QTest::newRow("blank before plus") << QByteArray("  +1 555 123 4567") << QByteArray("+15551234567");
    QTest::newRow("plus after a digit is no prefix") << QByteArray("4+72102030") << QByteArray("472102030");
    QTest::newRow("words around") << QByteArray("tel: 06 12 34 56 78 (home)") << QByteArray("0612345678");
    QTest::newRow("six digits are enough") << QByteArray("12 34 56") << QByteArray("123456");
    QTest::newRow("five are not") << QByteArray("12 34 5") << QByteArray();
    QTest::newRow("emergency number") << QByteArray("112") << QByteArray();
    QTest::newRow("prefix alone counts no digits") << QByteArray("00 1 555") << QByteArray();
    QTest::newRow("no digits") << QByteArray("see office") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

// Byte-for-byte comparison, so a lost plus or a stray blank in the key fails the row.
void TestDuplicates::phoneKeys()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, key);
    QCOMPARE(phoneKey(field), key);
}

// The windows1252 column chooses the codec that reads the field. Both accented rows expect the
// same UTF-8 key, so an address matches across books of either code page.
void TestDuplicates::emailKeys_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("windows1252");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("case and blanks") << QByteArray(" John.Smith@Example.ORG\t") << false
                                     << QByteArray("john.smith@example.org");
    QTest::newRow("no at sign") << QByteArray("n/a") << false << QByteArray();
    QTest::newRow("blank") << QByteArray("   ") << false << QByteArray();
    QTest::newRow("accented, UTF-8 book")
        << QByteArray("\xC3\x89lo\xC3\xAFse@Exemple.fr") << false << QByteArray("\xC3\xA9lo\xC3\xAFse@exemple.fr");
    QTest::newRow("accented, Windows-1252 book")
        << QByteArray("\xC9lo\xEFse@Exemple.fr") << true << QByteArray("\xC3\xA9lo\xC3\xAFse@exemple.fr");
}

void TestDuplicates::emailKeys()
{
    QFETCH(QByteArray, field);
    QFETCH(bool, windows1252);
    QFETCH(QByteArray, key);
    QCOMPARE(emailKey(field, windows1252 ? cp1252 : utf8), key);
}

// Keys are lower case and without accents or ligatures, with the words of both fields sorted and
// repeats dropped. Fewer than two distinct words give an empty key. Example: "Jean-Pierre"
// "Dupont" splits at the hyphen into three words, sorted to "dupont jean pierre".
void TestDuplicates::nameKeys_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("key");
    const QString js = QStringLiteral("john smith");
    QTest::newRow("plain") << "John"
                           << "Smith" << js;
    QTest::newRow("capitals") << "JOHN"
                              << "smith" << js;
    QTest::newRow("swapped fields") << "Smith"
                                    << "John" << js;
    QTest::newRow("surname, first in one field") << "Smith, John"
                                                 << "" << js;
    QTest::newRow("in the surname field") << ""
                                          << "Smith John" << js;
    QTest::newRow("blanks and dots") << "  John. "
                                     << " Smith " << js;
    QTest::newRow("a word twice") << "John"
                                  << "Smith Smith" << js;
    QTest::newRow("accents") << "Éloïse"
                             << "MÜLLER"
                             << "eloise muller";
    QTest::newRow("ligature") << "Œdipe"
                              << "Roi"
                              << "oedipe roi";
    QTest::newRow("hyphen separates") << "Jean-Pierre"
                                      << "Dupont"
                                      << "dupont jean pierre";
    QTest::newRow("apostrophe joins") << "Pat"
                                      << "O'Brien"
                                      << "obrien pat";
    QTest::newRow("typographic apostrophe") << "Pat"
                                            << "O’Brien"
                                            << "obrien pat";
    QTest::newRow("one word") << "John"
                              << ""
                              << "";
    QTest::newRow("one word twice") << "John"
                                    << "JOHN"
                                    << "";
    QTest::newRow("punctuation only") << "-"
                                      << "."
                                      << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestDuplicates::nameKeys()
{
    QFETCH(QString, first);
    QFETCH(QString, surname);
    QFETCH(QString, key);
    QCOMPARE(nameKey(first, surname), key);
    // The finder takes a quicker way for plain ASCII names: a contact named
    // by the key itself is found with this one exactly when there is a key,
    // whatever the book's code page.
    for (const BookCodec &codec : {utf8, cp1252}) {
        // The second contact carries the key as its first name only, so a match proves that find
        // splits and sorts one field the same way as two. Every key in the table is ASCII, so its
        // UTF-8 bytes read the same under either codec.
        const std::vector<TEnreg> book{contact(codec.encode(first), codec.encode(surname)), contact(key.toUtf8())};
        // With an empty key both contacts give nothing, so no group may appear, not even a
        // one-word match.
        const std::vector<Group> groups = find(book, codec);
        if (key.isEmpty())
            QVERIFY(groups.empty());
        else
            QCOMPARE(groups, (std::vector<Group>{{{0, 1}, Reason::Name}}));
    }
}

void TestDuplicates::groupsOfAKnownBook()
{
    const std::vector<TEnreg> book = dupeBook();
    // Records 0, 2, 3 and 17 share an address or a name, and the group is labelled Email. Records
    // 1 and 4 meet on +442079460000. Records 11 and 12 meet by name. Records 13–15 chain a phone
    // to a name, and that group is labelled Phone.
    const std::vector<Group> expected = {
        {{0, 2, 3, 17}, Reason::Email},
        {{1, 4}, Reason::Phone},
        {{11, 12}, Reason::Name},
        {{13, 14, 15}, Reason::Phone},
    };
    QCOMPARE(find(book, utf8), expected);
    // The groups do not depend on where the contacts are: the same book
    // backwards gives the same groups, numbered from the other end.
    std::vector<TEnreg> reversed(book.rbegin(), book.rend());
    // Record r of the original becomes last - r in the reversed book; with 18 contacts, last is
    // 17.
    const int last = int(book.size()) - 1;
    std::vector<Group> mirrored;
    // Each group's list is read backwards so its new numbers stay ascending. Example: {1, 4}
    // becomes {13, 16}.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
        Group g{{}, it->reason};
        for (auto r = it->records.rbegin(); r != it->records.rend(); ++r)
            g.records.push_back(last - *r);
        mirrored.push_back(g);
    }
    // find is expected to return groups ordered by their lowest record number, so the mirrored
    // list is sorted the same way.
    std::sort(mirrored.begin(), mirrored.end(),
              [](const Group &a, const Group &b) { return a.records.front() < b.records.front(); });
    QCOMPARE(find(reversed, utf8), mirrored);
}

void TestDuplicates::strongestLinkNamesTheGroup_data()
{
    QTest::addColumn<std::vector<TEnreg>>("book");
    QTest::addColumn<QString>("reason");
    // Every row builds one group; the rows differ only in which links join it.
    const TEnreg a = contact("Ann", "Lee");
    QTest::newRow("name") << std::vector<TEnreg>{a, contact("ann", "LEE")} << "name";
    // These two contacts are linked both by the swapped names and by a phone; the phone link
    // decides the label.
    QTest::newRow("phone beats name") << std::vector<TEnreg>{with(a, {{TEnreg::PhoneNumber1, "0611223344"}}),
                                                             with(contact("Lee", "Ann"),
                                                                  {{TEnreg::FaxNumber, "06 11 22 33 44"}})}
                                      << "phone";
    // Two addresses in one contact give a single key, so only the name joins the pair.
    QTest::newRow("one contact's address twice is no e-mail link")
        << std::vector<TEnreg>{with(a,
                                    {{TEnreg::EMail1, "ann@lee.example"}, {TEnreg::CompanyEMail1, "ANN@lee.example"}}),
                               contact("Lee", "Ann")}
        << "name";
    // Contacts 0 and 1 meet by phone and name, 2 and 3 by e-mail, and 3 with 0 and 1 by name. "A."
    // alone gives no name key. The e-mail link is found between the last pair yet still names the
    // whole group.
    QTest::newRow("email beats phone and name, linked last")
        << std::vector<TEnreg>{with(a, {{TEnreg::PhoneNumber1, "0611223344"}}),
                               with(contact("Ann", "Lee"), {{TEnreg::PhoneNumber3, "0611223344"}}),
                               with(contact("A."), {{TEnreg::EMail1, "ann@lee.example"}}),
                               with(contact("Lee", "Ann"), {{TEnreg::EMail2, "Ann@Lee.example"}})}
        << "email";
}

void TestDuplicates::strongestLinkNamesTheGroup()
{
    QFETCH(std::vector<TEnreg>, book);
    QFETCH(QString, reason);
    const std::vector<Group> groups = find(book, utf8);
    // Exactly one group per row. Its reason is compared through reasonWord's text, so that word
    // must stay as written in the table.
    QCOMPARE(groups.size(), size_t(1));
    QCOMPARE(QString(reasonWord(groups.front().reason)), reason);
}

void TestDuplicates::encryptedBookHasNoGroups()
{
    // This overload of find reads the contacts, code page and encryption flag from the state. Four
    // groups matches groupsOfAKnownBook; once BookEncrypted is set, the same contacts give none.
    BookState book;
    book.Book = dupeBook();
    book.BookCodePage = utf8;
    QCOMPARE(find(book).size(), size_t(4));
    book.BookEncrypted = 1;
    QVERIFY(find(book).empty());
}

void TestDuplicates::blankFields_data()
{
    // isBlank depends on the slot: blanks and line breaks are empty anywhere. The empty date mask
    // is blank only in Birthday; a lone "/" in Comment is text.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << int(TEnreg::City) << QByteArray() << true;
    QTest::newRow("blanks and line breaks") << int(TEnreg::Street) << QByteArray(" \r\n\t ") << true;
    QTest::newRow("text") << int(TEnreg::City) << QByteArray(" Lyon") << false;
    QTest::newRow("birthday mask") << int(TEnreg::Birthday) << QByteArray("  /  /    ") << true;
    QTest::newRow("birthday") << int(TEnreg::Birthday) << QByteArray("12/03/1980") << false;
    QTest::newRow("a sign is a text elsewhere") << int(TEnreg::Comment) << QByteArray("/") << false;
}

void TestDuplicates::blankFields()
{
    QFETCH(int, slot);
    QFETCH(QByteArray, text);
    QFETCH(bool, blank);
    QCOMPARE(isBlank(slot, text), blank);
}

namespace {

// Three entries for one man: the first has the e-mail, the second the
// mobile, the birthday and a category, the third a web site; they
// disagree on the spelling of the name and on the city.
std::vector<TEnreg> mergeBook()
{
    // Record 1 has the e-mail and two children, and its birthday holds only the empty mask.
    TEnreg a = with(contact("John", "Smith"), {{TEnreg::EMail1, "john@example.org"},
                                               {TEnreg::City, "Lyon"},
                                               {TEnreg::Birthday, "  /  /    "},
                                               {TEnreg::Children0, "Tom"},
                                               {TEnreg::Children0 + 1, "L\xC3\xA9"
                                                                       "a"}});
    // Record 2 repeats the e-mail with a trailing blank, and repeats record 1's two children in
    // other letters before adding Max.
    TEnreg b = with(contact("JOHN", "SMITH"), {{TEnreg::EMail1, "john@example.org "},
                                               {TEnreg::MobileNumber, "06 12 34 56 78"},
                                               {TEnreg::City, "Paris"},
                                               {TEnreg::Birthday, "12/03/1980"},
                                               {TEnreg::Children0, "tom"},
                                               {TEnreg::Children0 + 1, "LEA"},
                                               {TEnreg::Children0 + 2, "Max"}});
    b.Category = 3;
    // The trailing blank after Lyon is dropped when comparing but kept when this record is the one
    // kept.
    TEnreg c = with(contact("John", "Smith"), {{TEnreg::City, "Lyon "}, {TEnreg::Web1, "http://js.example"}});
    c.Category = 5;
    TEnreg other = with(contact("Zed", "Other"), {{TEnreg::City, "Nantes"}});
    // The stranger at index 0 makes the group start at 1, so removals shift record numbers and a
    // pick of record 0 lands outside the group.
    return {other, a, b, c};
}

QString shown(const TEnreg &r)
{
    // The merge book is UTF-8, so fields are decoded as UTF-8. Category is appended because
    // renderRecord shows only text fields.
    return TestSupport::renderRecord(r, [](QByteArrayView v) { return QString::fromUtf8(v); })
           + QStringLiteral(" | cat ") + QString::number(r.Category);
}

} // namespace

void TestDuplicates::differingSlotsAndSuggestedKeep()
{
    const std::vector<TEnreg> book = mergeBook();
    // The e-mails differ by a blank only; the birthday is filled once.
    QCOMPARE(differingSlots(book, {1, 2, 3}), (std::vector<int>{TEnreg::Name, TEnreg::Surname, TEnreg::City}));
    // Records 1 and 3 agree on the name, differ on City only by a trailing blank, and each fills
    // fields the other leaves empty, so nothing differs.
    QCOMPARE(differingSlots(book, {1, 3}), std::vector<int>{});
    // Record 2 has the most filled fields. Between records 1 and 3, record 1 wins with its e-mail
    // and children.
    QCOMPARE(suggestedKeep(book, {1, 2, 3}), 2); // the most fields
    QCOMPARE(suggestedKeep(book, {1, 3}), 1);
    const std::vector<TEnreg> twins{book[3], book[3]};
    QCOMPARE(suggestedKeep(twins, {0, 1}), 0); // a tie: the first
    // Every single-text slot plus Spouse can be picked, and no child slot can; the size check
    // proves none is missing.
    for (int slot : pickableSlots())
        QVERIFY(slot < TEnreg::Children0 || slot == TEnreg::Spouse);
    QCOMPARE(pickableSlots().size(), size_t(TEnreg::SingleTextCount + 1));
}

void TestDuplicates::mergeRules_data()
{
    QTest::addColumn<int>("keep");
    // Picks are flat pairs, so an odd trailing value is never read by mergeRules.
    QTest::addColumn<QList<int>>("picks"); // slot, record, slot, record...
    QTest::addColumn<QString>("merged");
    // With record 1 kept, its blanks are filled from records 2 then 3: mobile, birthday and
    // category 3 from 2, the web site from 3. Its category 0 counts as empty.
    QTest::newRow("keep the first, fill its blanks in order")
        << 1 << QList<int>{}
        << "1=John | 2=Smith | 6=Lyon | 15=06 12 34 56 78 | 17=john@example.org | 20=http://js.example"
           " | 47=Tom/Léa/Max | 48=12/03/1980 | cat 3";
    QTest::newRow("keep the second: its own texts win")
        << 2 << QList<int>{}
        << "1=JOHN | 2=SMITH | 6=Paris | 15=06 12 34 56 78 | 17=john@example.org  | 20=http://js.example"
           " | 47=tom/LEA/Max | 48=12/03/1980 | cat 3";
    QTest::newRow("picks decide the fields that differ")
        << 1 << QList<int>{TEnreg::City, 2, TEnreg::Name, 3}
        << "1=John | 2=Smith | 6=Paris | 15=06 12 34 56 78 | 17=john@example.org | 20=http://js.example"
           " | 47=Tom/Léa/Max | 48=12/03/1980 | cat 3";
    // Record 1 has no web site, so its pick is skipped; record 0 is outside the group, so its pick
    // is skipped too.
    QTest::newRow("a blank pick or a stranger's is ignored")
        << 2 << QList<int>{TEnreg::Web1, 1, TEnreg::City, 0}
        << "1=JOHN | 2=SMITH | 6=Paris | 15=06 12 34 56 78 | 17=john@example.org  | 20=http://js.example"
           " | 47=tom/LEA/Max | 48=12/03/1980 | cat 3";
    // City is picked from the kept record itself, so its trailing blank stays. Its other empty
    // fields come from record 1 before record 2, and its own category 5 wins.
    QTest::newRow("keep the last: blanks filled from the first")
        << 3 << QList<int>{TEnreg::City, 3}
        << "1=John | 2=Smith | 6=Lyon  | 15=06 12 34 56 78 | 17=john@example.org | 20=http://js.example"
           " | 47=Tom/Léa/Max | 48=12/03/1980 | cat 5";
}

void TestDuplicates::mergeRules()
{
    QFETCH(int, keep);
    QFETCH(QList<int>, picks);
    QFETCH(QString, merged);
    const std::vector<TEnreg> book = mergeBook();
    Plan plan{{1, 2, 3}, keep, {}};
    // Loads each (slot, record) pair into the plan's picks map; a later pair for the same slot
    // replaces an earlier one.
    for (qsizetype i = 0; i + 1 < picks.size(); i += 2)
        plan.picks[picks[i]] = picks[i + 1];
    const Merged m = merge(book, plan, utf8);
    QCOMPARE(shown(m.record), merged);
    // No row gathers more than ten distinct children, so none is left out.
    QCOMPARE(m.childrenLeftOut, 0);
}

void TestDuplicates::childrenJoinedUpToTen()
{
    std::vector<TEnreg> book = mergeBook();
    // Nine more children, one of them a repeat in other letters.
    const char *names[] = {"Ann", "Ben", "Cid", "Dan", "Eva", "Fay", "Gus", "Hal", "M\xC3\x81X"};
    // Record 3 had no children, so these nine are its only ones and are merged after those of
    // records 1 and 2.
    for (int c = 0; c < 9; ++c)
        book[3].setChild(c, names[c]);
    // Merge order gives Tom, Léa, Max from records 1 and 2; the repeated spellings add nothing.
    // Seven of the nine fill the ten places.
    const Merged m = merge(book, {{1, 2, 3}, 1, {}}, utf8);
    QByteArrayList kids;
    for (int c = 0; c < TEnreg::ChildCount; ++c)
        kids << m.record.child(c).toByteArray();
    QCOMPARE(kids.join('/'), QByteArray("Tom/L\xC3\xA9"
                                        "a/Max/Ann/Ben/Cid/Dan/Eva/Fay/Gus"));
    QCOMPARE(m.childrenLeftOut, 1); // "Hal"; "MÁX" is Max
}

// keptNow is where the kept contact sits after the others are removed. Keeping 2 of {1, 2, 3}
// removes record 1, so it moves to 1. Keeping 3 of {0, 3} removes record 0, so it moves to 2.
void TestDuplicates::mergeThenUndoOnTheDocument_data()
{
    QTest::addColumn<QList<int>>("group");
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("keptNow");
    QTest::newRow("keep the first") << QList<int>{1, 2, 3} << 1 << 1;
    QTest::newRow("keep the middle") << QList<int>{1, 2, 3} << 2 << 1;
    QTest::newRow("keep the last, others around a stranger") << QList<int>{0, 3} << 3 << 2;
}

void TestDuplicates::mergeThenUndoOnTheDocument()
{
    QFETCH(QList<int>, group);
    QFETCH(int, keep);
    QFETCH(int, keptNow);
    std::vector<TEnreg> original = mergeBook();
    // A contact after the whole group shows that removals shift records behind it and that undo
    // restores them there.
    original.push_back(contact("Last", "One"));
    BookDocument doc;
    // Flag 0 loads the book unencrypted. The UTF-8 check makes the expected merge below use the
    // codec apply will use.
    doc.replaceAll(original, 0);
    QCOMPARE(doc.codec().page(), CodePage::Utf8);

    const Plan plan{std::vector<int>(group.begin(), group.end()), keep, {}};
    // The expected record comes from the pure merge, so apply must build exactly the same contact.
    const Merged expected = merge(original, plan, doc.codec());
    QSignalSpy removed(&doc, &BookDocument::recordsRemoved);
    QSignalSpy inserted(&doc, &BookDocument::recordsInserted);
    QSignalSpy changed(&doc, &BookDocument::recordChanged);
    Applied applied;
    // applied receives what undo needs to put the others back.
    QCOMPARE(apply(doc, plan, &applied), Outcome::Done);
    QVERIFY(doc.isModified());
    QCOMPARE(doc.count(), int(original.size()) - int(group.size()) + 1);
    QCOMPARE(applied.keptNow, keptNow);
    QVERIFY(doc.record(keptNow) == expected.record);
    // One removal signal per contact other than the kept one.
    QCOMPARE(removed.size(), group.size() - 1);
    // The others went from the last to the first.
    for (qsizetype i = 1; i < removed.size(); ++i)
        QVERIFY(removed[i - 1][0].toInt() > removed[i][0].toInt());
    // Every contact outside the group is still there, in the same order.
    std::vector<TEnreg> rest;
    for (int n = 0; n < int(original.size()); ++n)
        if (!group.contains(n) || n == keep)
            rest.push_back(n == keep ? expected.record : original[size_t(n)]);
    QVERIFY(doc.records() == rest);

    // Only changes made by undo are counted from here.
    changed.clear();
    // Undo puts each removed contact back and restores the kept one in place.
    QCOMPARE(undo(doc, applied), Outcome::Done);
    // Every contact as it was, at its own record number.
    QVERIFY(doc.records() == original);
    // One insertion signal per contact put back, and a single change signal for the kept record.
    QCOMPARE(inserted.size(), group.size() - 1);
    for (qsizetype i = 0; i < inserted.size(); ++i)
        QCOMPARE(inserted[i][1].toInt(), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toInt(), keptNow);
}

// Rows cover a locked member, an encrypted book, a kept record outside the group, a group of one
// repeated contact, and a record past the end of the four-contact book.
void TestDuplicates::mergeRefusals_data()
{
    QTest::addColumn<QList<int>>("group");
    QTest::addColumn<int>("keep");
    QTest::addColumn<bool>("lockOne");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("outcome");
    QTest::newRow("a locked contact") << QList<int>{1, 2} << 1 << true << false << int(Outcome::Locked);
    QTest::newRow("encrypted") << QList<int>{1, 2} << 1 << false << true << int(Outcome::Encrypted);
    QTest::newRow("kept outside the group") << QList<int>{1, 2} << 3 << false << false << int(Outcome::Invalid);
    QTest::newRow("one contact") << QList<int>{2, 2} << 2 << false << false << int(Outcome::Invalid);
    QTest::newRow("past the end") << QList<int>{1, 9} << 1 << false << false << int(Outcome::Invalid);
}

void TestDuplicates::mergeRefusals()
{
    QFETCH(QList<int>, group);
    QFETCH(int, keep);
    QFETCH(bool, lockOne);
    QFETCH(bool, encrypted);
    QFETCH(int, outcome);
    std::vector<TEnreg> book = mergeBook();
    if (lockOne)
        book[2].Locked = 1;
    BookDocument doc;
    doc.replaceAll(book, encrypted ? 1 : 0);
    // modifiedChanged must not fire at all: a refused merge may not even briefly mark the book
    // changed.
    QSignalSpy changes(&doc, &BookDocument::modifiedChanged);
    Applied applied;
    QCOMPARE(int(apply(doc, {std::vector<int>(group.begin(), group.end()), keep, {}}, &applied)), outcome);
    QVERIFY(doc.records() == book);
    QVERIFY(!doc.isModified());
    QCOMPARE(changes.size(), 0);
    QCOMPARE(undo(doc, applied), Outcome::Invalid); // nothing to undo
}

// Undo is refused while the book differs from what apply left, and allowed again once it matches.
void TestDuplicates::undoRefusedAfterAnotherChange()
{
    const std::vector<TEnreg> original = mergeBook();
    BookDocument doc;
    doc.replaceAll(original, 0);
    Applied applied;
    QCOMPARE(apply(doc, {{1, 2, 3}, 1, {}}, &applied), Outcome::Done);
    // The kept contact edited since: putting the others back would mix
    // books.
    doc.setText(applied.keptNow, TEnreg::Comment, "edited");
    // Snapshot used to show that the refused undo leaves the edit untouched.
    const std::vector<TEnreg> edited = doc.records();
    QCOMPARE(undo(doc, applied), Outcome::BookChanged);
    QVERIFY(doc.records() == edited);
    // A contact added since.
    doc.setText(applied.keptNow, TEnreg::Comment, "");
    doc.appendRecord();
    QCOMPARE(undo(doc, applied), Outcome::BookChanged);
    // Back as the merge left it: the undo is possible again.
    doc.deleteRecord(doc.count() - 1);
    QCOMPARE(undo(doc, applied), Outcome::Done);
    QVERIFY(doc.records() == original);
}

// No widget is built, so the test runs without a GUI application. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
