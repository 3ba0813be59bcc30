#pragma once

#include <QMenu>

struct Texts;

// The "Insert special tag" menu of the template editor: the global macros
// under "General" and "File", and one entry per contact field under
// "Contact", captioned with the field's caption. Choosing an entry gives
// its macro text. The toolbar and the editor's pop-up menu each hold one;
// the same entry gives the same macro in both.
class TagMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TagMenu(QWidget *parent = nullptr);

    // The captions of the language applied; a text the file leaves empty
    // keeps the caption shown.
    void applyLanguage(const Texts &texts);

    QMenu *generalMenu() const { return m_general; }
    QMenu *fileMenu() const { return m_file; }
    QMenu *contactMenu() const { return m_contact; }
    // The macro an entry inserts; empty for anything else.
    static QString macroOf(const QAction *entry);

signals:
    void macroChosen(const QString &macro);

private:
    QAction *addEntry(QMenu *menu, const QString &caption, const QString &macro);

    QMenu *m_general, *m_file, *m_contact;
    // General's and File's entries in the order of their caption keys
    // "Export.FileSubMenu4" to "Export.FileSubMenu11".
    QList<QAction *> m_globalEntries;
};
