// vCard in and out: the reader on our fixtures and on the cards other
// programs write, the writer's lines, and round trips through both.
#include "book/FieldTable.h"
#include "book/VCardFields.h"
#include "core/Codec.h"
#include "core/WholeFile.h"
#include "exchange/TextEncoding.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

#include <QTemporaryDir>
#include <QtTest>

#include "support/Contacts.h"

namespace {

// Builds a fixture path by joining the string literal ZANDOLIN_TEST_DATA, "/" and the file name.
// The macro must expand to a literal, because it is joined to "/" by literal concatenation.
QString dataFile(const char *name)
{
    return QStringLiteral(ZANDOLIN_TEST_DATA "/") + QLatin1String(name);
}

// Renders a record as "slot=text" parts joined by " | ", the form every expectation below uses.
// Callers that split on " | " rely on no text holding that sequence.
QString render(const TEnreg &r)
{
    return TestSupport::renderRecord(r);
}

// One card of vCard 3.0 around `body`, whose lines end in "\n".
QByteArray card(const QByteArray &body)
{
    // Every LF becomes CR LF, so table bodies can be written with plain "\n". For example,
    // "NOTE:a\n" becomes "NOTE:a\r\n". A body that already held CR LF would end up with two CRs.
    // The wrapper always declares VERSION:3.0.
    QByteArray lines = body;
    lines.replace('\n', "\r\n");
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

// A contact with every one of its 57 texts set, and values that test the
// writers: separators, line breaks, letters of the code page, a long text.
TEnreg fullRecord(const QByteArray &tag)
{
    // Each of the TextCount slots first gets "tag-index", such as "one-23", so every field has a
    // distinct value. The lines after that overwrite the slots that need harder values.
    TEnreg r;
    for (int s = 0; s < TEnreg::TextCount; ++s)
        r.setText(s, tag + "-" + QByteArray::number(s));
    r.setText(TEnreg::Name, "Jos\xe9");
    r.setText(TEnreg::Surname, "O'Hara; Sm\xeft\\h, Jr");
    r.setText(TEnreg::Street, "1 Main St\r\nFlat 2\r\n\x80 corner");
    r.setText(TEnreg::CompanyStreet, "Z.I. du Moulin\r\nB\xe2timent C");
    // The comment holds a semicolon, quotes, CR LF, a run of 120 'x' and eight trailing 8-bit
    // letters. Its written NOTE line therefore passes 75 octets and must fold among multi-octet
    // characters.
    r.setText(TEnreg::Comment, "\x9c"
                               "uvre; \"quoted\"\r\n"
                                   + QByteArray(120, 'x') + " \xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9");
    // Day/month/year, which the writer turns into 1990-05-17 for 3.0, as the small card below
    // shows.
    r.setText(TEnreg::Birthday, "17/05/1990");
    return r;
}

// What is wrong with the lines of `bytes`, empty when nothing is: each
// must end in CR LF, hold at most 75 octets and be whole UTF-8 on its own
// (no character cut by a fold). `unfolded` receives the content lines.
QString lineFault(const QByteArray &bytes, QByteArrayList *unfolded = nullptr)
{
    // The piece after the last LF must be empty, which means the bytes end in a line break. After
    // takeLast, each remaining piece is one physical line.
    QByteArrayList lines = bytes.split('\n');
    if (!lines.takeLast().isEmpty())
        return QStringLiteral("no line break at the end");
    for (const QByteArray &line : lines) {
        // Only a final CR is chopped, so the 75-octet limit counts content and not the CR. A CR
        // left inside the body is a lone CR.
        const QByteArray body = line.chopped(line.endsWith('\r') ? 1 : 0);
        // UTF-8 is checked on each physical line alone. A fold that cut a multi-octet character
        // would leave both halves invalid and be reported.
        if (!line.endsWith('\r') || body.contains('\r') || body.size() > 75 || !TextEncoding::isUtf8(body))
            return QStringLiteral("a bad line: ") + QString::fromUtf8(body);
        if (!unfolded)
            continue;
        // A line that starts with a blank continues the previous one: the blank is dropped and the
        // rest is appended, as vCard unfolding does. A first line that starts with a blank has
        // nothing to join, so it stays a line of its own.
        if (body.startsWith(' ') && !unfolded->isEmpty())
            unfolded->back() += body.mid(1);
        else
            *unfolded << body;
    }
    return {};
}

// Tests that loop over this array must hold for both writer versions.
const VCardWriter::Version BothVersions[] = {VCardWriter::Version::V3, VCardWriter::Version::V4};

} // namespace

// Each slot with a _data twin is run once per row that the twin adds. Every other slot runs once.
class TestVCard : public QObject
{
    Q_OBJECT
private slots:
    void files_data();
    void files();
    void cards_data();
    void cards();
    void escapes_data();
    void escapes();
    void writeReadWriteIsStable_data();
    void writeReadWriteIsStable();
    void valuesWithoutAFieldGoToTheNotes_data();
    void valuesWithoutAFieldGoToTheNotes();
    void otherProgramsProperties_data();
    void otherProgramsProperties();
    void eightBitValues_data();
    void eightBitValues();
    void cyrillicFileIsNotReadAsLatin();
    void summary();
    void linesAreFoldedAndWhole();
    void foldsMixedCharactersAtEveryOffset();
    void longTextsOfWideCharacters();
    void roundTrip_data();
    void roundTrip();
    void tableWritesEveryTextOnce();
};

// Per fixture, the row gives the cards read, the records kept and the values sent to the notes.
void TestVCard::files_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("toNotes");
    QTest::newRow("2.1") << dataFile("vcard21.vcf") << 2 << 2 << 0;
    // A fourth private phone has no field of its own.
    QTest::newRow("3.0") << dataFile("vcard30.vcf") << 2 << 2 << 1;
    QTest::newRow("4.0") << dataFile("vcard40.vcf") << 1 << 1 << 0;
}

