// The template reader must take any bytes: a template or a message, never a
// crash, and a template it accepts must come back the same through the
// writer.
#include "report/ReportTemplate.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result<Report::Template> t = Report::parse(input);
    if (t.ok == !t.message.isEmpty())
        std::abort();
    if (t) {
        const Result<Report::Template> again = Report::parse(Report::serialize(t.value));
        if (!again || !(again.value == t.value))
            std::abort();
    }
    return 0;
}
