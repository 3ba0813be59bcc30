#include "exchange/TextEncoding.h"

#include "core/ByteScan.h"
#include "core/Codec.h"
#include "core/Utf8.h"

#include <QStringDecoder>

#include <uchardet/uchardet.h>

#include <array>
#include <cstring>
#include <memory>

namespace TextEncoding {

namespace {

// UTF-8 of each byte of the book's code page: length, then up to 3 bytes.
struct Utf8Of
{
    std::array<std::array<char, 4>, 256> seq{};
};

const Utf8Of &utf8Table()
{
    static const Utf8Of table = [] {
        Utf8Of t;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QByteArray u = Codec::decode(QByteArrayView(&byte, 1)).toUtf8();
            t.seq[size_t(b)][0] = char(u.size());
            std::memcpy(t.seq[size_t(b)].data() + 1, u.constData(), size_t(u.size()));
        }
        return t;
    }();
    return table;
}

// The byte of the book's code page for a code point, or -1.
int bookByte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    // The 32 bytes 0x80..0x9F: what the codec makes of them.
    static const std::array<char32_t, 32> high = [] {
        std::array<char32_t, 32> h{};
        for (int b = 0; b < 32; ++b) {
            const char byte = char(0x80 + b);
            h[size_t(b)] = Codec::decode(QByteArrayView(&byte, 1)).at(0).unicode();
        }
        return h;
    }();
    for (int b = 0; b < 32; ++b)
        if (high[size_t(b)] == cp)
            return 0x80 + b;
    return -1;
}

bool equalsNoCase(QByteArrayView a, const char *b)
{
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

bool isUtf8Name(QByteArrayView name)
{
    return equalsNoCase(name, "UTF-8") || equalsNoCase(name, "UTF8");
}

bool isBookName(QByteArrayView name)
{
    return equalsNoCase(name, "windows-1252") || equalsNoCase(name, "cp1252") || equalsNoCase(name, "x-cp1252");
}

constexpr ByteScan::Stops HighBytes({}, true);

// Leading bytes below 0x80.
qsizetype asciiRun(const unsigned char *p, qsizetype n)
{
    return ByteScan::firstStop(reinterpret_cast<const char *>(p), n, HighBytes);
}

// Marks `pos` as a replaced character in `t`, making the map on first use.
void markReplaced(BookText &t, qsizetype pos, qsizetype capacity)
{
    if (t.replacedAt.empty())
        t.replacedAt.assign(size_t(capacity), false);
    t.replacedAt[size_t(pos)] = true;
    ++t.replaced;
}

// UTF-8 into the book's code page: into Windows-1252 each character it
// holds becomes its byte, into UTF-8 each stays as it is; a character
// Windows-1252 cannot hold, and a malformed sequence, becomes '?'.
void utf8Into(QByteArrayView in, BookText &t, bool keepUtf8)
{
    QByteArray &out = t.text;
    out.resize(in.size()); // never longer than the UTF-8
    char *o = out.data();
    qsizetype w = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    const qsizetype n = in.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype run = asciiRun(p + i, n - i);
        std::memcpy(o + w, p + i, size_t(run));
        w += run;
        i += run;
        if (i >= n)
            break;
        char32_t cp = 0;
        int bad = 0;
        const int len = Utf8::sequence(p + i, n - i, cp, bad);
        if (len > 0 && keepUtf8) {
            std::memcpy(o + w, p + i, size_t(len));
            w += len;
        } else if (const int b = len > 0 ? bookByte(cp) : -1; b >= 0) {
            o[w++] = char(b);
        } else {
            o[w] = '?';
            markReplaced(t, w, in.size());
            ++w;
        }
        i += len > 0 ? len : bad;
    }
    out.truncate(w);
}

void utf8ToBook(QByteArrayView in, BookText &t)
{
    utf8Into(in, t, false);
}

void utf8ToUtf8(QByteArrayView in, BookText &t)
{
    utf8Into(in, t, true);
}

void stringToBook(QStringView s, BookText &t)
{
    QByteArray &out = t.text;
    out.resize(s.size());
    char *o = out.data();
    qsizetype w = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t cp = s[i].unicode();
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        const int b = bookByte(cp);
        if (b >= 0) {
            o[w++] = char(b);
        } else {
            o[w] = '?';
            markReplaced(t, w, s.size());
            ++w;
        }
    }
    out.truncate(w);
}

