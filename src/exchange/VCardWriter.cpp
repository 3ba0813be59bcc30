#include "exchange/VCardWriter.h"

#include "book/VCardFields.h"
#include "core/ShortDate.h"
#include "exchange/TextEncoding.h"

#include <QDate>

#include <array>
#include <cstring>
#include <string_view>

namespace VCardWriter {

namespace {

constexpr qsizetype FoldAt = 75; // octets of a line, CR LF not counted

// Bytes copied as they are: ASCII that needs no escape.
const std::array<bool, 256> &plainBytes()
{
    static const std::array<bool, 256> plain = [] {
        std::array<bool, 256> p{};
        for (int c = 0; c < 0x80; ++c)
            p[size_t(c)] = true;
        for (const char c : {'\\', ',', ';', '\r', '\n'})
            p[size_t(static_cast<unsigned char>(c))] = false;
        return p;
    }();
    return plain;
}

// One content line being written, folded as it grows.
class Line
{
public:
    explicit Line(QByteArray &out) : m_out(out), m_start(out.size()) {}

    // ASCII that may be cut anywhere.
    void ascii(std::string_view s) { plainRun(s.data(), qsizetype(s.size())); }

    // A book text, escaped and in UTF-8.
    void text(QByteArrayView book)
    {
        const auto &plain = plainBytes();
        const char *p = book.data();
        const char *const end = p + book.size();
        while (p < end) {
            const char *q = p;
            while (q < end && plain[static_cast<unsigned char>(*q)])
                ++q;
            plainRun(p, q - p);
            if (q == end)
                break;
            const char c = *q;
            if (c == '\r' || c == '\n') {
                if (c == '\r' && q + 1 < end && q[1] == '\n')
                    ++q;
                unit("\\n", 2);
            } else if (c == '\\' || c == ',' || c == ';') {
                const char pair[2] = {'\\', c};
                unit(pair, 2);
            } else {
                // One character of the code page: never cut between its bytes.
                const QByteArrayView u = TextEncoding::utf8Of(*q);
                unit(u.data(), u.size());
            }
            p = q + 1;
        }
    }

    void end() { m_out.append("\r\n", 2); }

private:
    qsizetype used() const { return m_out.size() - m_start; }

    void fold()
    {
        m_out.append("\r\n ", 3);
        m_start = m_out.size() - 1; // the blank is the new line's first octet
    }

    void plainRun(const char *p, qsizetype n)
    {
        while (n > 0) {
            qsizetype room = FoldAt - used();
            if (room <= 0) {
                fold();
                room = FoldAt - used();
            }
            const qsizetype take = std::min(room, n);
            m_out.append(p, take);
            p += take;
            n -= take;
        }
    }

    void unit(const char *p, qsizetype n)
    {
        if (used() + n > FoldAt)
            fold();
        m_out.append(p, n);
    }

