/*
 * Reads a help file: UTF-8 text whose first line is the magic string, then a header of @@title,
 * @@index and @@context lines, then pages, each started by @@page name with an optional title.
 * read loads the file under a size limit and hands the bytes to parse, which fills the page texts,
 * titles, page order and context numbers. Every malformed input gives the same message, Invalid
 * help file, so callers show one error whatever broke.
 */
#include "platform/HelpBook.h"

#include "core/WholeFile.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>

namespace {

const QString kMagic = QStringLiteral("ZANDOLIN HELP 1");
const QString kBroken = QStringLiteral("Invalid help file");

// "@@word rest" -> word, rest; false for anything else.
bool directive(const QString &line, QString &word, QString &rest)
{
    // A line starting with three at signs is page text, not a directive; this is how a page shows
    // a line that begins with @@.
    if (!line.startsWith(QLatin1String("@@")) || line.startsWith(QLatin1String("@@@")))
        return false;
    const QString body = line.mid(2);
    const int sp = int(body.indexOf(QLatin1Char(' ')));
    word = sp < 0 ? body : body.left(sp);
    // Example: "@@page prefs Preferences" gives the word page and the rest "prefs Preferences";
    // "@@index" alone gives the word index and an empty rest.
    rest = sp < 0 ? QString() : body.mid(sp + 1).trimmed();
    return true;
}

} // namespace

Result<HelpBook> HelpBook::read(const QString &path)
{
    const Result<QByteArray> data = WholeFile::read(path, MaxFileSize);
    if (!data)
        return Result<HelpBook>::failure(data.message == QLatin1String("File too large") ? kBroken : data.message);
    return parse(data.value);
}

Result<HelpBook> HelpBook::parse(const QByteArray &content)
{
    // The same limit holds when bytes are handed to parse directly.
    if (content.size() > MaxFileSize)
        return Result<HelpBook>::failure(kBroken);
    // The whole buffer is decoded in one call, so any invalid UTF-8 sequence sets hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(content);
    if (utf8.hasError())
        return Result<HelpBook>::failure(kBroken);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // Splitting on LF and then chopping one trailing CR from each line accepts both LF and CR LF
    // files.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // the newline that ends the last line
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (lines.isEmpty() || lines.first().trimmed() != kMagic)
        return Result<HelpBook>::failure(kBroken);

    HelpBook book;
    QString current; // page being read, empty while in the header
    QString body;
    // Stores the body under the current page name; it runs before each new page and once after the
    // loop, so the last page is kept too.
    auto finishPage = [&] {
        if (!current.isEmpty())
            book.m_pages.insert(current, body);
        body.clear();
    };
    for (int i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        QString word, rest;
        if (directive(line, word, rest) && word == QLatin1String("page")) {
            finishPage();
            const int sp = int(rest.indexOf(QLatin1Char(' ')));
            current = sp < 0 ? rest : rest.left(sp);
            // An empty name or a name already used rejects the whole file.
            if (current.isEmpty() || book.m_pages.contains(current))
                return Result<HelpBook>::failure(kBroken);
            book.m_titles.insert(current, sp < 0 ? current : rest.mid(sp + 1).trimmed());
            book.m_order << current;
            continue;
        }
        if (!current.isEmpty()) {
            // A line starting with @@@ loses one at sign, so the page shows @@.
            body += line.startsWith(QLatin1String("@@@")) ? line.mid(1) : line;
            body += QLatin1Char('\n');
            continue;
        }
        // Header.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (!directive(line, word, rest))
            return Result<HelpBook>::failure(kBroken);
        if (word == QLatin1String("title")) {
            book.m_title = rest;
        } else if (word == QLatin1String("index")) {
            book.m_index = rest;
        } else if (word == QLatin1String("context")) {
            const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool ok = false;
            const int number = parts.value(0).toInt(&ok);
            // Exactly a number and a page name: "@@context 1009 prefs" maps 1009 to prefs. The
            // page may carry a #anchor and is not checked against the pages here.
            if (!ok || parts.size() != 2)
                return Result<HelpBook>::failure(kBroken);
            book.m_contexts.insert(number, parts[1]);
        }
        // Other header words are left for later versions of the format.
    }
    finishPage();
    if (book.m_order.isEmpty())
        return Result<HelpBook>::failure(kBroken);
    // A missing or unknown index page falls back to the first page in the file.
    if (book.m_index.isEmpty() || !book.m_pages.contains(book.m_index))
        book.m_index = book.m_order.first();
    return Result<HelpBook>::success(std::move(book));
}
