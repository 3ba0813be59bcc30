/*
 * Turns an errno value into a short user message, grouping related codes. An unknown code falls
 * back to the given message, or to "File error" when that is empty.
 */
#include "core/FileErrors.h"

#include <QFileDevice>

#include <cerrno>

namespace FileErrors {

QString fromErrno(int err, const QString &fallback)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: return QStringLiteral("File not found");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return QStringLiteral("File access denied");
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return QStringLiteral("Disk full");
    case EIO: return QStringLiteral("I/O error");
    default: return fallback.isEmpty() ? QStringLiteral("File error") : fallback;
    }
}

QString forDevice(const QFileDevice &dev, int savedErrno)
{
    // The caller passes errno as captured right after the failing call, because later calls may
    // overwrite it.
    return fromErrno(savedErrno, dev.errorString());
}

} // namespace FileErrors