    QByteArray &m_out;
    qsizetype m_start;
};

// What one card is written from, worked out once per version from the
// rows of VCardFields.
struct Item
{
    const char *property = nullptr;
    const char *types = nullptr;
    int componentCount = 0;             // structured: components written
    std::array<int, 7> components{};    // structured: slot of each component, -1 for none
    int slot = -1;                      // single value
};

std::vector<Item> plan(int versionBit)
{
    std::vector<Item> items;
    for (const VCardFields::Row &row : VCardFields::rows()) {
        if (!(row.versions & versionBit))
            continue;
        if (row.component >= 0) {
            Item *group = nullptr;
            for (Item &it : items)
                if (it.componentCount > 0 && std::strcmp(it.property, row.property) == 0
                    && std::strcmp(it.types, row.types) == 0)
                    group = &it;
            if (!group) {
                Item it;
                it.property = row.property;
                it.types = row.types;
                it.componentCount = VCardFields::componentCount(row.property);
                it.components.fill(-1);
                items.push_back(it);
                group = &items.back();
            }
            group->components[size_t(row.component)] = row.targets[0];
            continue;
        }
        for (const int slot : row.targets) {
            if (slot < 0)
                break;
            Item it;
            it.property = row.property;
            it.types = row.types;
            it.slot = slot;
            items.push_back(it);
        }
    }
    return items;
}

const std::vector<Item> &planFor(Version v)
{
    static const std::vector<Item> v3 = plan(VCardFields::Version3);
    static const std::vector<Item> v4 = plan(VCardFields::Version4);
    return v == Version::V3 ? v3 : v4;
}

void startProperty(Line &line, const Item &it)
{
    line.ascii(it.property);
    if (*it.types) {
        line.ascii(";TYPE=");
        line.ascii(it.types);
    }
    if (std::strcmp(it.property, "RELATED") == 0)
        line.ascii(";VALUE=text");
}

// No birthday: nothing but blanks and separators, as in the date box's
// empty mask ("  /  /    ").
bool holdsNoDate(QByteArrayView t)
{
    for (const char c : t)
        if (QChar::fromLatin1(c).isLetterOrNumber())
            return false;
    return true;
}

void appendBirthday(QByteArray &out, QByteArrayView text, Version v, int *leftOut)
{
    if (holdsNoDate(text))
        return;
    const QDate d = ShortDate::parse(text);
    Line line(out);
    if (d.isValid() && ShortDate::format(d) == text) {
        line.ascii("BDAY:");
        const QByteArray iso = d.toString(v == Version::V3 ? QStringLiteral("yyyy-MM-dd")
                                                           : QStringLiteral("yyyyMMdd")).toLatin1();
        line.ascii(std::string_view(iso.constData(), size_t(iso.size())));
    } else if (v == Version::V4) {
        line.ascii("BDAY;VALUE=text:");
        line.text(text);
    } else {
        if (leftOut)
            ++*leftOut;
        return; // a 3.0 birthday is a date or nothing
    }
    line.end();
}

} // namespace

void appendCard(QByteArray &out, const TEnreg &r, Version v, int *birthdaysLeftOut)
{
    out.append(v == Version::V3 ? "BEGIN:VCARD\r\nVERSION:3.0\r\n" : "BEGIN:VCARD\r\nVERSION:4.0\r\n");
    const std::vector<Item> &items = planFor(v);
    // N first (the rows start with it), then FN from the same names.
    bool fnWritten = false;
    for (const Item &it : items) {
        const bool isN = std::strcmp(it.property, "N") == 0;
        if (!isN && !fnWritten) {
            Line fn(out);
            fn.ascii("FN:");
            const QByteArrayView name = r.text(TEnreg::Name), surname = r.text(TEnreg::Surname);
            if (!name.isEmpty() || !surname.isEmpty()) {
                fn.text(name);
                if (!name.isEmpty() && !surname.isEmpty())
                    fn.ascii(" ");
                fn.text(surname);
            } else if (!r.isEmpty(TEnreg::Nickname)) {
                fn.text(r.text(TEnreg::Nickname));
            } else {
                fn.text(r.text(TEnreg::Company));
            }
            fn.end();
            fnWritten = true;
        }
        if (it.componentCount > 0) {
            bool any = isN;
            for (int c = 0; c < it.componentCount && !any; ++c)
                any = it.components[size_t(c)] >= 0 && !r.isEmpty(it.components[size_t(c)]);
            if (!any)
                continue;
            // N and ADR keep all their components; ORG ends at its last unit.
            int count = it.componentCount;
            if (std::strcmp(it.property, "ORG") == 0)
                while (count > 1 && (it.components[size_t(count - 1)] < 0 || r.isEmpty(it.components[size_t(count - 1)])))
                    --count;
            Line line(out);
            startProperty(line, it);
            line.ascii(":");
            for (int c = 0; c < count; ++c) {
                if (c > 0)
                    line.ascii(";");
                if (it.components[size_t(c)] >= 0)
                    line.text(r.text(it.components[size_t(c)]));
            }
            line.end();
            continue;
        }
        const QByteArrayView value = r.text(it.slot);
        if (value.isEmpty())
            continue;
        if (it.slot == TEnreg::Birthday) {
            appendBirthday(out, value, v, birthdaysLeftOut);
            continue;
        }
        Line line(out);
        startProperty(line, it);
        line.ascii(":");
        line.text(value);
        line.end();
    }
    out.append("END:VCARD\r\n");
}

Outcome build(const std::vector<TEnreg> &book, std::span<const int> output, Version version)
{
    Outcome o;
    qsizetype estimate = 0;
    for (const int n : output)
        if (n >= 0 && size_t(n) < book.size())
            estimate += book[size_t(n)].textBytes() * 5 / 4 + 200;
    o.bytes.reserve(estimate);
    static const TEnreg empty;
    for (const int n : output)
        appendCard(o.bytes, n >= 0 && size_t(n) < book.size() ? book[size_t(n)] : empty, version,
                   &o.birthdaysLeftOut);
    return o;
}

} // namespace VCardWriter
