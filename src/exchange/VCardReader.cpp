#include "exchange/VCardReader.h"

#include "book/VCardFields.h"
#include "core/ShortDate.h"
#include "core/WholeFile.h"
#include "exchange/TextEncoding.h"

#include <QDate>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace VCardReader {

namespace {

using VCardFields::Row;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool sameNoCase(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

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

// The parameters of one content line that matter here, as views into it.
struct Params
{
    static constexpr int MaxTypes = 16; // more say nothing new
    std::array<QByteArrayView, MaxTypes> types;
    int typeCount = 0;
    bool quotedPrintable = false;
    bool base64 = false;
    QByteArrayView charset;
    QByteArrayView value; // the VALUE parameter

    bool hasType(QByteArrayView t) const
    {
        for (int i = 0; i < typeCount; ++i)
            if (sameNoCase(types[size_t(i)], t))
                return true;
        return false;
    }
    bool valueIs(const char *v) const { return sameNoCase(value, v); }
};

QByteArrayView unquote(QByteArrayView v)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return v.sliced(1, v.size() - 2);
    return v;
}

void addTypes(Params &p, QByteArrayView list)
{
    list = unquote(list);
    qsizetype from = 0;
    while (from <= list.size()) {
        qsizetype comma = list.indexOf(',', from);
        if (comma < 0)
            comma = list.size();
        const QByteArrayView t = unquote(list.sliced(from, comma - from).trimmed());
        if (!t.isEmpty() && p.typeCount < Params::MaxTypes)
            p.types[size_t(p.typeCount++)] = t;
        from = comma + 1;
    }
}

void addParam(Params &p, QByteArrayView param)
{
    const qsizetype eq = param.indexOf('=');
    if (eq < 0) {
        // vCard 2.1 names a type or an encoding alone.
        if (sameNoCase(param, "QUOTED-PRINTABLE"))
            p.quotedPrintable = true;
        else if (sameNoCase(param, "BASE64"))
            p.base64 = true;
        else if (!sameNoCase(param, "7BIT") && !sameNoCase(param, "8BIT"))
            addTypes(p, param);
        return;
    }
    const QByteArrayView key = param.first(eq).trimmed();
    const QByteArrayView value = unquote(param.sliced(eq + 1).trimmed());
    if (sameNoCase(key, "TYPE")) {
        addTypes(p, value);
    } else if (sameNoCase(key, "ENCODING")) {
        if (sameNoCase(value, "QUOTED-PRINTABLE"))
            p.quotedPrintable = true;
        else if (sameNoCase(value, "B") || sameNoCase(value, "BASE64"))
            p.base64 = true;
    } else if (sameNoCase(key, "CHARSET")) {
        p.charset = value;
    } else if (sameNoCase(key, "VALUE")) {
        p.value = value;
    }
}

void parseParams(Params &p, QByteArrayView rest)
{
    bool quoted = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && rest[i] == '"')
            quoted = !quoted;
        if (i == rest.size() || (rest[i] == ';' && !quoted)) {
            const QByteArrayView param = rest.sliced(from, i - from).trimmed();
            if (!param.isEmpty())
                addParam(p, param);
            from = i + 1;
        }
    }
}

// Where the name and parameters of a content line end: its first colon
// outside double quotes; -1 when there is none.
qsizetype colonOf(QByteArrayView line)
{
    const void *c = std::memchr(line.data(), ':', size_t(line.size()));
    if (!c)
        return -1;
    const qsizetype at = static_cast<const char *>(c) - line.data();
    if (!std::memchr(line.data(), '"', size_t(at)))
        return at;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch == '"')
            quoted = !quoted;
        else if (ch == ':' && !quoted)
            return i;
    }
    return -1;
}

