// The HTML template engine: markers, macros and their order, values as
// text of the page, and the same bytes as the plain step-by-step definition.
#include "book/FieldTable.h"
#include "exchange/TemplateEngine.h"

#include <QTemporaryDir>
#include <QtTest>

#include <random>

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

// Ten records, as "$$TOTALCONTACTS" needs a book of ten.
std::vector<TEnreg> sampleBook()
{
    // Ten records, so the default context count of 10 matches the book; records 5 to 9 keep every
    // field empty.
    std::vector<TEnreg> book(10);
    TEnreg &john = book[0];
    john.setText(TEnreg::Name, "John");
    john.setText(TEnreg::Surname, "Doe");
    // Holds every character the escape touches plus an apostrophe, which the expected page keeps
    // as it is.
    john.setText(TEnreg::Street, "<b>&\"'</b>");
    // The CR LF goes into the page unchanged, so one template line can become two output lines.
    john.setText(TEnreg::Comment, "line 1\r\nline 2");
    john.setText(TEnreg::Birthday, "01/02/1990");
    john.setChild(0, "Tom");
    john.setChild(1, "Lea");
    TEnreg &ann = book[1];
    ann.setText(TEnreg::Name, "Ann");
    ann.setText(TEnreg::Surname, "O'Hara");
    // The comment step runs after the name step and before the spouse and global steps, so this
    // renders as "05/03/2024, $$ITEM_NAME and Sam".
    ann.setText(TEnreg::Comment, "$$DATE, $$ITEM_NAME and $$ITEM_SPOUSE");
    ann.setText(TEnreg::Spouse, "Sam");
    // Record 2's empty name and record 3's "$" let a value join the text around it:
    // "$$ITEM_NAME$ITEM_SURNAME" becomes "$ITEM_SURNAME" for record 2 but "$$ITEM_SURNAME", then
    // "Smith", for record 3.
    book[2].setText(TEnreg::Comment, "comment 2"); // and an empty first name
    book[3].setText(TEnreg::Name, "$");
    book[3].setText(TEnreg::Surname, "Smith");
    TEnreg &jo = book[4];
    // Jo's name, note, spouse and children carry quotes, angle brackets and ampersands to show
    // each value is escaped on its own.
    jo.setText(TEnreg::Name, "Jo \"JJ\" <Smith> & co");
    jo.setText(TEnreg::Comment, "<script>alert(1)</script> $$ITEM_SPOUSE &amp;");
    jo.setText(TEnreg::Spouse, "Al & Bo");
    jo.setChild(0, "<i>Kid</i>");
    jo.setChild(2, "Tom & Lea");
    return book;
}

// Splits on LF only, so the test templates join their lines with LF; for empty text problems()
// builds an empty list itself, so that row has no line at all.
QList<QByteArray> lines(const QByteArray &text)
{
    return text.split('\n');
}

// The clock always returns kNow, so the date and time macros give 05/03/2024 and 14:07:09; with no
// file name the three file macros give NA.
TemplateEngine::Context context(int bookCount = 10, const QString &fileName = {})
{
    TemplateEngine::Context c;
    c.BookCount = bookCount;
    c.BookFileName = fileName;
    c.clock = [] { return kNow; };
    return c;
}

// A value as text of the page, by the plain definition.
QByteArray escape(QByteArray v)
{
    // The ampersand must be replaced first, or the "&" of the entities added after it would be
    // escaped again; the apostrophe is left alone.
    return v.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
}

// What an item macro puts into the page: its text escaped, or each child
// escaped and followed by the separator, which stays markup.
QByteArray pageValue(const TEnreg &record, const FieldInfo &f)
{
    // A children field spans slotCount slots, and each slot adds its escaped text and one
    // separator, even when empty: record 1 has no children and gets ten separators.
    if (!f.isChildren())
        return escape(record.textCopy(f.slot));
    QByteArray out;
    for (int c = 0; c < f.slotCount; ++c)
        out += escape(record.textCopy(f.slot + c)) + TemplateEngine::ChildSeparator;
    return out;
}

