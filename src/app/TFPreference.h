#pragma once

#include "app/Commands.h"
#include "core/AppPaths.h"
#include "core/Result.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QKeyCombination>

#include <array>
#include <functional>

class BookDocument;
class ContactList;
class HotKeyEdit;
class IniFile;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct Settings;
struct Texts;

// The preferences: one page per group of settings, chosen in a tree.
// Nothing changes before OK, which applies every page to the running
// program and writes the settings file key by key; Cancel changes nothing.
// The file association, Clear history and Help act at once.
//
// The dialog lives as long as the main window: what it remembers between
// openings (a language chosen, which pages were shown) lasts for the run.
class TFPreference : public QDialog
{
    Q_OBJECT
public:
    enum Page { Display, Toolbar, Files, List, Folders, Language, History, Modem, Birthday, PageCount };

    struct Context
    {
        AppPaths paths;
        Settings &settings;
        const Texts &texts;
        const BookDocument &doc;
        ContactList *list;
        std::function<QAction *(Cmd)> action;
        // The command or menu that answers to a key already (Next and
        // Previous excepted), or empty when none does.
        std::function<QString(QKeyCombination)> commandUsing;
        // The toolbar buttons, in toolbar order.
        std::function<bool(int)> toolbarButtonShown;
        std::function<void(int, bool)> showToolbarButton;
        // Help language and help file, the language file applied, the find
        // window refreshed.
        std::function<void(const QString &)> applyLanguage;
        // Skin, menu background and menu images from the settings.
        std::function<void()> applyDisplay;
        std::function<int()> recentMaximum;
        std::function<void(int)> setRecentMaximum;
        std::function<void()> rebuildList;
        std::function<void()> sortList;
        std::function<void()> refreshStatusBar;
        std::function<void(int)> showHelp;
        // The program the desktop is to start for a book.
        QString programPath;
    };
    explicit TFPreference(Context context, QWidget *parent = nullptr);

    // The opening steps, then the dialog, modal.
    int execPreferences();
    // The opening steps alone: every page filled from the running program,
    // the texts read from the language file.
    void FormShow();
    // OK: applies and writes every page; false when a write was refused (the
    // user is told, and what was done before stays).
    bool BOkClick();
    void BCancelClick();
    void BassociateClick();
    void BClearHistoryClick();

    void showPage(Page page);
    Page currentPage() const;
    QTreeWidget *tree() const { return m_tree; }
    // The language chosen in this run; empty when none was.
    QString chosenLanguage() const { return m_chosenLanguage; }

protected:
    void reject() override;
    void done(int result) override;

private:
    struct FolderChoice
    {
        int option = 1;
        QString folder;
    };

    QWidget *buildDisplayPage();
    QWidget *buildToolbarPage();
    QWidget *buildFilesPage();
    QWidget *buildListPage();
    QWidget *buildFoldersPage();
    QWidget *buildLanguagePage();
    QWidget *buildHistoryPage();
    QWidget *buildModemPage();
    QWidget *buildBirthdayPage();
    QLabel *pageTitle(QWidget *page, const char *name);

    void readTexts();
    void applyTexts(const IniFile &lang);
    QString text(const char *key) const;

    void pageLeft(Page page);
    void pageEntered(Page page);
    void updateFileControls();
    void showFolderChoice(int action);
    void storeFolderChoice(int action);
    void fillLanguages();
    void shortcutRefused(QKeyCombination key, const QString &command);

    bool written(const Status &s);
    bool applyFolders(IniFile &ini);
    bool applyFiles(IniFile &ini);
    bool applyList(IniFile &ini);

    Context m;
    QTreeWidget *m_tree;
    QStackedWidget *m_pages;
    Page m_shown = Display;
    bool m_pageActive = false;
    bool m_filling = false;
    bool m_filesShown = false; // since the program started
    bool m_listShown = false;
    QString m_chosenLanguage;
    QHash<QString, QString> m_texts; // the dialog's texts as last read

    // Display
    QLabel *m_skinLabel, *m_popUpLabel, *m_displayTitle;
    QComboBox *m_skin, *m_popUp;
    QCheckBox *m_imageInMenu;
    int m_desktopSkin = 0; // the stored index the "desktop style" entry stands for
    // Toolbar
    QLabel *m_toolbarTitle;
    QListWidget *m_toolbarList;
    // Files
    QLabel *m_filesTitle, *m_recentLabel;
    QCheckBox *m_backup, *m_autoLoad, *m_lastUsed;
    QLineEdit *m_loadFile;
    QPushButton *m_browseFile, *m_associate;
    QSpinBox *m_recent;
    // Contacts list
    QGroupBox *m_listDisplay, *m_listOperation, *m_listShortcuts;
    QCheckBox *m_icons, *m_hotTrack, *m_index, *m_group, *m_checkBoxes, *m_scrollBars, *m_confirmDelete, *m_confirmUndo;
    QLabel *m_previousLabel, *m_nextLabel, *m_shortcutNote;
    HotKeyEdit *m_previous, *m_next;
    // Folders
    QLabel *m_foldersTitle;
    QCheckBox *m_sameFolder;
    QListWidget *m_actions;
    QGroupBox *m_folderGroup;
    QButtonGroup *m_folderOptions;
    std::array<QRadioButton *, 3> m_folderRadios{};
    QLineEdit *m_folder;
    QPushButton *m_browseFolder;
    std::array<FolderChoice, 3> m_work;
    bool m_workSame = false;
    // Language
    QLabel *m_languageTitle;
    QTreeWidget *m_languages;
    // History
    QLabel *m_historyTitle, *m_storageLabel;
    QSpinBox *m_storage;
    int m_storageShown = 0;
    QPushButton *m_clearHistory;
    // Modem
    QLabel *m_modemTitle, *m_portLabel;
    QComboBox *m_port;
    QGroupBox *m_modeGroup, *m_methodGroup;
    QButtonGroup *m_mode, *m_method;
    std::array<QRadioButton *, 4> m_modemRadios{};
    // Birthday
    QLabel *m_birthdayTitle, *m_reminderBefore, *m_reminderAfter;
    QCheckBox *m_showBirthday;
    QSpinBox *m_reminder;
    // Buttons
    QPushButton *m_ok, *m_cancel, *m_help;
};
