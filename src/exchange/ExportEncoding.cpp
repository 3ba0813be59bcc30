#include "exchange/ExportEncoding.h"

#include "core/ByteScan.h"
#include "core/Codec.h"
#include "exchange/TextEncoding.h"

#include <QString>

#include <array>
#include <cstring>

namespace ExportEncoding {

namespace {

// The UTF-8 bytes of each code page byte from 0x80 up: two or three.
struct HighBytes
{
    std::array<std::array<char, 3>, 128> bytes{};
    std::array<quint8, 128> size{};
};

const HighBytes &highBytes()
{
    static const HighBytes table = [] {
        HighBytes t;
        for (int b = 0x80; b < 0x100; ++b) {
            const char c = char(b);
            const QByteArray utf8 = Codec::decode(QByteArrayView(&c, 1)).toUtf8();
            Q_ASSERT(utf8.size() >= 2 && utf8.size() <= 3);
            std::memcpy(t.bytes[size_t(b - 0x80)].data(), utf8.constData(), size_t(utf8.size()));
            t.size[size_t(b - 0x80)] = quint8(utf8.size());
        }
        return t;
    }();
    return table;
}

} // namespace

bool fromName(QStringView name, Encoding &encoding)
{
    if (name.compare(u"windows-1252", Qt::CaseInsensitive) == 0)
        encoding = Encoding::Windows1252;
    else if (name.compare(u"utf-8", Qt::CaseInsensitive) == 0)
        encoding = Encoding::Utf8;
    else
        return false;
    return true;
}

QByteArray convert(QByteArray bytes, Encoding encoding, bool byteOrderMark)
{
    if (encoding == Encoding::Windows1252)
        return bytes;
    // Most of an export is ASCII, which UTF-8 keeps as it is: runs of it
    // are copied whole, and only the bytes from 0x80 up are looked up. A
    // first walk counts them, so the file is made in room of its own size.
    static constexpr ByteScan::Stops high({}, true);
    const HighBytes &table = highBytes();
    const char *p = bytes.constData();
    const qsizetype n = bytes.size();
    auto walk = [&](auto &&ascii, auto &&other) {
        for (qsizetype from = 0; from < n;) {
            const qsizetype run = ByteScan::firstStop(p + from, n - from, high);
            ascii(from, run);
            from += run;
            if (from < n)
                other(size_t(static_cast<unsigned char>(p[from++])) - 0x80);
        }
    };
    const qsizetype bom = byteOrderMark ? qsizetype(sizeof(ByteOrderMark) - 1) : 0;
    qsizetype size = bom;
    walk([&](qsizetype, qsizetype run) { size += run; }, [&](size_t b) { size += table.size[b]; });
    QByteArray out(size, Qt::Uninitialized);
    char *w = out.data();
    std::memcpy(w, ByteOrderMark, size_t(bom));
    w += bom;
    walk(
        [&](qsizetype from, qsizetype run) {
            std::memcpy(w, p + from, size_t(run));
            w += run;
        },
        [&](size_t b) {
            std::memcpy(w, table.bytes[b].data(), table.size[b]);
            w += table.size[b];
        });
    Q_ASSERT(w == out.constData() + size);
    return out;
}

QByteArray convert(QByteArray bytes, CodePage page, Encoding encoding, bool byteOrderMark, qsizetype *replaced)
{
    if (replaced)
        *replaced = 0;
    if (page != CodePage::Utf8)
        return convert(std::move(bytes), encoding, byteOrderMark);
    if (encoding == Encoding::Utf8)
        return byteOrderMark ? QByteArray(ByteOrderMark) + bytes : bytes;
    QByteArray out;
    out.reserve(bytes.size());
    const qsizetype lost = TextEncoding::appendUtf8AsBook(out, bytes);
    if (replaced)
        *replaced = lost;
    return out;
}

} // namespace ExportEncoding
