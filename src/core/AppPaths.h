#pragma once

#include "core/Result.h"

#include <QString>

// Every file the program keeps or reads, computed in one place. Two
// layouts:
// - portable (a build run from its folder, the tests, scripts/run.sh):
//   everything beside the executable, as always;
// - installed (the executable in <prefix>/bin): the shipped data read from
//   <prefix>/share/zandolin and never written, the settings file in
//   $XDG_CONFIG_HOME/zandolin, the category file, the image list and the
//   user's templates under $XDG_DATA_HOME/zandolin (templates copied from
//   the shipped ones on first use and never overwritten afterwards).
class AppPaths
{
public:
    enum class Layout { Portable, Installed };

    AppPaths() = default;
    // Portable: `programDir` holds the program; `baseName` is the
    // executable's name without extension, which names the settings file.
    AppPaths(QString programDir, QString baseName);
    // Installed: the shipped data, the user's configuration folder and the
    // user's data folder (each the program's own, ".../zandolin").
    static AppPaths installed(QString sharedDir, QString configDir, QString dataDir);

    // The running program's layout: portable when its folder holds
    // "languages", installed when <prefix>/share/zandolin does, invalid
    // (with `problem` saying where it looked) otherwise.
    static AppPaths forRunningProgram(QString *problem = nullptr);

    Layout layout() const { return m_layout; }
    bool isValid() const { return !m_dir.isEmpty() || !m_shared.isEmpty(); }

    // Portable: the program's folder. Installed: the user's data folder.
    QString programDir() const;
    QString settingsFile() const;  // <dir>/<base>.ini, or <config>/zandolin.ini
    QString languagesDir() const;  // shipped, read only
    QString helpDir() const;       // shipped, read only
    QString templateDir() const;   // the user's templates
    QString filesDir() const;      // the category file and image list
    QString categoryFile() const;  // <files>/zandolin.cat
    QString imageListFile() const; // <files>/zandolin.til
    QString languageFile(const QString &language) const;
    // The shipped templates and sample book.
    QString shippedTemplateDir() const;
    QString sampleBook() const;
    // Where the file dialogs start when no folder is remembered: the
    // "Files" folder of a portable program, the user's documents folder
    // of an installed one.
    QString defaultBookFolder() const;

    // Makes the user's folders of the installed layout and copies the
    // shipped templates that the user has not got yet; nothing to do for
    // a portable program.
    Status prepareUserFolders() const;

private:
    Layout m_layout = Layout::Portable;
    QString m_dir;
    QString m_base = QStringLiteral("zandolin");
    QString m_shared, m_config, m_data; // installed
};
