/*
 * Holds the open book's state in m_state and tells its views of each change through signals.
 * Whole-book changes (load, clearBook, replaceAll, runCipher) are bracketed by aboutToReset and
 * reset, with encryptionChanged after reset when the encryption state changed. Record edits emit
 * recordsInserted, recordsRemoved or recordChanged. The modified flag changes through
 * changeModified, which signals only an actual change; the encrypting path signals from the state
 * it finds instead. The code page is detected again whenever the texts are replaced wholesale.
 */
#include "book/BookDocument.h"

BookDocument::BookDocument(QObject *parent) : QObject(parent)
{
    m_state.BookCodePage = BookCodec(m_newBookCodePage);
}

void BookDocument::detectCodePage()
{
    const CodePage before = codec().page();
    // Encrypted texts are Base64 and say nothing: decryption decides.
    m_state.BookCodePage = isEncrypted() ? BookCodec(m_newBookCodePage)
                                         : BookCodec(BookCodec::detect(m_state.Book, m_newBookCodePage));
    if (codec().page() != before)
        emit codePageChanged(codec().page());
}

void BookDocument::setNewBookCodePage(CodePage page)
{
    m_newBookCodePage = page;
    // A book that does not show its code page follows the setting.
    if (!isEncrypted() && BookCodec::detect(m_state.Book, page) == page && codec().page() != page) {
        m_state.BookCodePage = BookCodec(page);
        emit codePageChanged(page);
    }
}

Status BookDocument::convertTo(CodePage page, bool replace, qsizetype *replaced)
{
    if (replaced)
        *replaced = 0;
    if (page == codec().page())
        return Status::success();
    if (isEncrypted())
        return Status::failure(QStringLiteral("the book is encrypted: decrypt it before converting it"));
    // Conversion works on a copy, so a failure leaves the book and its code page untouched.
    std::vector<TEnreg> records = m_state.Book;
    if (Status s = convertTexts(records, codec(), BookCodec(page), replace, replaced); !s)
        return s;
    // The texts stay the same texts: whoever shows them keeps showing them,
    // and the undo copy follows the record's bytes.
    std::vector<TEnreg> undo{m_state.UndoRecord};
    // The undo copy is converted with replacement and its result ignored, so it can never fail the
    // conversion.
    convertTexts(undo, codec(), BookCodec(page), true);
    m_state.UndoRecord = std::move(undo.front());
    m_state.Book = std::move(records);
    m_state.BookCodePage = BookCodec(page);
    emit codePageChanged(page);
    changeModified(true);
    return Status::success();
}

void BookDocument::changeModified(bool modified)
{
    if (m_state.BookModified == modified)
        return;
    m_state.BookModified = modified;
    emit modifiedChanged(modified);
}

void BookDocument::load(BookContent content, const QString &fileName, const WholeFile::Stamp &stamp)
{
    // Views are told before the state is cleared, so they let go of the old records first.
    emit aboutToReset();
    // Captured before clear() resets the encryption state.
    const bool wasEncrypted = isEncrypted();
    m_state.clear();
    m_state.Book = std::move(content.records);
    m_state.BookEncrypted = content.encrypted;
    m_state.BookFormat = std::move(content.format);
    m_state.BookFileName = fileName;
    m_state.BookWhole = content.whole;
    m_state.BookStamp = stamp;
    m_state.EditsLive = false;
    // Runs after Book and BookEncrypted are set, as detectCodePage reads both.
    detectCodePage();
    emit reset();
    if (wasEncrypted != isEncrypted())
        emit encryptionChanged(isEncrypted());
    // modifiedChanged fires only if the previous book was modified.
    changeModified(false);
}

void BookDocument::clearBook()
{
    emit aboutToReset();
    const bool wasEncrypted = isEncrypted();
    m_state.clear();
    m_state.BookEncrypted = 0;
    // The new book has no file yet: the next Save asks for a name instead of
    // writing the empty book over the one that was open before.
    m_state.BookFileName.clear();
    m_state.BookWhole = true;
    m_state.BookStamp = {};
    m_state.EditsLive = false;
    detectCodePage();
    emit reset();
    // The new book is never encrypted, so only a book that was encrypted signals a change.
    if (wasEncrypted)
        emit encryptionChanged(false);
    changeModified(false);
}

// Only the file name, wholeness and stamp change; the records stay, so no reset is signalled.
void BookDocument::markSaved(const QString &fileName, const WholeFile::Stamp &stamp)
{
    m_state.BookFileName = fileName;
    m_state.BookWhole = true;
    m_state.BookStamp = stamp;
    changeModified(false);
}