// For an encoding of one byte per character: the book byte of each byte
// (-1 where the code page has no such character). Empty for other encodings.
std::vector<int> singleByteTable(QByteArrayView name)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QByteArray nameZ = name.toByteArray();
    QStringDecoder whole(nameZ.constData(), QStringDecoder::Flag::Stateless);
    const QString decoded = whole.decode(all);
    if (decoded.size() != 256)
        return {};
    std::vector<int> table(256);
    for (int b = 0; b < 256; ++b) {
        QStringDecoder one(nameZ.constData(), QStringDecoder::Flag::Stateless);
        const QString c = one.decode(all.mid(b, 1));
        if (c.size() != 1 || c[0] != decoded[b])
            return {};
        table[size_t(b)] = bookByte(c[0].unicode());
    }
    return table;
}

void singleByteToBook(QByteArrayView in, const std::vector<int> &table, BookText &t)
{
    QByteArray &out = t.text;
    out.resize(in.size());
    char *o = out.data();
    for (qsizetype i = 0; i < in.size(); ++i) {
        const int b = table[size_t(static_cast<unsigned char>(in[i]))];
        if (b >= 0) {
            o[i] = char(b);
        } else {
            o[i] = '?';
            markReplaced(t, i, in.size());
        }
    }
}

// Text into a UTF-8 book: every character kept; the decoder's mark for
// bytes that were not text becomes '?'.
void stringToUtf8(QStringView s, BookText &t)
{
    QByteArray &out = t.text;
    out.reserve(s.size() * 3);
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QChar::ReplacementCharacter) {
            out.append('?');
            markReplaced(t, out.size() - 1, s.size() * 3);
            continue;
        }
        const qsizetype len = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
        out.append(s.mid(i, len).toUtf8());
        i += len - 1;
    }
}

// UTF-16 without a byte-order mark: many zero bytes, nearly all on the same
// side of each pair.
QByteArray utf16WithoutMark(QByteArrayView bytes)
{
    const qsizetype n = std::min<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    if (n < 4)
        return {};
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (bytes[i] == 0)
            (i % 2 == 0 ? even : odd) += 1;
    const qsizetype pairs = n / 2;
    if (odd * 10 >= pairs * 4 && even * 20 <= pairs)
        return "UTF-16LE";
    if (even * 10 >= pairs * 4 && odd * 20 <= pairs)
        return "UTF-16BE";
    return {};
}

// libuchardet's guess from the lines that hold bytes above 0x7F (the rest
// tells an 8-bit code page nothing), up to a megabyte of them. `counts`
// receives how often each byte occurs in those lines.
QByteArray uchardetGuess(QByteArrayView bytes, std::array<qsizetype, 256> &counts)
{
    constexpr qsizetype Budget = 1 << 20;
    counts.fill(0);
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> ud(uchardet_new(), uchardet_delete);
    if (!ud)
        return {};
    qsizetype fed = 0;
    qsizetype i = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    while (i < bytes.size() && fed < Budget) {
        const void *nl = std::memchr(p + i, '\n', size_t(bytes.size() - i));
        const qsizetype end = nl ? static_cast<const unsigned char *>(nl) - p + 1 : bytes.size();
        if (asciiRun(p + i, end - i) < end - i) {
            for (qsizetype k = i; k < end; ++k)
                ++counts[p[k]];
            if (uchardet_handle_data(ud.get(), bytes.data() + i, size_t(end - i)) != 0)
                break;
            fed += end - i;
        }
        i = end;
    }
    uchardet_data_end(ud.get());
    return QByteArray(uchardet_get_charset(ud.get()));
}

