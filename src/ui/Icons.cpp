/*
 * Icons for commands, for the application and for the export formats. Named pictures come from the
 * desktop's icon theme first and otherwise from SVG files in the program's resources. Those files
 * are drawn through SvgIconEngine, which renders each requested size and mode once and keeps the
 * result in the shared pixmap cache. Commands map to freedesktop names through themeName before
 * that lookup. Export format pictures are painted in code at four sizes, with every coordinate a
 * fraction of the size.
 */
#include "ui/Icons.h"

#include <QApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace {

// Draws one of our SVG pictures at whatever size is asked, so a screen with
// a scale factor of 2 gets a sharp picture rather than a stretched one.
class SvgIconEngine : public QIconEngine
{
public:
    explicit SvgIconEngine(const QString &file) : m_file(file) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The engine is asked for device pixels: on a painter whose device has a ratio of 2, a
        // 16×16 rectangle gets a 32×32 picture, which setDevicePixelRatio then draws back into the
        // 16×16 rectangle. Without a device the ratio is 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // The picture is always square, using the smaller side of the request; a size with no area
        // gives a null pixmap. The state is ignored, so on and off look alike.
        const int side = qMin(size.width(), size.height());
        if (side <= 0)
            return {};
        // Toolbars ask again at every repaint: parse and draw each size once.
        const QString key = QStringLiteral("zandolin-svg:%1:%2:%3").arg(m_file).arg(side).arg(int(mode));
        QPixmap pm;
        if (QPixmapCache::find(key, &pm))
            return pm;
        pm = render(side, mode);
        QPixmapCache::insert(key, pm);
        return pm;
    }

    QPixmap render(int side, QIcon::Mode mode) const
    {
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        // The SVG file is parsed again at each render; the cache in pixmap() limits this to once
        // per key while the entry stays cached.
        QSvgRenderer renderer(m_file);
        {
            // The painter is closed by its scope before the pixmap is handed on, so the drawing is
            // finished.
            QPainter p(&pm);
            renderer.render(&p, QRectF(0, 0, side, side));
        }
        // Disabled and selected pictures are derived from the normal one by the application style,
        // which only a QApplication has; under any other application object the normal picture is
        // returned for every mode.
        if (mode != QIcon::Normal && mode != QIcon::Active) {
            QStyleOption option;
            if (qobject_cast<QApplication *>(QCoreApplication::instance()))
                return QApplication::style()->generatedIconPixmap(mode, pm, &option);
        }
        return pm;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // Matches pixmap(): the square of the smaller side.
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // These are only the sizes announced to callers that list them; pixmap() draws any size
        // asked for.
        return {QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }

    // A copy keeps only the file path, so its pixmaps come from the same cache keys.
    QIconEngine *clone() const override { return new SvgIconEngine(m_file); }
    QString key() const override { return QStringLiteral("ZandolinSvg"); }
    QString iconName() override { return QFileInfo(m_file).baseName(); }

private:
    QString m_file;
};

} // namespace

QString fallbackIconFile(const QString &name)
{
    // The file is the icon name plus ".svg" under a fixed resource folder.
    return QStringLiteral(":/zandolin/icons/") + name + QStringLiteral(".svg");
}

