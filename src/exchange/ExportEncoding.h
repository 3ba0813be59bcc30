#pragma once

#include "book/BookCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// The character encoding of an exported CSV or SQL file. The exports are
// made in the book's code page; a file the user wants in UTF-8 is turned
// into it once made.
namespace ExportEncoding {

enum class Encoding { Windows1252, Utf8 };

// What a UTF-8 file may start with so that readers know it for one.
inline constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

// "windows-1252" or "utf-8", in any letter case; false for any other name.
bool fromName(QStringView name, Encoding &encoding);

// `bytes`, in the book's code page, as a file of `encoding`; in UTF-8 with
// a byte order mark first when `byteOrderMark` is set.
QByteArray convert(QByteArray bytes, Encoding encoding, bool byteOrderMark);

// The same from a book of code page `page`: a UTF-8 book's text goes to a
// Windows-1252 file with '?' for each character the file cannot hold,
// counted in `replaced` when given.
QByteArray convert(QByteArray bytes, CodePage page, Encoding encoding, bool byteOrderMark,
                   qsizetype *replaced = nullptr);

} // namespace ExportEncoding
