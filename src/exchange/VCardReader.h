#pragma once

#include "book/BookCodec.h"
#include "book/TEnreg.h"
#include "core/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// vCard files (2.1, 3.0 and 4.0) read into contacts, tolerantly: folded
// lines, quoted-printable values with soft line breaks, CHARSET, escapes
// ("\n" a line break, a backslash before any other character that
// character), vCard 2.1's bare type names ("TEL;HOME;FAX"), grouped
// properties ("item1.EMAIL") and their labels ("item1.X-ABLabel"), any
// number of cards per file. Values land in the texts that the rows of
// VCardFields name, or in the comment when no text of their kind is free;
// properties without a row are passed over.
//
// A value is read by the CHARSET it names, else as UTF-8 when it is UTF-8,
// else in the code page guessed from all such 8-bit values of the file
// (TextEncoding::detectEightBit), and kept in the book's code page.
namespace VCardReader {

inline constexpr qint64 MaxFileBytes = qint64(256) << 20;

struct Outcome
{
    std::vector<TEnreg> records;
    int cards = 0;
    // Characters the book's code page cannot hold, each now a '?'.
    qsizetype replaced = 0;
    // Values no text of their kind had room for (a fourth e-mail, a second
    // home address), each now a line "kind: value" of the comment.
    int toNotes = 0;
    // Values that could not be kept at all (none today), and cards that
    // gave no text at all.
    int notKept = 0;
    int emptyCards = 0;
};

// Texts come out in the code page `target` of the book they are for.
Outcome parse(QByteArrayView bytes, CodePage target = CodePage::Windows1252);

// Reads a file: only a regular file, at most MaxFileBytes.
Result<Outcome> read(const QString &path, CodePage target = CodePage::Windows1252);

// What the user is told of a read, one sentence each (nothing when all went
// into texts of their own): what `zdl import vcard` prints as warnings.
QStringList warnings(const Outcome &o);

} // namespace VCardReader
