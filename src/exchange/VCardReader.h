#pragma once

#include "book/TEnreg.h"
#include "core/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// vCard files (2.1, 3.0 and 4.0) read into contacts, tolerantly: folded
// lines, quoted-printable values with soft line breaks, CHARSET, escaped
// "\,", "\;", "\n" and "\\", vCard 2.1's bare type names ("TEL;HOME;FAX"),
// grouped properties ("item1.EMAIL"), any number of cards per file. Values
// land in the texts that the rows of VCardFields name; properties without
// a row are passed over.
//
// Values are UTF-8 unless a CHARSET says otherwise or they are not valid
// UTF-8 (older files in the Windows code page), and are kept in the book's
// code page.
namespace VCardReader {

inline constexpr qint64 MaxFileBytes = qint64(256) << 20;

struct Outcome
{
    std::vector<TEnreg> records;
    int cards = 0;
    // Characters the book's code page cannot hold, each now a '?'.
    qsizetype replaced = 0;
    // Values no text had room for (a fourth e-mail, a second home
    // address, a name suffix), and cards that gave no text at all.
    int notKept = 0;
    int emptyCards = 0;
};

Outcome parse(QByteArrayView bytes);

// Reads a file: only a regular file, at most MaxFileBytes.
Result<Outcome> read(const QString &path);

} // namespace VCardReader
