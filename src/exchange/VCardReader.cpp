#include "exchange/VCardReader.h"

#include "book/VCardFields.h"
#include "core/ShortDate.h"
#include "core/WholeFile.h"
#include "exchange/TextEncoding.h"

#include <QDate>
#include <QHash>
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

// The rows of one property, with the TYPE values that tell them apart.
struct RowInfo
{
    const Row *row;
    std::vector<QByteArray> distinguishing;
};

// Properties handled outside the table.
enum class Special { None, Begin, End, FormattedName, Impp };

struct PropertyInfo
{
    Special special = Special::None;
    int components = 0;
    std::vector<RowInfo> rows;
};

const QHash<QByteArray, PropertyInfo> &properties()
{
    static const QHash<QByteArray, PropertyInfo> map = [] {
        QHash<QByteArray, PropertyInfo> m;
        for (const Row &row : VCardFields::rows()) {
            PropertyInfo &p = m[QByteArray(row.property)];
            p.components = VCardFields::componentCount(row.property);
            RowInfo info{&row, {}};
            for (const QByteArray &t : QByteArray(row.types).split(','))
                if (!t.isEmpty() && t != "home" && t != "voice" && t != "internet" && t != "pref")
                    info.distinguishing.push_back(t);
            p.rows.push_back(std::move(info));
        }
        m["BEGIN"].special = Special::Begin;
        m["END"].special = Special::End;
        m["FN"].special = Special::FormattedName;
        m["IMPP"].special = Special::Impp;
        return m;
    }();
    return map;
}

// The parameters of one content line that matter here.
struct Params
{
    std::vector<QByteArray> types; // lower case
    bool quotedPrintable = false;
    bool base64 = false;
    QByteArray charset;
    QByteArray value; // the VALUE parameter, lower case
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
        if (!t.isEmpty())
            p.types.push_back(t.toByteArray().toLower());
        from = comma + 1;
    }
}

