// zdl: book files from the command line, for scripts and checks without a window.
#include "CliCommon.h"
#include "ExportCommand.h"
#include "ImportCommand.h"
#include "PrintCommand.h"
#include "book/BookCodec.h"
#include "book/BookDocument.h"
#include "book/BookFile.h"
#include "book/BookState.h"
#include "book/SearchIndex.h"
#include "comm/CallLog.h"
#include "core/Codec.h"
#include "core/TextFold.h"
#include "crypt/BookCipher.h"
#include "crypt/BookCrypt.h"
#include "exchange/OutputList.h"
#include "tools/BirthdayList.h"
#include "tools/Duplicates.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

using Cli::fail;
using Cli::sameFile;

namespace {

// Kept apart from usage so that convert's own errors can print just this line.
const char *const ConvertUsage = "       zdl convert BOOK OUT --to utf-8|windows-1252 [--replace]\n";

int usage()
{
    // Every command's lines go to standard error, with the lines of the other files' commands
    // after these.
    std::fputs("usage: zdl info BOOK\n"
               "       zdl dump BOOK\n"
               "       zdl copy IN OUT\n"
               "       zdl encrypt BOOK OUT    (passphrase: first line of standard input)\n"
               "       zdl decrypt BOOK OUT    (passphrase: first line of standard input)\n"
               "       zdl birthdays BOOK [--today YYYY-MM-DD] [--days N]\n",
               stderr);
    std::fputs(ConvertUsage, stderr);
    std::fputs("       zdl calls BOOK\n"
               "       zdl duplicates BOOK\n"
               "       zdl search BOOK WORD...\n",
               stderr);
    std::fputs(ExportUsage, stderr);
    std::fputs(ImportUsage, stderr);
    std::fputs(PrintUsage, stderr);
    // 2 is the exit code for every call that does not match a command.
    return 2;
}

// A file the reader could not read to its end: say how far it got, so a
// script knows the contacts it gets are not all the file may hold.
void warnIfNotWhole(const QString &file, const BookContent &book)
{
    // Quiet for a whole file; the caller goes on either way.
    if (book.whole)
        return;
    std::fprintf(stderr,
                 "zdl: %s: warning: the file was not read whole: %zu contacts read, %lld of %lld bytes; "
                 "the rest is damaged or is not an address book\n",
                 qPrintable(file), book.records.size(), static_cast<long long>(book.bytesRead),
                 static_cast<long long>(book.bytesTotal));
}

// File order of the texts: the single fields, the spouse, then the children.
QJsonArray fieldsInFileOrder(const TEnreg &r, const BookCodec &codec)
{
    // One string per text: SingleTextCount single fields, one spouse and ChildCount children, each
    // decoded with the one codec.
    QJsonArray a;
    for (int i = 0; i < TEnreg::SingleTextCount; ++i)
        a.append(codec.decode(r.text(i)));
    a.append(codec.decode(r.text(TEnreg::Spouse)));
    for (int c = 0; c < TEnreg::ChildCount; ++c)
        a.append(codec.decode(r.child(c)));
    return a;
}

// The passphrase as the window would pass it: the first line of standard
// input, read as UTF-8, as the bytes the window tries (see
// BookCrypt::passphraseBytes). Never taken from the command line, where
// other users could see it.
bool readPassphrase(std::vector<QByteArray> &out, bool decrypting)
{
    // Only the first line is read; the rest of standard input is left unread.
    std::string line;
    std::getline(std::cin, line);
    // Drops the carriage return of a line ending in CR LF, so such input gives the same
    // passphrase.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Stateless: decoding this one line carries no state into a later decode, and hasError reports
    // any invalid UTF-8 in it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(line.data(), qsizetype(line.size())));
    // The raw bytes are zeroed as soon as they are decoded.
    secureFill(line.data(), line.size(), 0);
    // The candidates depend on whether the book is being decrypted; the caller tries each one in
    // turn.
    out = BookCrypt::passphraseBytes(text, decrypting);
    secureFill(text.data(), size_t(text.size()) * sizeof(QChar), 0);
    // False only for invalid UTF-8; an empty line is passed on and left to BookCrypt to judge.
    return !utf8.hasError();
}

// The book is read before the passphrase, so a file that cannot be read fails without waiting on
// standard input.
int cryptCommand(bool encrypt, const QString &in, const QString &outName)
{
    Result<BookContent> content = BookFile::read(in);
    if (!content)
        return fail(in, content.message);
    BookState book;
    book.Book = std::move(content.value.records);
    book.BookEncrypted = content.value.encrypted;
    std::vector<QByteArray> passphrases;
    if (!readPassphrase(passphrases, !encrypt))
        return fail(in, QStringLiteral("the passphrase is not UTF-8 text"));
    // Starts as a wrong passphrase, so an empty candidate list ends in that message.
    BookCrypt::Outcome outcome = BookCrypt::Outcome::WrongPassphrase;
    // Stops at the first candidate whose outcome is anything other than a wrong passphrase,
    // whether Done or another failure.
    for (const QByteArray &passphrase : passphrases) {
        outcome = encrypt ? BookCrypt::encryptBook(book, passphrase) : BookCrypt::decryptBook(book, passphrase);
        if (outcome != BookCrypt::Outcome::WrongPassphrase)
            break;
    }
    // Every candidate is zeroed before the outcome is acted on, on the failing paths too.
    for (QByteArray &p : passphrases)
        secureFill(p.data(), size_t(p.size()), 0);
    switch (outcome) {
    case BookCrypt::Outcome::Done: break;
    case BookCrypt::Outcome::EmptyPassphrase: return fail(in, QStringLiteral("an empty passphrase cannot encrypt"));
    case BookCrypt::Outcome::WrongState:
        return fail(in, encrypt ? QStringLiteral("the book is already encrypted")
                                : QStringLiteral("the book is not encrypted"));
    case BookCrypt::Outcome::WrongPassphrase: return fail(in, QStringLiteral("wrong passphrase; nothing written"));
    }
    // Written with BookEncrypted as the crypt call left it.
    if (Status s = BookFile::save(outName, book.Book, book.BookEncrypted); !s)
        return fail(outName, s.message);
    return 0;
}

// args[1] is the book. Options start at index 2, where an option without a value, or any other
// word, prints the usage.
int birthdaysCommand(const QStringList &args, QTextStream &out)
{
    // Defaults: today's date and a year ahead.
    QDate today = QDate::currentDate();
    int days = 365;
    for (int i = 2; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--today") && hasValue) {
            // Only the ISO form is taken; any other text gives an invalid date and is refused.
            today = QDate::fromString(args[++i], Qt::ISODate);
            if (!today.isValid())
                return fail(args[i], QStringLiteral("not a date of the form YYYY-MM-DD"));
        } else if (args[i] == QLatin1String("--days") && hasValue) {
            bool ok = false;
            // Any whole number is taken; the value is not checked against a range here.
            days = args[++i].toInt(&ok);
            if (!ok)
                return fail(args[i], QStringLiteral("not a number of days"));
        } else {
            return usage();
        }
    }
    Result<BookContent> content = BookFile::read(args[1]);
    if (!content)
        return fail(args[1], content.message);
    BookState book;
    book.Book = std::move(content.value.records);
    book.BookEncrypted = content.value.encrypted;
    // An encrypted book is not an error here: the message goes to standard error and the exit code
    // is 0.
    if (book.BookEncrypted != 0) {
        std::fprintf(stderr, "zdl: %s: the book is encrypted; its birthdays cannot be read\n", qPrintable(args[1]));
        return 0;
    }
    BirthdayList list;
    list.scan(book, today, days);
    // One row a contact, as the reminder window lists them: name, days
    // ahead, age on that day, record number.
    const BookCodec codec(BookCodec::detect(book.Book, CodePage::Utf8));
    // One line per row, tab-separated, in the order BirthdayList keeps its rows.
    for (const BirthdayList::Row &row : list.rows())
        out << codec.decode(row.name) << '\t' << row.days << '\t' << row.age << '\t' << row.record << '\n';
    return 0;
}

