/*
 * Turns delimited text into contacts. load or fromBytes reads the raw bytes (capped by size),
 * detects or takes their encoding and converts them to the book's code page. Table::parse indexes
 * the text once, recording each row's start with a flag for rows holding a delimiter, plus the
 * widest column count. Cells are then read on demand with the same quote scanner, so row and cell
 * boundaries agree. records() maps the columns through their Roles into TEnreg texts in three
 * passes: plain fields, then address groups, then routed kinds and birthday parts, with values
 * that find no free field added to the notes. guess and looksQuoted propose a delimiter and
 * quoting from the first lines.
 */
#include "exchange/CsvImport.h"

#include "book/FieldTable.h"
#include "book/NotesOverflow.h"
#include "core/Codec.h"
#include "core/WholeFile.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace CsvImport {

namespace {

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Where the line break at p ends.
const char *afterLineBreak(const char *p, const char *end)
{
    // p must be before end and on a CR or LF; CR LF counts as one break, a lone CR or LF as one
    // byte.
    if (*p == '\r' && p + 1 < end && p[1] == '\n')
        return p + 2;
    return p + 1;
}

// The quoted part of a cell, from its opening quote at p: where it ends
// (after the closing quote, or at `end` when it never closes). Its text,
// with each doubled quote made one, is appended to `out` when given. The
// splitter and the cell reader share it, so they never disagree on where a
// cell ends.
const char *scanQuoted(const char *p, const char *end, QByteArray *out, bool &closed)
{
    // p must sit on the opening quote. For `"a""b";x`, out receives a"b, closed is true and the
    // result points at the ';'. Without a closing quote the rest of the text is taken and end is
    // returned.
    ++p; // the opening quote
    closed = false;
    for (;;) {
        const void *q = std::memchr(p, '"', size_t(end - p));
        if (!q) {
            if (out)
                out->append(p, end - p);
            return end;
        }
        const char *at = static_cast<const char *>(q);
        if (out)
            out->append(p, at - p);
        if (at + 1 < end && at[1] == '"') {
            // A doubled quote stands for one quote.
            if (out)
                out->append('"');
            p = at + 2;
            continue;
        }
        closed = true;
        return at + 1;
    }
}

// Byte classes of the splitter.
enum : unsigned char { Plain = 0, Delimiter, Break, MaybeDelimiter };

} // namespace

QString problem(const Options &o)
{
    if (isLineBreak(o.delimiter))
        return QStringLiteral("The delimiter cannot be a line break");
    // With quoting on, a delimiter that is the quote would open a quoted cell at every field.
    if (o.quoted && o.delimiter == '"')
        return QStringLiteral("The delimiter cannot be the double quote when fields are quoted");
    return {};
}

Status Source::setEncoding(QByteArrayView name)
{
    // The raw bytes are converted anew each time; encoding and text change only when the
    // conversion succeeds, otherwise both keep their earlier values.
    Result<TextEncoding::BookText> t = TextEncoding::toBookCodePage(raw, name, page);
    if (!t)
        return Status::failure(t.message);
    encoding = name.toByteArray();
    text = std::move(t.value);
    return Status::success();
}

Result<Source> fromBytes(QByteArray raw, QByteArrayView encoding, CodePage page)
{
    Source s;
    s.raw = std::move(raw);
    s.page = page;
    // An empty encoding name means the encoding is detected from the bytes.
    const QByteArray name = encoding.isEmpty() ? TextEncoding::detect(s.raw) : encoding.toByteArray();
    if (Status st = s.setEncoding(name); !st)
        return Result<Source>::failure(st.message);
    return Result<Source>::success(std::move(s));
}

Result<Source> load(const QString &path, QByteArrayView encoding, CodePage page)
{
    // Files over MaxFileBytes, or unreadable ones, fail with the reader's message.
    Result<QByteArray> bytes = WholeFile::read(path, MaxFileBytes);
    if (!bytes)
        return Result<Source>::failure(bytes.message);
    return fromBytes(std::move(bytes.value), encoding, page);
}

bool looksQuoted(QByteArrayView text, char delimiter)
{
    // The first lines, not the first alone: some programs quote only the
    // lines of data, not the line of headings.
    constexpr int MaxLines = 20;
    int lines = 0;
    qsizetype i = 0;
    while (i < text.size() && lines < MaxLines) {
        // Runs of line breaks are skipped, so empty lines are not counted among the twenty.
        while (i < text.size() && isLineBreak(text[i]))
            ++i;
        // A line opening with a quote, or a delimiter followed directly by a quote (`Name;"Ann"`),
        // counts as quoted.
        if (i < text.size() && text[i] == '"')
            return true;
        for (; i < text.size() && !isLineBreak(text[i]); ++i)
            if (text[i] == delimiter && i + 1 < text.size() && text[i + 1] == '"')
                return true;
        ++lines;
    }
    return false;
}

