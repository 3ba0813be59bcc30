#pragma once

#include <QString>

#include <array>
#include <functional>

class HotKeyEdit;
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
class QTreeWidget;
class QWidget;

// The nine pages of the preferences and their controls, built once with
// their built-in captions. The dialog fills them, reads them and wires them;
// this only lays them out and puts the language's texts in place.
struct PreferencePages
{
    // The pages in tree order, without a parent until the dialog takes them.
    std::array<QWidget *, 9> pages{};

    // Display
    QLabel *skinLabel, *popUpLabel, *displayTitle;
    QComboBox *skin, *popUp;
    QCheckBox *imageInMenu;
    // Toolbar
    QLabel *toolbarTitle;
    QListWidget *toolbarList;
    // Files
    QLabel *filesTitle, *recentLabel;
    QCheckBox *backup, *autoLoad, *lastUsed;
    QLineEdit *loadFile;
    QPushButton *browseFile, *associate;
    QSpinBox *recent;
    // Contacts list
    QGroupBox *listDisplay, *listOperation, *listShortcuts;
    QCheckBox *icons, *hotTrack, *indexColumn, *groupByLetter, *checkBoxes, *scrollBars, *confirmDelete, *confirmUndo;
    QLabel *previousLabel, *nextLabel, *shortcutNote;
    HotKeyEdit *previousKey, *nextKey;
    // Folders
    QLabel *foldersTitle;
    QCheckBox *sameFolder;
    QListWidget *actions;
    QGroupBox *folderGroup;
    QButtonGroup *folderOptions;
    std::array<QRadioButton *, 3> folderRadios{};
    QLineEdit *folder;
    QPushButton *browseFolder;
    // Language
    QLabel *languageTitle;
    QTreeWidget *languages;
    // History
    QLabel *historyTitle, *storageLabel;
    QSpinBox *storage;
    QPushButton *clearHistory;
    // Modem
    QLabel *modemTitle, *portLabel;
    QComboBox *port;
    QGroupBox *modeGroup, *methodGroup;
    QButtonGroup *dialingMode, *dialingMethod;
    std::array<QRadioButton *, 4> modemRadios{};
    // Birthday
    QLabel *birthdayTitle, *reminderBefore, *reminderAfter;
    QCheckBox *showBirthday;
    QSpinBox *reminder;

    PreferencePages();

    // `text` gives a text of the language file's "Preferences" section,
    // `mainWindow` one of its "Main Window" section.
    void applyTexts(const std::function<QString(const char *)> &text,
                    const std::function<QString(const QString &)> &mainWindow);

private:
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
};