// Whether an 8-bit guess should give way to the book's own code page, the
// encoding of our own files and the likeliest one of files made beside
// them. It does when there is too little to go on (the guess for a lone
// "Andr\xe9" is as likely Central European as anything), when it reads
// every byte of the file as the book's code page does, and when it is
// another Latin alphabet that reads no more letters than the book's code
// page: French read as ISO-8859-2 turns "è" into "č", a letter either way,
// while Polish read as Windows-1252 turns "ą" and "ż" into "±" and "¿".
bool bookCodePageReadsAsWell(QByteArrayView guess, const std::array<qsizetype, 256> &counts)
{
    constexpr qsizetype MinHighBytes = 16;
    qsizetype high = 0;
    for (int b = 0x80; b < 0x100; ++b)
        high += counts[size_t(b)];
    if (high < MinHighBytes)
        return true;
    const std::vector<int> table = singleByteTable(guess);
    if (table.empty())
        return false; // a multi-byte encoding: libuchardet knows best
    const QByteArray nameZ = guess.toByteArray();
    bool identical = true;
    qsizetype guessLetters = 0, bookLetters = 0, latinLetters = 0;
    for (int b = 0x80; b < 0x100; ++b) {
        if (counts[size_t(b)] == 0)
            continue;
        const char byte = char(b);
        QStringDecoder dec(nameZ.constData(), QStringDecoder::Flag::Stateless);
        const QString g = dec.decode(QByteArrayView(&byte, 1));
        const QChar mine = Codec::decode(QByteArrayView(&byte, 1)).at(0);
        const QChar theirs = g.isEmpty() ? QChar() : g.at(0);
        identical = identical && theirs == mine;
        if (theirs.isLetter()) {
            guessLetters += counts[size_t(b)];
            if (theirs.script() == QChar::Script_Latin)
                latinLetters += counts[size_t(b)];
        }
        if (mine.isLetter())
            bookLetters += counts[size_t(b)];
    }
    if (identical)
        return true;
    const bool latin = latinLetters * 2 > guessLetters;
    return latin && guessLetters <= bookLetters;
}

} // namespace

bool isUtf8(QByteArrayView bytes)
{
    return Utf8::isValid(bytes);
}

Utf8Shape utf8Shape(QByteArrayView bytes)
{
    Utf8Shape shape;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        i += asciiRun(p + i, n - i);
        if (i >= n)
            break;
        char32_t cp = 0;
        int bad = 0;
        const int len = Utf8::sequence(p + i, n - i, cp, bad);
        if (len == 0) {
            // A sequence that is good as far as the bytes go, cut by their end.
            shape.cutShort = i + bad == n && p[i] >= 0xC2 && p[i] <= 0xF4;
            shape.whole = false;
            break;
        }
        ++shape.multiByte;
        i += len;
    }
    return shape;
}

QByteArray wideEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        return "UTF-32LE";
    if (bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return "UTF-32BE";
    if (bytes.startsWith("\xFF\xFE"))
        return "UTF-16LE";
    if (bytes.startsWith("\xFE\xFF"))
        return "UTF-16BE";
    return utf16WithoutMark(bytes);
}

QByteArray detect(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Utf8;
    if (QByteArray wide = wideEncoding(bytes); !wide.isEmpty())
        return wide;
    if (isUtf8(bytes))
        return Utf8;
    return detectEightBit(bytes);
}

QByteArray detectEightBit(QByteArrayView bytes)
{
    std::array<qsizetype, 256> counts;
    QByteArray guess = uchardetGuess(bytes, counts);
    // Files that call themselves Latin-1 are Windows-1252 in practice: the
    // bytes 0x80..0x9F are its letters, not control characters.
    if (guess.isEmpty() || equalsNoCase(guess, "ASCII") || equalsNoCase(guess, "ISO-8859-1") || isUtf8Name(guess)
        || isBookName(guess) || !isKnown(guess) || bookCodePageReadsAsWell(guess, counts))
        return BookCodePage;
    // Spelled as the encoding box spells it.
    for (const QString &name : commonNames())
        if (equalsNoCase(guess, name.toLatin1().constData()))
            return name.toLatin1();
    return guess;
}

bool isKnown(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    if (isUtf8Name(name) || isBookName(name))
        return true;
    const QByteArray z = name.toByteArray();
    return QStringDecoder(z.constData()).isValid();
}

QStringList commonNames()
{
    return {QStringLiteral("UTF-8"),        QStringLiteral("windows-1252"), QStringLiteral("ISO-8859-15"),
            QStringLiteral("ISO-8859-1"),   QStringLiteral("windows-1250"), QStringLiteral("ISO-8859-2"),
            QStringLiteral("windows-1251"), QStringLiteral("KOI8-R"),       QStringLiteral("IBM850"),
            QStringLiteral("macintosh"),    QStringLiteral("UTF-16LE"),     QStringLiteral("UTF-16BE")};
}