void TestVCard::files()
{
    QFETCH(QString, file);
    QFETCH(int, cards);
    QFETCH(int, records);
    QFETCH(int, toNotes);
    // read() takes a path and returns a Result. Its value is used only after ok is checked.
    const Result<VCardReader::Outcome> o = VCardReader::read(file);
    QVERIFY(o.ok);
    QCOMPARE(o.value.cards, cards);
    QCOMPARE(int(o.value.records.size()), records);
    QCOMPARE(o.value.toNotes, toNotes);
    // No fixture may lose a value or turn any character into "?".
    QCOMPARE(o.value.notKept, 0);
    QCOMPARE(o.value.replaced, qsizetype(0));
}

// The numbers before "=" are text slots; NOTE lands in slot 23, as escapes_data shows. The parts
// may be listed in any order because cards() sorts both sides.
void TestVCard::cards_data()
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
    QTest::newRow("3.0: escapes, type lists, a suffix, a fourth phone in the notes")
        << dataFile("vcard30.vcf") << 0
        << QStringLiteral("1=Jane Q. | 2=Doe PhD | 3=Dr. | 4=JD | 10=+1 555 0200 | 11=+1 555 0201 | 12=+1 555 0202"
                          " | 14=+1 555 0100 | 15=+1 555 0300 | 17=jane.home@example.org | 20=http://example.org/~jane"
                          " | 22=123456 | 23=Line one\r\nLine two, with comma\\backslash and a very long text that"
                          " goes on past the fold\r\nPhone: +1 555 0203 | 24=Example, Inc."
                          " | 25=1 Main St\r\nFloor 3\r\nSuite 5"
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

void TestVCard::cards()
{
    QFETCH(QString, file);
    QFETCH(int, card);
    QFETCH(QString, record);
    const Result<VCardReader::Outcome> o = VCardReader::read(file);
    QVERIFY(o.ok);
    // Checked before indexing, so a row that names a missing card fails instead of reading out of
    // range.
    QVERIFY(size_t(card) < o.value.records.size());
    // Compared field by field, whatever order the expectation lists them in.
    QStringList got = render(o.value.records[size_t(card)]).split(QStringLiteral(" | "));
    QStringList want = record.split(QStringLiteral(" | "));
    got.sort();
    want.sort();
    QCOMPARE(got, want);
}

// Backslashes are doubled in the C++ source. For example, "C:\\\\temp" is the card text C:\\temp,
// which must read as C:\temp. In the quoted-printable rows, =5C is a backslash and =0D and =0A are
// CR and LF. Every lone CR, lone LF or CR LF comes out as one CR LF, and a backslash before a line
// break disappears.
void TestVCard::escapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("record");
    QTest::newRow("a quote after a backslash is a quote")
        << QByteArray("NOTE:say \\\"AS IS\\\"\n") << QStringLiteral("23=say \"AS IS\"");
    QTest::newRow("apostrophe and colon") << QByteArray("NOTE:it\\'s 10\\:30\n") << QStringLiteral("23=it's 10:30");
    QTest::newRow("a doubled backslash is one")
        << QByteArray("NOTE:C:\\\\temp\\\\\n") << QStringLiteral("23=C:\\temp\\");
    QTest::newRow("\\n and \\N are line breaks") << QByteArray("NOTE:a\\nb\\Nc\n") << QStringLiteral("23=a\r\nb\r\nc");
    QTest::newRow("a backslash that ends the value is kept")
        << QByteArray("NOTE:ends in \\\n") << QStringLiteral("23=ends in \\");
    QTest::newRow("a name that ends in a backslash keeps it")
        << QByteArray("N:Smith;Ann\\\n") << QStringLiteral("1=Ann\\ | 2=Smith");
    QTest::newRow("so does the last part of an address")
        << QByteArray("ADR:;;1 Main St;Springfield\\\n") << QStringLiteral("5=1 Main St | 6=Springfield\\");
    QTest::newRow("an escaped separator is text")
        << QByteArray("N:Smith\\;Jones;Ann\\,Mary\n") << QStringLiteral("1=Ann,Mary | 2=Smith;Jones");
    QTest::newRow("quoted-printable: a backslash before a lone CR")
        << QByteArray("NOTE;ENCODING=QUOTED-PRINTABLE:one=5C=0Dtwo\n") << QStringLiteral("23=one\r\ntwo");
    QTest::newRow("quoted-printable: lone CR, lone LF, a backslash before CR LF")
        << QByteArray("NOTE;ENCODING=QUOTED-PRINTABLE:a=0Db=0Ac=5C=0D=0Ad=0A=0De\n")
        << QStringLiteral("23=a\r\nb\r\nc\r\nd\r\n\r\ne");
}