// zdl search BOOK WORD...: the contacts the search box would list for
// those words, in the list's first order: record number, first name and
// surname.
int searchCommand(const QStringList &args, QTextStream &out)
{
    // args[1] is the book and the words start at args[2]; main calls this only when there is at
    // least one word.
    Result<BookContent> content = BookFile::read(args[1]);
    if (!content)
        return fail(args[1], content.message);
    warnIfNotWhole(args[1], content.value);
    if (content.value.encrypted != 0)
        return fail(args[1], QStringLiteral("the book is encrypted; it cannot be searched"));
    const std::vector<TEnreg> &book = content.value.records;
    const BookCodec codec(BookCodec::detect(book, CodePage::Utf8));
    SearchIndex index;
    index.setCodec(codec);
    // The words are joined with spaces before searchWords splits them, so one quoted argument and
    // several plain ones give the same search.
    const std::vector<quint8> matches = index.match(book, searchWords(args.mid(2).join(QLatin1Char(' '))));
    // Walks the rows of the default order for category 0 and keeps those whose record the index
    // marked; matches is indexed by record number.
    for (const ListedRow &row : OutputRows::defaultOrder(book, 0)) {
        // Rows with a negative record number are skipped before matches is indexed with them.
        if (row.record < 0 || !matches[size_t(row.record)])
            continue;
        const TEnreg &r = book[size_t(row.record)];
        out << row.record << '\t' << codec.decode(r.text(TEnreg::Name)) << ' ' << codec.decode(r.text(TEnreg::Surname))
            << '\n';
    }
    return 0;
}

