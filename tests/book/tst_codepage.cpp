// A book's code page: decided from its texts when it is read, owned by the
// book document, and the one way between its bytes and text.
#include "book/BookCodec.h"
#include "book/BookDocument.h"
#include "book/BookFile.h"

#include <QTemporaryDir>
#include <QtTest>

// Registers CodePage with the meta-type system so that QFETCH can carry it as a column in
// detects_data.
Q_DECLARE_METATYPE(CodePage)

namespace {

// Sets both the first and the last name, with an empty surname when none is given, so texts from
// two slots take part in detection.
TEnreg record(const QByteArray &name, const QByteArray &surname = {})
{
    TEnreg r;
    r.setText(TEnreg::Name, name);
    r.setText(TEnreg::Surname, surname);
    return r;
}

// Names in five scripts, as UTF-8.
std::vector<TEnreg> manyScripts()
{
    // Each text is valid UTF-8, and several fall outside Windows-1252, so one set serves both
    // detection and the refused conversion.
    return {record("\xc5\x81ukasz", "W\xc3\xb3jcik"),                       // Polish
            record("\xce\x9d\xce\xaf\xce\xba\xce\xbf\xcf\x82"),             // Greek
            record("\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0", "\xd0\x98\xd0\xb2"), // Cyrillic
            record("\xe7\x8e\x8b", "\xe5\xb0\x8f\xe6\x98\x8e"),             // Chinese
            record("Jos\xc3\xa9", "\xc3\x98ster")};
}

} // namespace

class TestCodePage : public QObject
{
    Q_OBJECT
private slots:
    void detects_data();
    void detects();
    void decodesAndEncodes();
    void documentDecidesOnLoadAndFollowsTheSetting();
    void manyScriptsSurviveSaveLoadAndEncryption();
    void convertsBothWaysAndRefusesWhatDoesNotFit();
};

void TestCodePage::detects_data()
{
    QTest::addColumn<QByteArrayList>("texts");
    QTest::addColumn<CodePage>("unknown");
    QTest::addColumn<CodePage>("page");
    // Texts with no byte above 0x7F fit either page, so detection returns the page passed as
    // unknown, as in these first three rows.
    QTest::newRow("empty book: the setting") << QByteArrayList{} << CodePage::Utf8 << CodePage::Utf8;
    QTest::newRow("empty book, setting Windows-1252")
        << QByteArrayList{} << CodePage::Windows1252 << CodePage::Windows1252;
    QTest::newRow("ASCII: the setting") << QByteArrayList{"Ann", "Lee"} << CodePage::Utf8 << CodePage::Utf8;
    QTest::newRow("Windows-1252 accents")
        << QByteArrayList{"Jos\xe9", "M\xfcller"} << CodePage::Utf8 << CodePage::Windows1252;
    QTest::newRow("valid UTF-8") << QByteArrayList{"Jos\xc3\xa9", "\xc5\x81ukasz"} << CodePage::Windows1252
                                 << CodePage::Utf8;
    // One text that is not valid UTF-8 outweighs all the valid ones and turns the whole book to
    // Windows-1252.
    QTest::newRow("UTF-8 with one text that is not")
        << QByteArrayList{"Jos\xc3\xa9", "\xc5\x81ukasz", "Caf\xe9"} << CodePage::Utf8 << CodePage::Windows1252;
    // Decided: a Windows-1252 text that is also valid UTF-8 ("Ã©") reads
    // as UTF-8 when nothing in the book says otherwise.
    QTest::newRow("Windows-1252 that happens to be UTF-8")
        << QByteArrayList{"\xc3\xa9t\xc3\xa9"} << CodePage::Windows1252 << CodePage::Utf8;
    // Overlong forms, surrogates and values past U+10FFFF are not accepted as UTF-8, so each of
    // these books falls back to Windows-1252.
    QTest::newRow("overlong form") << QByteArrayList{"a\xc0\xafz"} << CodePage::Utf8 << CodePage::Windows1252;
    QTest::newRow("surrogate") << QByteArrayList{"\xed\xa0\x80"} << CodePage::Utf8 << CodePage::Windows1252;
    // Each text is checked on its own. A sequence split over two texts is not joined, so neither
    // half passes as UTF-8.
    QTest::newRow("cut at the end of a text")
        << QByteArrayList{"Jos\xc3", "\xa9"} << CodePage::Utf8 << CodePage::Windows1252;
    // A valid four-byte sequence counts as UTF-8 even when the given page is Windows-1252.
    QTest::newRow("four octets") << QByteArrayList{"\xf0\x9f\x98\x80"} << CodePage::Windows1252 << CodePage::Utf8;
    QTest::newRow("beyond U+10FFFF") << QByteArrayList{"\xf4\x90\x80\x80"} << CodePage::Utf8 << CodePage::Windows1252;
}

