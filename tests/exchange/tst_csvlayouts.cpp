// The contact files other programs write: their headings give each column
// a role, a value's kind may stand in a column beside it, birthdays come in
// other orders or in three columns, and a value with no free field of its
// kind goes to the notes.
#include "book/ColumnRoles.h"
#include "book/FieldTable.h"
#include "core/Codec.h"
#include "exchange/CsvImport.h"

#include <QtTest>

#include "support/Contacts.h"

namespace {

// ZANDOLIN_TEST_DATA is a string macro for the test data folder; the layout files sit in its
// layouts subfolder.
QString dataFile(const char *name)
{
    return QStringLiteral(ZANDOLIN_TEST_DATA "/layouts/") + QLatin1String(name);
}

// A record as "n=value" for each text that is not empty, by caption
// number, a line break shown as "\\n".
QString render(const TEnreg &r)
{
    // Bytes are decoded with Codec::decode, and a line break is written as a literal backslash and
    // n, so the whole record fits on one comparable line.
    return TestSupport::renderRecord(
        r, [](QByteArrayView v) { return Codec::decode(v); }, QStringLiteral("\\n"));
}

// Records are the rendered strings, in file order. toNotes counts the values that had no free
// field of their kind and were added to the notes.
struct Imported
{
    QStringList records;
    int toNotes = 0;
};

// A file read as the dialog and zdl --header read it: guessed delimiter and
// quoting, the first line naming the columns.
Imported importWithHeadings(const QByteArray &bytes)
{
    // When the bytes cannot be read, an empty result is returned, and the record count comparison
    // in layouts then fails.
    Result<CsvImport::Source> src = CsvImport::fromBytes(bytes);
    if (!src)
        return {};
    // Delimiter and quoting are guessed from the decoded text, then used to split it into the
    // table.
    const CsvImport::Guess g = CsvImport::guess(src.value.text.text);
    const CsvImport::Table t = CsvImport::Table::parse(src.value.text, {g.delimiter, g.quoted});
    QStringList headings;
    // Row 0 gives the headings, and ColumnRoles turns them into one role per column.
    for (int c = 0; c < t.columnCount(); ++c)
        headings << Codec::decode(t.cell(0, c));
    const std::vector<ColumnRoles::Role> roles = ColumnRoles::fromHeadings(headings);
    Imported out;
    // toNotes is passed by address and receives the count of values sent to the notes.
    for (const TEnreg &r : CsvImport::records(t, roles, CsvImport::defaultChecks(t, 1), &out.toNotes))
        out.records << render(r);
    return out;
}

// A missing or unreadable data file gives empty bytes, which layouts rejects before importing.
QByteArray fileBytes(const char *name)
{
    QFile f(dataFile(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCsvLayouts : public QObject
{
    Q_OBJECT
private slots:
    void layouts_data();
    void layouts();
    void typesChooseTheKind_data();
    void typesChooseTheKind();
    void birthdays_data();
    void birthdays();
    void guessesDelimiterAndQuoting_data();
    void guessesDelimiterAndQuoting();
};

// Each row gives the file bytes, the expected rendered records, and how many values should end up
// in the notes.
void TestCsvLayouts::layouts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<int>("toNotes");

    // The last column has no delimiter after it, yet all three e-mails land in fields 17 to 19.
    QTest::newRow("no delimiter after the last column: its cells are kept")
        << QByteArray("E-mail Address,E-mail 2 Address,E-mail 3 Address\r\na@x,b@x,c@x\r\n")
        << QStringList{"17=a@x | 18=b@x | 19=c@x"} << 0;
    QTest::newRow("address book export with types beside values")
        << fileBytes("google.csv")
        << QStringList{"1=Ann Mary | 2=Lee Jr. | 3=Dr. | 4=Annie | 13=+1 555 0101 | 15=+1 555 0100 | "
                       "17=ann@home.example"
                       " | 20=https://ann.example | 23=likes tea\\nHome fax: +1 555 0102 | 24=Acme | 25=1 Main St"
                       " | 26=Springfield | 27=62701 | 28=IL | 29=USA | 30=R&D | 32=Engineer | 42=ann@work.example"
                       " | 48=14/03/1985",
                       "1=Bob | 14=555 0200 | 17=bob@example.com | 34=555 0201 | 48=--06-01"}
        << 1;
    QTest::newRow("mail program export, month first, a second phone of a kind")
        << fileBytes("outlook.csv")
        << QStringList{"1=John | 2=Smith | 3=Mr. | 14=+1 425 555 0100 | 10=+1 206 555 0100 | 15=+1 206 555 0199"
                       " | 17=john@contoso.example | 20=http://john.example | 23=Met at \"conf\", 2019 | 24=Contoso"
                       " | 25=1 Corp Way\\nSuite 5 | 26=Redmond | 27=98052 | 28=WA | 29=United States of America"
                       " | 30=Sales | 31=B-12 | 32=Manager | 34=+1 425 555 0101 | 46=Jane | 48=14/03/1985",
                       "1=Zoe | 2=Kim | 10=555 0300 | 19=zoe3@example.com"}
        << 0;
    QTest::newRow("mail client export: year, month and day, a name to show")
        << fileBytes("thunderbird.csv")
        << QStringList{"1=Marie | 2=Curie | 5=1 rue Pierre\\nFlat A | 6=Paris | 7=75005 | 9=France | 10=+33 1 00 00 00 "
                       "02"
                       " | 14=+33 1 00 00 00 01 | 15=+33 6 00 00 00 03 | 17=marie@example.org | 18=m.curie@example.org"
                       " | 23=Nobel x2 | 24=Sorbonne | 32=Physicist | 48=07/11/1867",
                       "1=Just Display | 17=jd@example.org | 23=Birthday: --15"}
        << 1;
    // A day-of-month column alone makes no birthday, so only the first name is kept.
    QTest::newRow("a lone day-of-month column is not the birthday")
        << QByteArray("First Name;Birth Day;\r\nAnn;14;\r\n") << QStringList{"1=Ann"} << 0;
    // 111 takes the mobile field 15. 222 and 333 find it taken and go to the notes, and so does
    // the fourth e-mail d@x after a, b and c fill 17 to 19. That gives three values in the notes.
    QTest::newRow("a third mobile and a fourth e-mail go to the notes, never to business fields")
        << QByteArray("Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,E-mail 1 - Value,Notes\r\n"
                      "Mobile,111,Mobile,222 ::: 333,a@x ::: b@x ::: c@x ::: d@x,hi\r\n")
        << QStringList{"15=111 | 17=a@x | 18=b@x | 19=c@x | 23=hi\\nMobile: 222\\nMobile: 333\\nE-mail: d@x"} << 3;
    // The Primary Phone cell is empty, so the 555 already placed in field 10 stays.
    QTest::newRow("an empty column of a field does not wipe the first one")
        << QByteArray("Home Phone,Primary Phone\r\n555,\r\n") << QStringList{"10=555"} << 0;
    // The plain Street column fills field 5. The numbered address is then written to the notes as
    // "Address: 2 B St, Town", which counts as one.
    QTest::newRow("a second private address goes to the notes")
        << QByteArray("Street,Address 1 - Street,Address 1 - City\r\n1 A St,2 B St,Town\r\n")
        << QStringList{"5=1 A St | 23=Address: 2 B St, Town"} << 1;
}

void TestCsvLayouts::layouts()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, records);
    QFETCH(int, toNotes);
    QVERIFY(!file.isEmpty());
    const Imported got = importWithHeadings(file);
    // Order of the parts aside: compare each record's parts as sets.
    QCOMPARE(got.records.size(), records.size());
    // Record order must match, but the parts inside each record are sorted first, so field order
    // does not matter.
    for (int i = 0; i < records.size(); ++i) {
        QStringList a = got.records[i].split(QStringLiteral(" | ")), b = records[i].split(QStringLiteral(" | "));
        a.sort();
        b.sort();
        QCOMPARE(a, b);
    }
    QCOMPARE(got.toNotes, toNotes);
}

// Each row maps a column family and a type text to the kind of field it fills. The rows show that
// a leading "* " and letter case do not change the kind, and that an empty or unknown phone type
// falls back to Phone.
void TestCsvLayouts::typesChooseTheKind_data()
{
    using ColumnRoles::Family;
    using ColumnRoles::Kind;
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("kind");
    const struct
    {
        Family f;
        const char *type;
        Kind k;
    } rows[] = {
        {Family::Phone, "Mobile", Kind::Mobile},    {Family::Phone, "* Mobile", Kind::Mobile},
        {Family::Phone, "cell", Kind::Mobile},      {Family::Phone, "Home", Kind::Phone},
        {Family::Phone, "Work", Kind::WorkPhone},   {Family::Phone, "Home Fax", Kind::HomeFax},
        {Family::Phone, "home fax", Kind::HomeFax}, {Family::Phone, "Work Fax", Kind::WorkFax},
        {Family::Phone, "Pager", Kind::Pager},      {Family::Phone, "Main", Kind::Phone},
        {Family::Phone, "Other", Kind::Phone},      {Family::Phone, "", Kind::Phone},
        {Family::Email, "* Work", Kind::WorkEmail}, {Family::Email, "Home", Kind::Email},
        {Family::Email, "Other", Kind::Email},      {Family::Web, "Work", Kind::WorkWeb},
        {Family::Web, "Blog", Kind::Web},           {Family::Address, "Work", Kind::WorkPhone},
        {Family::Address, "* Home", Kind::Phone},
    };
    // Family and kind are stored as ints because the columns are declared as int. The row name
    // joins the family number and the type text.
    for (const auto &r : rows)
        QTest::addRow("%d %s", int(r.f), r.type) << int(r.f) << QString::fromLatin1(r.type) << int(r.k);
}

void TestCsvLayouts::typesChooseTheKind()
{
    QFETCH(int, family);
    QFETCH(QString, type);
    QFETCH(int, kind);
    QCOMPARE(int(ColumnRoles::kindOfType(ColumnRoles::Family(family), type)), kind);
}

// A date that can be read is stored as two-digit day, two-digit month, then the year: "3/4/1985"
// read month first becomes 04/03/1985. A date that cannot be read, or a day that does not exist,
// is kept as read.
void TestCsvLayouts::birthdays_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("monthFirst");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("iso") << QByteArray("1985-03-14") << false << QByteArray("14/03/1985");
    QTest::newRow("iso, one-digit parts") << QByteArray("1985-3-4") << false << QByteArray("04/03/1985");
    QTest::newRow("iso, no such day: as read") << QByteArray("1985-02-30") << false << QByteArray("1985-02-30");
    QTest::newRow("iso without a year: as read") << QByteArray("--06-01") << false << QByteArray("--06-01");
    QTest::newRow("the book's own order stays") << QByteArray("14/03/1985") << false << QByteArray("14/03/1985");
    QTest::newRow("slashes without a known order: as read")
        << QByteArray("3/14/1985") << false << QByteArray("3/14/1985");
    QTest::newRow("month first") << QByteArray("3/14/1985") << true << QByteArray("14/03/1985");
    QTest::newRow("month first, ambiguous day") << QByteArray("3/4/1985") << true << QByteArray("04/03/1985");
    QTest::newRow("month first, no such month") << QByteArray("13/1/1985") << true << QByteArray("13/1/1985");
    // "0/0/00" read month first is stored as nothing at all.
    QTest::newRow("month first, no date") << QByteArray("0/0/00") << true << QByteArray();
    QTest::newRow("text") << QByteArray("spring") << true << QByteArray("spring");
    QTest::newRow("empty") << QByteArray() << false << QByteArray();
}

