#pragma once

#include "book/BookFile.h"
#include "book/BookState.h"
#include "crypt/BookCrypt.h"

#include <QObject>

#include <functional>

// The book a window works on, and the only way to change it. Everything
// that shows the book (the list, the status bar, the command states)
// follows its signals instead of being refreshed by each command.
//
// The state keeps the names the rest of the program knows: Book,
// BookEncrypted, BookFormat, BookModified, BookFileName, UndoRecord,
// EditsLive; read it through state().
class BookDocument : public QObject
{
    Q_OBJECT
public:
    explicit BookDocument(QObject *parent = nullptr);

    const BookState &state() const { return m_state; }
    const std::vector<TEnreg> &records() const { return m_state.Book; }
    const TEnreg &record(int n) const { return m_state.Book[size_t(n)]; }
    int count() const { return m_state.BookCount(); }
    bool isValid(int n) const { return m_state.isValid(n); }
    bool isEncrypted() const { return m_state.BookEncrypted != 0; }
    bool isModified() const { return m_state.BookModified; }
    const QString &fileName() const { return m_state.BookFileName; }
    // The one way between the book's bytes and text.
    const BookCodec &codec() const { return m_state.BookCodePage; }

    // The code page of books that do not show theirs: new, empty and
    // all-ASCII books (the settings' choice, UTF-8 unless changed).
    void setNewBookCodePage(CodePage page);
    CodePage newBookCodePage() const { return m_newBookCodePage; }
    // Every text in another code page. Refused for an encrypted book, and
    // when a character does not fit (naming the contact and field) unless
    // `replace` turns it into '?'; nothing changes then. The book is
    // modified when the code page changed. The records keep their places
    // and texts (only their bytes change): codePageChanged, no reset.
    Status convertTo(CodePage page, bool replace = false, qsizetype *replaced = nullptr);

    // The content of a file just read, in place of the book: the book is
    // then that file's, unmodified.
    void load(BookContent content, const QString &fileName, const WholeFile::Stamp &stamp);
    // An empty book without a file, unmodified.
    void clearBook();
    // The file a book comes from before it is read (a start-up book that
    // turns out to be missing is still the one Save writes).
    void setFileName(const QString &fileName) { m_state.BookFileName = fileName; }
    // The book was written to `fileName`, whole.
    void markSaved(const QString &fileName, const WholeFile::Stamp &stamp);
    // Every record and the encryption at once (tests and imports that
    // replace the whole content).
    void replaceAll(std::vector<TEnreg> records, int encrypted);

    // Appends an empty record of `category`; returns its record number.
    int appendRecord(int category = 0);
    // Appends whole records (an import); the book is modified.
    void appendRecords(std::vector<TEnreg> records);
    // Removes record n; the records after it move down by one.
    void deleteRecord(int n);
    // Puts `r` back at record number n (0 to count()); the records from n
    // on move up by one. The book is modified. Undoing a deletion gives
    // each contact its number again.
    void insertRecord(int n, const TEnreg &r);
    // Record n takes `r`'s content (the form's copy, Undo); the book is
    // modified.
    void setRecord(int n, const TEnreg &r);
    void setText(int n, int slot, QByteArrayView text);
    void setLocked(int n, bool locked);
    // Gives every record the category `map` makes of its own; the book is
    // modified when a number changed.
    void remapCategories(const std::function<qint32(qint32)> &map);
    void setModified(bool modified);

    void setUndoRecord(const TEnreg &r) { m_state.UndoRecord = r; }
    void setEditsLive(bool on) { m_state.EditsLive = on; }

    // Encrypts or decrypts every text; see BookCrypt for the outcomes.
    BookCrypt::Outcome encrypt(QByteArrayView passphrase);
    BookCrypt::Outcome decrypt(QByteArrayView passphrase);

signals:
    // Every record may be about to change: whoever shows one lets go of it.
    void aboutToReset();
    // Every record may have changed (a load, a new book, encryption).
    void reset();
    void recordChanged(int n);
    void recordsInserted(int first, int count);
    void recordsRemoved(int first, int count);
    void modifiedChanged(bool modified);
    void encryptionChanged(bool encrypted);
    void codePageChanged(CodePage page);

private:
    void changeModified(bool modified);
    BookCrypt::Outcome runCipher(bool encrypting, QByteArrayView passphrase);

    // Decides the code page from the texts, as when the book is read.
    void detectCodePage();

    BookState m_state;
    CodePage m_newBookCodePage = CodePage::Utf8;
};
