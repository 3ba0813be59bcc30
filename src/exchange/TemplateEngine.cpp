#include "exchange/TemplateEngine.h"

#include "book/FieldTable.h"
#include "core/ByteScan.h"
#include "core/Codec.h"
#include "core/ShortDate.h"
#include "exchange/OutBuffer.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace TemplateEngine {

namespace {

constexpr std::array<QByteArrayView, 6> kGlobals = {
    QByteArrayView("$$DATE"),     QByteArrayView("$$TIME"),     QByteArrayView("$$TOTALCONTACTS"),
    QByteArrayView("$$FILENAME"), QByteArrayView("$$FILEPATH"), QByteArrayView("$$FILESIZE"),
};
enum GlobalId { Date, Time, TotalContacts, FileName, FilePath, FileSize };

constexpr std::array<int, FieldTable::ContactFieldCount> kItemFields = [] {
    std::array<int, FieldTable::ContactFieldCount> order{};
    for (int n = 1; n <= 46; ++n)
        order[size_t(n - 1)] = n;
    order[46] = FieldTable::BirthdayField;
    order[47] = FieldTable::ChildrenField;
    return order;
}();

// Every macro has an id: 0 to 47 the item macros in step order, then the
// six global macros in step order.
constexpr int ItemCount = FieldTable::ContactFieldCount;
constexpr int MacroCount = ItemCount + int(kGlobals.size());

constexpr std::array<QByteArrayView, MacroCount> kMacros = [] {
    std::array<QByteArrayView, MacroCount> m{};
    for (int i = 0; i < ItemCount; ++i)
        m[size_t(i)] = QByteArrayView(FieldTable::byNumber(kItemFields[size_t(i)])->macro);
    for (size_t g = 0; g < kGlobals.size(); ++g)
        m[size_t(ItemCount) + g] = kGlobals[g];
    return m;
}();

constexpr qsizetype kLongestMacro = [] {
    qsizetype n = 0;
    for (const QByteArrayView m : kMacros)
        n = std::max(n, m.size());
    return n;
}();

// Only one macro can start at any place, none being the start of another;
// so two occurrences of macros never overlap, and a replace step changes no
// occurrence but the one it replaces. Once a line holds a macro it holds it
// until that macro's step, whatever the steps before write.
constexpr bool noMacroStartsAnother()
{
    for (const QByteArrayView a : kMacros)
        for (const QByteArrayView b : kMacros)
            if (a.size() < b.size()) {
                qsizetype i = 0;
                while (i < a.size() && a[i] == b[i])
                    ++i;
                if (i == a.size())
                    return false;
            }
    return true;
}
static_assert(noMacroStartsAnother());

// Macros as bits, by id: the order of the bits is the order of the steps.
constexpr quint64 bit(int id)
{
    return quint64(1) << id;
}
static_assert(MacroCount <= 64);
constexpr quint64 kGlobalSteps = (bit(MacroCount) - 1) & ~(bit(ItemCount) - 1);
constexpr quint64 kItemLineSteps = bit(MacroCount) - 1;

// The macro starting at `at` in `text`, or -1.
int macroAt(QByteArrayView text, qsizetype at)
{
    const qsizetype left = text.size() - at;
    if (left < 3 || text[at] != '$' || text[at + 1] != '$')
        return -1;
    const char *p = text.data() + at;
    for (int id = 0; id < MacroCount; ++id) {
        const QByteArrayView m = kMacros[size_t(id)];
        if (m.size() <= left && m[2] == p[2] && std::memcmp(m.data(), p, size_t(m.size())) == 0)
            return id;
    }
    return -1;
}

// The macros that have an occurrence starting in [from, to) and ending
// after `after`, as bits.
quint64 macrosIn(QByteArrayView text, qsizetype from, qsizetype to, qsizetype after)
{
    quint64 found = 0;
    const char *data = text.data();
    qsizetype q = std::max<qsizetype>(from, 0);
    to = std::min(to, text.size() - 1);
    while (q < to) {
        const void *hit = std::memchr(data + q, '$', size_t(to - q));
        if (!hit)
            break;
        q = static_cast<const char *>(hit) - data;
        if (const int id = macroAt(text, q); id >= 0 && q + kMacros[size_t(id)].size() > after)
            found |= bit(id);
        ++q;
    }
    return found;
}

// The bytes a value cannot bring into the page as they are; and the dollar,
// with which a value may make a macro.
constexpr ByteScan::Stops kMarkup({'&', '<', '>', '"'});
constexpr ByteScan::Stops kDollar({'$'});

// Appends `value` to `out` as text of the page: "&", "<", ">" and '"'
// written as their character references, every other byte as it is.
void appendEscaped(QByteArray &out, QByteArrayView value)
{
    const char *p = value.data();
    const qsizetype n = value.size();
    qsizetype from = 0;
    while (true) {
        const qsizetype i = from + ByteScan::firstStop(p + from, n - from, kMarkup);
        out.append(p + from, i - from);
        if (i == n)
            return;
        switch (p[i]) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        default: out.append("&quot;"); break;
        }
        from = i + 1;
    }
}

