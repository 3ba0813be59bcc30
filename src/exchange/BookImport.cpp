/*
 * refusal decides from the book's state alone whether an import may go ahead; append checks that,
 * clears the lock byte and category of every record, appends them and marks the book modified.
 */
#include "exchange/BookImport.h"

namespace BookImport {

QString refusal(const BookState &book)
{
    if (book.BookEncrypted != 0)
        return QStringLiteral("The book is encrypted: decrypt it before importing contacts");
    return {};
}

Status append(BookDocument &book, std::vector<TEnreg> records)
{
    if (const QString why = refusal(book.state()); !why.isEmpty())
        return Status::failure(why);
    for (TEnreg &r : records) {
        r.Locked = 0;
        r.Category = 0;
    }
    book.appendRecords(std::move(records));
    book.setModified(true);
    return Status::success();
}

} // namespace BookImport