// The file name, stamp and modified flag are kept; only records, encryption and code page change.
void BookDocument::replaceAll(std::vector<TEnreg> records, int encrypted)
{
    emit aboutToReset();
    const bool wasEncrypted = isEncrypted();
    m_state.Book = std::move(records);
    m_state.BookEncrypted = encrypted;
    m_state.EditsLive = false;
    detectCodePage();
    emit reset();
    if (wasEncrypted != isEncrypted())
        emit encryptionChanged(isEncrypted());
}

int BookDocument::appendRecord(int category)
{
    const int n = m_state.appendRecord();
    m_state.Book[size_t(n)].Category = category;
    emit recordsInserted(n, 1);
    return n;
}

void BookDocument::appendRecords(std::vector<TEnreg> records)
{
    if (records.empty())
        return;
    // The new records take indexes from the old count, as the signal's range says.
    const int first = count();
    m_state.Book.reserve(m_state.Book.size() + records.size());
    for (TEnreg &r : records)
        m_state.Book.push_back(std::move(r));
    changeModified(true);
    emit recordsInserted(first, count() - first);
}

void BookDocument::deleteRecord(int n)
{
    if (!isValid(n))
        return;
    // Whoever shows the record lets go of it before the records after it
    // move down.
    m_state.EditsLive = false;
    changeModified(true);
    m_state.deleteRecord(n);
    emit recordsRemoved(n, 1);
}

void BookDocument::insertRecord(int n, const TEnreg &r)
{
    // n equal to count() appends at the end; any other out-of-range n is ignored.
    if (n < 0 || n > count())
        return;
    // As for a deletion: whoever shows a record lets go of it before the
    // records after n move.
    m_state.EditsLive = false;
    m_state.Book.insert(m_state.Book.begin() + n, r);
    changeModified(true);
    emit recordsInserted(n, 1);
}

void BookDocument::setRecord(int n, const TEnreg &r)
{
    if (!isValid(n))
        return;
    m_state.Book[size_t(n)] = r;
    changeModified(true);
    emit recordChanged(n);
}

void BookDocument::remapCategories(const std::function<qint32(qint32)> &map)
{
    // Only records whose category actually maps to another value are changed and signalled, one
    // recordChanged each.
    for (int n = 0; n < count(); ++n) {
        if (!isValid(n))
            continue;
        TEnreg &r = m_state.Book[size_t(n)];
        const qint32 to = map(r.Category);
        if (to == r.Category)
            continue;
        r.Category = to;
        changeModified(true);
        emit recordChanged(n);
    }
}

void BookDocument::setText(int n, int slot, QByteArrayView text)
{
    if (!isValid(n))
        return;
    m_state.Book[size_t(n)].setText(slot, text);
    changeModified(true);
    emit recordChanged(n);
}

void BookDocument::setLocked(int n, bool locked)
{
    if (!isValid(n))
        return;
    changeModified(true);
    m_state.Book[size_t(n)].Locked = locked ? 1 : 0;
    emit recordChanged(n);
}

void BookDocument::setModified(bool modified)
{
    changeModified(modified);
}

BookCrypt::Outcome BookDocument::runCipher(bool encrypting, QByteArrayView passphrase)
{
    // Set only if BookCrypt calls `before`, that is when it starts changing the state; an outcome
    // reached before that emits no signal.
    bool started = false;
    const auto before = [&] {
        started = true;
        emit aboutToReset();
    };
    const BookCrypt::Outcome outcome = encrypting ? BookCrypt::encryptBook(m_state, passphrase, before)
                                                  : BookCrypt::decryptBook(m_state, passphrase, before);
    if (started) {
        m_state.EditsLive = false;
        // The decrypted texts say which code page they are in.
        if (!encrypting)
            detectCodePage();
        emit reset();
        emit encryptionChanged(isEncrypted());
        // Encrypting marks the book modified in the state itself.
        if (encrypting)
            emit modifiedChanged(m_state.BookModified);
    }
    // The outcome is returned as BookCrypt gave it, whether or not the state changed.
    return outcome;
}

BookCrypt::Outcome BookDocument::encrypt(QByteArrayView passphrase)
{
    return runCipher(true, passphrase);
}

BookCrypt::Outcome BookDocument::decrypt(QByteArrayView passphrase)
{
    return runCipher(false, passphrase);
}
