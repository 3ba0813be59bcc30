#include "report/ReportLayout.h"

#include "core/WholeFile.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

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

QRectF scaled(const QRectF &r)
{
    return QRectF(r.x() * Units, r.y() * Units, r.width() * Units, r.height() * Units);
}

} // namespace

class Builder
{
public:
    Builder(const Template &t, const DataSource &source, const LayoutOptions &options)
        : m_t(std::make_shared<const Template>(t)), m_source(source), m_options(options)
    {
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
        m_bodyBottom = p.height() - p.bottom - (footer.present ? footer.height : 0);
        const int columns = std::max(1, p.columns);
        const double bodyWidth = p.width() - p.left - p.right;
        const double columnWidth = std::max(0.0, (bodyWidth - p.columnGap * (columns - 1)) / columns);

        m_source.first();
        newPage();
        const Band &title = m_t->band(BandKind::Title);
        if (title.present) {
            m_y += place(title, p.left);
            m_pageHasBody = true;
        }
        const Band &data = m_t->band(BandKind::Data);
        int column = 0;
        double rowHeight = 0;
        while (!m_source.atEnd()) {
            ++m_record;
            if (m_record > MaxRecords)
                return Result<Document>::failure(QStringLiteral("the data set does not end"));
            if (m_ops > m_options.maxOps)
                return Result<Document>::failure(QStringLiteral("the report would take more than %1 drawing "
                                                                "operations; print fewer contacts or items")
                                                     .arg(m_options.maxOps));
            if (data.present) {
                std::vector<QString> texts = fill(data);
                const double h = measure(data, texts);
                if (column == 0 && m_y + h > m_bodyBottom + 1e-6 && m_pageHasBody) {
                    closePage();
                    newPage();
                }
                draw(data, texts, p.left + column * (columnWidth + p.columnGap), h);
                m_pageHasBody = true;
                rowHeight = std::max(rowHeight, h);
                if (++column == columns) {
                    column = 0;
                    m_y += rowHeight;
                    rowHeight = 0;
                }
            }
            m_source.next();
            if (m_options.progress && m_record % 256 == 0 && !m_options.progress(m_record))
                return Result<Document>::failure(QStringLiteral("Cancelled"));
        }
        m_y += rowHeight;
        const Band &summary = m_t->band(BandKind::Summary);
        if (summary.present) {
            std::vector<QString> texts = fill(summary);
            const double h = measure(summary, texts);
            if (m_y + h > m_bodyBottom + 1e-6 && m_pageHasBody) {
                closePage();
                newPage();
            }
            draw(summary, texts, p.left, h);
            m_y += h;
        }
        closePage();
        return Result<Document>::success(std::move(m_doc));
    }

private:
    void newPage()
    {
        m_doc.m_pages.emplace_back();
        m_y = m_t->page.top;
        m_pageHasBody = false;
        const Band &header = m_t->band(BandKind::PageHeader);
        if (header.present)
            m_y += place(header, m_t->page.left);
    }

    void closePage()
    {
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

    double measure(const Band &band, const std::vector<QString> &texts) const
    {
        double h = band.height;
        if (!band.autoHeight)
            return h;
        for (size_t i = 0; i < band.items.size(); ++i) {
            const Item &item = band.items[i];
            if (item.type != Item::Type::Text || !item.wrap || texts[i].isEmpty())
                continue;
            const QFontMetricsF fm(fontOf(item));
            const QRectF r = fm.boundingRect(QRectF(0, 0, item.box.width() * Units, 1e9), flagsOf(item),
                                             Document::displayed(texts[i]));
            h = std::max(h, item.box.y() + r.height() / Units);
        }
        return h;
    }

    std::vector<QString> fill(const Band &band)
    {
        std::vector<QString> texts(band.items.size());
        for (size_t i = 0; i < band.items.size(); ++i)
            if (band.items[i].type == Item::Type::Text)
                texts[i] = expand(band.items[i].text);
        return texts;
    }

    QString expand(const QString &text)
    {
        QString out;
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
            out += lookup(text.mid(i + 1, close - i - 1));
            i = close;
        }
        return out;
    }

    QString lookup(const QString &name)
    {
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
        return QLatin1Char('[') + name + QLatin1Char(']');
    }

    std::shared_ptr<const Template> m_t;
    const DataSource &m_source;
    const LayoutOptions &m_options;
    Document m_doc;
    QString m_date, m_time;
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

QString Document::pageText(const PageOp &op, int page) const
{
    QString text = displayed(op.text);
    if (text.contains(PageNumberMark))
        text.replace(PageNumberMark, QString::number(page + 1));
    if (text.contains(PageCountMark))
        text.replace(PageCountMark, QString::number(pageCount()));
    return text;
}

QStringList Document::texts(int page) const
{
    QStringList out;
    for (const PageOp &op : m_pages[size_t(page)].ops)
        if (op.item->type == Item::Type::Text)
            out << pageText(op, page);
    return out;
}

void Document::paint(QPainter &painter, int page, double dotsPerMm) const
{
    if (page < 0 || page >= pageCount())
        return;
    painter.save();
    painter.scale(dotsPerMm / Units, dotsPerMm / Units);
    painter.setBrush(Qt::NoBrush);
    for (const PageOp &op : m_pages[size_t(page)].ops) {
        const Item &item = *op.item;
        painter.setPen(QPen(Qt::black, item.lineWidth * Units));
        switch (item.type) {
        case Item::Type::Line:
            painter.drawLine(op.box.topLeft() * Units,
                             (op.box.topLeft() + QPointF(op.box.width(), op.box.height())) * Units);
            break;
        case Item::Type::Rect: painter.drawRect(scaled(op.box)); break;
        case Item::Type::Text:
            if (item.frame)
                painter.drawRect(scaled(op.box));
            painter.setFont(fontOf(item));
            painter.drawText(scaled(op.box), flagsOf(item), pageText(op, page));
            break;
        }
    }
    painter.restore();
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
        QPdfWriter writer(&buffer);
        constexpr int Dpi = 600;
        writer.setResolution(Dpi);
        writer.setPageSize(QPageSize(doc.pageSize(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("Zandolin"));
        writer.setTitle(title);
        QPainter painter(&writer);
        for (int i = 0; i < doc.pageCount(); ++i) {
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
    return WholeFile::save(path, pdf(doc, title));
}

} // namespace Report