// The same for a value of a UTF-8 book: every character the page's code
// page holds as its byte, any other as a numeric character reference.
void appendEscapedUtf8(QByteArray &out, QByteArrayView value)
{
    static constexpr ByteScan::Stops special({'&', '<', '>', '"'}, true);
    const char *p = value.data();
    const qsizetype n = value.size();
    qsizetype from = 0;
    while (from < n) {
        const qsizetype i = from + ByteScan::firstStop(p + from, n - from, special);
        out.append(p + from, i - from);
        if (i == n)
            return;
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x80) {
            appendEscaped(out, QByteArrayView(p + i, 1));
            from = i + 1;
            continue;
        }
        // One character: its UTF-8 sequence, or a stray byte taken alone.
        qsizetype len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        len = std::min(len, n - i);
        const QString ch = QString::fromUtf8(p + i, len);
        bool fits = true;
        const QByteArray b = ch.size() >= 1 ? Codec::encode(ch, &fits) : QByteArray();
        if (fits && !b.isEmpty() && !ch.contains(QChar::ReplacementCharacter)) {
            out.append(b);
        } else {
            const QList<uint> points = ch.toUcs4();
            for (const uint cp : points)
                out.append("&#").append(QByteArray::number(cp)).append(';');
        }
        from = i + len;
    }
}

QByteArray escaped(QByteArrayView value)
{
    QByteArray out;
    appendEscaped(out, value);
    return out;
}

// A line of the template and the macros it holds before any step.
//
// Most lines hold each macro once and no other "$": such a line is `plain`
// for the steps given. Its steps cannot meet: unless a value brings a "$"
// of its own, every step replaces the occurrence written in the template,
// and the line is its pieces of text with the values between them.
struct TemplateLine
{
    struct Piece
    {
        QByteArrayView text; // the template's text before the macro
        int macro;           // -1 after the last macro
    };
    QByteArray text;
    quint64 macros = 0;
    bool plain = false;
    std::vector<Piece> pieces; // when plain
};

TemplateLine prepare(const QByteArray &text, quint64 steps)
{
    TemplateLine l;
    l.text = text;
    l.macros = macrosIn(text, 0, text.size(), -1);
    l.plain = true;
    const QByteArrayView t = l.text;
    quint64 seen = 0;
    qsizetype from = 0;
    for (qsizetype q = t.indexOf('$'); q >= 0; q = t.indexOf('$', q)) {
        const int id = macroAt(t, q);
        if (id < 0 || !(steps & bit(id)) || (seen & bit(id))) {
            l.plain = false;
            l.pieces.clear();
            return l;
        }
        seen |= bit(id);
        l.pieces.push_back({t.sliced(from, q - from), id});
        q += kMacros[size_t(id)].size();
        from = q;
    }
    l.pieces.push_back({t.sliced(from), -1});
    return l;
}

class Filler
{
public:
    explicit Filler(const Context &context) : m_context(context)
    {
        if (context.BookFileName.isEmpty()) {
            m_fileName = m_filePath = m_fileSize = "NA";
            m_fileSizeKnown = true;
        } else {
            const QString &path = context.BookFileName;
            const qsizetype slash = path.lastIndexOf(u'/');
            m_fileName = escaped(Codec::encode(QStringView(path).mid(slash + 1)));
            m_filePath = escaped(Codec::encode(QStringView(path).left(slash + 1)));
        }
        m_totalOutside = QByteArray::number(context.BookCount);
        m_totalInside = QByteArray::number(qint64(context.BookCount) - 1);
    }

    void startLine() { m_clockRead = false; }
    // The contact the item macros take their values from: its record, and
    // the texts already read of the slots in `slotIndex`.
    void startContact(const TEnreg *record, const QByteArrayView *texts)
    {
        m_record = record;
        m_texts = texts;
        m_childrenMade = false;
    }
    // Where in the texts of startContact() each slot is, -1 where it is not.
    std::array<int, TEnreg::TextCount> slotIndex;

    // The value of a macro for the current contact and line, as text of the
    // page; valid until the next call.
    QByteArrayView value(int id, bool inItemBlock) { return valueOf(id, inItemBlock); }

