#include "exchange/BookImport.h"

namespace BookImport {

QString refusal(const BookState &book)
{
    if (book.BookEncrypted != 0)
        return QStringLiteral("The book is encrypted: decrypt it before importing contacts");
    return {};
}

Status append(BookState &book, std::vector<TEnreg> records)
{
    if (const QString why = refusal(book); !why.isEmpty())
        return Status::failure(why);
    book.Book.reserve(book.Book.size() + records.size());
    for (TEnreg &r : records) {
        r.Locked = 0;
        r.Category = 0;
        book.Book.push_back(std::move(r));
    }
    book.BookModified = true;
    return Status::success();
}

} // namespace BookImport
