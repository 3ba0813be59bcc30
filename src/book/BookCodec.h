#pragma once

#include "book/TEnreg.h"
#include "core/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <span>
#include <vector>

// The code page a book keeps its texts in, and the one place where its
// bytes become text and back.
//
// The book file stores bytes without saying what they are. Books made by
// the Windows version, and every book this program wrote before it knew
// UTF-8, are Windows-1252; on Linux the system's code page is UTF-8, which
// holds every script. A book is taken for UTF-8 when every text is valid
// UTF-8 and one holds a byte above 127; for Windows-1252 when any text is
// not valid UTF-8; an empty or all-ASCII book could be either and takes the
// setting for new books.
//
// A Windows-1252 text that happens to be valid UTF-8 ("Ã©" is C3 A9, which
// UTF-8 reads as "é") makes a book UTF-8 when every other text is valid
// UTF-8 too: such pairs do not occur in names and addresses, while real
// UTF-8 books are the rule on this system.
enum class CodePage : unsigned char { Windows1252, Utf8 };

class BookCodec
{
public:
    constexpr BookCodec(CodePage page = CodePage::Windows1252) : m_page(page) {}

    CodePage page() const { return m_page; }
    bool isUtf8() const { return m_page == CodePage::Utf8; }
    // "UTF-8" or "Windows-1252", as the Properties dialog and zdl show it.
    QString name() const;

    QString decode(QByteArrayView bytes) const;
    // Characters the code page cannot hold become '?' and `lossless`, when
    // given, is set to false.
    QByteArray encode(QStringView text, bool *lossless = nullptr) const;
    bool canEncode(QStringView text) const;

    // The code page of a book's texts (see above); `unknown` for a book that
    // says nothing either way.
    static CodePage detect(std::span<const TEnreg> records, CodePage unknown);
    // Whether `bytes` are valid UTF-8 (no overlong forms, no surrogates).
    static bool isValidUtf8(QByteArrayView bytes);
    // A text of a file beside a book that the Windows version may have
    // written (the call log): valid UTF-8 read as UTF-8, anything else as
    // Windows-1252, text by text, so an old file reads right beside a
    // book converted since.
    static QString decodeEither(QByteArrayView bytes);

    // The code page named by a settings value or a command-line word
    // ("utf-8", "UTF8", "windows-1252", "cp1252"); false for another word.
    static bool fromName(QStringView name, CodePage &page);

    friend bool operator==(BookCodec a, BookCodec b) { return a.m_page == b.m_page; }

private:
    CodePage m_page;
};

// Every text of `records` re-encoded from `from` to `to`. A character `to`
// cannot hold fails the whole conversion, changing nothing, with a message
// naming the contact (its number from 1 and its name) and the field;
// with `replace` it becomes '?' instead and `replaced` counts it.
Status convertTexts(std::vector<TEnreg> &records, BookCodec from, BookCodec to, bool replace = false,
                    qsizetype *replaced = nullptr);
