#include "exchange/VCardReader.h"

#include "book/NotesOverflow.h"
#include "book/VCardFields.h"
#include "core/ShortDate.h"
#include "core/WholeFile.h"
#include "exchange/TextEncoding.h"
#include "exchange/VCardLines.h"

#include <QDate>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>

namespace VCardReader {

namespace {

using namespace VCardLines;
using VCardFields::Row;

// The rows of one property, with the TYPE values that tell them apart.
struct RowInfo
{
    const Row *row;
    std::vector<QByteArray> distinguishing;
};

// Properties handled outside the table.
enum class Special { None, FormattedName, Impp };
enum class Kind { Plain, Name, Address, Organisation, Telephone, Related, Birthday };

struct PropertyInfo
{
    Special special = Special::None;
    Kind kind = Kind::Plain;
    int components = 0;
    std::vector<RowInfo> rows;
};

struct Known
{
    QByteArray name;
    PropertyInfo info;
};

// A short list searched by length and bytes: faster than hashing each
// property name of a large file.
const std::vector<Known> &properties()
{
    static const std::vector<Known> list = [] {
        std::vector<Known> m;
        auto entry = [&m](const QByteArray &name) -> PropertyInfo & {
            for (Known &k : m)
                if (k.name == name)
                    return k.info;
            m.push_back({name, {}});
            return m.back().info;
        };
        for (const Row &row : VCardFields::rows()) {
            const QByteArray name(row.property);
            PropertyInfo &p = entry(name);
            p.components = VCardFields::componentCount(name);
            p.kind = name == "N"         ? Kind::Name
                     : name == "ADR"     ? Kind::Address
                     : name == "ORG"     ? Kind::Organisation
                     : name == "TEL"     ? Kind::Telephone
                     : name == "RELATED" ? Kind::Related
                     : name == "BDAY"    ? Kind::Birthday
                                         : Kind::Plain;
            RowInfo info{&row, {}};
            for (const QByteArray &t : QByteArray(row.types).split(','))
                if (!t.isEmpty() && t != "home" && t != "voice" && t != "internet" && t != "pref")
                    info.distinguishing.push_back(t);
            p.rows.push_back(std::move(info));
        }
        entry("FN").special = Special::FormattedName;
        entry("IMPP").special = Special::Impp;
        return m;
    }();
    return list;
}

const PropertyInfo *findProperty(QByteArrayView upperName)
{
    for (const Known &k : properties())
        if (k.name.size() == upperName.size()
            && std::memcmp(k.name.constData(), upperName.data(), size_t(k.name.size())) == 0)
            return &k.info;
    return nullptr;
}

// "19900517", "1990-05-17", either with a time after "T": the date in the
// program's format. Anything else (a date without a year, a text) is kept as
// it is written.
QByteArray birthday(QByteArrayView v, const Params &p)
{
    if (p.valueIs("text"))
        return v.toByteArray();
    QByteArrayView t = v.trimmed();
    if (const qsizetype tpos = t.indexOf('T'); tpos >= 0)
        t = t.first(tpos);
    char digits[8];
    int n = 0;
    bool ok = !t.startsWith("--");
    for (const char c : t) {
        if (c == '-')
            continue;
        if (c < '0' || c > '9' || n == 8) {
            ok = false;
            break;
        }
        digits[n++] = c;
    }
    if (ok && n == 8) {
        auto num = [&](int from, int len) {
            int x = 0;
            for (int i = from; i < from + len; ++i)
                x = x * 10 + (digits[i] - '0');
            return x;
        };
        const QDate d(num(0, 4), num(4, 2), num(6, 2));
        if (d.isValid())
            return ShortDate::format(d);
    }
    return v.toByteArray();
}

// A value that names a resource rather than a person: "urn:uuid:...",
// "http://...", "mailto:...".
bool looksLikeUri(QByteArrayView v)
{
    const qsizetype colon = v.indexOf(':');
    if (colon <= 0)
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const char c = v[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

bool holdsLetterOrDigit(QByteArrayView v)
{
    return std::any_of(v.begin(), v.end(), [](char c) { return QChar::fromLatin1(c).isLetterOrNumber(); });
}

// The row whose distinguishing types the value carries, the most of them.
const RowInfo *bestRow(const PropertyInfo &info, const Params &p)
{
    const RowInfo *best = nullptr;
    size_t bestCount = 0;
    for (const RowInfo &r : info.rows) {
        bool all = true;
        for (const QByteArray &t : r.distinguishing)
            all = all && p.hasType(t);
        if (all && (!best || r.distinguishing.size() > bestCount)) {
            best = &r;
            bestCount = r.distinguishing.size();
        }
    }
    return best;
}

// How a value's bytes are read.
enum class Reading { Ascii, Charset, Utf8, FileCodePage };

bool saysUtf8(const Params &p)
{
    return sameNoCase(p.charset, "UTF-8") || sameNoCase(p.charset, "UTF8");
}

// By the CHARSET it names; else as UTF-8 when it is, or when it is UTF-8
// cut short in the middle of its last character (a value some program cut
// at a length); else in the code page of the file's 8-bit values.
Reading readingOf(QByteArrayView v, const Params &p)
{
    if (isAscii(v))
        return Reading::Ascii;
    const bool utf8 = saysUtf8(p);
    if (!p.charset.isEmpty() && !utf8 && TextEncoding::isKnown(p.charset))
        return Reading::Charset;
    const TextEncoding::Utf8Shape shape = TextEncoding::utf8Shape(v);
    if (shape.whole || (shape.cutShort && (utf8 || shape.multiByte > 0)))
        return Reading::Utf8;
    return Reading::FileCodePage;
}

bool isLabel(QByteArrayView upperName)
{
    return upperName == "X-ABLABEL";
}

// The converters of a file's values to the book's code page, each made
// once. The code page of the 8-bit values that are neither UTF-8 nor say
// what they are is guessed from all of them together (a single name is too
// little to tell Windows-1251 from Windows-1252), when the first such value
// is met.
class Encodings
{
public:
    Encodings(QByteArrayView text, CodePage target) : m_text(text), m_target(target) {}

    CodePage target() const { return m_target; }

    const TextEncoding::BookConverter &fileCodePage()
    {
        if (!m_file)
            m_file.emplace(guess(), m_target);
        return *m_file;
    }

    // `name` is known (TextEncoding::isKnown).
    const TextEncoding::BookConverter &named(QByteArrayView name)
    {
        for (const TextEncoding::BookConverter &c : m_named)
            if (sameNoCase(c.name(), name))
                return c;
        // A file naming ever new ones makes each anew past the first few.
        if (m_named.size() >= 8)
            m_named.pop_back();
        return m_named.emplace_back(name, m_target);
    }

private:
    QByteArray guess() const
    {
        constexpr qsizetype Budget = 1 << 20; // as much as the guess looks at
        QByteArray eightBit;
        ContentLines lines(m_text);
        QByteArrayView line;
        bool copied = false;
        char nameBuf[64];
        while (eightBit.size() < Budget && lines.next(line, copied)) {
            ContentLine l;
            if (!splitLine(line, nameBuf, l) || (!isLabel(l.name) && !findProperty(l.name)))
                continue;
            Params p;
            parseParams(p, l.params);
            const QByteArray bytes = decoded(l.value, p);
            const QByteArrayView v = p.quotedPrintable || p.base64 ? QByteArrayView(bytes) : l.value;
            if (readingOf(v, p) == Reading::FileCodePage)
                eightBit.append(v).append('\n');
        }
        return TextEncoding::detectEightBit(eightBit);
    }

    QByteArrayView m_text;
    CodePage m_target;
    std::optional<TextEncoding::BookConverter> m_file;
    std::vector<TextEncoding::BookConverter> m_named;
};

// One card being read. Its properties are kept until its end, where a
// group's label (which may come before or after the property it labels) is
// known. Texts are views into the file where they stand in it as they are,
// and into values of the card's own otherwise.
class Card
{
public:
    void clear()
    {
        m_texts.fill(QByteArrayView());
        m_store.clear();
        m_pending.clear();
        m_labels.clear();
        m_notes.clear();
        m_hasN = false;
        m_filledGroups.clear();
    }

    // A line that does not outlive this call, kept for the card's end.
    QByteArrayView keep(QByteArray bytes)
    {
        m_store.push_back(std::move(bytes));
        return m_store.back(); // the bytes stay where they are when the vector grows
    }

    void add(const PropertyInfo *info, const ContentLine &l)
    {
        m_pending.push_back({info, l.group, l.params, l.value});
    }
    void label(const ContentLine &l) { m_labels.push_back({nullptr, l.group, l.params, l.value}); }

    // The record, or nothing when the card gave no text at all.
    bool finish(TEnreg &out, Encodings &encodings, Outcome &o)
    {
        m_encodings = &encodings;
        m_replaced = &o.replaced;
        const Pending *formattedName = nullptr;
        for (const Pending &pending : m_pending) {
            if (pending.info->special == Special::FormattedName) {
                formattedName = &pending; // needed only when there is no N
                continue;
            }
            Params p;
            QByteArrayView label;
            if (!pending.group.isEmpty()) {
                label = labelOf(pending.group);
                for (const char *t : VCardFields::labelTypes(label))
                    if (p.typeCount < Params::MaxTypes)
                        p.types[size_t(p.typeCount++)] = t;
            }
            parseParams(p, pending.params);
            property(*pending.info, p, pending.value, label);
        }
        if (!m_hasN && m_texts[TEnreg::Name].isEmpty() && formattedName) {
            Params p;
            parseParams(p, formattedName->params);
            m_texts[TEnreg::Name] = text(formattedName->value, p);
        }
        if (!m_notes.empty()) {
            QByteArray comment = m_texts[TEnreg::Comment].toByteArray();
            for (const auto &[kind, value] : m_notes)
                NotesOverflow::add(comment, kind, value);
            m_texts[TEnreg::Comment] = keep(std::move(comment));
            o.toNotes += int(m_notes.size());
        }
        if (std::all_of(m_texts.begin(), m_texts.end(), [](QByteArrayView t) { return t.isEmpty(); }))
            return false;
        out = TEnreg();
        out.setTexts(m_texts);
        return true;
    }

private:
    struct Pending
    {
        const PropertyInfo *info;
        QByteArrayView group, params, value;
    };

    // A value in the book's code page, without its escapes.
    QByteArrayView text(QByteArrayView raw, const Params &p) { return unescaped(inBookCodePage(raw, p)); }

    // The text of the group's label, without the marks around a standard
    // one; line breaks become blanks, as it may name a line of the comment.
    QByteArrayView labelOf(QByteArrayView group)
    {
        for (const Pending &l : m_labels) {
            if (!sameNoCase(l.group, group))
                continue;
            Params p;
            parseParams(p, l.params);
            QByteArray t = VCardFields::labelText(text(l.value, p)).toByteArray();
            t.replace("\r\n", " ");
            return keep(std::move(t));
        }
        return {};
    }

    void property(const PropertyInfo &info, const Params &p, QByteArrayView raw, QByteArrayView label)
    {
        const QByteArrayView book = inBookCodePage(raw, p);
        switch (info.special) {
        case Special::FormattedName: return; // see finish()
        case Special::Impp:
            if (book.startsWith("icq:") || book.startsWith("ICQ:"))
                fill(icqRow(), unescaped(book.sliced(4)), {});
            return;
        case Special::None: break;
        }
        const RowInfo *row = bestRow(info, p);
        if (!row)
            return;
        if (info.components > 0) {
            structured(info, *row, book);
            return;
        }
        QByteArrayView v = unescaped(book);
        if (v.isEmpty())
            return;
        switch (info.kind) {
        case Kind::Telephone:
            if (p.valueIs("uri") && v.size() >= 4 && sameNoCase(v.first(4), "tel:"))
                v = v.sliced(4);
            break;
        case Kind::Related:
            if (!p.valueIs("text") && looksLikeUri(v))
                return; // a link to another card, not a name
            break;
        case Kind::Birthday:
            v = keep(birthday(v, p));
            // Blanks and separators alone are no birthday (the writer leaves
            // such a text out).
            if (!holdsLetterOrDigit(v))
                return;
            break;
        default: break;
        }
        fill(*row->row, v, label);
    }

    static const Row &icqRow()
    {
        static const Row *row = [] {
            for (const Row &r : VCardFields::rows())
                if (r.targets[0] == TEnreg::Icq)
                    return &r;
            return &VCardFields::rows().front();
        }();
        return *row;
    }

    QByteArrayView inBookCodePage(QByteArrayView raw, const Params &p)
    {
        QByteArrayView v = raw;
        if (p.quotedPrintable || p.base64)
            v = keep(decoded(raw, p));
        switch (readingOf(v, p)) {
        case Reading::Ascii: return v;
        case Reading::Utf8: {
            QByteArray out;
            *m_replaced += TextEncoding::appendUtf8As(out, v, m_encodings->target());
            return keep(std::move(out));
        }
        case Reading::Charset: return converted(v, m_encodings->named(p.charset));
        case Reading::FileCodePage: return converted(v, m_encodings->fileCodePage());
        }
        return v;
    }

    QByteArrayView converted(QByteArrayView v, const TextEncoding::BookConverter &converter)
    {
        TextEncoding::BookText t = converter.convert(v);
        *m_replaced += t.replaced;
        return keep(std::move(t.text));
    }

    QByteArrayView unescaped(QByteArrayView v)
    {
        if (!needsUnescape(v))
            return v;
        QByteArray out;
        out.reserve(v.size());
        unescapeInto(out, v);
        return keep(std::move(out));
    }

    // A list value ("Q.,R." of N's additional names), its items joined with
    // blanks.
    QByteArrayView listJoined(QByteArrayView v)
    {
        QByteArray out;
        qsizetype from = 0;
        auto item = [&](qsizetype to) {
            QByteArray t;
            unescapeInto(t, v.sliced(from, to - from));
            t = t.trimmed();
            if (!t.isEmpty() && !out.isEmpty())
                out.append(' ');
            out.append(t);
            from = to + 1;
        };
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (v[i] == '\\')
                ++i;
            else if (v[i] == ',')
                item(i);
        }
        if (from == 0)
            return unescaped(v); // no list
        item(v.size());
        return keep(std::move(out));
    }

    QByteArrayView joinNonEmpty(std::initializer_list<QByteArrayView> parts, QByteArrayView sep)
    {
        int nonEmpty = 0;
        QByteArrayView only;
        for (const QByteArrayView p : parts)
            if (!p.isEmpty()) {
                ++nonEmpty;
                only = p;
            }
        if (nonEmpty <= 1)
            return only;
        QByteArray out;
        for (const QByteArrayView p : parts) {
            if (p.isEmpty())
                continue;
            if (!out.isEmpty())
                out.append(sep);
            out.append(p);
        }
        return keep(std::move(out));
    }

    // A value for the comment, unless the card holds it already there or
    // in a text of its own kind.
    void toNotes(const Row &row, QByteArrayView kind, QByteArrayView v)
    {
        for (const auto list : {std::span<const int>(row.targets), std::span<const int>(row.overflow)})
            for (const int slot : list) {
                if (slot < 0)
                    break;
                if (m_texts[size_t(slot)] == v)
                    return;
            }
        for (const auto &[k, value] : m_notes)
            if (k == kind && value == v)
                return;
        m_notes.emplace_back(kind, v);
    }

    void fill(const Row &row, QByteArrayView v, QByteArrayView label)
    {
        for (const auto list : {std::span<const int>(row.targets), std::span<const int>(row.overflow)})
            for (const int slot : list) {
                if (slot < 0)
                    break;
                if (m_texts[size_t(slot)].isEmpty()) {
                    m_texts[size_t(slot)] = v;
                    return;
                }
            }
        // A row of no text of its own (a related name with a label the
        // book has no text for) names the line by the label.
        const bool ownKind = row.targets[0] >= 0 || row.overflow[0] >= 0;
        toNotes(row, ownKind || label.isEmpty() ? QByteArrayView(row.notesKind) : label, v);
    }

    // Splits at the semicolons that are not escaped, escapes kept. The last
    // part runs to the end of the value, whatever it ends with.
    void split(QByteArrayView v)
    {
        m_parts.clear();
        qsizetype from = 0;
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (v[i] == '\\') {
                ++i;
                continue;
            }
            if (v[i] == ';') {
                m_parts.push_back(v.sliced(from, i - from));
                from = i + 1;
            }
        }
        m_parts.push_back(v.sliced(from));
    }

    void structured(const PropertyInfo &info, const RowInfo &chosen, QByteArrayView book)
    {
        split(book);
        std::vector<QByteArrayView> &parts = m_parts;
        const bool name = info.kind == Kind::Name;
        // N's components are lists ("Q.,R."): their items join with blanks.
        for (QByteArrayView &part : parts)
            part = name ? listJoined(part) : unescaped(part);
        const bool any = std::any_of(parts.begin(), parts.end(), [](QByteArrayView c) { return !c.isEmpty(); });
        if (!any) {
            // An empty N still says that the formatted name is no first name
            // (our own cards of a company alone).
            m_hasN = m_hasN || name;
            return;
        }
        parts.resize(std::max<size_t>(parts.size(), size_t(info.components)));
        switch (info.kind) {
        case Kind::Name:
            // Given and additional names together make the first name; the
            // suffix follows the surname ("Smith Jr.").
            parts[1] = joinNonEmpty({parts[1], parts[2]}, " ");
            parts[2] = {};
            parts[0] = joinNonEmpty({parts[0], parts[4]}, " ");
            parts[4] = {};
            if (m_hasN) {
                toNotes(*chosen.row, chosen.row->notesKind, joinNonEmpty({parts[3], parts[1], parts[0]}, " "));
                return;
            }
            m_hasN = true;
            break;
        case Kind::Address:
            // The street keeps the extended address and the post office
            // box as further lines.
            parts[2] = joinNonEmpty({parts[2], parts[1], parts[0]}, "\r\n");
            break;
        case Kind::Organisation:
            // Units past the first join the department.
            if (parts.size() > 2) {
                QByteArray units;
                for (size_t i = 1; i < parts.size(); ++i) {
                    if (parts[i].isEmpty())
                        continue;
                    if (!units.isEmpty())
                        units.append(", ");
                    units.append(parts[i]);
                }
                parts[1] = keep(std::move(units));
            }
            break;
        default: break;
        }
        if (!name) {
            if (std::find(m_filledGroups.begin(), m_filledGroups.end(), chosen.row) != m_filledGroups.end()) {
                // A second home address, say: one line of the comment.
                QByteArray line;
                for (size_t c = info.kind == Kind::Address ? 2 : 0; c < parts.size(); ++c) {
                    if (parts[c].isEmpty())
                        continue;
                    if (!line.isEmpty())
                        line.append(", ");
                    line.append(parts[c]);
                }
                toNotes(*chosen.row, chosen.row->notesKind, keep(std::move(line)));
                return;
            }
            m_filledGroups.push_back(chosen.row);
        }
        for (const RowInfo &r : info.rows) {
            if (std::strcmp(r.row->types, chosen.row->types) != 0 || r.row->component < 0)
                continue;
            const size_t c = size_t(r.row->component);
            if (c < parts.size() && !parts[c].isEmpty()) {
                if (m_texts[size_t(r.row->targets[0])].isEmpty())
                    m_texts[size_t(r.row->targets[0])] = parts[c];
                else
                    toNotes(*r.row, r.row->notesKind, parts[c]);
            }
        }
    }

    std::array<QByteArrayView, TEnreg::TextCount> m_texts;
    std::vector<QByteArray> m_store;
    std::vector<Pending> m_pending;
    std::vector<Pending> m_labels;
    std::vector<std::pair<QByteArrayView, QByteArrayView>> m_notes; // kind, value
    std::vector<QByteArrayView> m_parts;
    bool m_hasN = false;
    std::vector<const Row *> m_filledGroups;
    Encodings *m_encodings = nullptr;
    qsizetype *m_replaced = nullptr;
};

} // namespace

Outcome parse(QByteArrayView input, CodePage target)
{
    Outcome o;
    QByteArray wide;
    QByteArrayView text = input;
    if (const QByteArray enc = TextEncoding::wideEncoding(input); !enc.isEmpty()) {
        QStringDecoder dec(enc.constData());
        wide = QString(dec.decode(input)).toUtf8();
        text = wide;
    } else if (text.startsWith("\xEF\xBB\xBF")) {
        text = text.sliced(3);
    }

    Encodings encodings(text, target);
    ContentLines lines(text);
    Card card;
    int depth = 0;
    char nameBuf[64];
    QByteArrayView line;
    bool copied = false;
    auto endCard = [&] {
        ++o.cards;
        TEnreg r;
        if (card.finish(r, encodings, o))
            o.records.push_back(std::move(r));
        else
            ++o.emptyCards;
    };
    while (lines.next(line, copied)) {
        ContentLine l;
        if (!splitLine(line, nameBuf, l))
            continue;
        if (l.name == "BEGIN" && sameNoCase(l.value.trimmed(), "VCARD")) {
            if (depth++ == 0)
                card.clear();
            continue;
        }
        if (l.name == "END" && sameNoCase(l.value.trimmed(), "VCARD")) {
            if (depth > 0 && --depth == 0)
                endCard();
            continue;
        }
        if (depth != 1) // outside a card, or inside one embedded in it
            continue;
        const bool label = isLabel(l.name);
        const PropertyInfo *info = label ? nullptr : findProperty(l.name);
        if (!label && !info)
            continue;
        if (copied)
            splitLine(card.keep(line.toByteArray()), nameBuf, l);
        if (label)
            card.label(l);
        else
            card.add(info, l);
    }
    // A last card the file does not close still counts.
    if (depth > 0)
        endCard();
    return o;
}

Result<Outcome> read(const QString &path, CodePage target)
{
    Result<QByteArray> bytes = WholeFile::read(path, MaxFileBytes);
    if (!bytes)
        return Result<Outcome>::failure(bytes.message);
    return Result<Outcome>::success(parse(bytes.value, target));
}

QStringList warnings(const Outcome &o)
{
    QStringList w;
    if (o.replaced > 0)
        w << QStringLiteral("%1 characters the book's code page cannot hold became \"?\"").arg(o.replaced);
    if (o.toNotes > 0)
        w << QStringLiteral("%1 values had no field of their kind and went to the notes").arg(o.toNotes);
    if (o.notKept > 0)
        w << QStringLiteral("%1 values had no field left to go to and were not kept").arg(o.notKept);
    if (o.emptyCards > 0)
        w << QStringLiteral("%1 cards held nothing a contact keeps and were passed over").arg(o.emptyCards);
    return w;
}

} // namespace VCardReader
