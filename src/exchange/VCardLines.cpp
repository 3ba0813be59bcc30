/*
 * Breaks vCard text into content lines and takes them apart. ContentLines::next joins folded lines
 * and quoted-printable soft line breaks into one logical line. splitLine cuts that line at its
 * first colon outside quotes into group, upper-case name, parameters and value, and parseParams
 * turns the parameters into Params. decoded and unescapeInto then turn a value into plain bytes.
 * Every result is a view into the line it came from, so it is valid only while that line lives; a
 * joined line lives in the ContentLines buffer until the next call.
 */
#include "exchange/VCardLines.h"

#include "core/ByteScan.h"

namespace VCardLines {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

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
    // The loop runs while `from <= size` so that the item after the last comma, or a whole list
    // without a comma, is still taken: "home,work" gives "home" then "work".
    while (from <= list.size()) {
        qsizetype comma = list.indexOf(',', from);
        if (comma < 0)
            comma = list.size();
        const QByteArrayView t = unquote(list.sliced(from, comma - from).trimmed());
        // Empty items, as from ",,", are skipped, and types past MaxTypes are dropped without
        // notice.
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
    // The value is trimmed and then unquoted, so `CHARSET="UTF-8"` gives UTF-8.
    const QByteArrayView value = unquote(param.sliced(eq + 1).trimmed());
    if (sameNoCase(key, "TYPE")) {
        addTypes(p, value);
    } else if (sameNoCase(key, "ENCODING")) {
        // An ENCODING other than these sets neither flag, so decoded() then returns nothing.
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

// Where the name and parameters of a content line end: its first colon
// outside double quotes; -1 when there is none.
qsizetype colonOf(QByteArrayView line)
{
    const void *c = std::memchr(line.data(), ':', size_t(line.size()));
    if (!c)
        return -1;
    const qsizetype at = static_cast<const char *>(c) - line.data();
    // Fast path: when no quote comes before the first colon, that colon cannot be inside quotes.
    // Otherwise the scan restarts at the front and tracks the quote state, so `X;P="a:b":v` ends
    // at the colon after `"`.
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
    // Every 16-byte window of the name and parameters is compared, so both
    // `ENCODING=QUOTED-PRINTABLE` and the bare vCard 2.1 form match, in any case.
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
        // An '=' needs two hex digits after it: "=41" gives 'A', while "a=4" at the end or "=G1"
        // is copied unchanged.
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

constexpr ByteScan::Stops HighBytes({}, true);
constexpr ByteScan::Stops EscapeStops({'\\', '\r', '\n'});

// The property's name in upper case, without a group ("item1.TEL"); empty
// when it is too long to be one we know.
QByteArrayView upperName(QByteArrayView name, char (&buf)[64])
{
    // Everything up to the last dot is the group, so "item1.TEL" gives "TEL".
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
        name = name.sliced(dot + 1);
    name = name.trimmed();
    // A name longer than the buffer gives an empty view, which matches no property.
    if (name.size() > qsizetype(sizeof buf))
        return {};
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        buf[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return QByteArrayView(buf, name.size());
}

} // namespace

bool sameNoCase(QByteArrayView a, QByteArrayView b)
{
    // Sizes are compared first, so views of different lengths are never compared byte by byte.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

void parseParams(Params &p, QByteArrayView rest)
{
    bool quoted = false;
    qsizetype from = 0;
    // The index runs up to the size so that the last parameter, which has no semicolon after it,
    // is still handed on. A semicolon inside double quotes does not split.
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

QByteArray decoded(QByteArrayView raw, const Params &p)
{
    if (p.quotedPrintable)
        return quotedPrintable(raw);
    if (p.base64)
        return QByteArray::fromBase64(raw.toByteArray());
    return {};
}

bool isAscii(QByteArrayView v)
{
    return ByteScan::firstStop(v.data(), v.size(), HighBytes) == v.size();
}

bool needsUnescape(QByteArrayView v)
{
    return ByteScan::firstStop(v.data(), v.size(), EscapeStops) < v.size();
}

void unescapeInto(QByteArray &out, QByteArrayView v)
{
    for (qsizetype i = 0; i < v.size(); ++i) {
        char c = v[i];
        // A backslash keeps the character after it ("\," gives ","). An escaped CR or LF falls
        // through to the line-break handling below.
        if (c == '\\' && i + 1 < v.size()) {
            c = v[++i];
            if (c == 'n' || c == 'N') {
                out.append("\r\n", 2);
                continue;
            }
        } else if (c == '\\') {
            out.append(c);
            continue;
        }
        if (c == '\r' || c == '\n') {
            out.append("\r\n", 2);
            // CR LF counts as one break, so "a\r\nb" gets one CR LF, not two.
            if (c == '\r' && i + 1 < v.size() && v[i + 1] == '\n')
                ++i;
        } else {
            out.append(c);
        }
    }
}

bool splitLine(QByteArrayView line, char (&nameBuf)[64], ContentLine &out)
{
    const qsizetype colon = colonOf(line);
    if (colon < 0)
        return false;
    const QByteArrayView head = line.first(colon);
    out.value = line.sliced(colon + 1);
    const qsizetype semi = head.indexOf(';');
    QByteArrayView name = semi < 0 ? head : head.first(semi);
    out.params = semi < 0 ? QByteArrayView() : head.sliced(semi + 1);
    const qsizetype dot = name.lastIndexOf('.');
    out.group = dot < 0 ? QByteArrayView() : name.first(dot).trimmed();
    out.name = upperName(name, nameBuf);
    return true;
}

bool ContentLines::next(QByteArrayView &line, bool &copied)
{
    if (m_lines.atEnd())
        return false;
    line = m_lines.next();
    copied = false;
    // The check is made once per logical line, because joining only adds to the value and never
    // changes the name and parameters it inspects.
    int qp = -1; // whether the line is a quoted-printable value, once asked
    while (!m_lines.atEnd()) {
        const QByteArrayView nextLine = m_lines.peek();
        if (line.endsWith('=')) {
            if (qp < 0)
                qp = isQuotedPrintableLine(line) ? 1 : 0;
            // A soft line break of quoted-printable: the value goes on
            // in the next line, whatever that starts with.
            if (qp == 1 && !sameNoCase(nextLine.trimmed(), "END:VCARD")) {
                // The first join copies the line into m_joined, because `line` views the file text
                // itself, which must not change.
                if (!copied) {
                    m_joined = line.toByteArray();
                    copied = true;
                }
                // The '=' of the soft break is dropped and the next line is appended whole,
                // leading blanks included. Not joining before END:VCARD keeps a value that ends
                // with '=' from swallowing the card's end.
                m_joined.chop(1);
                m_joined.append(nextLine);
                line = m_joined;
                m_lines.next();
                continue;
            }
        }
        // A line starting with a space or tab continues the previous one, and that one blank is
        // dropped. This is checked even for a line ending in '=' that is not quoted-printable.
        if (!nextLine.isEmpty() && isBlank(nextLine.front())) {
            if (!copied) {
                m_joined = line.toByteArray();
                copied = true;
            }
            m_joined.append(nextLine.sliced(1));
            line = m_joined;
            m_lines.next();
            continue;
        }
        break;
    }
    return true;
}

} // namespace VCardLines
