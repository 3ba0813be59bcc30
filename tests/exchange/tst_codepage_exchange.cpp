// A UTF-8 book through the exchange formats: every character kept where
// the output can hold it, written as a reference in HTML, counted as "?" in
// a Windows-1252 CSV or SQL file; imports keep every character.
#include "exchange/CsvExport.h"
#include "exchange/CsvImport.h"
#include "exchange/SqlExport.h"
#include "exchange/TemplateEngine.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

#include <QtTest>

namespace {

// Names in several scripts, as a UTF-8 book keeps them.
std::vector<TEnreg> utf8Book()
{
    TEnreg a, b;
    a.setText(TEnreg::Name, "\xc5\x81ukasz");               // Łukasz
    a.setText(TEnreg::Surname, "Jos\xc3\xa9 & <Co>");       // José & <Co>
    b.setText(TEnreg::Name, "\xe7\x8e\x8b");                // 王
    b.setText(TEnreg::Surname, "\xce\x9d\xce\xaf\xce\xba"); // Νίκ
    return {a, b};
}

const std::vector<int> both{0, 1};

} // namespace

class TestCodePageExchange : public QObject
{
    Q_OBJECT
private slots:
    void htmlWritesReferences();
    void csvAndSqlInEitherEncoding();
    void vcardOutAndInKeepEveryCharacter();
    void csvImportKeepsEveryCharacter();
};

void TestCodePageExchange::htmlWritesReferences()
{
    const QList<QByteArray> lines{"$$ITEM_BEGIN", "<p>$$ITEM_NAME $$ITEM_SURNAME</p>", "$$ITEM_END"};
    TemplateEngine::Context c;
    c.page = CodePage::Utf8;
    const TemplateEngine::Outcome o = TemplateEngine::render(lines, utf8Book(), both, c);
    QVERIFY(o.ok());
    QCOMPARE(o.bytes, QByteArray("\r\n<p>&#321;ukasz Jos\xe9 &amp; &lt;Co&gt;</p>\r\n"
                                 "<p>&#29579; &#925;&#943;&#954;</p>\r\n\r\n"));
}

void TestCodePageExchange::csvAndSqlInEitherEncoding()
{
    CsvExport::Options o;
    o.fields = {1, 2};
    o.page = CodePage::Utf8;
    qsizetype replaced = -1;
    o.replaced = &replaced;
    Result<QByteArray> csv = CsvExport::build(utf8Book(), both, o);
    QVERIFY(csv.ok);
    QCOMPARE(csv.value, QByteArray("?ukasz;Jos\xe9 & <Co>;\r\n?;???;\r\n"));
    QCOMPARE(replaced, qsizetype(5));
    o.encoding = ExportEncoding::Encoding::Utf8;
    csv = CsvExport::build(utf8Book(), both, o);
    QCOMPARE(csv.value,
             QByteArray("\xef\xbb\xbf\xc5\x81ukasz;Jos\xc3\xa9 & <Co>;\r\n\xe7\x8e\x8b;\xce\x9d\xce\xaf\xce\xba;\r\n"));
    QCOMPARE(replaced, qsizetype(0));

    SqlExport::Options s;
    s.fields = {1};
    s.table = "T";
    s.page = CodePage::Utf8;
    s.encoding = ExportEncoding::Encoding::Utf8;
    const Result<QByteArray> sql = SqlExport::build(utf8Book(), both, s);
    QVERIFY(sql.ok);
    QVERIFY(sql.value.contains("VALUES ('\xc5\x81ukasz', '1')"));
    QVERIFY(!sql.value.startsWith("\xef\xbb\xbf"));

    // The UTF-8 file reads back into a UTF-8 book as it was.
    o.encoding = ExportEncoding::Encoding::Utf8;
    csv = CsvExport::build(utf8Book(), both, o);
    Result<CsvImport::Source> back = CsvImport::fromBytes(csv.value, {}, CodePage::Utf8);
    QVERIFY(back.ok);
    QCOMPARE(back.value.encoding, QByteArray("UTF-8"));
    const CsvImport::Table t = CsvImport::Table::parse(back.value.text, {});
    QVERIFY(CsvImport::records(t, std::vector<int>{1, 2}, CsvImport::defaultChecks(t)) == utf8Book());
}

void TestCodePageExchange::vcardOutAndInKeepEveryCharacter()
{
    const VCardWriter::Outcome out = VCardWriter::build(utf8Book(), both, VCardWriter::Version::V3, CodePage::Utf8);
    QVERIFY(out.bytes.contains("N:Jos\xc3\xa9 & <Co>;\xc5\x81ukasz;;;\r\n"));
    const VCardReader::Outcome in = VCardReader::parse(out.bytes, CodePage::Utf8);
    QCOMPARE(in.replaced, qsizetype(0));
    QVERIFY(in.records == utf8Book());
    // Into a Windows-1252 book the same cards lose what it cannot hold.
    const VCardReader::Outcome old = VCardReader::parse(out.bytes, CodePage::Windows1252);
    QCOMPARE(old.records[0].text(TEnreg::Surname), "Jos\xe9 & <Co>");
    QCOMPARE(old.records[0].text(TEnreg::Name), "?ukasz");
    QCOMPARE(old.replaced, qsizetype(5));
}

void TestCodePageExchange::csvImportKeepsEveryCharacter()
{
    const QByteArray file = "\xc5\x81ukasz;Caf\xc3\xa9;\r\n";
    for (const QByteArray &encoding : {QByteArray(), QByteArray("UTF-8")}) {
        Result<CsvImport::Source> src = CsvImport::fromBytes(file, encoding, CodePage::Utf8);
        QVERIFY(src.ok);
        QCOMPARE(src.value.text.replaced, qsizetype(0));
        const CsvImport::Table t = CsvImport::Table::parse(src.value.text, {});
        QCOMPARE(t.cell(0, 0), QByteArray("\xc5\x81ukasz"));
    }
    // An 8-bit file into a UTF-8 book: converted, every letter kept.
    Result<CsvImport::Source> latin2 = CsvImport::fromBytes("\xa3\xf3\x64\xbc;\r\n", "ISO-8859-2", CodePage::Utf8);
    QVERIFY(latin2.ok);
    QCOMPARE(latin2.value.text.text, QByteArray("\xc5\x81\xc3\xb3\x64\xc5\xba;\r\n"));
    // Bytes that are not UTF-8 in a file said to be UTF-8 become "?".
    Result<CsvImport::Source> broken = CsvImport::fromBytes("a\xff"
                                                            "b;\r\n",
                                                            "UTF-8", CodePage::Utf8);
    QCOMPARE(broken.value.text.text, QByteArray("a?b;\r\n"));
    QCOMPARE(broken.value.text.replaced, qsizetype(1));
}

QTEST_GUILESS_MAIN(TestCodePageExchange)
#include "tst_codepage_exchange.moc"