QIcon themeIcon(const QString &name)
{
    // The desktop's theme first; a machine without one falls back on an
    // installed Debian theme, and a name no theme has on our own picture.
    static const bool fallbackSet = [] {
        // Runs once, at the first call: with no theme, or only the base "hicolor" theme, a full
        // theme is named so that hasThemeIcon can find the common names.
        const QString theme = QIcon::themeName();
        if (theme.isEmpty() || theme == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(fallbackSet);
    // Order of choice: the theme's icon, then the program's own SVG, then a null icon when that
    // resource does not exist.
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    const QString file = fallbackIconFile(name);
    if (QFileInfo::exists(file))
        return QIcon(new SvgIconEngine(file));
    return {};
}

QIcon applicationIcon()
{
    const QString id = QStringLiteral("org.zandolin.Zandolin");
    // Unlike themeIcon, the program's own drawing is used here without checking that the file
    // exists.
    if (QIcon::hasThemeIcon(id))
        return QIcon::fromTheme(id);
    return QIcon(new SvgIconEngine(fallbackIconFile(id)));
}

// The freedesktop name of each command's picture, as every program of the
// desktop shows it.
const char *themeName(Cmd c)
{
    // Any command without a case here gets null, which commandIcon turns into an empty icon.
    switch (c) {
    case Cmd::New: return "document-new";
    case Cmd::Open: return "document-open";
    case Cmd::Save: return "document-save";
    case Cmd::SaveAs: return "document-save-as";
    case Cmd::Import: return "document-import";
    case Cmd::Export: return "document-export";
    case Cmd::Lock: return "changes-prevent";
    case Cmd::Unlock: return "changes-allow";
    case Cmd::Encrypt: return "channel-secure";
    case Cmd::Decrypt: return "channel-insecure";
    case Cmd::Preview: return "document-print-preview";
    case Cmd::Setup: return "document-page-setup";
    case Cmd::Properties: return "document-properties";
    case Cmd::Exit: return "application-exit";
    case Cmd::Add: return "contact-new";
    case Cmd::Delete: return "edit-delete";
    case Cmd::Duplicate: return "edit-copy";
    case Cmd::Undo: return "edit-undo";
    case Cmd::Find: return "edit-find";
    case Cmd::Dial: return "call-start";
    case Cmd::Mail: return "mail-message-new";
    case Cmd::Web: return "internet-web-browser";
    case Cmd::Copy: return "edit-paste";
    case Cmd::Write: return "accessories-text-editor";
    case Cmd::History: return "document-open-recent";
    case Cmd::Preferences: return "preferences-system";
    case Cmd::HelpIndex: return "help-contents";
    case Cmd::About: return "help-about";
    case Cmd::Support: return "help-browser";
    case Cmd::Birthdays: return "x-office-calendar";
    default: return nullptr;
    }
}

QIcon commandIcon(Cmd c)
{
    const char *name = themeName(c);
    return name ? themeIcon(QLatin1String(name)) : QIcon();
}

namespace {

// A sheet of paper with a folded corner, the picture's background.
QPainterPath paperSheet(QRectF r, qreal fold)
{
    // Runs clockwise from the top-left corner; the top-right corner is cut back by `fold` along
    // both edges, leaving a diagonal.
    QPainterPath p;
    p.moveTo(r.topLeft());
    p.lineTo(r.right() - fold, r.top());
    p.lineTo(r.right(), r.top() + fold);
    p.lineTo(r.bottomRight());
    p.lineTo(r.bottomLeft());
    p.closeSubpath();
    return p;
}

void drawFormat(QPainter &p, ExportFormat format, int size)
{
    // Every measure is a fraction of `size`, so one drawing serves 16 to 48 pixels.
    const qreal s = size;
    p.setRenderHint(QPainter::Antialiasing);
    if (format == ExportFormat::Sql) {
        // A database: a stack of three discs.
        const QColor body(52, 101, 164), top(114, 159, 207);
        // At 32 pixels, for example, the stack is 20.48 wide and 26.88 high, each disc top is 5.91
        // high, and the discs are 6.99 apart.
        const QRectF r(s * 0.18, s * 0.08, s * 0.64, s * 0.84);
        const qreal h = r.height() * 0.22;
        // Drawn from the bottom disc up, so each upper disc's band and top cover the top of the
        // disc below.
        for (int i = 2; i >= 0; --i) {
            const qreal y = r.top() + i * (r.height() - h) / 3.0;
            QPainterPath band;
            band.moveTo(r.left(), y + h / 2);
            band.lineTo(r.left(), y + h / 2 + (r.height() - h) / 3.0);
            // The band's lower edge is a half ellipse swept through 180 degrees, which gives the
            // disc its rounded side.
            band.arcTo(QRectF(r.left(), y + (r.height() - h) / 3.0, r.width(), h), 180, 180);
            band.lineTo(r.right(), y + h / 2);
            band.closeSubpath();
            p.setPen(QPen(body.darker(130), s / 32.0));
            p.setBrush(body);
            p.drawPath(band);
            p.setBrush(top);
            p.drawEllipse(QRectF(r.left(), y, r.width(), h));
        }
        return;
    }
    if (format == ExportFormat::VCard) {
        // A business card: a face on the left, lines of text on the right.
        const QRectF card(s * 0.06, s * 0.20, s * 0.88, s * 0.60);
        p.setPen(QPen(QColor(120, 120, 120), s / 32.0));
        p.setBrush(QColor(255, 250, 235));
        p.drawRoundedRect(card, s * 0.06, s * 0.06);
        const QColor person(52, 101, 164);
        p.setPen(Qt::NoPen);
        p.setBrush(person);
        p.drawEllipse(QRectF(s * 0.17, s * 0.30, s * 0.18, s * 0.18));
        // Qt measures these angles in sixteenths of a degree: 180 * 16 is a half circle, forming
        // the shoulders under the head.
        p.drawChord(QRectF(s * 0.12, s * 0.50, s * 0.28, s * 0.34), 0, 180 * 16);
        // The pen never drops below one pixel, so the lines stay visible at 16 pixels.
        p.setPen(QPen(QColor(150, 150, 150), qMax(1.0, s / 16.0)));
        for (int i = 0; i < 3; ++i) {
            const qreal y = s * (0.36 + 0.12 * i);
            // The third line ends at 0.70 of the width, shorter than the other two.
            p.drawLine(QPointF(s * 0.48, y), QPointF(s * (i == 2 ? 0.70 : 0.84), y));
        }
        return;
    }
    // Html and every other format that reaches this point share the folded sheet.
    const QRectF sheet(s * 0.16, s * 0.06, s * 0.68, s * 0.88);
    p.setPen(QPen(QColor(120, 120, 120), s / 32.0));
    p.setBrush(Qt::white);
    p.drawPath(paperSheet(sheet, s * 0.18));
    if (format == ExportFormat::Html) {
        // "</>" in the page.
        QFont f = p.font();
        f.setBold(true);
        // The font follows the size: int(0.30 × 16) gives 4 pixels at 16.
        f.setPixelSize(int(s * 0.30));
        p.setFont(f);
        p.setPen(QColor(204, 85, 0));
        // The text box starts lower than the sheet, below the folded corner.
        p.drawText(sheet.adjusted(0, s * 0.12, 0, 0), Qt::AlignCenter, QStringLiteral("</>"));
        return;
    }
    // A small table: a heading row and lines of cells.
    const QRectF grid = sheet.adjusted(s * 0.08, s * 0.24, -s * 0.08, -s * 0.10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(78, 154, 6));
    p.drawRect(QRectF(grid.left(), grid.top(), grid.width(), grid.height() / 5));
    p.setPen(QPen(QColor(78, 154, 6), s / 40.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(grid);
    for (int row = 1; row < 5; ++row)
        p.drawLine(QPointF(grid.left(), grid.top() + row * grid.height() / 5),
                   QPointF(grid.right(), grid.top() + row * grid.height() / 5));
    for (int col = 1; col < 3; ++col)
        p.drawLine(QPointF(grid.left() + col * grid.width() / 3, grid.top()),
                   QPointF(grid.left() + col * grid.width() / 3, grid.bottom()));
}

} // namespace

QIcon exportFormatIcon(ExportFormat format)
{
    QIcon icon;
    // Each size is painted rather than scaled. The painter is ended before addPixmap, so the
    // pixmap is complete when it is stored.
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        drawFormat(p, format, size);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
