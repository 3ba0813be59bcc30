/*
 * Reads and writes Settings through the SettingsKeys table, whose entries pair a section and key
 * with a member pointer held in a variant; std::visit picks the IniFile call that matches the
 * member's type. read draws its defaults from a freshly constructed Settings, then reads the
 * toolbar button flags, applies limits and derives the start folders from AppPaths. The write
 * overloads look up one member's entry and store only that key. RecentList keeps recent book paths
 * as MRU1..MRUn keys, and two free functions convert between a packed shortcut code and a Qt key
 * combination.
 */
#include "settings/Settings.h"

#include "core/AppPaths.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"

#include <QDir>
#include <QFileInfo>
#include <Qt>

#include <algorithm>

// Entry i gives button i's key in the "Icones" section and its default shown state; both the
// constructor and read index Icones by this order.
const std::array<ToolbarButtonKey, ToolbarButtonCount> ToolbarButtonKeys = {{
    {"New", true},       {"Open", true},   {"Save", true},        {"SaveAs", true},   {"Import", false},
    {"Export", false},   {"Lock", false},  {"Unlock", false},     {"Encrypt", false}, {"Decrypt", false},
    {"Preview", true},   {"Setup", false}, {"Properties", false}, {"Add", true},      {"Delete", true},
    {"Duplicate", true}, {"Undo", true},   {"Find", true},        {"Dial", false},    {"Mail", true},
    {"Web", true},       {"Copy", true},   {"Write", false},      {"Stat", false},    {"Pref", true},
    {"Help", false},     {"About", false}, {"Support", false},    {"Exit", false},
}};

Settings::Settings()
{
    for (int i = 0; i < ToolbarButtonCount; ++i)
        Icones[size_t(i)] = ToolbarButtonKeys[size_t(i)].shownByDefault;
}

void Settings::read(const IniFile &ini, const AppPaths &paths)
{
    // Every key of the table, with the value a fresh Settings has as its
    // default.
    const Settings defaults;
    for (const SettingKey &k : SettingsKeys::all()) {
        const QString section = QLatin1String(k.section), key = QLatin1String(k.key);
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    this->*member = ini.readBool(section, key, defaults.*member);
                else if constexpr (std::is_same_v<T, int>)
                    this->*member = ini.readInteger(section, key, defaults.*member);
                else if constexpr (std::is_same_v<T, double>)
                    this->*member = ini.readFloat(section, key, defaults.*member);
                else
                    this->*member = ini.readString(section, key, defaults.*member);
            },
            k.member);
    }
    for (int i = 0; i < ToolbarButtonCount; ++i)
        Icones[size_t(i)] = ini.readBool(QStringLiteral("Icones"), QLatin1String(ToolbarButtonKeys[size_t(i)].key),
                                         ToolbarButtonKeys[size_t(i)].shownByDefault);
    // The preferences offer 0 to 4 recent books.
    MRUNumber = std::clamp(MRUNumber, 0, RecentList::MaxItems);
    // The third column's width is kept only while that column is shown.
    if (!Index)
        Col3 = defaults.Col3;
    // The folders the dialogs start in: the program's "Files" folder, or
    // the stored folder (the program folder when none is stored).
    const auto folder = [&](int option, const QString &stored) {
        return option == 0 ? paths.defaultBookFolder() : stored;
    };
    // An installed program's own folders are not the user's: its dialogs
    // start in the documents folder.
    const QString start = paths.layout() == AppPaths::Layout::Portable ? paths.programDir() : paths.defaultBookFolder();
    if (LoadFolder.isEmpty())
        LoadFolder = start;
    if (ExportFolder.isEmpty())
        ExportFolder = start;
    if (ImportFolder.isEmpty())
        ImportFolder = start;
    loadDir = folder(FolderOptionLoad, LoadFolder);
    // With SameFolder, export and import follow the load folder and their own options are ignored.
    if (SameFolder) {
        exportDir = importDir = loadDir;
    } else {
        exportDir = folder(FolderOptionExport, ExportFolder);
        importDir = folder(FolderOptionImport, ImportFolder);
    }
}

namespace {
template <typename T>
const SettingKey &keyOf(T Settings::*member)
{
    // The four write overloads share this lookup to reach their table entry.
    const SettingKey *k = SettingsKeys::of(member);
    Q_ASSERT(k); // every member written has its key in the table
    return *k;
}
} // namespace

Status Settings::write(IniFile &ini, bool Settings::*member) const
{
    // Only this one key is written, and IniFile rewrites the whole file on each write, so every
    // call costs one save.
    return writeKey(ini, keyOf(member));
}

Status Settings::write(IniFile &ini, int Settings::*member) const
{
    return writeKey(ini, keyOf(member));
}

Status Settings::write(IniFile &ini, double Settings::*member) const
{
    return writeKey(ini, keyOf(member));
}

Status Settings::write(IniFile &ini, QString Settings::*member) const
{
    return writeKey(ini, keyOf(member));
}

Status Settings::writeKey(IniFile &ini, const SettingKey &k) const
{
    const QString section = QLatin1String(k.section), key = QLatin1String(k.key);
    return std::visit(
        [&](auto member) -> Status {
            using T = std::remove_cv_t<std::remove_reference_t<decltype(this->*member)>>;
            if constexpr (std::is_same_v<T, bool>)
                return ini.writeBool(section, key, this->*member);
            else if constexpr (std::is_same_v<T, int>)
                return ini.writeInteger(section, key, this->*member);
            else if constexpr (std::is_same_v<T, double>)
                return ini.writeFloat(section, key, this->*member);
            else
                return ini.writeString(section, key, this->*member);
        },
        k.member);
}