Table Table::parse(const TextEncoding::BookText &source, Options o)
{
    Table t;
    t.m_options = o;
    // Invalid options give a table with no rows and no columns that still remembers the options.
    if (!problem(o).isEmpty())
        return t;
    t.m_text = source.text;
    // Only the first MaxFileBytes bytes are indexed.
    const qsizetype n = std::min<qsizetype>(t.m_text.size(), MaxFileBytes);
    const char *const base = t.m_text.constData();
    const char *const end = base + n;

    // All bytes are Plain except CR, LF and the delimiter; problem has ruled out a line-break
    // delimiter, so the delimiter entry cannot overwrite a Break.
    std::array<unsigned char, 256> kind{};
    kind[static_cast<unsigned char>('\r')] = Break;
    kind[static_cast<unsigned char>('\n')] = Break;
    // When the delimiter is '?' and the conversion replaced characters, a '?' is a delimiter only
    // where replacedAt does not mark it as a replacement. Otherwise m_replacedAt stays empty and
    // every delimiter byte counts.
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
        bool lastCellEmpty = false;
        for (;;) {
            // One cell: a quoted part first when quoting is on.
            const char *const cellBegin = p;
            // A quoted part is recognised only at the start of a cell. Line breaks inside it are
            // passed over, so one row may span several lines.
            if (o.quoted && p < end && *p == '"') {
                bool closed = false;
                p = scanQuoted(p, end, nullptr, closed);
                // An unclosed quote runs to the end of the text, making it all part of this row;
                // endOf then keeps the trailing line break.
                if (!closed)
                    t.m_openAtEnd = true; // open to the end of the text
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
            // Having skipped Plain bytes and replaced '?', a byte that is not a break can only be
            // a delimiter, so another cell begins.
            if (p < end && kind[static_cast<unsigned char>(*p)] != Break) {
                ++delimiters;
                ++p;
                continue;
            }
            // For "a;b;" this is true (two delimiters, two columns); for "a;b" it is false (one
            // delimiter, two columns).
            lastCellEmpty = p == cellBegin;
            break;
        }
        // One entry per row: its start offset, with FlagBit set when the row holds a delimiter.
        t.m_rows.push_back(quint32(rowBegin - base) | (delimiters > 0 ? FlagBit : 0));
        // A line has one cell more than its delimiters, except that a
        // delimiter ending the line (as our own export writes every field)
        // opens no cell. Lines without a delimiter make no column.
        if (delimiters > 0)
            most = std::max(most, lastCellEmpty ? delimiters : delimiters + 1);
        // p equals end only when the text ends without a line break. A final break therefore adds
        // no empty row.
        if (p < end)
            p = afterLineBreak(p, end);
    }
    // A closing entry of n lets every row end at the next entry; an empty text has only this entry
    // and no rows.
    t.m_rows.push_back(quint32(n));
    t.m_columns = most;
    return t;
}

qsizetype Table::endOf(int row) const
{
    // The flag is masked off so that only the offset remains.
    const qsizetype next = qsizetype(m_rows[size_t(row) + 1] & ~FlagBit);
    const qsizetype begin = beginOf(row);
    // In the last row a trailing line break is kept when it lies inside an unclosed quote, or when
    // the row is empty.
    if (size_t(row) + 2 == m_rows.size()) {
        // The last row ends at the end of the text, less a line break there
        // that is not inside an open quote.
        if (m_openAtEnd || next == begin || !isLineBreak(m_text[next - 1]))
            return next;
    }
    qsizetype e = next;
    // A trailing CR LF, LF or CR is dropped: a row "a;b\r\n" starting at 0 with the next at 5 ends
    // at 3.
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
        // The search is for the delimiter alone, so the caller's end must be the row's end; marked
        // replacement '?' bytes are stepped over.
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
    bool closed = false;
    // Any text between the closing quote and the next delimiter is added as it stands: `"ab"cd;`
    // gives abcd.
    p = scanQuoted(p, end, &out, closed);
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
    // The count comes from visiting every cell of the row with no column limit.
    forEachCell(row, INT_MAX, scratch, [&](int, QByteArrayView) { ++count; });
    return count;
}

