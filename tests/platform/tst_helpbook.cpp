/*
 * Checks the reader of the program's help books. HelpBook::parse turns bytes into a book with a
 * title, named pages, an index page and context numbers mapped to pages, and HelpBook::read does
 * the same from a file. Hand-written texts pin down the syntax, the fallbacks and the inputs that
 * must fail. The two help files shipped under ZANDOLIN_DATA_DIR are then opened to check that each
 * context number in HelpContext::All and each local link leads to an existing page and anchor, and
 * that both languages match page for page.
 */
#include "platform/HelpBook.h"
#include "platform/HelpContexts.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestHelpBook : public QObject
{
    Q_OBJECT
private slots:
    void readsPagesIndexAndContexts();
    void indexDefaultsToTheFirstPage();
    void rejectsBrokenFiles_data();
    void rejectsBrokenFiles();
    void readsFromDisk();
    void shippedHelpFiles_data();
    void shippedHelpFiles();
    void bothLanguagesHaveTheSamePages();
};

void TestHelpBook::readsPagesIndexAndContexts()
{
    // The text mixes CRLF and LF endings, a "#" comment, a blank line and an unknown directive,
    // none of which reach a page; a line starting with "@@@@" stays page text with one "@" fewer,
    // as the expected "@@@page" shows.
    const QByteArray file = "\xEF\xBB\xBFZANDOLIN HELP 1\r\n"
                            "# a comment\r\n"
                            "@@title Aide\r\n"
                            "\r\n"
                            "@@index b.html\r\n"
                            "@@context 1009 a.html#part\r\n"
                            "@@future-word ignored\r\n"
                            "@@page a.html First page\r\n"
                            "<h1>A \xC3\xA9</h1>\r\n"
                            "@@@@page not a directive\r\n"
                            "@@page b.html\r\n"
                            "<p>B</p>\n";
    const Result<HelpBook> r = HelpBook::parse(file);
    QVERIFY2(r.ok, qPrintable(r.message));
    const HelpBook &b = r.value;
    QCOMPARE(b.title(), QStringLiteral("Aide"));
    QCOMPARE(b.pageNames(), (QStringList{QStringLiteral("a.html"), QStringLiteral("b.html")}));
    QCOMPARE(b.indexPage(), QStringLiteral("b.html"));
    QCOMPARE(b.contextPage(1009), QStringLiteral("a.html#part"));
    // A context number the file never names answers an empty string.
    QVERIFY(b.contextPage(1).isEmpty());
    QCOMPARE(b.pageTitle(QStringLiteral("a.html")), QStringLiteral("First page"));
    // A page line with no title after the name answers the page name as its title.
    QCOMPARE(b.pageTitle(QStringLiteral("b.html")), QStringLiteral("b.html"));
    // Page text comes back with LF endings, and the bytes "\xC3\xA9" come back as the single
    // character é.
    QCOMPARE(b.page(QStringLiteral("a.html")), QStringLiteral("<h1>A \u00e9</h1>\n@@@page not a directive\n"));
    QCOMPARE(b.page(QStringLiteral("b.html")), QStringLiteral("<p>B</p>\n"));
}

void TestHelpBook::indexDefaultsToTheFirstPage()
{
    // With no "@@index" line, and with one naming a page the book lacks, the index falls back to
    // the first page in file order, "one.html".
    for (const QByteArray &header : {QByteArray(), QByteArray("@@index nowhere.html\n")}) {
        const Result<HelpBook> r = HelpBook::parse("ZANDOLIN HELP 1\n" + header
                                                   + "@@page one.html\nx\n@@page two.html\ny\n");
        QVERIFY(r.ok);
        QCOMPARE(r.value.indexPage(), QStringLiteral("one.html"));
    }
}

void TestHelpBook::rejectsBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another format") << QByteArray("ITSF\x03\x00\x00\x00", 8);
    QTest::newRow("later version") << QByteArray("ZANDOLIN HELP 2\n@@page a.html\nx\n");
    QTest::newRow("no page") << QByteArray("ZANDOLIN HELP 1\n@@title T\n");
    // Text may only follow a "@@page" line, and this paragraph comes before any page.
    QTest::newRow("text before the first page") << QByteArray("ZANDOLIN HELP 1\n<p>stray</p>\n@@page a.html\n");
    QTest::newRow("page twice") << QByteArray("ZANDOLIN HELP 1\n@@page a.html\nx\n@@page a.html\ny\n");
    QTest::newRow("page without name") << QByteArray("ZANDOLIN HELP 1\n@@page\nx\n");
    QTest::newRow("context without number") << QByteArray("ZANDOLIN HELP 1\n@@context x a.html\n@@page a.html\n");
    QTest::newRow("not UTF-8") << QByteArray("ZANDOLIN HELP 1\n@@page a.html\n\xE9t\xE9\n");
    // The text alone is MaxFileSize bytes, so with the header and page line in front the file is
    // over the limit.
    QTest::newRow("too large") << (QByteArray("ZANDOLIN HELP 1\n@@page a.html\n")
                                   + QByteArray(int(HelpBook::MaxFileSize), 'x'));
}

