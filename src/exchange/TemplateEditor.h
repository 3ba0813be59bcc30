#pragma once

#include <Qsci/qsciscintilla.h>

#include <array>

class QAction;
class QMenu;
class QTimer;
class TagMenu;
struct Texts;

// The editor of HTML export templates: HTML colouring, line numbers, a
// fixed-pitch font, undo and redo, and bookmarks (Ctrl+F2 sets or clears
// one on the caret's line, as does a click in the margin; F2 and Shift+F2
// go to the next and previous one). The macros it knows stand out from the
// HTML around them, so a mistyped one shows. Its pop-up menu holds the tag
// menu, then Undo, Redo, Cut, Copy, Paste and Select all.
class TemplateEditor : public QsciScintilla
{
    Q_OBJECT
public:
    // The pop-up menu's editing entries, in menu order.
    enum Edit { Undo, Redo, Cut, Copy, Paste, SelectAll, EditCount };

    explicit TemplateEditor(QWidget *parent = nullptr);

    // Puts `macro` at the caret, on the caret's line, and leaves the caret
    // right after it; a caret beyond the line's end puts it after the
    // line's last character. Nothing is replaced: a selection is left as
    // text and deselected.
    void insertMacro(const QString &macro);

    // The text of a template file in place of the editor's, with a fresh
    // undo history and no bookmarks.
    void setTemplateText(const QString &text);
    // Empties the editor, its undo history and its bookmarks.
    void clearAll();

    // The template as written, lines ended by LF.
    QString templateText() const { return text(); }

    void toggleBookmark(int line);
    bool hasBookmark(int line) const;
    void nextBookmark();
    void previousBookmark();

    QMenu *popupMenu() const { return m_popup; }
    TagMenu *tagMenu() const { return m_tags; }
    QAction *editAction(Edit e) const { return m_edits[size_t(e)]; }

    void applyLanguage(const Texts &texts);

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void updateLineNumberWidth();
    void updateEditActions();
    void markMacros();

    int m_bookmark = 1;
    int m_macroMark = 8;
    QTimer *m_markTimer;
    QMenu *m_popup;
    TagMenu *m_tags;
    std::array<QAction *, EditCount> m_edits{};
};
