// The report engine: what it reads, what it refuses, and the pages it lays
// out, checked on the recorded pages.
#include "report/ReportLayout.h"
#include "report/ReportTemplate.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Report;

namespace {

// A list of names walked as the binding walks the output list.
struct Names
{
    // Records the source walks; pos indexes the current one, and firstCalls counts how often the
    // layout rewinds the source, which startsAtTheFirstRecord checks.
    QStringList names;
    int pos = 0;
    int firstCalls = 0;

    // Each callback captures this, so the Names object must outlive every use of the returned
    // source, as it does in run() and in the tests that call layout directly.
    DataSource source()
    {
        DataSource s;
        // Rewinding sets the cursor back to the first record, so a source left at its end by an
        // earlier walk starts over.
        s.first = [this] {
            pos = 0;
            ++firstCalls;
        };
        s.atEnd = [this] { return pos >= names.size(); };
        s.next = [this] { ++pos; };
        // Only "Name" is answered; returning false for any other name leaves variables such as
        // [Nope] or [name] printed as written.
        s.value = [this](const QString &name, QString &value) {
            if (name != QLatin1String("Name"))
                return false;
            // The index is clamped to the last record, so past the end the last name is given:
            // with three names and pos 5, min(5, 2) picks the third. An empty list gives an empty
            // string.
            value = names.isEmpty() ? QString() : names[std::min<qsizetype>(pos, names.size() - 1)];
            return true;
        };
        return s;
    }
};

// Builds "N1" to "Nn" in order, which lets tests check where each record landed; n of zero or less
// gives an empty list.
QStringList numbered(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("N%1").arg(i);
    return out;
}

// A text item whose box is given relative to its band, 50 x 5 mm at the band's top left unless
// told otherwise.
Item text(const QString &t, double x = 0, double y = 0, double w = 50, double h = 5)
{
    Item i;
    i.text = t;
    i.box = QRectF(x, y, w, h);
    return i;
}

// Marks the band present so the layout uses it; a default Band stays absent.
Band band(double height, std::vector<Item> items, bool autoHeight = false)
{
    Band b;
    b.present = true;
    b.height = height;
    b.autoHeight = autoHeight;
    b.items = std::move(items);
    return b;
}

// A4, 10 mm margins: 277 mm of body height.
Template list(double dataHeight)
{
    // Only the data band is set, with one item printing the name, so each record adds exactly one
    // text to its page.
    Template t;
    t.page.left = t.page.top = t.page.right = t.page.bottom = 10;
    t.band(BandKind::Data) = band(dataHeight, {text("[Name]")});
    return t;
}

Document run(const Template &t, const QStringList &names)
{
    // The Names lives on this frame for the whole layout call, which the source's captured pointer
    // needs.
    Names n{names};
    Result<Document> d = layout(t, n.source());
    // A failed layout stops the whole test run, so tests that expect refusal call layout directly
    // instead.
    if (!d)
        qFatal("layout failed: %s", qPrintable(d.message));
    return std::move(d.value);
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void shippedTemplatesLoad_data();
    void shippedTemplatesLoad();
    void refuses_data();
    void refuses();
    void saveAndLoad();
    void breaksPages_data();
    void breaksPages();
    void repeatsHeaderAndFooterWithPageCount();
    void titleOnceSummaryAfterTheLast();
    void fillsLabelColumns();
    void growsWrappedBands();
    void variables_data();
    void variables();
    void dropsBlanksOfEmptyValues_data();
    void dropsBlanksOfEmptyValues();
    void picture();
    void startsAtTheFirstRecord();
    void cancels();
    void refusesTooLargeReports();
    void paintsAPdf();
};

void TestReport::roundTrip()
{
    Template t = list(12.5);
    t.page.size = PageSetup::Size::Custom;
    t.page.customWidth = 100;
    t.page.customHeight = 150.25;
    t.page.landscape = true;
    t.page.columns = 2;
    t.page.columnGap = 3;
    Item styled = text("a [Name] & <b>\r\"x\"", 1.5, 2, 30, 4);
    styled.font = QStringLiteral("DejaVu Serif");
    styled.size = 7.5;
    styled.bold = styled.italic = styled.wrap = styled.frame = true;
    styled.align = HAlign::Right;
    styled.valign = VAlign::Bottom;
    Item line;
    line.type = Item::Type::Line;
    line.line = QLineF(0.1, 9, 0.3, 1);
    Item rect;
    rect.type = Item::Type::Rect;
    rect.box = QRectF(0, 0, 20, 10);
    rect.lineWidth = 0.5;
    Item picture;
    picture.type = Item::Type::Picture;
    picture.box = QRectF(5, 5, 30, 20);
    picture.keepAspect = false;
    picture.picture = QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10);
    t.band(BandKind::Summary) = band(20, {styled, line, rect, picture}, true);
    t.band(BandKind::PageHeader) = band(8, {});
    // Serializing and parsing back must give an equal template; the text holds &, <, a carriage
    // return and quotes, and the picture bytes hold a NUL and 0xff, so escaping and binary
    // encoding are both exercised.
    const Result<Template> back = parse(serialize(t));
    QVERIFY2(back.ok, qPrintable(back.message));
    QVERIFY(back.value == t);
    // Landscape swaps the custom sizes: 100 wide and 150.25 high turn into a page 150.25 wide and
    // 100 high.
    QCOMPARE(back.value.page.width(), 150.25);
    QCOMPARE(back.value.page.height(), 100.0);
}

