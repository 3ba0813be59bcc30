/*
 * Reads and writes report templates as XML. parse() checks the file size, the root element and the
 * version, then reads the page element once and any number of bands, whose items are read by
 * readItem. Attribute readers record only the first problem in a shared error string and fall back
 * to the default value. Every number is range-checked, and names, texts and pictures are capped. A
 * failure returns a message that starts with the reader's line number. serialize() writes the
 * element and attribute names that parse() reads, and load() and save() move the bytes through
 * WholeFile.
 */
#include "report/ReportTemplate.h"

#include "core/WholeFile.h"

#include <QLineF>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace Report {

namespace {

// The index in each table is the enum value: bands[kind] and BandNames[kind] must stay in the
// order of BandKind.
constexpr const char *BandNames[BandKindCount] = {"title", "page-header", "data", "page-footer", "summary"};
constexpr const char *HAlignNames[] = {"left", "center", "right"};
constexpr const char *VAlignNames[] = {"top", "middle", "bottom"};

// Reads attributes of one element, remembering the first problem.
class Attributes
{
public:
    // `error` is held by reference, so every attribute reader of one parse writes into the same
    // string. The attributes themselves are copied.
    Attributes(const QXmlStreamAttributes &a, QString &error) : m_a(a), m_error(error) {}

    double number(const char *name, double def, double lo, double hi)
    {
        const QStringView v = m_a.value(QLatin1String(name));
        if (v.isNull())
            return def;
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A value that does not parse, is infinite or NaN, or lies outside [lo, hi] is reported
        // and replaced by `def`: columns="0" with lo = 1 gives "columns="0" is not a number from 1
        // to …". Echoed values are cut to 40 characters.
        if (!ok || !std::isfinite(d) || d < lo || d > hi) {
            setError(QStringLiteral("%1=\"%2\" is not a number from %3 to %4")
                         .arg(QLatin1String(name), v.left(40).toString())
                         .arg(lo)
                         .arg(hi));
            return def;
        }
        return d;
    }

    bool flag(const char *name, bool def)
    {
        const QStringView v = m_a.value(QLatin1String(name));
        if (v.isNull())
            return def;
        // Only exact, lower-case "yes" and "no" are accepted.
        if (v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("no"))
            return false;
        setError(QStringLiteral("%1 must be \"yes\" or \"no\"").arg(QLatin1String(name)));
        return def;
    }

    // Index of the value in `names`, `def` when the attribute is missing.
    template <size_t N>
    int choice(const char *name, const char *const (&names)[N], int def)
    {
        const QStringView v = m_a.value(QLatin1String(name));
        if (v.isNull())
            return def;
        // Returns the position of the value in `names`. readBand passes -1 as the default so that
        // a missing kind can be told apart.
        for (size_t i = 0; i < N; ++i)
            if (v == QLatin1String(names[i]))
                return int(i);
        setError(QStringLiteral("%1=\"%2\" is not known").arg(QLatin1String(name), v.left(40).toString()));
        return def;
    }