Result<BookText> toBookCodePage(const QByteArray &bytes, QByteArrayView encoding, CodePage target)
{
    using R = Result<BookText>;
    BookText t;
    const bool toUtf8 = target == CodePage::Utf8;
    if (!toUtf8 && isBookName(encoding)) {
        t.text = bytes;
        return R::success(std::move(t));
    }
    if (isUtf8Name(encoding)) {
        QByteArrayView in(bytes);
        if (in.startsWith("\xEF\xBB\xBF"))
            in = in.sliced(3);
        if (toUtf8 && isUtf8(in))
            t.text = in.size() == bytes.size() ? bytes : in.toByteArray();
        else if (toUtf8)
            utf8ToUtf8(in, t);
        else
            utf8ToBook(in, t);
        if (!t.replacedAt.empty())
            t.replacedAt.resize(size_t(t.text.size()));
        return R::success(std::move(t));
    }
    if (!isKnown(encoding))
        return R::failure(QStringLiteral("Unknown encoding \"%1\"").arg(QString::fromLatin1(encoding)));
    return R::success(BookConverter(encoding, target).convert(bytes));
}

BookConverter::BookConverter(QByteArrayView encoding, CodePage target) : m_name(encoding.toByteArray())
{
    if (target == CodePage::Utf8) {
        m_way = isUtf8Name(encoding) ? Way::Utf8ToUtf8 : isBookName(encoding) ? Way::BookToUtf8 : Way::DecoderToUtf8;
        return;
    }
    if (isBookName(encoding))
        m_way = Way::Book;
    else if (isUtf8Name(encoding))
        m_way = Way::Utf8;
    else if (m_table = singleByteTable(encoding); !m_table.empty())
        m_way = Way::Table;
    else
        m_way = Way::Decoder;
}

BookText BookConverter::convert(QByteArrayView bytes) const
{
    BookText t;
    switch (m_way) {
    case Way::Book:
    case Way::Same: t.text = bytes.toByteArray(); break;
    case Way::Utf8: utf8ToBook(bytes, t); break;
    case Way::Table: singleByteToBook(bytes, m_table, t); break;
    case Way::Decoder: {
        QStringDecoder dec(m_name.constData());
        const QString s = dec.decode(bytes);
        stringToBook(s, t);
        break;
    }
    case Way::Utf8ToUtf8: utf8ToUtf8(bytes, t); break;
    case Way::BookToUtf8: appendBookAsUtf8(t.text, bytes); break;
    case Way::DecoderToUtf8: {
        QStringDecoder dec(m_name.constData());
        const QString s = dec.decode(bytes);
        stringToUtf8(s, t);
        break;
    }
    }
    if (!t.replacedAt.empty())
        t.replacedAt.resize(size_t(t.text.size()));
    return t;
}

qsizetype appendUtf8AsBook(QByteArray &out, QByteArrayView utf8)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype n = utf8.size();
    const qsizetype run = asciiRun(p, n);
    out.append(utf8.data(), run);
    if (run == n)
        return 0;
    BookText t;
    utf8ToBook(utf8.sliced(run), t);
    out.append(t.text);
    return t.replaced;
}

qsizetype appendUtf8As(QByteArray &out, QByteArrayView utf8, CodePage target)
{
    if (target != CodePage::Utf8)
        return appendUtf8AsBook(out, utf8);
    if (isUtf8(utf8)) {
        out.append(utf8.data(), utf8.size());
        return 0;
    }
    BookText t;
    utf8ToUtf8(utf8, t);
    out.append(t.text);
    return t.replaced;
}

QByteArrayView utf8Of(char bookByte)
{
    const auto &s = utf8Table().seq[static_cast<unsigned char>(bookByte)];
    return QByteArrayView(s.data() + 1, s[0]);
}

void appendBookAsUtf8(QByteArray &out, QByteArrayView book)
{
    const auto *p = reinterpret_cast<const unsigned char *>(book.data());
    const qsizetype n = book.size();
    const Utf8Of &table = utf8Table();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype run = asciiRun(p + i, n - i);
        out.append(book.data() + i, run);
        i += run;
        if (i >= n)
            break;
        const auto &s = table.seq[p[i]];
        out.append(s.data() + 1, s[0]);
        ++i;
    }
}

} // namespace TextEncoding