void TestReport::shippedTemplatesLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("contacts");
    QTest::addColumn<int>("pages");
    // 3 x 8 labels on a page.
    QTest::newRow("labels, one page") << "Address labels.frf" << 24 << 1;
    QTest::newRow("labels, one more") << "Address labels.frf" << 25 << 2;
    // 27 rows under the title, then 28 a page.
    QTest::newRow("phone list") << "Phone list.frf" << 10 << 1;
    // 27 rows fit on the first page and 28 on each one after, so 200 rows take 27 + 6 x 28 = 195,
    // leaving 5 for page eight.
    QTest::newRow("phone list, many") << "Phone list.frf" << 200 << 8;
    // Five 52 mm cards a page.
    QTest::newRow("contact cards") << "Contact cards.frf" << 11 << 3;
    // 34 rows under the title, then 36 a page.
    QTest::newRow("birthday list") << "Birthday list.frf" << 34 << 1;
    QTest::newRow("birthday list, more") << "Birthday list.frf" << 35 << 2;
}

void TestReport::shippedTemplatesLoad()
{
    QFETCH(QString, file);
    QFETCH(int, contacts);
    QFETCH(int, pages);
    // ZANDOLIN_DATA_DIR is pasted into the string literal at compile time, so the shipped files
    // are read from the source tree.
    const Result<Template> t = load(QStringLiteral(ZANDOLIN_DATA_DIR "/Template/") + file);
    QVERIFY2(t.ok, qPrintable(t.message));
    const Document d = run(t.value, numbered(contacts));
    QCOMPARE(d.pageCount(), pages);
    // Each shipped template lays out on 210 x 297 mm pages.
    QCOMPARE(d.pageSize(), QSizeF(210, 297));
}

