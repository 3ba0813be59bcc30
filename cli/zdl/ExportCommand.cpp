/*
 * Turns the words after "export" into a CSV, SQL or HTML file written whole, in fixed steps. parse
 * fills Args and exportCommand checks the category, field list and encoding. It then refuses an
 * output that names an existing input, reads the book and lists the category's contacts in the
 * list's first order. Last it builds the bytes with the book's code page and saves them. Errors in
 * the words return 2 through usage; errors in the files return 1 through fail; nothing is saved
 * unless the whole output was built.
 */
#include "ExportCommand.h"
#include "CliCommon.h"
#include "book/BookCodec.h"

#include "book/BookFile.h"
#include "core/Codec.h"
#include "core/FileErrors.h"
#include "core/WholeFile.h"
#include "exchange/CsvExport.h"
#include "exchange/ExportEncoding.h"
#include "exchange/OutputList.h"
#include "exchange/SqlExport.h"
#include "exchange/TemplateEngine.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>

// Cli::usage prints these after "usage:" with no newline of its own, so each line ends in one.
const char *const ExportUsage =
    "       zdl export csv BOOK OUT --fields N[,N...] [--delimiter C] [--replace TEXT] [--header] [--category K]\n"
    "                  [--encoding windows-1252|utf-8]\n"
    "       zdl export sql BOOK OUT --fields N[,N...] [--table NAME] [--update] [--drop] [--create] [--category K]\n"
    "                  [--encoding windows-1252|utf-8]\n"
    "       zdl export html BOOK TEMPLATE OUT [--category K]\n";

using Cli::fail;
using Cli::sameFile;

