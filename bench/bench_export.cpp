// The export at scale: building the output list, and CSV, SQL and HTML files
// (made and saved through the checked save) against a plain write+fsync of
// the same bytes in the same run. Prints medians and ratios.
#include "BookGenerator.h"
#include "book/ContactGroups.h"
#include "book/FieldTable.h"
#include "core/WholeFile.h"
#include "exchange/CsvExport.h"
#include "exchange/OutputList.h"
#include "exchange/SqlExport.h"
#include "exchange/TemplateEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

// A template of 20 lines: a header, a block of fourteen lines using a
// dozen fields and the children, and a footer.
const char kTemplate[] = "<html><head><title>$$FILENAME</title></head>\n"
                         "<body><h1>$$TOTALCONTACTS contacts, $$DATE $$TIME</h1>\n"
                         "<table>$$ITEM_BEGIN\n"
                         "<tr>\n"
                         "<td>$$ITEM_NAME $$ITEM_SURNAME</td>\n"
                         "<td>$$ITEM_STREET</td>\n"
                         "<td>$$ITEM_POSTALCODE $$ITEM_CITY</td>\n"
                         "<td>$$ITEM_COUNTRY</td>\n"
                         "<td>$$ITEM_PHONE1</td>\n"
                         "<td>$$ITEM_MOBILE</td>\n"
                         "<td><a href=\"mailto:$$ITEM_EMAIL1\">$$ITEM_EMAIL1</a></td>\n"
                         "<td>$$ITEM_COMPANYNAME</td>\n"
                         "<td>$$ITEM_COMPANYPHONE</td>\n"
                         "<td>$$ITEM_BIRTHDAY</td>\n"
                         "<td>$$ITEM_CHILDREN</td>\n"
                         "<td>$$ITEM_COMMENT</td>\n"
                         "</tr>\n"
                         "</table>$$ITEM_END\n"
                         "<p>$$FILESIZE bytes</p>\n"
                         "</body></html>";

// These are field numbers, not slots: FieldTable::byNumber maps each to its slot, and the same
// list chooses the CSV and SQL columns.
const std::vector<int> kTenFields{1, 2, 5, 6, 7, 10, 15, 17, 23, 24};

// Median time to write the bytes to path and fsync them, the floor each export is compared with.
double plainWrite(int runs, const QString &path, const QByteArray &bytes)
{
    return medianMs(runs, [&] {
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        out.flush();
        fsync(out.handle());
    });
}

// Prints the size in MB, the make time, make plus save, the plain write and their ratio; make 20
// ms and save 30 ms against a plain 25 ms give 2.00.
void row(const char *what, double mb, double make, double save, double plain, const char *target)
{
    std::printf("%-26s %8.1f %9.1f %9.1f %9.1f %7.2f   %s\n", what, mb, make, make + save, plain, (make + save) / plain,
                target);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    // With --quick, only the 100,000 book runs, three times instead of seven.
    const QList<int> sizes = quick ? QList<int>{100000} : QList<int>{10000, 100000};
    const int runs = quick ? 3 : 7;
    // A fixed locale, so the grouping and the fresh order are the same on every machine whatever
    // its settings.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    QTemporaryDir dir;
    // Every run of every format overwrites these same two files.
    const QString plainOut = dir.filePath(QStringLiteral("plain.out"));
    const QString exportOut = dir.filePath(QStringLiteral("export.out"));

    for (const int n : sizes) {
        const std::vector<TEnreg> book = generateBook(n);
        std::printf("\n%d contacts\n", n);

        // The output list: from the window's built list (every contact
        // ticked), after the window re-sorts the list, and from a book
        // never listed before (zdl).
        ContactGroups groups(locale);
        const ListOptions options{true, false, 0, {}};
        groups.rebuild(book, options);
        OutputListState output;
        // The predicate ticks every contact, so all rows go into the list from groups already
        // built; only the build is timed.
        const double walk = medianMs(runs,
                                     [&] { output.build(OutputRows::of(groups, [](int) { return true; }), true); });
        // The rebuild is inside the timing, so this figure is the re-sort plus the same build.
        const double resort = medianMs(runs, [&] {
            groups.rebuild(book, options);
            output.build(OutputRows::of(groups, [](int) { return true; }), true);
        });
        // Built straight from the book, without the groups.
        const double fresh = medianMs(runs, [&] { output.build(OutputRows::defaultOrder(book, 0, locale), false); });
        std::printf("%-26s %9.1f ms\n%-26s %9.1f ms\n%-26s %9.1f ms   target <= 100 ms at 100,000\n",
                    "output list, built list", walk, "output list, re-sorted", resort, "output list, fresh (zdl)",
                    fresh);

        // Contact indices in list order, shared by every writer below.
        const auto records = output.records();
        // What any writer pays before writing a byte: reading the ten
        // fields of every contact, in list order.
        const double read = medianMs(runs, [&] {
            qsizetype bytes = 0;
            for (const int r : records)
                for (const int f : kTenFields)
                    bytes += book[size_t(r)].text(FieldTable::byNumber(f)->slot).size();
            // Stored in a volatile so the compiler keeps the summing loop.
            volatile qsizetype keep = bytes;
            (void)keep;
        });
        std::printf("%-26s %9.1f ms\n", "reading 10 fields only", read);
        std::printf("%-26s %8s %9s %9s %9s %7s\n", "file", "MB", "make ms", "+save ms", "plain ms", "ratio");

        CsvExport::Options csv;
        csv.fields = kTenFields;
        QByteArray bytes;
        // bytes keeps the last run's output, and the save timing and the plain write both use it,
        // so all three figures cover the same bytes.
        const double csvMake = medianMs(runs, [&] { bytes = CsvExport::build(book, records, csv).value; });
        // The checked save is timed apart from the making, and row adds the two.
        const double csvSave = medianMs(runs, [&] { WholeFile::save(exportOut, bytes); });
        row("CSV, 10 fields", double(bytes.size()) / (1 << 20), csvMake, csvSave, plainWrite(runs, plainOut, bytes),
            "target ratio <= 2");

        SqlExport::Options sql;
        sql.fields = kTenFields;
        // bytes is overwritten here, so the SQL figures use the SQL text.
        const double sqlMake = medianMs(runs, [&] { bytes = SqlExport::build(book, records, sql).value; });
        const double sqlSave = medianMs(runs, [&] { WholeFile::save(exportOut, bytes); });
        row("SQL inserts, 10 fields", double(bytes.size()) / (1 << 20), sqlMake, sqlSave,
            plainWrite(runs, plainOut, bytes), "target ratio <= 2");

        // The template is plain ASCII; it is read as Latin-1 into a string and split into lines
        // once, outside the timing.
        const QList<QByteArray> tpl = TemplateEngine::linesOf(QString::fromLatin1(kTemplate));
        TemplateEngine::Context context;
        context.BookCount = n;
        context.BookFileName = dir.filePath(QStringLiteral("book.zdl"));
        const double htmlMake = medianMs(runs,
                                         [&] { bytes = TemplateEngine::render(tpl, book, records, context).bytes; });
        const double htmlSave = medianMs(runs, [&] { WholeFile::save(exportOut, bytes); });
        row("HTML, 20-line template", double(bytes.size()) / (1 << 20), htmlMake, htmlSave,
            plainWrite(runs, plainOut, bytes), "target ratio <= 2");
    }
    // Printed once at the end as the key to every ratio column.
    std::printf("\nratio: (make + checked save) / plain write+fsync of the same bytes\n");
    return 0;
}