void TestReport::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The root opening tag alone; rows append their bands or page settings to it.
    const QByteArray head = "<zandolin-report version=\"1\">";
    // An empty expected text matches any message, so these rows only require that parsing fails
    // and says something.
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("not xml") << QByteArray("PK\x03\x04 zip") << "";
    QTest::newRow("other root") << QByteArray("<report version=\"1\"/>") << "not a report template";
    QTest::newRow("newer version") << QByteArray("<zandolin-report version=\"2\"/>") << "version";
    QTest::newRow("no version") << QByteArray("<zandolin-report/>") << "version";
    QTest::newRow("truncated") << head + "<band kind=\"data\"><text>[Name"
                               << "";
    QTest::newRow("unknown band") << head + "<band kind=\"footer\"/></zandolin-report>"
                                  << "kind";
    QTest::newRow("band twice") << head + "<band kind=\"data\"/><band kind=\"data\"/></zandolin-report>"
                                << "second";
    QTest::newRow("unknown item") << head + "<band kind=\"data\"><image/></band></zandolin-report>"
                                  << "not an item";
    QTest::newRow("element in text") << head + "<band kind=\"data\"><text><b/></text></band></zandolin-report>"
                                     << "cannot be inside";
    // 1e999 overflows a double to infinity, which must be refused naming the height attribute.
    QTest::newRow("huge number") << head + "<band kind=\"data\" height=\"1e999\"/></zandolin-report>"
                                 << "height";
    QTest::newRow("negative") << head + "<band kind=\"data\"><rect width=\"-4\"/></band></zandolin-report>"
                              << "width";
    QTest::newRow("nan") << head + "<band kind=\"data\"><line x1=\"nan\"/></band></zandolin-report>"
                         << "x1";
    QTest::newRow("font size 0") << head + "<band kind=\"data\"><text size=\"0\"/></band></zandolin-report>"
                                 << "size";
    QTest::newRow("columns") << head + "<page columns=\"100000\"/></zandolin-report>"
                             << "columns";
    // Together the two margins take 210 mm, the full width of an A4 page, leaving no room for the
    // body.
    QTest::newRow("margins") << head + "<page left=\"150\" right=\"60\"/></zandolin-report>"
                             << "margins";
    QTest::newRow("bad flag") << head + "<band kind=\"data\" auto-height=\"maybe\"/></zandolin-report>"
                              << "auto-height";
    QTest::newRow("second root") << head + "</zandolin-report><zandolin-report version=\"1\"/>"
                                 << "";
    QByteArray many = head + "<band kind=\"data\">";
    // The bound is inclusive, so MaxItemsPerBand + 1 rects are written: one more than a band may
    // hold.
    for (int i = 0; i <= MaxItemsPerBand; ++i)
        many += "<rect/>";
    QTest::newRow("too many items") << many + "</band></zandolin-report>"
                                    << "items";
    // MaxTextChars + 1 characters: one over the limit on text length.
    QTest::newRow("long text") << head + "<band kind=\"data\"><text>" + QByteArray(MaxTextChars + 1, 'x')
                                      + "</text></band></zandolin-report>"
                               << "longer";
    // Entities that expand a billion times are refused by the XML reader.
    QTest::newRow("entity bomb")
        << QByteArray("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>")
               + head
               + "<band kind=\"data\"><text>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</text></band></zandolin-report>"
        << "";
    // Spaces alone are enough: the size limit is checked with one byte over it.
    QTest::newRow("too large") << QByteArray(MaxFileBytes + 1, ' ') << "larger";
}

void TestReport::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // QString::contains with an empty string is true, which is what makes the empty-message rows
    // pass on any non-empty message.
    const Result<Template> t = parse(bytes);
    QVERIFY(!t.ok);
    QVERIFY(!t.message.isEmpty());
    QVERIFY2(t.message.contains(message), qPrintable(t.message));
}

void TestReport::saveAndLoad()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.frf");
    const Template t = list(9);
    QVERIFY(save(path, t).ok);
    const Result<Template> back = load(path);
    QVERIFY2(back.ok, qPrintable(back.message));
    QVERIFY(back.value == t);
    // A file that does not exist and a path naming a directory must both fail to load.
    QVERIFY(!load(dir.filePath("missing.frf")).ok);
    QVERIFY(!load(dir.path()).ok);
}