// The engine's definition, one replace step after the other on each line.
QByteArray stepByStep(const QList<QByteArray> &tpl, const std::vector<TEnreg> &book, const std::vector<int> &output,
                      const TemplateEngine::Context &c)
{
    // Later matches overwrite earlier ones, so the last line holding each marker becomes the begin
    // or end line.
    qsizetype b = -1, e = -1;
    for (qsizetype i = 0; i < tpl.size(); ++i) {
        if (tpl[i].contains(TemplateEngine::BeginMarker))
            b = i;
        if (tpl[i].contains(TemplateEngine::EndMarker))
            e = i;
    }
    // With no begin, no end, or an end line not after the begin line (the same line included), the
    // definition gives nothing, which sameAsStepByStep reads as a failed render.
    if (b < 0 || e <= b)
        return {};
    // Read once here, while the engine reads the clock line by line; both give the same bytes only
    // because the test clock is constant.
    const QDateTime now = c.clock();
    const QByteArray date = now.date().toString(u"dd/MM/yyyy").toLatin1();
    const QByteArray time = now.time().toString(u"HH:mm:ss").toLatin1();
    // The name is what follows the last slash and the path runs up to and includes it, e.g.
    // "/no/a&b <\"c\">/Tom & Lea.zdl" gives "Tom & Lea.zdl" and "/no/a&b <\"c\">/".
    const qsizetype slash = c.BookFileName.lastIndexOf(u'/');
    const QByteArray name = c.BookFileName.isEmpty() ? "NA" : escape(c.BookFileName.mid(slash + 1).toLatin1());
    const QByteArray path = c.BookFileName.isEmpty() ? "NA" : escape(c.BookFileName.left(slash + 1).toLatin1());
    // The definition is only run with file names that do not exist, for which the engine reports
    // -1 as the size.
    const QByteArray size = c.BookFileName.isEmpty() ? "NA" : "-1";
    // Applies the six globals in the order of globalMacros(), each through the engine's own
    // replaceMacro step, so a value put in by one step can be filled by a later step.
    auto globals = [&](QByteArray &line, int total) {
        const QByteArray values[] = {date, time, QByteArray::number(total), name, path, size};
        for (int g = 0; g < 6; ++g)
            TemplateEngine::replaceMacro(line, TemplateEngine::globalMacros()[size_t(g)], values[g]);
    };
    QByteArray out;
    for (qsizetype i = 0; i < b; ++i) {
        QByteArray line = tpl[i];
        globals(line, c.BookCount);
        // Every output line ends in CR LF, the last line included.
        out += line + "\r\n";
    }
    // The begin line only loses its marker: it gets no global macros, so "$$ITEM_BEGIN
    // $$TOTALCONTACTS" renders as " $$TOTALCONTACTS".
    QByteArray line = tpl[b];
    TemplateEngine::replaceMacro(line, TemplateEngine::BeginMarker, "");
    out += line + "\r\n";
    // The block lines repeat once for each record in output order; item fields go first in
    // itemFieldOrder(), then the globals.
    for (int record : output)
        for (qsizetype i = b + 1; i < e; ++i) {
            line = tpl[i];
            for (int n : TemplateEngine::itemFieldOrder()) {
                const FieldInfo &f = *FieldTable::byNumber(n);
                TemplateEngine::replaceMacro(line, f.macro, pageValue(book[size_t(record)], f));
            }
            // Inside the block the total is one less than the book count: 10 shows as 9.
            globals(line, c.BookCount - 1);
            out += line + "\r\n";
        }
    // The end line is handled like the begin line: the marker is removed and no globals are
    // applied.
    line = tpl[e];
    TemplateEngine::replaceMacro(line, TemplateEngine::EndMarker, "");
    out += line + "\r\n";
    for (qsizetype i = e + 1; i < tpl.size(); ++i) {
        line = tpl[i];
        globals(line, c.BookCount);
        out += line + "\r\n";
    }
    return out;
}

} // namespace

