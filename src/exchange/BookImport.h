#pragma once

#include "book/BookDocument.h"
#include "book/TEnreg.h"
#include "core/Result.h"

#include <QString>

#include <vector>

// Contacts read from another file join the book at its end, with category
// 0 and unlocked, as the import dialog and zdl import add them.
namespace BookImport {

// Why nothing can be imported into the book, or empty when it can. An
// encrypted book is refused: imported texts would sit in plain among
// encrypted ones, and decrypting the book later would garble them.
QString refusal(const BookState &book);

// Appends the records and marks the book modified (even when there are
// none: the dialog's OK always does); refused, changing nothing, for an
// encrypted book.
Status append(BookDocument &book, std::vector<TEnreg> records);

} // namespace BookImport