QByteArray Table::cell(int row, int column) const
{
    // An out-of-range row or a negative column gives an empty value; so does a column past the
    // row's last cell.
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    QByteArray value;
    std::vector<QByteArray> scratch;
    // Visiting stops after column + 1 cells, so cells to the right are never read.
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
    // The row's bytes without its line break, quotes and all, as endOf trims them.
    return QByteArrayView(m_text.constData() + b, endOf(row) - b);
}

std::vector<bool> defaultChecks(const Table &table, int skip)
{
    std::vector<bool> checks(size_t(table.rowCount()));
    // Rows before `skip` stay unchecked, and a negative skip counts as 0. The rest are checked
    // only when they hold a delimiter, so blank lines and title lines start unchecked.
    for (int r = std::max(skip, 0); r < table.rowCount(); ++r)
        checks[size_t(r)] = table.hasDelimiter(r);
    return checks;
}

int splitChildren(QByteArrayView text, std::array<QByteArrayView, TEnreg::ChildCount> &children)
{
    children.fill(QByteArrayView());
    int count = 0;
    qsizetype from = 0;
    // Empty pieces are skipped and at most ten children are taken: "Ann//Bob/" gives Ann and Bob
    // with count 2. The views point into `text`.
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
    std::vector<ColumnRoles::Role> roles;
    roles.reserve(columnFields.size());
    // Each column's field number becomes a plain field role before the general overload does the
    // work.
    for (const int n : columnFields)
        roles.push_back(ColumnRoles::Role::forField(n));
    return records(table, roles, checked);
}

namespace {

using ColumnRoles::Role;

// The texts of one row being made: views into the table where a cell is
// taken as it stands, own bytes where cells were joined or converted.
struct RowTexts
{
    // Slices of the table's text, valid only while the table lives; `owned` marks the slots whose
    // bytes are in `own` instead.
    std::array<QByteArrayView, TEnreg::TextCount> view;
    std::array<QByteArray, TEnreg::TextCount> own;
    std::array<bool, TEnreg::TextCount> owned{};

    // Only owned slots are cleared, and each owned flag is reset, so the next row starts from
    // views alone.
    void clear()
    {
        view.fill(QByteArrayView());
        for (int s = 0; s < TEnreg::TextCount; ++s)
            if (owned[size_t(s)]) {
                own[size_t(s)].clear();
                owned[size_t(s)] = false;
            }
    }
    // The first change to a slot copies its view into own bytes; later changes build on that copy.
    QByteArray &mine(int slot)
    {
        if (!owned[size_t(slot)]) {
            own[size_t(slot)] = view[size_t(slot)].toByteArray();
            owned[size_t(slot)] = true;
        }
        return own[size_t(slot)];
    }
    // The value replaces whatever the slot held, whether a view or own bytes.
    void set(int slot, QByteArray v)
    {
        own[size_t(slot)] = std::move(v);
        owned[size_t(slot)] = true;
    }
    QByteArrayView get(int slot) const
    {
        return owned[size_t(slot)] ? QByteArrayView(own[size_t(slot)]) : view[size_t(slot)];
    }
    // NotesOverflow::add adds the value with its kind word to the Comment slot; `count` tallies
    // how many values went there.
    void toNotes(QByteArrayView kind, QByteArrayView value, int &count)
    {
        NotesOverflow::add(mine(TEnreg::Comment), kind, value);
        ++count;
    }
    // The first empty field of a kind takes the value; with none left it
    // goes to the notes.
    void route(ColumnRoles::Kind kind, QByteArrayView value, int &notes)
    {
        const ColumnRoles::KindInfo &k = ColumnRoles::info(kind);
        // The kind's field list ends at a 0. With fields {A, B, 0}, a first value fills A, a
        // second B and a third goes to the notes.
        for (const int n : k.fields) {
            if (n == 0)
                break;
            const int slot = FieldTable::byNumber(n)->slot;
            if (get(slot).isEmpty()) {
                set(slot, value.toByteArray());
                return;
            }
        }
        toNotes(k.notesWord, value, notes);
    }
    void finish(TEnreg &rec)
    {
        // Owned slots are repointed at their own bytes so that setTexts gets one view per slot,
        // whichever storage holds it.
        for (int s = 0; s < TEnreg::TextCount; ++s)
            if (owned[size_t(s)])
                view[size_t(s)] = own[size_t(s)];
        rec.setTexts(view);
    }
};

// The values of a cell: one, or several that one layout joins with " ::: ".
template <typename F>
void eachValue(QByteArrayView cell, F &&f)
{
    constexpr QByteArrayView sep(" ::: ");
    qsizetype from = 0;
    // Each piece is trimmed and empty ones are skipped: "a ::: b ::: " gives a and b. The loop
    // ends once `from` passes the cell's end.
    while (from <= cell.size()) {
        qsizetype at = cell.indexOf(sep, from);
        if (at < 0)
            at = cell.size();
        const QByteArrayView v = cell.sliced(from, at - from).trimmed();
        if (!v.isEmpty())
            f(v);
        from = at + sep.size();
    }
}

// The kinds type texts name, remembered per file: a file repeats a few
// type texts on every row.
class TypeCache
{
public:
    ColumnRoles::Kind kindOf(ColumnRoles::Family family, QByteArrayView text)
    {
        // A linear search over at most 64 remembered type texts of the given family.
        for (const Entry &e : m_entries)
            if (e.family == family && e.text == text)
                return e.kind;
        const ColumnRoles::Kind k = ColumnRoles::kindOfType(family, Codec::decode(text));
        // Once 64 texts are stored, new ones are still classified but not remembered.
        if (m_entries.size() < 64)
            m_entries.push_back({family, text.toByteArray(), k});
        return k;
    }

private:
    struct Entry
    {
        ColumnRoles::Family family;
        QByteArray text;
        ColumnRoles::Kind kind;
    };
    std::vector<Entry> m_entries;
};

// The first row is the private address and the second the business one, indexed by the work flag.
// Street and extra line share the street slot and are joined by their own step.
constexpr int AddressSlots[2][6] = {
    // street, extra line, city, region, postal code, country
    {TEnreg::Street, TEnreg::Street, TEnreg::City, TEnreg::State, TEnreg::PostalCode, TEnreg::Country},
    {TEnreg::CompanyStreet, TEnreg::CompanyStreet, TEnreg::CompanyCity, TEnreg::CompanyState, TEnreg::CompanyPostCode,
     TEnreg::CompanyCountry},
};

} // namespace

