// The contact list at scale: open a book and paint its grouped list, a
// rebuild (filter, name order, a first letter typed), a keystroke that only
// renames, opening the export dialog on the listed contacts, each against a
// plain read of the same file.
//
//   bench_list [--quick] [COUNT...] default 100000 and 1000000 (--quick: 100000)
//   bench_list --write FILE COUNT  writes a synthetic book and stops
//   bench_list --open FILE         one cold open in a fresh process: its time
//                                  and the process's peak memory (run by the
//                                  benchmark itself, so the peak is the
//                                  program's, not the generator's)
#include "BookGenerator.h"
#include "app/ContactList.h"
#include "app/FileCommands.h"
#include "app/RecordEditing.h"
#include "app/RecordForm.h"
#include "app/TFZandolin.h"
#include "book/BookFile.h"
#include "core/AppPaths.h"
#include "exchange/ExportCommands.h"
#include "exchange/TFExport.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void paint(TFZandolin &w)
{
    // What the user waits for: the list drawn on screen.
    w.contactList()->viewport()->repaint();
}

void report(const char *what, double ms, double readMs, const char *target)
{
    std::printf("  %-44s %9.2f ms  %7.1fx file read   (target %s)\n", what, ms, readMs > 0 ? ms / readMs : 0.0, target);
}

void run(int count, int argc, char **argv)
{
    const bool big = count >= 1000000;
    const int reps = big ? 3 : 7;
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("bench.zdl"));
    {
        const std::vector<TEnreg> records = generateBook(count);
        if (!BookFile::save(book, records, 0)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(book));
            return;
        }
    }
    const double fileMb = double(QFile(book).size()) / (1024.0 * 1024.0);
    std::printf("%d contacts, book of %.1f MB\n", count, fileMb);

    std::vector<double> reads;
    for (int i = 0; i < reps; ++i)
        reads.push_back(timeMs([&] {
            QFile f(book);
            f.open(QIODevice::ReadOnly);
            volatile qsizetype n = f.readAll().size();
            (void)n;
        }));
    const double readMs = median(reads);
    report("plain file read", readMs, readMs, "-");

    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), book});
        child.waitForFinished(-1);
        const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
        if (out.size() == 2) {
            report("first open in a fresh process, list painted", out[0].toDouble(), readMs, big ? "3 s" : "300 ms");
            std::printf("  %-44s %9.1f MB                        (target %s)\n", "  its peak memory (VmHWM)",
                        out[1].toDouble() / 1024.0, big ? "-" : "150 MB");
        }
    }

    TFZandolin w(AppPaths(dir.path(), QStringLiteral("zandolin")), {});
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();

    // The list prepares the other name order between events after a
    // rebuild; let it, as the user's first seconds with the book would.
    const auto idle = [] {
        for (int i = 0; i < 200; ++i)
            QApplication::processEvents();
    };
    std::vector<double> opens;
    for (int i = 0; i < reps; ++i)
        opens.push_back(timeMs([&] {
            w.fileCommands().loadBook(book);
            paint(w);
        }));
    report("open again + list painted (median)", median(opens), readMs, big ? "3 s" : "300 ms");
    idle();

    // Rebuilds: the category filter, back and forth.
    QComboBox *filter = w.categoryFilter();
    std::vector<double> filters;
    for (int i = 0; i < reps; ++i)
        filters.push_back(timeMs([&] {
            filter->setCurrentIndex(i % 2 == 0 ? 3 : 0);
            emit filter->activated(filter->currentIndex());
            paint(w);
        }));
    report("rebuild: category filter", median(filters), readMs, big ? "600 ms" : "50 ms");
    filter->setCurrentIndex(0);
    emit filter->activated(0);

    std::vector<double> orders;
    for (int i = 0; i < reps + 1; ++i) {
        const double ms = timeMs([&] {
            emit w.contactList()->headerClicked(1);
            paint(w);
        });
        if (i > 0) // the first switch also collates every surname once
            orders.push_back(ms);
        else
            report("rebuild: first name-order switch", ms, readMs, big ? "600 ms" : "50 ms");
    }
    report("rebuild: name-order switch", median(orders), readMs, big ? "600 ms" : "50 ms");
    if (w.contactList()->surnameFirst())
        emit w.contactList()->headerClicked(1);

    // The export dialog: the list put in order, every listed contact taken
    // into the output list, the dialog painted on screen (and the first
    // time made), then closed.
    const auto openExport = [&] {
        return timeMs([&] {
            QTimer::singleShot(0, [&] {
                TFExport *d = w.exportCommands().dialog();
                d->repaint();
                d->reject();
            });
            w.exportCommands().TBExportClick();
        });
    };
    report("export dialog: first opening", openExport(), readMs, big ? "-" : "300 ms");
    std::vector<double> exports;
    for (int i = 0; i < reps; ++i)
        exports.push_back(openExport());
    report("export dialog: opening again (median)", median(exports), readMs, big ? "-" : "300 ms");
    emit w.contactList()->headerClicked(1);
    report("export dialog from surnames first", openExport(), readMs, big ? "-" : "300 ms");
    if (w.outputList().OutputCount != count)
        std::fprintf(stderr, "the export took %d contacts of %d\n", w.outputList().OutputCount, count);

    // Typing in the first name of a contact in the middle of the book.
    const int n = count / 2;
    w.contactList()->expandAllGroups();
    w.contactList()->selectRecord(n);
    w.editing().showRecord(n);
    w.recordForm()->setEditable(true);
    if (w.selectedRecord() != n)
        std::fprintf(stderr, "record %d is not selected: the typing below measures nothing\n", n);
    QLineEdit *first = w.recordForm()->edit(1);
    std::vector<double> letters, keys;
    for (int i = 0; i < reps; ++i) {
        letters.push_back(timeMs([&] {
            first->setText(QStringLiteral("%1enedict").arg(QChar(i % 2 ? u'B' : u'K')));
            paint(w);
        }));
    }
    report("rebuild: first letter typed in the name", median(letters), readMs, big ? "600 ms" : "50 ms");
    if (w.selectedRecord() != n || w.book().Book[size_t(n)].text(TEnreg::Name) != first->text().toLatin1())
        std::fprintf(stderr, "the typed name did not reach the record\n");
    for (int i = 0; i < reps * 3; ++i) {
        const QString now = first->text();
        keys.push_back(timeMs([&] {
            first->setText(i % 2 ? now.left(now.size() - 1) : now + QLatin1Char('x'));
            paint(w);
        }));
    }
    report("keystroke renaming the contact", median(keys), readMs, big ? "-" : "10 ms");
    std::printf("  %-44s %9.1f MB   (generator, two books during reopen)\n", "peak memory of this process",
                double(peakResidentKb()) / 1024.0);
    (void)argc;
    (void)argv;
}

} // namespace

