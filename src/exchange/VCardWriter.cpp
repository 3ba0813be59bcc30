#include "exchange/VCardWriter.h"

#include "book/VCardFields.h"
#include "core/ShortDate.h"
#include "core/WholeFile.h"
#include "exchange/TextEncoding.h"

#include <QDate>

#include <array>
#include <bit>
#include <cstring>
#include <string>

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

constexpr quint64 ones = 0x0101010101010101ULL;
constexpr quint64 highs = 0x8080808080808080ULL;

constexpr quint64 hasByte(quint64 w, unsigned char b)
{
    const quint64 x = w ^ (ones * b);
    return (x - ones) & ~x & highs;
}

// Where the run of plain bytes from p ends: eight bytes at a time while
// none of them is above 0x7F or one of the bytes to escape.
const char *plainRunEnd(const char *p, const char *end)
{
    while (end - p >= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        if ((w & highs) | hasByte(w, '\\') | hasByte(w, ',') | hasByte(w, ';') | hasByte(w, '\r') | hasByte(w, '\n'))
            break;
        p += 8;
    }
    const auto &plain = plainBytes();
    while (p < end && plain[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

// Writes content lines into room made beforehand (see appendCard), folding
// them as they grow.
class Writer
{
public:
    explicit Writer(char *p) : m_p(p), m_line(p) {}
    char *pos() const { return m_p; }

    void startLine() { m_line = m_p; }
    void endLine()
    {
        *m_p++ = '\r';
        *m_p++ = '\n';
    }

    // ASCII that may be cut anywhere.
    void ascii(const char *s, qsizetype n)
    {
        while (n > 0) {
            qsizetype room = FoldAt - (m_p - m_line);
            if (room <= 0) {
                fold();
                room = FoldAt - 1;
            }
            const qsizetype take = n < room ? n : room;
            std::memcpy(m_p, s, size_t(take));
            m_p += take;
            s += take;
            n -= take;
        }
    }
    // A property's name and parameters, at the start of a line: shorter
    // than a line, so never folded.
    void head(const std::string &s)
    {
        std::memcpy(m_p, s.data(), s.size());
        m_p += s.size();
    }

    // A book text, escaped and in UTF-8.
    void text(QByteArrayView book)
    {
        const char *p = book.data();
        const char *const end = p + book.size();
        while (p < end) {
            const char *q = plainRunEnd(p, end);
            ascii(p, q - p);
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
                const QByteArrayView u = TextEncoding::utf8Of(c);
                unit(u.data(), u.size());
            }
            p = q + 1;
        }
    }

private:
    void fold()
    {
        std::memcpy(m_p, "\r\n ", 3);
        m_p += 3;
        m_line = m_p - 1; // the blank is the new line's first octet
    }

    void unit(const char *s, qsizetype n)
    {
        if ((m_p - m_line) + n > FoldAt)
            fold();
        std::memcpy(m_p, s, size_t(n));
        m_p += n;
    }

    char *m_p;
    char *m_line;
};

// The most a text can grow to: three octets of UTF-8 a byte, and a fold of
// three octets for every 74 written.
qsizetype worstCase(qsizetype bytes)
{
    return bytes * 3 + (bytes * 3 / 74 + 1) * 3;
}

// What one card is written from, worked out once per version from the
// rows of VCardFields.
struct Item
{
    enum Kind { Structured, Single, Birthday };
    Kind kind = Single;
    std::string head;                // "TEL;TYPE=home,voice:"
    int componentCount = 0;          // structured: components written
    bool trimTrailing = false;       // ORG ends at its last unit
    std::array<int, 7> components{}; // structured: slot of each component, -1 for none
    int slot = -1;                   // single value
    quint64 writes = 0;              // the texts it writes, one bit each
};

std::string headOf(const VCardFields::Row &row)
{
    std::string h = row.property;
    if (*row.types)
        h += std::string(";TYPE=") + row.types;
    if (std::strcmp(row.property, "RELATED") == 0)
        h += ";VALUE=text";
    return h + ':';
}

std::vector<Item> plan(int versionBit)
{
    std::vector<Item> items;
    for (const VCardFields::Row &row : VCardFields::rows()) {
        if (!(row.versions & versionBit))
            continue;
        const std::string head = headOf(row);
        if (qsizetype(head.size()) >= FoldAt)
            qFatal("vCard writer: a property head longer than a line");
        if (row.component >= 0) {
            Item *group = nullptr;
            for (Item &it : items)
                if (it.kind == Item::Structured && it.head == head)
                    group = &it;
            if (!group) {
                Item it;
                it.kind = Item::Structured;
                it.head = head;
                it.componentCount = VCardFields::componentCount(row.property);
                it.trimTrailing = std::strcmp(row.property, "ORG") == 0;
                it.components.fill(-1);
                items.push_back(it);
                group = &items.back();
            }
            group->components[size_t(row.component)] = row.targets[0];
            group->writes |= quint64(1) << row.targets[0];
            continue;
        }
        for (const int slot : row.targets) {
            if (slot < 0)
                break;
            Item it;
            it.kind = slot == TEnreg::Birthday ? Item::Birthday : Item::Single;
            it.head = head;
            it.slot = slot;
            it.writes = quint64(1) << slot;
            items.push_back(it);
        }
    }
    return items;
}

struct Plan
{
    std::vector<Item> items;
    // Room the heads, separators and line ends of a card can take.
    qsizetype fixedRoom = 0;
    // The item that writes each text, as a bit of a mask of items.
    std::array<quint64, TEnreg::TextCount> itemOf{};
};

Plan planOf(int versionBit)
{
    Plan p;
    p.items = plan(versionBit);
    if (p.items.size() > 64)
        qFatal("vCard writer: more properties than a mask of 64 items holds");
    for (size_t i = 0; i < p.items.size(); ++i) {
        p.fixedRoom += qsizetype(p.items[i].head.size()) + 2 + 3 * 7;
        for (int s = 0; s < TEnreg::TextCount; ++s)
            if (p.items[i].writes & (quint64(1) << s))
                p.itemOf[size_t(s)] |= quint64(1) << i;
    }
    return p;
}

const Plan &planFor(Version v)
{
    static const Plan v3 = planOf(VCardFields::Version3);
    static const Plan v4 = planOf(VCardFields::Version4);
    return v == Version::V3 ? v3 : v4;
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

void writeBirthday(Writer &w, QByteArrayView text, Version v, int *leftOut)
{
    if (holdsNoDate(text))
        return;
    const QDate d = ShortDate::parse(text);
    if (d.isValid() && ShortDate::format(d) == text) {
        char iso[16];
        const int n = std::snprintf(iso, sizeof iso, v == Version::V3 ? "%04d-%02d-%02d" : "%04d%02d%02d", d.year(),
                                    d.month(), d.day());
        w.startLine();
        w.ascii("BDAY:", 5);
        w.ascii(iso, n);
    } else if (v == Version::V4) {
        w.startLine();
        w.ascii("BDAY;VALUE=text:", 16);
        w.text(text);
    } else {
        if (leftOut)
            ++*leftOut;
        return; // a 3.0 birthday is a date or nothing
    }
    w.endLine();
}

constexpr char Begin3[] = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
constexpr char Begin4[] = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
constexpr char End[] = "END:VCARD\r\n";

} // namespace

void appendCard(QByteArray &out, const TEnreg &record, Version v, int *birthdaysLeftOut)
{
    const Plan &plan = planFor(v);
    const std::vector<Item> &items = plan.items;
    // Every text once, rather than once per look.
    struct Texts
    {
        std::array<QByteArrayView, TEnreg::TextCount> t;
        QByteArrayView text(int slot) const { return t[size_t(slot)]; }
        bool isEmpty(int slot) const { return t[size_t(slot)].isEmpty(); }
        qsizetype bytes = 0;
    } r{record.texts()};
    r.bytes = record.textBytes();
    // The items with something to write, in the plan's order; N (the
    // first) always.
    quint64 due = 1;
    for (int s = 0; s < TEnreg::TextCount; ++s)
        if (!r.t[size_t(s)].isEmpty())
            due |= plan.itemOf[size_t(s)];
    // Room for the worst the card can take, so that nothing below checks.
    // Name and surname are written twice (N and FN); FN's own octets and the
    // birthday's longer head fit in the slack.
    const qsizetype room = qsizetype(sizeof Begin3 + sizeof End) + worstCase(2 * r.bytes + 2) + 64 + plan.fixedRoom;
    const qsizetype start = out.size();
    out.resize(start + room);
    Writer w(out.data() + start);
    w.ascii(v == Version::V3 ? Begin3 : Begin4, qsizetype(sizeof Begin3 - 1));

    bool first = true;
    for (; due; due &= due - 1) {
        const Item &it = items[size_t(std::countr_zero(due))];
        switch (it.kind) {
        case Item::Structured: {
            int count = it.componentCount;
            if (it.trimTrailing)
                while (count > 1
                       && (it.components[size_t(count - 1)] < 0 || r.isEmpty(it.components[size_t(count - 1)])))
                    --count;
            bool any = first; // N comes first and is always written
            for (int c = 0; c < count && !any; ++c)
                any = it.components[size_t(c)] >= 0 && !r.isEmpty(it.components[size_t(c)]);
            if (any) {
                w.startLine();
                w.head(it.head);
                for (int c = 0; c < count; ++c) {
                    if (c > 0)
                        w.ascii(";", 1);
                    if (it.components[size_t(c)] >= 0)
                        w.text(r.text(it.components[size_t(c)]));
                }
                w.endLine();
            }
            break;
        }
        case Item::Single: {
            const QByteArrayView value = r.text(it.slot);
            if (!value.isEmpty()) {
                w.startLine();
                w.head(it.head);
                w.text(value);
                w.endLine();
            }
            break;
        }
        case Item::Birthday:
            if (!r.isEmpty(it.slot))
                writeBirthday(w, r.text(it.slot), v, birthdaysLeftOut);
            break;
        }
        if (first) {
            // FN after N, from the same names.
            first = false;
            w.startLine();
            w.ascii("FN:", 3);
            const QByteArrayView name = r.text(TEnreg::Name), surname = r.text(TEnreg::Surname);
            if (!name.isEmpty() || !surname.isEmpty()) {
                w.text(name);
                if (!name.isEmpty() && !surname.isEmpty())
                    w.ascii(" ", 1);
                w.text(surname);
            } else if (!r.isEmpty(TEnreg::Nickname)) {
                w.text(r.text(TEnreg::Nickname));
            } else {
                w.text(r.text(TEnreg::Company));
            }
            w.endLine();
        }
    }
    // Past the room made, memory would already be overwritten: never go on.
    if (w.pos() + sizeof End - 1 > out.constData() + start + room)
        qFatal("vCard writer: a card outgrew the room made for it");
    std::memcpy(w.pos(), End, sizeof End - 1);
    out.truncate(w.pos() + sizeof End - 1 - out.constData());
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
        appendCard(o.bytes, n >= 0 && size_t(n) < book.size() ? book[size_t(n)] : empty, version, &o.birthdaysLeftOut);
    return o;
}

Status save(const QString &path, const std::vector<TEnreg> &book, std::span<const int> output, Version version,
            int *birthdaysLeftOut)
{
    int leftOut = 0;
    const Status s = WholeFile::save(path, [&](QIODevice &dev) {
        constexpr qsizetype Chunk = 1 << 20;
        QByteArray chunk;
        chunk.reserve(Chunk + (64 << 10));
        static const TEnreg empty;
        for (const int n : output) {
            appendCard(chunk, n >= 0 && size_t(n) < book.size() ? book[size_t(n)] : empty, version, &leftOut);
            if (chunk.size() >= Chunk) {
                if (Status w = WholeFile::writeAll(dev, chunk); !w)
                    return w;
                chunk.truncate(0);
            }
        }
        return WholeFile::writeAll(dev, chunk);
    });
    if (birthdaysLeftOut)
        *birthdaysLeftOut = leftOut;
    return s;
}

} // namespace VCardWriter