void TestCodePage::detects()
{
    QFETCH(QByteArrayList, texts);
    QFETCH(CodePage, unknown);
    QFETCH(CodePage, page);
    std::vector<TEnreg> book;
    for (const QByteArray &t : texts) {
        TEnreg r;
        // A text deep in the record, not only the first slot.
        r.setText(TEnreg::Comment, t);
        book.push_back(r);
    }
    // unknown is the page used when the texts settle nothing.
    QCOMPARE(BookCodec::detect(book, unknown), page);
}

void TestCodePage::decodesAndEncodes()
{
    const BookCodec utf8(CodePage::Utf8), ansi(CodePage::Windows1252);
    QCOMPARE(utf8.decode("\xc5\x81ukasz"), QStringLiteral("\u0141ukasz"));
    // In Windows-1252 the byte 0x80 decodes to the euro sign rather than to a control character.
    QCOMPARE(ansi.decode("\x80\xe9"), QStringLiteral("\u20ac\u00e9"));
    bool lossless = false;
    QCOMPARE(utf8.encode(u"\u0141\u00e9\u4e2d", &lossless), QByteArray("\xc5\x81\xc3\xa9\xe4\xb8\xad"));
    QVERIFY(lossless);
    // A character the page lacks becomes a question mark and clears lossless, while a character it
    // has keeps its single byte.
    QCOMPARE(ansi.encode(u"\u0141\u00e9", &lossless), QByteArray("?\xe9"));
    QVERIFY(!lossless);
    QVERIFY(utf8.canEncode(u"\u0141") && !ansi.canEncode(u"\u0141") && ansi.canEncode(u"\u20ac"));
    CodePage p;
    // The standard name and the cp1252 alias are both accepted, and an unrecognised name returns
    // false.
    QVERIFY(BookCodec::fromName(u"UTF-8", p) && p == CodePage::Utf8);
    QVERIFY(BookCodec::fromName(u"windows-1252", p) && p == CodePage::Windows1252);
    QVERIFY(BookCodec::fromName(u"cp1252", p) && p == CodePage::Windows1252);
    QVERIFY(!BookCodec::fromName(u"latin9", p));
    // Texts of the files beside a book, one by one.
    QCOMPARE(BookCodec::decodeEither("Jos\xc3\xa9"), QStringLiteral("Jos\u00e9"));
    QCOMPARE(BookCodec::decodeEither("Jos\xe9"), QStringLiteral("Jos\u00e9"));
    QCOMPARE(BookCodec::decodeEither("\x80 5"), QStringLiteral("\u20ac 5"));
}

void TestCodePage::documentDecidesOnLoadAndFollowsTheSetting()
{
    BookDocument doc;
    // A document with no book follows the new-book setting, and clearBook keeps that setting
    // rather than resetting it.
    QCOMPARE(doc.codec().page(), CodePage::Utf8); // a new book
    doc.setNewBookCodePage(CodePage::Windows1252);
    QCOMPARE(doc.codec().page(), CodePage::Windows1252);
    doc.clearBook();
    QCOMPARE(doc.codec().page(), CodePage::Windows1252);

    BookContent utf8Book;
    utf8Book.records = manyScripts();
    doc.load(utf8Book, QStringLiteral("u.zdl"), {});
    QCOMPARE(doc.codec().page(), CodePage::Utf8);
    QCOMPARE(doc.codec().decode(doc.record(0).text(TEnreg::Name)), QStringLiteral("\u0141ukasz"));

    BookContent oldBook;
    oldBook.records = {record("Jos\xe9")};
    doc.load(oldBook, QStringLiteral("w.zdl"), {});
    QCOMPARE(doc.codec().page(), CodePage::Windows1252);
    // The setting does not turn a book that shows its code page.
    doc.setNewBookCodePage(CodePage::Utf8);
    QCOMPARE(doc.codec().page(), CodePage::Windows1252);

    BookContent ascii;
    ascii.records = {record("Ann")};
    // Plain ASCII gives no sign of either page, so the page becomes the current setting, which is
    // UTF-8 after the call above.
    doc.load(ascii, QStringLiteral("a.zdl"), {});
    QCOMPARE(doc.codec().page(), CodePage::Utf8);
}

