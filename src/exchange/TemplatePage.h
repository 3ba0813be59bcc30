#pragma once

#include "exchange/TemplateEngine.h"

#include "settings/Settings.h"

#include <QString>
#include <QWidget>

class AppPaths;
class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TemplateEditor;
struct Status;
struct Texts;

// The HTML page of the export dialog: the template editor and its toolbar
// (New, Open with the recent templates, Save, Save as, the tag menu, the
// current template's name). Templates are text files, kept by default in
// the "Template" folder beside the program; the four last opened or saved
// under a new name are remembered in the settings file, section
// "MRUExport".
class TemplatePage : public QWidget
{
    Q_OBJECT
public:
    // The largest template file read: a template is a page of HTML, and a
    // file far larger than any is not one.
    static constexpr qint64 MaxTemplateBytes = TemplateEngine::MaxFileBytes;

    explicit TemplatePage(const AppPaths &paths, QWidget *parent = nullptr);

    TemplateEditor *editor() const { return m_editor; }
    QToolBar *toolbar() const { return m_toolbar; }
    QToolButton *openButton() const { return m_openButton; }
    QToolButton *tagButton() const { return m_tagButton; }
    QMenu *recentMenu() const { return m_recentMenu; }
    // The file Save writes to; empty when there is none.
    QString currentFile() const { return m_current; }
    const QStringList &recentFiles() const { return m_recent.items(); }
    // The name shown in the toolbar.
    QString shownName() const;

    // The toolbar's commands.
    void TBNewClick();
    void TBOpenClick();
    void TBSaveClick();
    void TBSaveAsClick();
    // Loads a template of the recent list into the editor.
    void openRecent(const QString &fileName);
    // The recent templates, read again from the settings file.
    void loadRecentList();

    void applyLanguage(const Texts &texts);

private:
    bool load(const QString &fileName);
    bool write(const QString &fileName);
    void setCurrent(const QString &fileName);
    void remember(const QString &fileName);
    void rebuildRecentMenu();
    QString askSaveName();
    bool succeeded(const Status &s);

    const AppPaths &m_paths;
    TemplateEditor *m_editor;
    QToolBar *m_toolbar;
    QAction *m_new, *m_open, *m_save, *m_saveAs;
    QToolButton *m_openButton, *m_tagButton;
    QMenu *m_recentMenu;
    QLabel *m_name;
    QString m_current;
    RecentList m_recent{RecentList::MaxItems};
    QString m_htmlFilter = QStringLiteral("HTML File");
};
