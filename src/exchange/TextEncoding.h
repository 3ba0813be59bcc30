#pragma once

#include "book/BookCodec.h"
#include "core/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <vector>

// Text files that come from other programs, turned into the book's code
// page. Their encoding is guessed in this order: a byte-order mark, then a
// strict UTF-8 check (plain ASCII passes it), then UTF-16 without a mark
// (every other byte zero), then libuchardet for the 8-bit code pages, and
// Windows-1252 when nothing else answers.
//
// Encoding names are those QStringDecoder takes ("UTF-8", "windows-1252",
// "ISO-8859-2", ...), so an encoding box can offer any of them.
namespace TextEncoding {

inline constexpr char Utf8[] = "UTF-8";
// The code page of book texts: reading a file in it changes no byte.
inline constexpr char BookCodePage[] = "windows-1252";

// The guess, as a name the converter takes.
QByteArray detect(QByteArrayView bytes);

// "UTF-16LE", "UTF-16BE", "UTF-32LE" or "UTF-32BE" when the bytes start
// with such a byte-order mark or look like UTF-16 without one; else empty.
QByteArray wideEncoding(QByteArrayView bytes);

// True when every byte sequence is well-formed UTF-8: no overlong forms, no
// surrogates, nothing past U+10FFFF, no sequence cut short.
bool isUtf8(QByteArrayView bytes);

// How bytes read as UTF-8.
struct Utf8Shape
{
    bool whole = true;       // every sequence well-formed
    bool cutShort = false;   // well-formed but for a last sequence cut short by the end
    qsizetype multiByte = 0; // well-formed characters of two octets or more before any fault
};
Utf8Shape utf8Shape(QByteArrayView bytes);

// The 8-bit code page of text that is not UTF-8, guessed as detect() does
// once a byte-order mark, UTF-16 and UTF-8 are ruled out: libuchardet,
// else the book's code page.
QByteArray detectEightBit(QByteArrayView bytes);

// True when the converter knows the name.
bool isKnown(QByteArrayView name);

// The names an encoding box offers before the user types one.
QStringList commonNames();

// A file's text in the book's code page.
struct BookText
{
    QByteArray text;
    // Characters the code page cannot hold (or bytes that are not text in
    // the encoding), each of which became one '?'.
    qsizetype replaced = 0;
    // When something was replaced: which bytes of `text` are such a '?',
    // so that a '?' typed as a delimiter is told from a replaced character.
    std::vector<bool> replacedAt;

    bool isReplacement(qsizetype pos) const { return !replacedAt.empty() && replacedAt[size_t(pos)]; }
};

// Converts `bytes`, read as `encoding`, to the book's code page `target`
// (Windows-1252, where characters it cannot hold become '?', or UTF-8,
// which holds them all; bytes that are not text in the encoding become '?'
// in either). A byte-order mark of that encoding is dropped. Fails only for
// an unknown name. Text already in the target is taken as it is, without a
// copy.
Result<BookText> toBookCodePage(const QByteArray &bytes, QByteArrayView encoding,
                                CodePage target = CodePage::Windows1252);

// Converts many short texts of one encoding (the values of a vCard file)
// to the book's code page, working out the encoding's table once.
class BookConverter
{
public:
    // `encoding` must be known (isKnown).
    explicit BookConverter(QByteArrayView encoding, CodePage target = CodePage::Windows1252);
    const QByteArray &name() const { return m_name; }
    BookText convert(QByteArrayView bytes) const;

private:
    enum class Way { Book, Utf8, Table, Decoder, Same, BookToUtf8, Utf8ToUtf8, DecoderToUtf8 };
    QByteArray m_name;
    Way m_way = Way::Book;
    std::vector<int> m_table;
};

// Appends UTF-8 `utf8` to `out` in the book's code page; returns how many
// characters became '?' (a malformed sequence counts as one).
qsizetype appendUtf8AsBook(QByteArray &out, QByteArrayView utf8);
// The same into a book of code page `target`: UTF-8 stays as it is, but for
// malformed sequences, which become '?'.
qsizetype appendUtf8As(QByteArray &out, QByteArrayView utf8, CodePage target);

// The UTF-8 bytes of one byte of book text.
QByteArrayView utf8Of(char bookByte);

// Appends book text to `out` as UTF-8.
void appendBookAsUtf8(QByteArray &out, QByteArrayView book);

} // namespace TextEncoding