// Checks TemplateEngine by its rendered bytes, its problem codes, its step order and its line
// reading, and checks the shipped templates.
class TestTemplate : public QObject
{
    Q_OBJECT
private slots:
    void render_data();
    void render();
    void problems_data();
    void problems();
    void fileMacros();
    void clockIsReadForEveryLine();
    void stepOrder();
    void sameAsStepByStep();
    void linesOf_data();
    void linesOf();
    void templateFileWithByteOrderMark();
    void shippedTemplatesUseEveryMacro();
};

void TestTemplate::render_data()
{
    QTest::addColumn<QByteArray>("tpl"); // lines joined by LF
    QTest::addColumn<std::vector<int>>("output");
    QTest::addColumn<QByteArray>("expected");
    const std::vector<int> both{0, 1};
    QTest::newRow("header, block per contact, footer")
        << QByteArray("<ul>\n$$ITEM_BEGIN\n<li>$$ITEM_NAME $$ITEM_SURNAME</li>\n$$ITEM_END\n</ul>") << both
        << QByteArray("<ul>\r\n\r\n<li>John Doe</li>\r\n<li>Ann O'Hara</li>\r\n\r\n</ul>\r\n");
    // The earlier "a $$ITEM_BEGIN" line counts as a header line and only gets global macros, so
    // its marker text stays.
    QTest::newRow("the last begin line wins") << QByteArray("a $$ITEM_BEGIN\n$$ITEM_BEGIN\n$$ITEM_NAME\n$$ITEM_END")
                                              << both << QByteArray("a $$ITEM_BEGIN\r\n\r\nJohn\r\nAnn\r\n\r\n");
    // The first end line sits between the begin line and the last end line, so it is a block line
    // and repeats for each record.
    QTest::newRow("the last end line wins") << QByteArray("$$ITEM_BEGIN\n$$ITEM_NAME\n$$ITEM_END x\n$$ITEM_END") << both
                                            << QByteArray("\r\nJohn\r\n$$ITEM_END x\r\nAnn\r\n$$ITEM_END x\r\n\r\n");
    QTest::newRow("tags around the begin marker are written once")
        << QByteArray("<table>$$ITEM_BEGIN</table>\n<tr>$$ITEM_NAME</tr>\n$$ITEM_END") << both
        << QByteArray("<table></table>\r\n<tr>John</tr>\r\n<tr>Ann</tr>\r\n\r\n");
    QTest::newRow("a second occurrence stays literal")
        << QByteArray("$$ITEM_BEGIN\n$$ITEM_NAME $$ITEM_NAME\n$$ITEM_END") << both
        << QByteArray("\r\nJohn $$ITEM_NAME\r\nAnn $$ITEM_NAME\r\n\r\n");
    QTest::newRow("lower case and unknown macros stay literal")
        << QByteArray("$$ITEM_BEGIN\n$$item_name $$date $$FOO $$ $\n$$ITEM_END") << std::vector<int>{0}
        << QByteArray("\r\n$$item_name $$date $$FOO $$ $\r\n\r\n");
    // With one record: 10 in the header and footer, 9 inside the block, and the marker lines keep
    // their macro text.
    QTest::newRow("total one less inside the block")
        << QByteArray("$$TOTALCONTACTS\n$$ITEM_BEGIN $$TOTALCONTACTS\n$$TOTALCONTACTS\n$$ITEM_END $$TOTALCONTACTS\n"
                      "$$TOTALCONTACTS")
        << std::vector<int>{1} << QByteArray("10\r\n $$TOTALCONTACTS\r\n9\r\n $$TOTALCONTACTS\r\n10\r\n");
    QTest::newRow("item macros outside the block stay literal")
        << QByteArray("$$ITEM_NAME $$DATE\n$$ITEM_BEGIN\nx\n$$ITEM_END\n$$ITEM_SURNAME $$TIME") << both
        << QByteArray("$$ITEM_NAME 05/03/2024\r\n\r\nx\r\nx\r\n\r\n$$ITEM_SURNAME 14:07:09\r\n");
    QTest::newRow("a two-line comment splits the output line")
        << QByteArray("$$ITEM_BEGIN\n[$$ITEM_COMMENT]\n$$ITEM_END") << std::vector<int>{0}
        << QByteArray("\r\n[line 1\r\nline 2]\r\n\r\n");
    QTest::newRow("a value is text: markup characters escaped, quotes and line breaks kept")
        << QByteArray("$$ITEM_BEGIN\n<p title=\"$$ITEM_STREET\">$$ITEM_COMMENT</p>\n$$ITEM_END") << std::vector<int>{0}
        << QByteArray("\r\n<p title=\"&lt;b&gt;&amp;&quot;'&lt;/b&gt;\">line 1\r\nline 2</p>\r\n\r\n");
    QTest::newRow("a name with <, & and \" is text of the page")
        << QByteArray("<h1>$$ITEM_BEGIN</h1>\n<b>$$ITEM_NAME</b>\n$$ITEM_END") << std::vector<int>{4}
        << QByteArray("<h1></h1>\r\n<b>Jo &quot;JJ&quot; &lt;Smith&gt; &amp; co</b>\r\n\r\n");
    QTest::newRow("a script in a note stays text; its macro text is still filled, escaped")
        << QByteArray("$$ITEM_BEGIN\n$$ITEM_COMMENT\n$$ITEM_END") << std::vector<int>{4}
        << QByteArray("\r\n&lt;script&gt;alert(1)&lt;/script&gt; Al &amp; Bo &amp;amp;\r\n\r\n");
    QTest::newRow("children escaped, the separators after them markup")
        << QByteArray("$$ITEM_BEGIN\n$$ITEM_CHILDREN\n$$ITEM_END") << std::vector<int>{4}
        << QByteArray("\r\n&lt;i&gt;Kid&lt;/i&gt;<BR><BR>Tom &amp; Lea<BR><BR><BR><BR><BR><BR><BR><BR>\r\n\r\n");
    // John has two children, so his line holds ten separators after the names; Ann has none and
    // gets the ten separators alone.
    QTest::newRow("ten separators after the children")
        << QByteArray("$$ITEM_BEGIN\n$$ITEM_CHILDREN|\n$$ITEM_END") << both
        << QByteArray(
               "\r\nTom<BR>Lea<BR><BR><BR><BR><BR><BR><BR><BR><BR>|\r\n<BR><BR><BR><BR><BR><BR><BR><BR><BR><BR>|\r\n"
               "\r\n");
    QTest::newRow("macro text in a value: later steps fill it in")
        << QByteArray("$$ITEM_BEGIN\n$$ITEM_COMMENT\n$$ITEM_END") << std::vector<int>{1}
        << QByteArray("\r\n05/03/2024, $$ITEM_NAME and Sam\r\n\r\n");
    // Record 2 turns "$$ITEM_$$ITEM_NAMECOMMENT" into "$$ITEM_COMMENT", which the later comment
    // step fills; record 3's "$" gives "$$ITEM_$COMMENT", which is no macro.
    QTest::newRow("a value that completes a macro around it")
        << QByteArray("$$ITEM_BEGIN\n$$ITEM_$$ITEM_NAMECOMMENT\n$$ITEM_NAME$ITEM_SURNAME\n$$ITEM_END")
        << std::vector<int>{2, 3} << QByteArray("\r\ncomment 2\r\n$ITEM_SURNAME\r\n$$ITEM_$COMMENT\r\nSmith\r\n\r\n");
    // With no records the block lines never appear, but the begin and end lines are still written
    // without their markers.
    QTest::newRow("an empty output list") << QByteArray("h\na$$ITEM_BEGIN\n$$ITEM_NAME\nb$$ITEM_END\nf")
                                          << std::vector<int>{} << QByteArray("h\r\na\r\nb\r\nf\r\n");
    QTest::newRow("a block of no lines") << QByteArray("$$ITEM_BEGIN\n$$ITEM_END") << both << QByteArray("\r\n\r\n");
    // Bytes above 127 are neither escaped nor converted, in the template or in the values.
    QTest::newRow("code page bytes go out as they are")
        << QByteArray("\xE9\x80\n$$ITEM_BEGIN\n\xA0$$ITEM_BIRTHDAY\n$$ITEM_END") << std::vector<int>{0}
        << QByteArray("\xE9\x80\r\n\r\n\xA0"
                      "01/02/1990\r\n\r\n");
}