// zdl calls BOOK: the book's call log, a call a line in file order.
int callsCommand(const QString &bookPath, QTextStream &out)
{
    // The log file's path is derived from the book's absolute path; the book itself is not read.
    const QString path = CallLog::pathFor(QFileInfo(bookPath).absoluteFilePath());
    Result<CallLog::Content> log = CallLog::read(path);
    if (!log)
        return fail(path, log.message);
    for (const TLog &e : log.value.entries) {
        // An invalid start time is printed as "?".
        const QDateTime start = CallLog::fromDays(e.Start);
        // Duration is counted in days and turned into seconds: 0.5 becomes 43200.
        const double seconds = e.Duration * 86400.0;
        // A duration that is not finite, or whose size reaches 1e15 seconds, prints "?", so
        // llround only gets values it can round to a long long.
        out << BookCodec::decodeEither(e.Name) << '\t' << BookCodec::decodeEither(e.Surname) << '\t'
            << BookCodec::decodeEither(e.Number) << '\t'
            << (start.isValid() ? start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QStringLiteral("?")) << '\t'
            << (std::isfinite(seconds) && std::abs(seconds) < 1e15 ? QString::number(std::llround(seconds))
                                                                   : QStringLiteral("?"))
            << '\n';
    }
    // Flushed so the lines are out on standard output before the warning goes to standard error.
    out.flush();
    // An entry cut short ends the log; the calls before it are still listed and the exit code
    // stays 0.
    if (!log.value.whole)
        std::fprintf(stderr, "zdl: %s: warning: the log ends inside an entry; %zu calls read\n", qPrintable(path),
                     log.value.entries.size());
    return 0;
}