    // Fills `line` from the template line `l` by the steps in `steps`.
    void fill(QByteArray &line, const TemplateLine &l, quint64 steps, bool inItemBlock)
    {
        line.resize(0);
        line.append(l.text);
        quint64 live = l.macros & steps;
        while (live) {
            const int id = std::countr_zero(live);
            // Each step runs once: what it or a later one brings back of
            // this macro stays as written.
            live &= ~(bit(id) | (bit(id) - 1));
            const QByteArrayView macro = kMacros[size_t(id)];
            const qsizetype at = QByteArrayView(line).indexOf(macro);
            if (at < 0) // cannot happen; if it did, the line would still be right
                continue;
            const QByteArrayView v = valueOf(id, inItemBlock);
            line.replace(at, macro.size(), v.data(), v.size());
            // New occurrences can only touch what was written, or start
            // just before it and reach into it.
            live |= macrosIn(line, at - (kLongestMacro - 1), at + v.size(), at) & steps & ~(bit(id + 1) - 1);
        }
    }

private:
    QByteArrayView textOf(int slot) const
    {
        const int i = slotIndex[size_t(slot)];
        if (i >= 0)
            return m_texts[i];
        return m_record ? m_record->text(slot) : QByteArrayView();
    }

    // Most values hold nothing to escape and go out as they are stored.
    QByteArrayView escapedText(QByteArrayView text)
    {
        static constexpr ByteScan::Stops markupOrHigh({'&', '<', '>', '"'}, true);
        const bool utf8 = m_context.page == CodePage::Utf8;
        if (ByteScan::firstStop(text.data(), text.size(), utf8 ? markupOrHigh : kMarkup) == text.size())
            return text;
        m_escaped.resize(0);
        appendValue(m_escaped, text);
        return m_escaped;
    }

    void appendValue(QByteArray &out, QByteArrayView text) const
    {
        if (m_context.page == CodePage::Utf8)
            appendEscapedUtf8(out, text);
        else
            appendEscaped(out, text);
    }

    QByteArrayView valueOf(int id, bool inItemBlock)
    {
        if (id < ItemCount) {
            const FieldInfo &f = *FieldTable::byNumber(kItemFields[size_t(id)]);
            if (!f.isChildren())
                return escapedText(textOf(f.slot));
            // The children are texts; the separator after each is markup.
            if (!m_childrenMade) {
                m_children.resize(0);
                for (int c = 0; c < f.slotCount; ++c) {
                    appendValue(m_children, textOf(f.slot + c));
                    m_children.append(ChildSeparator);
                }
                m_childrenMade = true;
            }
            return m_children;
        }
        switch (GlobalId(id - ItemCount)) {
        case Date: readClock(); return m_date;
        case Time: readClock(); return m_time;
        case TotalContacts: return inItemBlock ? m_totalInside : m_totalOutside;
        case FileName: return m_fileName;
        case FilePath: return m_filePath;
        case FileSize:
            // The book file's size on disk, looked at once: writing the
            // export cannot change it, the output being saved at the end.
            if (!m_fileSizeKnown) {
                const QFileInfo info(m_context.BookFileName);
                m_fileSize = info.exists() && info.isFile() ? QByteArray::number(info.size()) : QByteArray("-1");
                m_fileSizeKnown = true;
            }
            return m_fileSize;
        }
        return {};
    }

    // Date and time are read once per line that asks for them, and only
    // formatted again when the second has changed.
    void readClock()
    {
        if (m_clockRead)
            return;
        m_clockRead = true;
        const QDateTime now = m_context.clock ? m_context.clock() : QDateTime::currentDateTime();
        const qint64 second = now.toSecsSinceEpoch();
        if (m_formatted && second == m_second && now.date() == m_day)
            return;
        m_formatted = true;
        m_second = second;
        m_day = now.date();
        m_date = escaped(ShortDate::format(now.date()));
        m_time = escaped(now.time().toString(QLatin1String(LongTimeFormat)).toLatin1());
    }

    const Context &m_context;
    const TEnreg *m_record = nullptr;
    const QByteArrayView *m_texts = nullptr;
    QByteArray m_children, m_escaped;
    bool m_childrenMade = false;
    QByteArray m_totalOutside, m_totalInside, m_fileName, m_filePath, m_fileSize;
    bool m_fileSizeKnown = false;
    bool m_clockRead = false, m_formatted = false;
    qint64 m_second = 0;
    QDate m_day;
    QByteArray m_date, m_time;
};

} // namespace

std::span<const QByteArrayView> globalMacros()
{
    return kGlobals;
}