    QString text(const char *name, const QString &def, int maxChars)
    {
        const QStringView v = m_a.value(QLatin1String(name));
        if (v.isNull())
            return def;
        // A value longer than maxChars is refused and `def` is kept.
        if (v.size() > maxChars) {
            setError(QStringLiteral("%1 is too long").arg(QLatin1String(name)));
            return def;
        }
        return v.toString();
    }

private:
    void setError(const QString &e)
    {
        // Only the first problem is kept; later ones are dropped.
        if (m_error.isEmpty())
            m_error = e;
    }
    const QXmlStreamAttributes m_a;
    QString &m_error;
};

bool readItem(QXmlStreamReader &xml, Item &item, QString &error)
{
    // The element name picks the item type. Any name other than line, rect or picture reads as
    // text, but readBand has already refused other names.
    Attributes a(xml.attributes(), error);
    const QStringView name = xml.name();
    if (name == QLatin1String("line")) {
        item.type = Item::Type::Line;
        // Line ends are in millimetres within the band; any content of the element is skipped.
        const double x1 = a.number("x1", 0, 0, MaxLengthMm), y1 = a.number("y1", 0, 0, MaxLengthMm);
        const double x2 = a.number("x2", 0, 0, MaxLengthMm), y2 = a.number("y2", 0, 0, MaxLengthMm);
        item.line = QLineF(x1, y1, x2, y2);
        item.lineWidth = a.number("width", 0.2, 0, 20);
        xml.skipCurrentElement();
        return error.isEmpty();
    }
    item.type = name == QLatin1String("rect")      ? Item::Type::Rect
                : name == QLatin1String("picture") ? Item::Type::Picture
                                                   : Item::Type::Text;
    // Rectangles, pictures and texts share this box; a missing size defaults to 10 × 5 mm.
    item.box = QRectF(a.number("x", 0, 0, MaxLengthMm), a.number("y", 0, 0, MaxLengthMm),
                      a.number("width", 10, 0, MaxLengthMm), a.number("height", 5, 0, MaxLengthMm));
    if (item.type == Item::Type::Rect) {
        item.lineWidth = a.number("line-width", 0.2, 0, 20);
        xml.skipCurrentElement();
        return error.isEmpty();
    }
    if (item.type == Item::Type::Picture) {
        item.keepAspect = a.flag("keep-aspect", true);
        // Attribute errors are caught before the content is read.
        if (!error.isEmpty())
            return false;
        // Base64 takes four characters for three bytes, and blanks may wrap it.
        constexpr qsizetype MaxChars = qsizetype(MaxPictureBytes) / 3 * 4 + 4 + MaxPictureBytes / 16;
        QByteArray base64;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isCharacters()) {
                // The length is checked before each append, so the buffer never grows past the
                // limit.
                if (base64.size() + xml.text().size() > MaxChars) {
                    error = QStringLiteral("a picture is larger than %1 KB").arg(MaxPictureBytes / 1024);
                    return false;
                }
                base64 += xml.text().toLatin1();
            } else if (xml.isEndElement()) {
                break;
            } else if (xml.isStartElement()) {
                error = QStringLiteral("<%1> cannot be inside a picture").arg(xml.name().left(40).toString());
                return false;
            }
        }
        // simplified() trims and collapses each run of whitespace into one space; removing those
        // spaces joins wrapped Base64 lines. Any other character aborts the decode.
        const auto decoded = QByteArray::fromBase64Encoding(base64.simplified().replace(' ', QByteArray()),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            error = QStringLiteral("a picture is not Base64");
            return false;
        }
        // The decoded size is checked on its own as well.
        if (decoded.decoded.size() > MaxPictureBytes) {
            error = QStringLiteral("a picture is larger than %1 KB").arg(MaxPictureBytes / 1024);
            return false;
        }
        item.picture = decoded.decoded;
        return !xml.hasError();
    }
    // A missing font keeps the font the Item already holds; longer than 100 characters is an
    // error.
    item.font = a.text("font", item.font, 100);
    item.size = a.number("size", 10, 1, 200);
    item.bold = a.flag("bold", false);
    item.italic = a.flag("italic", false);
    // The index from choice() is cast to the enum, which relies on the name tables following enum
    // order.
    item.align = HAlign(a.choice("align", HAlignNames, 0));
    item.valign = VAlign(a.choice("valign", VAlignNames, 0));
    item.wrap = a.flag("wrap", false);
    item.frame = a.flag("frame", false);
    item.lineWidth = a.number("line-width", 0.2, 0, 20);
    if (!error.isEmpty())
        return false;
    // Text only: a child element inside a text item is refused.
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        // Character data can arrive in several pieces, so the text is joined and its length
        // checked after each piece.
        if (xml.isCharacters()) {
            text += xml.text();
            if (text.size() > MaxTextChars) {
                error = QStringLiteral("a text item is longer than %1 characters").arg(MaxTextChars);
                return false;
            }
        } else if (xml.isEndElement()) {
            break;
        } else if (xml.isStartElement()) {
            error = QStringLiteral("<%1> cannot be inside a text item").arg(xml.name().left(40).toString());
            return false;
        }
    }
    item.text = text;
    return !xml.hasError();
}

