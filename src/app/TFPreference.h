#pragma once

#include "app/Commands.h"
#include "app/PreferencePages.h"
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

    void connectPages();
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

    PreferencePages m_ui;
    int m_desktopSkin = 0; // the stored index the "desktop style" entry stands for
    std::array<FolderChoice, 3> m_work;
    bool m_workSame = false;
    int m_storageShown = 0;
    // Buttons
    QPushButton *m_ok, *m_cancel, *m_help;
};
