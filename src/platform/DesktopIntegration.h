#pragma once

#include "core/Result.h"

#include <QString>

// Makes ".zdl" files open with this program for the current user, the
// freedesktop way: the file type and the desktop entry written under
// $XDG_DATA_HOME, the user's MIME and desktop databases updated, the
// program made the default for the type, then checked through Qt's MIME
// database. The preferences' association button calls this.
namespace DesktopIntegration {

inline constexpr char AppId[] = "org.zandolin.Zandolin";
inline constexpr char MimeType[] = "application/x-zandolin-book";

// `program` is the executable the desktop entry starts. A failure's
// message says why; `failedStep` gets the name of the step that failed: the
// file it could not write, the tool that did not run ("update-mime-database",
// "update-desktop-database", "xdg-mime"), or the file type when the desktop
// still does not know it afterwards.
Status associate(const QString &program, QString *failedStep = nullptr);

// The desktop entry and the file type description, as installed.
QByteArray desktopEntry(const QString &program);
QByteArray mimeDescription();

} // namespace DesktopIntegration
