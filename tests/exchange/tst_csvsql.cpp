// CSV and SQL export: the bytes of the files for chosen fields and options.
#include "exchange/CsvExport.h"
#include "exchange/SqlExport.h"

#include <QStringDecoder>
#include <QtTest>

#include <random>

namespace {

// 0 John Doe, 1 Ann O'Hara.
std::vector<TEnreg> sampleBook()
{
    // Two records, so output {0, 1} gives two lines or statements. Fields not set here stay empty,
    // which the expected bytes rely on, for instance Ann's empty street and John's empty mobile
    // columns.
    std::vector<TEnreg> book(2);
    TEnreg &john = book[0];
    john.setText(TEnreg::Name, "John");
    john.setText(TEnreg::Surname, "Doe");
    // CR LF pairs, to check that each pair becomes a single replacement rather than two.
    john.setText(TEnreg::Street, "line 1\r\nline 2\r\nline 3");
    // Holds the default delimiter twice, so the CSV rows can see each ';' replaced.
    john.setText(TEnreg::Comment, "one;two;three");
    john.setChild(0, "Tom");
    john.setChild(1, "Lea");
    TEnreg &ann = book[1];
    ann.setText(TEnreg::Name, "Ann");
    ann.setText(TEnreg::Surname, "O'Hara");
    // A lone CR and a lone LF, each of which must count as a line break of its own.
    ann.setText(TEnreg::Comment, "cr\ronly\nlf");
    // Ann alone has both mobile numbers, so the two mobile columns can be told apart in the
    // output.
    ann.setText(TEnreg::MobileNumber, "06");
    ann.setText(TEnreg::CompanyMobile, "07");
    return book;
}

// Builds CSV for the sample book. On failure it returns the message behind a "failed: " prefix, so
// a QCOMPARE mismatch shows why the build was refused instead of an empty array. The default
// output is both records, in book order.
QByteArray csv(const CsvExport::Options &o, const std::vector<int> &output = {0, 1})
{
    const Result<QByteArray> r = CsvExport::build(sampleBook(), output, o);
    return r ? r.value : "failed: " + r.message.toUtf8();
}

// Same as csv(), for the SQL script.
QByteArray sql(const SqlExport::Options &o, const std::vector<int> &output = {0, 1})
{
    const Result<QByteArray> r = SqlExport::build(sampleBook(), output, o);
    return r ? r.value : "failed: " + r.message.toUtf8();
}

} // namespace

class TestCsvSql : public QObject
{
    Q_OBJECT
private slots:
    void csvLines_data();
    void csvLines();
    void csvKeepsOneLinePerContact();
    void csvCatchesEveryDelimiterAndLineBreak_data();
    void csvCatchesEveryDelimiterAndLineBreak();
    void encodings_data();
    void encodings();
    void csvRefusesOptionsThatBreakTheLayout_data();
    void csvRefusesOptionsThatBreakTheLayout();
    void sqlScripts_data();
    void sqlScripts();
    void sqlRefuses_data();
    void sqlRefuses();
};

void TestCsvSql::csvLines_data()
{
    QTest::addColumn<std::vector<int>>("fields");
    QTest::addColumn<QByteArray>("delimiter");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QByteArray>("expected");
    // Field 23 holds the comment. Each ';' becomes ',', and the lone CR and LF of "cr\ronly\nlf"
    // become one blank each. Every value is followed by the delimiter, so a line ends in ";\r\n".
    QTest::newRow("every delimiter in a value is replaced")
        << std::vector<int>{23} << QByteArray(";") << QByteArray(",") << false
        << QByteArray("one,two,three;\r\ncr only lf;\r\n");
    QTest::newRow("every line break is one blank") << std::vector<int>{5, 1} << QByteArray(";") << QByteArray(",")
                                                   << false << QByteArray("line 1 line 2 line 3;John;\r\n;Ann;\r\n");
    // With no delimiter, nothing separates the values and nothing ends them, so the comment keeps
    // its ';' and the line is the three values run together. Line breaks still become blanks.
    QTest::newRow("empty delimiter: values run together, nothing replaced")
        << std::vector<int>{1, 2, 23} << QByteArray() << QByteArray(",") << false
        << QByteArray("JohnDoeone;two;three\r\nAnnO'Haracr only lf\r\n");
    // Field 47 writes ten child slots, each followed by '/'. John's two children give "Tom/Lea/"
    // and then eight more slashes; Ann's empty slots give ten slashes.
    QTest::newRow("children, each followed by a slash")
        << std::vector<int>{47, 2} << QByteArray(";") << QByteArray(",") << false
        << QByteArray("Tom/Lea/////////;Doe;\r\n//////////;O'Hara;\r\n");
    // The header takes the captions in the order of the fields, with the tab delimiter. John's
    // empty company mobile leaves an empty value between two tabs.
    QTest::newRow("header of captions, in the chosen order")
        << std::vector<int>{2, 1, 40} << QByteArray("\t") << QByteArray(" ") << true
        << QByteArray("Surname\tFirst name\tCompany's mobile\t\r\nDoe\tJohn\t\t\r\nO'Hara\tAnn\t07\t\r\n");
    QTest::newRow("a blank delimiter: line breaks are replaced too")
        << std::vector<int>{5} << QByteArray(" ") << QByteArray("_") << false
        << QByteArray("line_1_line_2_line_3 \r\n \r\n");
    // The replacement may be longer than one byte; it goes in whole for each delimiter.
    QTest::newRow("a longer replacement") << std::vector<int>{23} << QByteArray(";") << QByteArray("<semi>") << false
                                          << QByteArray("one<semi>two<semi>three;\r\ncr only lf;\r\n");
    // Without fields every line is empty, the header included: one header line and two contact
    // lines give three CR LF.
    QTest::newRow("no field: an empty line per contact")
        << std::vector<int>{} << QByteArray(";") << QByteArray(",") << true << QByteArray("\r\n\r\n\r\n");
}