void TestCsvLayouts::birthdays()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, monthFirst);
    QFETCH(QByteArray, stored);
    // The flag picks the date order that ColumnRoles::birthday is given.
    QCOMPARE(ColumnRoles::birthday(text,
                                   monthFirst ? ColumnRoles::DateOrder::MonthFirst : ColumnRoles::DateOrder::DayFirst),
             stored);
}

// The expected guess for each text. Semicolon without quoting is what comes back when nothing
// points elsewhere.
void TestCsvLayouts::guessesDelimiterAndQuoting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<bool>("quoted");
    QTest::newRow("our own export") << QByteArray("Ann;Lee;06, 07;\r\nBob;Ray;;\r\n") << ';' << false;
    QTest::newRow("commas, quotes only on the data lines")
        << QByteArray("Name,Notes\r\n\"Ann\",\"a; b; c\"\r\n\"Bob\",\"x\"\r\n") << ',' << true;
    QTest::newRow("tabs") << QByteArray("a\tb\tc\r\nd\te\tf\r\n") << '\t' << false;
    QTest::newRow("bars") << QByteArray("a|b|c, d\r\ne|f|g\r\n") << '|' << false;
    // Semicolons inside quoted cells are not counted, so the comma between the cells wins.
    QTest::newRow("delimiters inside quotes do not count")
        << QByteArray("\"a;b;c\",d\r\n\"e;f;g\",h\r\n") << ',' << true;
    QTest::newRow("nothing to go by") << QByteArray("just text\r\n") << ';' << false;
    // A quote inside an unquoted cell does not make the file count as quoted.
    QTest::newRow("a quote inside a plain cell is no quoting") << QByteArray("12\" pizza,large\r\n") << ',' << false;
}

void TestCsvLayouts::guessesDelimiterAndQuoting()
{
    QFETCH(QByteArray, text);
    QFETCH(char, delimiter);
    QFETCH(bool, quoted);
    const CsvImport::Guess g = CsvImport::guess(text);
    QCOMPARE(g.delimiter, delimiter);
    QCOMPARE(g.quoted, quoted);
}

QTEST_GUILESS_MAIN(TestCsvLayouts)
#include "tst_csvlayouts.moc"