void TestCodePage::manyScriptsSurviveSaveLoadAndEncryption()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scripts.zdl"));
    const std::vector<TEnreg> book = manyScripts();
    QVERIFY(BookFile::save(path, book, 0));
    Result<BookContent> back = BookFile::read(path);
    QVERIFY(back.ok);
    BookDocument doc;
    // The setting is Windows-1252, yet the loaded texts are valid UTF-8, so detection overrides
    // the setting.
    doc.setNewBookCodePage(CodePage::Windows1252);
    doc.load(std::move(back.value), path, {});
    QCOMPARE(doc.codec().page(), CodePage::Utf8);
    QVERIFY(doc.records() == book);

    // Encrypted, the texts are Base64 and the book's code page is decided
    // again from the decrypted texts.
    QCOMPARE(doc.encrypt("p\xe9"), BookCrypt::Outcome::Done);
    QVERIFY(BookFile::save(path, doc.records(), 1));
    Result<BookContent> enc = BookFile::read(path);
    QVERIFY(enc.ok);
    doc.load(std::move(enc.value), path, {});
    QCOMPARE(doc.codec().page(), CodePage::Windows1252); // the setting, for now
    QCOMPARE(doc.decrypt("p\xe9"), BookCrypt::Outcome::Done);
    // After decrypting, the restored UTF-8 texts override the Windows-1252 setting, and the
    // records match the original byte for byte.
    QCOMPARE(doc.codec().page(), CodePage::Utf8);
    QVERIFY(doc.records() == book);
}

void TestCodePage::convertsBothWaysAndRefusesWhatDoesNotFit()
{
    BookDocument doc;
    BookContent old;
    old.records = {record("Jos\xe9", "\x80uro"), record("Ann")};
    doc.load(old, QStringLiteral("w.zdl"), {});
    QCOMPARE(doc.codec().page(), CodePage::Windows1252);
    // Converting re-encodes each text into the new page and marks the document modified. The euro
    // byte becomes a three-byte sequence, as the surname check shows.
    QVERIFY(doc.convertTo(CodePage::Utf8));
    QCOMPARE(doc.codec().page(), CodePage::Utf8);
    QVERIFY(doc.isModified());
    QCOMPARE(doc.record(0).text(TEnreg::Name), "Jos\xc3\xa9");
    QCOMPARE(doc.record(0).text(TEnreg::Surname), "\xe2\x82\xac"
                                                  "uro");
    // Going back to Windows-1252 restores the exact original bytes, since every character came
    // from that page.
    QVERIFY(doc.convertTo(CodePage::Windows1252));
    QVERIFY(doc.records() == old.records);

    BookContent scripts;
    scripts.records = manyScripts();
    doc.load(scripts, QStringLiteral("u.zdl"), {});
    const std::vector<TEnreg> before = doc.records();
    // Without permission to replace, a conversion that would lose characters is refused as a
    // whole, and the page and every record stay as they were.
    const Status refused = doc.convertTo(CodePage::Windows1252);
    QVERIFY(!refused);
    // The message names the failing contact, counted from one, with its decoded full name and the
    // label of the field that does not fit.
    QVERIFY2(refused.message.contains(QStringLiteral("contact 1 (\u0141ukasz W\u00f3jcik)"))
                 && refused.message.contains(QLatin1String("\"First name\"")),
             qPrintable(refused.message));
    QCOMPARE(doc.codec().page(), CodePage::Utf8);
    QVERIFY(doc.records() == before);
    qsizetype replaced = 0;
    // With replacement allowed, the conversion goes ahead. Characters the page lacks become
    // question marks and are counted into replaced, 15 in all here, while characters the page has,
    // such as the accented letter of the surname, become single bytes.
    QVERIFY(doc.convertTo(CodePage::Windows1252, true, &replaced));
    QCOMPARE(doc.record(0).text(TEnreg::Name), "?ukasz");
    QCOMPARE(doc.record(0).text(TEnreg::Surname), "W\xf3jcik");
    QCOMPARE(replaced, qsizetype(1 + 5 + 6 + 3));
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