bool readBand(QXmlStreamReader &xml, Template &t, QString &error)
{
    Attributes a(xml.attributes(), error);
    const int kind = a.choice("kind", BandNames, -1);
    // A missing or unknown kind fails; the choice() message is kept when there is one.
    if (kind < 0) {
        if (error.isEmpty())
            error = QStringLiteral("a band needs a kind");
        return false;
    }
    Band &band = t.bands[size_t(kind)];
    // Each kind may appear only once, since the Template has one slot per kind.
    if (band.present) {
        error = QStringLiteral("a second \"%1\" band").arg(QLatin1String(BandNames[kind]));
        return false;
    }
    band.present = true;
    band.height = a.number("height", 10, 0, MaxLengthMm);
    band.autoHeight = a.flag("auto-height", false);
    if (!error.isEmpty())
        return false;
    // Reads each child element until the band's end tag.
    while (xml.readNextStartElement()) {
        const QStringView n = xml.name();
        if (n != QLatin1String("text") && n != QLatin1String("line") && n != QLatin1String("rect")
            && n != QLatin1String("picture")) {
            error = QStringLiteral("<%1> is not an item").arg(n.left(40).toString());
            return false;
        }
        // The limit is checked before an item is read, so at most MaxItemsPerBand items are
        // stored.
        if (int(band.items.size()) >= MaxItemsPerBand) {
            error = QStringLiteral("a band holds more than %1 items").arg(MaxItemsPerBand);
            return false;
        }
        Item item;
        if (!readItem(xml, item, error))
            return false;
        band.items.push_back(std::move(item));
    }
    return !xml.hasError();
}

bool readPage(QXmlStreamReader &xml, PageSetup &p, QString &error)
{
    Attributes a(xml.attributes(), error);
    static constexpr const char *Sizes[] = {"A4", "Letter", "custom"};
    static constexpr const char *Orientations[] = {"portrait", "landscape"};
    p.size = PageSetup::Size(a.choice("size", Sizes, 0));
    // Width and height are read even for A4 and Letter, where width() and height() ignore them.
    p.customWidth = a.number("width", 210, 20, MaxLengthMm);
    p.customHeight = a.number("height", 297, 20, MaxLengthMm);
    p.landscape = a.choice("orientation", Orientations, 0) == 1;
    p.left = a.number("left", 15, 0, MaxLengthMm);
    p.top = a.number("top", 15, 0, MaxLengthMm);
    p.right = a.number("right", 15, 0, MaxLengthMm);
    p.bottom = a.number("bottom", 15, 0, MaxLengthMm);
    // A fractional value is truncated: "2.7" gives 2 columns.
    p.columns = int(a.number("columns", 1, 1, MaxColumns));
    p.columnGap = a.number("column-gap", 0, 0, MaxLengthMm);
    xml.skipCurrentElement();
    // The margin check comes after every attribute and follows the orientation: A4 portrait with
    // left + right = 210 fails.
    if (error.isEmpty() && (p.left + p.right >= p.width() || p.top + p.bottom >= p.height()))
        error = QStringLiteral("the margins leave nothing of the page");
    return error.isEmpty();
}