int openOnce(const QString &book)
{
    QTemporaryDir dir;
    TFZandolin w(AppPaths(dir.path(), QStringLiteral("zandolin")), {});
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    const double ms = timeMs([&] {
        w.fileCommands().loadBook(book);
        paint(w);
    });
    std::printf("%.2f %ld\n", ms, peakResidentKb());
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--write") {
        QCoreApplication app(argc, argv);
        const std::vector<TEnreg> records = generateBook(QByteArray(argv[3]).toInt());
        const Status s = BookFile::save(QString::fromLocal8Bit(argv[2]), records, 0);
        if (!s)
            std::fprintf(stderr, "%s\n", qPrintable(s.message));
        return s ? 0 : 1;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Name order as a user's locale has it (these machines only have the
    // C locale, where names sort by code point); ZANDOLIN_BENCH_LOCALE=C
    // measures that instead.
    const QByteArray loc = qgetenv("ZANDOLIN_BENCH_LOCALE");
    QLocale::setDefault(loc.isEmpty() ? QLocale(QLocale::English, QLocale::UnitedStates)
                                      : QLocale(QString::fromLatin1(loc)));
    if (argc == 3 && QByteArray(argv[1]) == "--open")
        return openOnce(QString::fromLocal8Bit(argv[2]));
    for (int c : benchCounts(argc, argv, {100000}, {100000, 1000000}))
        run(c, argc, argv);
    return 0;
}
