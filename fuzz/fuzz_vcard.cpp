// The vCard reader must take any bytes: no crash, no read past the data.
// What it reads, written as vCard 4.0 (or 3.0, when every birthday is a
// date) and read again, gives the same contacts, every value in a text of
// its own; the writer's lines stay within 75 octets of whole UTF-8.
#include "exchange/TextEncoding.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace {

void checkLines(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype nl = bytes.indexOf("\r\n", start);
        if (nl < 0)
            std::abort(); // every line ends with CR LF
        const QByteArrayView line(bytes.constData() + start, nl - start);
        if (line.size() > 75 || line.contains('\r') || line.contains('\n') || !TextEncoding::isUtf8(line))
            std::abort();
        start = nl + 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const VCardReader::Outcome first = VCardReader::parse(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (int(first.records.size()) + first.emptyCards != first.cards)
        std::abort();
    std::vector<int> all(first.records.size());
    std::iota(all.begin(), all.end(), 0);
    for (const auto v : {VCardWriter::Version::V3, VCardWriter::Version::V4}) {
        const VCardWriter::Outcome out = VCardWriter::build(first.records, all, v);
        checkLines(out.bytes);
        const VCardReader::Outcome again = VCardReader::parse(out.bytes);
        if (again.replaced != 0 || again.notKept != 0 || again.toNotes != 0 || again.cards != int(first.records.size()))
            std::abort();
        if ((v == VCardWriter::Version::V4 || out.birthdaysLeftOut == 0) && again.records != first.records)
            std::abort();
    }
    return 0;
}
