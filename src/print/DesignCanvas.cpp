/*
 * Lays out a template's bands one below the other in pixels, paints them with their items, and
 * turns mouse and key input into edits of the template, which it holds by reference. All geometry
 * is worked out again on each call from the template and m_scale: bandTop stacks caption strips,
 * band bodies and gaps, bandRect shifts by the left margin, and item positions in millimetres are
 * scaled onto that. A press records a Hit and a copy of the item; each move applies the whole
 * offset since the press to that copy. change() runs once, before a gesture's first real edit,
 * while nudges pass a merge key for each kind of step.
 */
#include "print/DesignCanvas.h"

#include "report/ReportLayout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Report;

namespace {

// Pad, Header, Gap and HandleSize are pixels; Snap is in millimetres.
constexpr double Pad = 16;    // around the page
constexpr double Header = 20; // a band's caption strip
constexpr double Gap = 8;     // below each band
constexpr double HandleSize = 7;
constexpr double Snap = 0.5; // millimetres

double snapped(double mm, bool freely)
{
    return freely ? mm : std::round(mm / Snap) * Snap;
}

// Keeps positions between zero and the layout's MaxLengthMm, so nothing is placed above or left of
// its band's corner.
double clampMm(double mm)
{
    return std::clamp(mm, 0.0, MaxLengthMm);
}

// Projects p onto the segment, clamping the parameter to 0..1 so a point beyond an end is measured
// to that end; a zero-length segment is measured to a.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

} // namespace