void TestReport::breaksPages_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("perPage");
    // 277 mm of body: 27 bands of 10 mm fit, the 28th goes over.
    QTest::newRow("none") << 10.0 << 0 << QList<int>{0};
    QTest::newRow("one") << 10.0 << 1 << QList<int>{1};
    QTest::newRow("full page") << 10.0 << 27 << QList<int>{27};
    QTest::newRow("one over") << 10.0 << 28 << QList<int>{27, 1};
    QTest::newRow("three pages") << 10.0 << 60 << QList<int>{27, 27, 6};
    // A 277 mm band fills the body exactly, so the second goes on a new page.
    QTest::newRow("exact fit") << 277.0 << 2 << QList<int>{1, 1};
    // A band taller than the page still prints, one a page.
    QTest::newRow("too tall") << 400.0 << 2 << QList<int>{1, 1};
}

void TestReport::breaksPages()
{
    QFETCH(double, height);
    QFETCH(int, count);
    QFETCH(QList<int>, perPage);
    const QStringList names = numbered(count);
    const Document d = run(list(height), names);
    QCOMPARE(d.pageCount(), perPage.size());
    QStringList printed;
    for (int p = 0; p < d.pageCount(); ++p) {
        QCOMPARE(d.texts(p).size(), perPage[p]);
        // Collected across pages, these must equal the input list in order: no record lost,
        // repeated or moved.
        printed += d.texts(p);
        // Each band below the one before, from the top margin.
        for (int i = 0; i < int(d.page(p).ops.size()); ++i)
            QCOMPARE(d.page(p).ops[size_t(i)].box.top(), 10 + i * height);
    }
    QCOMPARE(printed, names);
}

void TestReport::repeatsHeaderAndFooterWithPageCount()
{
    Template t = list(10);
    t.band(BandKind::PageHeader) = band(7, {text("Page [PAGE#] of [TOTALPAGES], from [Name]")});
    t.band(BandKind::PageFooter) = band(10, {text("end of page [PAGE#] at [Name]")});
    // 277 - 7 - 10 = 260 mm: 26 contacts a page.
    const Document d = run(t, numbered(60));
    QCOMPARE(d.pageCount(), 3);
    QCOMPARE(d.texts(0).first(), QStringLiteral("Page 1 of 3, from N1"));
    // The header takes its values from the first record on its page: N27 opens page two, since 26
    // came before.
    QCOMPARE(d.texts(1).first(), QStringLiteral("Page 2 of 3, from N27"));
    QCOMPARE(d.texts(2).first(), QStringLiteral("Page 3 of 3, from N53"));
    // 28 texts on page one: the header, 26 records and the footer.
    QCOMPARE(d.texts(0).size(), 28);
    QCOMPARE(d.texts(0)[1], QStringLiteral("N1"));
    // The footer sees N27, the record that did not fit, not N26, the last one printed above it.
    QCOMPARE(d.texts(0).last(), QStringLiteral("end of page 1 at N27"));
    // Past the end the source answers with the last record.
    QCOMPARE(d.texts(2).last(), QStringLiteral("end of page 3 at N60"));
    // The footer sits on the bottom margin.
    QCOMPARE(d.page(0).ops.back().box.top(), 297.0 - 10 - 10);
}

void TestReport::titleOnceSummaryAfterTheLast()
{
    Template t = list(10);
    t.band(BandKind::Title) = band(20, {text("Title")});
    t.band(BandKind::Summary) = band(15, {text("[LINE#] printed")});
    // 277 - 20 = 257: 25 on the first page, then 2, then the summary.
    Document d = run(t, numbered(27));
    QCOMPARE(d.pageCount(), 2);
    QCOMPARE(d.texts(0).first(), QStringLiteral("Title"));
    // 26 is the title plus the 25 records.
    QCOMPARE(d.texts(0).size(), 26);
    // [LINE#] in the summary counts every record printed, 27, not those on its own page.
    QCOMPARE(d.texts(1), QStringList({"N26", "N27", "27 printed"}));
    // On page two the summary follows two 10 mm bands from the 10 mm margin: 10 + 20 = 30.
    QCOMPARE(d.page(1).ops.back().box.top(), 30.0);
    // The title sits above the page header of the first page.
    t.band(BandKind::PageHeader) = band(5, {text("Header")});
    d = run(t, numbered(3));
    QCOMPARE(d.texts(0).mid(0, 3), QStringList({"Title", "Header", "N1"}));
    QCOMPARE(d.page(0).ops[0].box.top(), 10.0);
    // The header comes after the 20 mm title: 10 + 20 = 30.
    QCOMPARE(d.page(0).ops[1].box.top(), 30.0);
    // A default Band is not present, removing the header again.
    t.band(BandKind::PageHeader) = Band{};
    // A summary that does not fit goes to a page of its own.
    d = run(t, numbered(25));
    QCOMPARE(d.pageCount(), 2);
    QCOMPARE(d.texts(1), QStringList({"25 printed"}));
}