void TestVCard::escapes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, record);
    // parse works on bytes in memory, without a file or Result.
    const VCardReader::Outcome o = VCardReader::parse(card(body));
    QCOMPARE(o.records.size(), size_t(1));
    QCOMPARE(render(o.records[0]), record);
    // An escape must never push a value into the notes or drop it.
    QCOMPARE(o.toNotes + o.notKept, 0);
}

void TestVCard::writeReadWriteIsStable_data()
{
    QTest::addColumn<QByteArray>("body");
    // The expected line is given without its CR LF.
    QTest::addColumn<QByteArray>("written"); // a line the first write holds
    // A first read decodes the escapes, and the writer re-escapes the value. Each row names one
    // line of that first write.
    QTest::newRow("quotes are written plain")
        << QByteArray("NOTE:say \\\"AS IS\\\"\n") << QByteArray("NOTE:say \"AS IS\"");
    QTest::newRow("a backslash before a lone CR, from quoted-printable")
        << QByteArray("NOTE;ENCODING=QUOTED-PRINTABLE:one=5C=0Dtwo\n") << QByteArray("NOTE:one\\ntwo");
    QTest::newRow("lone line breaks") << QByteArray("NOTE;ENCODING=QUOTED-PRINTABLE:a=0Db=0Ac=0A=0Dd\n")
                                      << QByteArray("NOTE:a\\nb\\nc\\n\\nd");
    QTest::newRow("backslashes at the ends of components")
        << QByteArray("N:Smith\\;Ann\\\nADR:;;\\\\;City\\\nNOTE:\\\\\\\n") << QByteArray("N:Smith\\;Ann\\\\;;;;");
    // The second fax has no field, so it goes to the notes as "Home fax: 2". Written back, the
    // notes make a single NOTE line, and reading it again sends nothing further to the notes.
    QTest::newRow("what went to the notes")
        << QByteArray("TEL;TYPE=fax:1\nTEL;TYPE=fax:2\nNOTE:first\n") << QByteArray("NOTE:first\\nHome fax: 2");
}

void TestVCard::writeReadWriteIsStable()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, written);
    const VCardReader::Outcome first = VCardReader::parse(card(body));
    QCOMPARE(first.records.size(), size_t(1));
    for (const auto v : BothVersions) {
        // The index list picks which records to write, here the only one.
        const QByteArray once = VCardWriter::build(first.records, std::vector<int>{0}, v).bytes;
        // CR LF on both sides makes the match a whole line, not a fragment. On failure, the
        // written bytes are printed.
        QVERIFY2(once.contains("\r\n" + written + "\r\n"), once.constData());
        const VCardReader::Outcome second = VCardReader::parse(once);
        QCOMPARE(second.toNotes + second.notKept, 0);
        QCOMPARE(second.records.size(), size_t(1));
        // Read, write and read again must give the same record, and the second write must give the
        // same bytes. So one pass already reaches a fixed point.
        QCOMPARE(render(second.records[0]), render(first.records[0]));
        QCOMPARE(VCardWriter::build(second.records, std::vector<int>{0}, v).bytes, once);
    }
}