DesignCanvas::DesignCanvas(Template &edited, QWidget *parent) : QWidget(parent), m_t(edited)
{
    setObjectName(QStringLiteral("DesignCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
    // One empty caption per band kind, so m_bandNames[k] is valid before setBandNames is called.
    for (int k = 0; k < BandKindCount; ++k)
        m_bandNames << QString();
}

void DesignCanvas::setBandNames(const QStringList &names, const QString &notUsed)
{
    // Extra names are ignored and bands without a name keep their earlier caption.
    for (int k = 0; k < BandKindCount && k < names.size(); ++k)
        m_bandNames[k] = names[k];
    m_notUsed = notUsed;
    update();
}

void DesignCanvas::select(Selection s)
{
    // A band index out of range resets to the default selection: the data band itself.
    if (s.band < 0 || s.band >= BandKindCount)
        s = Selection{};
    // An item index past the end falls back to selecting the band.
    if (s.item >= int(band(s.band).items.size()))
        s.item = -1;
    // No repaint or signal when nothing changed, so listeners hear only of real changes.
    if (s == m_selection)
        return;
    m_selection = s;
    update();
    emit selectionChanged();
}

Item *DesignCanvas::selectedItem()
{
    if (m_selection.item < 0 || m_selection.item >= int(band(m_selection.band).items.size()))
        return nullptr;
    return &band(m_selection.band).items[size_t(m_selection.item)];
}

void DesignCanvas::templateReplaced()
{
    // The selection may point past what is left.
    Selection s = m_selection;
    // Only the item index is checked against what is left; the band index is kept.
    if (s.item >= int(band(s.band).items.size()))
        s.item = -1;
    m_selection = s;
    // updateGeometry and adjustSize let the widget take a new size when the page or band heights
    // changed.
    updateGeometry();
    adjustSize();
    update();
    emit selectionChanged();
}

double DesignCanvas::bandWidth(int k) const
{
    const PageSetup &p = m_t.page;
    // The body width in millimetres is the page width less both margins, never negative.
    const double body = std::max(0.0, p.width() - p.left - p.right);
    if (k != int(BandKind::Data) || p.columns <= 1)
        return body;
    // E.g. a 180 mm body with 3 columns and a 6 mm gap gives (180 - 2 * 6) / 3 = 56 mm per column.
    return std::max(0.0, (body - p.columnGap * (p.columns - 1)) / p.columns);
}

double DesignCanvas::bandPixelHeight(int k) const
{
    const Band &b = band(k);
    // An absent band takes no height; a present one is at least 4 pixels high even at zero height,
    // so its body and lower edge stay on screen.
    return b.present ? std::max(b.height * m_scale, 4.0) : 0.0;
}

double DesignCanvas::bandTop(int k) const
{
    // Each band above adds its caption strip, body and gap, and the result lies below band k's own
    // caption. At scale 3 with a 20 mm first band, band 1's body starts at 16 + 20 + 60 + 8 + 20 =
    // 124 pixels.
    double y = Pad;
    for (int i = 0; i < k; ++i)
        y += Header + bandPixelHeight(i) + Gap;
    return y + Header;
}

QRectF DesignCanvas::bandRect(int k) const
{
    // Horizontally a band starts at the left margin, not at the paper's edge.
    return QRectF(Pad + m_t.page.left * m_scale, bandTop(k), bandWidth(k) * m_scale, bandPixelHeight(k));
}

QPointF DesignCanvas::toPixels(int k, QPointF mm) const
{
    return bandRect(k).topLeft() + mm * m_scale;
}

QRectF DesignCanvas::itemRect(int k, int i) const
{
    const Item &item = band(k).items[size_t(i)];
    // A line's rectangle can have a negative width or height; callers normalise it where they need
    // an area.
    if (item.type == Item::Type::Line)
        return QRectF(toPixels(k, item.line.p1()), toPixels(k, item.line.p2()));
    return QRectF(toPixels(k, item.box.topLeft()), item.box.size() * m_scale);
}

QSize DesignCanvas::sizeHint() const
{
    // The height reaches the last band's bottom plus Pad; the width is the paper plus Pad on each
    // side.
    const double bottom = bandTop(BandKindCount - 1) + bandPixelHeight(BandKindCount - 1) + Pad;
    return QSize(int(2 * Pad + m_t.page.width() * m_scale), int(bottom));
}

QList<QRectF> DesignCanvas::handles(int k, int i) const
{
    const QRectF r = itemRect(k, i);
    const auto at = [](QPointF c) {
        return QRectF(c.x() - HandleSize / 2, c.y() - HandleSize / 2, HandleSize, HandleSize);
    };
    // A line has two handles, at its first and second point; a box has eight, clockwise from the
    // top left, the order that applyDrag and setCursorFor rely on.
    if (band(k).items[size_t(i)].type == Item::Type::Line)
        return {at(r.topLeft()), at(r.bottomRight())};
    const QRectF n = r.normalized();
    return {at(n.topLeft()),     at(QPointF(n.center().x(), n.top())),
            at(n.topRight()),    at(QPointF(n.right(), n.center().y())),
            at(n.bottomRight()), at(QPointF(n.center().x(), n.bottom())),
            at(n.bottomLeft()),  at(QPointF(n.left(), n.center().y()))};
}

DesignCanvas::Hit DesignCanvas::hitTest(QPointF pos) const
{
    // The order of the tests sets their priority: the selected item's handles first, then a band's
    // lower edge, then items, then a band's caption or body.
    Hit hit;
    hit.at.band = -1;
    const Selection s = m_selection;
    if (s.item >= 0 && s.item < int(band(s.band).items.size())) {
        const QList<QRectF> hs = handles(s.band, s.item);
        const bool line = band(s.band).items[size_t(s.item)].type == Item::Type::Line;
        // A handle is hit up to one pixel beyond its drawn square; on a line, handle 0 is the
        // first point.
        for (int h = 0; h < hs.size(); ++h)
            if (hs[h].adjusted(-1, -1, 1, 1).contains(pos))
                return Hit{line ? (h == 0 ? Drag::LineStart : Drag::LineEnd) : Drag::Resize, s, h};
    }
    const double paperWidth = m_t.page.width() * m_scale;
    for (int k = 0; k < BandKindCount; ++k) {
        if (!band(k).present)
            continue;
        const QRectF r = bandRect(k);
        // The lower edge is hit within 3 pixels, across the paper's full width rather than only
        // between the margins.
        if (std::abs(pos.y() - r.bottom()) <= 3 && pos.x() >= Pad && pos.x() <= Pad + paperWidth)
            return Hit{Drag::BandHeight, Selection{k, -1}, -1};
    }
    for (int k = 0; k < BandKindCount; ++k) {
        if (!band(k).present)
            continue;
        const std::vector<Item> &items = band(k).items;
        // Items are tried last to first, so the one painted on top wins.
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            const QRectF r = itemRect(k, i);
            // A line is hit within 4 pixels of its segment; a box is hit with a 2 pixel margin
            // around it.
            const bool on = items[size_t(i)].type == Item::Type::Line
                                ? distanceToSegment(pos, r.topLeft(), r.bottomRight()) <= 4
                                : r.normalized().adjusted(-2, -2, 2, 2).contains(pos);
            if (on)
                return Hit{Drag::Move, Selection{k, i}, -1};
        }
    }
    for (int k = 0; k < BandKindCount; ++k) {
        // Absent bands are found here too, by their caption strip alone since their body has no
        // height; the hit selects the band but starts no drag.
        const QRectF strip(Pad, bandTop(k) - Header, paperWidth, Header + bandPixelHeight(k));
        if (strip.contains(pos)) {
            hit.at = Selection{k, -1};
            return hit;
        }
    }
    // Nothing was hit: band stays -1, so mousePressEvent keeps the current selection.
    return hit;
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(196, 199, 204));
    const PageSetup &page = m_t.page;
    const double paperWidth = page.width() * m_scale;
    // The white paper ends a Gap below the last band, while sizeHint leaves Pad below it.
    const double bottom = bandTop(BandKindCount - 1) + bandPixelHeight(BandKindCount - 1) + Gap;
    p.fillRect(QRectF(Pad, Pad, paperWidth, bottom - Pad), Qt::white);

    for (int k = 0; k < BandKindCount; ++k) {
        const Band &b = band(k);
        const bool selectedBand = m_selection.band == k;
        const QRectF strip(Pad, bandTop(k) - Header, paperWidth, Header);
        p.fillRect(strip, selectedBand ? QColor(172, 198, 236) : QColor(226, 232, 241));
        p.setPen(b.present ? QColor(30, 40, 60) : QColor(120, 120, 120));
        QString caption = m_bandNames.value(k);
        if (!b.present)
            caption += QLatin1Char(' ') + m_notUsed;
        p.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        if (!b.present)
            continue;

        const QRectF body(Pad, bandTop(k), paperWidth, bandPixelHeight(k));
        const QRectF r = bandRect(k);
        // A light 5 mm grid within the band, and the margins.
        p.setPen(QColor(236, 238, 242));
        // The grid starts at the band's left margin; the extra 0.1 pixel keeps the last line from
        // being lost to rounding at the right edge.
        for (double x = r.left(); x <= r.right() + 0.1; x += 5 * m_scale)
            p.drawLine(QPointF(x, body.top()), QPointF(x, body.bottom()));
        for (double y = r.top(); y <= r.bottom() + 0.1; y += 5 * m_scale)
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        if (k == int(BandKind::Data) && page.columns > 1) {
            // The other columns repeat the first one.
            for (int c = 1; c < page.columns; ++c) {
                // Each copy is offset by one column width plus the gap, scaled to pixels, and has
                // the first column's size.
                const QRectF other(r.left() + c * (bandWidth(k) + page.columnGap) * m_scale, r.top(), r.width(),
                                   r.height());
                p.fillRect(other, QBrush(QColor(215, 218, 224), Qt::BDiagPattern));
            }
        }
        p.setPen(QPen(QColor(150, 160, 180), 1, Qt::DashLine));
        p.drawLine(QPointF(Pad + page.left * m_scale, body.top()), QPointF(Pad + page.left * m_scale, body.bottom()));
        const double right = Pad + (page.width() - page.right) * m_scale;
        p.drawLine(QPointF(right, body.top()), QPointF(right, body.bottom()));
        p.setPen(QPen(QColor(120, 130, 150), 1));
        p.drawLine(body.bottomLeft(), body.bottomRight());

        for (size_t i = 0; i < b.items.size(); ++i) {
            const Item &item = b.items[i];
            // Items are painted in millimetres relative to their band, with the painter moved to
            // the band's corner and m_scale passed along.
            const QRectF box = item.type == Item::Type::Line ? QRectF(item.line.p1(), item.line.p2()) : item.box;
            p.save();
            p.translate(r.topLeft());
            paintItem(p, item, box, Report::Document::displayed(item.text), m_scale);
            // Unframed text and pictures get a dotted outline so that their extent shows while
            // designing.
            if ((item.type == Item::Type::Text && !item.frame) || item.type == Item::Type::Picture) {
                p.setPen(QPen(QColor(160, 170, 190), 1, Qt::DotLine));
                p.drawRect(QRectF(box.topLeft() * m_scale, box.size() * m_scale));
            }
            p.restore();
        }
    }

    // The selected item, with its handles.
    const Selection s = m_selection;
    if (s.item >= 0 && s.item < int(band(s.band).items.size())) {
        const QRectF r = itemRect(s.band, s.item);
        p.setPen(QPen(QColor(30, 90, 200), 1, Qt::DashLine));
        if (band(s.band).items[size_t(s.item)].type == Item::Type::Line)
            p.drawLine(r.topLeft(), r.bottomRight());
        else
            p.drawRect(r.normalized());
        p.setPen(QColor(20, 60, 150));
        for (const QRectF &h : handles(s.band, s.item))
            p.fillRect(h, QColor(30, 90, 200));
    }
    // A frame in the highlight colour shows that the canvas has the keyboard focus for the arrow
    // keys.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// Without a callback the edit still happens, only nobody is told beforehand.
void DesignCanvas::change(const QString &mergeKey)
{
    if (aboutToChange)
        aboutToChange(mergeKey);
}

void DesignCanvas::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    // Taking focus makes the arrow keys act on what was just clicked.
    setFocus(Qt::MouseFocusReason);
    const Hit hit = hitTest(e->position());
    // A miss keeps the current selection.
    if (hit.at.band >= 0)
        select(hit.at);
    m_drag = hit;
    m_pressPos = e->position();
    m_dragChanged = false;
    m_dragItem.reset();
    // This copy from the press is what every later move offsets, so snapping does not pile up
    // across moves.
    if (Item *item = selectedItem(); item && hit.drag != Drag::None && hit.drag != Drag::BandHeight)
        m_dragItem = *item;
    if (hit.drag == Drag::BandHeight)
        m_dragBandHeight = band(hit.at.band).height;
}

