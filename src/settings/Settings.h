#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

#include <array>

class IniFile;
class AppPaths;
struct SettingKey;

// The toolbar buttons in toolbar order, with the "Icones" key that shows or
// hides each and whether it shows by default.
struct ToolbarButtonKey
{
    const char *key;
    bool shownByDefault;
};
inline constexpr int ToolbarButtonCount = 29;
extern const std::array<ToolbarButtonKey, ToolbarButtonCount> ToolbarButtonKeys;

// The settings the main window reads at start-up, one member per key.
struct Settings
{
    // Preferences
    QString Language = QStringLiteral("English");
    bool SameFolder = false;
    int FolderOptionLoad = 1;
    int FolderOptionExport = 1;
    int FolderOptionImport = 1;
    QString LoadFolder, ExportFolder, ImportFolder; // as stored (program folder by default)
    bool Checkbox = false;
    bool Index = false;
    bool Hottrack = false;
    bool ConfirmUndo = true;
    bool ConfirmDelete = true;
    bool Group = true;
    bool CheckBoxes = false;
    bool AdvScrollBars = false;
    bool Backup = false;
    bool AutoLoad = false;
    bool LastUsed = false;
    QString LoadFile;
    bool CategoriesModified = false;
    // The code page of new books and of books that do not show theirs
    // (empty or all ASCII): "UTF-8" or "Windows-1252".
    QString NewBookCodePage = QStringLiteral("UTF-8");
    int Port = 0;
    int DialingMode = 1;
    int DialingMethod = 0;
    // The serial devices the ports COM1 to COM4 stand for.
    QString Com1 = QStringLiteral("/dev/ttyS0");
    QString Com2 = QStringLiteral("/dev/ttyS1");
    QString Com3 = QStringLiteral("/dev/ttyS2");
    QString Com4 = QStringLiteral("/dev/ttyS3");
    // Ctrl+Up and Ctrl+Down: Ctrl+P and Ctrl+N, which older versions used,
    // belong to Duplicate and New.
    int ShortcutPrevious = 0x4026;
    int ShortcutNext = 0x4028;
    // Display
    int Skin = 0;
    int PopUpGradient = 0;
    bool ImageInMenu = false;
    // Birthday
    int Reminder = 365;
    bool ShowBirthday = true;
    // History
    double Storage = 3.0;
    // MRUList
    int MRUNumber = 4;
    // Icones, in toolbar order
    std::array<bool, ToolbarButtonCount> Icones{};
    // Size
    bool Max = false;
    int FormX = 800, FormY = 640, ListX = 251, PanelX = 262, Col1 = 110, Col2 = 130, Col3 = 60;

    // Folders the dialogs start in, derived at start-up.
    QString loadDir, exportDir, importDir;

    Settings();
    // Every key of the settings-key table, each with its default.
    void read(const IniFile &ini, const AppPaths &paths);
    // Writes one member under its key of the settings-key table.
    Status write(IniFile &ini, bool Settings::*member) const;
    Status write(IniFile &ini, int Settings::*member) const;
    Status write(IniFile &ini, double Settings::*member) const;
    Status write(IniFile &ini, QString Settings::*member) const;

private:
    Status writeKey(IniFile &ini, const SettingKey &key) const;
};

// A list of recent files, most recent first, compared by file name in any
// letter case. Stored under keys "MRU1".."MRU<max>" of one section.
class RecentList
{
public:
    static constexpr int MaxItems = 4;
    explicit RecentList(int max = MaxItems) { setMax(max); }

    int max() const { return m_max; }
    void setMax(int max);
    const QStringList &items() const { return m_items; }

    void add(const QString &path);
    void load(const IniFile &ini, const QString &section);
    Status store(IniFile &ini, const QString &section) const;

private:
    int m_max;
    QStringList m_items;
};

// Settings shortcut code (virtual key in the low byte, 0x2000 Shift,
// 0x4000 Ctrl, 0x8000 Alt) to and from Qt key sequences.
int qtKeyFromShortcutCode(int code);
int shortcutCodeFromQtKey(int qtKey);