// When the slot that a value would take is already full, the value is added to the notes as
// "Label: value" on its own line, and toNotes counts it. The expected strings are already sorted.
// For example, "23=" sorts before "2=" because '3' comes before '='.
void TestVCard::valuesWithoutAFieldGoToTheNotes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("toNotes");
    QTest::newRow("a second home fax is no company fax")
        << QByteArray("TEL;TYPE=home,fax:1\nTEL;TYPE=fax:2\n") << QStringLiteral("13=1 | 23=Home fax: 2") << 1;
    QTest::newRow("mobiles are no company mobiles")
        << QByteArray("TEL;TYPE=cell:1\nTEL;TYPE=cell:2\nTEL;TYPE=CELL,VOICE:3\n")
        << QStringLiteral("15=1 | 23=Mobile: 2\r\nMobile: 3") << 2;
    QTest::newRow("a company mobile is no private one") << QByteArray("TEL;TYPE=work,cell:1\nTEL;TYPE=work,cell:2\n")
                                                        << QStringLiteral("23=Work mobile: 2 | 40=1") << 1;
    // Work phones fill slot 14 and then 34, 36 and 38. The fifth has no slot left.
    QTest::newRow("business phones take business phones")
        << QByteArray("TEL;TYPE=work:1\nTEL;TYPE=work:2\nTEL;TYPE=work:3\nTEL;TYPE=work:4\nTEL;TYPE=work:5\n")
        << QStringLiteral("14=1 | 23=Work phone: 5 | 34=2 | 36=3 | 38=4") << 1;
    QTest::newRow("a fourth e-mail") << QByteArray("EMAIL:a@x\nEMAIL:b@x\nEMAIL:c@x\nEMAIL;TYPE=internet:d@x\n")
                                     << QStringLiteral("17=a@x | 18=b@x | 19=c@x | 23=E-mail: d@x") << 1;
    // The second address is flattened to one line: street, extended address, locality, postal code
    // and country. The empty region is skipped.
    QTest::newRow("a second home address, on one line")
        << QByteArray("ADR;TYPE=home:;;1 Main St;Springfield;;;USA\n"
                      "ADR;TYPE=home:;Flat 2;5 Side St;Shelbyville;;12345;USA\n")
        << QStringLiteral("23=Address: 5 Side St Flat 2, Shelbyville, 12345, USA | 5=1 Main St | 6=Springfield | 9=USA")
        << 1;
    QTest::newRow("the notes of the card come first, whatever the order")
        << QByteArray("TEL;TYPE=pager:1\nTEL;TYPE=pager:2\nNOTE:hello\n")
        << QStringLiteral("16=1 | 23=hello\r\nPager: 2") << 1;
    QTest::newRow("a second note, on one line")
        << QByteArray("NOTE:one\nNOTE:two\\nlines\n") << QStringLiteral("23=one\r\nNote: two lines") << 1;
    QTest::newRow("a second name") << QByteArray("N:Doe;Jane\nN:Roe;Richard;;Mr.\n")
                                   << QStringLiteral("1=Jane | 23=Name: Mr. Richard Roe | 2=Doe") << 1;
    // Ten children share slot 47, joined by "/". The eleventh goes to the notes.
    QTest::newRow("an eleventh child") << QByteArray(
        "X-CHILD:1\nX-CHILD:2\nX-CHILD:3\nX-CHILD:4\nX-CHILD:5\nX-CHILD:6\nX-CHILD:7\nX-CHILD:8\n"
        "X-CHILD:9\nX-CHILD:10\nX-CHILD:11\n")
                                       << QStringLiteral("23=Child: 11 | 47=1/2/3/4/5/6/7/8/9/10") << 1;
    // Both spouse properties give "Ann", so it is kept once. "Bea" differs and goes to the notes.
    QTest::newRow("a value the card holds already is not repeated")
        << QByteArray("X-SPOUSE:Ann\nX-MS-SPOUSE:Ann\nX-WAB-SPOUSE_NAME:Bea\n")
        << QStringLiteral("23=Spouse: Bea | 46=Ann") << 1;
}

