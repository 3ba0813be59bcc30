// Import: the CSV splitter and its table, encodings, column headings, and
// what an import does to the book (vCard: tst_vcard).
#include "book/FieldHeadings.h"
#include "book/FieldTable.h"
#include "core/Codec.h"
#include "exchange/BookImport.h"
#include "exchange/CsvExport.h"
#include "exchange/CsvImport.h"
#include "exchange/TextEncoding.h"
#include "settings/IniFile.h"

#include <QSignalSpy>
#include <QtTest>

#include "support/Contacts.h"

namespace {

// Joins the file name to the test data directory given by ZANDOLIN_TEST_DATA, which must be a
// string literal: "import_short.csv" becomes that directory, then '/', then the name.
QString dataFile(const char *name)
{
    return QStringLiteral(ZANDOLIN_TEST_DATA "/") + QLatin1String(name);
}

QString render(const TEnreg &r)
{
    // The expected strings in importsCheckedRows, such as "1=a | 2=b", are in this form.
    return TestSupport::renderRecord(r);
}

QStringList renderAll(const std::vector<TEnreg> &records)
{
    // Gives one string per record in order. An empty record still yields a string, which is the ""
    // of the right-most case.
    QStringList out;
    for (const TEnreg &r : records)
        out << render(r);
    return out;
}

TextEncoding::BookText bookText(const QByteArray &bytes)
{
    // Only text is set, from raw bytes with no conversion. The other members, replaced among them,
    // keep their defaults.
    TextEncoding::BookText t;
    t.text = bytes;
    return t;
}

// Every row as "[x] " or "[ ] " (its check mark) and all its cells joined
// by "|".
QStringList renderTable(const CsvImport::Table &t)
{
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.cellCount(r); ++c)
            cells << Codec::decode(t.cell(r, c));
        // The mark comes from hasDelimiter, so a row with no delimiter renders as "[ ] " followed
        // by its single cell.
        rows << (t.hasDelimiter(r) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + cells.join(u'|');
    }
    return rows;
}

} // namespace

// Every private slot is a Qt Test case. A _data slot fills the table that its namesake reads with
// QFETCH.
class TestImport : public QObject
{
    Q_OBJECT
private slots:
    void splitsRows_data();
    void splitsRows();
    void readsTheLastCellOfEveryRow();
    void questionMarkDelimiterSkipsReplacedCharacters();
    void importsCheckedRows_data();
    void importsCheckedRows();
    void readsBackItsOwnExport();
    void guessesQuoting_data();
    void guessesQuoting();
    void encodings_data();
    void encodings();
    void encodingCanBeChanged();
    void headings_data();
    void headings();
    void headingsKnowOurCaptionsInEveryLanguage();
    void headingTableNamesEachHeadingOnce();
    void importRefusesEncryptedBook();
};