// Runs one row of csvLines_data against the sample book, with both records output.
void TestCsvSql::csvLines()
{
    QFETCH(std::vector<int>, fields);
    QFETCH(QByteArray, delimiter);
    QFETCH(QByteArray, replacement);
    QFETCH(bool, header);
    QFETCH(QByteArray, expected);
    CsvExport::Options o;
    o.fields = fields;
    o.delimiter = delimiter;
    o.replacement = replacement;
    o.header = header;
    QCOMPARE(csv(o), expected);
}

void TestCsvSql::csvKeepsOneLinePerContact()
{
    // Values full of delimiters and line breaks of every kind, and a
    // caption holding the delimiter: still one line a contact, each with
    // exactly one delimiter per field.
    const char *bits[] = {";", "\r\n", "\r", "\n", "a", " ", "\r\r\n\n"};
    // A fixed seed makes the random values the same on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Fifty records, each text slot filled with zero to five pieces drawn from bits. These can
    // pile up mixed runs of CR, LF and delimiters.
    std::vector<TEnreg> book(50);
    for (TEnreg &r : book)
        for (int slot = 0; slot < TEnreg::TextCount; ++slot)
            for (int k = int(rng() % 6); k > 0; --k)
                r.setText(slot, r.text(slot).toByteArray() + bits[rng() % std::size(bits)]);
    // Outputs every record, in book order.
    std::vector<int> output(book.size());
    for (size_t i = 0; i < output.size(); ++i)
        output[i] = int(i);
    CsvExport::Options o;
    // All fields from 1 to 48, so each line must hold 48 delimiters, one after each value.
    for (int n = 1; n <= 48; ++n)
        o.fields.push_back(n);
    o.header = true;
    // Only the first caption is given, and it holds the delimiter. The header must replace it like
    // any value, giving "First,name". The next caption is still the usual "Surname", as the check
    // below shows.
    o.captions = {"First;name"};
    const Result<QByteArray> r = CsvExport::build(book, output, o);
    QVERIFY(r.ok);
    QVERIFY(r.value.endsWith("\r\n"));
    // Dropping the final LF before splitting keeps split() from giving an empty last piece. Each
    // piece then ends in the CR of its CR LF, so a stray CR or LF left in a value would show as an
    // extra CR or an extra line.
    const QList<QByteArray> lines = r.value.chopped(1).split('\n');
    // One header line plus one line per record: 51.
    QCOMPARE(lines.size(), qsizetype(book.size() + 1));
    QVERIFY(lines[0].startsWith("First,name;Surname;"));
    for (const QByteArray &line : lines) {
        QVERIFY(line.endsWith(";\r"));
        QCOMPARE(line.count('\r'), qsizetype(1));
        // With 48 fields there are 48 delimiters; a delimiter left unreplaced in a value would
        // raise the count.
        QCOMPARE(line.count(';'), qsizetype(48));
    }
}

