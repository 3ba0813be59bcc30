#pragma once

#include <QStringList>

// zdl print BOOK TEMPLATE OUT.pdf [--category K]: the pages the preview
// shows, as a PDF, without a window. `args` starts with "print". Needs a
// QGuiApplication. Returns the process's exit code.
int printCommand(const QStringList &args);

// The usage lines of the print command.
extern const char *const PrintUsage;