void TestVCard::valuesWithoutAFieldGoToTheNotes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, record);
    QFETCH(int, toNotes);
    const VCardReader::Outcome o = VCardReader::parse(card(body));
    QCOMPARE(o.records.size(), size_t(1));
    QStringList got = render(o.records[0]).split(QStringLiteral(" | "));
    got.sort();
    // The sorted parts are joined again, so a failure shows the whole record in one string.
    QCOMPARE(got.join(QStringLiteral(" | ")), record);
    QCOMPARE(o.toNotes, toNotes);
    QCOMPARE(o.notKept, 0);
}

// An "itemN." group ties an X-ABLabel to the property of the same group, whether the label comes
// before or after it. The item3 row shows that case is ignored in the group and property names.
void TestVCard::otherProgramsProperties_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("record");
    QTest::newRow("spouse and assistant of other programs")
        << QByteArray("X-MS-SPOUSE:Ann\nX-MS-ASSISTANT:Max\n") << QStringLiteral("33=Max | 46=Ann");
    QTest::newRow("spouse of yet another") << QByteArray("X-WAB-SPOUSE_NAME:Bea\n") << QStringLiteral("46=Bea");
    QTest::newRow("related names by their labels, before or after")
        << QByteArray("item1.X-ABRELATEDNAMES:Jane\nitem1.X-ABLabel:_$!<Spouse>!$_\n"
                      "item2.X-ABLabel:_$!<Child>!$_\nitem2.X-ABRELATEDNAMES;type=pref:Tim\n"
                      "item3.X-ABRELATEDNAMES:Max\nITEM3.X-ABLABEL:assistant\n"
                      "item4.X-ABLabel:child\nitem4.X-ABRELATEDNAMES:Sue\n")
        << QStringLiteral("33=Max | 46=Jane | 47=Tim/Sue");
    QTest::newRow("a related name the book has no field for goes to the notes under its label")
        << QByteArray("item1.X-ABRELATEDNAMES:Mum\nitem1.X-ABLabel:_$!<Mother>!$_\nitem2.X-ABRELATEDNAMES:Bob\n")
        << QStringLiteral("23=Mother: Mum\r\nRelated name: Bob");
    QTest::newRow("labelled phones go where their label says")
        << QByteArray("item1.TEL:1\nitem1.X-ABLabel:home fax\n"
                      "item2.X-ABLabel:assistant\nitem2.TEL;type=pref:2\n"
                      "item3.TEL:3\nitem3.X-ABLabel:_$!<WorkFAX>!$_\n"
                      "item4.TEL;TYPE=voice:4\nitem4.X-ABLabel:_$!<Mobile>!$_\n"
                      "item5.TEL:5\nitem5.X-ABLabel:Pager\n"
                      "item6.TEL:6\nitem6.X-ABLabel:_$!<Other>!$_\n")
        << QStringLiteral("10=6 | 13=1 | 15=4 | 16=5 | 35=3 | 38=2");
    // Group names match whole: item1's label does not reach item11. Unlabelled phones then fill
    // slot 10 first and slot 11 second.
    QTest::newRow("a label belongs to its own group only")
        << QByteArray("item1.X-ABLabel:home fax\nitem11.TEL:1\nTEL:2\n") << QStringLiteral("10=1 | 11=2");
    // Additional names join the first name with a blank. Suffixes are added to the surname, and
    // comma lists in titles and suffixes are joined with blanks.
    QTest::newRow("additional names join with a blank")
        << QByteArray("N:Doe;Jane;Q.,R.;Dr.;\n") << QStringLiteral("1=Jane Q. R. | 2=Doe | 3=Dr.");
    QTest::newRow("a suffix follows the surname")
        << QByteArray("N:Smith;John;;;Jr.\n") << QStringLiteral("1=John | 2=Smith Jr.");
    QTest::newRow("suffixes and titles as lists")
        << QByteArray("N:Smith;John;;Prof.,Dr.;III,PhD\n") << QStringLiteral("1=John | 2=Smith III PhD | 3=Prof. Dr.");
    QTest::newRow("an escaped comma is no list")
        << QByteArray("N:Doe\\, Jr.;Jane\n") << QStringLiteral("1=Jane | 2=Doe, Jr.");
}

void TestVCard::otherProgramsProperties()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, record);
    const VCardReader::Outcome o = VCardReader::parse(card(body));
    QCOMPARE(o.records.size(), size_t(1));
    QStringList got = render(o.records[0]).split(QStringLiteral(" | "));
    got.sort();
    QCOMPARE(got.join(QStringLiteral(" | ")), record);
    // toNotes is not checked here because the related-name rows send values to the notes.
    QCOMPARE(o.notKept, 0);
}

