#pragma once

// Running a template: the layout pass walks a data set, fills the bands,
// breaks pages and records each page once as a list of drawing operations
// in millimetres. The same pages are then painted on any QPainter: the
// screen, a printer, a PDF. The page count is known once the layout is
// done, so "[TOTALPAGES]" is filled in when a page is painted.
//
// Needs a QGuiApplication (fonts measure wrapped texts).

#include "report/ReportTemplate.h"

#include <QDateTime>
#include <QImage>
#include <QSizeF>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace Report {

// What the engine asks of the program while it runs a template.
struct DataSource
{
    // Back to the first record.
    std::function<void()> first;
    // Whether the data set is past its last record.
    std::function<bool()> atEnd;
    std::function<void()> next;
    // The value of a variable for the current record; false leaves `value`
    // as it is and lets the engine print the name itself.
    std::function<bool(const QString &name, QString &value)> value;
};

// One drawing operation of a page, in millimetres from the page's top left
// corner. `item` gives the style; it points into the document's template.
struct PageOp
{
    const Item *item = nullptr;
    QRectF box;   // a line runs from topLeft() to topLeft() + (width, height)
    QString text; // text items: variables already filled in, but the page values
};

struct Page
{
    std::vector<PageOp> ops;
};

class Document
{
public:
    QSizeF pageSize() const { return m_pageSize; } // millimetres
    int pageCount() const { return int(m_pages.size()); }
    const Page &page(int i) const { return m_pages[size_t(i)]; }
    // The texts of a page as printed, in drawing order, one per text item.
    QStringList texts(int page) const;
    // Paints page `page` (from 0) with its top left corner at the painter's
    // origin; `dotsPerMm` is the painter's device resolution.
    void paint(QPainter &painter, int page, double dotsPerMm) const;
    // A text as drawn: a CR (between children) starts a new line.
    static QString displayed(QString text);

private:
    friend class Builder;
    QString pageText(const PageOp &op, int page) const;
    const QImage *pictureOf(const Item &item) const;
    std::shared_ptr<const Template> m_template;
    // Pictures decoded once, when a page first shows them.
    mutable std::map<const Item *, QImage> m_pictures;
    QSizeF m_pageSize;
    std::vector<Page> m_pages;
};

// Paints one item in `box` (millimetres from the painter's origin; a line
// runs from its top left corner by its width and height) with `text` as its
// text. A picture is decoded from the item unless `picture` is given; one
// that does not decode draws nothing.
void paintItem(QPainter &painter, const Item &item, const QRectF &box, const QString &text, double dotsPerMm,
               const QImage *picture = nullptr);

// The image of a picture item's bytes, decoded with a limit on what it may
// allocate; a null image when the bytes are not a picture this build reads.
QImage decodePicture(const QByteArray &bytes);

// More drawing operations than this (some 500 MB of pages) make a run fail
// rather than exhaust the memory, as 500 items a contact in a large book
// would. The phone list of 100,000 contacts takes 700,000.
inline constexpr qint64 MaxOps = 5'000'000;

struct LayoutOptions
{
    // What [DATE] and [TIME] print.
    QDateTime now = QDateTime::currentDateTime();
    // Called every few hundred records with the number done so far;
    // returning false cancels the run.
    std::function<bool(int records)> progress;
    qint64 maxOps = MaxOps;
};

// Runs a template over a data set. Fails only when cancelled, when the data
// set does not end or when the pages would hold more than MaxOps operations.
Result<Document> layout(const Template &t, const DataSource &source, const LayoutOptions &options = {});

// The pages as a PDF file, through the checked save.
QByteArray pdf(const Document &doc, const QString &title = {});
Status savePdf(const QString &path, const Document &doc, const QString &title = {});

} // namespace Report