void DesignCanvas::applyDrag(QPointF pos, bool freely)
{
    // The offset since the press in millimetres, e.g. 30 pixels at scale 3 is 10 mm.
    const QPointF d = (pos - m_pressPos) / m_scale;
    if (m_drag.drag == Drag::BandHeight) {
        const double h = clampMm(snapped(m_dragBandHeight + d.y(), freely));
        Band &b = band(m_drag.at.band);
        // A drag that has not yet left the press-time snap step makes no edit and calls no
        // change().
        if (h == b.height)
            return;
        // change() runs only once per gesture, before its first real edit, and m_dragChanged is
        // reset by the next press.
        if (!m_dragChanged)
            change(QString());
        m_dragChanged = true;
        setBandHeight(b, h);
        return;
    }
    Item *item = selectedItem();
    if (!item || !m_dragItem)
        return;
    Item moved = *m_dragItem;
    const Item &o = *m_dragItem;
    switch (m_drag.drag) {
    case Drag::Move:
        if (o.type == Item::Type::Line) {
            // A line is moved by the corner of its bounding box, which is what snaps and clamps;
            // both points then shift by the same amount.
            const double minX = std::min(o.line.x1(), o.line.x2()), minY = std::min(o.line.y1(), o.line.y2());
            const double nx = clampMm(snapped(minX + d.x(), freely)), ny = clampMm(snapped(minY + d.y(), freely));
            moved.line.translate(nx - minX, ny - minY);
        } else {
            moved.box.moveTo(clampMm(snapped(o.box.x() + d.x(), freely)), clampMm(snapped(o.box.y() + d.y(), freely)));
        }
        break;
    case Drag::LineStart:
        moved.line.setP1(
            QPointF(clampMm(snapped(o.line.x1() + d.x(), freely)), clampMm(snapped(o.line.y1() + d.y(), freely))));
        break;
    case Drag::LineEnd:
        moved.line.setP2(
            QPointF(clampMm(snapped(o.line.x2() + d.x(), freely)), clampMm(snapped(o.line.y2() + d.y(), freely))));
        break;
    case Drag::Resize: {
        // Handles 0 to 7 run clockwise from the top left corner.
        const int h = m_drag.handle;
        double left = o.box.left(), top = o.box.top(), right = o.box.right(), bottom = o.box.bottom();
        constexpr double Min = 0.5;
        // E.g. handle 6, the bottom left, moves the left and bottom edges; Min keeps the box at
        // least 0.5 mm wide and high.
        if (h == 0 || h == 6 || h == 7)
            left = std::clamp(snapped(left + d.x(), freely), 0.0, right - Min);
        if (h == 2 || h == 3 || h == 4)
            right = std::clamp(snapped(right + d.x(), freely), left + Min, MaxLengthMm);
        if (h == 0 || h == 1 || h == 2)
            top = std::clamp(snapped(top + d.y(), freely), 0.0, bottom - Min);
        if (h == 4 || h == 5 || h == 6)
            bottom = std::clamp(snapped(bottom + d.y(), freely), top + Min, MaxLengthMm);
        moved.box = QRectF(QPointF(left, top), QPointF(right, bottom));
        break;
    }
    // BandHeight returned above; None and any other kind leave the template untouched.
    default: return;
    }
    // A result equal to the item's current state, e.g. a move within one snap step, is no edit.
    if (moved == *item)
        return;
    if (!m_dragChanged)
        change(QString());
    m_dragChanged = true;
    *item = moved;
    update();
    emit templateEdited();
}