// replaced counts the characters that became "?".
void TestVCard::eightBitValues_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("replaced");
    QTest::newRow("a charset of its own")
        << QByteArray("N;CHARSET=ISO-8859-15:M\xfcller;\xa4uro\n") << QStringLiteral("1=€uro | 2=Müller") << 0;
    // Ten bytes that the book cannot hold give 4 + 6 = 10 "?" and a count of 10.
    QTest::newRow("a charset the book cannot hold")
        << QByteArray("N;CHARSET=windows-1251:\xcf\xe5\xf2\xf0\xee\xe2;\xc8\xe2\xe0\xed\n")
        << QStringLiteral("1=???? | 2=??????") << 10;
    // An incomplete final UTF-8 sequence becomes a single "?" and counts once.
    QTest::newRow("quoted-printable UTF-8 cut in its last character")
        << QByteArray("NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Caf=C3=A9 cr=C3=A8me =E2=82\n")
        << QStringLiteral("23=Café crème ?") << 1;
    QTest::newRow("cut UTF-8 that does not say so, after a whole character")
        << QByteArray("NOTE;ENCODING=QUOTED-PRINTABLE:Caf=C3=A9 =E2=82\n") << QStringLiteral("23=Café ?") << 1;
    QTest::newRow("cut in a lone character, saying UTF-8")
        << QByteArray("NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Caf=C3\n") << QStringLiteral("23=Caf?") << 1;
    // The row names show the rule: a value is read as UTF-8 when it declares it or already holds a
    // whole UTF-8 character. A lone 8-bit byte with neither is read as 8-bit text, and so is text
    // that declares UTF-8 but is not valid UTF-8.
    QTest::newRow("an 8-bit letter that could start UTF-8 is no cut character")
        << QByteArray("NOTE:Irm\xe3\n") << QStringLiteral("23=Irmã") << 0;
    QTest::newRow("8-bit text that calls itself UTF-8")
        << QByteArray("N;CHARSET=UTF-8:M\xfcller;J\xfcrgen\n") << QStringLiteral("1=Jürgen | 2=Müller") << 0;
}

void TestVCard::eightBitValues()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, record);
    QFETCH(int, replaced);
    const VCardReader::Outcome o = VCardReader::parse(card(body));
    QCOMPARE(o.records.size(), size_t(1));
    QCOMPARE(render(o.records[0]), record);
    QCOMPARE(o.replaced, qsizetype(replaced));
}

void TestVCard::cyrillicFileIsNotReadAsLatin()
{
    // Windows-1251 without a CHARSET: the file's 8-bit values together tell
    // the code page. The book's code page holds no Cyrillic letter: each is
    // a counted "?", and none became a Latin one.
    const Result<VCardReader::Outcome> o = VCardReader::read(dataFile("vcard_cp1251.vcf"));
    QVERIFY(o.ok);
    QCOMPARE(o.value.records.size(), size_t(1));
    const QString r = render(o.value.records[0]);
    // The nine-argument arg() fills %1 to %9, and the second call fills the remaining %10 to %13.
    // The runs add up to 7+13+8+3+8+4+7+7+1+6+1+7+5 = 77, which matches the replaced count below.
    // The digits in slot 7 are untouched.
    QCOMPARE(r, QStringLiteral("1=%1 %2 | 2=%3 | 5=%4. %5, 22 | 6=%6 | 7=01001 | 9=%7 | 23=%8 %9 %10 %11 %12 %13")
                    .arg(QString(7, u'?'), QString(13, u'?'), QString(8, u'?'), QString(3, u'?'), QString(8, u'?'),
                         QString(4, u'?'), QString(7, u'?'), QString(7, u'?'), QString(1, u'?'))
                    .arg(QString(6, u'?'), QString(1, u'?'), QString(7, u'?'), QString(5, u'?')));
    // Only what the book keeps is counted (not the formatted name).
    QCOMPARE(o.value.replaced, qsizetype(77));
}

// A default Outcome gives no warnings. Each counter that is set adds one sentence, in the order
// replaced, toNotes, emptyCards.
void TestVCard::summary()
{
    VCardReader::Outcome o;
    QCOMPARE(VCardReader::warnings(o), QStringList());
    o.replaced = 2;
    o.toNotes = 3;
    o.emptyCards = 1;
    QCOMPARE(VCardReader::warnings(o),
             (QStringList{QStringLiteral("2 characters the book's code page cannot hold became \"?\""),
                          QStringLiteral("3 values had no field of their kind and went to the notes"),
                          QStringLiteral("1 cards held nothing a contact keeps and were passed over")}));
}

