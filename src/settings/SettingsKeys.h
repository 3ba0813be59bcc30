#pragma once

#include "settings/Settings.h"

#include <QAnyStringView>

#include <span>
#include <variant>

// One key of the settings file: its section, its name and the member of
// Settings that holds it. The type follows from the member, the default is
// the member's initial value in a fresh Settings. Reading at start-up and
// every writer go through this table, so a key's spelling, section and
// type live in one place.
struct SettingKey
{
    const char *section;
    const char *key;
    std::variant<bool Settings::*, int Settings::*, double Settings::*, QString Settings::*> member;
};

namespace SettingsKeys {

std::span<const SettingKey> all();

// The entry of a member; null for members kept elsewhere (the toolbar
// buttons, the folders the dialogs start in).
template <typename T>
const SettingKey *of(T Settings::*member)
{
    for (const SettingKey &k : all())
        if (const auto *m = std::get_if<T Settings::*>(&k.member); m && *m == member)
            return &k;
    return nullptr;
}

// Entry by section and key, names in any letter case.
const SettingKey *find(QAnyStringView section, QAnyStringView key);

} // namespace SettingsKeys
