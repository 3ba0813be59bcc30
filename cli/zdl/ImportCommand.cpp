/*
 * Runs zdl's import and vCard export. parse splits the words after the format into options and
 * positional arguments, and importCsv or importVCard checks them. Each import then opens the book
 * through openBook, turns the other program's file into records and hands them to finish, which
 * appends them to the book and saves the whole book to OUT. exportVCardCommand reads the book
 * itself, orders one category or all contacts as the list first shows them, and writes them as
 * vCards. The argument and input checks all come before the output is written, and each path
 * returns an exit code from usage, fail or 0.
 */
#include "ImportCommand.h"
#include "CliCommon.h"

#include "book/BookDocument.h"
#include "book/BookFile.h"
#include "book/FieldTable.h"
#include "core/Codec.h"
#include "core/WholeFile.h"
#include "exchange/BookImport.h"
#include "exchange/CsvImport.h"
#include "exchange/OutputList.h"
#include "exchange/TextEncoding.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

#include <QFileInfo>

#include <cstdio>
#include <optional>

// Each line opens with seven spaces so it lines up under the "usage: " that main's usage prints
// first; main prints these lines too.
const char *const ImportUsage = "       zdl import csv BOOK CSVFILE OUT --columns N[,N...] | --header [--delimiter C] "
                                "[--skip K] [--quoted] [--encoding NAME]\n"
                                "       zdl import vcard BOOK IN.vcf OUT\n"
                                "       zdl export vcard BOOK OUT.vcf [--version 3|4] [--category K]\n";

using Cli::fail;
using Cli::sameFile;