std::vector<TEnreg> records(const Table &table, std::span<const Role> roles, const std::vector<bool> &checked,
                            int *toNotes)
{
    std::vector<TEnreg> out;
    // Only columns that both exist in the table and have a role take part.
    const int columns = std::min<int>(table.columnCount(), int(roles.size()));
    int groups = 0;
    bool anyLayout = false;
    // groups is the highest address group plus one. anyLayout stays false when every role is None
    // or a replacing Field, which allows the short path after the field pass.
    for (int j = 0; j < columns; ++j) {
        const Role &r = roles[size_t(j)];
        if (r.type == Role::Address)
            groups = std::max(groups, r.group + 1);
        anyLayout |= !(r.type == Role::None || (r.type == Role::Field && r.join == Role::Replace));
    }
    std::vector<const FieldInfo *> fields(size_t(columns), nullptr);
    for (int j = 0; j < columns; ++j)
        if (roles[size_t(j)].type == Role::Field)
            fields[size_t(j)] = FieldTable::byNumber(roles[size_t(j)].field);

    int notes = 0;
    TypeCache types;
    std::vector<QByteArray> scratch;
    std::vector<QByteArrayView> cells(static_cast<size_t>(columns));
    std::array<QByteArrayView, TEnreg::ChildCount> children;
    RowTexts row;
    const int rows = std::min<int>(table.rowCount(), int(checked.size()));
    // Each checked row yields exactly one record on either path, so this reserves the final size.
    out.reserve(size_t(std::count(checked.begin(), checked.begin() + rows, true)));
    for (int r = 0; r < rows; ++r) {
        if (!checked[size_t(r)])
            continue;
        row.clear();
        scratch.clear();
        std::fill(cells.begin(), cells.end(), QByteArrayView());
        // Cells the row lacks keep their null views.
        table.forEachCell(r, columns, scratch, [&](int j, QByteArrayView v) { cells[size_t(j)] = v; });

        // Fields first, in column order: the right-most of two columns
        // that replace wins; columns that join add a line or a word.
        for (int j = 0; j < columns; ++j) {
            const FieldInfo *f = fields[size_t(j)];
            if (!f)
                continue;
            const Role &role = roles[size_t(j)];
            const QByteArrayView v = cells[size_t(j)];
            // The children cell fills all ten child slots as views; a later children column
            // overwrites all ten.
            if (f->isChildren()) {
                splitChildren(v, children);
                for (int c = 0; c < TEnreg::ChildCount; ++c)
                    row.view[size_t(TEnreg::Children0 + c)] = children[size_t(c)];
            } else if (role.join != Role::Replace) {
                // Joining columns skip blank cells. A separator, CR LF or a blank as the role
                // says, goes in only when the slot already has text.
                if (v.trimmed().isEmpty())
                    continue;
                QByteArray &t = row.mine(f->slot);
                if (!t.isEmpty())
                    t.append(role.join == Role::NewLine ? QByteArrayView("\r\n") : QByteArrayView(" "));
                t.append(f->number == FieldTable::BirthdayField ? ColumnRoles::birthday(v, role.order)
                                                                : v.toByteArray());
            } else if (f->number == FieldTable::BirthdayField) {
                row.set(f->slot, ColumnRoles::birthday(v, role.order));
            } else {
                // An earlier join or birthday left own bytes that get() would prefer, so they are
                // replaced; otherwise the cell is kept as a view without copying.
                if (row.owned[size_t(f->slot)])
                    row.set(f->slot, v.toByteArray());
                else
                    row.view[size_t(f->slot)] = v;
            }
        }
        if (!anyLayout) {
            out.emplace_back();
            row.finish(out.back());
            continue;
        }

        // Addresses given part by part, private or business as their type
        // column says; an address whose fields are taken goes to the notes.
        for (int g = 0; g < groups; ++g) {
            bool work = false;
            std::array<QByteArray, 6> parts;
            for (int j = 0; j < columns; ++j) {
                const Role &role = roles[size_t(j)];
                if (role.type != Role::Address || role.group != g)
                    continue;
                // When several columns of the group name a type column, the last one decides. The
                // address counts as business only when its type text classifies as
                // Kind::WorkPhone.
                if (role.typeColumn >= 0 && role.typeColumn < columns)
                    work = types.kindOf(ColumnRoles::Family::Address, cells[size_t(role.typeColumn)])
                           == ColumnRoles::Kind::WorkPhone;
                const QByteArrayView v = cells[size_t(j)].trimmed();
                if (v.isEmpty())
                    continue;
                QByteArray &p = parts[size_t(role.part)];
                // Several columns for the same part are joined with CR LF.
                if (!p.isEmpty())
                    p.append("\r\n");
                p.append(v);
            }
            bool any = false, taken = false;
            for (int i = 0; i < 6; ++i) {
                any |= !parts[size_t(i)].isEmpty();
                // An address counts as taken when any part with a value finds its target slot
                // filled. It then goes whole to the notes rather than being mixed with the earlier
                // one. For example, a city "Oslo" meeting a filled city slot sends "1 Main St,
                // Oslo" to the notes.
                taken |= !parts[size_t(i)].isEmpty() && !row.get(AddressSlots[work][i]).isEmpty();
            }
            if (!any)
                continue;
            if (taken) {
                QByteArrayList line;
                for (const QByteArray &p : parts)
                    if (!p.isEmpty())
                        line << p;
                row.toNotes(work ? NotesOverflow::WorkAddress : NotesOverflow::Address, line.join(", "), notes);
                continue;
            }
            // The street and the further lines of it, in that order.
            QByteArray street = parts[size_t(ColumnRoles::AddressPart::Street)];
            if (const QByteArray &extra = parts[size_t(ColumnRoles::AddressPart::ExtraLine)]; !extra.isEmpty())
                street = street.isEmpty() ? extra : street + "\r\n" + extra;
            if (!street.isEmpty())
                row.set(AddressSlots[work][0], street);
            // Index 1, the extra line, has already joined the street. For the other parts, `taken`
            // being false means their target slots are still empty.
            for (int i = 2; i < 6; ++i)
                if (!parts[size_t(i)].isEmpty())
                    row.set(AddressSlots[work][i], parts[size_t(i)]);
        }

        // Values whose kind a column or the heading gives, in column order.
        QByteArrayView year, month, day, display;
        for (int j = 0; j < columns; ++j) {
            const Role &role = roles[size_t(j)];
            const QByteArrayView v = cells[size_t(j)];
            switch (role.type) {
            case Role::Routed: {
                ColumnRoles::Kind kind = role.kind;
                // A type column, when given, sets the kind per row from the role's family; each "
                // ::: " piece is routed on its own.
                if (role.typeColumn >= 0 && role.typeColumn < columns)
                    kind = types.kindOf(role.family, cells[size_t(role.typeColumn)]);
                eachValue(v, [&](QByteArrayView value) { row.route(kind, value, notes); });
                break;
            }
            // For each birth part, the last column of that type wins.
            case Role::BirthYear: year = v; break;
            case Role::BirthMonth: month = v; break;
            case Role::BirthDay: day = v; break;
            case Role::DisplayName: display = v.trimmed(); break;
            default: break;
            }
        }
        // Entered when any birth-part column supplied a non-null view.
        if (!year.isNull() || !month.isNull() || !day.isNull()) {
            QByteArray leftOver;
            const QByteArray d = ColumnRoles::birthdayOf(year, month, day, leftOver);
            // A new date fills an empty birthday, and a different date goes to the notes. When the
            // date is empty or matches the existing one, only leftOver, if any, goes to the notes.
            if (!d.isEmpty() && row.get(TEnreg::Birthday).isEmpty())
                row.set(TEnreg::Birthday, d);
            else if (!d.isEmpty() && row.get(TEnreg::Birthday) != QByteArrayView(d))
                row.toNotes("Birthday", d, notes);
            else if (!leftOver.isEmpty())
                row.toNotes("Birthday", leftOver, notes);
        }
        // A display name fills Name only when both Name and Surname are still empty.
        if (!display.isEmpty() && row.get(TEnreg::Name).isEmpty() && row.get(TEnreg::Surname).isEmpty())
            row.set(TEnreg::Name, display.toByteArray());
        out.emplace_back();
        row.finish(out.back());
    }
    if (toNotes)
        *toNotes = notes;
    return out;
}

