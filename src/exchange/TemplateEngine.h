#pragma once

#include "book/BookCodec.h"

#include "book/TEnreg.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <span>
#include <vector>

// The HTML export: fills a user-written template with the contacts of the
// output list. The template's last line holding "$$ITEM_BEGIN" and its last
// line holding "$$ITEM_END" mark the item block, written once per contact;
// the lines before it are the header, the lines after it the footer, each
// written once. Words starting with "$$" are macros.
//
// A line is filled by a fixed series of replace steps, each replacing the
// first occurrence of one macro: on item block lines the contact's fields
// in the order of itemFieldOrder(), then the six global macros; on header
// and footer lines the global macros alone. Each step works on the result
// of the one before, so a value holding the text of a later macro is
// filled in by that later step, and a second occurrence of a macro in one
// line stays as written.
//
// Values are text, never markup: in every value, the contacts' fields and
// the global macros' alike, "&", "<", ">" and '"' are written as "&amp;",
// "&lt;", "&gt;" and "&quot;", so a note holding tags shows them and a
// contact from someone else's file cannot put a script into the page. No
// other byte changes: the line breaks of addresses and comments go out as
// stored, and a "$$" in a value is still there for the steps that follow.
// The template's own text is never changed, and neither is the separator
// the engine puts after each child, which is markup.
//
// Every line ends with CR LF, every byte is a template or field byte in the
// book's code page.
namespace TemplateEngine {

// The largest template file read; a larger one is refused as too large.
inline constexpr qint64 MaxFileBytes = 8 << 20;

inline constexpr char BeginMarker[] = "$$ITEM_BEGIN";
inline constexpr char EndMarker[] = "$$ITEM_END";
// What "$$ITEM_CHILDREN" puts after each of the ten children.
inline constexpr char ChildSeparator[] = "<BR>";
// "$$DATE" is the date in ShortDate::Format; "$$TIME" the time in this one.
inline constexpr char LongTimeFormat[] = "HH:mm:ss";

// The template problems, numbered as the messages the window shows for
// them (keys of the language section "Message").
enum Problem : int {
    NoBeginLine = 6,
    NoEndLine = 7,
    EndBeforeBegin = 8, // also both markers on one line
};

// The global macros, in the order of their replace steps.
std::span<const QByteArrayView> globalMacros();
// Field numbers of the item macros, in the order of their replace steps:
// the table order, which puts the birthday before the children.
std::span<const int> itemFieldOrder();

struct Context
{
    int BookCount = 0;    // "$$TOTALCONTACTS"; one less inside the item block
    QString BookFileName; // "$$FILENAME", "$$FILEPATH", "$$FILESIZE"; empty gives "NA"
    // The code page of the book's texts. The page is written in
    // Windows-1252, as its template is: a UTF-8 book's character that the
    // page's code page cannot hold goes out as a numeric character
    // reference ("&#321;"), never as "?".
    CodePage page = CodePage::Windows1252;
    // The current date and time, asked afresh for each line that needs
    // them; the system clock when empty.
    std::function<QDateTime()> clock;
};

struct Outcome
{
    QByteArray bytes;
    // Problems of the template, in the order the window reports them. When
    // there is any, nothing is to be written.
    std::vector<int> problems;
    bool ok() const { return problems.empty(); }
};

// Fills the template `lines` (each without its line break) with the
// records `output` of `book`, in that order.
Outcome render(std::span<const QByteArray> lines, const std::vector<TEnreg> &book, std::span<const int> output,
               const Context &context);

// The single replace step: the first occurrence of `macro` in `line`,
// compared case-sensitively, becomes `value`. False when there is none.
bool replaceMacro(QByteArray &line, QByteArrayView macro, QByteArrayView value);

// A template text cut into lines at CR LF, CR or LF; a line break at the
// very end ends the last line rather than starting an empty one. The lines
// are held in the book's code page; `lossless`, when given, is set to false
// when a character has no place in it (it becomes "?").
QList<QByteArray> linesOf(QStringView text, bool *lossless = nullptr);

// The same for a template file's bytes: UTF-8 when they start with a UTF-8
// byte order mark, the code page otherwise.
QList<QByteArray> linesOfFile(const QByteArray &content, bool *lossless = nullptr);

} // namespace TemplateEngine