void TestReport::fillsLabelColumns()
{
    Template t;
    t.page.left = 0;
    t.page.top = 0.5;
    t.page.right = 0;
    t.page.bottom = 0;
    // The 210 mm body splits into three 70 mm columns; 296.5 mm of height holds eight 37 mm rows,
    // 24 labels a page, so 50 labels give 24, 24 and 2.
    t.page.columns = 3;
    t.band(BandKind::Data) = band(37, {text("[Name]", 6, 7, 58, 6)});
    const Document d = run(t, numbered(50));
    QCOMPARE(d.pageCount(), 3);
    QCOMPARE(d.texts(0).size(), 24);
    QCOMPARE(d.texts(2).size(), 2);
    QCOMPARE(d.texts(1).first(), QStringLiteral("N25"));
    // Left to right, then row by row: 70 mm columns.
    const auto at = [&d](int page, int i) { return d.page(page).ops[size_t(i)].box.topLeft(); };
    // Item offset (6, 7) plus the 0.5 mm top margin; each column adds 70 mm, each row 37 mm.
    QCOMPARE(at(0, 0), QPointF(6, 7.5));
    QCOMPARE(at(0, 1), QPointF(76, 7.5));
    QCOMPARE(at(0, 2), QPointF(146, 7.5));
    QCOMPARE(at(0, 3), QPointF(6, 44.5));
    // Label 24 is row 7, column 3: x = 140 + 6, y = 7.5 + 7 x 37 = 266.5.
    QCOMPARE(at(0, 23), QPointF(146, 7.5 + 7 * 37));
}

void TestReport::growsWrappedBands()
{
    Template t = list(10);
    Item wrapped = text("[Name]", 0, 2, 30, 5);
    wrapped.wrap = true;
    t.band(BandKind::Data) = band(10, {wrapped}, true);
    const QString longName = QStringLiteral("word ").repeated(40);
    const Document d = run(t, {"short", longName, "after"});
    const auto &ops = d.page(0).ops;
    // First band at the 10 mm margin, item 2 mm below it; the short name keeps the 10 mm height,
    // so the next item sits at 22.
    QCOMPARE(ops[0].box.top(), 12.0);
    QCOMPARE(ops[1].box.top(), 22.0);
    // Forty words in 30 mm take many lines: the band grows, the next one
    // comes below it, and the text gets the room it was measured for.
    QVERIFY(ops[1].box.height() > 30);
    // The grown band ends exactly at the bottom of its text, so the next band's item lands 2 mm
    // below it.
    QCOMPARE(ops[2].box.top(), ops[1].box.bottom() + 2);
    // The short text's box runs from 2 mm to the bottom of its 10 mm band: 8 mm, not the 5 mm it
    // was drawn with.
    QCOMPARE(ops[0].box.height(), 8.0);
}

