// Import: the CSV splitter and its table, encodings, column headings,
// vCard in and out, and what an import does to the book.
#include "book/FieldHeadings.h"
#include "book/FieldTable.h"
#include "book/VCardFields.h"
#include "core/Codec.h"
#include "exchange/BookImport.h"
#include "exchange/CsvExport.h"
#include "exchange/CsvImport.h"
#include "exchange/TextEncoding.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"
#include "settings/IniFile.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

QString dataFile(const char *name)
{
    return QStringLiteral(ZANDOLIN_TEST_DATA "/") + QLatin1String(name);
}

// A record as "n=value" for each field that is not empty, by caption
// number, joined by " | "; the children joined by "/".
QString render(const TEnreg &r)
{
    QStringList parts;
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n) {
        const FieldInfo &f = *FieldTable::byNumber(n);
        QByteArray v;
        if (f.isChildren()) {
            QByteArrayList kids;
            for (int c = 0; c < TEnreg::ChildCount; ++c)
                if (!r.child(c).isEmpty())
                    kids << r.child(c).toByteArray();
            v = kids.join('/');
        } else {
            v = r.textCopy(f.slot);
        }
        if (!v.isEmpty())
            parts << QString::number(n) + u'=' + Codec::decode(v);
    }
    return parts.join(QStringLiteral(" | "));
}

QStringList renderAll(const std::vector<TEnreg> &records)
{
    QStringList out;
    for (const TEnreg &r : records)
        out << render(r);
    return out;
}

TextEncoding::BookText bookText(const QByteArray &bytes)
{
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
        rows << (t.hasDelimiter(r) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + cells.join(u'|');
    }
    return rows;
}

// A contact with every one of its 57 texts set, and values that test the
// writers: separators, line breaks, letters of the code page, a long text.
TEnreg fullRecord(const QByteArray &tag)
{
    TEnreg r;
    for (int s = 0; s < TEnreg::TextCount; ++s)
        r.setText(s, tag + "-" + QByteArray::number(s));
    r.setText(TEnreg::Name, "Jos\xe9");
    r.setText(TEnreg::Surname, "O'Hara; Sm\xeft\\h, Jr");
    r.setText(TEnreg::Street, "1 Main St\r\nFlat 2\r\n\x80 corner");
    r.setText(TEnreg::CompanyStreet, "Z.I. du Moulin\r\nB\xe2timent C");
    r.setText(TEnreg::Comment, "\x9c"
                               "uvre; \"quoted\"\r\n"
                                   + QByteArray(120, 'x') + " \xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9");
    r.setText(TEnreg::Birthday, "17/05/1990");
    return r;
}

} // namespace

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
    void vcardFiles_data();
    void vcardFiles();
    void vcardCards_data();
    void vcardCards();
    void vcardLinesAreFoldedAndWhole();
    void vcardRoundTrip_data();
    void vcardRoundTrip();
    void vcardTableWritesEveryTextOnce();
    void importRefusesEncryptedBook();
};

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
    const CsvImport::Table t = CsvImport::Table::parse(bookText(text), {delimiter, quoted});
    QCOMPARE(t.columnCount(), columns);
    QCOMPARE(renderTable(t), rows);
    // Without quoting a row is its cells joined by the delimiter again.
    if (!quoted)
        for (int r = 0; r < t.rowCount(); ++r) {
            QByteArrayList cells;
            for (int c = 0; c < t.cellCount(r); ++c)
                cells << t.cell(r, c);
            QCOMPARE(cells.join(delimiter), t.line(r).toByteArray());
        }
}

void TestImport::readsTheLastCellOfEveryRow()
{
    // A file of another program ends its lines without a delimiter: the
    // text after the last delimiter is a cell like any other, in the longest
    // rows too.
    const CsvImport::Table t = CsvImport::Table::parse(bookText("a;b;c\r\nd;e\r\n"), {});
    const std::vector<TEnreg> recs = CsvImport::records(t, std::vector<int>{1, 2, 3}, CsvImport::defaultChecks(t));
    QCOMPARE(renderAll(recs), (QStringList{"1=a | 2=b | 3=c", "1=d | 2=e"}));
    QCOMPARE(t.cell(0, 7), QByteArray());
    QCOMPARE(t.cell(5, 0), QByteArray());
}

