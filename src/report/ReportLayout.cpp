/*
 * Lays a template out over a data set and paints the result. layout() builds a temporary Builder
 * whose run() rewinds the source, walks its records and fills each band's texts by expanding
 * bracketed variables. It measures growing bands, breaks pages and columns, and appends PageOps to
 * the Document's last page; each page's footer is drawn as the page closes. The Document keeps the
 * Builder's copy of the template, and each op's item pointer points into that copy. Painting comes
 * later: Document::paint passes each op to paintItem, puts the page number and page count into
 * texts, and decodes each picture once per item; pdf() paints every page into a PDF writer.
 */
#include "report/ReportLayout.h"

#include "core/WholeFile.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace Report {

namespace {

// Pages are painted in hundredths of a millimetre, so that fonts can be set
// by pixel size and come out the same on every device.
constexpr double Units = 100;
// The page values are filled in when a page is painted; until then these
// private-use characters hold their place.
constexpr QChar PageNumberMark(0xE000);
constexpr QChar PageCountMark(0xE001);
// A data set that has not ended after this many records never will.
constexpr int MaxRecords = 10'000'000;

QFont fontOf(const Item &item)
{
    QFont f(item.font);
    f.setPixelSize(std::max(1, int(item.size * 25.4 / 72 * Units + 0.5)));
    f.setBold(item.bold);
    f.setItalic(item.italic);
    return f;
}

// Any horizontal value other than Center or Right counts as left, and any vertical value other
// than Middle or Bottom counts as top.
int flagsOf(const Item &item)
{
    int flags = item.align == HAlign::Center  ? Qt::AlignHCenter
                : item.align == HAlign::Right ? Qt::AlignRight
                                              : Qt::AlignLeft;
    flags |= item.valign == VAlign::Middle   ? Qt::AlignVCenter
             : item.valign == VAlign::Bottom ? Qt::AlignBottom
                                             : Qt::AlignTop;
    if (item.wrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

// Millimetres to page units: (10, 20, 30, 5) becomes (1000, 2000, 3000, 500).
QRectF scaled(const QRectF &r)
{
    return QRectF(r.x() * Units, r.y() * Units, r.width() * Units, r.height() * Units);
}

QTextOption wrapOption(const Item &item)
{
    // Only the alignment bits are kept, without TextWordWrap; the wrap mode set below is the same
    // one wrappedHeight uses, so measured and painted lines break alike.
    QTextOption o(Qt::Alignment(flagsOf(item) & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)));
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// The height a wrapped text takes at `width`, wrapped as it is painted.
double wrappedHeight(const QFont &font, double width, QString text)
{
    // Each newline becomes the Unicode line separator, which QTextLayout treats as a forced line
    // break.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(o);
    // Leading goes between lines but not above the first, and a negative leading counts as zero.
    // `width` and the result are in page units. Three lines of 400 with a leading of 20 give 400 +
    // 420 + 420 = 1240.
    const double leading = QFontMetricsF(font).leading();
    double height = 0;
    layout.beginLayout();
    for (int lines = 0;; ++lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        height += (lines > 0 ? std::max(0.0, leading) : 0) + line.height();
    }
    layout.endLayout();
    return height;
}

// Drops the blanks an empty variable left behind: at the start and end of a
// line and beside another blank. Blanks of the template's own text between
// filled values stay as they are.
QString tidyBlanks(const QString &text, const std::vector<qsizetype> &holes)
{
    // When no variable came out empty, the text is returned unchanged.
    if (holes.empty())
        return text;
    // One flag per character of `text`; flags set by several holes simply overlap.
    std::vector<bool> drop(size_t(text.size()), false);
    const auto isBlank = [&text](qsizetype i) { return i >= 0 && i < text.size() && text[i] == QLatin1Char(' '); };
    const auto lineEdge = [&text](qsizetype i) {
        return i < 0 || i >= text.size() || text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n');
    };
    for (const qsizetype hole : holes) {
        // The run of blanks before the hole and the run after it.
        qsizetype before = hole;
        while (isBlank(before - 1))
            --before;
        qsizetype after = hole;
        while (isBlank(after))
            ++after;
        // An empty value with no blank on either side leaves nothing to drop.
        if (before == hole && after == hole)
            continue;
        // The hole starts a line. Every blank around it goes: with [A] empty, " Smith" has before
        // = 0 and the edge at -1, so index 0 is dropped and "Smith" is left.
        if (lineEdge(before - 1)) {
            for (qsizetype i = before; i < after; ++i)
                drop[size_t(i)] = true;
        } else if (lineEdge(after)) {
            for (qsizetype i = before; i < hole; ++i)
                drop[size_t(i)] = true;
        } else if (before < hole && after > hole) {
            for (qsizetype i = hole; i < after; ++i)
                drop[size_t(i)] = true;
        }
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!drop[size_t(i)])
            out += text[i];
    return out;
}

} // namespace

// One layout pass. It holds the data source and the options by reference, so it lives only as a
// temporary in layout().
class Builder
{
public:
    Builder(const Template &t, const DataSource &source, const LayoutOptions &options)
        : m_t(std::make_shared<const Template>(t)), m_source(source), m_options(options)
    {
        // Date and time are formatted once per run in the default locale's short format, so every
        // page shows the same values.
        const QLocale locale;
        m_date = locale.toString(options.now.date(), QLocale::ShortFormat);
        m_time = locale.toString(options.now.time(), QLocale::ShortFormat);
    }

    Result<Document> run()
    {
        const PageSetup &p = m_t->page;
        m_doc.m_template = m_t;
        m_doc.m_pageSize = QSizeF(p.width(), p.height());
        const Band &footer = m_t->band(BandKind::PageFooter);
        // Where the page footer begins; data and summary bands must end above it.
        m_bodyBottom = p.height() - p.bottom - (footer.present ? footer.height : 0);
        const int columns = std::max(1, p.columns);
        const double bodyWidth = p.width() - p.left - p.right;
        // A body of 180 mm in 3 columns with a 5 mm gap gives (180 - 10) / 3 = 56.67 mm each; gaps
        // wider than the body give 0.
        const double columnWidth = std::max(0.0, (bodyWidth - p.columnGap * (columns - 1)) / columns);

        m_source.first();
        // The title at the very top of the first page, the page header below it.
        newPage(true);
        const Band &data = m_t->band(BandKind::Data);
        int column = 0;
        double rowHeight = 0;
        while (!m_source.atEnd()) {
            // Records count from 1 and are counted before the band is filled, so [LINE#] prints 1
            // on the first record.
            ++m_record;
            if (m_record > MaxRecords)
                return Result<Document>::failure(QStringLiteral("the data set does not end"));
            // The check comes before each record, so a run can pass maxOps by one record's ops
            // plus the footers and the summary.
            if (m_ops > m_options.maxOps)
                return Result<Document>::failure(QStringLiteral("the report would take more than %1 drawing "
                                                                "operations; print fewer contacts or items")
                                                     .arg(m_options.maxOps));
            if (data.present) {
                std::vector<QString> texts = fill(data);
                const double h = measure(data, texts);
                // Only the first column of a row can start a new page, and only when the page
                // already holds body. A single band taller than the whole body is therefore drawn
                // once rather than moving on to page after page. The 1e-6 absorbs rounding.
                if (column == 0 && m_y + h > m_bodyBottom + 1e-6 && m_pageHasBody) {
                    closePage();
                    newPage();
                }
                draw(data, texts, p.left + column * (columnWidth + p.columnGap), h);
                m_pageHasBody = true;
                // A row is as tall as its tallest band: with two columns of 12 and 18 mm, m_y
                // moves down 18 mm once the row is full.
                rowHeight = std::max(rowHeight, h);
                if (++column == columns) {
                    column = 0;
                    m_y += rowHeight;
                    rowHeight = 0;
                }
            }
            m_source.next();
            // Progress is reported every 256 records (after 256, 512, ...), and cancelling is seen
            // only then.
            if (m_options.progress && m_record % 256 == 0 && !m_options.progress(m_record))
                return Result<Document>::failure(QStringLiteral("Cancelled"));
        }
        // The height of a half-filled last row; rowHeight is 0 if the last row was full.
        m_y += rowHeight;
        const Band &summary = m_t->band(BandKind::Summary);
        if (summary.present) {
            std::vector<QString> texts = fill(summary);
            const double h = measure(summary, texts);
            // The summary follows the same break rule as a data band, without the column
            // condition.
            if (m_y + h > m_bodyBottom + 1e-6 && m_pageHasBody) {
                closePage();
                newPage();
            }
            draw(summary, texts, p.left, h);
            m_y += h;
        }
        // Draws the last page's footer; every earlier page got its own before newPage().
        closePage();
        return Result<Document>::success(std::move(m_doc));
    }

private:
    // Only the first page gets the title, and the title counts as body, so a data band that does
    // not fit below it moves on to page two. A page header alone does not count as body.
    void newPage(bool first = false)
    {
        m_doc.m_pages.emplace_back();
        m_y = m_t->page.top;
        m_pageHasBody = false;
        const Band &title = m_t->band(BandKind::Title);
        if (first && title.present) {
            m_y += place(title, m_t->page.left);
            m_pageHasBody = true;
        }
        const Band &header = m_t->band(BandKind::PageHeader);
        if (header.present)
            m_y += place(header, m_t->page.left);
    }

    void closePage()
    {
        // The footer keeps its fixed height and is drawn at m_bodyBottom; it is never measured.
        const Band &footer = m_t->band(BandKind::PageFooter);
        if (footer.present)
            draw(footer, fill(footer), m_t->page.left, footer.height, m_bodyBottom);
    }

    // Fills, measures and draws a band at the current height; returns its height.
    double place(const Band &band, double x)
    {
        std::vector<QString> texts = fill(band);
        const double h = measure(band, texts);
        draw(band, texts, x, h);
        return h;
    }

    // A negative `y` stands for the current height m_y. Item boxes are relative to the band and
    // are moved to (x, y). A line becomes the rectangle from p1 to p2, whose width and height can
    // be negative to keep its direction.
    void draw(const Band &band, const std::vector<QString> &texts, double x, double height, double y = -1)
    {
        if (y < 0)
            y = m_y;
        std::vector<PageOp> &ops = m_doc.m_pages.back().ops;
        for (size_t i = 0; i < band.items.size(); ++i) {
            const Item &item = band.items[i];
            PageOp op{&item, item.type == Item::Type::Line ? QRectF(item.line.p1(), item.line.p2()) : item.box,
                      texts[i]};
            op.box.translate(x, y);
            // A wrapped text of a growing band gets the room it was measured for.
            if (item.type == Item::Type::Text && band.autoHeight && item.wrap)
                op.box.setHeight(std::max(item.box.height(), height - item.box.y()));
            ops.push_back(std::move(op));
            ++m_ops;
        }
    }

    // A fixed band keeps its height. A growing band reaches down to the bottom of its tallest
    // wrapped, non-empty text. Its width is given in page units so that the measurement matches
    // painting: an item at y = 3 mm whose text measures 1240 units makes the band at least 15.4
    // mm.
    double measure(const Band &band, const std::vector<QString> &texts) const
    {
        double h = band.height;
        if (!band.autoHeight)
            return h;
        for (size_t i = 0; i < band.items.size(); ++i) {
            const Item &item = band.items[i];
            if (item.type != Item::Type::Text || !item.wrap || texts[i].isEmpty())
                continue;
            const double height = wrappedHeight(fontOf(item), item.box.width() * Units, Document::displayed(texts[i]));
            h = std::max(h, item.box.y() + height / Units);
        }
        return h;
    }

    std::vector<QString> fill(const Band &band)
    {
        // Non-text items keep an empty string, so texts[i] always belongs to band.items[i].
        std::vector<QString> texts(band.items.size());
        for (size_t i = 0; i < band.items.size(); ++i)
            if (band.items[i].type == Item::Type::Text)
                texts[i] = expand(band.items[i].text);
        return texts;
    }

    // "[[" prints a single "[". A "[" with no "]" after it, or with another "[" before its "]", is
    // copied as it stands: "[[x]" gives "[x]", and in "[a [b]" only "[b]" is looked up.
    QString expand(const QString &text)
    {
        QString out;
        std::vector<qsizetype> holes; // where an empty value was put
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = text[i];
            if (c != QLatin1Char('[')) {
                out += c;
                continue;
            }
            if (i + 1 < n && text[i + 1] == QLatin1Char('[')) {
                out += c;
                ++i;
                continue;
            }
            const qsizetype close = text.indexOf(QLatin1Char(']'), i + 1);
            const qsizetype open = text.indexOf(QLatin1Char('['), i + 1);
            if (close < 0 || (open >= 0 && open < close)) {
                out += c;
                continue;
            }
            const QString value = lookup(text.mid(i + 1, close - i - 1));
            // The hole is the output position where the empty value would have gone, recorded
            // before anything follows it.
            if (value.isEmpty())
                holes.push_back(out.size());
            out += value;
            i = close;
        }
        return tidyBlanks(out, holes);
    }

    QString lookup(const QString &name)
    {
        // Reserved names are checked first, so the data source cannot override them; the page
        // values stay as marks until painting.
        if (name == QLatin1String("PAGE#"))
            return QString(PageNumberMark);
        if (name == QLatin1String("TOTALPAGES"))
            return QString(PageCountMark);
        if (name == QLatin1String("DATE"))
            return m_date;
        if (name == QLatin1String("TIME"))
            return m_time;
        if (name == QLatin1String("LINE#"))
            return QString::number(m_record);
        QString value;
        if (m_source.value && m_source.value(name, value)) {
            // A contact's text must not pass for a page value.
            value.replace(PageNumberMark, QChar::ReplacementCharacter);
            value.replace(PageCountMark, QChar::ReplacementCharacter);
            return value;
        }
        // An unknown name prints as "[name]". It is not empty, so it leaves no hole for
        // tidyBlanks.
        return QLatin1Char('[') + name + QLatin1Char(']');
    }

    std::shared_ptr<const Template> m_t;
    const DataSource &m_source;
    const LayoutOptions &m_options;
    Document m_doc;
    QString m_date, m_time;
    // The current height in millimetres from the page's top edge.
    double m_y = 0;
    double m_bodyBottom = 0;
    bool m_pageHasBody = false;
    int m_record = 0;
    qint64 m_ops = 0;
};

QString Document::displayed(QString text)
{
    // Children come separated by CR: each on a line of its own.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Pages count from 0 but print from 1; the count is known only now that layout is done.
QString Document::pageText(const PageOp &op, int page) const
{
    QString text = displayed(op.text);
    if (text.contains(PageNumberMark))
        text.replace(PageNumberMark, QString::number(page + 1));
    if (text.contains(PageCountMark))
        text.replace(PageCountMark, QString::number(pageCount()));
    return text;
}

// `page` must be a valid index; non-text ops are skipped.
QStringList Document::texts(int page) const
{
    QStringList out;
    for (const PageOp &op : m_pages[size_t(page)].ops)
        if (op.item->type == Item::Type::Text)
            out << pageText(op, page);
    return out;
}

QImage decodePicture(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The allocation limit is in megabytes. The size is read from the header and checked before
    // decoding: an unknown size, or more than 16 million pixels, gives a null image (4000 × 4000
    // passes, 4001 × 4000 does not).
    reader.setAllocationLimit(64);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > 16'000'000)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

void paintItem(QPainter &painter, const Item &item, const QRectF &box, const QString &text, double dotsPerMm,
               const QImage *picture)
{
    // The save/restore pair leaves the caller's painter as it was. The scale maps page units to
    // device dots: at 600 dpi, 23.62 dots per mm become 0.2362 dots per unit.
    painter.save();
    painter.scale(dotsPerMm / Units, dotsPerMm / Units);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, item.lineWidth * Units));
    switch (item.type) {
    case Item::Type::Line:
        painter.drawLine(box.topLeft() * Units, (box.topLeft() + QPointF(box.width(), box.height())) * Units);
        break;
    case Item::Type::Rect: painter.drawRect(scaled(box)); break;
    case Item::Type::Picture: {
        QImage decoded;
        // Without a cached picture the item is decoded on every paint; `decoded` lives only for
        // this case.
        if (!picture) {
            decoded = decodePicture(item.picture);
            picture = &decoded;
        }
        if (picture->isNull() || box.isEmpty())
            break;
        QRectF target = scaled(box);
        if (item.keepAspect) {
            // The picture is fitted inside the box and centred: a 400 × 200 image in a 100 × 100
            // mm box becomes 100 × 50 mm with 25 mm above and below.
            QSizeF fitted = QSizeF(picture->size()).scaled(target.size(), Qt::KeepAspectRatio);
            QRectF r(QPointF(), fitted);
            r.moveCenter(target.center());
            target = r;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, *picture);
        break;
    }
    case Item::Type::Text:
        if (item.frame)
            painter.drawRect(scaled(box));
        painter.setFont(fontOf(item));
        if (item.wrap) {
            // A word longer than the line (an e-mail address) is broken
            // where it must, rather than run past the item.
            painter.drawText(scaled(box), text, wrapOption(item));
        } else {
            painter.drawText(scaled(box), flagsOf(item), text);
        }
        break;
    }
    painter.restore();
}

