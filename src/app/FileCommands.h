#pragma once

#include "app/Commands.h"
#include "settings/Settings.h"

#include <QList>
#include <QMessageBox>
#include <QObject>

#include <functional>
#include <memory>

class AppPaths;
class BookDocument;
class IniFile;
class QAction;
class QMenu;
class QPrinter;
class QWidget;
class TFExit;
class TFProperties;
struct Status;
struct Texts;

// The File menu's book commands: New, Open, Save, Save as, the recent books,
// Printer setup, Properties, and the question asked before a modified book
// is left. They work on the book document; whatever shows the book follows
// the document's signals.
class FileCommands : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        BookDocument &doc;
        Settings &settings;
        const Texts &texts;
        const AppPaths &paths;
        QWidget *window; // parent of the dialogs and message boxes
        QMenu *fileMenu; // the recent books go before its "RecentFilesEnd" separator
        TFExit *exitPrompt;
        TFProperties *properties;
        // The window's commands, whose captions title the dialogs they open.
        std::function<QAction *(Cmd)> action;
        // Runs before a loaded book takes the place of the current one.
        std::function<void()> beforeLoad;
    };
    explicit FileCommands(Context context, QObject *parent = nullptr);
    ~FileCommands() override;

    void TBNewClick();
    void TBOpenClick();
    // The save commands return true when the book was written.
    bool TBSaveClick();
    bool TBSaveAsClick();
    void TBSetupClick();
    void TBPropertiesClick();
    // Loads a book named in the recent-books list.
    bool openRecentFile(const QString &fileName);

    // Loads a book file in place of the current book. On failure the user
    // is told why and the current book stays as it was.
    bool loadBook(const QString &fileName);
    // Asks to save a modified book; false when the user chose to stay.
    bool confirmLeave();
    // The recent books from the settings file, into the File menu.
    void loadRecentFiles(const IniFile &ini);
    const RecentList &recentFiles() const { return m_recent; }
    // A new maximum of recent books: entries beyond it leave the menu at
    // once (their keys stay in the settings file until the list is stored).
    void setRecentMaximum(int max);
    QList<QAction *> recentFileActions() const { return m_recentActions; }
    // The printer and page chosen in Printer setup, kept for printing.
    QPrinter &printer();

signals:
    // A book was loaded from a file (at start-up, Open or a recent book).
    void bookLoaded();
    // Open (not a recent book) loaded a book.
    void bookOpened();
    // New replaced the book by an empty one.
    void bookCleared();
    // The book was written to `fileName`.
    void bookSaved(const QString &fileName);

private:
    bool openBook(const QString &fileName);
    bool saveBook(const QString &fileName, bool keepBackup = false);
    QMessageBox::StandardButton checkBeforeOverwrite();
    QString fileCheckText(const char *key) const;
    void rememberBook(const QString &fileName, bool asStartupBook);
    void rebuildRecentMenu();
    bool settingsWritten(const Status &s);

    Context m;
    RecentList m_recent;
    QList<QAction *> m_recentActions;
    std::unique_ptr<QPrinter> m_printer;
};
