#pragma once

#include "report/ReportTemplate.h"

#include <QWidget>

#include <functional>
#include <optional>

// The page of the report designer: the bands of a template one below the
// other, each as wide as the page between its margins (the data band as
// wide as one column, the other columns hatched), and their items drawn as
// they print, with their variables unfilled. An item is picked with the
// mouse and moved or resized by dragging it or its handles, or with the
// arrow keys (Shift resizes, Ctrl takes finer steps); a band's lower edge
// drags its height. Positions snap to half millimetres; Shift while
// dragging places freely.
class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    struct Selection
    {
        int band = int(Report::BandKind::Data);
        int item = -1; // -1: the band itself
        bool operator==(const Selection &) const = default;
    };

    explicit DesignCanvas(Report::Template &edited, QWidget *parent = nullptr);

    // The captions of the five bands (in BandKind order) and of an unused one.
    void setBandNames(const QStringList &names, const QString &notUsed);

    Selection selection() const { return m_selection; }
    void select(Selection s);
    // The item selected, or null.
    Report::Item *selectedItem();

    // Pixels per millimetre.
    double scale() const { return m_scale; }

    // Where band `band`'s top left corner is, and its items, in the canvas's
    // pixels (a line's rectangle runs from its first point to its second).
    QRectF bandRect(int band) const;
    QRectF itemRect(int band, int item) const;
    QPointF toPixels(int band, QPointF mm) const;

    // Called before the canvas changes the template; successive steps of one
    // gesture share a key, so that undo takes them back together.
    std::function<void(const QString &mergeKey)> aboutToChange;

    // After the template changed elsewhere (page size, undo, ...).
    void templateReplaced();

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void templateEdited();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    enum class Drag { None, Move, Resize, LineStart, LineEnd, BandHeight };
    struct Hit
    {
        Drag drag = Drag::None;
        Selection at;
        int handle = -1; // 0 top left, clockwise to 7 left
    };

    Hit hitTest(QPointF pos) const;
    QList<QRectF> handles(int band, int item) const;
    double bandWidth(int band) const;
    double bandTop(int band) const; // pixels, top of the band's body
    double bandPixelHeight(int band) const;
    void change(const QString &mergeKey);
    void applyDrag(QPointF pos, bool freely);
    void nudge(int dx, int dy, bool resize, double step);
    void setBandHeight(Report::Band &b, double height);
    void setCursorFor(QPointF pos);
    Report::Band &band(int k) { return m_t.bands[size_t(k)]; }
    const Report::Band &band(int k) const { return m_t.bands[size_t(k)]; }

    Report::Template &m_t;
    QStringList m_bandNames;
    QString m_notUsed;
    Selection m_selection;
    double m_scale = 3.0;

    Hit m_drag;
    QPointF m_pressPos;
    std::optional<Report::Item> m_dragItem; // the item as it was when pressed
    double m_dragBandHeight = 0;
    bool m_dragChanged = false;
};
