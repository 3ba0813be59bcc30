#pragma once

// A report template: one page layout and its bands, read from and written to
// a ".frf" file. The model needs Qt Core only; fonts and painting live in
// ReportLayout.
//
// The ".frf" format (version 1) is UTF-8 XML. Every length is in
// millimetres, a decimal number with a point; a font size is in points.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <zandolin-report version="1">
//     <page size="A4" orientation="portrait"
//           left="15" top="15" right="15" bottom="15"
//           columns="1" column-gap="0"/>
//     <band kind="page-header" height="12">
//       <text x="0" y="0" width="180" height="6" font="DejaVu Sans" size="9"
//             bold="yes" italic="no" align="right" valign="top" wrap="no"
//             frame="no">Page [PAGE#] of [TOTALPAGES]</text>
//       <line x1="0" y1="8" x2="180" y2="8" width="0.3"/>
//     </band>
//     <band kind="data" height="10" auto-height="yes">
//       <rect x="0" y="0" width="180" height="10" line-width="0.2"/>
//       <text x="1" y="1" width="60" height="5">[Name] [Surname]</text>
//     </band>
//   </zandolin-report>
//
// page: size is "A4" (210 x 297), "Letter" (215.9 x 279.4) or "custom",
//   which takes width="..." and height="..."; orientation "landscape" swaps
//   width and height. columns > 1 puts that many data bands side by side
//   (labels), filled left to right, then row by row; each column is
//   (page width - margins - gaps) / columns wide.
// band: kind is one of "title" (once, at the top of the first page),
//   "page-header" (top of every page), "data" (once per contact),
//   "page-footer" (bottom of every page) and "summary" (once, after the last
//   contact). Each kind appears at most once. auto-height="yes" lets the
//   band grow to hold its wrapped texts (never shrinks below height).
// Items are placed relative to their band's top left corner (for the data
//   band, its column's):
//   text: its content is literal text in which [Name] is replaced by the
//     value of the variable Name; "[[" prints one "[". The engine itself
//     answers [PAGE#] (page number), [TOTALPAGES] (page count), [DATE] and
//     [TIME] (when the report was run, in the system's short format) and
//     [LINE#] (the number of the contact being printed, from 1). A name no
//     one answers prints as written, brackets included. align: left,
//     center, right; valign: top, middle, bottom; wrap="yes" breaks lines
//     at the item's width (and, with auto-height, makes the item taller);
//     frame="yes" draws a box around it. Defaults: font "DejaVu Sans",
//     size 10, not bold or italic, left, top, no wrap, no frame.
//   line: from (x1, y1) to (x2, y2), width = pen width (default 0.2).
//   rect: a frame; line-width default 0.2.
//   picture: x, y, width, height as for rect, keep-aspect="yes" (default)
//     scales the image to fit inside the box without stretching it; the
//     content is the image file itself (PNG, JPEG, ...) in Base64, at most
//     MaxPictureBytes once decoded, so a template is one file to copy.
//
// A blank that an empty variable leaves at the start or end of a line, or
// beside another blank, is dropped: "[Name] [Surname]" of a contact without
// a first name prints "Surname".
//
// The reader refuses what it cannot honour with a message naming the line:
// another version, an unknown element or band kind, a value out of range,
// more than MaxItemsPerBand items or a text longer than MaxTextChars.

#include "core/Result.h"

#include <QByteArray>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

namespace Report {

inline constexpr int FormatVersion = 1;
inline constexpr qint64 MaxFileBytes = 1 << 20;
inline constexpr int MaxItemsPerBand = 500;
inline constexpr int MaxTextChars = 10000;
inline constexpr double MaxLengthMm = 2000;
inline constexpr int MaxColumns = 20;
inline constexpr int MaxPictureBytes = 512 * 1024;

enum class BandKind { Title, PageHeader, Data, PageFooter, Summary };
inline constexpr int BandKindCount = 5;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct Item
{
    enum class Type { Text, Line, Rect, Picture };
    Type type = Type::Text;
    QRectF box;  // text, rect and picture
    QLineF line; // line
    QString text;
    QString font = QStringLiteral("DejaVu Sans");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false;
    bool frame = false;
    double lineWidth = 0.2; // line, rect and frame
    QByteArray picture;     // the image file's bytes
    bool keepAspect = true;

    bool operator==(const Item &) const = default;
};

struct Band
{
    bool present = false;
    double height = 0;
    bool autoHeight = false;
    std::vector<Item> items;

    bool operator==(const Band &) const = default;
};

struct PageSetup
{
    enum class Size { A4, Letter, Custom };
    Size size = Size::A4;
    double customWidth = 210; // used with Custom
    double customHeight = 297;
    bool landscape = false;
    double left = 15, top = 15, right = 15, bottom = 15;
    int columns = 1;
    double columnGap = 0;

    // The page as printed, orientation applied.
    double width() const;
    double height() const;
    bool operator==(const PageSetup &) const = default;
};

struct Template
{
    PageSetup page;
    std::array<Band, BandKindCount> bands;

    Band &band(BandKind k) { return bands[size_t(k)]; }
    const Band &band(BandKind k) const { return bands[size_t(k)]; }
    bool operator==(const Template &) const = default;
};

// Parses a template. Never trusts the file: a damaged or hostile one gives
// a message, never a partial template.
Result<Template> parse(const QByteArray &bytes);
QByteArray serialize(const Template &t);

// Reads a ".frf" file (at most MaxFileBytes); the message names the file's
// problem.
Result<Template> load(const QString &path);
// Writes through the checked save: a failure leaves the old file as it was.
Status save(const QString &path, const Template &t);

} // namespace Report