void TestHelpBook::rejectsBrokenFiles()
{
    QFETCH(QByteArray, content);
    QVERIFY(!HelpBook::parse(content).ok);
}

void TestHelpBook::readsFromDisk()
{
    QTemporaryDir dir;
    // A missing file gives a failed result, not an empty book.
    QVERIFY(!HelpBook::read(dir.filePath(QStringLiteral("missing.chm"))).ok);
    QFile f(dir.filePath(QStringLiteral("h.chm")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("ZANDOLIN HELP 1\n@@page a.html\nx\n");
    f.close();
    QVERIFY(HelpBook::read(f.fileName()).ok);
}

void TestHelpBook::shippedHelpFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << QStringLiteral(ZANDOLIN_DATA_DIR "/help/zandolinEnglish.chm");
    QTest::newRow("French") << QStringLiteral(ZANDOLIN_DATA_DIR "/help/zandolinFrench.chm");
}

// Both help files open at their index and at every context number a window
// uses, and no link of theirs leads to a page or a place they do not have.
void TestHelpBook::shippedHelpFiles()
{
    QFETCH(QString, file);
    const Result<HelpBook> r = HelpBook::read(file);
    QVERIFY2(r.ok, qPrintable(r.message));
    const HelpBook &b = r.value;
    QCOMPARE(b.indexPage(), QStringLiteral("index.html"));
    for (int context : HelpContext::All)
        QVERIFY2(b.contains(b.contextPage(context)), qPrintable(QString::number(context)));
    // Capture 1 is the linked page and capture 2 its optional "#anchor"; an href that holds only
    // "#id" gives an empty capture 1.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)(#[^\"]*)?\""));
    for (const QString &name : b.pageNames()) {
        QVERIFY2(!b.pageTitle(name).isEmpty(), qPrintable(name));
        auto it = href.globalMatch(b.page(name));
        while (it.hasNext()) {
            const QRegularExpressionMatch link = it.next();
            const QString target = link.captured(1);
            // Web links and links to an anchor on the same page are passed over.
            if (target.startsWith(QLatin1String("http")) || target.isEmpty())
                continue;
            QVERIFY2(b.contains(target), qPrintable(name + " -> " + target));
            // mid(1) drops the "#"; the remaining name must appear as an id attribute in the
            // target page.
            if (const QString id = link.captured(2).mid(1); !id.isEmpty())
                QVERIFY2(b.page(target).contains(QStringLiteral("id=\"%1\"").arg(id)),
                         qPrintable(name + " -> " + target + "#" + id));
        }
    }
}

// A link or a context number that works in one language works in the
// other: the two books hold the same pages in the same order, and each
// page's anchors ("#filter") are in both.
void TestHelpBook::bothLanguagesHaveTheSamePages()
{
    const Result<HelpBook> english = HelpBook::read(QStringLiteral(ZANDOLIN_DATA_DIR "/help/zandolinEnglish.chm"));
    const Result<HelpBook> french = HelpBook::read(QStringLiteral(ZANDOLIN_DATA_DIR "/help/zandolinFrench.chm"));
    QVERIFY(english.ok && french.ok);
    // The same names in the same order, so a page name taken from the English book is valid in the
    // French one.
    QCOMPARE(french.value.pageNames(), english.value.pageNames());
    for (int context : HelpContext::All)
        QCOMPARE(french.value.contextPage(context), english.value.contextPage(context));
    const QRegularExpression anchor(QStringLiteral("id=\"([^\"]+)\""));
    for (const QString &name : english.value.pageNames()) {
        // ids[0] collects the English page's id values and ids[1] the French page's, each in order
        // of appearance, so they must match in order as well as content.
        QStringList ids[2];
        int i = 0;
        for (const HelpBook *b : {&english.value, &french.value}) {
            auto it = anchor.globalMatch(b->page(name));
            while (it.hasNext())
                ids[i] << it.next().captured(1);
            ++i;
        }
        QVERIFY2(ids[0] == ids[1], qPrintable(name));
    }
}

// Runs with a core application only, because no widget is created.
QTEST_GUILESS_MAIN(TestHelpBook)
#include "tst_helpbook.moc"