void TestImport::questionMarkDelimiterSkipsReplacedCharacters()
{
    // "Ł" becomes '?' in the book's code page; with '?' as the delimiter it
    // must stay text.
    Result<TextEncoding::BookText> text = TextEncoding::toBookCodePage("\xc5\x81ukasz?Nowak?\r\n", "UTF-8");
    QVERIFY(text.ok);
    QCOMPARE(text.value.replaced, qsizetype(1));
    const CsvImport::Table t = CsvImport::Table::parse(text.value, {'?', false});
    QCOMPARE(t.columnCount(), 2);
    QCOMPARE(renderTable(t), QStringList{"[x] ?ukasz|Nowak|"});
}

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
    for (const QByteArray tag : {"a", "b\xe9", ""}) {
        TEnreg r;
        for (int s = 0; s < TEnreg::TextCount; ++s)
            if (!tag.isEmpty() && s != TEnreg::Children0 + 3 && s < TEnreg::Children0 + 5)
                r.setText(s, tag + ' ' + QByteArray::number(s));
        book.push_back(r);
    }
    book[2].setText(TEnreg::Name, "only a name");
    CsvExport::Options o;
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
        o.fields.push_back(n);
    o.header = true;
    const Result<QByteArray> csv = CsvExport::build(book, std::vector<int>{0, 1, 2}, o);
    QVERIFY(csv.ok);

    Result<CsvImport::Source> src = CsvImport::fromBytes(csv.value);
    QVERIFY(src.ok);
    QCOMPARE(src.value.encoding, QByteArray("windows-1252"));
    QVERIFY(!CsvImport::looksQuoted(src.value.text.text, ';'));
    const CsvImport::Table t = CsvImport::Table::parse(src.value.text, {});
    QCOMPARE(t.columnCount(), 48);
    QStringList headings;
    for (int c = 0; c < t.columnCount(); ++c)
        headings << Codec::decode(t.cell(0, c));
    const std::vector<int> fields = FieldHeadings::match(headings);
    QCOMPARE(fields, o.fields);
    const std::vector<TEnreg> back = CsvImport::records(t, fields, CsvImport::defaultChecks(t, 1));
    QCOMPARE(back.size(), book.size());
    for (size_t i = 0; i < book.size(); ++i) {
        // The fourth child was empty: the children after it move up.
        TEnreg expected = book[i];
        if (!expected.isEmpty(TEnreg::Children0 + 4)) {
            expected.setChild(3, expected.child(4).toByteArray());
            expected.setChild(4, "");
        }
        QCOMPARE(render(back[i]), render(expected));
        QVERIFY(back[i] == expected);
    }
}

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
    QVERIFY(!rows.value(0).contains(QStringLiteral("ï»¿")));
}

void TestImport::encodingCanBeChanged()
{
    Result<CsvImport::Source> src = CsvImport::load(dataFile("import_iso8859-2.csv"));
    QVERIFY(src.ok);
    QVERIFY(src.value.setEncoding("windows-1252"));
    QCOMPARE(src.value.text.replaced, qsizetype(0));
    QCOMPARE(src.value.text.text, src.value.raw);
    QVERIFY(!src.value.setEncoding("no-such-encoding"));
    QCOMPARE(src.value.encoding, QByteArray("windows-1252"));
    QVERIFY(!CsvImport::load(dataFile("import_short.csv"), "bogus").ok);
    QVERIFY(!CsvImport::load(dataFile("missing.csv")).ok);
    QCOMPARE(CsvImport::load(QStringLiteral(ZANDOLIN_TEST_DATA)).message, QStringLiteral("File access denied"));
}

