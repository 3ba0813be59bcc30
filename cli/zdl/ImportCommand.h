#pragma once

#include <QStringList>

// zdl import csv|vcard: contacts from another program's file appended to a
// book, through the same code as the import dialog. `args` starts with
// "import". Returns the process's exit code.
int importCommand(const QStringList &args);

// zdl export vcard: the contacts of a book as vCards. `args` starts with
// "export".
int exportVCardCommand(const QStringList &args);

// The usage lines of both.
extern const char *const ImportUsage;