void TestCsvSql::csvCatchesEveryDelimiterAndLineBreak_data()
{
    // Values longer than a word of the scanner, with the byte to replace
    // after a long clean run, at odd offsets and in the last bytes.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("delimiter");
    QTest::addColumn<QByteArray>("expected");
    // The ';' at offset 23 sits well past a run of clean bytes; it alone becomes ','.
    QTest::newRow("delimiter at offset 23") << QByteArray("abcdefghijklmnopqrstuvw;xyz") << QByteArray(";")
                                            << QByteArray("abcdefghijklmnopqrstuvw,xyz;\r\n");
    // The delimiter is the value's last byte, so the ',' that replaces it is followed straight
    // away by the field's own delimiter.
    QTest::newRow("delimiter at offset 21, last of a word")
        << QByteArray("abcdefghijklmnopqrstu;") << QByteArray(";") << QByteArray("abcdefghijklmnopqrstu,;\r\n");
    // A 33-byte value whose last byte is '|', which is also the delimiter that ends the field.
    QTest::newRow("delimiter as the last of 33 bytes")
        << QByteArray("abcdefghijklmnopqrstuvwxyzABCDEF|") << QByteArray("|")
        << QByteArray("abcdefghijklmnopqrstuvwxyzABCDEF,|\r\n");
    // Both ends of the value hold a delimiter, with a long clean run between them; both must be
    // replaced.
    QTest::newRow("two delimiters far apart") << QByteArray(";abcdefghijklmnopqrstuvwxy;z") << QByteArray(";")
                                              << QByteArray(",abcdefghijklmnopqrstuvwxy,z;\r\n");
    // A CR LF pair in the middle of a long value still becomes a single blank.
    QTest::newRow("CR LF at offset 25") << QByteArray("abcdefghijklmnopqrstuvwxy\r\nz") << QByteArray(";")
                                        << QByteArray("abcdefghijklmnopqrstuvwxy z;\r\n");
    // Without a delimiter the ';' stays as it is. The LF still becomes a blank, and nothing ends
    // the line before CR LF.
    QTest::newRow("lone LF at offset 19 without a delimiter")
        << QByteArray("abcdefghijklmnopqrs\nt;u") << QByteArray() << QByteArray("abcdefghijklmnopqrs t;u\r\n");
    // A delimiter byte above 0x7F must be found like any other. The high bytes before it are not
    // the delimiter and must pass through unchanged.
    QTest::newRow("a delimiter from the upper half of the code page")
        << QByteArray("\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xA7x")
        << QByteArray("\xA7")
        << QByteArray("\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9,x\xA7\r\n");
}

// Writes one record whose comment, field 23, is the row's value. The replacement is left at its
// default ','.
void TestCsvSql::csvCatchesEveryDelimiterAndLineBreak()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, delimiter);
    QFETCH(QByteArray, expected);
    std::vector<TEnreg> book(1);
    book[0].setText(TEnreg::Comment, value);
    CsvExport::Options o;
    o.fields = {23};
    o.delimiter = delimiter;
    const Result<QByteArray> r = CsvExport::build(book, std::vector<int>{0}, o);
    QVERIFY(r.ok);
    QCOMPARE(r.value, expected);
}

void TestCsvSql::encodings_data()
{
    // Code page texts: "Li\xE8ge", the euro sign (0x80), a byte the code
    // page leaves unassigned (0x81, kept as the control of that number) and
    // the last byte, \xFF.
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QByteArray>("expected");
    // In the code page the bytes go out as stored, 0x81 and 0xFF included.
    QTest::newRow("CSV in the code page, as before") << "csv" << false << QByteArray("Li\xE8ge;\x80 5 \x81\xFF;\r\n");
    // In UTF-8 each upper-half byte becomes two or three bytes after the byte order mark: 0xE8
    // gives C3 A8, the euro byte 0x80 gives E2 82 AC, 0x81 gives C2 81 and 0xFF gives C3 BF.
    QTest::newRow("CSV in UTF-8 starts with a byte order mark")
        << "csv" << true << QByteArray("\xEF\xBB\xBFLi\xC3\xA8ge;\xE2\x82\xAC 5 \xC2\x81\xC3\xBF;\r\n");
    // The statement names the columns of fields 6 and 23 as CITY and COMMENT, and adds NUM, the
    // contact's position in the output.
    QTest::newRow("SQL in the code page, as before")
        << "sql" << false
        << QByteArray("INSERT INTO Sample (CITY, COMMENT, NUM) VALUES ('Li\xE8ge', '\x80 5 \x81\xFF', '1');\r\n");
    // The same re-encoding as the CSV row, but with no byte order mark in front of INSERT.
    QTest::newRow("SQL in UTF-8 has no byte order mark")
        << "sql" << true
        << QByteArray("INSERT INTO Sample (CITY, COMMENT, NUM) VALUES ('Li\xC3\xA8ge', '\xE2\x82\xAC 5 "
                      "\xC2\x81\xC3\xBF', '1');\r\n");
}