void DesignCanvas::setBandHeight(Band &b, double height)
{
    // The bands below move with it: the canvas takes its new size.
    b.height = height;
    updateGeometry();
    adjustSize();
    update();
    emit templateEdited();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    // Without a left-button drag, a move only sets the cursor for what lies under the mouse.
    if (!(e->buttons() & Qt::LeftButton) || m_drag.drag == Drag::None) {
        setCursorFor(e->position());
        return;
    }
    applyDrag(e->position(), e->modifiers() & Qt::ShiftModifier);
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    // The release applies the final position once more, then the gesture is forgotten.
    if (e->button() == Qt::LeftButton && m_drag.drag != Drag::None)
        applyDrag(e->position(), e->modifiers() & Qt::ShiftModifier);
    m_drag = Hit{};
    m_dragItem.reset();
}

void DesignCanvas::setCursorFor(QPointF pos)
{
    const Hit hit = hitTest(pos);
    switch (hit.drag) {
    case Drag::BandHeight: setCursor(Qt::SizeVerCursor); break;
    case Drag::Move: setCursor(Qt::SizeAllCursor); break;
    case Drag::LineStart:
    case Drag::LineEnd: setCursor(Qt::CrossCursor); break;
    case Drag::Resize: {
        static constexpr Qt::CursorShape Shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                                     Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                     Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        // The index is clamped so that a handle outside 0 to 7 cannot read past the table.
        setCursor(Shapes[std::clamp(hit.handle, 0, 7)]);
        break;
    }
    case Drag::None: unsetCursor(); break;
    }
}

