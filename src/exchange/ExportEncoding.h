#pragma once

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

} // namespace ExportEncoding