bool isQuotedPrintableLine(QByteArrayView line)
{
    const qsizetype colon = colonOf(line);
    const QByteArrayView head = colon < 0 ? line : line.first(colon);
    for (qsizetype i = 0; i + 16 <= head.size(); ++i)
        if (sameNoCase(head.sliced(i, 16), "QUOTED-PRINTABLE"))
            return true;
    return false;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray quotedPrintable(QByteArrayView v)
{
    QByteArray out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == '=' && i + 2 < v.size()) {
            const int hi = hexValue(v[i + 1]), lo = hexValue(v[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(v[i]); // not an escape: kept as written
    }
    return out;
}

bool isAscii(QByteArrayView v)
{
    for (const char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool needsUnescape(QByteArrayView v)
{
    for (const char c : v)
        if (c == '\\' || c == '\r' || c == '\n')
            return true;
    return false;
}

// Appends `v` without its escapes; every line break becomes CR LF.
void unescapeInto(QByteArray &out, QByteArrayView v)
{
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '\\' && i + 1 < v.size()) {
            const char d = v[++i];
            if (d == 'n' || d == 'N')
                out.append("\r\n", 2);
            else if (d == '\\' || d == ',' || d == ';' || d == ':')
                out.append(d);
            else
                out.append(c).append(d); // not an escape: kept as written
        } else if (c == '\r' || c == '\n') {
            out.append("\r\n", 2);
            if (c == '\r' && i + 1 < v.size() && v[i + 1] == '\n')
                ++i;
        } else {
            out.append(c);
        }
    }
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

// One card being read. Texts are views into the file where they stand in
// it as they are, and into values of the card's own otherwise.
class Card
{
public:
    void clear()
    {
        m_texts.fill(QByteArrayView());
        m_store.clear();
        m_hasN = false;
        m_formattedName = {};
        m_filledGroups.clear();
    }

    // `temporary`: the line does not outlive this call (it was unfolded
    // into a buffer used again for the next one).
    void property(const PropertyInfo &info, const Params &p, QByteArrayView raw, bool temporary, qsizetype &replaced,
                  int &notKept)
    {
        if (temporary)
            raw = keep(raw.toByteArray());
        QByteArrayView book = raw;
        if (p.quotedPrintable)
            book = keep(quotedPrintable(raw));
        else if (p.base64)
            book = keep(QByteArray::fromBase64(raw.toByteArray()));
        book = inBookCodePage(book, p, replaced);

        switch (info.special) {
        case Special::FormattedName: m_formattedName = unescaped(book); return;
        case Special::Impp:
            if (book.startsWith("icq:") || book.startsWith("ICQ:"))
                put(TEnreg::Icq, unescaped(book.sliced(4)), notKept);
            return;
        case Special::None: break;
        }
        const RowInfo *row = bestRow(info, p);
        if (!row)
            return;
        if (info.components > 0) {
            structured(info, *row, book, notKept);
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
        fill(*row->row, v, notKept);
    }

    // The record, or nothing when the card gave no text at all.
    bool finish(TEnreg &out)
    {
        if (!m_hasN && m_texts[TEnreg::Name].isEmpty())
            m_texts[TEnreg::Name] = m_formattedName;
        if (std::all_of(m_texts.begin(), m_texts.end(), [](QByteArrayView t) { return t.isEmpty(); }))
            return false;
        out = TEnreg();
        out.setTexts(m_texts);
        return true;
    }

private:
    QByteArrayView keep(QByteArray bytes)
    {
        m_store.push_back(std::move(bytes));
        return m_store.back(); // the bytes stay where they are when the vector grows
    }

    QByteArrayView inBookCodePage(QByteArrayView v, const Params &p, qsizetype &replaced)
    {
        const bool saysUtf8 = p.charset.isEmpty() || sameNoCase(p.charset, "UTF-8");
        if (!saysUtf8 && TextEncoding::isKnown(p.charset)) {
            Result<TextEncoding::BookText> t = TextEncoding::toBookCodePage(v.toByteArray(), p.charset);
            replaced += t.value.replaced;
            return keep(std::move(t.value.text));
        }
        if (isAscii(v))
            return v;
        if (TextEncoding::isUtf8(v)) {
            QByteArray out;
            replaced += TextEncoding::appendUtf8AsBook(out, v);
            return keep(std::move(out));
        }
        // Not UTF-8 whatever it says: the Windows code page of older files.
        return v;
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

    void put(int slot, QByteArrayView v, int &notKept)
    {
        if (v.isEmpty())
            return;
        if (m_texts[size_t(slot)].isEmpty())
            m_texts[size_t(slot)] = v;
        else
            ++notKept;
    }

    void fill(const Row &row, QByteArrayView v, int &notKept)
    {
        for (const int slot : row.targets) {
            if (slot < 0)
                break;
            if (m_texts[size_t(slot)].isEmpty()) {
                m_texts[size_t(slot)] = v;
                return;
            }
        }
        for (const int slot : row.overflow) {
            if (slot < 0)
                break;
            if (m_texts[size_t(slot)].isEmpty()) {
                m_texts[size_t(slot)] = v;
                return;
            }
        }
        ++notKept;
    }

    // Splits at the semicolons that are not escaped; each part without its
    // escapes.
    void split(QByteArrayView v)
    {
        m_parts.clear();
        qsizetype from = 0;
        for (qsizetype i = 0; i <= v.size(); ++i) {
            if (i < v.size() && v[i] == '\\') {
                ++i;
                continue;
            }
            if (i >= v.size() || v[i] == ';') {
                const qsizetype to = std::min(i, v.size());
                m_parts.push_back(unescaped(v.sliced(from, to - from)));
                from = i + 1;
            }
        }
    }

    void structured(const PropertyInfo &info, const RowInfo &chosen, QByteArrayView book, int &notKept)
    {
        split(book);
        std::vector<QByteArrayView> &parts = m_parts;
        const bool any = std::any_of(parts.begin(), parts.end(), [](QByteArrayView c) { return !c.isEmpty(); });
        switch (info.kind) {
        case Kind::Name:
            if (m_hasN) {
                notKept += any ? 1 : 0;
                return;
            }
            m_hasN = true;
            // Given and additional names together make the first name;
            // the suffix has no text of its own.
            if (parts.size() > 2) {
                parts[1] = joinNonEmpty({parts[1], parts[2]}, " ");
                parts[2] = {};
            }
            if (parts.size() > 4 && !parts[4].isEmpty())
                ++notKept;
            break;
        case Kind::Address:
            // The street keeps the extended address and the post office
            // box as further lines.
            parts.resize(std::max<size_t>(parts.size(), 3));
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
        if (!any)
            return;
        if (info.kind != Kind::Name) {
            if (std::find(m_filledGroups.begin(), m_filledGroups.end(), chosen.row) != m_filledGroups.end()) {
                ++notKept; // a second home address, say
                return;
            }
            m_filledGroups.push_back(chosen.row);
        }
        for (const RowInfo &r : info.rows) {
            if (std::strcmp(r.row->types, chosen.row->types) != 0 || r.row->component < 0)
                continue;
            const size_t c = size_t(r.row->component);
            if (c < parts.size())
                put(r.row->targets[0], parts[c], notKept);
        }
    }

    std::array<QByteArrayView, TEnreg::TextCount> m_texts;
    std::vector<QByteArray> m_store;
    std::vector<QByteArrayView> m_parts;
    bool m_hasN = false;
    QByteArrayView m_formattedName;
    std::vector<const Row *> m_filledGroups;
};

// Splits the text into lines at CR LF, LF or CR.
class Lines
{
public:
    explicit Lines(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) { scan(); }

    bool atEnd() const { return m_p >= m_end; }
    QByteArrayView peek() const { return QByteArrayView(m_p, m_lineEnd - m_p); }

    QByteArrayView next()
    {
        const QByteArrayView line = peek();
        m_p = m_next;
        scan();
        return line;
    }

private:
    void scan()
    {
        if (m_p >= m_end) {
            m_lineEnd = m_next = m_end;
            return;
        }
        const void *nl = std::memchr(m_p, '\n', size_t(m_end - m_p));
        const char *e = nl ? static_cast<const char *>(nl) : m_end;
        // A CR ends the line too, alone or before the LF.
        const void *cr = std::memchr(m_p, '\r', size_t(e - m_p));
        if (cr) {
            m_lineEnd = static_cast<const char *>(cr);
            m_next = m_lineEnd + 1 < m_end && m_lineEnd[1] == '\n' ? m_lineEnd + 2 : m_lineEnd + 1;
        } else {
            m_lineEnd = e;
            m_next = nl ? e + 1 : m_end;
        }
    }

    const char *m_p;
    const char *m_end;
    const char *m_lineEnd = nullptr;
    const char *m_next = nullptr;
};

// The property's name in upper case, without a group ("item1.TEL"); empty
// when it is too long to be one we know.
QByteArrayView upperName(QByteArrayView name, char (&buf)[64])
{
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
        name = name.sliced(dot + 1);
    name = name.trimmed();
    if (name.size() > qsizetype(sizeof buf))
        return {};
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        buf[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return QByteArrayView(buf, name.size());
}

} // namespace

Outcome parse(QByteArrayView input)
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

    Lines lines(text);
    Card card;
    int depth = 0;
    QByteArray joined;
    char nameBuf[64];
    while (!lines.atEnd()) {
        // One content line: the physical line and its continuations.
        QByteArrayView line = lines.next();
        bool copied = false;
        int qp = -1; // whether the line is a quoted-printable value, once asked
        while (!lines.atEnd()) {
            const QByteArrayView nextLine = lines.peek();
            if (line.endsWith('=')) {
                if (qp < 0)
                    qp = isQuotedPrintableLine(line) ? 1 : 0;
                // A soft line break of quoted-printable: the value goes on
                // in the next line, whatever that starts with.
                if (qp == 1 && !sameNoCase(nextLine.trimmed(), "END:VCARD")) {
                    if (!copied) {
                        joined = line.toByteArray();
                        copied = true;
                    }
                    joined.chop(1);
                    joined.append(nextLine);
                    line = joined;
                    lines.next();
                    continue;
                }
            }
            if (!nextLine.isEmpty() && isBlank(nextLine.front())) {
                if (!copied) {
                    joined = line.toByteArray();
                    copied = true;
                }
                joined.append(nextLine.sliced(1));
                line = joined;
                lines.next();
                continue;
            }
            break;
        }

        const qsizetype colon = colonOf(line);
        if (colon < 0)
            continue;
        const QByteArrayView head = line.first(colon);
        const QByteArrayView value = line.sliced(colon + 1);
        const qsizetype semi = head.indexOf(';');
        const QByteArrayView name = upperName(semi < 0 ? head : head.first(semi), nameBuf);

        if (name == "BEGIN" && sameNoCase(value.trimmed(), "VCARD")) {
            if (depth++ == 0)
                card.clear();
            continue;
        }
        if (name == "END" && sameNoCase(value.trimmed(), "VCARD")) {
            if (depth > 0 && --depth == 0) {
                ++o.cards;
                TEnreg r;
                if (card.finish(r))
                    o.records.push_back(std::move(r));
                else
                    ++o.emptyCards;
            }
            continue;
        }
        if (depth != 1) // outside a card, or inside one embedded in it
            continue;
        const PropertyInfo *info = findProperty(name);
        if (!info)
            continue;
        Params p;
        if (semi >= 0)
            parseParams(p, head.sliced(semi + 1));
        card.property(*info, p, value, copied, o.replaced, o.notKept);
    }
    // A last card the file does not close still counts.
    if (depth > 0) {
        ++o.cards;
        TEnreg r;
        if (card.finish(r))
            o.records.push_back(std::move(r));
        else
            ++o.emptyCards;
    }
    return o;
}

Result<Outcome> read(const QString &path)
{
    Result<QByteArray> bytes = WholeFile::read(path, MaxFileBytes);
    if (!bytes)
        return Result<Outcome>::failure(bytes.message);
    return Result<Outcome>::success(parse(bytes.value));
}

} // namespace VCardReader