void TestTemplate::render()
{
    QFETCH(QByteArray, tpl);
    QFETCH(std::vector<int>, output);
    QFETCH(QByteArray, expected);
    const auto book = sampleBook();
    const TemplateEngine::Outcome o = TemplateEngine::render(lines(tpl), book, output, context());
    QVERIFY(o.ok());
    QCOMPARE(o.bytes, expected);
}

void TestTemplate::problems_data()
{
    QTest::addColumn<QByteArray>("tpl");
    QTest::addColumn<std::vector<int>>("problems");
    // From the rows: a missing begin gives 6, a missing end gives 7, and an end not after the
    // begin gives 8; a missing end with a begin present also counts as before the begin.
    QTest::newRow("no begin line") << QByteArray("a\n$$ITEM_END") << std::vector<int>{6};
    QTest::newRow("no end line (it is also before the begin)")
        << QByteArray("$$ITEM_BEGIN\na") << std::vector<int>{7, 8};
    QTest::newRow("no marker at all") << QByteArray("<p>") << std::vector<int>{6, 7};
    QTest::newRow("no line at all") << QByteArray() << std::vector<int>{6, 7};
    QTest::newRow("end before begin") << QByteArray("$$ITEM_END\n$$ITEM_BEGIN") << std::vector<int>{8};
    QTest::newRow("last end before last begin")
        << QByteArray("$$ITEM_BEGIN\n$$ITEM_END\n$$ITEM_BEGIN") << std::vector<int>{8};
    QTest::newRow("both markers on one line") << QByteArray("x\n$$ITEM_BEGIN $$ITEM_END\ny") << std::vector<int>{8};
    QTest::newRow("markers in lower case") << QByteArray("$$item_begin\n$$item_end") << std::vector<int>{6, 7};
}

