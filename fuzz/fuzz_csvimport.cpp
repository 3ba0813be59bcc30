// The CSV reader must take any bytes in any encoding: no crash, no read
// past the text, no allocation beyond a small multiple of it; without
// quoting every row is its cells joined by the delimiter again; the import
// makes one contact per checked row, by field numbers or by the roles a
// first line's headings give.
//
// Input: the first byte is the delimiter, the rest the file.
#include "exchange/CsvImport.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const TextEncoding::BookText &text, CsvImport::Options o)
{
    if (!CsvImport::problem(o).isEmpty())
        return;
    const CsvImport::Table t = CsvImport::Table::parse(text, o);
    std::vector<int> columns;
    for (int j = 0; j < t.columnCount() && j < 60; ++j)
        columns.push_back(j % 50);
    int checked = 0;
    for (int r = 0; r < t.rowCount(); ++r) {
        const int cells = t.cellCount(r);
        if (cells < 1 || cells > t.columnCount() + 1 || t.hasDelimiter(r) != (cells > 1))
            std::abort();
        const QByteArrayView line = t.line(r);
        if (line.data() < text.text.constData() || line.data() + line.size() > text.text.constData() + text.text.size())
            std::abort();
        if (!o.quoted) {
            QByteArray joined;
            for (int c = 0; c < cells; ++c) {
                if (c > 0)
                    joined.append(o.delimiter);
                joined.append(t.cell(r, c));
            }
            if (joined != line)
                std::abort();
        }
        checked += t.hasDelimiter(r) ? 1 : 0;
    }
    const std::vector<TEnreg> recs = CsvImport::records(t, columns, CsvImport::defaultChecks(t));
    if (int(recs.size()) != checked)
        std::abort();
    // The first line as headings: whatever roles they give, one contact per
    // checked row after it.
    if (t.rowCount() > 0) {
        QStringList headings;
        for (int c = 0; c < t.columnCount() && c < 60; ++c)
            headings << QString::fromLatin1(t.cell(0, c));
        const std::vector<ColumnRoles::Role> roles = ColumnRoles::fromHeadings(headings);
        int toNotes = -1;
        const std::vector<TEnreg> byRole = CsvImport::records(t, roles, CsvImport::defaultChecks(t, 1), &toNotes);
        if (int(byRole.size()) != checked - (t.hasDelimiter(0) ? 1 : 0) || toNotes < 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const char delimiter = char(data[0]);
    const QByteArray raw(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    Result<CsvImport::Source> src = CsvImport::fromBytes(raw);
    if (!src.ok)
        std::abort(); // a guessed encoding is always one the converter knows
    for (const bool quoted : {false, true})
        check(src.value.text, {delimiter, quoted});
    const CsvImport::Guess g = CsvImport::guess(src.value.text.text);
    check(src.value.text, {g.delimiter, g.quoted});
    // The converters of the encoding box on the same bytes.
    for (const char *name : {"UTF-8", "UTF-16LE", "ISO-8859-2", "windows-1252"}) {
        Result<TextEncoding::BookText> t = TextEncoding::toBookCodePage(raw, name);
        if (!t.ok || (!t.value.replacedAt.empty() && t.value.replacedAt.size() != size_t(t.value.text.size())))
            std::abort();
        check(t.value, {'?', false});
    }
    return 0;
}
