#include "exchange/CsvExport.h"

#include "book/FieldTable.h"

namespace CsvExport {

namespace {

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Appends `value` with every line break turned into one blank and then
// every delimiter into the replacement: line breaks first, so that a blank
// delimiter does not come back through them.
void appendClean(QByteArray &out, QByteArrayView value, const Options &o)
{
    const bool hasDelimiter = !o.delimiter.isEmpty();
    const char d = hasDelimiter ? o.delimiter[0] : '\0';
    auto special = [&](char c) { return isLineBreak(c) || (hasDelimiter && c == d); };
    const char *p = value.data();
    const char *const end = p + value.size();
    while (p < end) {
        const char *q = p;
        while (q < end && !special(*q))
            ++q;
        out.append(p, q - p);
        if (q == end)
            break;
        char c = *q;
        if (isLineBreak(c)) {
            if (c == '\r' && q + 1 < end && q[1] == '\n')
                ++q;
            c = ' ';
        }
        if (hasDelimiter && c == d)
            out.append(o.replacement);
        else
            out.append(c);
        p = q + 1;
    }
}

QByteArrayView captionOf(const Options &o, const FieldInfo &f)
{
    const qsizetype i = f.number - 1;
    if (i < o.captions.size() && !o.captions[i].isNull())
        return o.captions[i];
    return QByteArrayView(f.caption);
}

} // namespace

QString problem(const Options &o)
{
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
    if (!o.delimiter.isEmpty() && o.replacement.contains(o.delimiter[0]))
        return QStringLiteral("The replacement for the delimiter cannot hold the delimiter");
    return {};
}

Result<QByteArray> build(const std::vector<TEnreg> &book, std::span<const int> output, const Options &o)
{
    if (const QString why = problem(o); !why.isEmpty())
        return Result<QByteArray>::failure(why);
    QByteArray out;
    // About what a line of a real book weighs, to spare most regrowths.
    out.reserve(qsizetype(output.size()) * (qsizetype(o.fields.size()) * 16 + 2) + 256);
    if (o.header) {
        for (const int n : o.fields) {
            appendClean(out, captionOf(o, *FieldTable::byNumber(n)), o);
            out.append(o.delimiter);
        }
        out.append("\r\n", 2);
    }
    static const TEnreg empty;
    QByteArray children;
    for (const int record : output) {
        const TEnreg &r = record >= 0 && size_t(record) < book.size() ? book[size_t(record)] : empty;
        for (const int n : o.fields) {
            const FieldInfo &f = *FieldTable::byNumber(n);
            if (f.isChildren()) {
                children.clear();
                FieldTable::appendValue(children, r, f, ChildSeparator);
                appendClean(out, children, o);
            } else {
                appendClean(out, r.text(f.slot), o);
            }
            out.append(o.delimiter);
        }
        out.append("\r\n", 2);
    }
    return Result<QByteArray>::success(std::move(out));
}

} // namespace CsvExport
