#pragma once

#include "app/Commands.h"

#include <QIcon>

// Our own toolbar and menu artwork, drawn at start-up: the desktop's theme
// icons where the style has a fitting one, a small glyph otherwise.
QIcon commandIcon(Cmd c);

// A small badge of one to three characters on a coloured square, for a
// command no theme has a picture for.
QIcon glyph(const QString &text, QColor colour);

// The pictures of the export dialog's three format buttons.
enum class ExportFormat { Html, Csv, Sql, VCard };
QIcon exportFormatIcon(ExportFormat format);
