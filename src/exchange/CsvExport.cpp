/*
 * Builds the delimited text for the records named by `output`. build checks the options with
 * problem, expands the chosen field numbers into the text slots they read, and sizes the buffer
 * from an estimate. It then writes an optional header line of captions and one line per record,
 * each value cleaned by appendClean and followed by the delimiter. The whole is converted to the
 * requested encoding at the end. RecordWindow yields, for each record, one view per slot in
 * slotList order, which is why the value pointer advances once per slot.
 */
#include "exchange/CsvExport.h"

#include "book/FieldTable.h"
#include "core/ByteScan.h"
#include "exchange/OutBuffer.h"

namespace CsvExport {

namespace {

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Appends `value` with every line break turned into one blank and then
// every delimiter into the replacement: line breaks first, so that a blank
// delimiter does not come back through them. `stops` are CR, LF and the
// delimiter.
void appendClean(OutBuffer &out, QByteArrayView value, const Options &o, const ByteScan::Stops &stops)
{
    const bool hasDelimiter = !o.delimiter.isEmpty();
    // With no delimiter, d is a placeholder that hasDelimiter keeps from ever matching.
    const char d = hasDelimiter ? o.delimiter[0] : '\r';
    const char *p = value.data();
    const qsizetype n = value.size();
    qsizetype i = ByteScan::firstStop(p, n, stops);
    // No stop byte in the value: it is appended whole without copying byte by byte.
    if (i == n) {
        out.append(value);
        return;
    }
    const QByteArrayView r = o.replacement;
    // Worst case is every byte becoming the replacement: 10 bytes with a two-byte replacement
    // reserve 20. An empty replacement still reserves n, because a line break needs one byte.
    char *w = out.room(n * std::max<qsizetype>(1, r.size()));
    qsizetype from = 0;
    while (true) {
        std::memcpy(w, p + from, size_t(i - from));
        w += i - from;
        if (i == n)
            break;
        char c = p[i];
        if (isLineBreak(c)) {
            // A CR LF pair is consumed as one line break and gives a single blank.
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            c = ' ';
        }
        // A blank that came from a line break is tested here too, so with a blank delimiter "a\nb"
        // becomes "a,b" under the default replacement.
        if (hasDelimiter && c == d) {
            if (!r.isEmpty())
                std::memcpy(w, r.data(), size_t(r.size()));
            w += r.size();
        } else {
            *w++ = c;
        }
        from = i + 1;
        i = from + ByteScan::firstStop(p + from, n - from, stops);
    }
    out.endAt(w);
}

QByteArrayView captionOf(const Options &o, const FieldInfo &f)
{
    const qsizetype i = f.number - 1;
    // A null entry falls back to the built-in caption, while an empty but non-null entry gives an
    // empty caption.
    if (i < o.captions.size() && !o.captions[i].isNull())
        return o.captions[i];
    return QByteArrayView(f.caption);
}

} // namespace

QString problem(const Options &o)
{
    // The checks run in order and the first failure is the one reported.
    for (const int n : o.fields)
        if (n < 1 || n > FieldTable::ContactFieldCount)
            return QStringLiteral("There is no field %1 to export (fields are numbered 1 to %2)")
                .arg(n)
                .arg(FieldTable::ContactFieldCount);
    if (o.delimiter.size() > 1)
        return QStringLiteral("The delimiter must be a single character");
    if (!o.delimiter.isEmpty() && isLineBreak(o.delimiter[0]))
        return QStringLiteral("The delimiter cannot be a line break");
    if (o.replacement.contains('\r') || o.replacement.contains('\n'))
        return QStringLiteral("The replacement for the delimiter cannot hold a line break");
    // A replacement holding the delimiter would add delimiters to a line and break the count of
    // one per field.
    if (!o.delimiter.isEmpty() && o.replacement.contains(o.delimiter[0]))
        return QStringLiteral("The replacement for the delimiter cannot hold the delimiter");
    return {};
}

Result<QByteArray> build(const std::vector<TEnreg> &book, std::span<const int> output, const Options &o)
{
    if (const QString why = problem(o); !why.isEmpty())
        return Result<QByteArray>::failure(why);
    // The slots read, field after field; the children take ten.
    std::vector<int> slotList;
    // A field reads slotCount consecutive slots from f.slot; the children field contributes ten.
    for (const int n : o.fields) {
        const FieldInfo &f = *FieldTable::byNumber(n);
        for (int i = 0; i < f.slotCount; ++i)
            slotList.push_back(f.slot + i);
    }
    // The last argument is fields × (delimiter length + 1) + 2; for example, five fields with ";"
    // give 12.
    OutBuffer out(expectedSize(book, output, slotList, qsizetype(o.fields.size()) * (o.delimiter.size() + 1) + 2));
    // Without a delimiter, only line breaks are looked for.
    const ByteScan::Stops stops = o.delimiter.isEmpty()
                                      ? ByteScan::Stops({'\r', '\n'})
                                      : ByteScan::Stops({'\r', '\n', static_cast<unsigned char>(o.delimiter[0])});
    if (o.header) {
        for (const int n : o.fields) {
            appendClean(out, captionOf(o, *FieldTable::byNumber(n)), o, stops);
            // An empty delimiter appends nothing, matching the record lines.
            out.append(o.delimiter);
        }
        out.endLine();
    }
    RecordWindow records(book, output, slotList);
    const bool oneByteDelimiter = o.delimiter.size() == 1;
    QByteArray children;
    for (size_t k = 0; k < output.size(); ++k) {
        const QByteArrayView *v = records.at(k);
        for (const int n : o.fields) {
            // The ten children are joined into one cell, each followed by "/", so "Ann", "Bob" and
            // eight empty children give "Ann/Bob/" and eight more slashes.
            if (n == FieldTable::ChildrenField) {
                children.resize(0);
                for (int c = 0; c < TEnreg::ChildCount; ++c)
                    children.append(*v++).append(ChildSeparator);
                appendClean(out, children, o, stops);
            } else {
                appendClean(out, *v++, o, stops);
            }
            // problem has already limited the delimiter to one byte, so this is the same test as a
            // non-empty one.
            if (oneByteDelimiter)
                out.append(o.delimiter[0]);
        }
        out.endLine();
    }
    return Result<QByteArray>::success(ExportEncoding::convert(out.take(), o.page, o.encoding, true, o.replaced));
}

} // namespace CsvExport
