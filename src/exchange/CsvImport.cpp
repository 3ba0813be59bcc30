#include "exchange/CsvImport.h"

#include "book/FieldTable.h"
#include "core/WholeFile.h"

#include <algorithm>
#include <cstring>

namespace CsvImport {

namespace {

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Where the line break at p ends.
const char *afterLineBreak(const char *p, const char *end)
{
    if (*p == '\r' && p + 1 < end && p[1] == '\n')
        return p + 2;
    return p + 1;
}

// Byte classes of the splitter.
enum : unsigned char { Plain = 0, Delimiter, Break, MaybeDelimiter };

} // namespace

QString problem(const Options &o)
{
    if (isLineBreak(o.delimiter))
        return QStringLiteral("The delimiter cannot be a line break");
    if (o.quoted && o.delimiter == '"')
        return QStringLiteral("The delimiter cannot be the double quote when fields are quoted");
    return {};
}

Status Source::setEncoding(QByteArrayView name)
{
    Result<TextEncoding::BookText> t = TextEncoding::toBookCodePage(raw, name);
    if (!t)
        return Status::failure(t.message);
    encoding = name.toByteArray();
    text = std::move(t.value);
    return Status::success();
}

Result<Source> fromBytes(QByteArray raw, QByteArrayView encoding)
{
    Source s;
    s.raw = std::move(raw);
    const QByteArray name = encoding.isEmpty() ? TextEncoding::detect(s.raw) : encoding.toByteArray();
    if (Status st = s.setEncoding(name); !st)
        return Result<Source>::failure(st.message);
    return Result<Source>::success(std::move(s));
}

Result<Source> load(const QString &path, QByteArrayView encoding)
{
    Result<QByteArray> bytes = WholeFile::read(path, MaxFileBytes);
    if (!bytes)
        return Result<Source>::failure(bytes.message);
    return fromBytes(std::move(bytes.value), encoding);
}

bool looksQuoted(QByteArrayView text, char delimiter)
{
    qsizetype i = 0;
    while (i < text.size() && isLineBreak(text[i]))
        ++i;
    if (i < text.size() && text[i] == '"')
        return true;
    for (; i + 1 < text.size() && !isLineBreak(text[i]); ++i)
        if (text[i] == delimiter && text[i + 1] == '"')
            return true;
    return false;
}

Table Table::parse(const TextEncoding::BookText &source, Options o)
{
    Table t;
    t.m_options = o;
    if (!problem(o).isEmpty())
        return t;
    t.m_text = source.text;
    const qsizetype n = std::min<qsizetype>(t.m_text.size(), MaxFileBytes);
    const char *const base = t.m_text.constData();
    const char *const end = base + n;

    std::array<unsigned char, 256> kind{};
    kind[static_cast<unsigned char>('\r')] = Break;
    kind[static_cast<unsigned char>('\n')] = Break;
    const bool guarded = o.delimiter == '?' && source.replaced > 0;
    kind[static_cast<unsigned char>(o.delimiter)] = guarded ? MaybeDelimiter : Delimiter;
    if (guarded)
        t.m_replacedAt = source.replacedAt;
    auto isDelimiterAt = [&](const char *p) {
        const unsigned char k = kind[static_cast<unsigned char>(*p)];
        return k == Delimiter || (k == MaybeDelimiter && !t.m_replacedAt[size_t(p - base)]);
    };

    // About one row per 80 bytes; grows as needed.
    t.m_rows.reserve(size_t(n / 80 + 2));
    int most = 0;
    const char *p = base;
    while (p < end) {
        const char *const rowBegin = p;
        int delimiters = 0;
        for (;;) {
            // One cell: a quoted part first when quoting is on.
            if (o.quoted && p < end && *p == '"') {
                ++p;
                for (;;) {
                    const void *q = std::memchr(p, '"', size_t(end - p));
                    if (!q) {
                        p = end; // open to the end of the text
                        t.m_openAtEnd = true;
                        break;
                    }
                    p = static_cast<const char *>(q) + 1;
                    if (p < end && *p == '"')
                        ++p; // a doubled quote
                    else
                        break;
                }
            }
            // The rest of the cell, up to a delimiter or the end of the line.
            for (;;) {
                while (p < end && kind[static_cast<unsigned char>(*p)] == Plain)
                    ++p;
                if (p < end && kind[static_cast<unsigned char>(*p)] == MaybeDelimiter && !isDelimiterAt(p)) {
                    ++p; // a replaced character, not a delimiter
                    continue;
                }
                break;
            }
            if (p < end && kind[static_cast<unsigned char>(*p)] != Break) {
                ++delimiters;
                ++p;
                continue;
            }
            break;
        }
        t.m_rows.push_back(quint32(rowBegin - base) | (delimiters > 0 ? FlagBit : 0));
        most = std::max(most, delimiters);
        if (p < end)
            p = afterLineBreak(p, end);
    }
    t.m_rows.push_back(quint32(n));
    t.m_columns = most;
    return t;
}

qsizetype Table::endOf(int row) const
{
    const qsizetype next = qsizetype(m_rows[size_t(row) + 1] & ~FlagBit);
    const qsizetype begin = beginOf(row);
    if (size_t(row) + 2 == m_rows.size()) {
        // The last row ends at the end of the text, less a line break there
        // that is not inside an open quote.
        if (m_openAtEnd || next == begin || !isLineBreak(m_text[next - 1]))
            return next;
    }
    qsizetype e = next;
    if (e > begin && m_text[e - 1] == '\n') {
        --e;
        if (e > begin && m_text[e - 1] == '\r')
            --e;
    } else if (e > begin && m_text[e - 1] == '\r') {
        --e;
    }
    return e;
}

const char *Table::nextDelimiter(const char *p, const char *end) const
{
    const char d = m_options.delimiter;
    for (;;) {
        const void *q = std::memchr(p, d, size_t(end - p));
        if (!q)
            return end;
        const char *at = static_cast<const char *>(q);
        if (m_replacedAt.empty() || !m_replacedAt[size_t(at - m_text.constData())])
            return at;
        p = at + 1;
    }
}

const char *Table::quotedCell(const char *p, const char *end, QByteArray &out) const
{
    ++p; // the opening quote
    for (;;) {
        const void *q = std::memchr(p, '"', size_t(end - p));
        if (!q) {
            out.append(p, end - p);
            p = end;
            break;
        }
        const char *at = static_cast<const char *>(q);
        out.append(p, at - p);
        if (at + 1 < end && at[1] == '"') {
            out.append('"');
            p = at + 2;
            continue;
        }
        p = at + 1;
        break;
    }
    // Whatever follows the closing quote up to the delimiter belongs to the
    // cell as it stands.
    const char *stop = nextDelimiter(p, end);
    out.append(p, stop - p);
    // Line breaks inside the quotes are kept as the book keeps them: CR LF.
    if (out.contains('\r') || out.contains('\n')) {
        QByteArray fixed;
        fixed.reserve(out.size() + 8);
        for (qsizetype i = 0; i < out.size(); ++i) {
            const char c = out[i];
            if (c == '\r' || c == '\n') {
                fixed.append("\r\n", 2);
                if (c == '\r' && i + 1 < out.size() && out[i + 1] == '\n')
                    ++i;
            } else {
                fixed.append(c);
            }
        }
        out = std::move(fixed);
    }
    return stop;
}

int Table::cellCount(int row) const
{
    int count = 0;
    std::vector<QByteArray> scratch;
    forEachCell(row, INT_MAX, scratch, [&](int, QByteArrayView) { ++count; });
    return count;
}

QByteArray Table::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    QByteArray value;
    std::vector<QByteArray> scratch;
    forEachCell(row, column + 1, scratch, [&](int c, QByteArrayView v) {
        if (c == column)
            value = v.toByteArray();
    });
    return value;
}

