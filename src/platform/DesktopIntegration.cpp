/*
 * Builds the desktop entry and the MIME type description for .zdl books, installs both under the
 * user's generic data folder, then runs the freedesktop update tools and xdg-mime to make the
 * entry the default handler. associate is the only function that writes anything, and each of its
 * steps stops at the first failure, reporting through the fail lambda which step it was. Last, it
 * asks Qt's MIME database what type a .zdl name has, so success means the running program itself
 * sees the new type.
 */
#include "platform/DesktopIntegration.h"

#include "core/WholeFile.h"

#include <QDir>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace DesktopIntegration {

namespace {

QString dataHome()
{
    // On Linux this is $XDG_DATA_HOME or its default; the mime and applications folders below it
    // are where the per-user databases live.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Runs a desktop tool; empty when it ran and succeeded, else why not.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A tool that is not installed fails here, after at most five seconds.
    if (!p.waitForStarted(5000))
        return QStringLiteral("%1 could not be started").arg(program);
    // It has thirty seconds to finish; a timeout, a crash or a nonzero exit code all count as
    // failure, with the tool's standard error as the reason.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    return {};
}

} // namespace

QByteArray desktopEntry(const QString &program)
{
    // Backslashes are doubled first, so the backslashes added before quotes are not doubled again;
    // percent signs are doubled because %-codes in Exec are field codes, and the %f after the
    // quoted path is the file to open. Example: /opt/50%/z becomes /opt/50%%/z.
    QString exec = program;
    exec.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('%'), QLatin1String("%%"));
    return QByteArray("[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Zandolin\n"
                      "GenericName=Address Book\n"
                      "GenericName[fr]=Carnet d'adresses\n"
                      "Exec=\"")
           + exec.toUtf8()
           + QByteArray("\" %f\n"
                        "Icon=org.zandolin.Zandolin\n"
                        "Terminal=false\n"
                        "Categories=Office;ContactManagement;\n"
                        "MimeType=application/x-zandolin-book;\n");
}

QByteArray mimeDescription()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"application/x-zandolin-book\">\n"
           "    <comment>Zandolin address book</comment>\n"
           "    <comment xml:lang=\"fr\">Carnet d'adresses Zandolin</comment>\n"
           "    <generic-icon name=\"x-office-address-book\"/>\n"
           "    <glob pattern=\"*.zdl\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

Status associate(const QString &program, QString *failedStep)
{
    // Records the step only when the caller gave somewhere to put it, and turns the reason into a
    // failed Status.
    const auto fail = [failedStep](const QString &step, const QString &why) {
        if (failedStep)
            *failedStep = step;
        return Status::failure(why);
    };
    const QString home = dataHome();
    const QString mimeDir = home + QStringLiteral("/mime"), appsDir = home + QStringLiteral("/applications");
    // Both folders are created with their parents; packages is the folder update-mime-database
    // reads the user's type files from.
    if (!QDir().mkpath(mimeDir + QStringLiteral("/packages")) || !QDir().mkpath(appsDir))
        return fail(home, QStringLiteral("Unable to write to %1").arg(home));
    const QString id = QLatin1String(AppId);
    const QString mimeFile = mimeDir + QStringLiteral("/packages/") + id + QStringLiteral(".xml");
    if (Status s = WholeFile::save(mimeFile, mimeDescription()); !s)
        return fail(mimeFile, s.message);
    const QString desktopFile = appsDir + QLatin1Char('/') + id + QStringLiteral(".desktop");
    if (Status s = WholeFile::save(desktopFile, desktopEntry(program)); !s)
        return fail(desktopFile, s.message);
    // The tools run one after another in this order, and the first that fails ends the association
    // with its name as the failed step.
    for (const auto &[tool, args] :
         {std::pair{QStringLiteral("update-mime-database"), QStringList{mimeDir}},
          std::pair{QStringLiteral("update-desktop-database"), QStringList{appsDir}},
          std::pair{QStringLiteral("xdg-mime"),
                    QStringList{QStringLiteral("default"), id + QStringLiteral(".desktop"), QLatin1String(MimeType)}}})
        if (const QString why = run(tool, args); !why.isEmpty())
            return fail(tool, why);
    // Qt reads the databases it finds: the type must now be ours.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.zdl"), QMimeDatabase::MatchExtension);
    // The match is by extension only, so the name x.zdl does not need to exist.
    if (type.name() != QLatin1String(MimeType))
        return fail(QStringLiteral("*.zdl"), QStringLiteral("the desktop does not know .zdl files as %1 (it says %2)")
                                                 .arg(QLatin1String(MimeType), type.name()));
    return Status::success();
}

} // namespace DesktopIntegration