void DesignCanvas::nudge(int dx, int dy, bool resize, double step)
{
    Item *item = selectedItem();
    // With no item selected the selection is a band, and only Shift with Up or Down changes it.
    if (!item) {
        // Shift+Up and Shift+Down make the band itself lower or higher.
        Band &b = band(m_selection.band);
        if (!resize || dy == 0 || !b.present)
            return;
        // E.g. Shift+Down with the 0.5 mm step makes a 20 mm band 20.5 mm.
        const double h = clampMm(b.height + dy * step);
        if (h == b.height)
            return;
        // Each kind of nudge passes its own merge key, so that undo can take repeated steps of one
        // kind back together.
        change(QStringLiteral("nudge-band"));
        setBandHeight(b, h);
        return;
    }
    Item moved = *item;
    const QPointF d(dx * step, dy * step);
    if (item->type == Item::Type::Line) {
        if (resize) {
            // Resizing a line moves only its second point.
            moved.line.setP2(QPointF(clampMm(item->line.x2() + d.x()), clampMm(item->line.y2() + d.y())));
        } else {
            const double minX = std::min(item->line.x1(), item->line.x2());
            const double minY = std::min(item->line.y1(), item->line.y2());
            moved.line.translate(clampMm(minX + d.x()) - minX, clampMm(minY + d.y()) - minY);
        }
    } else if (resize) {
        // Resizing keeps the top left corner and changes width and height, neither below 0.5 mm.
        moved.box.setWidth(std::clamp(item->box.width() + d.x(), 0.5, MaxLengthMm));
        moved.box.setHeight(std::clamp(item->box.height() + d.y(), 0.5, MaxLengthMm));
    } else {
        moved.box.moveTo(clampMm(item->box.x() + d.x()), clampMm(item->box.y() + d.y()));
    }
    if (moved == *item)
        return;
    change(resize ? QStringLiteral("nudge-size") : QStringLiteral("nudge-move"));
    *item = moved;
    update();
    emit templateEdited();
}

