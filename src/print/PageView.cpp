/*
 * Lays the document's pages out as a grid: rows of m_perRow pages, with Gap pixels around and
 * between them. Each page's size comes from its size in millimetres times the zoom. The scroll bar
 * ranges come from contentSize, and a vertical scroll value maps to a row by dividing it by
 * rowHeight. showPage scrolls to a page, while scrollContentsBy turns a user's scroll back into a
 * current page. Changing the document, zoom or pages per row, and resizing, all recompute the
 * ranges first and then scroll back to the current page; paintEvent draws only the rows that the
 * dirty rectangle meets.
 */
#include "print/PageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The room around and between pages, in pixels.
constexpr int Gap = 12;

} // namespace

PageView::PageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void PageView::setDocument(std::shared_ptr<const Report::Document> doc)
{
    m_doc = std::move(doc);
    m_current = 0;
    updateScrollBars();
    showPage(0);
    viewport()->update();
}

double PageView::pixelsPerMm() const
{
    // Logical DPI over 25.4 gives pixels per millimetre at 100%, which is then scaled by the zoom;
    // at 96 dpi and 150% that is 96 / 25.4 * 1.5, about 5.67.
    return logicalDpiX() / 25.4 * m_zoom / 100;
}

QSize PageView::pagePixels() const
{
    if (!m_doc)
        return {};
    const QSizeF mm = m_doc->pageSize();
    // Each side is rounded and kept at least 1 pixel, so even the smallest zoom gives a page that
    // can be drawn.
    return QSize(std::max(1, int(std::lround(mm.width() * pixelsPerMm()))),
                 std::max(1, int(std::lround(mm.height() * pixelsPerMm()))));
}

int PageView::rowHeight() const
{
    return pagePixels().height() + Gap;
}

int PageView::rowCount() const
{
    // This is a ceiling division: 5 pages at two per row gives (5 + 1) / 2 = 3 rows, the last one
    // half full.
    return (pageCount() + m_perRow - 1) / m_perRow;
}

QSize PageView::contentSize() const
{
    if (pageCount() == 0)
        return {};
    // There is a Gap before each page and one more after the last, for example 2 * (200 + 12) + 12
    // = 436 pixels for two 200-pixel pages. Each row adds page plus Gap, and one more Gap closes
    // the bottom.
    return QSize(m_perRow * (pagePixels().width() + Gap) + Gap, rowCount() * rowHeight() + Gap);
}

void PageView::updateScrollBars()
{
    const QSize content = contentSize();
    const QSize view = viewport()->size();
    // The range is how far the content overhangs the viewport; it is 0 when the content fits,
    // which leaves nothing to scroll.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(20);
}

void PageView::showPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    m_current = page;
    // setValue calls scrollContentsBy when the value changes. The flag stops that call from
    // resetting m_current to the first page of the row, which would turn page 3 into page 2 in
    // two-page mode.
    m_scrolling = true;
    // This is the top of the page's row. Near the end the scroll range can clamp it, so the last
    // rows may not reach the top.
    verticalScrollBar()->setValue((page / m_perRow) * rowHeight());
    m_scrolling = false;
    viewport()->update();
}

void PageView::setZoom(double percent)
{
    // The test is written negated so that a NaN zoom is also refused.
    if (!(percent >= MinZoom && percent <= MaxZoom))
        return;
    m_zoom = percent;
    updateScrollBars();
    showPage(m_current);
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void PageView::setTwoPages(bool two)
{
    m_perRow = two ? 2 : 1;
    updateScrollBars();
    showPage(m_current);
    viewport()->update();
}

double PageView::fittingZoom(bool widthOnly) const
{
    if (!m_doc)
        return 100;
    // The room the view has once no scroll bar takes any.
    QSize room = maximumViewportSize();
    // More rows than one keep the vertical scroll bar in the way.
    if (pageCount() > m_perRow)
        room.rwidth() -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const QSizeF mm = m_doc->pageSize();
    const double perMmAt100 = logicalDpiX() / 25.4;
    const double byWidth = (room.width() - (m_perRow + 1) * Gap) / (m_perRow * mm.width() * perMmAt100) * 100;
    const double byHeight = (room.height() - 2 * Gap) / (mm.height() * perMmAt100) * 100;
    // Whole per cents read better in the zoom box.
    const double fit = std::floor(widthOnly ? byWidth : std::min(byWidth, byHeight));
    return std::clamp(fit, MinZoom, MaxZoom);
}

void PageView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
    showPage(m_current);
}

void PageView::scrollContentsBy(int, int)
{
    // The user scrolled: the page at the top becomes the current one.
    if (!m_scrolling && pageCount() > 0) {
        // The clamp keeps the row within the existing rows, even when the viewport is smaller than
        // the closing Gap.
        const int row = std::clamp(verticalScrollBar()->value() / rowHeight(), 0, rowCount() - 1);
        m_current = row * m_perRow;
    }
    viewport()->update();
}

void PageView::paintEvent(QPaintEvent *e)
{
    // The count is reset before the empty-document return, so an empty view reports 0 pages
    // painted.
    m_lastPainted = 0;
    if (pageCount() == 0)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSize page = pagePixels();
    const QSize content = contentSize();
    // Content narrower than the viewport is centred; wider content follows the horizontal scroll
    // bar.
    const int x0 = content.width() < viewport()->width() ? (viewport()->width() - content.width()) / 2
                                                         : -horizontalScrollBar()->value();
    const int y0 = -verticalScrollBar()->value();
    const QRect dirty = e->rect();
    // Only the rows the dirty rectangle meets.
    const int firstRow = std::max(0, (dirty.top() - y0 - Gap) / rowHeight());
    const int lastRow = std::min(rowCount() - 1, (dirty.bottom() - y0) / rowHeight());
    const double perMm = pixelsPerMm();
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < m_perRow; ++col) {
            const int index = row * m_perRow + col;
            // The last row may be only partly filled, so the loop stops at the last page.
            if (index >= pageCount())
                break;
            const QRect box(x0 + Gap + col * (page.width() + Gap), y0 + Gap + row * rowHeight(), page.width(),
                            page.height());
            if (!box.intersects(dirty))
                continue;
            // A translucent shadow offset by 3 pixels is painted first, then the white page over
            // it.
            painter.fillRect(box.translated(3, 3), QColor(0, 0, 0, 90));
            painter.fillRect(box, Qt::white);
            painter.save();
            painter.setClipRect(box);
            // Painting is clipped to the page box and shifted so that the document paints in
            // coordinates local to the page.
            painter.translate(box.topLeft());
            m_doc->paint(painter, index, perMm);
            painter.restore();
            ++m_lastPainted;
        }
}