void TestImport::headings_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("field");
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
            QCOMPARE(FieldHeadings::fieldFor(caption), n);
        }
    }
    // The language in use counts too, before the built-in names.
    QStringList captions(FieldTable::ContactFieldCount);
    captions[1] = QStringLiteral("Nachname");
    captions[16] = QStringLiteral("Phone");
    QCOMPARE(FieldHeadings::fieldFor(u"Nachname", captions), 2);
    QCOMPARE(FieldHeadings::fieldFor(u"phone", captions), 17);
    QCOMPARE(FieldHeadings::match({QStringLiteral("Nachname"), QStringLiteral("x"), QStringLiteral("Nom")}, captions),
             (std::vector<int>{2, 0, 2}));
}

void TestImport::headingTableNamesEachHeadingOnce()
{
    QHash<QString, int> seen;
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
        seen.insert(FieldHeadings::normalized(QString::fromLatin1(FieldTable::byNumber(n)->caption)), n);
    for (const FieldHeadings::Heading &h : FieldHeadings::table()) {
        QVERIFY(h.field >= 1 && h.field <= FieldTable::ContactFieldCount);
        const QString key = FieldHeadings::normalized(QStringView(h.text));
        QVERIFY2(!key.isEmpty(), qPrintable(QString::fromUtf16(h.text)));
        QVERIFY2(seen.value(key, h.field) == h.field, qPrintable(QString::fromUtf16(h.text)));
        seen.insert(key, h.field);
    }
}

void TestImport::vcardFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("notKept");
    QTest::newRow("2.1") << dataFile("vcard21.vcf") << 2 << 2 << 0;
    // The suffix "PhD" and a fourth private phone have nowhere to go.
    QTest::newRow("3.0") << dataFile("vcard30.vcf") << 2 << 2 << 2;
    QTest::newRow("4.0") << dataFile("vcard40.vcf") << 1 << 1 << 0;
}

void TestImport::vcardFiles()
{
    QFETCH(QString, file);
    QFETCH(int, cards);
    QFETCH(int, records);
    QFETCH(int, notKept);
    const Result<VCardReader::Outcome> o = VCardReader::read(file);
    QVERIFY(o.ok);
    QCOMPARE(o.value.cards, cards);
    QCOMPARE(int(o.value.records.size()), records);
    QCOMPARE(o.value.notKept, notKept);
    QCOMPARE(o.value.replaced, qsizetype(0));
}

void TestImport::vcardCards_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("record");
    QTest::newRow("2.1: quoted-printable with soft breaks and charsets, bare types, groups, an agent")
        << dataFile("vcard21.vcf") << 0
        << QStringLiteral("1=Forrest | 2=Gump | 3=Mr. | 10=(404) 555-1212 | 14=(111) 555-1212 | 15=(404) 555-7777"
                          " | 17=forrestgump@example.com | 18=run@example.com"
                          " | 23=Café au lait € 3\r\nStupid is as stupid does. | 24=Bubba Gump Shrimp Co."
                          " | 5=42 Plantation St. | 6=Baytown | 8=LA | 7=30314 | 9=United States of America"
                          " | 25=100 Waters Edge\r\nBuilding 2 | 26=Baytown | 28=LA | 27=30314"
                          " | 29=United States of America | 32=Shrimp Man | 35=(111) 555-1313 | 48=06/06/1944");
    QTest::newRow("2.1: a charset of its own, folding, telex as e-mail")
        << dataFile("vcard21.vcf") << 1
        << QStringLiteral("1=Jürgen | 2=Müller | 16=0123 | 22=4711 | 23=Folded over two lines | 41=12345 telex");
    QTest::newRow("3.0: escapes, type lists, overflow into further fields")
        << dataFile("vcard30.vcf") << 0
        << QStringLiteral("1=Jane Q. | 2=Doe | 3=Dr. | 4=JD | 10=+1 555 0200 | 11=+1 555 0201 | 12=+1 555 0202"
                          " | 14=+1 555 0100 | 15=+1 555 0300 | 17=jane.home@example.org | 20=http://example.org/~jane"
                          " | 22=123456 | 23=Line one\r\nLine two, with comma\\backslash and a very long text that"
                          " goes on past the fold | 24=Example, Inc. | 25=1 Main St\r\nFloor 3\r\nSuite 5"
                          " | 26=Springfield | 28=IL | 27=62701 | 29=USA | 30=Research, Lab 2 | 32=Chief; Scientist"
                          " | 35=+1 555 0101 | 42=jane@example.com | 45=http://example.com | 46=John Doe"
                          " | 47=Tim/Sue | 48=31/01/1970");
    QTest::newRow("3.0: only a formatted name")
        << dataFile("vcard30.vcf") << 1 << QStringLiteral("1=Only Formatted | 17=only@example.org");
    QTest::newRow("4.0: work and home, uri values, related persons, a fold inside a character")
        << dataFile("vcard40.vcf") << 0
        << QStringLiteral("1=Émile | 2=Zola | 5=21 bis rue de Bruxelles | 6=Paris | 7=75009 | 9=France"
                          " | 10=+33-1-23-45-67-89 | 14=+33-1-98-76-54-32 | 17=emile.zola@example.org | 22=7654321"
                          " | 23=Écrivain naturaliste : une ligne très longue, pliée au milieu d’un caractère."
                          " | 25=Rue du Travail 1 | 26=Médan | 27=78670 | 29=France | 42=emile@example.fr"
                          " | 46=Alexandrine | 47=Denise | 48=02/04/1840");
}

