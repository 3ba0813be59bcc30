// Import and vCard export at scale, each against a plain read or a plain
// write+fsync of the same bytes in the same run: the CSV import's preview
// (read, guess the encoding, convert, split, cut the first screen of cells)
// and the import of every row; vCard export and import. When Debian's
// `abook` is on the PATH, its --convert between its own format and
// CSV/vCard is timed on the same contacts, per contact, as a peer.
//
//   bench_import [--quick]
#include "BookGenerator.h"
#include "book/BookDocument.h"
#include "core/Codec.h"
#include "core/WholeFile.h"
#include "exchange/BookImport.h"
#include "exchange/CsvExport.h"
#include "exchange/CsvImport.h"
#include "exchange/ImportPreview.h"
#include "exchange/TextEncoding.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <numeric>
#include <unistd.h>

namespace {

// Median time to write the bytes to path and fsync them, the baseline for the vCard export.
double plainWrite(const QString &path, const QByteArray &bytes, int runs)
{
    return medianMs(runs, [&] {
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        out.flush();
        fsync(out.handle());
    });
}

// Prints one result line: the time, the baseline's name and time, their ratio, and the target; 600
// ms against a 50 ms read gives a ratio of 12.0.
void row(const char *what, double ms, const char *base, double baseMs, const char *target)
{
    std::printf("%-44s %9.1f ms   %-18s %8.1f ms   x%6.1f   %s\n", what, ms, base, baseMs, ms / baseMs, target);
}

// The book as the CSV of ten fields that other programs write: UTF-8.
QByteArray csvOf(const std::vector<TEnreg> &book)
{
    CsvExport::Options o;
    // The same ten field numbers, in the same order, as the import mapping below, so each column
    // goes back to the field it came from.
    o.fields = {1, 2, 5, 6, 7, 10, 15, 17, 24, 23};
    std::vector<int> all(book.size());
    std::iota(all.begin(), all.end(), 0);
    const QByteArray cp = CsvExport::build(book, all, o).value;
    QByteArray utf8;
    // Reserves a twentieth more than the source because some characters take more bytes in UTF-8;
    // 10 MB of source reserves 10.5 MB.
    utf8.reserve(cp.size() + cp.size() / 20);
    TextEncoding::appendBookAsUtf8(utf8, cp);
    return utf8;
}

// Seconds abook takes for one conversion, or -1.
double abookSeconds(const QString &abook, const QStringList &args)
{
    QProcess p;
    QElapsedTimer t;
    // The clock starts before the process does, so abook's figure includes its start-up.
    t.start();
    p.start(abook, args);
    // Waits at most 600000 ms, ten minutes; a timeout or a non-zero exit code gives -1.
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const int count = quick ? 20000 : 100000;
    const int runs = quick ? 3 : 5;
    QTemporaryDir dir;
    // Seed 3, so this book differs from the one built with the default seed 1.
    const std::vector<TEnreg> book = generateBook(count, 3);
    std::printf("%d contacts (%s)\n\n", count, quick ? "quick" : "full");

    // --- CSV import ---
    const QString csvPath = dir.filePath(QStringLiteral("in.csv"));
    const QByteArray csv = csvOf(book);
    // Written once; each timed run then reads it back from this file.
    WholeFile::save(csvPath, csv);
    std::printf("CSV: %d lines, 10 fields, %.1f MB, UTF-8\n", count, double(csv.size()) / (1 << 20));
    const double read = plainReadMs(csvPath, runs);
    // Summed over every run and never printed; it only makes the reads of the cells count.
    int shown = 0;
    const double preview = medianMs(runs, [&] {
        Result<CsvImport::Source> src = CsvImport::load(csvPath);
        const CsvImport::Table t = CsvImport::Table::parse(src.value.text, {});
        // The first screen of the preview: forty rows of every column.
        for (int r = 0; r < 40 && r < t.rowCount(); ++r)
            for (int c = 0; c < t.columnCount(); ++c)
                shown += int(t.cell(r, c).size());
    });
    row("preview (read, guess, convert, split, show)", preview, "plain read", read, "<= 500 ms");
    // The same through the dialog's model, as the view asks for its first screen.
    const double model = medianMs(runs, [&] {
        Result<CsvImport::Source> src = CsvImport::load(csvPath);
        CsvImport::Table t = CsvImport::Table::parse(src.value.text, {});
        // The checks are taken from the table before it is moved into the model.
        std::vector<bool> checks = CsvImport::defaultChecks(t);
        ImportPreview preview;
        preview.setTable(std::move(t), std::move(checks));
        for (int r = 0; r < 40 && r < preview.rowCount(); ++r)
            for (int c = 0; c < preview.columnCount(); ++c)
                shown += int(preview.index(r, c).data().toString().size());
    });
    row("preview model (the same, data() per cell)", model, "plain read", read, "<= 500 ms");
    Result<CsvImport::Source> src = CsvImport::load(csvPath);
    const CsvImport::Table table = CsvImport::Table::parse(src.value.text, {});
    const std::vector<int> fields{1, 2, 5, 6, 7, 10, 15, 17, 24, 23};
    size_t imported = 0;
    // A fresh document per run, so each run imports into an empty book; imported keeps the last
    // run's count for the check below.
    const double importMs = medianMs(runs, [&] {
        BookDocument target;
        BookImport::append(target, CsvImport::records(table, fields, CsvImport::defaultChecks(table)));
        imported = size_t(target.count());
    });
    row("import of every row into the book", importMs, "plain read", read, "<= 1000 ms");
    // Parsed with ';' as delimiter and quoting on, on a file whose separators are commas; only the
    // column count is used.
    const double quotedPreview = medianMs(runs, [&] {
        Result<CsvImport::Source> s = CsvImport::load(csvPath);
        const CsvImport::Table t = CsvImport::Table::parse(s.value.text, {';', true});
        shown += t.columnCount();
    });
    row("preview with quoting on", quotedPreview, "plain read", read, "");
    if (imported != size_t(count))
        std::printf("!! imported %zu of %d rows\n", imported, count);

    // A file of another program: headings, quoted data lines, kinds given
    // per row, ISO birthdays, a value that goes to the notes.
    QByteArray layout = "Given Name,Family Name,Birthday,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,"
                        "Phone 2 - Value,E-mail 1 - Value\r\n";
    // Each row carries eight quoted values, including two phones of the same kind and an e-mail
    // value holding two addresses joined by :::.
    for (int i = 0; i < count; ++i)
        layout += "\"Name" + QByteArray::number(i) + "\",\"Surname\",\"1985-03-14\",\"Mobile\",\"+1 555 "
                  + QByteArray::number(i) + "\",\"Mobile\",\"555 2\",\"a" + QByteArray::number(i)
                  + "@example.org ::: b@example.org\"\r\n";
    const QString layoutPath = dir.filePath(QStringLiteral("layout.csv"));
    WholeFile::save(layoutPath, layout);
    const double layoutRead = plainReadMs(layoutPath, runs);
    int toNotes = 0;
    const double byHeadings = medianMs(runs, [&] {
        Result<CsvImport::Source> s = CsvImport::load(layoutPath);
        // The delimiter and quoting are guessed from the text first, then used to parse it.
        const CsvImport::Guess g = CsvImport::guess(s.value.text.text);
        const CsvImport::Table t = CsvImport::Table::parse(s.value.text, {g.delimiter, g.quoted});
        QStringList headings;
        for (int c = 0; c < t.columnCount(); ++c)
            headings << Codec::decode(t.cell(0, c));
        BookDocument target;
        BookImport::append(target, CsvImport::records(t, ColumnRoles::fromHeadings(headings),
                                                      CsvImport::defaultChecks(t, 1), &toNotes));
        imported = size_t(target.count());
    });
    row("import by headings (types, dates, notes)", byHeadings, "plain read", layoutRead, "<= 1000 ms");
    // Every row should come in, with exactly one value per row gone to the notes: 100,000 rows
    // give 100,000.
    if (imported != size_t(count) || toNotes != count)
        std::printf("!! imported %zu of %d rows, %d values to the notes\n", imported, count, toNotes);

    // --- vCard ---
    std::vector<int> all(book.size());
    std::iota(all.begin(), all.end(), 0);
    const QString vcfPath = dir.filePath(QStringLiteral("out.vcf"));
    // Built once outside the timings, for the size line and for the plain write that the export is
    // measured against.
    const QByteArray vcf = VCardWriter::build(book, all, VCardWriter::Version::V3).bytes;
    std::printf("\nvCard 3.0: %d cards, %.1f MB\n", count, double(vcf.size()) / (1 << 20));
    const double write = plainWrite(dir.filePath(QStringLiteral("plain.bin")), vcf, runs);
    const double exportMs = medianMs(runs, [&] { VCardWriter::save(vcfPath, book, all, VCardWriter::Version::V3); });
    row("export (cards written through the checked save)", exportMs, "plain write+fsync", write, "<= 2x plain write");
    // The same build with no file written, to set against the export line.
    const double build = medianMs(runs, [&] {
        volatile qsizetype s = VCardWriter::build(book, all, VCardWriter::Version::V3).bytes.size();
        (void)s;
    });
    row("  building the text alone, in memory", build, "plain write+fsync", write, "");
    const double vread = plainReadMs(vcfPath, runs);
    size_t cards = 0;
    // A new document per run; the records read are moved into it, and cards keeps the last run's
    // count for the check below.
    const double importVcf = medianMs(runs, [&] {
        BookDocument target;
        Result<VCardReader::Outcome> o = VCardReader::read(vcfPath);
        cards = o.value.records.size();
        BookImport::append(target, std::move(o.value.records));
    });
    row("import into the book", importVcf, "plain read", vread, "<= 1500 ms");
    if (cards != size_t(count))
        std::printf("!! read %zu of %d cards\n", cards, count);

    // --- the peer ---
    const QString abook = QStandardPaths::findExecutable(QStringLiteral("abook"));
    // Without abook, the program ends here, after its own figures, still with status 0.
    if (abook.isEmpty()) {
        std::printf("\n(abook is not installed: no peer figures)\n");
        return 0;
    }
    const int peerCount = quick ? 2000 : 10000;
    // The peer converts only the first 2,000 or 10,000 contacts, in stored order, since the
    // comparison is made per contact.
    std::vector<int> some(all.begin(), all.begin() + peerCount);
    const QString peerVcf = dir.filePath(QStringLiteral("peer.vcf"));
    const QString peerBook = dir.filePath(QStringLiteral("peer.abook"));
    const QString peerCsv = dir.filePath(QStringLiteral("peer.csv"));
    WholeFile::save(peerVcf, VCardWriter::build(book, some, VCardWriter::Version::V3).bytes);
    auto convert = [&](const char *in, const QString &inFile, const char *out, const QString &outFile) {
        return abookSeconds(abook, {QStringLiteral("--convert"), QStringLiteral("--informat"), QLatin1String(in),
                                    QStringLiteral("--infile"), inFile, QStringLiteral("--outformat"),
                                    QLatin1String(out), QStringLiteral("--outfile"), outFile});
    };
    std::printf("\npeer: abook --convert, %d contacts, microseconds per contact (ours from the figures above)\n",
                peerCount);
    // The calls must run in this order: the first writes the abook file that the next two read,
    // and the third writes the CSV that the fourth reads.
    const double vcardIn = convert("vcard", peerVcf, "abook", peerBook);
    const double vcardOut = convert("abook", peerBook, "vcard", dir.filePath(QStringLiteral("peer-out.vcf")));
    const double csvOut = convert("abook", peerBook, "csv", peerCsv);
    const double csvIn = convert("csv", peerCsv, "abook", dir.filePath(QStringLiteral("peer-in.abook")));
    // Microseconds per contact: 0.5 s for 10,000 contacts gives 50; a failed conversion stays at
    // -1.
    auto us = [&](double seconds) { return seconds < 0 ? -1.0 : seconds * 1e6 / peerCount; };
    // Ours comes from milliseconds: 800 ms for 100,000 contacts gives 8 microseconds.
    auto ours = [&](double ms) { return ms * 1e3 / count; };
    std::printf("%-34s %10s %10s\n", "", "abook", "zandolin");
    std::printf("%-34s %10.2f %10.2f\n", "vCard in (into the book)", us(vcardIn), ours(importVcf));
    std::printf("%-34s %10.2f %10.2f\n", "vCard out", us(vcardOut), ours(exportMs));
    // Our CSV import is two measured steps, preview and import, so both are added before the
    // division.
    std::printf("%-34s %10.2f %10.2f\n", "CSV in (into the book)", us(csvIn), ours(importMs + preview));
    CsvExport::Options o;
    o.fields = fields;
    // Build and save of every contact's CSV, without the UTF-8 conversion that csvOf does.
    const double csvExport = medianMs(runs, [&] {
        WholeFile::save(dir.filePath(QStringLiteral("own.csv")), CsvExport::build(book, all, o).value);
    });
    std::printf("%-34s %10.2f %10.2f\n", "CSV out", us(csvOut), ours(csvExport));
    std::printf("(abook's figures include starting the process and reading or writing its own file;\n"
                " -1: the conversion failed)\n");
    return 0;
}
