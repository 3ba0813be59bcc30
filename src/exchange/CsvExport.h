#pragma once

#include "book/TEnreg.h"
#include "core/Result.h"
#include "exchange/ExportEncoding.h"

#include <QByteArray>
#include <QList>

#include <span>
#include <vector>

// The contacts of the output list as delimited text, the layout the CSV
// import reads back: one line a contact, each chosen field followed by the
// delimiter (the last one too), no quoting. A value cannot break that
// layout: every delimiter in it becomes the replacement text and every line
// break (CR LF, CR or LF) one blank, so a line of n fields always holds
// exactly n delimiters.
namespace CsvExport {

struct Options
{
    std::vector<int> fields;      // field numbers 1 to 48, in the chooser's order
    QByteArray delimiter = ";";   // one byte, or empty for none
    QByteArray replacement = ","; // what a delimiter inside a value becomes
    bool header = false;          // a first line of field captions
    // Captions for the header line, caption n at index n-1 (the language's
    // texts, in the book's code page); the built-in ones where missing.
    QList<QByteArray> captions;
    // The file's encoding; a UTF-8 file starts with a byte order mark, which
    // spreadsheets need to tell it from their own code page.
    ExportEncoding::Encoding encoding = ExportEncoding::Encoding::Windows1252;
    // The code page of the book's texts, and where to count the characters
    // a Windows-1252 file cannot hold (each written as '?').
    CodePage page = CodePage::Windows1252;
    qsizetype *replaced = nullptr;
};

// Why these options cannot give a sound file, or empty when they can: a
// field out of range, a delimiter of more than one byte or that is a line
// break, a replacement holding the delimiter or a line break.
QString problem(const Options &options);

// Fails with problem()'s text.
Result<QByteArray> build(const std::vector<TEnreg> &book, std::span<const int> output, const Options &options);

// What field 47 gives: each child followed by this.
inline constexpr char ChildSeparator[] = "/";

} // namespace CsvExport