// Columns are counted from the line with most cells, but a delimiter ending a line adds no column
// while cellCount still counts the empty cell after it. For example, "John;Doe;06;" has 4 cells
// and renders "John|Doe|06|", yet counts 3 columns. With quoting, a delimiter inside quotes splits
// nothing, so "\"x;y\"" is one unchecked cell.
void TestImport::splitsRows_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("lines of our own export: every field followed by the delimiter")
        << QByteArray("John;Doe;06;\r\nAnn;O'Hara;;\r\n") << ';' << false << 3
        << QStringList{"[x] John|Doe|06|", "[x] Ann|O'Hara||"};
    QTest::newRow("columns from the most cells of one line: no delimiter at its end")
        << QByteArray("a;b;c\r\nd;e\r\n") << ';' << false << 3 << QStringList{"[x] a|b|c", "[x] d|e"};
    QTest::newRow("a delimiter ending a line opens no cell, one inside does")
        << QByteArray("a;b;\r\nd;;f\r\n") << ';' << false << 3 << QStringList{"[x] a|b|", "[x] d||f"};
    QTest::newRow("a line without delimiter: one cell, unchecked")
        << QByteArray("a;b;\r\nplain text\r\n") << ';' << false << 2 << QStringList{"[x] a|b|", "[ ] plain text"};
    QTest::newRow("empty lines are rows")
        << QByteArray("a;b\r\n\r\nc;d") << ';' << false << 2 << QStringList{"[x] a|b", "[ ] ", "[x] c|d"};
    QTest::newRow("LF, CR and CR LF end lines; a last line break adds no row")
        << QByteArray("a;1\nb;2\rc;3\r\n\n") << ';' << false << 2
        << QStringList{"[x] a|1", "[x] b|2", "[x] c|3", "[ ] "};
    QTest::newRow("nothing trimmed, quotes kept without quoting")
        << QByteArray(" \"a\" ; b ;") << ';' << false << 2 << QStringList{"[x]  \"a\" | b |"};
    QTest::newRow("empty file") << QByteArray() << ';' << false << 0 << QStringList{};
    QTest::newRow("no delimiter anywhere: rows but no columns")
        << QByteArray("abc\r\ndef") << ';' << false << 0 << QStringList{"[ ] abc", "[ ] def"};
    QTest::newRow("tab") << QByteArray("a\tb\t\r\n") << '\t' << false << 2 << QStringList{"[x] a|b|"};

    QTest::newRow("quoted: delimiter inside quotes, not counted")
        << QByteArray("\"a;b\";c;\r\n\"x;y\"\r\n") << ';' << true << 2 << QStringList{"[x] a;b|c|", "[ ] x;y"};
    QTest::newRow("quoted: a doubled quote before the delimiter stays in the cell")
        << QByteArray("\"12\"\" pizza; large\";x;\r\n") << ';' << true << 2 << QStringList{"[x] 12\" pizza; large|x|"};
    QTest::newRow("quoted: doubled quotes")
        << QByteArray("\"say \"\"hi\"\"\";\"\"\"\";\r\n") << ';' << true << 2 << QStringList{"[x] say \"hi\"|\"|"};
    QTest::newRow("quoted: line breaks inside quotes, kept as CR LF")
        << QByteArray("\"l1\nl2\r\nl3\rl4\";z;\r\nnext;row;\r\n") << ';' << true << 2
        << QStringList{"[x] l1\r\nl2\r\nl3\r\nl4|z|", "[x] next|row|"};
    QTest::newRow("quoted: text after the closing quote, a quote inside a cell")
        << QByteArray("\"ab\"cd;e\"f;\r\n") << ';' << true << 2 << QStringList{"[x] abcd|e\"f|"};
    QTest::newRow("quoted: an open quote runs to the end of the file")
        << QByteArray("a;\"open\r\nrest;x\r\n") << ';' << true << 2 << QStringList{"[x] a|open\r\nrest;x\r\n"};
    QTest::newRow("quoted: commas, as spreadsheets write them")
        << QByteArray("\"First Name\",\"Notes\"\r\n\"Ann\",\"1, 2\"\r\n") << ',' << true << 2
        << QStringList{"[x] First Name|Notes", "[x] Ann|1, 2"};
}

void TestImport::splitsRows()
{
    QFETCH(QByteArray, text);
    QFETCH(char, delimiter);
    QFETCH(bool, quoted);
    QFETCH(int, columns);
    QFETCH(QStringList, rows);
    // The options are the delimiter byte and the quoting flag, in that order.
    const CsvImport::Table t = CsvImport::Table::parse(bookText(text), {delimiter, quoted});
    QCOMPARE(t.columnCount(), columns);
    QCOMPARE(renderTable(t), rows);
    // Without quoting a row is its cells joined by the delimiter again.
    if (!quoted)
        for (int r = 0; r < t.rowCount(); ++r) {
            QByteArrayList cells;
            for (int c = 0; c < t.cellCount(r); ++c)
                cells << t.cell(r, c);
            // The empty cell after a trailing delimiter is what lets "John;Doe;06;" join back with
            // its final ';'.
            QCOMPARE(cells.join(delimiter), t.line(r).toByteArray());
        }
}

void TestImport::readsTheLastCellOfEveryRow()
{
    // A file of another program ends its lines without a delimiter: the
    // text after the last delimiter is a cell like any other, in the longest
    // rows too.
    const CsvImport::Table t = CsvImport::Table::parse(bookText("a;b;c\r\nd;e\r\n"), {});
    // Entry i of the vector is the field number for column i, so column 2 fills field 3.
    const std::vector<TEnreg> recs = CsvImport::records(t, std::vector<int>{1, 2, 3}, CsvImport::defaultChecks(t));
    QCOMPARE(renderAll(recs), (QStringList{"1=a | 2=b | 3=c", "1=d | 2=e"}));
    // Asking for a cell past a row's cells or past the last row gives an empty array: column 7 and
    // row 5 both lie outside this 3-by-2 table.
    QCOMPARE(t.cell(0, 7), QByteArray());
    QCOMPARE(t.cell(5, 0), QByteArray());
}

