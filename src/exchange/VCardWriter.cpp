#include "exchange/VCardWriter.h"

#include "book/VCardFields.h"
#include "core/ByteScan.h"
#include "core/ShortDate.h"
#include "core/WholeFile.h"
#include "exchange/TextEncoding.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

namespace VCardWriter {

namespace {

constexpr qsizetype FoldAt = 75; // octets of a line, CR LF not counted

// Bytes that end a run copied as they are: the ones to escape, line breaks,
// and every byte above 0x7F (a character of the code page, written as UTF-8).
constexpr ByteScan::Stops TextStops({'\\', ',', ';', '\r', '\n'}, true);

// Writes content lines at the end of a byte array, folding them as they
// grow. Room is made beforehand for what a card usually takes; whatever
// outgrows it makes the array grow, so no text can write past its end.
class Writer
{
public:
    Writer(QByteArray &out, qsizetype room, bool utf8) : m_out(out), m_utf8(utf8)
    {
        const qsizetype start = out.size();
        out.resize(start + room);
        m_p = m_line = out.data() + start;
        m_end = out.data() + out.size();
    }
    // Gives the array back cut to what was written.
    void finish() { m_out.truncate(m_p - m_out.constData()); }

    void startLine() { m_line = m_p; }
    void endLine()
    {
        need(2);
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
            need(take);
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
        need(qsizetype(s.size()));
        std::memcpy(m_p, s.data(), s.size());
        m_p += s.size();
    }

    // A book text, escaped and in UTF-8.
    void text(QByteArrayView book)
    {
        const char *p = book.data();
        const char *const end = p + book.size();
        while (p < end) {
            const char *q = p + ByteScan::firstStop(p, end - p, TextStops);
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
            } else if (m_utf8) {
                // A UTF-8 book's character is written as it is, never cut
                // between its bytes.
                const auto lead = static_cast<unsigned char>(c);
                qsizetype len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                len = std::min<qsizetype>(len, end - q);
                unit(q, len);
                p = q + len;
                continue;
            } else {
                // One character of the code page: never cut between its bytes.
                const QByteArrayView u = TextEncoding::utf8Of(c);
                unit(u.data(), u.size());
            }
            p = q + 1;
        }
    }

private:
    void need(qsizetype n)
    {
        if (m_end - m_p >= n)
            return;
        const qsizetype at = m_p - m_out.constData(), line = m_line - m_out.constData();
        m_out.resize(at + n + std::max<qsizetype>(m_out.size() / 2, 4096));
        m_p = m_out.data() + at;
        m_line = m_out.data() + line;
        m_end = m_out.data() + m_out.size();
    }

    void fold()
    {
        need(3);
        std::memcpy(m_p, "\r\n ", 3);
        m_p += 3;
        m_line = m_p - 1; // the blank is the new line's first octet
    }

    void unit(const char *s, qsizetype n)
    {
        if ((m_p - m_line) + n > FoldAt)
            fold();
        need(n);
        std::memcpy(m_p, s, size_t(n));
        m_p += n;
    }

    QByteArray &m_out;
    bool m_utf8 = false;
    char *m_p = nullptr;
    char *m_line = nullptr;
    char *m_end = nullptr;
};

// Room for a text of `bytes` bytes: most books hold mainly ASCII, and a
// text that takes more makes the writer grow.
qsizetype usualRoom(qsizetype bytes)
{
    return bytes * 5 / 4 + (bytes / 64 + 1) * 3;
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

void appendCard(QByteArray &out, const TEnreg &record, Version v, int *birthdaysLeftOut, CodePage page)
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
    // Name and surname are written twice (N and FN).
    const qsizetype room = qsizetype(sizeof Begin3 + sizeof End) + usualRoom(2 * r.bytes + 2) + 64 + plan.fixedRoom;
    Writer w(out, room, page == CodePage::Utf8);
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
    w.startLine();
    w.ascii(End, qsizetype(sizeof End - 1));
    w.finish();
}

Outcome build(const std::vector<TEnreg> &book, std::span<const int> output, Version version, CodePage page)
{
    Outcome o;
    qsizetype estimate = 0;
    for (const int n : output)
        if (n >= 0 && size_t(n) < book.size())
            estimate += book[size_t(n)].textBytes() * 5 / 4 + 200;
    o.bytes.reserve(estimate);
    static const TEnreg empty;
    for (const int n : output)
        appendCard(o.bytes, n >= 0 && size_t(n) < book.size() ? book[size_t(n)] : empty, version, &o.birthdaysLeftOut,
                   page);
    return o;
}

Status save(const QString &path, const std::vector<TEnreg> &book, std::span<const int> output, Version version,
            int *birthdaysLeftOut, CodePage page)
{
    int leftOut = 0;
    const Status s = WholeFile::save(path, [&](QIODevice &dev) {
        constexpr qsizetype Chunk = 1 << 20;
        QByteArray chunk;
        chunk.reserve(Chunk + (64 << 10));
        static const TEnreg empty;
        for (const int n : output) {
            appendCard(chunk, n >= 0 && size_t(n) < book.size() ? book[size_t(n)] : empty, version, &leftOut, page);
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