void TestCsvSql::encodings()
{
    QFETCH(QString, format);
    QFETCH(bool, utf8);
    QFETCH(QByteArray, expected);
    std::vector<TEnreg> book(1);
    book[0].setText(TEnreg::City, "Li\xE8ge");
    book[0].setText(TEnreg::Comment, "\x80 5 \x81\xFF");
    const auto encoding = utf8 ? ExportEncoding::Encoding::Utf8 : ExportEncoding::Encoding::Windows1252;
    Result<QByteArray> r;
    if (format == QLatin1String("csv")) {
        CsvExport::Options o;
        o.fields = {6, 23};
        o.encoding = encoding;
        r = CsvExport::build(book, std::vector<int>{0}, o);
    } else {
        SqlExport::Options o;
        o.fields = {6, 23};
        o.encoding = encoding;
        r = SqlExport::build(book, std::vector<int>{0}, o);
    }
    QVERIFY(r.ok);
    QCOMPARE(r.value, expected);
    // A strict decoder run over the whole output confirms that the UTF-8 is well formed.
    if (utf8) {
        QStringDecoder strict(QStringDecoder::Utf8);
        strict(r.value);
        QVERIFY(!strict.hasError());
    }
}

void TestCsvSql::csvRefusesOptionsThatBreakTheLayout_data()
{
    QTest::addColumn<std::vector<int>>("fields");
    QTest::addColumn<QByteArray>("delimiter");
    QTest::addColumn<QByteArray>("replacement");
    // Each row breaks one rule. The replacement must hold neither the delimiter nor a line break,
    // the delimiter must be a single byte other than a line break, and fields run from 1 to 48.
    QTest::newRow("replacement holds the delimiter") << std::vector<int>{1} << QByteArray(";") << QByteArray("a;");
    QTest::newRow("replacement holds a line break") << std::vector<int>{1} << QByteArray(";") << QByteArray("\r\n");
    QTest::newRow("delimiter is a line break") << std::vector<int>{1} << QByteArray("\n") << QByteArray(",");
    QTest::newRow("two-character delimiter") << std::vector<int>{1} << QByteArray(";;") << QByteArray(",");
    QTest::newRow("field 49") << std::vector<int>{1, 49} << QByteArray(";") << QByteArray(",");
    QTest::newRow("field 0") << std::vector<int>{0} << QByteArray(";") << QByteArray(",");
}

void TestCsvSql::csvRefusesOptionsThatBreakTheLayout()
{
    QFETCH(std::vector<int>, fields);
    QFETCH(QByteArray, delimiter);
    QFETCH(QByteArray, replacement);
    CsvExport::Options o;
    o.fields = fields;
    o.delimiter = delimiter;
    o.replacement = replacement;
    // problem() and build() must agree: the options alone are refused, and build gives no result
    // for them.
    QVERIFY(!CsvExport::problem(o).isEmpty());
    QVERIFY(!CsvExport::build(sampleBook(), std::vector<int>{0}, o).ok);
}