void TestTemplate::problems()
{
    QFETCH(QByteArray, tpl);
    QFETCH(std::vector<int>, problems);
    const QList<QByteArray> l = tpl.isEmpty() ? QList<QByteArray>{} : lines(tpl);
    const TemplateEngine::Outcome o = TemplateEngine::render(l, sampleBook(), std::vector<int>{0, 1}, context());
    QCOMPARE(o.problems, problems);
    // Any problem means no output bytes at all, not a partial page.
    QVERIFY(!o.ok());
    QVERIFY(o.bytes.isEmpty());
}

void TestTemplate::fileMacros()
{
    const QList<QByteArray> tpl = lines("$$FILENAME|$$FILEPATH|$$FILESIZE\n$$ITEM_BEGIN\n$$ITEM_END");
    const auto book = sampleBook();
    auto header = [&](const QString &fileName) {
        const QByteArray out = TemplateEngine::render(tpl, book, {}, context(10, fileName)).bytes;
        // Only the first output line, the header, is compared.
        return out.left(out.indexOf("\r\n"));
    };
    QCOMPARE(header(QString()), QByteArray("NA|NA|NA"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("my book.zdl"));
    const QByteArray folder = QFile::encodeName(dir.path()) + "/";
    // The path keeps its trailing slash and is encoded as QFile does for file names; a file that
    // does not exist yet has size -1.
    QCOMPARE(header(path), "my book.zdl|" + folder + "|-1");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    // After five bytes are written the size reads 5, so the engine looks at the file at render
    // time.
    QCOMPARE(header(path), "my book.zdl|" + folder + "|5");
    // The book's name is text of the page too.
    QCOMPARE(header(QStringLiteral("/no/a&b <\"c\">/Tom & Lea.zdl")),
             QByteArray("Tom &amp; Lea.zdl|/no/a&amp;b &lt;&quot;c&quot;&gt;/|-1"));
}

void TestTemplate::clockIsReadForEveryLine()
{
    int calls = 0;
    TemplateEngine::Context c = context();
    // Each read moves the clock one second on; the output shows one read per line with a time or
    // date macro (09 header, 10 and 11 block, 12 footer), while "x" and the marker lines take
    // none.
    c.clock = [&] { return kNow.addSecs(calls++); };
    const QByteArray out = TemplateEngine::render(lines("$$TIME\nx\n$$ITEM_BEGIN\n$$TIME $$DATE\n$$ITEM_END\n$$TIME"),
                                                  sampleBook(), std::vector<int>{0, 1}, c)
                               .bytes;
    QCOMPARE(out, QByteArray("14:07:09\r\nx\r\n\r\n14:07:10 05/03/2024\r\n14:07:11 05/03/2024\r\n\r\n14:07:12\r\n"));
}

void TestTemplate::stepOrder()
{
    // The table order: every field by number, except that the birthday
    // comes before the children, last.
    const auto order = TemplateEngine::itemFieldOrder();
    // Indexes 45 to 47 are the last three steps: field 46, then the birthday, then the children.
    QCOMPARE(int(order.size()), FieldTable::ContactFieldCount);
    QCOMPARE(order[45], 46);
    QCOMPARE(order[46], FieldTable::BirthdayField);
    QCOMPARE(order[47], FieldTable::ChildrenField);
    const auto g = TemplateEngine::globalMacros();
    QCOMPARE(QList<QByteArrayView>(g.begin(), g.end()),
             (QList<QByteArrayView>{"$$DATE", "$$TIME", "$$TOTALCONTACTS", "$$FILENAME", "$$FILEPATH", "$$FILESIZE"}));
}

void TestTemplate::sameAsStepByStep()
{
    // Templates and values cut from macro texts, dollars and letters, so
    // values complete, split and repeat macros in every way.
    std::vector<QByteArray> pieces = {"$",          "$$", "ITEM_", "NAME", "x",  " ",    "<BR>", "COMMENT",
                                      "$ITEM_NAME", "&",  "<",     ">",    "\"", "&lt;", ";"};
    for (const FieldInfo &f : FieldTable::all())
        if (*f.macro)
            pieces.push_back(f.macro);
    for (const QByteArrayView g : TemplateEngine::globalMacros())
        pieces.push_back(g.toByteArray());
    // The fixed seed makes every run draw the same 3000 templates, so a failure can be repeated.
    std::mt19937 rng(12345);
    auto text = [&](int maxPieces) {
        QByteArray t;
        // From zero up to maxPieces pieces, so empty values and empty lines also occur.
        const int n = int(rng() % unsigned(maxPieces + 1));
        for (int i = 0; i < n; ++i)
            t += pieces[rng() % pieces.size()];
        return t;
    };
    for (int round = 0; round < 3000; ++round) {
        // Each text slot of each of the three records is filled with a one in four chance.
        std::vector<TEnreg> book(3);
        for (TEnreg &r : book)
            for (int slot = 0; slot < TEnreg::TextCount; ++slot)
                if (rng() % 4 == 0)
                    r.setText(slot, text(3));
        QList<QByteArray> tpl;
        const int header = int(rng() % 3), block = int(rng() % 4), footer = int(rng() % 3);
        for (int i = 0; i < header; ++i)
            tpl << text(6);
        // The begin and end markers each sit on their own line inside random text, with random
        // header, block and footer lines around them.
        tpl << text(2) + TemplateEngine::BeginMarker + text(2);
        for (int i = 0; i < block; ++i)
            tpl << text(8);
        tpl << text(2) + TemplateEngine::EndMarker + text(2);
        for (int i = 0; i < footer; ++i)
            tpl << text(6);
        const std::vector<int> output{2, 0, 1};
        // The file name holds markup characters and macro text and does not exist, so the size is
        // -1 in both the engine and the definition.
        const TemplateEngine::Context c = context(3, QStringLiteral("/no/such/<folder>/b&\"$$DATE\".zdl"));
        const TemplateEngine::Outcome o = TemplateEngine::render(tpl, book, output, c);
        const QByteArray expected = stepByStep(tpl, book, output, c);
        // The engine succeeds exactly when the definition finds a usable pair of marker lines.
        QCOMPARE(o.ok(), !expected.isEmpty());
        // Logs the template before the comparison fails, so the failing case can be seen.
        if (o.bytes != expected) {
            qWarning() << "template" << tpl;
            QCOMPARE(o.bytes, expected);
        }
    }
}

void TestTemplate::linesOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::addColumn<bool>("lossless");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QList<QByteArray>{"a", "b"} << true;
    QTest::newRow("a final break ends the last line")
        << QStringLiteral("a\nb\n") << QList<QByteArray>{"a", "b"} << true;
    QTest::newRow("lone CR and LF, empty lines")
        << QStringLiteral("a\rb\n\r\nc") << QList<QByteArray>{"a", "b", "", "c"} << true;
    QTest::newRow("nothing") << QString() << QList<QByteArray>{} << true;
    QTest::newRow("one empty line") << QStringLiteral("\n") << QList<QByteArray>{""} << true;
    QTest::newRow("code page") << QStringLiteral("\u00e9\u20ac") << QList<QByteArray>{"\xE9\x80"} << true;
    // A character outside the code page becomes "?" and reports the conversion as lossy.
    QTest::newRow("outside the code page") << QStringLiteral("a\u4e2d") << QList<QByteArray>{"a?"} << false;
}