// zdl duplicates BOOK: the groups of contacts that look like one person,
// a group a line: its record numbers, a tab, the strongest link.
int duplicatesCommand(const QString &path, QTextStream &out)
{
    // Unlike search, the encrypted check comes before the warning about a partial read.
    Result<BookContent> content = BookFile::read(path);
    if (!content)
        return fail(path, content.message);
    if (content.value.encrypted != 0)
        return fail(path, QStringLiteral("the book is encrypted: decrypt it before looking for duplicates"));
    warnIfNotWhole(path, content.value);
    const BookCodec codec(BookCodec::detect(content.value.records, CodePage::Utf8));
    // One line per group, in the order Duplicates::find returns them: records 3 and 17 give "3
    // 17", a tab, then the reason word.
    for (const Duplicates::Group &g : Duplicates::find(content.value.records, codec)) {
        QString line;
        for (int n : g.records) {
            if (!line.isEmpty())
                line += u' ';
            line += QString::number(n);
        }
        out << line << '\t' << Duplicates::reasonWord(g.reason) << '\n';
    }
    return 0;
}

// zdl convert BOOK OUT --to utf-8|windows-1252 [--replace]: every text of
// the book in another code page, as the window converts a book.
int convertCommand(const QStringList &args)
{
    QStringList positional;
    QString to;
    bool replace = false;
    for (int i = 1; i < args.size(); ++i) {
        // A second --to is refused, since it starts with "--"; --replace may repeat.
        if (args[i] == QLatin1String("--to") && i + 1 < args.size() && to.isEmpty())
            to = args[++i];
        else if (args[i] == QLatin1String("--replace"))
            replace = true;
        else if (args[i].startsWith(QLatin1String("--")))
            return Cli::usage("zdl", QStringLiteral("%1 is not an option of convert").arg(args[i]), ConvertUsage);
        else
            positional << args[i];
    }
    CodePage page;
    // Checked together: two positional arguments, a --to value, and a name BookCodec knows. Any
    // failure prints the one usage line.
    if (positional.size() != 2 || to.isEmpty() || !BookCodec::fromName(to, page))
        return Cli::usage("zdl", QStringLiteral("convert takes BOOK OUT --to utf-8|windows-1252 [--replace]"),
                          ConvertUsage);
    Result<BookContent> content = BookFile::read(positional[0]);
    if (!content)
        return fail(positional[0], content.message);
    if (content.value.encrypted != 0)
        return fail(positional[0],
                    QStringLiteral("the book is encrypted: decrypt it before converting it; nothing written"));
    // Converting a partly read book would write only the part that was read, so it is refused.
    if (!content.value.whole)
        return fail(positional[0], QStringLiteral("the book was not read whole; nothing written"));
    BookDocument doc;
    // The target page is set before the book is loaded; the stamp passed to load is empty.
    doc.setNewBookCodePage(page);
    doc.load(std::move(content.value), positional[0], {});
    qsizetype replaced = 0;
    // Without --replace, a character the target page cannot hold fails the conversion; with it,
    // such characters become "?" and are counted in replaced.
    if (Status s = doc.convertTo(page, replace, &replaced); !s)
        return fail(positional[0], s.message + QStringLiteral("; nothing written (--replace puts \"?\" in its place)"));
    // Saved unencrypted, which matches the book as checked above.
    if (Status s = BookFile::save(positional[1], doc.records(), 0); !s)
        return fail(positional[1], s.message);
    // The warning names the codec after conversion, which is the target page.
    if (replaced > 0)
        std::fprintf(stderr, "zdl: %s: warning: %lld characters %s cannot hold became \"?\"\n",
                     qPrintable(positional[0]), static_cast<long long>(replaced), qPrintable(doc.codec().name()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Printing needs fonts and painting, never a display: without a
    // platform chosen, it draws offscreen (a cron job, a shell over ssh).
    const bool printing = argc > 1 && std::strcmp(argv[1], "print") == 0;
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every other command runs on a QCoreApplication, without the GUI.
    const std::unique_ptr<QCoreApplication> app = printing ? std::make_unique<QGuiApplication>(argc, argv)
                                                           : std::make_unique<QCoreApplication>(argc, argv);
    // The program name is dropped, so args[0] is the command.
    const QStringList args = app->arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString cmd = args[0];
    // --version counts only when it is the sole argument.
    if (cmd == QLatin1String("--version") && args.size() == 1) {
        std::printf("zdl %s\n", ZANDOLIN_VERSION);
        return 0;
    }
    QTextStream out(stdout);

    // info and dump take exactly one book; with more or fewer words they fall through to the usage
    // at the end.
    if ((cmd == QLatin1String("info") || cmd == QLatin1String("dump")) && args.size() == 2) {
        Result<BookContent> book = BookFile::read(args[1]);
        if (!book)
            return fail(args[1], book.message);
        warnIfNotWhole(args[1], book.value);
        if (cmd == QLatin1String("info")) {
            out << "encrypted: " << book.value.encrypted << '\n'
                << "format: " << Codec::decode(book.value.format) << '\n'
                << "records: " << book.value.records.size() << '\n';
            // An encrypted book's texts say nothing until decrypted.
            if (book.value.encrypted == 0)
                out << "code page: " << BookCodec(BookCodec::detect(book.value.records, CodePage::Utf8)).name() << '\n';
            return 0;
        }
        const BookCodec codec(BookCodec::detect(book.value.records, CodePage::Utf8));
        // dump writes one compact JSON object per line: its index from 0 in file order, the texts
        // from fieldsInFileOrder, the locked flag and the category.
        int n = 0;
        for (const TEnreg &r : book.value.records) {
            QJsonObject o;
            o.insert(QStringLiteral("n"), n++);
            o.insert(QStringLiteral("fields"), fieldsInFileOrder(r, codec));
            o.insert(QStringLiteral("locked"), int(r.Locked));
            o.insert(QStringLiteral("category"), int(r.Category));
            out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << '\n';
        }
        return 0;
    }
    // convert checks its own argument count.
    if (cmd == QLatin1String("convert"))
        return convertCommand(args);
    if (cmd == QLatin1String("duplicates") && args.size() == 2)
        return duplicatesCommand(args[1], out);
    if (cmd == QLatin1String("calls") && args.size() == 2)
        return callsCommand(args[1], out);
    if (cmd == QLatin1String("search") && args.size() >= 3)
        return searchCommand(args, out);
    // copy saves the records with the encryption flag as read, so an encrypted book's texts are
    // written as they are stored.
    if (cmd == QLatin1String("copy") && args.size() == 3) {
        Result<BookContent> book = BookFile::read(args[1]);
        if (!book)
            return fail(args[1], book.message);
        warnIfNotWhole(args[1], book.value);
        // Writing what was read of a damaged file over that file would lose
        // the rest of it.
        if (!book.value.whole && QFileInfo(args[1]).canonicalFilePath() == QFileInfo(args[2]).canonicalFilePath())
            return fail(args[2], QStringLiteral("not overwriting a file that was not read whole"));
        if (Status s = BookFile::save(args[2], book.value.records, book.value.encrypted); !s)
            return fail(args[2], s.message);
        return 0;
    }
    // Both take IN and OUT, with the passphrase coming from standard input.
    if ((cmd == QLatin1String("encrypt") || cmd == QLatin1String("decrypt")) && args.size() == 3)
        return cryptCommand(cmd == QLatin1String("encrypt"), args[1], args[2]);
    if (cmd == QLatin1String("birthdays") && args.size() >= 2)
        return birthdaysCommand(args, out);
    // export vcard is caught before the general export command.
    if (cmd == QLatin1String("export") && args.size() > 1 && args[1] == QLatin1String("vcard"))
        return exportVCardCommand(args);
    if (cmd == QLatin1String("export"))
        return exportCommand(args);
    if (cmd == QLatin1String("import"))
        return importCommand(args);
    // The same test that chose QGuiApplication, so print always runs with one.
    if (printing)
        return printCommand(args);
    // Any other word, or a known command with the wrong number of arguments, ends here.
    return usage();
}
