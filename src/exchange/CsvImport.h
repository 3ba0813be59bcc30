#pragma once

#include "book/ColumnRoles.h"
#include "book/TEnreg.h"
#include "core/Result.h"
#include "exchange/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <span>
#include <vector>

// Delimited text files read into contacts.
//
// One row per line: every delimiter ends a cell, and a row's cells are the
// text before the first delimiter, the text between each two, and the text
// after the last. The table has as many columns as the most cells a line
// with a delimiter holds: a line has one cell more than its delimiters,
// except that a delimiter ending the line opens no cell. So the CSV export,
// which follows every field with the delimiter, reads back exactly, and so
// do files that other programs write without a delimiter at the end. A row
// starts checked when its line holds a delimiter.
//
// With quoting on (RFC 4180), a cell that starts with a double quote runs to
// the matching quote: it may hold the delimiter, doubled quotes (one quote
// each) and line breaks (kept as CR LF), and a row then spans as many lines
// as its quoted cells do.
//
// The table keeps one offset per row into the converted text and cuts cells
// only when asked, so a preview of a 100,000-line file costs a few hundred
// kilobytes beyond the text, and a model can answer data() from cell().
namespace CsvImport {

// The largest file read. Row offsets are 31 bits wide.
inline constexpr qint64 MaxFileBytes = qint64(256) << 20;

struct Options
{
    char delimiter = ';'; // one byte of the book's code page
    bool quoted = false;
};

// Why these options cannot split a file, or empty when they can.
QString problem(const Options &options);

// A file as read, with the encoding it is read in and its text in the
// book's code page.
struct Source
{
    QByteArray raw;
    QByteArray encoding;
    // The code page of the book the text is for.
    CodePage page = CodePage::Windows1252;
    TextEncoding::BookText text;

    // Reads the text again in another encoding (the encoding box changed).
    Status setEncoding(QByteArrayView name);
};

// Reads a file (only a regular file, at most MaxFileBytes) and converts it
// from `encoding`, or from the guessed encoding when that is empty.
Result<Source> load(const QString &path, QByteArrayView encoding = {}, CodePage page = CodePage::Windows1252);
// The same for bytes already in memory.
Result<Source> fromBytes(QByteArray raw, QByteArrayView encoding = {}, CodePage page = CodePage::Windows1252);

// True when one of the first lines that are not empty looks written with
// quotes: it starts with a double quote, or a delimiter in it is followed by
// one.
bool looksQuoted(QByteArrayView text, char delimiter);

// The delimiter (";", ",", tab or "|") and quoting that the first lines of
// a text look written with: the delimiter found on the most lines, then the
// most often the same number of times, outside quotes. ";" when none is.
struct Guess
{
    char delimiter = ';';
    bool quoted = false;
};
Guess guess(QByteArrayView text);

class Table
{
public:
    Table() = default;
    // Splits `text` (at most MaxFileBytes of it; the rest is not read).
    // Options with a problem() give an empty table, as does an empty
    // delimiter box in the dialog.
    static Table parse(const TextEncoding::BookText &text, Options options);

    int rowCount() const { return m_rows.empty() ? 0 : int(m_rows.size()) - 1; }
    // The most cells of a line holding a delimiter.
    int columnCount() const { return m_columns; }
    const Options &options() const { return m_options; }

    // Whether the row holds a delimiter: the rows that start checked.
    bool hasDelimiter(int row) const { return (m_rows[size_t(row)] & FlagBit) != 0; }
    // The number of cells of the row: its delimiters plus one.
    int cellCount(int row) const;
    // Cell `column` of the row (counting from 0), in the book's code page;
    // empty past the row's last cell.
    QByteArray cell(int row, int column) const;
    // The row's text as it stands in the file, line breaks and quotes
    // included, without the line break that ends it.
    QByteArrayView line(int row) const;

    // Calls f(column, cell) for the row's first `limit` cells. A view may
    // point into `scratch`, which must live as long as the views are used.
    template <typename F>
    void forEachCell(int row, int limit, std::vector<QByteArray> &scratch, F &&f) const;

private:
    static constexpr quint32 FlagBit = 0x80000000u;
    qsizetype beginOf(int row) const { return qsizetype(m_rows[size_t(row)] & ~FlagBit); }
    qsizetype endOf(int row) const;
    const char *nextDelimiter(const char *p, const char *end) const;
    // The quoted cell starting at p (on its quote): appends its text to
    // `out` and returns where its raw text ends.
    const char *quotedCell(const char *p, const char *end, QByteArray &out) const;

    QByteArray m_text;
    std::vector<bool> m_replacedAt; // only when '?' is the delimiter
    // Start of each row with the delimiter flag in the top bit, and one
    // more entry: the end of the text.
    std::vector<quint32> m_rows;
    int m_columns = 0;
    // The last row ends inside a quoted cell that never closes.
    bool m_openAtEnd = false;
    Options m_options;
};

// The check marks rows start with: those holding a delimiter, less the
// first `skip` rows.
std::vector<bool> defaultChecks(const Table &table, int skip = 0);

// One new contact per checked row, in row order. Column j fills the field
// whose caption number is columnFields[j] (1 to 48; anything else fills
// nothing); entries past the table's columns are ignored and columns past
// the entries fill nothing. When two columns fill the same field the one
// further right wins. Rows shorter than the table give empty texts.
std::vector<TEnreg> records(const Table &table, std::span<const int> columnFields, const std::vector<bool> &checked);

// The same by the columns' roles (see ColumnRoles): values whose kind their
// row gives, year, month and day columns, lines and words joined to a
// field. Values with no free field of their kind go to the notes, and
// `toNotes` gets how many did.
std::vector<TEnreg> records(const Table &table, std::span<const ColumnRoles::Role> roles,
                            const std::vector<bool> &checked, int *toNotes = nullptr);

// The children of a "/"-separated text: its parts that are not empty, the
// first ten of them. The export writes each child followed by "/" and the
// empty ones too, and the record keeps its children from the first element
// on, without gaps.
int splitChildren(QByteArrayView text, std::array<QByteArrayView, TEnreg::ChildCount> &children);

// --- inline ---

template <typename F>
void Table::forEachCell(int row, int limit, std::vector<QByteArray> &scratch, F &&f) const
{
    const char *p = m_text.constData() + beginOf(row);
    const char *const end = m_text.constData() + endOf(row);
    for (int column = 0; column < limit; ++column) {
        const char *stop;
        if (m_options.quoted && p < end && *p == '"') {
            scratch.emplace_back();
            QByteArray &buf = scratch.back();
            stop = quotedCell(p, end, buf);
            f(column, QByteArrayView(buf));
        } else {
            stop = nextDelimiter(p, end);
            f(column, QByteArrayView(p, stop - p));
        }
        if (stop >= end)
            return;
        p = stop + 1;
    }
}

} // namespace CsvImport
