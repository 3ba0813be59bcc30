/*
 * Sets up a QScintilla editor for HTML templates and keeps three things in step with it. Known
 * macros are highlighted with an indicator, recomputed in full by markMacros once typing pauses,
 * because each text change restarts a single-shot timer. Bookmarks are one marker number, shown in
 * a clickable symbol margin and toggled or stepped through from key shortcuts. The pop-up menu
 * holds a TagMenu, whose choice goes to insertMacro, and six edit actions whose enabled states are
 * refreshed each time the menu opens.
 */
#include "exchange/TemplateEditor.h"

#include "book/FieldTable.h"
#include "exchange/TagMenu.h"
#include "exchange/TemplateEngine.h"
#include "settings/Texts.h"

#include <Qsci/qscilexerhtml.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QTimer>

#include <cstring>

namespace {

constexpr int LineNumberMargin = 0;
constexpr int BookmarkMargin = 1;
// Past this size the macros are left unmarked: marking reads the whole
// text after each pause in typing.
constexpr int MarkLimit = 1 << 20;

// Every macro a template can hold.
const QList<QByteArray> &knownMacros()
{
    // Built once, on first use: the list markers, then the global macros, then one macro per
    // contact field. markMacros marks the first entry in this order that matches.
    static const QList<QByteArray> macros = [] {
        QList<QByteArray> m{TemplateEngine::BeginMarker, TemplateEngine::EndMarker};
        for (const QByteArrayView g : TemplateEngine::globalMacros())
            m << g.toByteArray();
        for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
            m << QByteArray(FieldTable::byNumber(n)->macro);
        return m;
    }();
    return macros;
}

} // namespace

TemplateEditor::TemplateEditor(QWidget *parent) : QsciScintilla(parent)
{
    setObjectName(QStringLiteral("Editor"));
    setUtf8(true);
    setEolMode(EolUnix);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Never smaller than 10 points, even if the system's fixed font is.
    font.setPointSize(qMax(font.pointSize(), 10));
    setFont(font);

    auto *lexer = new QsciLexerHTML(this);
    lexer->setDefaultFont(font);
    lexer->setFont(font, -1); // every style: the columns of a template line up
    setLexer(lexer);

    setMarginsFont(font);
    setMarginType(LineNumberMargin, NumberMargin);
    setMarginLineNumbers(LineNumberMargin, true);
    // Sets the width once for the initial text; from then on linesChanged keeps it up to date.
    updateLineNumberWidth();
    connect(this, &QsciScintilla::linesChanged, this, &TemplateEditor::updateLineNumberWidth);

    m_bookmark = markerDefine(QsciScintilla::Bookmark, m_bookmark);
    setMarkerBackgroundColor(QColor(52, 101, 164), m_bookmark);
    setMarginType(BookmarkMargin, SymbolMargin);
    setMarginWidth(BookmarkMargin, 16);
    // With this mask the symbol margin shows only the bookmark marker.
    setMarginMarkerMask(BookmarkMargin, 1 << m_bookmark);
    // Without margin sensitivity, clicks in the margin emit no marginClicked and bookmarks could
    // only be set from the keyboard.
    setMarginSensitivity(BookmarkMargin, true);
    connect(this, &QsciScintilla::marginClicked, this,
            [this](int, int line, Qt::KeyboardModifiers) { toggleBookmark(line); });

    m_macroMark = indicatorDefine(StraightBoxIndicator, m_macroMark);
    setIndicatorForegroundColor(QColor(245, 150, 0, 80), m_macroMark);
    setIndicatorOutlineColor(QColor(245, 150, 0, 160), m_macroMark);
    m_markTimer = new QTimer(this);
    m_markTimer->setSingleShot(true);
    // Each keystroke restarts the timer, so while keys come less than 150 ms apart no marking
    // runs; it runs once, 150 ms after the last change.
    m_markTimer->setInterval(150);
    connect(m_markTimer, &QTimer::timeout, this, &TemplateEditor::markMacros);
    // qOverload<> picks start() with no arguments, so the 150 ms interval set above stays in
    // force.
    connect(this, &QsciScintilla::textChanged, m_markTimer, qOverload<>(&QTimer::start));

    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(240, 244, 250));
    setBraceMatching(SloppyBraceMatch);
    setAutoIndent(true);
    setTabWidth(4);
    setIndentationGuides(true);

    auto shortcut = [this](const QKeySequence &key, auto slot) {
        auto *a = new QAction(this);
        a->setShortcut(key);
        // The shortcuts act only while the editor has focus, so F2 pressed elsewhere in the window
        // does not move its caret.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F2), [this] {
        int line, index;
        getCursorPosition(&line, &index);
        toggleBookmark(line);
    });
    shortcut(QKeySequence(Qt::Key_F2), [this] { nextBookmark(); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2), [this] { previousBookmark(); });

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu"));
    m_tags = new TagMenu(m_popup);
    m_popup->addMenu(m_tags);
    connect(m_tags, &TagMenu::macroChosen, this, &TemplateEditor::insertMacro);
    m_popup->addSeparator();
    // The order must match the Edit enum, since m_edits is indexed by it.
    static constexpr std::array<const char *, EditCount> captions = {"&Undo", "&Redo",  "Cu&t",
                                                                     "&Copy", "&Paste", "&Select all"};
    for (int e = 0; e < EditCount; ++e) {
        QAction *a = m_popup->addAction(QLatin1String(captions[size_t(e)]));
        // Object names PopUp1 to PopUp6 correspond to the keys "Export.PopUp1" to "Export.PopUp6"
        // that applyLanguage reads.
        a->setObjectName(QStringLiteral("PopUp%1").arg(e + 1));
        m_edits[size_t(e)] = a;
    }
    connect(m_edits[Undo], &QAction::triggered, this, &QsciScintilla::undo);
    connect(m_edits[Redo], &QAction::triggered, this, &QsciScintilla::redo);
    connect(m_edits[Cut], &QAction::triggered, this, &QsciScintilla::cut);
    connect(m_edits[Copy], &QAction::triggered, this, &QsciScintilla::copy);
    connect(m_edits[Paste], &QAction::triggered, this, &QsciScintilla::paste);
    connect(m_edits[SelectAll], &QAction::triggered, this, [this] { selectAll(true); });
}

