#pragma once

#include "report/ReportLayout.h"

#include <QAbstractScrollArea>

#include <memory>

// The pages of a laid-out report on screen: one page or two side by side
// (page 1 beside page 2), stacked in rows the user scrolls through, at a
// zoom in per cent of the page's real size. Only the rows in sight are
// painted, straight from the recorded pages, so a book of thousands of
// pages scrolls as quickly as one of a single page.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr double MinZoom = 5;
    static constexpr double MaxZoom = 1000;

    explicit PageView(QWidget *parent = nullptr);

    // Shows `doc` from its first page; null shows nothing.
    void setDocument(std::shared_ptr<const Report::Document> doc);
    const Report::Document *document() const { return m_doc.get(); }
    int pageCount() const { return m_doc ? m_doc->pageCount() : 0; }

    // The page at the top left of the view, from 0.
    int currentPage() const { return m_current; }
    // Scrolls so that `page`'s row is at the top; a page out of range is
    // ignored.
    void showPage(int page);

    double zoom() const { return m_zoom; }
    // Out of range zooms are ignored.
    void setZoom(double percent);
    bool twoPages() const { return m_perRow == 2; }
    void setTwoPages(bool two);
    // The zoom at which a whole row of pages, or its width, fits the view.
    double fittingZoom(bool widthOnly) const;

    // How many pages the last paint drew.
    int lastPaintedPages() const { return m_lastPainted; }

signals:
    void zoomChanged(double percent);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pixelsPerMm() const;
    QSize pagePixels() const;
    int rowHeight() const;
    int rowCount() const;
    QSize contentSize() const;
    void updateScrollBars();

    std::shared_ptr<const Report::Document> m_doc;
    double m_zoom = 100;
    int m_perRow = 1;
    int m_current = 0;
    bool m_scrolling = false; // the view scrolls itself
    int m_lastPainted = 0;
};