namespace {

// The error path for bad arguments: passes the reason and the import usage lines to Cli::usage and
// returns its result as the exit code.
int usage(const QString &why)
{
    return Cli::usage("zdl", why, ImportUsage);
}

// Options and positional arguments after "import FORMAT" or "export vcard".
struct Args
{
    // Words not taken as options or option values, in the order given; each command checks how
    // many there are.
    QStringList positional;
    // Each stays empty until its option is seen. parse refuses an option given a second time, so a
    // set value is always the first and only one.
    std::optional<QString> columns, delimiter, skip, encoding, version, category;
    // The flag options take no value, and repeating one is not refused.
    bool quoted = false;
    bool header = false;
};

// Scanning starts at index 2, past the command word and the format. The CSV options are recognised
// only for import csv, and --version and --category only for export, so import vcard --skip 1 is
// refused as not an option. Returns the first problem found, or an empty string when every word
// was taken.
QString parse(const QStringList &args, const QString &format, bool exporting, Args &a)
{
    const bool csv = !exporting && format == QLatin1String("csv");
    for (int i = 2; i < args.size(); ++i) {
        const QString &o = args[i];
        // Takes the next word as the option's value whatever it looks like: in --skip --header,
        // "--header" becomes the value of --skip. On success it moves i past the value so the loop
        // does not read it again.
        auto value = [&](std::optional<QString> &into) {
            if (i + 1 >= args.size())
                return QStringLiteral("%1 needs a value").arg(o);
            if (into)
                return QStringLiteral("%1 is given twice").arg(o);
            into = args[++i];
            return QString();
        };
        QString why;
        if (csv && o == QLatin1String("--columns"))
            why = value(a.columns);
        else if (csv && o == QLatin1String("--delimiter"))
            why = value(a.delimiter);
        else if (csv && o == QLatin1String("--skip"))
            why = value(a.skip);
        else if (csv && o == QLatin1String("--encoding"))
            why = value(a.encoding);
        else if (csv && o == QLatin1String("--quoted"))
            a.quoted = true;
        else if (csv && o == QLatin1String("--header"))
            a.header = true;
        else if (exporting && o == QLatin1String("--version"))
            why = value(a.version);
        else if (exporting && o == QLatin1String("--category"))
            why = value(a.category);
        else if (o.startsWith(QLatin1String("--")))
            why = QStringLiteral("%1 is not an option of %2 %3")
                      .arg(o, exporting ? QStringLiteral("export") : QStringLiteral("import"), format);
        else
            a.positional << o;
        // The first problem stops the scan; later words are not looked at.
        if (!why.isEmpty())
            return why;
    }
    return {};
}

// The book the contacts join: read whole and not encrypted. Empty when it
// is, else why not.
QString openBook(const QString &path, BookDocument &book)
{
    // A read failure is returned as the reader's own message.
    Result<BookContent> content = BookFile::read(path);
    if (!content)
        return content.message;
    // Writing what was read of a damaged book would lose the rest of it.
    if (!content.value.whole)
        return QStringLiteral("the book was not read whole (%1 of %2 bytes); nothing written")
            .arg(content.value.bytesRead)
            .arg(content.value.bytesTotal);
    // load takes the content by move, so content is not used after this line; the stamp is taken
    // from the file as it is now.
    book.load(std::move(content.value), path, WholeFile::stamp(path));
    // BookImport::refusal judges the loaded state; any reason it gives stops the import before a
    // record is added.
    if (const QString why = BookImport::refusal(book.state()); !why.isEmpty())
        return why + QStringLiteral("; nothing written");
    return {};
}

// "3,0,1": one field number (0 for none, 1 to 48) per column.
QString parseColumns(const QString &text, std::vector<int> &columns)
{
    // Every comma-separated part must be a whole number once trimmed. "3, 0,1" gives 3, 0 and 1,
    // while "3,,1" or a trailing comma leaves an empty part that toInt refuses. Numbers are
    // appended, so the caller passes an empty vector.
    for (const QString &part : text.split(u',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 0 || n > FieldTable::ContactFieldCount)
            return QStringLiteral("\"%1\" is not a field number from 0 (none) to %2")
                .arg(part.trimmed())
                .arg(FieldTable::ContactFieldCount);
        columns.push_back(n);
    }
    return {};
}

// Quiet when nothing was replaced; otherwise it prints one line on standard error and the import
// goes on.
void warnReplaced(const QString &file, qsizetype replaced)
{
    if (replaced > 0)
        std::fprintf(stderr, "zdl: %s: warning: %lld characters the book's code page cannot hold became \"?\"\n",
                     qPrintable(file), static_cast<long long>(replaced));
}

// Like warnReplaced, quiet at zero and only a warning otherwise.
void warnNotes(const QString &file, int toNotes)
{
    if (toNotes > 0)
        std::fprintf(stderr, "zdl: %s: warning: %d values had no field of their kind and went to the notes\n",
                     qPrintable(file), toNotes);
}

// The count is taken before the records are moved into BookImport::append, since the vector is not
// read after the move. The save keeps the book's encryption state as loaded, and the printed count
// is the number of records handed in.
int finish(const QString &out, BookDocument &book, std::vector<TEnreg> records)
{
    const size_t count = records.size();
    if (Status s = BookImport::append(book, std::move(records)); !s)
        return fail(out, s.message);
    if (Status s = BookFile::save(out, book.records(), book.state().BookEncrypted); !s)
        return fail(out, s.message);
    std::printf("imported: %zu\n", count);
    return 0;
}

// Checks run from the arguments to the files: the argument count, the --columns and --header
// choice, the column list, the options, --skip, --encoding and the file names, then the book, the
// delimiter against its code page, and the CSV file last.
int importCsv(const Args &a)
{
    if (a.positional.size() != 3)
        return usage(QStringLiteral("import csv takes BOOK CSVFILE OUT"));
    const QString &bookPath = a.positional[0], &csvPath = a.positional[1], &out = a.positional[2];
    if (a.columns && a.header)
        return usage(QStringLiteral("--columns and --header cannot be given together: the columns are named either "
                                    "by number or by the file's first line"));
    if (!a.columns && !a.header)
        return usage(QStringLiteral("--columns or --header is needed: the field number each column fills (0 for "
                                    "none), or the file's first line naming the columns"));
    // Stays empty under --header, where the roles come from the headings instead.
    std::vector<int> columns;
    if (a.columns)
        if (const QString why = parseColumns(*a.columns, columns); !why.isEmpty())
            return usage(why);
    CsvImport::Options options;
    options.quoted = a.quoted;
    // Kept as text for now, because the byte it becomes depends on the book's code page, which is
    // known only once the book is open.
    std::optional<QString> delimiter;
    if (a.delimiter)
        // A tab is hard to type in a script: "\t" stands for it.
        delimiter = *a.delimiter == QLatin1String("\\t") ? QStringLiteral("\t") : *a.delimiter;
    // Checked here with the delimiter still at its default, and again below once the delimiter
    // byte is set.
    if (const QString why = CsvImport::problem(options); !why.isEmpty())
        return usage(why);
    // 0 when --skip is absent; a value that is not a whole number, or is below 0, is refused.
    int skip = 0;
    if (a.skip) {
        bool ok = false;
        skip = a.skip->toInt(&ok);
        if (!ok || skip < 0)
            return usage(QStringLiteral("--skip takes a number of lines from 0 up"));
    }
    // Stays empty when --encoding is not given; a name that is given must be one TextEncoding
    // knows.
    QByteArray encoding;
    if (a.encoding) {
        encoding = a.encoding->toLatin1();
        if (!TextEncoding::isKnown(encoding))
            return usage(QStringLiteral("unknown encoding \"%1\"").arg(*a.encoding));
    }
    // OUT is compared with the CSV file only.
    if (sameFile(out, csvPath))
        return fail(out, QStringLiteral("the import would overwrite the file it reads; nothing written"));

    BookDocument book;
    if (const QString why = openBook(bookPath, book); !why.isEmpty())
        return fail(bookPath, why);
    if (delimiter) {
        // One byte of the book's code page: any character of Windows-1252,
        // an ASCII one in a UTF-8 book.
        bool lossless = true;
        // A tab given as "\t" arrives here already turned into a real tab character.
        const QByteArray b = book.codec().encode(*delimiter, &lossless);
        // For example "é" gives two bytes in a UTF-8 book and is refused.
        if (!lossless || b.size() != 1)
            return usage(QStringLiteral("--delimiter takes one character of the book's code page"));
        options.delimiter = b[0];
        // Checked again now that the delimiter is the chosen byte.
        if (const QString why = CsvImport::problem(options); !why.isEmpty())
            return usage(why);
    }
    // An empty encoding is passed on as it is, together with the book's code page.
    Result<CsvImport::Source> source = CsvImport::load(csvPath, encoding, book.codec().page());
    if (!source)
        return fail(csvPath, source.message);
    // Characters the conversion could not keep are only warned about.
    warnReplaced(csvPath, source.value.text.replaced);
    // With --columns nothing is guessed, so a missing --delimiter or --quoted keeps the Options
    // defaults.
    if (a.header && (!delimiter || !a.quoted)) {
        // Read as the dialog reads a file: what is not said is guessed from
        // the first lines.
        const CsvImport::Guess g = CsvImport::guess(source.value.text.text);
        if (!delimiter)
            options.delimiter = g.delimiter;
        if (!a.quoted)
            options.quoted = g.quoted;
    }
    // The table is parsed once, with the final options; the headings and the records are both read
    // from it.
    const CsvImport::Table table = CsvImport::Table::parse(source.value.text, options);
    std::vector<ColumnRoles::Role> roles;
    if (a.header) {
        // The first line after the skipped ones names the columns, as the
        // dialog matches them, and is not a contact.
        QStringList headings;
        // A --skip at or past the end of the table leaves no headings, and the roles are built
        // from an empty list.
        if (skip < table.rowCount())
            for (int c = 0; c < table.columnCount(); ++c)
                headings << book.codec().decode(table.cell(skip, c)).trimmed();
        roles = ColumnRoles::fromHeadings(headings);
        // The heading line is skipped along with the others: with --skip 2 the third line names
        // the columns and the contacts start on the fourth.
        ++skip;
    } else {
        // One role for each number given, in column order.
        for (const int n : columns)
            roles.push_back(ColumnRoles::Role::forField(n));
    }
    // Under --header, skip already counts the heading line.
    const std::vector<bool> checks = CsvImport::defaultChecks(table, skip);
    // Printed to standard output before any record is added; it is the encoding load reports for
    // the file, whether or not --encoding named one.
    std::printf("encoding: %s\n", source.value.encoding.constData());
    int toNotes = 0;
    // toNotes counts the values that had no field of their own.
    std::vector<TEnreg> records = CsvImport::records(table, roles, checks, &toNotes);
    warnNotes(csvPath, toNotes);
    return finish(out, book, std::move(records));
}

// Follows the same order as importCsv: the count, OUT against the input, the book, then the file.
// Reader warnings go to standard error and do not stop the import.
int importVCard(const Args &a)
{
    if (a.positional.size() != 3)
        return usage(QStringLiteral("import vcard takes BOOK IN.vcf OUT"));
    const QString &bookPath = a.positional[0], &in = a.positional[1], &out = a.positional[2];
    if (sameFile(out, in))
        return fail(out, QStringLiteral("the import would overwrite the file it reads; nothing written"));
    BookDocument book;
    if (const QString why = openBook(bookPath, book); !why.isEmpty())
        return fail(bookPath, why);
    Result<VCardReader::Outcome> cards = VCardReader::read(in, book.codec().page());
    if (!cards)
        return fail(in, cards.message);
    for (const QString &w : VCardReader::warnings(cards.value))
        std::fprintf(stderr, "zdl: %s: warning: %s\n", qPrintable(in), qPrintable(w));
    return finish(out, book, std::move(cards.value.records));
}

} // namespace

// args[1] is the format. It is checked before parse, so parse's messages always name csv or vcard;
// the options then go to the reader of that format.
int importCommand(const QStringList &args)
{
    if (args.size() < 2)
        return usage(QStringLiteral("which format: csv or vcard?"));
    const QString format = args[1];
    if (format != QLatin1String("csv") && format != QLatin1String("vcard"))
        return usage(QStringLiteral("unknown format \"%1\"").arg(format));
    Args a;
    if (const QString why = parse(args, format, false, a); !why.isEmpty())
        return usage(why);
    return format == QLatin1String("csv") ? importCsv(a) : importVCard(a);
}

// main sends only "export vcard ..." here, so parse starts past those two words; --version and
// --category are its only options.
int exportVCardCommand(const QStringList &args)
{
    Args a;
    if (const QString why = parse(args, QStringLiteral("vcard"), true, a); !why.isEmpty())
        return usage(why);
    if (a.positional.size() != 2)
        return usage(QStringLiteral("export vcard takes BOOK OUT.vcf"));
    const QString &bookPath = a.positional[0], &out = a.positional[1];
    // 3.0 by default; "3" or "3.0", and "4" or "4.0", are the accepted spellings.
    VCardWriter::Version version = VCardWriter::Version::V3;
    if (a.version) {
        if (*a.version == QLatin1String("4") || *a.version == QLatin1String("4.0"))
            version = VCardWriter::Version::V4;
        else if (*a.version != QLatin1String("3") && *a.version != QLatin1String("3.0"))
            return usage(QStringLiteral("--version takes 3 or 4"));
    }
    // Stays 0 without --category, since a value that is given must be 1 or more.
    int category = 0;
    if (a.category) {
        bool ok = false;
        category = a.category->toInt(&ok);
        if (!ok || category < 1)
            return usage(QStringLiteral("--category takes a category number from 1 up"));
    }
    if (sameFile(out, bookPath))
        return fail(out, QStringLiteral("the export would overwrite its own input; nothing written"));
    // Read directly rather than through openBook: a book read only in part is exported with a
    // warning, as nothing is written back to it.
    Result<BookContent> content = BookFile::read(bookPath);
    if (!content)
        return fail(bookPath, content.message);
    // Refused because the stored texts of an encrypted book say nothing until it is decrypted.
    if (content.value.encrypted != 0)
        return fail(bookPath,
                    QStringLiteral("the book is encrypted: decrypt it before exporting vCards; nothing written"));
    if (!content.value.whole)
        std::fprintf(stderr, "zdl: %s: warning: the file was not read whole: %zu contacts read\n", qPrintable(bookPath),
                     content.value.records.size());
    OutputListState output;
    // Orders the contacts of the category as the list first shows them.
    output.build(OutputRows::defaultOrder(content.value.records, category), false);
    int leftOut = 0;
    // VCardWriter gets both the records and the ordered rows, and counts through leftOut the
    // birthdays it could not write.
    if (Status s = VCardWriter::save(out, content.value.records, output.records(), version, &leftOut,
                                     BookCodec::detect(content.value.records, CodePage::Utf8));
        !s)
        return fail(out, s.message);
    // A warning only; the file is already saved and the exit code stays 0.
    if (leftOut > 0)
        std::fprintf(stderr, "zdl: %s: warning: %d birthdays are not dates and vCard 3.0 cannot hold them as text\n",
                     qPrintable(out), leftOut);
    return 0;
}