std::span<const int> itemFieldOrder()
{
    return kItemFields;
}

bool replaceMacro(QByteArray &line, QByteArrayView macro, QByteArrayView value)
{
    const qsizetype at = QByteArrayView(line).indexOf(macro);
    if (at < 0 || macro.isEmpty())
        return false;
    line.replace(at, macro.size(), value.data(), value.size());
    return true;
}

Outcome render(std::span<const QByteArray> lines, const std::vector<TEnreg> &book, std::span<const int> output,
               const Context &context)
{
    Outcome result;
    const qsizetype n = qsizetype(lines.size());
    qsizetype b = -1, e = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (lines[size_t(i)].contains(BeginMarker))
            b = i;
        if (lines[size_t(i)].contains(EndMarker))
            e = i;
    }
    if (b < 0)
        result.problems.push_back(NoBeginLine);
    if (e < 0)
        result.problems.push_back(NoEndLine);
    // Both markers on one line leave no block to repeat: that is a
    // misplaced end line too.
    if (e < b || (e == b && b >= 0))
        result.problems.push_back(EndBeforeBegin);
    if (!result.ok())
        return result;

    Filler filler(context);
    QByteArray line;
    auto outerLine = [&](OutBuffer &out, const QByteArray &text) {
        filler.startLine();
        filler.fill(line, prepare(text, kGlobalSteps), kGlobalSteps, false);
        out.append(line);
        out.endLine();
    };
    auto markerLine = [&](OutBuffer &out, const QByteArray &text, QByteArrayView marker) {
        line = text;
        replaceMacro(line, marker, {});
        out.append(line);
        out.endLine();
    };

    // The block's lines are the same for every contact: their macros are
    // found once, and the texts they name are read ahead.
    std::vector<TemplateLine> block;
    qsizetype blockBytes = 0;
    quint64 used = 0;
    for (qsizetype i = b + 1; i < e; ++i) {
        block.push_back(prepare(lines[size_t(i)], kItemLineSteps));
        blockBytes += lines[size_t(i)].size() + 2;
        used |= block.back().macros;
    }
    std::vector<int> slotList;
    filler.slotIndex.fill(-1);
    for (int id = 0; id < ItemCount; ++id) {
        if (!(used & bit(id)))
            continue;
        const FieldInfo &f = *FieldTable::byNumber(kItemFields[size_t(id)]);
        for (int c = 0; c < f.slotCount; ++c) {
            filler.slotIndex[size_t(f.slot + c)] = int(slotList.size());
            slotList.push_back(f.slot + c);
        }
    }

    OutBuffer out(expectedSize(book, output, slotList, blockBytes) + 64 * n);
    for (qsizetype i = 0; i < b; ++i)
        outerLine(out, lines[size_t(i)]);
    markerLine(out, lines[size_t(b)], BeginMarker);

    RecordWindow records(book, output, slotList);
    for (size_t k = 0; k < output.size(); ++k) {
        const int record = output[k];
        filler.startContact(record >= 0 && size_t(record) < book.size() ? &book[size_t(record)] : nullptr,
                            records.at(k));
        for (const TemplateLine &l : block) {
            filler.startLine();
            if (l.plain) {
                const qsizetype start = out.size();
                bool dollar = false;
                for (const TemplateLine::Piece &piece : l.pieces) {
                    out.append(piece.text);
                    if (piece.macro < 0)
                        break;
                    const QByteArrayView v = filler.value(piece.macro, true);
                    dollar |= ByteScan::firstStop(v.data(), v.size(), kDollar) < v.size();
                    out.append(v);
                }
                if (!dollar) {
                    out.endLine();
                    continue;
                }
                out.resize(start); // a value may make a macro: step by step
            }
            filler.fill(line, l, kItemLineSteps, true);
            out.append(line);
            out.endLine();
        }
    }

    markerLine(out, lines[size_t(e)], EndMarker);
    for (qsizetype i = e + 1; i < n; ++i)
        outerLine(out, lines[size_t(i)]);
    result.bytes = out.take();
    return result;
}

QList<QByteArray> linesOf(QStringView text, bool *lossless)
{
    if (lossless)
        *lossless = true;
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    auto take = [&](qsizetype end) {
        bool ok = true;
        lines.append(Codec::encode(text.mid(start, end - start), &ok));
        if (!ok && lossless)
            *lossless = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        take(i);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        take(n);
    return lines;
}

QList<QByteArray> linesOfFile(const QByteArray &content, bool *lossless)
{
    return linesOf(Codec::decodeTextFile(content), lossless);
}

} // namespace TemplateEngine