void TestImport::questionMarkDelimiterSkipsReplacedCharacters()
{
    // "Ł" becomes '?' in the book's code page; with '?' as the delimiter it
    // must stay text.
    Result<TextEncoding::BookText> text = TextEncoding::toBookCodePage("\xc5\x81ukasz?Nowak?\r\n", "UTF-8");
    QVERIFY(text.ok);
    // The one character that has no place in the code page is counted as replaced.
    QCOMPARE(text.value.replaced, qsizetype(1));
    const CsvImport::Table t = CsvImport::Table::parse(text.value, {'?', false});
    // Splitting at every '?' would give four cells and three columns. The two columns show that
    // the replaced '?' is not taken as a delimiter.
    QCOMPARE(t.columnCount(), 2);
    QCOMPARE(renderTable(t), QStringList{"[x] ?ukasz|Nowak|"});
}

// Column i fills the field at entry i. 0, 49 and -3 fill nothing, and a later column with the same
// field overwrites an earlier one, even with an empty cell. skip unchecks that many leading lines.
// Children, field 47, are split at '/' with gaps and empty parts dropped and at most ten kept, so
// "1/2/.../12" keeps 1 to 10.
void TestImport::importsCheckedRows_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<std::vector<int>>("fields");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QStringList>("records");

    QTest::newRow("fields by column caption number")
        << QByteArray("John;Doe;12/03/1980;\r\n") << false << std::vector<int>{1, 2, 48} << 0
        << QStringList{"1=John | 2=Doe | 48=12/03/1980"};
    QTest::newRow("the right-most of two columns of one field wins, even empty")
        << QByteArray("a;b;\r\nc;;\r\n") << false << std::vector<int>{1, 1} << 0 << QStringList{"1=b", ""};
    QTest::newRow("children split at slashes, as the export writes them")
        << QByteArray("Tom/Lea/////////;\r\nTom/Lea/;\r\n") << false << std::vector<int>{47} << 0
        << QStringList{"47=Tom/Lea", "47=Tom/Lea"};
    QTest::newRow("children keep no gaps, and ten at most")
        << QByteArray("a//b;\r\n1/2/3/4/5/6/7/8/9/10/11/12;\r\n") << false << std::vector<int>{47} << 0
        << QStringList{"47=a/b", "47=1/2/3/4/5/6/7/8/9/10"};
    QTest::newRow("no field, address, out of range: nothing filled")
        << QByteArray("x;y;z;w;\r\n") << false << std::vector<int>{0, 49, -3, 2} << 0 << QStringList{"2=w"};
    QTest::newRow("entries past the columns are ignored, columns past the entries fill nothing")
        << QByteArray("x;y;\r\n") << false << std::vector<int>{1, 2, 3, 4} << 0 << QStringList{"1=x | 2=y"};
    QTest::newRow("unchecked rows are not taken")
        << QByteArray("header\r\na;\r\n\r\nb;\r\n") << false << std::vector<int>{1} << 0 << QStringList{"1=a", "1=b"};
    QTest::newRow("skipped lines are not taken")
        << QByteArray("First;Last;\r\na;b;\r\n") << false << std::vector<int>{2, 1} << 1 << QStringList{"1=b | 2=a"};
    QTest::newRow("short rows leave the other fields empty")
        << QByteArray("a;b;c;\r\nd;\r\n") << false << std::vector<int>{1, 2, 3} << 0
        << QStringList{"1=a | 2=b | 3=c", "1=d"};
    QTest::newRow("quoted: a multi-line comment")
        << QByteArray("\"Ann\";\"line 1\nline 2; \"\"end\"\"\";\r\n") << true << std::vector<int>{1, 23} << 0
        << QStringList{"1=Ann | 23=line 1\r\nline 2; \"end\""};
}

void TestImport::importsCheckedRows()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, quoted);
    QFETCH(std::vector<int>, fields);
    QFETCH(int, skip);
    QFETCH(QStringList, records);
    const CsvImport::Table t = CsvImport::Table::parse(bookText(text), {';', quoted});
    const std::vector<TEnreg> recs = CsvImport::records(t, fields, CsvImport::defaultChecks(t, skip));
    QCOMPARE(renderAll(recs), records);
    for (const TEnreg &r : recs)
        QVERIFY(r.Locked == 0 && r.Category == 0);
}

