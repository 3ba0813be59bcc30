// Finding duplicates in a generated book, against a plain read of the same
// book file in the same run; then one merge and its undo on the document.
// Prints medians and ratios.
//
// The generated book is a hard case: its home phones repeat (a few
// thousand numbers for the whole book), so most contacts fall into groups
// of a dozen, and names and e-mail addresses repeat too.
#include "BookGenerator.h"

#include "book/BookCodec.h"
#include "book/BookDocument.h"
#include "book/BookFile.h"
#include "tools/Duplicates.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A count as the first argument; anything else (such as --quick) keeps the default.
    const int given = argc > 1 ? std::atoi(argv[1]) : 0;
    const int count = given > 0 ? given : 100000;
    const int runs = 7;
    const std::vector<TEnreg> book = generateBook(count);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.zdl"));
    if (!BookFile::save(path, book, 0))
        return 1;
    const BookCodec codec(BookCodec::detect(book, CodePage::Utf8));

    const double readMs = plainReadMs(path, runs);
    std::vector<Duplicates::Group> groups;
    const double findMs = medianMs(runs, [&] { groups = Duplicates::find(book, codec); });
    size_t grouped = 0, largest = 0;
    int byReason[4] = {};
    for (const Duplicates::Group &g : groups) {
        grouped += g.records.size();
        largest = std::max(largest, g.records.size());
        ++byReason[int(g.reason)];
    }

    // One group merged and put back, on a document of the whole book.
    BookDocument doc;
    doc.replaceAll(book, 0);
    const Duplicates::Group &g = groups.empty() ? Duplicates::Group{} : groups[groups.size() / 2];
    double mergeMs = 0, undoMs = 0;
    if (!g.records.empty()) {
        const Duplicates::Plan plan{g.records, Duplicates::suggestedKeep(doc.records(), g.records), {}};
        // Each merge is undone before the next: timed in pairs.
        std::vector<double> merges, undos;
        for (int k = 0; k < runs; ++k) {
            Duplicates::Applied applied;
            QElapsedTimer t;
            t.start();
            Duplicates::apply(doc, plan, &applied);
            merges.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            Duplicates::undo(doc, applied);
            undos.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(merges.begin(), merges.end());
        std::sort(undos.begin(), undos.end());
        mergeMs = merges[merges.size() / 2];
        undoMs = undos[undos.size() / 2];
    }
    const bool restored = doc.records() == book;

    std::printf("bench_duplicates: %d contacts (%.1f MB, %s), median of %d runs\n", count,
                double(QFile(path).size()) / 1048576.0, qPrintable(codec.name()), runs);
    std::printf("  %-44s %8.1f ms\n", "plain read of the book file", readMs);
    std::printf("  %-44s %8.1f ms  (x%.1f the plain read; target <= 1000 ms at 100,000)\n", "find every group", findMs,
                findMs / readMs);
    std::printf("  %-44s %8zu      (%zu contacts, largest %zu; email %d, phone %d, name %d)\n", "groups", groups.size(),
                grouped, largest, byReason[int(Duplicates::Reason::Email)], byReason[int(Duplicates::Reason::Phone)],
                byReason[int(Duplicates::Reason::Name)]);
    std::printf("  %-44s %8.1f ms  (x%.3f the plain read; %zu contacts)\n", "merge one group", mergeMs,
                mergeMs / readMs, g.records.size());
    std::printf("  %-44s %8.1f ms  (x%.3f the plain read; book as before: %s)\n", "undo that merge", undoMs,
                undoMs / readMs, restored ? "yes" : "NO");
    return restored ? 0 : 1;
}