QString num(double d)
{
    // The shortest form that reads back as the same double, without locale grouping: 15 gives "15"
    // and 0.1 gives "0.1".
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace

double PageSetup::width() const
{
    // A4 is 210 × 297 mm and Letter 215.9 × 279.4 mm; landscape swaps the two, so A4 landscape is
    // 297 wide.
    const double w = size == Size::A4 ? 210 : size == Size::Letter ? 215.9 : customWidth;
    const double h = size == Size::A4 ? 297 : size == Size::Letter ? 279.4 : customHeight;
    return landscape ? h : w;
}

double PageSetup::height() const
{
    const double w = size == Size::A4 ? 210 : size == Size::Letter ? 215.9 : customWidth;
    const double h = size == Size::A4 ? 297 : size == Size::Letter ? 279.4 : customHeight;
    return landscape ? w : h;
}

Result<Template> parse(const QByteArray &bytes)
{
    // The size is checked before any parsing.
    if (bytes.size() > MaxFileBytes)
        return Result<Template>::failure(QStringLiteral("the template is larger than 1 MB"));
    QXmlStreamReader xml(bytes);
    Template t;
    QString error;
    bool sawPage = false;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("zandolin-report")) {
        if (!xml.hasError())
            error = QStringLiteral("not a report template");
    } else {
        const QStringView version = xml.attributes().value(QLatin1String("version"));
        // The version is compared as text with the number, so an equal number written differently
        // is refused.
        if (version != QString::number(FormatVersion)) {
            error = QStringLiteral("template version \"%1\" is not one this program reads (it reads %2)")
                        .arg(version.left(20).toString())
                        .arg(FormatVersion);
        }
        while (error.isEmpty() && xml.readNextStartElement()) {
            // A second page element falls through to the "not expected" branch; the loop stops at
            // the first error.
            if (xml.name() == QLatin1String("page") && !sawPage) {
                sawPage = true;
                readPage(xml, t.page, error);
            } else if (xml.name() == QLatin1String("band")) {
                readBand(xml, t, error);
            } else {
                error = QStringLiteral("<%1> is not expected here").arg(xml.name().left(40).toString());
            }
        }
    }
    if (error.isEmpty() && !xml.hasError()) {
        // Anything after the root element (but comments and blanks) is damage.
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isStartElement())
                error = QStringLiteral("more than one template in the file");
        }
    }
    if (error.isEmpty() && xml.hasError())
        error = xml.errorString();
    if (!error.isEmpty())
        return Result<Template>::failure(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(error));
    return Result<Template>::success(std::move(t));
}