void TestVCard::linesAreFoldedAndWhole()
{
    TEnreg r = fullRecord("v");
    // 300 8-bit letters are at least 600 octets in UTF-8, so the NOTE line must fold many times.
    r.setText(TEnreg::Comment, QByteArray(300, '\xe9'));
    for (const auto v : BothVersions) {
        // The second, empty record checks that a record with no text is still written as a card.
        const QByteArray bytes = VCardWriter::build({r, TEnreg()}, std::vector<int>{0, 1}, v).bytes;
        // The whole output is checked as UTF-8 in one piece. lineFault then checks each line on
        // its own.
        QVERIFY(TextEncoding::isUtf8(bytes));
        QVERIFY(bytes.endsWith("END:VCARD\r\n"));
        const QString fault = lineFault(bytes);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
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
    // Fixed order: N, FN, ORG, TEL, EMAIL, BDAY, child. In ORG the comma and semicolon are escaped
    // but the apostrophe is not. The mobile number is written as TYPE=cell and the first company
    // e-mail as TYPE=work.
    QCOMPARE(VCardWriter::build({small}, std::vector<int>{0}, VCardWriter::Version::V3).bytes,
             QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:O'Hara;Ann;;Dr.;\r\nFN:Ann O'Hara\r\n"
                        "ORG:Smith\\, Jones\\; Co\r\nTEL;TYPE=cell:06 12\r\nEMAIL;TYPE=work:ann@example.com\r\n"
                        "BDAY:1990-05-17\r\nX-CHILD:Tom\r\nEND:VCARD\r\n"));
    // Only the date and the child differ from 3.0. The date is written without dashes, and the
    // child becomes a text RELATED property instead of X-CHILD.
    QCOMPARE(VCardWriter::build({small}, std::vector<int>{0}, VCardWriter::Version::V4).bytes,
             QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:O'Hara;Ann;;Dr.;\r\nFN:Ann O'Hara\r\n"
                        "ORG:Smith\\, Jones\\; Co\r\nTEL;TYPE=cell:06 12\r\nEMAIL;TYPE=work:ann@example.com\r\n"
                        "BDAY:19900517\r\nRELATED;TYPE=child;VALUE=text:Tom\r\nEND:VCARD\r\n"));
}

void TestVCard::foldsMixedCharactersAtEveryOffset()
{
    // Characters of one, two and three octets ("a", "é", "€") and two-octet
    // escapes, shifted by every offset: the fold falls on each byte of each
    // of them somewhere. Every line keeps to 75 octets of whole UTF-8, and
    // unfolding gives the value back.
    const QByteArray mix = "a\xe9\x80"
                           "b\x80\x80\xe9;c\xe9\xe9\x80,\x80"
                           "d\\";
    // The expected UTF-8 of mix, with ";", "," and "\" escaped by a backslash.
    const QByteArray mixUtf8 = "a\xc3\xa9\xe2\x82\xac"
                               "b\xe2\x82\xac\xe2\x82\xac\xc3\xa9\\;c\xc3\xa9\xc3\xa9\xe2\x82\xac\\,\xe2\x82\xac"
                               "d\\\\";
    bool fullLine = false;
    // Prefixes of 0 to 79 'x' move the whole pattern past every position of a 75-octet line.
    // Twelve repeats span several folded lines.
    for (int offset = 0; offset < 80; ++offset) {
        TEnreg r;
        r.setText(TEnreg::Comment, QByteArray(offset, 'x') + mix.repeated(12));
        const QByteArray expected = "NOTE:" + QByteArray(offset, 'x') + mixUtf8.repeated(12);
        for (const auto v : BothVersions) {
            const QByteArray bytes = VCardWriter::build({r}, std::vector<int>{0}, v).bytes;
            QByteArrayList lines;
            const QString fault = lineFault(bytes, &lines);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("offset %1: %2").arg(offset).arg(fault)));
            QVERIFY2(lines.contains(expected), qPrintable(QStringLiteral("offset %1").arg(offset)));
            for (const QByteArray &line : bytes.split('\n'))
                fullLine = fullLine || line.size() == 76; // 75 and the CR
            // Unfolding and decoding must give back the original 8-bit comment.
            QCOMPARE(VCardReader::parse(bytes).records.at(0).textCopy(TEnreg::Comment), r.textCopy(TEnreg::Comment));
        }
    }
    QVERIFY(fullLine);
}

