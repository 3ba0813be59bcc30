/*
 * Works out every path the program uses from one of two layouts. In the portable layout everything
 * sits in one program folder, and the settings file is named after the executable. In the
 * installed layout, read-only shipped data, the configuration and the user's data live in three
 * separate folders. forRunningProgram picks the layout by looking for a "languages" folder first
 * beside the executable and then in ../share. The accessors branch on m_layout and build nested
 * paths from programDir() and filesDir(). prepareUserFolders creates the installed layout's user
 * folders and seeds its templates.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Making the path absolute and cleaning it drops "." and ".." and any trailing separator, so the
// accessors' "/name" suffixes never give a doubled slash; run from /home/u, "./bin/" becomes
// "/home/u/bin".
AppPaths::AppPaths(QString programDir, QString baseName)
    : m_dir(QDir::cleanPath(QDir(programDir).absolutePath())), m_base(std::move(baseName))
{
}

// Starts from a default object, so m_dir stays empty and isValid() rests on m_shared alone; the
// three folders are cleaned but not made absolute.
AppPaths AppPaths::installed(QString sharedDir, QString configDir, QString dataDir)
{
    AppPaths p;
    p.m_layout = Layout::Installed;
    p.m_shared = QDir::cleanPath(sharedDir);
    p.m_config = QDir::cleanPath(configDir);
    p.m_data = QDir::cleanPath(dataDir);
    return p;
}

AppPaths AppPaths::forRunningProgram(QString *problem)
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString dir = exe.absolutePath();
    // Tested first, so a folder holding "languages" is portable even when a ../share folder exists
    // as well.
    if (QFileInfo(dir + QStringLiteral("/languages")).isDir())
        return AppPaths(dir, exe.completeBaseName());
    // For an executable in /usr/bin this cleans to /usr/share followed by the program's own
    // folder.
    const QString shared = QDir::cleanPath(dir + QStringLiteral("/../share/zandolin"));
    if (QFileInfo(shared + QStringLiteral("/languages")).isDir()) {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + QStringLiteral("/zandolin");
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + QStringLiteral("/zandolin");
        return installed(shared, config, data);
    }
    // `problem` is written only on failure; a successful call leaves it as it was.
    if (problem)
        *problem = QStringLiteral("The program's data was found neither in %1 nor in %2.")
                       .arg(dir + QStringLiteral("/languages"), shared + QStringLiteral("/languages"));
    // Both m_dir and m_shared are empty here, which is what makes isValid() false.
    return AppPaths();
}

QString AppPaths::programDir() const
{
    // In the installed layout the user's data folder stands in, so templateDir, filesDir and the
    // category and image list files all land in writable space rather than the shared folder.
    return m_layout == Layout::Portable ? m_dir : m_data;
}

QString AppPaths::settingsFile() const
{
    if (m_layout == Layout::Installed)
        return m_config + QStringLiteral("/zandolin.ini");
    // For example, folder /opt/app and base "editor" give /opt/app/editor.ini.
    return m_dir + QLatin1Char('/') + m_base + QStringLiteral(".ini");
}
QString AppPaths::languagesDir() const
{
    return (m_layout == Layout::Portable ? m_dir : m_shared) + QStringLiteral("/languages");
}
QString AppPaths::helpDir() const
{
    return (m_layout == Layout::Portable ? m_dir : m_shared) + QStringLiteral("/help");
}
QString AppPaths::templateDir() const
{
    return programDir() + QStringLiteral("/Template");
}
QString AppPaths::filesDir() const
{
    return programDir() + QStringLiteral("/Files");
}
QString AppPaths::categoryFile() const
{
    return filesDir() + QStringLiteral("/zandolin.cat");
}
QString AppPaths::imageListFile() const
{
    return filesDir() + QStringLiteral("/zandolin.til");
}
QString AppPaths::languageFile(const QString &language) const
{
    return languagesDir() + QLatin1Char('/') + language + QStringLiteral(".lang");
}
QString AppPaths::shippedTemplateDir() const
{
    // In the portable layout this is the same folder as templateDir(), which is why
    // prepareUserFolders copies nothing there.
    return (m_layout == Layout::Portable ? m_dir : m_shared) + QStringLiteral("/Template");
}
QString AppPaths::sampleBook() const
{
    return (m_layout == Layout::Portable ? m_dir : m_shared) + QStringLiteral("/Files/Sample.zdl");
}

QString AppPaths::defaultBookFolder() const
{
    if (m_layout == Layout::Portable)
        return filesDir();
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

Status AppPaths::prepareUserFolders() const
{
    if (m_layout == Layout::Portable)
        return Status::success();
    // mkpath also succeeds when the folder already exists, so repeated calls pass.
    for (const QString &dir : {m_config, filesDir(), templateDir()})
        if (!QDir().mkpath(dir))
            return Status::failure(QStringLiteral("Unable to write to %1").arg(dir));
    // The shipped templates the user has not got yet (one deleted on
    // purpose comes back; one changed is never overwritten).
    const QDir shipped(shippedTemplateDir());
    for (const QString &name : shipped.entryList(QDir::Files)) {
        const QString target = templateDir() + QLatin1Char('/') + name;
        // An existing target is skipped, which keeps the user's edits; only a missing one is
        // copied.
        if (!QFileInfo::exists(target) && !QFile::copy(shipped.filePath(name), target))
            return Status::failure(QStringLiteral("Unable to write to %1").arg(target));
        // A copy keeps the shipped file's permissions, which may be read-only; this gives the
        // owner write access, and it also resets templates that already existed on every call.
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return Status::success();
}
