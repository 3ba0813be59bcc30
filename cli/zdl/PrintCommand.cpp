/*
 * Turns a book into a PDF through a report template. The arguments are checked first, then the
 * book and the template are read. The contacts of the category are ordered into an output list,
 * and ReportBinding joins that list, the records and a codec into the data source the layout
 * reads. Any failure returns through fail, and success returns 0.
 */
#include "PrintCommand.h"

#include "CliCommon.h"
#include "book/BookCodec.h"
#include "book/BookFile.h"
#include "exchange/OutputList.h"
#include "print/BindingSource.h"
#include "report/ReportLayout.h"
#include "report/ReportTemplate.h"

#include <QFileInfo>

const char *const PrintUsage = "       zdl print BOOK TEMPLATE OUT.pdf [--category K]\n";

using Cli::fail;

int printCommand(const QStringList &args)
{
    QStringList positional;
    QString categoryText;
    for (int i = 1; i < args.size(); ++i) {
        // A second --category, or one with no value after it, falls to the next branch and is
        // refused; an empty value leaves the category as if none was given.
        if (args[i] == QLatin1String("--category") && i + 1 < args.size() && categoryText.isEmpty())
            categoryText = args[++i];
        else if (args[i].startsWith(QLatin1String("--")))
            return Cli::usage("zdl", QStringLiteral("%1 is not an option of print").arg(args[i]), PrintUsage);
        else
            positional << args[i];
    }
    if (positional.size() != 3)
        return Cli::usage("zdl", QStringLiteral("print takes BOOK TEMPLATE OUT.pdf"), PrintUsage);
    int category = 0;
    if (!categoryText.isEmpty()) {
        bool ok = false;
        category = categoryText.toInt(&ok);
        if (!ok || category < 1)
            return Cli::usage("zdl", QStringLiteral("--category takes a category number from 1 up"), PrintUsage);
    }
    const QString &bookName = positional[0], &templateName = positional[1], &out = positional[2];
    // OUT is checked against both inputs before anything is read.
    if (Cli::sameFile(out, bookName) || Cli::sameFile(out, templateName))
        return fail(out, QStringLiteral("the PDF would overwrite its own input; nothing written"));

    Result<BookContent> content = BookFile::read(bookName);
    if (!content)
        return fail(bookName, content.message);
    const Result<Report::Template> templ = Report::load(templateName);
    if (!templ)
        return fail(templateName, templ.message + QStringLiteral("; nothing written"));
    const std::vector<TEnreg> &book = content.value.records;
    // Printing goes on for an encrypted book, with only a warning.
    if (content.value.encrypted != 0)
        std::fprintf(stderr, "zdl: %s: the book is encrypted; its texts are printed as they are stored\n",
                     qPrintable(bookName));

    // Every contact of the category in the list's first order, as the
    // window prints them with its check boxes hidden.
    OutputListState output;
    output.build(OutputRows::defaultOrder(book, category), false);
    // An encrypted book's texts cannot show their code page, so Windows-1252 is used for them
    // instead of detecting one.
    const BookCodec codec(content.value.encrypted != 0 ? CodePage::Windows1252
                                                       : BookCodec::detect(book, CodePage::Utf8));
    ReportBinding binding(book, output, codec);
    const Result<Report::Document> doc = Report::layout(templ.value, dataSourceOf(binding));
    if (!doc)
        return fail(templateName, doc.message + QStringLiteral("; nothing written"));
    // The third argument is the book's file name without its last suffix: "friends.book" gives
    // "friends".
    if (Status s = Report::savePdf(out, doc.value, QFileInfo(bookName).completeBaseName()); !s)
        return fail(out, s.message);
    return 0;
}
