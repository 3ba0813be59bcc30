#pragma once

#include "app/Commands.h"

#include <QIcon>

// A command's picture: the desktop theme's icon of its freedesktop name,
// else our own drawing of the same name (no picture for commands that have
// no name, such as Find next).
QIcon commandIcon(Cmd c);
// The freedesktop icon name of a command, null when it has none.
const char *themeName(Cmd c);

// The icon theme's picture of a freedesktop icon name; when no theme has it
// (or there is no theme at all), our own SVG drawing of that name, shipped
// in the program's resources; a null icon when neither exists.
QIcon themeIcon(const QString &name);
// Where our own drawing of an icon name is kept.
QString fallbackIconFile(const QString &name);

// The program's icon, for every window.
QIcon applicationIcon();

// The pictures of the export dialog's three format buttons.
enum class ExportFormat { Html, Csv, Sql, VCard };
QIcon exportFormatIcon(ExportFormat format);