void TestImport::readsBackItsOwnExport()
{
    // Every field of three contacts out through the CSV export with its
    // captions, then in again: the first line names the columns, and the
    // contacts come back as they were.
    std::vector<TEnreg> book;
    // The second tag holds a byte outside ASCII, so the round trip also covers the code-page
    // conversion. The empty tag leaves the third record empty until its name is set.
    for (const QByteArray tag : {"a", "b\xe9", ""}) {
        TEnreg r;
        for (int s = 0; s < TEnreg::TextCount; ++s)
            if (!tag.isEmpty() && s != TEnreg::Children0 + 3 && s < TEnreg::Children0 + 5)
                r.setText(s, tag + ' ' + QByteArray::number(s));
        book.push_back(r);
    }
    book[2].setText(TEnreg::Name, "only a name");
    CsvExport::Options o;
    // All field numbers from 1 to ContactFieldCount, in order, with a heading line of captions.
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
        o.fields.push_back(n);
    o.header = true;
    const Result<QByteArray> csv = CsvExport::build(book, std::vector<int>{0, 1, 2}, o);
    QVERIFY(csv.ok);

    Result<CsvImport::Source> src = CsvImport::fromBytes(csv.value);
    QVERIFY(src.ok);
    // The bytes the export wrote are read as windows-1252.
    QCOMPARE(src.value.encoding, QByteArray("windows-1252"));
    QVERIFY(!CsvImport::looksQuoted(src.value.text.text, ';'));
    const CsvImport::Table t = CsvImport::Table::parse(src.value.text, {});
    // The export writes one column per field, 48 here.
    QCOMPARE(t.columnCount(), 48);
    QStringList headings;
    for (int c = 0; c < t.columnCount(); ++c)
        headings << Codec::decode(t.cell(0, c));
    const std::vector<int> fields = FieldHeadings::match(headings);
    // Each exported caption maps back to its own field number.
    QCOMPARE(fields, o.fields);
    // A skip of 1 leaves the caption line out, so one record comes back for each exported contact.
    const std::vector<TEnreg> back = CsvImport::records(t, fields, CsvImport::defaultChecks(t, 1));
    QCOMPARE(back.size(), book.size());
    for (size_t i = 0; i < book.size(); ++i) {
        // The fourth child was empty: the children after it move up.
        TEnreg expected = book[i];
        // Only records with a fifth child change. The third record has none and is expected as it
        // was exported.
        if (!expected.isEmpty(TEnreg::Children0 + 4)) {
            expected.setChild(3, expected.child(4).toByteArray());
            expected.setChild(4, "");
        }
        QCOMPARE(render(back[i]), render(expected));
        QVERIFY(back[i] == expected);
    }
}

// Quoting is taken as on when a cell begins with a quote, in a later line, in a later cell or
// after empty lines. A quote inside a cell does not count.
void TestImport::guessesQuoting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("quoted");
    QTest::newRow("our own layout") << QByteArray("John;Doe;\r\nAnn;5\" disk;\r\n") << false;
    QTest::newRow("headings plain, data lines quoted") << QByteArray("John;Doe;\r\n\"x\";y;\r\n") << true;
    QTest::newRow("first cell quoted") << QByteArray("\"First Name\";\"Last Name\"\r\n") << true;
    QTest::newRow("a later cell quoted") << QByteArray("id;\"name\"\r\n") << true;
    QTest::newRow("after empty lines") << QByteArray("\r\n\r\n\"a\";b") << true;
    QTest::newRow("a quote inside a cell") << QByteArray("5\" floppy;disk\r\n") << false;
}

void TestImport::guessesQuoting()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, quoted);
    QCOMPARE(CsvImport::looksQuoted(text, ';'), quoted);
}

