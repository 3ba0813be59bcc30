#pragma once

// What every zdl command shares: how failures are told, and whether two
// names are one file.

#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace Cli {

// "zdl: WHAT: MESSAGE" on standard error; returns the exit code of a failure.
inline int fail(const QString &what, const QString &message)
{
    std::fprintf(stderr, "zdl: %s: %s\n", qPrintable(what), qPrintable(message));
    return 1;
}

// The reason and the command's usage lines on standard error; returns the
// exit code of a usage error.
inline int usage(const char *command, const QString &why, const char *lines)
{
    std::fprintf(stderr, "%s: %s\nusage:\n%s", command, qPrintable(why), lines);
    return 2;
}

// Whether two existing names lead to the same file (links and "..").
inline bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo x(a), y(b);
    return x.exists() && y.exists() && x.canonicalFilePath() == y.canonicalFilePath();
}

} // namespace Cli