Guess guess(QByteArrayView text)
{
    constexpr char candidates[] = {';', ',', '\t', '|'};
    constexpr int K = int(sizeof candidates);
    constexpr int MaxLines = 20;
    // Per candidate: lines it appears in, its count in the first line with text, later lines
    // repeating that non-zero count, and its total count.
    std::array<int, K> lines{}, same{}, total{}, first{}, counts{};
    first.fill(-1);
    bool inQuote = false, hasText = false, quoted = false, atCellStart = true;
    int seen = 0;
    auto endLine = [&] {
        if (!hasText)
            return;
        for (int k = 0; k < K; ++k) {
            if (counts[size_t(k)] > 0) {
                ++lines[size_t(k)];
                total[size_t(k)] += counts[size_t(k)];
            }
            if (first[size_t(k)] < 0)
                first[size_t(k)] = counts[size_t(k)];
            else if (counts[size_t(k)] == first[size_t(k)] && counts[size_t(k)] > 0)
                ++same[size_t(k)];
        }
        counts.fill(0);
        hasText = false;
        ++seen;
    };
    // At most the first 1 MiB and 20 lines with text are examined; lines without text are not
    // counted.
    const qsizetype n = std::min<qsizetype>(text.size(), qsizetype(1) << 20);
    for (qsizetype i = 0; i < n && seen < MaxLines; ++i) {
        const char c = text[i];
        if (c == '"') {
            // A quote opening a cell is quoting; one inside a plain cell is
            // just a character.
            if (inQuote || atCellStart) {
                quoted |= atCellStart;
                inQuote = !inQuote;
            }
            atCellStart = false;
            hasText = true;
            continue;
        }
        if (inQuote)
            continue;
        if (isLineBreak(c)) {
            endLine();
            atCellStart = true;
            continue;
        }
        hasText = true;
        atCellStart = false;
        for (int k = 0; k < K; ++k)
            if (c == candidates[k]) {
                ++counts[size_t(k)];
                atCellStart = true;
            }
    }
    // Closes a last line that has no line break after it.
    endLine();
    int best = -1;
    for (int k = 0; k < K; ++k) {
        if (lines[size_t(k)] == 0)
            continue;
        // Candidates are compared on lines, then repeats of the first line's count, then the
        // total. Ties keep the earlier candidate, so ';' wins over ',' on equal scores: lines
        // "a;b,c" and "d;e" give ';' with two lines against one.
        if (best < 0
            || std::tie(lines[size_t(k)], same[size_t(k)], total[size_t(k)])
                   > std::tie(lines[size_t(best)], same[size_t(best)], total[size_t(best)]))
            best = k;
    }
    // When no candidate appears at all, ';' is proposed.
    return Guess{best < 0 ? ';' : candidates[best], quoted};
}

} // namespace CsvImport