// replaced is the number of characters the book's code page cannot hold. An empty secondRow means
// the whole table must be the single fixed row checked in encodings.
void TestImport::encodings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("secondRow");
    QTest::addColumn<int>("replaced");
    QTest::newRow("UTF-8 with a byte-order mark") << dataFile("import_utf8_bom.csv") << ';' << QByteArray("UTF-8")
                                                  << QStringLiteral("[x] Élodie|Dürr|Zürich|") << 0;
    QTest::newRow("UTF-8 without mark, a letter the book cannot hold")
        << dataFile("import_utf8.csv") << ';' << QByteArray("UTF-8") << QStringLiteral("[x] Zoë|Ørsted|€ 5|") << 1;
    QTest::newRow("Windows-1252") << dataFile("import_cp1252.csv") << ';' << QByteArray("windows-1252")
                                  << QStringLiteral("[x] Élodie|Lefèvre|Crème & Cœur|Prix 15 € réglé|") << 0;
    QTest::newRow("ISO-8859-2") << dataFile("import_iso8859-2.csv") << ';' << QByteArray("ISO-8859-2")
                                << QStringLiteral("[x] Kraków|Wroc?aw|Gda?sk|") << 22;
    QTest::newRow("Windows-1251: nothing the book can hold")
        << dataFile("import_cp1251.csv") << ';' << QByteArray("windows-1251")
        << QStringLiteral("[x] %1|%2|%3-%4|")
               .arg(QString(6, u'?'), QString(7, u'?'), QString(5, u'?'), QString(9, u'?'))
        << 66;
    QTest::newRow("a short file: too little to guess from")
        << dataFile("import_short.csv") << ';' << QByteArray("windows-1252") << QString() << 0;
    QTest::newRow("UTF-16 with a byte-order mark, tabs")
        << dataFile("import_utf16le.csv") << '\t' << QByteArray("UTF-16LE") << QStringLiteral("[x] Renée|São Paulo|")
        << 0;
}

void TestImport::encodings()
{
    QFETCH(QString, file);
    QFETCH(char, delimiter);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, secondRow);
    QFETCH(int, replaced);
    Result<CsvImport::Source> src = CsvImport::load(file);
    QVERIFY2(src.ok, qPrintable(src.message));
    QCOMPARE(src.value.encoding, encoding);
    QCOMPARE(src.value.text.replaced, qsizetype(replaced));
    const QStringList rows = renderTable(CsvImport::Table::parse(src.value.text, {delimiter, false}));
    if (secondRow.isEmpty())
        QCOMPARE(rows, QStringList{QStringLiteral("[x] François|Müller|")});
    else
        QCOMPARE(rows.value(1), secondRow);
    // No byte-order mark is left in the first cell.
    QVERIFY(!rows.value(0).contains(QChar(0xFEFF)));
    // A leftover mark would show either as one character or as its bytes read one by one, so both
    // forms are checked.
    QVERIFY(!rows.value(0).contains(QStringLiteral("ï»¿")));
}

void TestImport::encodingCanBeChanged()
{
    Result<CsvImport::Source> src = CsvImport::load(dataFile("import_iso8859-2.csv"));
    QVERIFY(src.ok);
    // The text is converted again from raw. Converting with windows-1252 replaces nothing and
    // gives text equal to raw.
    QVERIFY(src.value.setEncoding("windows-1252"));
    QCOMPARE(src.value.text.replaced, qsizetype(0));
    QCOMPARE(src.value.text.text, src.value.raw);
    // An unknown name fails and keeps the encoding that was set before.
    QVERIFY(!src.value.setEncoding("no-such-encoding"));
    QCOMPARE(src.value.encoding, QByteArray("windows-1252"));
    // load fails for an unknown encoding and for a missing file. A directory gives the access
    // message.
    QVERIFY(!CsvImport::load(dataFile("import_short.csv"), "bogus").ok);
    QVERIFY(!CsvImport::load(dataFile("missing.csv")).ok);
    QCOMPARE(CsvImport::load(QStringLiteral(ZANDOLIN_TEST_DATA)).message, QStringLiteral("File access denied"));
}

void TestImport::headings_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("field");
    // Matching ignores case, accents, apostrophes and the spaces and hyphens between words, as the
    // pairs here show: "PRÉNOM" and "prenom", and "Company's phone" and "Companys Phone". Headings
    // that match nothing, the empty one included, give 0.
    const std::pair<const char16_t *, int> cases[] = {
        {u"First Name", 1},
        {u"Last Name", 2},
        {u"E-mail Address", 17},
        {u"Mobile Phone", 15},
        {u"Business Phone", 14},
        {u"e mail 2 address", 18},
        {u"Home Country/Region", 9},
        {u"Phone 1 - Value", 10},
        {u"Organization 1 - Title", 32},
        {u"PRÉNOM", 1},
        {u"prenom", 1},
        {u"Code postal", 7},
        {u"Company's phone", 34},
        {u"Companys Phone", 34},
        {u"Anniversaire", 48},
        {u"Departement", 30},
        {u"Département", 30},
        {u"Enfants", 47},
        {u"Assistant's Phone", 38},
        {u"Notes", 23},
        {u"Middle Name", 0},
        {u"", 0},
        {u" - ", 0},
        {u"Address", 5},
    };
    for (const auto &[heading, field] : cases)
        QTest::newRow(QString::fromUtf16(heading).toUtf8().constData()) << QString::fromUtf16(heading) << field;
}