void TestTemplate::linesOf()
{
    QFETCH(QString, text);
    QFETCH(QList<QByteArray>, expected);
    QFETCH(bool, lossless);
    // ok starts at the opposite of the expected value, so the check shows that linesOf wrote it.
    bool ok = !lossless;
    QCOMPARE(TemplateEngine::linesOf(text, &ok), expected);
    QCOMPARE(ok, lossless);
}

void TestTemplate::templateFileWithByteOrderMark()
{
    // With the UTF-8 mark the text is decoded and converted to the code page, so "h\xC3\xA9"
    // becomes "h\xE9" and the mark is dropped.
    QCOMPARE(TemplateEngine::linesOfFile("\xEF\xBB\xBFh\xC3\xA9\r\n$$ITEM_BEGIN"),
             (QList<QByteArray>{"h\xE9", "$$ITEM_BEGIN"}));
    // Without the mark the bytes are the code page's, kept as they are.
    QCOMPARE(TemplateEngine::linesOfFile("h\xC3\xA9\n"), (QList<QByteArray>{"h\xC3\xA9"}));
}

void TestTemplate::shippedTemplatesUseEveryMacro()
{
    // Between them the shipped templates show every macro; each fills a
    // contact with no field at all and one with every field, leaving no
    // macro text behind.
    const QDir dir(QStringLiteral(ZANDOLIN_DATA_DIR "/Template"));
    const QStringList files = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
    QCOMPARE(files.size(), 3);
    std::vector<TEnreg> book(2);
    // Record 0 has no field; record 1 has "v<&>" in every slot, so any value left unescaped shows
    // up in the page.
    for (int slot = 0; slot < TEnreg::TextCount; ++slot)
        book[1].setText(slot, "v<&>");
    QByteArray all;
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        all += text;
        bool lossless = false;
        const QList<QByteArray> lines = TemplateEngine::linesOfFile(text, &lossless);
        QVERIFY(lossless);
        const TemplateEngine::Outcome o = TemplateEngine::render(lines, book, std::vector<int>{0, 1}, context());
        QVERIFY2(o.ok(), qPrintable(name));
        QVERIFY2(!o.bytes.contains("$$"), qPrintable(name));
        QVERIFY2(!o.bytes.contains("v<&>"), qPrintable(name)); // every value escaped
    }
    // Taken together, the three files name every field that has macro text and every global macro.
    for (const FieldInfo &f : FieldTable::all())
        if (*f.macro)
            QVERIFY2(all.contains(f.macro), f.macro);
    for (const QByteArrayView g : TemplateEngine::globalMacros())
        QVERIFY2(all.contains(g.toByteArray()), g.data());
}

QTEST_GUILESS_MAIN(TestTemplate)
#include "tst_template.moc"
