// The template engine must take any template and any field values, and give
// exactly what the plain definition gives: every line filled by one replace
// step per macro, in order, each on the result of the one before, every
// value escaped as text of the page.
//
// Input: the template, then field values, separated by NUL bytes; the
// values go round the slots of two records.
#include "book/FieldTable.h"
#include "exchange/TemplateEngine.h"

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray escape(QByteArray v)
{
    return v.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
}

// An item macro's value: its text escaped, or each child escaped and
// followed by the separator.
QByteArray pageValue(const TEnreg &record, const FieldInfo &f)
{
    if (!f.isChildren())
        return escape(record.textCopy(f.slot));
    QByteArray out;
    for (int c = 0; c < f.slotCount; ++c)
        out += escape(record.textCopy(f.slot + c)) + TemplateEngine::ChildSeparator;
    return out;
}

QByteArray stepByStep(const QList<QByteArray> &tpl, const std::vector<TEnreg> &book, const std::vector<int> &output,
                      int bookCount)
{
    qsizetype b = -1, e = -1;
    for (qsizetype i = 0; i < tpl.size(); ++i) {
        if (tpl[i].contains(TemplateEngine::BeginMarker))
            b = i;
        if (tpl[i].contains(TemplateEngine::EndMarker))
            e = i;
    }
    if (b < 0 || e <= b)
        return {};
    auto globals = [](QByteArray &line, int total) {
        const QByteArray values[] = {"05/03/2024", "14:07:09", QByteArray::number(total), "b&amp;&lt;$$DATE&gt;.zdl",
                                     "/no/such/",  "-1"};
        for (int g = 0; g < 6; ++g)
            TemplateEngine::replaceMacro(line, TemplateEngine::globalMacros()[size_t(g)], values[g]);
    };
    QByteArray out, line;
    for (qsizetype i = 0; i < tpl.size(); ++i) {
        line = tpl[i];
        if (i == b || i == e) {
            TemplateEngine::replaceMacro(line, i == b ? TemplateEngine::BeginMarker : TemplateEngine::EndMarker, "");
        } else if (i < b || i > e) {
            globals(line, bookCount);
        } else {
            continue;
        }
        out += line + "\r\n";
        if (i == b)
            for (int record : output)
                for (qsizetype k = b + 1; k < e; ++k) {
                    QByteArray item = tpl[k];
                    for (int n : TemplateEngine::itemFieldOrder()) {
                        const FieldInfo &f = *FieldTable::byNumber(n);
                        TemplateEngine::replaceMacro(item, f.macro, pageValue(book[size_t(record)], f));
                    }
                    globals(item, bookCount - 1);
                    out += item + "\r\n";
                }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\0');
    const QList<QByteArray> tpl = parts[0].split('\n');

    std::vector<TEnreg> book(2);
    for (qsizetype i = 1; i < parts.size(); ++i)
        book[size_t(i % 2)].setText(int((i / 2) % TEnreg::TextCount), parts[i]);
    const std::vector<int> output{1, 0, 1};

    TemplateEngine::Context context;
    context.BookCount = 7;
    context.BookFileName = QStringLiteral("/no/such/b&<$$DATE>.zdl");
    context.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    const TemplateEngine::Outcome o = TemplateEngine::render(tpl, book, output, context);
    if (o.ok() != !o.bytes.isEmpty() || o.bytes != stepByStep(tpl, book, output, context.BookCount))
        std::abort();

    bool lossless = true;
    TemplateEngine::linesOfFile(parts[0], &lossless);
    return 0;
}