void TemplateEditor::applyLanguage(const Texts &texts)
{
    m_tags->applyLanguage(texts);
    for (int e = 0; e < EditCount; ++e)
        if (const QString t = texts.text("Export", QStringLiteral("Export.PopUp%1").arg(e + 1)); !t.isEmpty())
            m_edits[size_t(e)]->setText(t);
}

void TemplateEditor::insertMacro(const QString &macro)
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    // The caret cannot stand in virtual space here, but a stale position
    // must still land on the line's end, never on the next line.
    const QString lineText = text(line);
    // The line's text includes its ending; for "ab\r\n" the size is 4 and end drops to 2, so a
    // caret index of 7 becomes 2.
    qsizetype end = lineText.size();
    while (end > 0 && (lineText[end - 1] == u'\n' || lineText[end - 1] == u'\r'))
        --end;
    index = int(qMin<qsizetype>(index, end));
    insertAt(macro, line, index);
    setCursorPosition(line, index + int(macro.size()));
    setFocus();
}

void TemplateEditor::setTemplateText(const QString &source)
{
    // CRLF is replaced first, so "\r\n" becomes one "\n" and not two; any lone CR left over then
    // becomes "\n".
    QString text = source;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setText(text);
    // Without this, Undo could bring back the text that was in the editor before the file was
    // loaded.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    markerDeleteAll(m_bookmark);
    setCursorPosition(0, 0);
}

void TemplateEditor::clearAll()
{
    clear();
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    markerDeleteAll(m_bookmark);
}

void TemplateEditor::toggleBookmark(int line)
{
    // Lines outside the document are ignored.
    if (line < 0 || line >= lines())
        return;
    if (hasBookmark(line))
        markerDelete(line, m_bookmark);
    else
        markerAdd(line, m_bookmark);
}

bool TemplateEditor::hasBookmark(int line) const
{
    return (markersAtLine(line) & (1u << m_bookmark)) != 0;
}

void TemplateEditor::nextBookmark()
{
    int line, index;
    getCursorPosition(&line, &index);
    // The search starts after the caret's line, so a bookmark on that line does not stop the
    // search; with none below, it wraps to the first bookmark.
    int found = markerFindNext(line + 1, 1u << m_bookmark);
    if (found < 0)
        found = markerFindNext(0, 1u << m_bookmark); // round to the top
    if (found >= 0)
        setCursorPosition(found, 0);
}

void TemplateEditor::previousBookmark()
{
    int line, index;
    getCursorPosition(&line, &index);
    int found = line > 0 ? markerFindPrevious(line - 1, 1u << m_bookmark) : -1;
    if (found < 0)
        found = markerFindPrevious(lines() - 1, 1u << m_bookmark); // round to the bottom
    if (found >= 0)
        setCursorPosition(found, 0);
}

void TemplateEditor::markMacros()
{
    const int size = length();
    SendScintilla(SCI_SETINDICATORCURRENT, m_macroMark);
    // Old marks are cleared before the size test, so a text that grows past MarkLimit shows no
    // stale highlights.
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, size);
    if (size > MarkLimit)
        return;
    // Positions count the editor's bytes, as the indicator calls want them.
    const QByteArray text = bytes(0, size);
    for (qsizetype at = text.indexOf("$$"); at >= 0; at = text.indexOf("$$", at + 2)) {
        for (const QByteArray &macro : knownMacros()) {
            if (text.size() - at >= macro.size()
                && std::memcmp(text.constData() + at, macro.constData(), size_t(macro.size())) == 0) {
                SendScintilla(SCI_INDICATORFILLRANGE, at, macro.size());
                // With the loop's + 2, the next search starts right after the macro: "$$DATE" at
                // 10, of length 6, sets at to 14, and the search resumes at 16. Without a match
                // the search resumes two bytes further on.
                at += macro.size() - 2;
                break;
            }
        }
    }
}

void TemplateEditor::updateLineNumberWidth()
{
    // Room for one digit more than the last line number needs.
    setMarginWidth(LineNumberMargin, QString(QString::number(qMax(lines(), 1)).size() + 1, QLatin1Char('9')));
}

void TemplateEditor::updateEditActions()
{
    m_edits[Undo]->setEnabled(isUndoAvailable());
    m_edits[Redo]->setEnabled(isRedoAvailable());
    m_edits[Cut]->setEnabled(hasSelectedText() && !isReadOnly());
    m_edits[Copy]->setEnabled(hasSelectedText());
    m_edits[Paste]->setEnabled(SendScintilla(SCI_CANPASTE) != 0);
    m_edits[SelectAll]->setEnabled(length() > 0);
}

void TemplateEditor::contextMenuEvent(QContextMenuEvent *e)
{
    // The enabled states depend on the selection, the undo history and the clipboard, so they are
    // read just before the menu is shown.
    updateEditActions();
    m_popup->popup(e->globalPos());
    e->accept();
}