void addParam(Params &p, QByteArrayView param)
{
    const qsizetype eq = param.indexOf('=');
    if (eq < 0) {
        // vCard 2.1 names a type or an encoding alone.
        if (param.compare("QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0)
            p.quotedPrintable = true;
        else if (param.compare("BASE64", Qt::CaseInsensitive) == 0)
            p.base64 = true;
        else if (param.compare("7BIT", Qt::CaseInsensitive) != 0 && param.compare("8BIT", Qt::CaseInsensitive) != 0)
            addTypes(p, param);
        return;
    }
    const QByteArrayView key = param.first(eq).trimmed();
    const QByteArrayView value = unquote(param.sliced(eq + 1).trimmed());
    if (key.compare("TYPE", Qt::CaseInsensitive) == 0) {
        addTypes(p, value);
    } else if (key.compare("ENCODING", Qt::CaseInsensitive) == 0) {
        if (value.compare("QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0)
            p.quotedPrintable = true;
        else if (value.compare("B", Qt::CaseInsensitive) == 0 || value.compare("BASE64", Qt::CaseInsensitive) == 0)
            p.base64 = true;
    } else if (key.compare("CHARSET", Qt::CaseInsensitive) == 0) {
        p.charset = value.toByteArray();
    } else if (key.compare("VALUE", Qt::CaseInsensitive) == 0) {
        p.value = value.toByteArray().toLower();
    }
}

// Where the name and parameters of a content line end: its first colon
// outside double quotes; -1 when there is none.
qsizetype colonOf(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return -1;
}

bool isQuotedPrintableLine(QByteArrayView line)
{
    const qsizetype colon = colonOf(line);
    const QByteArrayView head = colon < 0 ? line : line.first(colon);
    return head.contains(QByteArrayView("QUOTED-PRINTABLE"))
        || head.toByteArray().toUpper().contains("QUOTED-PRINTABLE");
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

// A value's bytes in the book's code page.
QByteArray toBook(QByteArrayView raw, const Params &p, qsizetype &replaced)
{
    QByteArray out;
    const bool saysUtf8 = p.charset.isEmpty() || p.charset.compare("UTF-8", Qt::CaseInsensitive) == 0;
    if (!saysUtf8 && TextEncoding::isKnown(p.charset)) {
        Result<TextEncoding::BookText> t = TextEncoding::toBookCodePage(raw.toByteArray(), p.charset);
        replaced += t.value.replaced;
        return t.value.text;
    }
    if (TextEncoding::isUtf8(raw)) {
        replaced += TextEncoding::appendUtf8AsBook(out, raw);
        return out;
    }
    // Not UTF-8 whatever it says: the Windows code page of older files.
    return raw.toByteArray();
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

QByteArray unescaped(QByteArrayView v)
{
    QByteArray out;
    out.reserve(v.size());
    unescapeInto(out, v);
    return out;
}

// The components of a structured value, split at the semicolons that are
// not escaped, each without its escapes.
std::vector<QByteArray> components(QByteArrayView v)
{
    std::vector<QByteArray> parts;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= v.size(); ++i) {
        if (i < v.size() && v[i] == '\\') {
            ++i;
            continue;
        }
        if (i == v.size() || v[i] == ';') {
            parts.push_back(unescaped(v.sliced(from, std::min(i, v.size()) - from)));
            from = i + 1;
        }
    }
    return parts;
}

QByteArray joinNonEmpty(const std::vector<QByteArray> &parts, size_t from, size_t to, QByteArrayView sep)
{
    QByteArray out;
    for (size_t i = from; i < to && i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        if (!out.isEmpty())
            out.append(sep);
        out.append(parts[i]);
    }
    return out;
}

// "19900517", "1990-05-17", either with a time after "T": the date in the
// program's format. Anything else (a date without a year, a text) is kept as
// it is written.
QByteArray birthday(const QByteArray &v, const Params &p)
{
    if (p.value == "text")
        return v;
    QByteArrayView t = QByteArrayView(v).trimmed();
    if (const qsizetype tpos = t.indexOf('T'); tpos >= 0)
        t = t.first(tpos);
    QByteArray digits;
    for (const char c : t)
        if (c != '-')
            digits.append(c);
    if (digits.size() == 8 && !t.startsWith("--")) {
        bool ok = true;
        for (const char c : digits)
            ok = ok && c >= '0' && c <= '9';
        if (ok) {
            const QDate d(digits.first(4).toInt(), digits.sliced(4, 2).toInt(), digits.sliced(6, 2).toInt());
            if (d.isValid())
                return ShortDate::format(d);
        }
    }
    return v;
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

bool hasType(const Params &p, QByteArrayView t)
{
    for (const QByteArray &x : p.types)
        if (x == t)
            return true;
    return false;
}

// The row whose distinguishing types the value carries, the most of them.
const RowInfo *bestRow(const PropertyInfo &info, const Params &p)
{
    const RowInfo *best = nullptr;
    size_t bestCount = 0;
    for (const RowInfo &r : info.rows) {
        bool all = true;
        for (const QByteArray &t : r.distinguishing)
            all = all && hasType(p, t);
        if (all && (!best || r.distinguishing.size() > bestCount)) {
            best = &r;
            bestCount = r.distinguishing.size();
        }
    }
    return best;
}

// One card being read.
class Card
{
public:
    void clear()
    {
        for (QByteArray &t : m_texts)
            t.resize(0);
        m_hasN = false;
        m_formattedName.clear();
        m_filledGroups.clear();
    }

    void property(QByteArrayView name, const Params &p, QByteArrayView raw, qsizetype &replaced, int &notKept)
    {
        const auto &map = properties();
        const auto it = map.constFind(name.toByteArray());
        if (it == map.constEnd())
            return;
        const PropertyInfo &info = *it;
        QByteArray decoded;
        QByteArrayView value = raw;
        if (p.quotedPrintable) {
            decoded = quotedPrintable(raw);
            value = decoded;
        } else if (p.base64) {
            decoded = QByteArray::fromBase64(raw.toByteArray());
            value = decoded;
        }
        const QByteArray book = toBook(value, p, replaced);
        switch (info.special) {
        case Special::FormattedName:
            m_formattedName = unescaped(book);
            return;
        case Special::Impp:
            if (book.startsWith("icq:") || book.startsWith("ICQ:"))
                put(TEnreg::Icq, unescaped(book.sliced(4)), notKept);
            return;
        case Special::Begin:
        case Special::End:
            return;
        case Special::None:
            break;
        }
        const RowInfo *row = bestRow(info, p);
        if (!row)
            return;
        if (info.components > 0) {
            structured(name, info, *row, book, notKept);
            return;
        }
        QByteArray v = unescaped(book);
        if (v.isEmpty())
            return;
        const int first = row->row->targets[0] >= 0 ? row->row->targets[0] : row->row->overflow[0];
        if (name == "TEL" && p.value == "uri" && v.toLower().startsWith("tel:"))
            v = v.sliced(4);
        else if (name == "RELATED" && p.value != "text" && looksLikeUri(v))
            return; // a link to another card, not a name
        else if (first == TEnreg::Birthday) {
            v = birthday(v, p);
            // Blanks and separators alone are no birthday (the writer leaves
            // such a text out).
            if (std::none_of(v.begin(), v.end(), [](char c) { return QChar::fromLatin1(c).isLetterOrNumber(); }))
                return;
        }
        fill(*row->row, v, notKept);
    }

    // The record, or nothing when the card gave no text at all.
    bool finish(TEnreg &out)
    {
        if (!m_hasN && m_texts[TEnreg::Name].isEmpty())
            m_texts[TEnreg::Name] = m_formattedName;
        std::array<QByteArrayView, TEnreg::TextCount> views;
        bool any = false;
        for (int i = 0; i < TEnreg::TextCount; ++i) {
            views[size_t(i)] = m_texts[size_t(i)];
            any = any || !m_texts[size_t(i)].isEmpty();
        }
        if (!any)
            return false;
        out = TEnreg();
        out.setTexts(views);
        return true;
    }

private:
    void put(int slot, const QByteArray &v, int &notKept)
    {
        if (v.isEmpty())
            return;
        if (m_texts[size_t(slot)].isEmpty())
            m_texts[size_t(slot)] = v;
        else
            ++notKept;
    }

    void fill(const Row &row, const QByteArray &v, int &notKept)
    {
        for (const auto *list : {row.targets.data(), row.overflow.data()}) {
            const size_t n = list == row.targets.data() ? row.targets.size() : row.overflow.size();
            for (size_t i = 0; i < n && list[i] >= 0; ++i) {
                if (m_texts[size_t(list[i])].isEmpty()) {
                    m_texts[size_t(list[i])] = v;
                    return;
                }
            }
        }
        ++notKept;
    }

    void structured(QByteArrayView name, const PropertyInfo &info, const RowInfo &chosen, const QByteArray &book,
                    int &notKept)
    {
        std::vector<QByteArray> parts = components(book);
        bool any = false;
        for (const QByteArray &c : parts)
            any = any || !c.isEmpty();
        const bool isN = name == "N";
        if (isN) {
            if (m_hasN) {
                notKept += any ? 1 : 0;
                return;
            }
            m_hasN = true;
            // Given and additional names together make the first name;
            // the suffix has no text of its own.
            if (parts.size() > 2) {
                parts[1] = joinNonEmpty(parts, 1, 3, " ");
                parts[2].clear();
            }
            if (parts.size() > 4 && !parts[4].isEmpty())
                ++notKept;
        } else if (name == "ADR") {
            // The street keeps the extended address and the post office
            // box as further lines.
            parts.resize(std::max<size_t>(parts.size(), 3));
            const QByteArray street = joinNonEmpty({parts[2], parts[1], parts[0]}, 0, 3, "\r\n");
            parts[2] = street;
        } else if (name == "ORG") {
            if (parts.size() > 2)
                parts[1] = joinNonEmpty(parts, 1, parts.size(), ", ");
        }
        if (!any)
            return;
        // All the rows of the chosen group: same property, same types.
        const QByteArray group = QByteArray(chosen.row->property) + ':' + chosen.row->types;
        if (!isN && m_filledGroups.contains(group)) {
            ++notKept;
            return;
        }
        m_filledGroups.append(group);
        for (const RowInfo &r : info.rows) {
            if (std::strcmp(r.row->types, chosen.row->types) != 0 || r.row->component < 0)
                continue;
            const size_t c = size_t(r.row->component);
            if (c < parts.size() && !parts[c].isEmpty())
                put(r.row->targets[0], parts[c], notKept);
        }
    }

    std::array<QByteArray, TEnreg::TextCount> m_texts;
    bool m_hasN = false;
    QByteArray m_formattedName;
    QByteArrayList m_filledGroups;
};

// Splits the text into lines at CR LF, LF or CR.
class Lines
{
public:
    explicit Lines(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool atEnd() const { return m_p >= m_end; }

    QByteArrayView peek() const
    {
        const char *e = m_p;
        while (e < m_end && *e != '\r' && *e != '\n')
            ++e;
        return QByteArrayView(m_p, e - m_p);
    }

    QByteArrayView next()
    {
        const QByteArrayView line = peek();
        m_p += line.size();
        if (m_p < m_end) {
            if (*m_p == '\r' && m_p + 1 < m_end && m_p[1] == '\n')
                m_p += 2;
            else
                m_p += 1;
        }
        return line;
    }

private:
    const char *m_p;
    const char *m_end;
};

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
    while (!lines.atEnd()) {
        // One content line: the physical line and its continuations.
        QByteArrayView line = lines.next();
        bool copied = false;
        int qp = -1; // whether the line is a quoted-printable value, once asked
        for (;;) {
            if (lines.atEnd())
                break;
            const QByteArrayView nextLine = lines.peek();
            if (line.endsWith('=')) {
                if (qp < 0)
                    qp = isQuotedPrintableLine(line) ? 1 : 0;
                // A soft line break of quoted-printable: the value goes on
                // in the next line, whatever that starts with.
                if (qp == 1 && nextLine.trimmed().compare("END:VCARD", Qt::CaseInsensitive) != 0) {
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
        // The name, without a group ("item1.TEL"), then the parameters.
        qsizetype semi = head.indexOf(';');
        QByteArrayView name = semi < 0 ? head : head.first(semi);
        if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
            name = name.sliced(dot + 1);
        const QByteArray upper = name.trimmed().toByteArray().toUpper();

        if (upper == "BEGIN" && value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0) {
            if (depth++ == 0)
                card.clear();
            continue;
        }
        if (upper == "END" && value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0) {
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
        if (!properties().contains(upper))
            continue;
        Params p;
        if (semi >= 0) {
            QByteArrayView rest = head.sliced(semi + 1);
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
        card.property(upper, p, value, o.replaced, o.notKept);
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