void TestImport::vcardCards()
{
    QFETCH(QString, file);
    QFETCH(int, card);
    QFETCH(QString, record);
    const Result<VCardReader::Outcome> o = VCardReader::read(file);
    QVERIFY(o.ok);
    QVERIFY(size_t(card) < o.value.records.size());
    // Compared field by field, whatever order the expectation lists them in.
    QStringList got = render(o.value.records[size_t(card)]).split(QStringLiteral(" | "));
    QStringList want = record.split(QStringLiteral(" | "));
    got.sort();
    want.sort();
    QCOMPARE(got, want);
}

void TestImport::vcardLinesAreFoldedAndWhole()
{
    TEnreg r = fullRecord("v");
    r.setText(TEnreg::Comment, QByteArray(300, '\xe9'));
    for (const auto v : {VCardWriter::Version::V3, VCardWriter::Version::V4}) {
        const QByteArray bytes = VCardWriter::build({r, TEnreg()}, std::vector<int>{0, 1}, v).bytes;
        QVERIFY(TextEncoding::isUtf8(bytes));
        QVERIFY(bytes.endsWith("END:VCARD\r\n"));
        QByteArrayList lines = bytes.split('\n');
        QVERIFY(lines.takeLast().isEmpty());
        for (const QByteArray &line : lines) {
            QVERIFY2(line.endsWith('\r'), line.constData());
            const QByteArray body = line.chopped(1);
            QVERIFY(!body.contains('\r'));
            QVERIFY2(body.size() <= 75, body.constData());
            // Each line on its own is whole UTF-8: no character is cut.
            QVERIFY2(TextEncoding::isUtf8(body), body.constData());
        }
        // The empty contact still has its names.
        QVERIFY(bytes.contains("BEGIN:VCARD\r\nVERSION:" + QByteArray(v == VCardWriter::Version::V3 ? "3.0" : "4.0")
                               + "\r\nN:;;;;\r\nFN:\r\nEND:VCARD\r\n"));
    }
    // One small card, byte for byte.
    TEnreg small;
    small.setText(TEnreg::Name, "Ann");
    small.setText(TEnreg::Surname, "O'Hara");
    small.setText(TEnreg::Title, "Dr.");
    small.setText(TEnreg::Company, "Smith, Jones; Co");
    small.setText(TEnreg::MobileNumber, "06 12");
    small.setText(TEnreg::CompanyEMail1, "ann@example.com");
    small.setText(TEnreg::Birthday, "17/05/1990");
    small.setChild(0, "Tom");
    QCOMPARE(VCardWriter::build({small}, std::vector<int>{0}, VCardWriter::Version::V3).bytes,
             QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:O'Hara;Ann;;Dr.;\r\nFN:Ann O'Hara\r\n"
                        "ORG:Smith\\, Jones\\; Co\r\nTEL;TYPE=cell:06 12\r\nEMAIL;TYPE=work:ann@example.com\r\n"
                        "BDAY:1990-05-17\r\nX-CHILD:Tom\r\nEND:VCARD\r\n"));
    QCOMPARE(VCardWriter::build({small}, std::vector<int>{0}, VCardWriter::Version::V4).bytes,
             QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:O'Hara;Ann;;Dr.;\r\nFN:Ann O'Hara\r\n"
                        "ORG:Smith\\, Jones\\; Co\r\nTEL;TYPE=cell:06 12\r\nEMAIL;TYPE=work:ann@example.com\r\n"
                        "BDAY:19900517\r\nRELATED;TYPE=child;VALUE=text:Tom\r\nEND:VCARD\r\n"));
}

