#pragma once

#include <QStringList>

// zdl export csv|sql|html: the export dialog's files, from a script. `args`
// starts with "export". Returns the process's exit code.
int exportCommand(const QStringList &args);

// The usage lines of the export command.
extern const char *const ExportUsage;
