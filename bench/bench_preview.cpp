// The print preview at scale, on the real main window with the shipped
// phone list: the Preview command to the first page painted, the last page
// painted, and a PDF of every page, with the process's peak memory. Pages
// are painted as the screen would, into an image of the view.
//
//   bench_preview [COUNT...]   default 10000 and 100000
#include "BookGenerator.h"
#include "app/FileCommands.h"
#include "app/TFZandolin.h"
#include "book/BookFile.h"
#include "core/AppPaths.h"
#include "print/PageView.h"
#include "print/PrintCommands.h"
#include "print/TFPreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void run(int count)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Template")));
    QFile::copy(QStringLiteral(ZANDOLIN_DATA_DIR "/Template/Phone list.frf"),
                dir.filePath(QStringLiteral("Template/Phone list.frf")));
    const QString book = dir.filePath(QStringLiteral("bench.zdl"));
    if (!BookFile::save(book, generateBook(count), 0)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(book));
        return;
    }
    TFZandolin w(AppPaths(dir.path(), QStringLiteral("zandolin")), {});
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    w.fileCommands().loadBook(book);
    QApplication::processEvents();

    QElapsedTimer t;
    t.start();
    if (!w.printCommands().prepare()) {
        std::fprintf(stderr, "nothing to preview\n");
        return;
    }
    TFPreview *p = w.printCommands().preview();
    p->show();
    p->pageView()->viewport()->grab();
    const double open = msSince(t);
    const int pages = p->pageView()->pageCount();

    t.restart();
    p->action("ActionLast")->trigger();
    p->pageView()->viewport()->grab();
    const double last = msSince(t);
    const int painted = p->pageView()->lastPaintedPages();
    const int current = p->pageView()->currentPage() + 1;

    t.restart();
    const QByteArray pdf = Report::pdf(*p->pageView()->document());
    const double pdfMs = msSince(t);
    p->close();

    // The plain operations the figures are measured against on this
    // (noisy) machine: reading the book file whole, and writing the PDF's
    // bytes to a file.
    const qint64 bookBytes = QFileInfo(book).size();
    const double readMs = std::max(plainReadMs(book), 0.001);
    t.restart();
    QFile out(dir.filePath(QStringLiteral("plain.pdf")));
    out.open(QIODevice::WriteOnly);
    out.write(pdf);
    out.close();
    const double writeMs = std::max(msSince(t), 0.001);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d contacts, %d pages\n", count, pages);
    std::printf("  %-40s %9.1f ms  (%.1f MB)\n", "plain read of the book file", readMs, double(bookBytes) / 1048576.0);
    std::printf("  %-40s %9.1f ms\n", "plain write of the PDF's bytes", writeMs);
    std::printf("  %-40s %9.1f ms  (x%.0f the plain read)\n", "Preview to the first page painted", open, open / readMs);
    std::printf("  %-40s %9.1f ms  (page %d, %d painted; x%.1f the plain read)\n", "Last page painted", last, current,
                painted, last / readMs);
    std::printf("  %-40s %9.1f ms  (%.1f MB; x%.0f the plain write)\n", "PDF of every page", pdfMs,
                double(pdf.size()) / 1048576.0, pdfMs / writeMs);
    std::printf("  %-40s %9.1f MB\n", "peak memory so far", double(usage.ru_maxrss) / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    for (const int count : benchCounts(argc, argv, {10000}, {10000, 100000}))
        run(count);
    return 0;
}
