/*
 * Turns export bytes made in the book's code page into the encoding the user chose for the file.
 * The first overload serves books in a single-byte code page and widens them to UTF-8 when asked.
 * The overload taking a code page sends such books to the first one and handles a UTF-8 book
 * itself, either passing it through or narrowing it to Windows-1252.
 */
#include "exchange/ExportEncoding.h"

#include "exchange/TextEncoding.h"

#include <QString>

namespace ExportEncoding {

bool fromName(QStringView name, Encoding &encoding)
{
    if (name.compare(u"windows-1252", Qt::CaseInsensitive) == 0)
        encoding = Encoding::Windows1252;
    else if (name.compare(u"utf-8", Qt::CaseInsensitive) == 0)
        encoding = Encoding::Utf8;
    else
        return false;
    return true;
}

QByteArray convert(QByteArray bytes, Encoding encoding, bool byteOrderMark)
{
    // A Windows-1252 file takes the book's bytes as they are, and no mark is added then.
    if (encoding == Encoding::Windows1252)
        return bytes;
    QByteArray out;
    // Leaves room for multi-byte characters, one byte in eight, plus the three bytes of the mark:
    // 800 bytes reserve 903.
    out.reserve(bytes.size() + bytes.size() / 8 + 3);
    if (byteOrderMark)
        out.append(ByteOrderMark);
    TextEncoding::appendBookAsUtf8(out, bytes);
    return out;
}

QByteArray convert(QByteArray bytes, CodePage page, Encoding encoding, bool byteOrderMark, qsizetype *replaced)
{
    if (replaced)
        *replaced = 0;
    // Here `replaced` stays 0, since that path counts nothing.
    if (page != CodePage::Utf8)
        return convert(std::move(bytes), encoding, byteOrderMark);
    if (encoding == Encoding::Utf8)
        return byteOrderMark ? QByteArray(ByteOrderMark) + bytes : bytes;
    QByteArray out;
    out.reserve(bytes.size());
    const qsizetype lost = TextEncoding::appendUtf8AsBook(out, bytes);
    if (replaced)
        *replaced = lost;
    return out;
}

} // namespace ExportEncoding