const QImage *Document::pictureOf(const Item &item) const
{
    // The cache is keyed by the item's address, which stays valid because the items live in
    // m_template. Failed decodes are cached as null images too. The map is mutable so that the
    // const paint() can fill it.
    auto it = m_pictures.find(&item);
    if (it == m_pictures.end())
        it = m_pictures.emplace(&item, decodePicture(item.picture)).first;
    return &it->second;
}

void Document::paint(QPainter &painter, int page, double dotsPerMm) const
{
    // A page out of range paints nothing.
    if (page < 0 || page >= pageCount())
        return;
    for (const PageOp &op : m_pages[size_t(page)].ops) {
        const Item &item = *op.item;
        paintItem(painter, item, op.box, item.type == Item::Type::Text ? pageText(op, page) : QString(), dotsPerMm,
                  item.type == Item::Type::Picture ? pictureOf(item) : nullptr);
    }
}

Result<Document> layout(const Template &t, const DataSource &source, const LayoutOptions &options)
{
    return Builder(t, source, options).run();
}

QByteArray pdf(const Document &doc, const QString &title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer is scoped so that it finishes the PDF into the buffer before the buffer is
        // read.
        QPdfWriter writer(&buffer);
        constexpr int Dpi = 600;
        writer.setResolution(Dpi);
        // ExactMatch keeps the page at the template's millimetres instead of moving to a nearby
        // standard size, and zero margins put the painter's origin at the page corner.
        writer.setPageSize(QPageSize(doc.pageSize(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("Zandolin"));
        writer.setTitle(title);
        QPainter painter(&writer);
        for (int i = 0; i < doc.pageCount(); ++i) {
            // The writer starts with one page already open, so only later pages call newPage().
            if (i > 0)
                writer.newPage();
            doc.paint(painter, i, Dpi / 25.4);
        }
        painter.end();
    }
    return buffer.data();
}

Status savePdf(const QString &path, const Document &doc, const QString &title)
{
    // The bytes are built in memory first, then written through WholeFile.
    return WholeFile::save(path, pdf(doc, title));
}

} // namespace Report