void TestImport::headings()
{
    QFETCH(QString, heading);
    QFETCH(int, field);
    QCOMPARE(FieldHeadings::fieldFor(heading), field);
}

void TestImport::headingsKnowOurCaptionsInEveryLanguage()
{
    for (const char *lang : {"English", "French"}) {
        const IniFile ini(QStringLiteral(ZANDOLIN_DATA_DIR "/languages/%1.lang").arg(QLatin1String(lang)));
        QVERIFY(ini.hasSection(QStringLiteral("Fields")));
        for (int n = 1; n <= FieldTable::ContactFieldCount; ++n) {
            const QString caption = ini.readString(QStringLiteral("Fields"), QStringLiteral("Field%1").arg(n));
            QVERIFY(!caption.isEmpty());
            // Every caption of both language files maps back to its own number.
            QCOMPARE(FieldHeadings::fieldFor(caption), n);
        }
    }
    // The language in use counts too, before the built-in names.
    QStringList captions(FieldTable::ContactFieldCount);
    captions[1] = QStringLiteral("Nachname");
    captions[16] = QStringLiteral("Phone");
    QCOMPARE(FieldHeadings::fieldFor(u"Nachname", captions), 2);
    // "phone" matches the caption "Phone" of the language in use, in any case, and gives 17.
    QCOMPARE(FieldHeadings::fieldFor(u"phone", captions), 17);
    // "Nom" is found among the built-in names, and match does not prevent two columns from getting
    // the same field.
    QCOMPARE(FieldHeadings::match({QStringLiteral("Nachname"), QStringLiteral("x"), QStringLiteral("Nom")}, captions),
             (std::vector<int>{2, 0, 2}));
}

void TestImport::headingTableNamesEachHeadingOnce()
{
    QHash<QString, int> seen;
    // The key set is seeded with every built-in caption, normalized, mapped to its field.
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
        seen.insert(FieldHeadings::normalized(QString::fromLatin1(FieldTable::byNumber(n)->caption)), n);
    for (const FieldHeadings::Heading &h : FieldHeadings::table()) {
        QVERIFY(h.field >= 1 && h.field <= FieldTable::ContactFieldCount);
        const QString key = FieldHeadings::normalized(QStringView(h.text));
        QVERIFY2(!key.isEmpty(), qPrintable(QString::fromUtf16(h.text)));
        // A heading may repeat a key only with the same field. A key that matches a caption or an
        // earlier heading with another field fails here.
        QVERIFY2(seen.value(key, h.field) == h.field, qPrintable(QString::fromUtf16(h.text)));
        seen.insert(key, h.field);
    }
}

void TestImport::importRefusesEncryptedBook()
{
    BookDocument book;
    // With 1 as the second argument, append refuses the book.
    book.replaceAll(std::vector<TEnreg>(2), 1);
    QSignalSpy inserted(&book, &BookDocument::recordsInserted);
    TEnreg r;
    r.setText(TEnreg::Name, "x");
    r.Category = 5;
    r.Locked = 1;
    const Status refused = BookImport::append(book, {r});
    QVERIFY(!refused);
    QVERIFY(refused.message.contains(QStringLiteral("decrypt")));
    QCOMPARE(book.count(), 2);
    QVERIFY(!book.isModified());
    // The refusal leaves the count and the modified flag unchanged and emits no recordsInserted.
    QCOMPARE(inserted.count(), 0);

    // With 0, append works.
    book.replaceAll(std::vector<TEnreg>(2), 0);
    QVERIFY(BookImport::append(book, {r}));
    QCOMPARE(book.count(), 3);
    QVERIFY(book.isModified());
    // One append emits a single recordsInserted signal.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(book.record(2).textCopy(TEnreg::Name), QByteArray("x"));
    QCOMPARE(book.record(2).Category, 0);
    // Category 5 and Locked 1 of the imported record are reset to 0 in the book.
    QCOMPARE(int(book.record(2).Locked), 0);
    // Nothing to import still marks the book modified, as OK does.
    book.setModified(false);
    QVERIFY(BookImport::append(book, {}));
    QVERIFY(book.isModified());
    QCOMPARE(book.count(), 3);
}

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