void RecentList::setMax(int max)
{
    // The preferences offer 0 to 4; a larger number in a hand-edited file
    // would have every load and store walk to it.
    m_max = std::clamp(max, 0, MaxItems);
    // Lowering the maximum drops the oldest paths from the end.
    while (m_items.size() > m_max)
        m_items.removeLast();
}

void RecentList::add(const QString &path)
{
    // A maximum of 0 turns the list off.
    if (m_max <= 0)
        return;
    // The absolute path, compared in any case, lets a relative and an absolute name of the same
    // file match; the match is moved to the front, so adding a to [b, a] gives [a, b].
    const QString full = QFileInfo(path).absoluteFilePath();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].compare(full, Qt::CaseInsensitive) == 0) {
            m_items.removeAt(i);
            break;
        }
    }
    m_items.prepend(full);
    while (m_items.size() > m_max)
        m_items.removeLast();
}

void RecentList::load(const IniFile &ini, const QString &section)
{
    m_items.clear();
    // Only MRU1 to MRU<m_max> are read, so setMax must come first; empty or missing keys are
    // skipped and the gaps close up.
    for (int k = 1; k <= m_max; ++k) {
        const QString v = ini.readString(section, QStringLiteral("MRU%1").arg(k));
        if (!v.isEmpty())
            m_items << v;
    }
}

Status RecentList::store(IniFile &ini, const QString &section) const
{
    for (int k = 1; k <= m_max; ++k) {
        const QString key = QStringLiteral("MRU%1").arg(k);
        // Slots beyond the list are deleted so stale paths do not come back. The loop stops at the
        // first failure, leaving earlier slots already written.
        Status s = k <= m_items.size() ? ini.writeString(section, key, m_items[k - 1]) : ini.deleteKey(section, key);
        if (!s)
            return s;
    }
    return Status::success();
}

int qtKeyFromShortcutCode(int code)
{
    // The low byte holds the key; bits 0x2000, 0x4000 and 0x8000 add Shift, Ctrl and Alt, so
    // 0x4041 becomes 'A' with Ctrl.
    const int vk = code & 0xFF;
    int key = 0;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        key = vk;
    else if (vk >= 0x70 && vk <= 0x87)
        key = Qt::Key_F1 + (vk - 0x70);
    else {
        switch (vk) {
        case 0x08: key = Qt::Key_Backspace; break;
        case 0x09: key = Qt::Key_Tab; break;
        case 0x0D: key = Qt::Key_Return; break;
        case 0x1B: key = Qt::Key_Escape; break;
        case 0x20: key = Qt::Key_Space; break;
        case 0x21: key = Qt::Key_PageUp; break;
        case 0x22: key = Qt::Key_PageDown; break;
        case 0x23: key = Qt::Key_End; break;
        case 0x24: key = Qt::Key_Home; break;
        case 0x25: key = Qt::Key_Left; break;
        case 0x26: key = Qt::Key_Up; break;
        case 0x27: key = Qt::Key_Right; break;
        case 0x28: key = Qt::Key_Down; break;
        case 0x2D: key = Qt::Key_Insert; break;
        case 0x2E: key = Qt::Key_Delete; break;
        // A key outside the mapped set gives 0, and its modifiers are dropped.
        default: return 0;
        }
    }
    if (code & 0x2000)
        key |= Qt::SHIFT;
    if (code & 0x4000)
        key |= Qt::CTRL;
    if (code & 0x8000)
        key |= Qt::ALT;
    return key;
}

int shortcutCodeFromQtKey(int qtKey)
{
    // Removes the modifier bits so only the key is matched. Lowercase letters and unlisted keys
    // give 0, so only the keys mapped both ways survive a round trip.
    const int key = qtKey & ~int(Qt::KeyboardModifierMask);
    int vk = 0;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        vk = key;
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        vk = 0x70 + (key - Qt::Key_F1);
    else {
        switch (key) {
        case Qt::Key_Backspace: vk = 0x08; break;
        case Qt::Key_Tab: vk = 0x09; break;
        case Qt::Key_Return: vk = 0x0D; break;
        case Qt::Key_Escape: vk = 0x1B; break;
        case Qt::Key_Space: vk = 0x20; break;
        case Qt::Key_PageUp: vk = 0x21; break;
        case Qt::Key_PageDown: vk = 0x22; break;
        case Qt::Key_End: vk = 0x23; break;
        case Qt::Key_Home: vk = 0x24; break;
        case Qt::Key_Left: vk = 0x25; break;
        case Qt::Key_Up: vk = 0x26; break;
        case Qt::Key_Right: vk = 0x27; break;
        case Qt::Key_Down: vk = 0x28; break;
        case Qt::Key_Insert: vk = 0x2D; break;
        case Qt::Key_Delete: vk = 0x2E; break;
        default: return 0;
        }
    }
    if (qtKey & Qt::SHIFT)
        vk |= 0x2000;
    if (qtKey & Qt::CTRL)
        vk |= 0x4000;
    if (qtKey & Qt::ALT)
        vk |= 0x8000;
    return vk;
}
