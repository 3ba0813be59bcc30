#pragma once

#include "book/TEnreg.h"
#include "core/Result.h"
#include "exchange/ExportEncoding.h"

#include <QByteArray>

#include <span>
#include <vector>

// The contacts of the output list as a script of SQL statements, one a
// line (a value with line breaks keeps them inside its quotes): optionally
// "DROP TABLE IF EXISTS" and "CREATE TABLE", then one INSERT per contact;
// or, instead of all that, one UPDATE per contact. Every chosen field is a
// TEXT column; NUM, the contact's position in the output counted from 1,
// is declared INT but written as a quoted text like the others. Single
// quotes inside values are doubled.
namespace SqlExport {

struct Options
{
    std::vector<int> fields;     // field numbers 1 to 48, in the chooser's order
    QByteArray table = "Sample"; // used as typed
    bool update = false;         // UPDATE ... WHERE NUM instead of INSERT; drop and create are then ignored
    bool drop = false;
    bool create = false;
    // The file's encoding; UTF-8 without a byte order mark, which SQL
    // shells would take for part of the first statement.
    ExportEncoding::Encoding encoding = ExportEncoding::Encoding::Windows1252;
    // The code page of the book's texts, and where to count the characters
    // a Windows-1252 file cannot hold (each written as '?').
    CodePage page = CodePage::Windows1252;
    qsizetype *replaced = nullptr;
};

// Why these options cannot give a script, or empty when they can: no
// field, a field out of range or chosen twice, no table name.
QString problem(const Options &options);

// Fails with problem()'s text.
Result<QByteArray> build(const std::vector<TEnreg> &book, std::span<const int> output, const Options &options);

// What field 47 gives: each child followed by this.
inline constexpr char ChildSeparator[] = "/";

} // namespace SqlExport
