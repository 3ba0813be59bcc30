#include "exchange/SqlExport.h"

#include "book/FieldTable.h"
#include "core/ByteScan.h"
#include "exchange/OutBuffer.h"

#include <set>

namespace SqlExport {

namespace {

// The value in single quotes' company: every quote doubled.
void appendQuoted(OutBuffer &out, QByteArrayView value)
{
    const char *p = value.data();
    const qsizetype n = value.size();
    static constexpr ByteScan::Stops quote({'\''});
    const qsizetype first = ByteScan::firstStop(p, n, quote);
    if (first == n) {
        out.append(value);
        return;
    }
    char *w = out.room(2 * n);
    std::memcpy(w, p, size_t(first));
    w += first;
    for (qsizetype i = first; i < n; ++i) {
        *w++ = p[i];
        if (p[i] == '\'')
            *w++ = '\'';
    }
    out.endAt(w);
}

// The slotList a list of fields reads, field after field; the children take ten.
std::vector<int> slotsOf(const std::vector<const FieldInfo *> &fields)
{
    std::vector<int> slotList;
    for (const FieldInfo *f : fields)
        for (int i = 0; i < f->slotCount; ++i)
            slotList.push_back(f->slot + i);
    return slotList;
}

// Appends one field's value, quotes doubled, from the texts at `v`;
// returns the texts of the next field.
const QByteArrayView *appendField(OutBuffer &out, const FieldInfo &f, const QByteArrayView *v, QByteArray &scratch)
{
    if (!f.isChildren()) {
        appendQuoted(out, *v);
        return v + 1;
    }
    scratch.resize(0);
    for (int c = 0; c < TEnreg::ChildCount; ++c)
        scratch.append(*v++).append(ChildSeparator);
    appendQuoted(out, scratch);
    return v;
}

} // namespace

QString problem(const Options &o)
{
    if (o.fields.empty())
        return QStringLiteral("No field is chosen for the SQL export");
    std::set<int> seen;
    for (const int n : o.fields) {
        if (n < 1 || n > FieldTable::ContactFieldCount)
            return QStringLiteral("There is no field %1 to export (fields are numbered 1 to %2)")
                .arg(n)
                .arg(FieldTable::ContactFieldCount);
        if (!seen.insert(n).second)
            return QStringLiteral("Field %1 is chosen twice; a table cannot have the same column twice").arg(n);
    }
    if (o.table.isEmpty())
        return QStringLiteral("The table needs a name");
    return {};
}

Result<QByteArray> build(const std::vector<TEnreg> &book, std::span<const int> output, const Options &o)
{
    if (const QString why = problem(o); !why.isEmpty())
        return Result<QByteArray>::failure(why);
    std::vector<const FieldInfo *> fields;
    for (const int n : o.fields)
        fields.push_back(FieldTable::byNumber(n));

    const std::vector<int> slotList = slotsOf(fields);
    // Each value takes its quotes and a separator, each line its statement.
    const qsizetype layout = qsizetype(fields.size()) * (o.update ? 20 : 4) + 40 + o.table.size()
                             + (o.update ? 0 : qsizetype(fields.size()) * 16);
    OutBuffer out(expectedSize(book, output, slotList, layout));
    RecordWindow records(book, output, slotList);
    QByteArray scratch;

    if (o.update) {
        // UPDATE t SET NAME = 'v', SURNAME ='v' WHERE NUM = 'k';
        // The first name's assignment has its blank after the equals sign,
        // the others not: scripts made before read so.
        std::vector<QByteArray> assign;
        for (const FieldInfo *f : fields)
            assign.push_back((assign.empty() ? QByteArray() : QByteArray(", "))
                             + (f->number == 1 ? QByteArray("NAME = '") : f->sqlColumn + QByteArray(" ='")));
        const QByteArray start = "UPDATE " + o.table + " SET ";
        for (size_t k = 0; k < output.size(); ++k) {
            const QByteArrayView *v = records.at(k);
            out.append(start);
            for (size_t i = 0; i < fields.size(); ++i) {
                out.append(assign[i]);
                v = appendField(out, *fields[i], v, scratch);
                out.append('\'');
            }
            out.append(" WHERE NUM = '");
            out.append(QByteArray::number(qulonglong(k + 1)));
            out.append("';");
            out.endLine();
        }
        return Result<QByteArray>::success(ExportEncoding::convert(out.take(), o.page, o.encoding, false, o.replaced));
    }

    if (o.drop) {
        out.append("DROP TABLE IF EXISTS " + o.table + ";");
        out.endLine();
    }
    // CREATE TABLE t(NAME TEXT, SURNAME TEXT, NUM INT);
    // INSERT INTO t (NAME, SURNAME, NUM) VALUES ('v', 'v', 'k');
    QByteArray columns = "(";
    QByteArray create = "CREATE TABLE " + o.table + "(";
    for (const FieldInfo *f : fields) {
        columns.append(f->sqlColumn).append(", ");
        create.append(f->sqlColumn).append(" TEXT, ");
    }
    columns.append("NUM");
    create.append("NUM INT);");
    if (o.create) {
        out.append(create);
        out.endLine();
    }
    const QByteArray start = "INSERT INTO " + o.table + " " + columns + ") VALUES (";
    for (size_t k = 0; k < output.size(); ++k) {
        const QByteArrayView *v = records.at(k);
        out.append(start);
        for (const FieldInfo *f : fields) {
            out.append('\'');
            v = appendField(out, *f, v, scratch);
            out.append("', ");
        }
        out.append('\'');
        out.append(QByteArray::number(qulonglong(k + 1)));
        out.append("');");
        out.endLine();
    }
    return Result<QByteArray>::success(ExportEncoding::convert(out.take(), o.page, o.encoding, false, o.replaced));
}

} // namespace SqlExport