namespace {

// Every word error of export leaves with exit code 2 and these usage lines.
int usage(const QString &why)
{
    return Cli::usage("zdl export", why, ExportUsage);
}

// The optional fields tell an option left out from one given, so value can reject an option given
// twice and exportCommand checks only those present.
struct Args
{
    QString format, book, templ, out;
    std::optional<QString> fields, delimiter, replace, table, category, encoding;
    bool header = false, update = false, drop = false, create = false;
};

// Parses what follows "export"; an empty text when all is well, else why not.
QString parse(const QStringList &args, Args &a)
{
    // args[0] is the word "export" itself, so fewer than two words means no format was named.
    if (args.size() < 2)
        return QStringLiteral("which format: csv, sql or html?");
    a.format = args[1];
    const bool html = a.format == QLatin1String("html");
    const bool csv = a.format == QLatin1String("csv");
    const bool sql = a.format == QLatin1String("sql");
    if (!html && !csv && !sql)
        return QStringLiteral("unknown format \"%1\"").arg(a.format);
    QStringList positional;
    // An option is matched only for its formats; one from another format falls through to the "--"
    // test, so "--table" with csv gives "--table is not an option of export csv". Any word not
    // starting with "--" is positional.
    for (int i = 2; i < args.size(); ++i) {
        const QString &o = args[i];
        // Takes the next word as the value and steps i past it, so that word is never read as an
        // option, even when it starts with "--" (as in "--replace --").
        auto value = [&](std::optional<QString> &into) {
            if (i + 1 >= args.size())
                return QStringLiteral("%1 needs a value").arg(o);
            if (into)
                return QStringLiteral("%1 is given twice").arg(o);
            into = args[++i];
            return QString();
        };
        QString why;
        if (o == QLatin1String("--category"))
            why = value(a.category);
        else if (!html && o == QLatin1String("--fields"))
            why = value(a.fields);
        else if (!html && o == QLatin1String("--encoding"))
            why = value(a.encoding);
        else if (csv && o == QLatin1String("--delimiter"))
            why = value(a.delimiter);
        else if (csv && o == QLatin1String("--replace"))
            why = value(a.replace);
        else if (csv && o == QLatin1String("--header"))
            a.header = true;
        else if (sql && o == QLatin1String("--table"))
            why = value(a.table);
        else if (sql && o == QLatin1String("--update"))
            a.update = true;
        else if (sql && o == QLatin1String("--drop"))
            a.drop = true;
        else if (sql && o == QLatin1String("--create"))
            a.create = true;
        else if (o.startsWith(QLatin1String("--")))
            why = QStringLiteral("%1 is not an option of export %2").arg(o, a.format);
        else
            positional << o;
        if (!why.isEmpty())
            return why;
    }
    // OUT is always the last positional word: the second for csv and sql, the third for html,
    // after TEMPLATE.
    const int wanted = html ? 3 : 2;
    if (positional.size() != wanted)
        return html ? QStringLiteral("export html takes BOOK TEMPLATE OUT")
                    : QStringLiteral("export %1 takes BOOK OUT").arg(a.format);
    a.book = positional[0];
    a.templ = html ? positional[1] : QString();
    a.out = positional.last();
    // Checked only after the positional words, so a wrong count is reported before a missing
    // --fields.
    if (!html && !a.fields)
        return QStringLiteral("--fields is needed: the field numbers to export, in order");
    return {};
}

// "3,1,2" into field numbers 1 to 48, each once.
QString parseFields(const QString &text, std::vector<int> &fields)
{
    // Keeps the order given: "3,1,2" yields 3, 1, 2. An empty part ("1,,2") does not convert and
    // fails; "2,2" fails as listed twice. On failure the vector may hold the numbers before it,
    // but the caller stops.
    std::set<int> seen;
    for (const QString &part : text.split(u',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 48)
            return QStringLiteral("\"%1\" is not a field number from 1 to 48").arg(part.trimmed());
        if (!seen.insert(n).second)
            return QStringLiteral("field %1 is listed twice").arg(n);
        fields.push_back(n);
    }
    return {};
}

// Any problem code not named here gets the general message.
QString templateProblem(int problem)
{
    switch (problem) {
    case TemplateEngine::NoBeginLine: return QStringLiteral("no line holds $$ITEM_BEGIN");
    case TemplateEngine::NoEndLine: return QStringLiteral("no line holds $$ITEM_END");
    case TemplateEngine::EndBeforeBegin:
        return QStringLiteral("the last line holding $$ITEM_END must come after the last line holding $$ITEM_BEGIN");
    }
    return QStringLiteral("the template cannot be used");
}

} // namespace

int exportCommand(const QStringList &args)
{
    Args a;
    if (const QString why = parse(args, a); !why.isEmpty())
        return usage(why);

    // Stays 0 when --category is absent; a given value must be a whole number of 1 or more.
    int category = 0;
    if (a.category) {
        bool ok = false;
        category = a.category->toInt(&ok);
        if (!ok || category < 1)
            return usage(QStringLiteral("--category takes a category number from 1 up"));
    }
    std::vector<int> fields;
    if (a.fields)
        if (const QString why = parseFields(*a.fields, fields); !why.isEmpty())
            return usage(why);
    // Windows-1252 unless --encoding names another that fromName accepts.
    auto encoding = ExportEncoding::Encoding::Windows1252;
    if (a.encoding && !ExportEncoding::fromName(*a.encoding, encoding))
        return usage(QStringLiteral("--encoding takes windows-1252 or utf-8, not \"%1\"").arg(*a.encoding));
    // sameFile is true only when both names exist, so a new OUT always passes; the check comes
    // before anything is read or written.
    if (sameFile(a.out, a.book) || (!a.templ.isEmpty() && sameFile(a.out, a.templ)))
        return fail(a.out, QStringLiteral("the export would overwrite its own input; nothing written"));

    Result<BookContent> content = BookFile::read(a.book);
    if (!content)
        return fail(a.book, content.message);
    const std::vector<TEnreg> &book = content.value.records;
    // An encrypted book is still exported; only this warning is added.
    if (content.value.encrypted != 0)
        std::fprintf(stderr, "zdl: %s: the book is encrypted; its texts are exported as they are stored\n",
                     qPrintable(a.book));

    // Every contact of the category, in the list's first order, as the
    // window exports them with its check boxes hidden.
    OutputListState output;
    output.build(OutputRows::defaultOrder(book, category), false);
    // The book's code page, decided as a window decides it on loading.
    const BookCodec codec(content.value.encrypted != 0 ? CodePage::Windows1252
                                                       : BookCodec::detect(book, CodePage::Utf8));
    // Encodes into the book's code page and reports whether every character survived; out is
    // filled either way.
    const auto inCodePage = [&codec](const QString &text, QByteArray &out) {
        bool lossless = true;
        out = codec.encode(text, &lossless);
        return lossless;
    };
    qsizetype replaced = 0;

    Result<QByteArray> bytes;
    if (a.format == QLatin1String("csv")) {
        CsvExport::Options o;
        o.fields = fields;
        o.header = a.header;
        o.encoding = encoding;
        // inCodePage runs first and fills o.delimiter, then its length is tested: "--delimiter ;"
        // gives one byte and passes, an empty value gives none and passes, "ab" gives two and is
        // refused.
        if (a.delimiter && (!inCodePage(*a.delimiter, o.delimiter) || o.delimiter.size() > 1))
            return usage(QStringLiteral("--delimiter takes one character of the book's code page, or nothing"));
        if (a.replace && !inCodePage(*a.replace, o.replacement))
            return usage(QStringLiteral("--replace holds characters the book's code page cannot keep"));
        o.page = codec.page();
        // The builder counts here the characters it wrote as "?"; the count is read only after the
        // save.
        o.replaced = &replaced;
        bytes = CsvExport::build(book, output.records(), o);
    } else if (a.format == QLatin1String("sql")) {
        SqlExport::Options o;
        o.fields = fields;
        o.update = a.update;
        o.drop = a.drop;
        o.create = a.create;
        o.encoding = encoding;
        if (a.table && !inCodePage(*a.table, o.table))
            return usage(QStringLiteral("--table holds characters the book's code page cannot keep"));
        o.page = codec.page();
        o.replaced = &replaced;
        bytes = SqlExport::build(book, output.records(), o);
    } else {
        // A template is read like any file from outside: only a regular
        // file, and never more than the dialog would take.
        const Result<QByteArray> read = WholeFile::read(a.templ, TemplateEngine::MaxFileBytes);
        if (!read)
            return fail(a.templ, read.message);
        const QByteArray &text = read.value;
        bool lossless = true;
        // lossless turns false when a line holds characters that do not convert, and the template
        // is then refused whole.
        const QList<QByteArray> lines = TemplateEngine::linesOfFile(text, &lossless);
        if (!lossless)
            return fail(a.templ, QStringLiteral("the template holds characters the book's code page cannot keep; "
                                                "nothing written"));
        TemplateEngine::Context context;
        context.BookCount = int(book.size());
        context.BookFileName = QFileInfo(a.book).absoluteFilePath();
        context.page = codec.page();
        const TemplateEngine::Outcome outcome = TemplateEngine::render(lines, book, output.records(), context);
        // Each problem gets its own line on standard error; fail's return of 1 is ignored until
        // the closing "nothing written".
        if (!outcome.ok()) {
            for (const int p : outcome.problems)
                fail(a.templ, templateProblem(p));
            return fail(a.templ, QStringLiteral("nothing written"));
        }
        bytes = Result<QByteArray>::success(outcome.bytes);
    }
    // A build error from CSV or SQL ends here, before OUT is touched.
    if (!bytes)
        return fail(a.out, bytes.message + QStringLiteral("; nothing written"));
    if (const Status s = WholeFile::save(a.out, bytes.value); !s)
        return fail(a.out, s.message);
    // The warning comes only after a save that worked, and the exit code stays 0.
    if (replaced > 0)
        std::fprintf(stderr, "zdl: %s: warning: %lld characters Windows-1252 cannot hold were written as \"?\"\n",
                     qPrintable(a.out), static_cast<long long>(replaced));
    return 0;
}
