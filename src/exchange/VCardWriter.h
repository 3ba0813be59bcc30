#pragma once

#include "book/BookCodec.h"
#include "book/TEnreg.h"
#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

// Contacts as vCard 3.0 (RFC 2426) or 4.0 (RFC 6350) in UTF-8: CR LF after
// every line, lines folded at 75 octets without cutting a character, text
// escaped, and N and FN in every card. The properties each text becomes are
// the rows of VCardFields.
namespace VCardWriter {

enum class Version { V3 = 3, V4 = 4 };

struct Outcome
{
    QByteArray bytes;
    // Birthdays that are not a date in the program's format: 4.0 writes
    // them as text, 3.0 cannot and leaves them out.
    int birthdaysLeftOut = 0;
};

// The cards of the records `output` names, in that order.
// Texts are read in the book's code page `page`; cards are UTF-8.
Outcome build(const std::vector<TEnreg> &book, std::span<const int> output, Version version,
              CodePage page = CodePage::Windows1252);

// Writes the cards to a file through the one checked save, a chunk at a
// time, so that no copy of the whole file is held in memory.
Status save(const QString &path, const std::vector<TEnreg> &book, std::span<const int> output, Version version,
            int *birthdaysLeftOut = nullptr, CodePage page = CodePage::Windows1252);

// Appends one card.
void appendCard(QByteArray &out, const TEnreg &record, Version version, int *birthdaysLeftOut = nullptr,
                CodePage page = CodePage::Windows1252);

} // namespace VCardWriter
