#include "exchange/SqlExport.h"

#include "book/FieldTable.h"

#include <set>

namespace SqlExport {

namespace {

// The value in single quotes' company: every quote doubled.
void appendQuoted(QByteArray &out, QByteArrayView value)
{
    qsizetype from = 0;
    for (qsizetype at = value.indexOf('\''); at >= 0; at = value.indexOf('\'', from)) {
        out.append(value.sliced(from, at + 1 - from));
        out.append('\'');
        from = at + 1;
    }
    out.append(value.sliced(from));
}

void appendValue(QByteArray &out, const TEnreg &r, const FieldInfo &f, QByteArray &scratch)
{
    if (!f.isChildren()) {
        appendQuoted(out, r.text(f.slot));
        return;
    }
    scratch.clear();
    FieldTable::appendValue(scratch, r, f, ChildSeparator);
    appendQuoted(out, scratch);
}

void endLine(QByteArray &out)
{
    out.append("\r\n", 2);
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

    QByteArray out;
    out.reserve(qsizetype(output.size()) * (qsizetype(fields.size()) * 32 + 64) + 256);
    static const TEnreg empty;
    auto recordAt = [&](int record) -> const TEnreg & {
        return record >= 0 && size_t(record) < book.size() ? book[size_t(record)] : empty;
    };
    QByteArray scratch;

    if (o.update) {
        // UPDATE t SET NAME = 'v', SURNAME ='v' WHERE NUM = 'k';
        const QByteArray start = "UPDATE " + o.table + " SET ";
        int k = 0;
        for (const int record : output) {
            const TEnreg &r = recordAt(record);
            out.append(start);
            bool first = true;
            for (const FieldInfo *f : fields) {
                if (!first)
                    out.append(", ");
                first = false;
                // The first name's assignment has its blank after the
                // equals sign, the others not: scripts made before read so.
                if (f->number == 1)
                    out.append("NAME = '");
                else
                    out.append(f->sqlColumn).append(" ='");
                appendValue(out, r, *f, scratch);
                out.append('\'');
            }
            out.append(" WHERE NUM = '").append(QByteArray::number(++k)).append("';");
            endLine(out);
        }
        return Result<QByteArray>::success(std::move(out));
    }

    if (o.drop) {
        out.append("DROP TABLE IF EXISTS ").append(o.table).append(';');
        endLine(out);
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
        endLine(out);
    }
    const QByteArray start = "INSERT INTO " + o.table + " " + columns + ") VALUES (";
    int k = 0;
    for (const int record : output) {
        const TEnreg &r = recordAt(record);
        out.append(start);
        for (const FieldInfo *f : fields) {
            out.append('\'');
            appendValue(out, r, *f, scratch);
            out.append("', ");
        }
        out.append('\'').append(QByteArray::number(++k)).append("');");
        endLine(out);
    }
    return Result<QByteArray>::success(std::move(out));
}

} // namespace SqlExport
