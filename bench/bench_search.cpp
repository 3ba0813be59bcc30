// The quick search at scale, on the real main window: a keystroke in the
// search box to the repainted list, once the folded texts are made (the
// first search makes them), and the cost of making them.
//
//   bench_search [--quick] [COUNT...]   default 100000 and 1000000
#include "BookGenerator.h"
#include "app/ContactList.h"
#include "app/FileCommands.h"
#include "app/QuickSearch.h"
#include "app/TFZandolin.h"
#include "book/BookDocument.h"
#include "book/BookFile.h"
#include "core/AppPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Types `text` into the box as a user would, a key at a time, and returns
// the slowest keystroke to the repainted list.
double typeInto(TFZandolin &w, const QString &text)
{
    double slowest = 0;
    QElapsedTimer t;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        t.start();
        w.searchBox()->setText(text.left(i));
        w.contactList()->viewport()->grab();
        slowest = std::max(slowest, msSince(t));
    }
    return slowest;
}

void run(int count)
{
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("bench.zdl"));
    if (!BookFile::save(book, generateBook(count), 0)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(book));
        return;
    }
    const qint64 bytes = QFileInfo(book).size();
    const double readMs = std::max(plainReadMs(book), 0.001);
    QElapsedTimer t;
    t.start();

    TFZandolin w(AppPaths(dir.path(), QStringLiteral("zandolin")), {});
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    w.fileCommands().loadBook(book);
    QApplication::processEvents();

    t.restart();
    w.searchBox()->setText(QStringLiteral("x"));
    const double first = msSince(t);
    w.searchBox()->clear();
    const double word = typeInto(w, QStringLiteral("mart"));
    const size_t shown = w.contactList()->recordsInItemOrder().size();
    const double two = typeInto(w, QStringLiteral("mart pa"));
    t.restart();
    const std::vector<quint8> m = w.quickSearch()->index().match(w.document().state().Book, {QStringLiteral("mart")});
    const double matchMs = msSince(t);
    t.restart();
    w.searchBox()->clear();
    w.contactList()->viewport()->grab();
    const double cleared = msSince(t);

    std::printf("%d contacts\n", count);
    std::printf("  %-44s %9.1f ms  (%.1f MB)\n", "plain read of the book file", readMs, double(bytes) / 1048576.0);
    std::printf("  %-44s %9.1f ms  (x%.1f the plain read)\n", "first search (folds every contact)", first,
                first / readMs);
    std::printf("  %-44s %9.1f ms  (x%.2f the plain read; %zu listed)\n", "slowest keystroke, one word", word,
                word / readMs, shown);
    std::printf("  %-44s %9.1f ms  (x%.2f the plain read)\n", "slowest keystroke, two words", two, two / readMs);
    std::printf("  %-44s %9.1f ms  (x%.2f the plain read; %zu found)\n", "of which matching the folded texts", matchMs,
                matchMs / readMs, size_t(std::count(m.begin(), m.end(), quint8(1))));
    std::printf("  %-44s %9.1f ms  (x%.2f the plain read)\n", "Escape back to every contact", cleared,
                cleared / readMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    for (const int count : benchCounts(argc, argv, {100000}, {100000, 1000000}))
        run(count);
    return 0;
}