void TestReport::variables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    QTest::newRow("plain") << "no variables"
                           << "no variables";
    QTest::newRow("value") << "Dear [Name],"
                           << "Dear Ann,";
    // Lookups are case-sensitive: [name] is unanswered, like [Nope], and kept as written.
    QTest::newRow("unanswered") << "[Nope] and [name]"
                                << "[Nope] and [name]";
    // A doubled opening bracket prints one bracket and is not read as the start of a variable.
    QTest::newRow("escaped bracket") << "[[Name]"
                                     << "[Name]";
    QTest::newRow("unclosed") << "a [Name"
                              << "a [Name";
    // Only the innermost bracketed name is replaced; the outer brackets stay text.
    QTest::newRow("nested") << "[a [Name]]"
                            << "[a Ann]";
    QTest::newRow("empty name") << "[]"
                                << "[]";
    QTest::newRow("line number") << "#[LINE#]"
                                 << "#1";
    QTest::newRow("page") << "[PAGE#]/[TOTALPAGES]"
                          << "1/1";
    QTest::newRow("date") << "[DATE]" << QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
    QTest::newRow("time") << "[TIME]" << QLocale().toString(QTime(14, 7), QLocale::ShortFormat);
    // Lone carriage returns and CR LF pairs both print as a single newline.
    QTest::newRow("cr") << "a\rb\r\nc"
                        << "a\nb\nc";
}

void TestReport::variables()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    Template t = list(10);
    t.band(BandKind::Data).items[0].text = text;
    Names n{{"Ann"}};
    LayoutOptions o;
    // A fixed time makes the [DATE] and [TIME] rows comparable with strings built from the same
    // date in the current locale.
    o.now = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    const Result<Document> d = layout(t, n.source(), o);
    QVERIFY(d.ok);
    QCOMPARE(d.value.texts(0), QStringList{printed});
}

void TestReport::dropsBlanksOfEmptyValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("printed");
    // With an empty value one blank next to the variable goes with it, so no double or stray space
    // is left.
    QTest::newRow("leading") << "[Name] Smith"
                             << ""
                             << "Smith";
    QTest::newRow("trailing") << "Smith [Name]"
                              << ""
                              << "Smith";
    QTest::newRow("middle") << "A [Name] B"
                            << ""
                            << "A B";
    QTest::newRow("alone") << " [Name] "
                           << ""
                           << "";
    QTest::newRow("own blanks kept") << "  A  [Name]"
                                     << "x"
                                     << "  A  x";
    // Trailing blanks before the empty value go, while the text's own leading blanks stay.
    QTest::newRow("own blanks, empty value") << "  A  [Name]"
                                             << ""
                                             << "  A";
    QTest::newRow("each line") << "[Name] a\r[Name] b"
                               << ""
                               << "a\nb";
    // Only answered variables drop blanks; [Nope] stays, while the space after it leaves with the
    // empty name.
    QTest::newRow("unknown kept") << "[Nope] [Name]"
                                  << ""
                                  << "[Nope]";
}

void TestReport::dropsBlanksOfEmptyValues()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, printed);
    Template t = list(10);
    t.band(BandKind::Data).items[0].text = text;
    QCOMPARE(run(t, {name}).texts(0), QStringList{printed});
}