void TestImport::vcardRoundTrip_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("3.0") << 3;
    QTest::newRow("4.0") << 4;
}

void TestImport::vcardRoundTrip()
{
    QFETCH(int, number);
    const auto version = VCardWriter::Version(number);
    std::vector<TEnreg> book{fullRecord("one"), fullRecord("two")};
    book[1].setText(TEnreg::Birthday, "  /  /    "); // the date box's empty mask
    book.push_back(TEnreg());
    book.back().setText(TEnreg::Company, "Only a company");
    const VCardWriter::Outcome out = VCardWriter::build(book, std::vector<int>{0, 1, 2}, version);
    QCOMPARE(out.birthdaysLeftOut, 0);
    const VCardReader::Outcome in = VCardReader::parse(out.bytes);
    QCOMPARE(in.cards, 3);
    QCOMPARE(in.notKept, 0);
    QCOMPARE(in.replaced, qsizetype(0));
    QCOMPARE(in.records.size(), size_t(3));
    book[1].setText(TEnreg::Birthday, "");
    for (size_t i = 0; i < book.size(); ++i) {
        QCOMPARE(render(in.records[i]), render(book[i]));
        QVERIFY(in.records[i] == book[i]);
    }
    // A birthday that is not a date: 4.0 keeps it as text, 3.0 cannot.
    TEnreg odd;
    odd.setText(TEnreg::Birthday, "spring 1990");
    const VCardWriter::Outcome o2 = VCardWriter::build({odd}, std::vector<int>{0}, version);
    const VCardReader::Outcome i2 = VCardReader::parse(o2.bytes);
    if (version == VCardWriter::Version::V4) {
        QCOMPARE(o2.birthdaysLeftOut, 0);
        QCOMPARE(i2.records.at(0).textCopy(TEnreg::Birthday), QByteArray("spring 1990"));
    } else {
        QCOMPARE(o2.birthdaysLeftOut, 1);
        QCOMPARE(i2.emptyCards, 1);
    }
}

void TestImport::vcardTableWritesEveryTextOnce()
{
    for (const int version : {VCardFields::Version3, VCardFields::Version4}) {
        std::array<int, TEnreg::TextCount> writers{};
        for (const VCardFields::Row &row : VCardFields::rows()) {
            if (!(row.versions & version))
                continue;
            for (const int slot : row.targets) {
                if (slot < 0)
                    break;
                ++writers[size_t(slot)];
            }
        }
        for (int s = 0; s < TEnreg::TextCount; ++s)
            QVERIFY2(writers[size_t(s)] == 1,
                     qPrintable(QStringLiteral("slot %1, version bit %2").arg(s).arg(version)));
    }
}

void TestImport::importRefusesEncryptedBook()
{
    BookDocument book;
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
    QCOMPARE(inserted.count(), 0);

    book.replaceAll(std::vector<TEnreg>(2), 0);
    QVERIFY(BookImport::append(book, {r}));
    QCOMPARE(book.count(), 3);
    QVERIFY(book.isModified());
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(book.record(2).textCopy(TEnreg::Name), QByteArray("x"));
    QCOMPARE(book.record(2).Category, 0);
    QCOMPARE(int(book.record(2).Locked), 0);
    // Nothing to import still marks the book modified, as OK does.
    book.setModified(false);
    QVERIFY(BookImport::append(book, {}));
    QVERIFY(book.isModified());
    QCOMPARE(book.count(), 3);
}

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
