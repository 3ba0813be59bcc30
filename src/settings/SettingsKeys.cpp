/*
 * Keeps the single table that ties each key of the settings file to its section and to the
 * Settings member that holds it, and gives readers and writers access to it. all() hands out the
 * whole table in its written order. find() searches the same table by section and key, ignoring
 * letter case. The macros P and S only shorten the two most common section names while the table
 * is written.
 */
#include "settings/SettingsKeys.h"

namespace {

// Shorthands for the two sections most entries use; they are undefined right after the table, so
// nothing later in the file sees them.
#define P "Preferences"
#define S "Size"

// clang-format off
const SettingKey kKeys[] = {
    {P, "Language", &Settings::Language},
    {P, "SameFolder", &Settings::SameFolder},
    {P, "FolderOptionLoad", &Settings::FolderOptionLoad},
    {P, "FolderOptionExport", &Settings::FolderOptionExport},
    {P, "FolderOptionImport", &Settings::FolderOptionImport},
    {P, "LoadFolder", &Settings::LoadFolder},
    {P, "ExportFolder", &Settings::ExportFolder},
    {P, "ImportFolder", &Settings::ImportFolder},
    {"Birthday", "Reminder", &Settings::Reminder},
    {"Birthday", "ShowBirthday", &Settings::ShowBirthday},
    {P, "Checkbox", &Settings::Checkbox},
    {P, "Index", &Settings::Index},
    {P, "Hottrack", &Settings::Hottrack},
    {P, "ConfirmUndo", &Settings::ConfirmUndo},
    {P, "ConfirmDelete", &Settings::ConfirmDelete},
    {P, "Group", &Settings::Group},
    {P, "Backup", &Settings::Backup},
    {P, "AutoLoad", &Settings::AutoLoad},
    {P, "LastUsed", &Settings::LastUsed},
    {P, "AdvScrollBars", &Settings::AdvScrollBars},
    {P, "CheckBoxes", &Settings::CheckBoxes},
    {P, "LoadFile", &Settings::LoadFile},
    {"MRUList", "Number", &Settings::MRUNumber},
    {P, "Port", &Settings::Port},
    {P, "DialingMode", &Settings::DialingMode},
    {P, "DialingMethod", &Settings::DialingMethod},
    {P, "COM1", &Settings::Com1},
    {P, "COM2", &Settings::Com2},
    {P, "COM3", &Settings::Com3},
    {P, "COM4", &Settings::Com4},
    {P, "ShortcutPrevious", &Settings::ShortcutPrevious},
    {P, "ShortcutNext", &Settings::ShortcutNext},
    {"Display", "Skin", &Settings::Skin},
    {"Display", "PopUpGradient", &Settings::PopUpGradient},
    {"Display", "ImageInMenu", &Settings::ImageInMenu},
    {"History", "Storage", &Settings::Storage},
    {S, "Max", &Settings::Max},
    {S, "FormX", &Settings::FormX},
    {S, "FormY", &Settings::FormY},
    {S, "ListX", &Settings::ListX},
    {S, "PanelX", &Settings::PanelX},
    {S, "Col1", &Settings::Col1},
    {S, "Col2", &Settings::Col2},
    {S, "Col3", &Settings::Col3},
    {P, "CategoriesModified", &Settings::CategoriesModified},
    {P, "NewBookCodePage", &Settings::NewBookCodePage},
};
// clang-format on

#undef P
#undef S

} // namespace

namespace SettingsKeys {

// The span is built from the array itself, so its length always matches the number of entries with
// no separate count to keep in step.
std::span<const SettingKey> all()
{
    return kKeys;
}

// Both names must match, each compared without regard to letter case, so "preferences" and
// "LANGUAGE" find the Language entry; the pointer refers to the static table and stays valid for
// the life of the program.
const SettingKey *find(QAnyStringView section, QAnyStringView key)
{
    // A plain linear scan; the first entry whose section and key both match is returned.
    for (const SettingKey &k : kKeys)
        if (QAnyStringView::compare(section, QLatin1String(k.section), Qt::CaseInsensitive) == 0
            && QAnyStringView::compare(key, QLatin1String(k.key), Qt::CaseInsensitive) == 0)
            return &k;
    // No entry has that pair, for example any key of the "Icones" section, which this table does
    // not list.
    return nullptr;
}

} // namespace SettingsKeys