QByteArrayView Table::line(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const qsizetype b = beginOf(row);
    return QByteArrayView(m_text.constData() + b, endOf(row) - b);
}

std::vector<bool> defaultChecks(const Table &table, int skip)
{
    std::vector<bool> checks(size_t(table.rowCount()));
    for (int r = std::max(skip, 0); r < table.rowCount(); ++r)
        checks[size_t(r)] = table.hasDelimiter(r);
    return checks;
}

int splitChildren(QByteArrayView text, std::array<QByteArrayView, TEnreg::ChildCount> &children)
{
    children.fill(QByteArrayView());
    int count = 0;
    qsizetype from = 0;
    while (from <= text.size() && count < TEnreg::ChildCount) {
        qsizetype slash = text.indexOf('/', from);
        if (slash < 0)
            slash = text.size();
        if (slash > from)
            children[size_t(count++)] = text.sliced(from, slash - from);
        from = slash + 1;
    }
    return count;
}

std::vector<TEnreg> records(const Table &table, std::span<const int> columnFields, const std::vector<bool> &checked)
{
    std::vector<TEnreg> out;
    const int columns = std::min<int>(table.columnCount(), int(columnFields.size()));
    // The fields of the used columns, resolved once.
    std::vector<const FieldInfo *> fields(size_t(columns), nullptr);
    for (int j = 0; j < columns; ++j) {
        const int n = columnFields[size_t(j)];
        if (n >= 1 && n <= FieldTable::ContactFieldCount)
            fields[size_t(j)] = FieldTable::byNumber(n);
    }
    std::vector<QByteArray> scratch;
    std::array<QByteArrayView, TEnreg::TextCount> texts;
    std::array<QByteArrayView, TEnreg::ChildCount> children;
    const int rows = std::min<int>(table.rowCount(), int(checked.size()));
    out.reserve(size_t(std::count(checked.begin(), checked.begin() + rows, true)));
    for (int r = 0; r < rows; ++r) {
        if (!checked[size_t(r)])
            continue;
        texts.fill(QByteArrayView());
        scratch.clear();
        table.forEachCell(r, columns, scratch, [&](int j, QByteArrayView v) {
            const FieldInfo *f = fields[size_t(j)];
            if (!f)
                return;
            if (f->isChildren()) {
                splitChildren(v, children);
                for (int c = 0; c < TEnreg::ChildCount; ++c)
                    texts[size_t(TEnreg::Children0 + c)] = children[size_t(c)];
            } else {
                texts[size_t(f->slot)] = v;
            }
        });
        TEnreg rec;
        rec.setTexts(texts);
        out.push_back(std::move(rec));
    }
    return out;
}

} // namespace CsvImport