void TestCsvSql::sqlScripts_data()
{
    QTest::addColumn<std::vector<int>>("fields");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QByteArray>("expected");
    const std::vector<int> names{1, 2};
    // NUM is the 1-based position in the output, so John gets '1' and Ann '2'. The quote in O'Hara
    // is doubled.
    QTest::newRow("create and insert")
        << names << QByteArray("Sample") << false << false << true
        << QByteArray("CREATE TABLE Sample(NAME TEXT, SURNAME TEXT, NUM INT);\r\n"
                      "INSERT INTO Sample (NAME, SURNAME, NUM) VALUES ('John', 'Doe', '1');\r\n"
                      "INSERT INTO Sample (NAME, SURNAME, NUM) VALUES ('Ann', 'O''Hara', '2');\r\n");
    QTest::newRow("insert alone still names the columns")
        << names << QByteArray("Sample") << false << false << false
        << QByteArray("INSERT INTO Sample (NAME, SURNAME, NUM) VALUES ('John', 'Doe', '1');\r\n"
                      "INSERT INTO Sample (NAME, SURNAME, NUM) VALUES ('Ann', 'O''Hara', '2');\r\n");
    // drop puts DROP TABLE IF EXISTS before the CREATE TABLE line.
    QTest::newRow("drop first") << std::vector<int>{2} << QByteArray("t") << false << true << true
                                << QByteArray("DROP TABLE IF EXISTS t;\r\nCREATE TABLE t(SURNAME TEXT, NUM INT);\r\n"
                                              "INSERT INTO t (SURNAME, NUM) VALUES ('Doe', '1');\r\n"
                                              "INSERT INTO t (SURNAME, NUM) VALUES ('O''Hara', '2');\r\n");
    // With update, each contact becomes an UPDATE keyed on NUM, and drop and create add nothing.
    QTest::newRow("update: quotes doubled, drop and create ignored")
        << names << QByteArray("Sample") << true << true << true
        << QByteArray("UPDATE Sample SET NAME = 'John', SURNAME ='Doe' WHERE NUM = '1';\r\n"
                      "UPDATE Sample SET NAME = 'Ann', SURNAME ='O''Hara' WHERE NUM = '2';\r\n");
    // The SET list follows the order of the fields.
    QTest::newRow("update, first name not first")
        << std::vector<int>{2, 1} << QByteArray("Sample") << true << false << false
        << QByteArray("UPDATE Sample SET SURNAME ='Doe', NAME = 'John' WHERE NUM = '1';\r\n"
                      "UPDATE Sample SET SURNAME ='O''Hara', NAME = 'Ann' WHERE NUM = '2';\r\n");
    // John's empty mobile numbers still give '' values, so every INSERT has a value for each
    // column.
    QTest::newRow("two mobile columns")
        << std::vector<int>{15, 40} << QByteArray("m") << false << false << true
        << QByteArray("CREATE TABLE m(CELLULAR TEXT, COMPANYMOBILE TEXT, NUM INT);\r\n"
                      "INSERT INTO m (CELLULAR, COMPANYMOBILE, NUM) VALUES ('', '', '1');\r\n"
                      "INSERT INTO m (CELLULAR, COMPANYMOBILE, NUM) VALUES ('06', '07', '2');\r\n");
    // Line breaks in a value go into the script unchanged, between the quotes. The children value
    // is the same slash list as in CSV.
    QTest::newRow("line breaks stay inside the quotes; children")
        << std::vector<int>{5, 47} << QByteArray("s") << false << false << false
        << QByteArray("INSERT INTO s (STREET, CHILDREN, NUM) VALUES ('line 1\r\nline 2\r\nline 3', 'Tom/Lea/////////', "
                      "'1');\r\n"
                      "INSERT INTO s (STREET, CHILDREN, NUM) VALUES ('', '//////////', '2');\r\n");
}

void TestCsvSql::sqlScripts()
{
    QFETCH(std::vector<int>, fields);
    QFETCH(QByteArray, table);
    QFETCH(bool, update);
    QFETCH(bool, drop);
    QFETCH(bool, create);
    QFETCH(QByteArray, expected);
    SqlExport::Options o;
    o.fields = fields;
    o.table = table;
    o.update = update;
    o.drop = drop;
    o.create = create;
    QCOMPARE(sql(o), expected);
    // NUM counts the output, not the record numbers.
    if (!update && !create && !drop)
        QVERIFY(sql(o, {1}).contains("'1');"));
}

void TestCsvSql::sqlRefuses_data()
{
    QTest::addColumn<std::vector<int>>("fields");
    QTest::addColumn<QByteArray>("table");
    // Each row must be refused in insert mode and in update mode alike.
    QTest::newRow("no field") << std::vector<int>{} << QByteArray("Sample");
    QTest::newRow("no table name") << std::vector<int>{1} << QByteArray();
    QTest::newRow("a field twice") << std::vector<int>{1, 2, 1} << QByteArray("Sample");
    QTest::newRow("field 49") << std::vector<int>{49} << QByteArray("Sample");
}

void TestCsvSql::sqlRefuses()
{
    QFETCH(std::vector<int>, fields);
    QFETCH(QByteArray, table);
    // update changes the form of the statements, so each refusal is checked in both modes.
    for (const bool update : {false, true}) {
        SqlExport::Options o;
        o.fields = fields;
        o.table = table;
        o.update = update;
        o.create = true;
        QVERIFY(!SqlExport::problem(o).isEmpty());
        QVERIFY(!SqlExport::build(sampleBook(), std::vector<int>{0}, o).ok);
    }
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication; nothing in this file needs widgets.
QTEST_GUILESS_MAIN(TestCsvSql)
#include "tst_csvsql.moc"