void DesignCanvas::keyPressEvent(QKeyEvent *e)
{
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    // Ctrl steps 0.1 mm, otherwise one snap step of 0.5 mm; nudges do not snap, so a position
    // reached with Ctrl stays off the half-millimetre grid.
    const double step = (e->modifiers() & Qt::ControlModifier) ? 0.1 : Snap;
    switch (e->key()) {
    case Qt::Key_Left: nudge(-1, 0, resize, step); return;
    case Qt::Key_Right: nudge(1, 0, resize, step); return;
    case Qt::Key_Up: nudge(0, -1, resize, step); return;
    case Qt::Key_Down: nudge(0, 1, resize, step); return;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // The next (or previous) item, band after band.
        std::vector<Selection> all;
        // The items of present bands, in band order and then item order.
        for (int k = 0; k < BandKindCount; ++k)
            if (band(k).present)
                for (int i = 0; i < int(band(k).items.size()); ++i)
                    all.push_back(Selection{k, i});
        if (all.empty())
            return;
        const auto at = std::find(all.begin(), all.end(), m_selection);
        // A band selection is not in the list, so Page Down then goes to the first item and Page
        // Up to the last; both wrap around at the ends.
        qsizetype n = at == all.end() ? -1 : at - all.begin();
        n = e->key() == Qt::Key_PageDown ? (n + 1) % qsizetype(all.size())
                                         : (n <= 0 ? qsizetype(all.size()) - 1 : n - 1);
        select(all[size_t(n)]);
        return;
    }
    default: QWidget::keyPressEvent(e);
    }
}
