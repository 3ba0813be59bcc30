#include "exchange/TemplateEngine.h"

#include "book/FieldTable.h"
#include "core/Codec.h"
#include "core/ShortDate.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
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
constexpr int globalId(GlobalId g)
{
    return ItemCount + int(g);
}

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
// so two occurrences of macros never overlap, and the count of each macro
// in a line changes only where a replace step wrote.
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

constexpr std::array<quint8, MacroCount> kItemLineSteps = [] {
    std::array<quint8, MacroCount> s{};
    for (int i = 0; i < MacroCount; ++i)
        s[size_t(i)] = quint8(i);
    return s;
}();
constexpr std::array<quint8, kGlobals.size()> kOuterLineSteps = [] {
    std::array<quint8, kGlobals.size()> s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = quint8(ItemCount + int(i));
    return s;
}();

using Counts = std::array<int, MacroCount>;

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

// Counts the macros whose occurrence starts in [from, to) and ends after
// `after`.
void countMacros(QByteArrayView text, qsizetype from, qsizetype to, qsizetype after, Counts &counts)
{
    const char *data = text.data();
    qsizetype q = std::max<qsizetype>(from, 0);
    to = std::min(to, text.size() - 1);
    while (q < to) {
        const void *hit = std::memchr(data + q, '$', size_t(to - q));
        if (!hit)
            return;
        q = static_cast<const char *>(hit) - data;
        if (const int id = macroAt(text, q); id >= 0 && q + kMacros[size_t(id)].size() > after)
            ++counts[size_t(id)];
        ++q;
    }
}

Counts countAll(QByteArrayView line)
{
    Counts c{};
    countMacros(line, 0, line.size(), -1, c);
    return c;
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
            m_fileName = Codec::encode(QStringView(path).mid(slash + 1));
            m_filePath = Codec::encode(QStringView(path).left(slash + 1));
        }
        m_totalOutside = QByteArray::number(context.BookCount);
        m_totalInside = QByteArray::number(qint64(context.BookCount) - 1);
    }

    void startLine() { m_clockRead = false; }
    void startContact(const TEnreg *record)
    {
        m_record = record;
        m_childrenMade = false;
    }

    // Runs `steps` on `line`, whose macros `counts` holds.
    void fill(QByteArray &line, Counts &counts, std::span<const quint8> steps, bool inItemBlock)
    {
        for (const quint8 id : steps) {
            if (counts[id] <= 0)
                continue;
            const QByteArrayView macro = kMacros[id];
            const qsizetype at = QByteArrayView(line).indexOf(macro);
            if (at < 0) { // the counts cannot be wrong; if they were, the line stays right
                counts[id] = 0;
                continue;
            }
            --counts[id];
            const QByteArrayView v = valueOf(id, inItemBlock);
            line.replace(at, macro.size(), v.data(), v.size());
            // New occurrences can only touch what was written, or start
            // just before it and reach into it.
            countMacros(line, at - (kLongestMacro - 1), at + v.size(), at, counts);
        }
    }

private:
    QByteArrayView valueOf(int id, bool inItemBlock)
    {
        if (id < ItemCount) {
            if (!m_record)
                return {};
            const FieldInfo &f = *FieldTable::byNumber(kItemFields[size_t(id)]);
            if (!f.isChildren())
                return m_record->text(f.slot);
            if (!m_childrenMade) {
                m_children.clear();
                FieldTable::appendValue(m_children, *m_record, f, ChildSeparator);
                m_childrenMade = true;
            }
            return m_children;
        }
        switch (GlobalId(id - ItemCount)) {
        case Date:
            readClock();
            return m_date;
        case Time:
            readClock();
            return m_time;
        case TotalContacts:
            return inItemBlock ? m_totalInside : m_totalOutside;
        case FileName:
            return m_fileName;
        case FilePath:
            return m_filePath;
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
        m_date = ShortDate::format(now.date());
        m_time = now.time().toString(QLatin1String(LongTimeFormat)).toLatin1();
    }

    const Context &m_context;
    const TEnreg *m_record = nullptr;
    QByteArray m_children;
    bool m_childrenMade = false;
    QByteArray m_totalOutside, m_totalInside, m_fileName, m_filePath, m_fileSize;
    bool m_fileSizeKnown = false;
    bool m_clockRead = false, m_formatted = false;
    qint64 m_second = 0;
    QDate m_day;
    QByteArray m_date, m_time;
};

void endLine(QByteArray &out)
{
    out.append("\r\n", 2);
}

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
    QByteArray &out = result.bytes;
    QByteArray line;
    Counts counts;

    auto outerLine = [&](const QByteArray &text) {
        filler.startLine();
        line = text;
        counts = countAll(line);
        filler.fill(line, counts, kOuterLineSteps, false);
        out.append(line);
        endLine(out);
    };
    auto markerLine = [&](const QByteArray &text, QByteArrayView marker) {
        line = text;
        replaceMacro(line, marker, {});
        out.append(line);
        endLine(out);
    };

    for (qsizetype i = 0; i < b; ++i)
        outerLine(lines[size_t(i)]);
    markerLine(lines[size_t(b)], BeginMarker);

    // The block's lines are the same for every contact: their macros are
    // counted once.
    std::vector<Counts> blockCounts;
    blockCounts.reserve(size_t(e - b - 1));
    qsizetype blockBytes = 0;
    for (qsizetype i = b + 1; i < e; ++i) {
        blockCounts.push_back(countAll(lines[size_t(i)]));
        blockBytes += lines[size_t(i)].size() + 2;
    }
    out.reserve(out.size() + qsizetype(output.size()) * (blockBytes + 64) + 4096);
    for (const int record : output) {
        filler.startContact(record >= 0 && size_t(record) < book.size() ? &book[size_t(record)] : nullptr);
        for (qsizetype i = b + 1; i < e; ++i) {
            const QByteArray &text = lines[size_t(i)];
            const Counts &start = blockCounts[size_t(i - b - 1)];
            if (std::all_of(start.begin(), start.end(), [](int c) { return c == 0; })) {
                out.append(text);
                endLine(out);
                continue;
            }
            filler.startLine();
            line = text;
            counts = start;
            filler.fill(line, counts, kItemLineSteps, true);
            out.append(line);
            endLine(out);
        }
    }

    markerLine(lines[size_t(e)], EndMarker);
    for (qsizetype i = e + 1; i < n; ++i)
        outerLine(lines[size_t(i)]);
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
