// The call log reader must take any bytes: no crash, never more entries
// than the bytes could hold, and what it read writes back in as many bytes
// as it read.
#include "comm/CallLog.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CallLog::Content c = CallLog::parse(bytes);
    if (c.entries.size() * 28 > size)
        std::abort();
    QByteArray again;
    for (const TLog &e : c.entries)
        again += CallLog::encode(e);
    // Every entry read took as many bytes as it writes (a negative length
    // reads as an empty text and writes back as 0).
    if (c.whole ? again.size() != bytes.size() : again.size() > bytes.size())
        std::abort();
    const CallLog::Content back = CallLog::parse(again);
    if (!back.whole || back.entries.size() != c.entries.size())
        std::abort();
    for (const TLog &e : c.entries)
        (void)CallLog::fromDays(e.Start);
    return 0;
}