QByteArray serialize(const Template &t)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    // Auto-formatting adds newlines and indents between elements; text content is written as it
    // stands.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("zandolin-report"));
    xml.writeAttribute(QStringLiteral("version"), QString::number(FormatVersion));
    const PageSetup &p = t.page;
    xml.writeEmptyElement(QStringLiteral("page"));
    static constexpr const char *Sizes[] = {"A4", "Letter", "custom"};
    xml.writeAttribute(QStringLiteral("size"), QLatin1String(Sizes[int(p.size)]));
    // Width and height are written only for a custom size, since parse() ignores them otherwise.
    if (p.size == PageSetup::Size::Custom) {
        xml.writeAttribute(QStringLiteral("width"), num(p.customWidth));
        xml.writeAttribute(QStringLiteral("height"), num(p.customHeight));
    }
    xml.writeAttribute(QStringLiteral("orientation"),
                       p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    xml.writeAttribute(QStringLiteral("left"), num(p.left));
    xml.writeAttribute(QStringLiteral("top"), num(p.top));
    xml.writeAttribute(QStringLiteral("right"), num(p.right));
    xml.writeAttribute(QStringLiteral("bottom"), num(p.bottom));
    xml.writeAttribute(QStringLiteral("columns"), QString::number(p.columns));
    xml.writeAttribute(QStringLiteral("column-gap"), num(p.columnGap));
    const auto yesNo = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    // Bands are written in BandKind order, absent ones skipped, with their items in list order.
    for (int k = 0; k < BandKindCount; ++k) {
        const Band &b = t.bands[size_t(k)];
        if (!b.present)
            continue;
        xml.writeStartElement(QStringLiteral("band"));
        xml.writeAttribute(QStringLiteral("kind"), QLatin1String(BandNames[k]));
        xml.writeAttribute(QStringLiteral("height"), num(b.height));
        xml.writeAttribute(QStringLiteral("auto-height"), yesNo(b.autoHeight));
        for (const Item &i : b.items) {
            switch (i.type) {
            case Item::Type::Line:
                xml.writeEmptyElement(QStringLiteral("line"));
                xml.writeAttribute(QStringLiteral("x1"), num(i.line.x1()));
                xml.writeAttribute(QStringLiteral("y1"), num(i.line.y1()));
                xml.writeAttribute(QStringLiteral("x2"), num(i.line.x2()));
                xml.writeAttribute(QStringLiteral("y2"), num(i.line.y2()));
                xml.writeAttribute(QStringLiteral("width"), num(i.lineWidth));
                break;
            case Item::Type::Picture:
                xml.writeStartElement(QStringLiteral("picture"));
                xml.writeAttribute(QStringLiteral("x"), num(i.box.x()));
                xml.writeAttribute(QStringLiteral("y"), num(i.box.y()));
                xml.writeAttribute(QStringLiteral("width"), num(i.box.width()));
                xml.writeAttribute(QStringLiteral("height"), num(i.box.height()));
                xml.writeAttribute(QStringLiteral("keep-aspect"), yesNo(i.keepAspect));
                // The picture goes out as one Base64 line, which parse() reads back after removing
                // blanks.
                xml.writeCharacters(QString::fromLatin1(i.picture.toBase64()));
                xml.writeEndElement();
                break;
            case Item::Type::Rect:
            case Item::Type::Text:
                // Rectangles and texts share the box attributes; a rectangle stops after its line
                // width.
                if (i.type == Item::Type::Rect)
                    xml.writeEmptyElement(QStringLiteral("rect"));
                else
                    xml.writeStartElement(QStringLiteral("text"));
                xml.writeAttribute(QStringLiteral("x"), num(i.box.x()));
                xml.writeAttribute(QStringLiteral("y"), num(i.box.y()));
                xml.writeAttribute(QStringLiteral("width"), num(i.box.width()));
                xml.writeAttribute(QStringLiteral("height"), num(i.box.height()));
                if (i.type == Item::Type::Rect) {
                    xml.writeAttribute(QStringLiteral("line-width"), num(i.lineWidth));
                    break;
                }
                xml.writeAttribute(QStringLiteral("font"), i.font);
                xml.writeAttribute(QStringLiteral("size"), num(i.size));
                xml.writeAttribute(QStringLiteral("bold"), yesNo(i.bold));
                xml.writeAttribute(QStringLiteral("italic"), yesNo(i.italic));
                xml.writeAttribute(QStringLiteral("align"), QLatin1String(HAlignNames[int(i.align)]));
                xml.writeAttribute(QStringLiteral("valign"), QLatin1String(VAlignNames[int(i.valign)]));
                xml.writeAttribute(QStringLiteral("wrap"), yesNo(i.wrap));
                xml.writeAttribute(QStringLiteral("frame"), yesNo(i.frame));
                xml.writeAttribute(QStringLiteral("line-width"), num(i.lineWidth));
                // The writer passes CR through as it is, and a reader would take it
                // for a line end: children's names are separated by it.
                for (qsizetype from = 0;;) {
                    const qsizetype cr = i.text.indexOf(QLatin1Char('\r'), from);
                    xml.writeCharacters(i.text.mid(from, cr < 0 ? -1 : cr - from));
                    if (cr < 0)
                        break;
                    xml.writeEntityReference(QStringLiteral("#13"));
                    from = cr + 1;
                }
                xml.writeEndElement();
                break;
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

Result<Template> load(const QString &path)
{
    // The read is capped at MaxFileBytes, and a read failure passes WholeFile's message on.
    const Result<QByteArray> bytes = WholeFile::read(path, MaxFileBytes);
    if (!bytes)
        return Result<Template>::failure(bytes.message);
    return parse(bytes.value);
}

Status save(const QString &path, const Template &t)
{
    // Serialization cannot fail, so only the write can.
    return WholeFile::save(path, serialize(t));
}

} // namespace Report