void TestVCard::longTextsOfWideCharacters()
{
    // 150,000 "€" (three octets each in UTF-8) as name and surname.
    TEnreg r;
    // Each name is 450,000 octets once written as UTF-8, and the thousand semicolons double in
    // size once escaped.
    r.setText(TEnreg::Name, QByteArray(150000, '\x80'));
    r.setText(TEnreg::Surname, QByteArray(150000, '\x80'));
    r.setText(TEnreg::Comment, QByteArray(1000, ';'));
    for (const auto v : BothVersions) {
        const QByteArray bytes = VCardWriter::build({r, r}, std::vector<int>{0, 1}, v).bytes;
        const QString fault = lineFault(bytes);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const VCardReader::Outcome back = VCardReader::parse(bytes);
        QCOMPARE(back.records.size(), size_t(2));
        // The second record is checked, so the end of the first huge card must have been found for
        // it to read back equal.
        QVERIFY(back.records[1] == r);
    }
    // The temporary directory and the file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.vcf"));
    // save() writes the same bytes to disk, and read() must give back an equal record.
    QVERIFY(VCardWriter::save(path, {r}, std::vector<int>{0}, VCardWriter::Version::V4));
    const Result<VCardReader::Outcome> saved = VCardReader::read(path);
    QVERIFY(saved.ok);
    QVERIFY(saved.value.records.at(0) == r);
}

void TestVCard::roundTrip_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("3.0") << 3;
    QTest::newRow("4.0") << 4;
}

void TestVCard::roundTrip()
{
    QFETCH(int, number);
    // The cast requires the enum values to be 3 and 4.
    const auto version = VCardWriter::Version(number);
    std::vector<TEnreg> book{fullRecord("one"), fullRecord("two")};
    book[1].setText(TEnreg::Birthday, "  /  /    "); // the date box's empty mask
    book.push_back(TEnreg());
    // A card with only a company must still count as a card and be kept.
    book.back().setText(TEnreg::Company, "Only a company");
    const VCardWriter::Outcome out = VCardWriter::build(book, std::vector<int>{0, 1, 2}, version);
    // The empty date mask counts as no birthday, not as a birthday left out. It reads back empty,
    // which is why the expectation is cleared below before comparing.
    QCOMPARE(out.birthdaysLeftOut, 0);
    const VCardReader::Outcome in = VCardReader::parse(out.bytes);
    QCOMPARE(in.cards, 3);
    QCOMPARE(in.notKept, 0);
    QCOMPARE(in.toNotes, 0);
    QCOMPARE(in.replaced, qsizetype(0));
    QCOMPARE(in.records.size(), size_t(3));
    book[1].setText(TEnreg::Birthday, "");
    for (size_t i = 0; i < book.size(); ++i) {
        // Comparing renderings first gives a readable difference; == then compares the whole
        // record.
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
        // 3.0 drops the text birthday and counts it. The card then holds nothing a contact keeps,
        // so the reader passes it over as empty.
        QCOMPARE(o2.birthdaysLeftOut, 1);
        QCOMPARE(i2.emptyCards, 1);
    }
}

void TestVCard::tableWritesEveryTextOnce()
{
    // For each version bit, this counts how many rows enabled for that version target each text
    // slot.
    for (const int version : {VCardFields::Version3, VCardFields::Version4}) {
        // The braces zero every counter.
        std::array<int, TEnreg::TextCount> writers{};
        for (const VCardFields::Row &row : VCardFields::rows()) {
            // Every row, whatever its versions, needs a non-empty notesKind.
            QVERIFY(row.notesKind && *row.notesKind);
            if (!(row.versions & version))
                continue;
            for (const int slot : row.targets) {
                // A negative entry ends a row's target list, so no entry after it is counted.
                if (slot < 0)
                    break;
                ++writers[size_t(slot)];
            }
        }
        // Each slot must be written by exactly one row: a count of 0 means the text is never
        // written, and 2 means it is written twice.
        for (int s = 0; s < TEnreg::TextCount; ++s)
            QVERIFY2(writers[size_t(s)] == 1,
                     qPrintable(QStringLiteral("slot %1, version bit %2").arg(s).arg(version)));
    }
}

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestVCard)
#include "tst_vcard.moc"
