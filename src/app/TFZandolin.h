#pragma once

#include "app/Commands.h"
#include "app/ContactList.h"
#include "book/BookDocument.h"
#include "book/CategorySet.h"
#include "core/AppPaths.h"
#include "exchange/OutputList.h"
#include "settings/LanguageTarget.h"
#include "settings/Settings.h"
#include "settings/Texts.h"

#include <QImage>
#include <QList>
#include <QMainWindow>

#include <array>

class ExportCommands;
class PrintCommands;
class CommCommands;
class ImportCommands;
class FileCommands;
class HelpCommands;
class QComboBox;
class QLabel;
class QTimer;
class QMenu;
class QPrinter;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeView;
class RecordCommands;
class RecordEditing;
class RecordForm;
class TFAbout;
class TFBirthday;
class TFConfirmUndo;
class TFCrypt;
class TFDeleteConfirmation;
class TFExit;
class TFFind;
class TFPreference;
class TFProperties;
class ToolCommands;
class BirthdayList;
class HelpViewer;
class IniFile;

// The main window: its layout, and the wiring between the book document,
// the commands (each group in a controller of its own) and what shows the
// book. The list, the status bar and the command states follow the
// document's signals.
class TFZandolin : public QMainWindow, public LanguageTarget
{
    Q_OBJECT
public:
    // `args` are the program's arguments without the program name.
    TFZandolin(const AppPaths &paths, const QStringList &args, QWidget *parent = nullptr);
    ~TFZandolin() override;

    // The book as it stands; every change goes through document().
    const BookState &book() const { return m_doc.state(); }
    BookDocument &document() { return m_doc; }
    Settings &settings() { return m_settings; }
    Texts &texts() { return m_texts; }
    const AppPaths &paths() const { return m_paths; }

    QAction *action(Cmd c) const { return m_actions[size_t(c)]; }
    QToolBar *toolbar() const { return m_toolbar; }
    // The toolbar button of a command, or null when it has none.
    QWidget *toolbarButton(Cmd c) const;
    ContactList *list() const { return m_list; }
    ContactList *contactList() const { return m_list; }
    QComboBox *categoryFilter() const { return m_filter; }
    RecordForm *recordForm() const { return m_form; }
    QTabWidget *pages() const;
    QLabel *statusPanel(int i) const { return m_panels[size_t(i)]; }
    // A line beside the panels saying what an import or export did.
    QLabel *statusNotice() const { return m_notice; }
    void showStatusNotice(const QString &text);
    // Asks whether the book may become UTF-8 to hold `characters`, and
    // converts it when the user agrees; true when it did.
    bool askToConvert(const QString &characters);

    // The controllers and the windows they own.
    FileCommands &fileCommands() const { return *m_files; }
    RecordCommands &recordCommands() const { return *m_records; }
    RecordEditing &editing() const { return *m_editing; }
    // The category editor, made at its first opening.
    class TFCatEdit *categoryEditor() const { return m_catEdit; }
    // The search box above the list and what it does.
    class QLineEdit *searchBox() const { return m_searchBox; }
    class QuickSearch *quickSearch() const { return m_search; }
    void showCategoryEditor();
    // The quick search's texts, from section "Search" of the language file.
    QString searchText(const char *key) const;
    void applySearchTexts();
    // The preferences, made at their first opening; modal.
    TFPreference *preferences() const { return m_preferences; }
    void showPreferences();
    ToolCommands &tools() const { return *m_tools; }
    HelpCommands &help() const { return *m_help; }
    ExportCommands &exportCommands() const { return *m_export; }
    PrintCommands &printCommands() const { return *m_print; }
    ImportCommands &importCommands() const { return *m_import; }
    CommCommands &commCommands() { return *m_comm; }
    // The contacts the last export or print covers.
    const OutputListState &outputList() const { return m_output; }
    TFExit *exitPrompt() const { return m_exit; }
    TFAbout *aboutBox() const { return m_about; }
    TFDeleteConfirmation *deleteConfirmation() const { return m_deleteConfirmation; }
    TFConfirmUndo *confirmUndo() const { return m_confirmUndo; }
    TFProperties *properties() const { return m_properties; }
    TFCrypt *cryptDialog() const { return m_crypt; }
    TFFind *findWindow() const;
    TFBirthday *birthdayWindow() const;
    const BirthdayList &birthdays() const;
    const RecentList &recentFiles() const;
    QList<QAction *> recentFileActions() const;
    QPrinter &printer();
    int selectedRecord() const;

    // The category table and its images, shown in the two pickers.
    CategorySet &categorySet() { return m_categories; }
    const CategoryTable &categories() const { return m_categories.table(); }
    const QList<QImage> &categoryImages() const { return m_categories.images(); }

    // Applies a language file ("<program folder>/languages/<language>.lang")
    // to every window that shows texts. With no such file the user is told
    // and nothing changes.
    void LoadLanguage(const QString &language);
    void applyLanguage(const Texts &texts) override;

    // The show sequence; runs once, when the window is first shown.
    void FormShow();
    bool isClosingFromExit() const { return m_exiting; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void createActions();
    void createMenus();
    void createToolbar();
    void createCentre();
    void createControllers();
    void connectDocument();
    void applyNewBookCodePage();
    void fillListPopup();
    void applyToolbarVisibility();
    // The command or menu that answers to a key, Next and Previous aside.
    QString commandUsing(QKeyCombination key) const;
    void resizeLayout();
    // The enabled state of every command, the form's editability and the
    // three status panels, from the selection, its lock and the book.
    void refreshCommands();
    void refreshStatusBar();
    void refreshState();
    // Tells the user the message of a failure; true when there was none.
    bool checked(const Status &s);

    AppPaths m_paths;
    QStringList m_args;
    BookDocument m_doc;
    Settings m_settings;
    Texts m_texts;

    std::array<QAction *, size_t(Cmd::Count)> m_actions{};
    QMenu *m_fileMenu = nullptr;
    QToolBar *m_toolbar = nullptr;
    std::array<QAction *, ToolbarButtonCount> m_toolbarSlots{};
    QWidget *m_panel = nullptr;
    class QLineEdit *m_searchBox = nullptr;
    class QuickSearch *m_search = nullptr;
    ContactList *m_list = nullptr;
    QComboBox *m_filter = nullptr;
    QSplitter *m_splitter = nullptr;
    RecordForm *m_form = nullptr;
    std::array<QLabel *, 3> m_panels{};
    QLabel *m_notice = nullptr;
    QTimer *m_noticeTimer = nullptr;

    TFExit *m_exit = nullptr;
    TFAbout *m_about = nullptr;
    TFDeleteConfirmation *m_deleteConfirmation = nullptr;
    TFConfirmUndo *m_confirmUndo = nullptr;
    TFProperties *m_properties = nullptr;
    TFCrypt *m_crypt = nullptr;
    RecordEditing *m_editing = nullptr;
    class TFCatEdit *m_catEdit = nullptr;
    TFPreference *m_preferences = nullptr;
    RecordCommands *m_records = nullptr;
    FileCommands *m_files = nullptr;
    ToolCommands *m_tools = nullptr;
    HelpCommands *m_help = nullptr;
    ExportCommands *m_export = nullptr;
    PrintCommands *m_print = nullptr;
    ImportCommands *m_import = nullptr;
    CommCommands *m_comm = nullptr;
    OutputListState m_output;

    CategorySet m_categories;

    bool m_shown = false;
    bool m_exiting = false;
};