void TestReport::picture()
{
    // A red square drawn into a wide box keeps its shape, centred; a
    // picture that does not decode draws nothing and fails nothing.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(red.save(&buffer, "PNG"));
    Item good;
    good.type = Item::Type::Picture;
    good.box = QRectF(0, 0, 40, 10);
    good.picture = png;
    Item bad = good;
    bad.picture = "not an image";
    Template t;
    t.page.size = PageSetup::Size::Custom;
    t.page.customWidth = 40;
    t.page.customHeight = 20;
    t.page.left = t.page.top = t.page.right = t.page.bottom = 0;
    t.band(BandKind::Title) = band(10, {good});
    t.band(BandKind::Summary) = band(10, {bad});
    // Parsing back first shows the picture bytes survive serialization unchanged before the layout
    // draws them.
    const Result<Template> back = parse(serialize(t));
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(back.value.band(BandKind::Title).items[0].picture, png);
    // With no records the title and summary still lay out, one above the other.
    const Document d = run(back.value, {});
    QImage page(400, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    d.paint(painter, 0, 10);
    painter.end();
    // The 400 x 200 image matches the 40 x 20 mm page at 10 pixels a millimetre: (200, 50) is (20,
    // 5) mm, the middle of the title box, where the 10 mm square sits centred from 15 to 25 mm.
    QCOMPARE(page.pixelColor(200, 50), QColor(Qt::red));
    // (2, 5) mm lies in the title box but outside the centred square.
    QCOMPARE(page.pixelColor(20, 50), QColor(Qt::white));
    // (20, 15) mm is inside the summary, where the undecodable picture left white.
    QCOMPARE(page.pixelColor(200, 150), QColor(Qt::white));

    // Not Base64, and larger than a picture may be.
    const QByteArray head = "<zandolin-report version=\"1\"><band kind=\"data\"><picture>";
    QVERIFY(!parse(head + "@@@@</picture></band></zandolin-report>").ok);
    // Base64 of MaxPictureBytes + 3 raw bytes, which decodes past the picture limit.
    const QByteArray big = QByteArray(MaxPictureBytes + 3, 'x').toBase64();
    const Result<Template> tooBig = parse(head + big + "</picture></band></zandolin-report>");
    QVERIFY(!tooBig.ok);
    QVERIFY2(tooBig.message.contains(QLatin1String("picture")), qPrintable(tooBig.message));
}

void TestReport::startsAtTheFirstRecord()
{
    // A source left at its end by an earlier run is walked again from the
    // start, and a value holding a page mark does not become a page number.
    Names n{{"A", QString(QChar(0xE000))}};
    // Position 2 is past both records, as if an earlier walk had ended there.
    n.pos = 2;
    Result<Document> d = layout(list(10), n.source());
    QVERIFY(d.ok);
    // Exactly one rewind, at the start of the layout.
    QCOMPARE(n.firstCalls, 1);
    // The private-use character comes back as the replacement character, not as anything drawn
    // from the page.
    QCOMPARE(d.value.texts(0), QStringList({"A", QString(QChar::ReplacementCharacter)}));
}

void TestReport::cancels()
{
    Names n{numbered(2000)};
    LayoutOptions o;
    QList<int> seen;
    o.progress = [&seen](int done) {
        seen << done;
        // Returning false once 512 records are done cancels the layout.
        return done < 512;
    };
    const Result<Document> d = layout(list(10), n.source(), o);
    QVERIFY(!d.ok);
    QCOMPARE(d.message, QStringLiteral("Cancelled"));
    // Progress is reported every 256 records, and no call follows the one that cancelled.
    QCOMPARE(seen, QList<int>({256, 512}));
}

void TestReport::refusesTooLargeReports()
{
    Template t = list(1);
    t.band(BandKind::Data).items.assign(MaxItemsPerBand, text("[Name]"));
    Names n{numbered(30)};
    LayoutOptions o;
    // 30 records of MaxItemsPerBand items each give three times the allowed ops, while 10 records
    // reach the limit exactly and still pass, so the limit itself is allowed.
    o.maxOps = 10 * MaxItemsPerBand;
    Result<Document> d = layout(t, n.source(), o);
    QVERIFY(!d.ok);
    QVERIFY2(d.message.contains(QLatin1String("drawing operations")), qPrintable(d.message));
    n.names = numbered(10);
    QVERIFY(layout(t, n.source(), o).ok);
}

void TestReport::paintsAPdf()
{
    Template t = list(10);
    t.band(BandKind::PageHeader) = band(10, {text("[PAGE#]")});
    // A 10 mm header leaves 267 mm, 26 rows a page: 26, 26 and 8 make three pages.
    const Document d = run(t, numbered(60));
    const QByteArray bytes = pdf(d, QStringLiteral("Test"));
    QVERIFY(bytes.startsWith("%PDF-"));
    // Requiring a newline, carriage return or space after the name counts page objects without
    // also counting the /Type /Pages node.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    QVERIFY(savePdf(path, d).ok);
    // More than 1000 bytes shows the saved file holds real content, not just a header.
    QVERIFY(QFileInfo(path).size() > 1000);
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
