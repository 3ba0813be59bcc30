#include "app/FileCommands.h"

#include "app/TFExit.h"
#include "app/TFProperties.h"
#include "book/BookBackup.h"
#include "book/BookDocument.h"
#include "book/BookFile.h"
#include "core/AppPaths.h"
#include "platform/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/LanguageKeys.h"
#include "settings/Texts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

namespace {

const QString kBookFilter = QStringLiteral("Zandolin (*.zdl)");
const QString kRecentSection = QStringLiteral("MRUList");

// A name typed without an extension gets the book extension; any other
// extension is used as typed.
QString withBookExtension(const QString &fileName)
{
    if (QFileInfo(fileName).fileName().contains(QLatin1Char('.')))
        return fileName;
    return fileName + QStringLiteral(".zdl");
}

} // namespace

FileCommands::FileCommands(Context context, QObject *parent) : QObject(parent), m(std::move(context)) {}

FileCommands::~FileCommands() = default;

// ---------------------------------------------------------------- New, Open

void FileCommands::TBNewClick()
{
    // Replacing a modified book asks first, as leaving does: edits are never
    // thrown away without the user's word.
    if (!confirmLeave())
        return;
    m.doc.clearBook();
    emit bookCleared();
}

void FileCommands::TBOpenClick()
{
    if (!confirmLeave())
        return;
    const QString name = Dialogs::getOpenFileName(m.window, m.action(Cmd::Open)->text(), m.settings.loadDir,
                                                  kBookFilter);
    if (name.isEmpty())
        return;
    if (m.settings.FolderOptionLoad == 1)
        m.settings.loadDir = QFileInfo(name).absolutePath();
    if (openBook(name))
        emit bookOpened();
}

bool FileCommands::openRecentFile(const QString &fileName)
{
    if (!confirmLeave())
        return false;
    return openBook(fileName);
}

bool FileCommands::openBook(const QString &fileName)
{
    // The loader swaps the book in only when the whole file was read, so a
    // failure leaves the book, its name, the settings and the list alone.
    if (!loadBook(fileName))
        return false;
    rememberBook(m.doc.fileName(), true);
    return true;
}

bool FileCommands::loadBook(const QString &fileName)
{
    // Taken before reading: a change made while we read is noticed at Save.
    const WholeFile::Stamp stamp = WholeFile::stamp(fileName);
    Result<BookContent> r = BookFile::read(fileName);
    if (!r) {
        Dialogs::error(m.window, r.message);
        return false;
    }
    if (m.beforeLoad)
        m.beforeLoad();
    m.doc.load(std::move(r.value), QFileInfo(fileName).absoluteFilePath(), stamp);
    if (!m.doc.state().BookWhole)
        Dialogs::warning(m.window, m.window->windowTitle(),
                         fileCheckText("NotWhole").arg(m.doc.count()).arg(QDir::toNativeSeparators(m.doc.fileName())));
    emit bookLoaded();
    return true;
}

// ---------------------------------------------------------------- Save, Save as

bool FileCommands::saveBook(const QString &fileName, bool keepBackup)
{
    QString backupProblem;
    const BookState &book = m.doc.state();
    const Status s = keepBackup ? BookBackup::saveWithBackup(fileName, book.Book, book.BookEncrypted, &backupProblem)
                                : BookFile::save(fileName, book.Book, book.BookEncrypted);
    if (!s) {
        // The previous file is untouched and the book stays modified.
        Dialogs::error(m.window, s.message);
        return false;
    }
    m.doc.markSaved(fileName, WholeFile::stamp(fileName));
    if (m.settings.FolderOptionLoad == 1)
        m.settings.loadDir = QFileInfo(fileName).absolutePath();
    if (!backupProblem.isEmpty())
        Dialogs::error(m.window, backupProblem);
    emit bookSaved(fileName);
    return true;
}

bool FileCommands::TBSaveClick()
{
    // A book without a file, or whose file has gone, is saved under a name
    // the user chooses.
    if (m.doc.fileName().isEmpty() || !QFileInfo::exists(m.doc.fileName()))
        return TBSaveAsClick();
    switch (checkBeforeOverwrite()) {
    case QMessageBox::Save: break;
    case QMessageBox::SaveAll: // "Save as..."
        return TBSaveAsClick();
    default: return false;
    }
    const QString name = m.doc.fileName();
    if (!saveBook(name))
        return false;
    rememberBook(name, false);
    return true;
}

bool FileCommands::TBSaveAsClick()
{
    // The dialog adds ".zdl" itself, so the question below is about the
    // file that will really be written ("friends" typed is "friends.zdl").
    QString name = Dialogs::getSaveFileName(m.window, m.action(Cmd::SaveAs)->text(), m.settings.loadDir, kBookFilter,
                                            QStringLiteral("zdl"));
    if (name.isEmpty())
        return false;
    name = QFileInfo(withBookExtension(name)).absoluteFilePath();
    if (QFileInfo::exists(name)
        && Dialogs::question(m.window, m.window->windowTitle(),
                             fileCheckText("Replace").arg(QDir::toNativeSeparators(name)),
                             QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    if (!saveBook(name, m.settings.Backup))
        return false;
    rememberBook(name, true);
    return true;
}

QString FileCommands::fileCheckText(const char *key) const
{
    const QString t = m.texts.text("FileChecks", key);
    return t.isEmpty() ? LanguageKeys::defaultText("FileChecks", key) : t;
}

QMessageBox::StandardButton FileCommands::checkBeforeOverwrite()
{
    const BookState &book = m.doc.state();
    const QString shown = QDir::toNativeSeparators(book.BookFileName);
    QString question;
    QList<Dialogs::Choice> choices;
    const Dialogs::Choice saveAs{QMessageBox::SaveAll, fileCheckText("SaveAs")};
    const Dialogs::Choice overwrite{QMessageBox::Save, fileCheckText("Overwrite")};
    const Dialogs::Choice cancel{QMessageBox::Cancel, fileCheckText("Cancel")};
    if (!book.BookWhole) {
        question = fileCheckText("NotWholeSave").arg(shown).arg(book.BookCount());
        choices = {saveAs, overwrite, cancel};
    } else if (book.BookStamp.exists() && WholeFile::stamp(book.BookFileName) != book.BookStamp) {
        question = fileCheckText("ChangedOnDisk").arg(shown);
        choices = {overwrite, saveAs, cancel};
    } else {
        return QMessageBox::Save;
    }
    return Dialogs::choose(m.window, m.window->windowTitle(), question, choices, QMessageBox::Cancel);
}

// ---------------------------------------------------------------- leaving

bool FileCommands::confirmLeave()
{
    if (!m.doc.isModified())
        return true;
    switch (m.exitPrompt->ask()) {
    case TFExit::Yes:
        // A never-saved book goes through Save as; cancelling it, or a failed
        // save, keeps the program open so nothing is lost.
        return TBSaveClick();
    case TFExit::No: return true;
    case TFExit::Cancel: break;
    }
    return false;
}

// ---------------------------------------------------------------- recent books

bool FileCommands::settingsWritten(const Status &s)
{
    if (s)
        return true;
    Dialogs::error(m.window, s.message);
    return false;
}

void FileCommands::rememberBook(const QString &fileName, bool asStartupBook)
{
    IniFile ini(m.paths.settingsFile());
    if (asStartupBook) {
        m.settings.LoadFile = fileName;
        if (!settingsWritten(m.settings.write(ini, &Settings::LoadFile)))
            return;
    }
    m_recent.add(fileName);
    rebuildRecentMenu();
    settingsWritten(m_recent.store(ini, kRecentSection));
}

void FileCommands::loadRecentFiles(const IniFile &ini)
{
    m_recent.setMax(m.settings.MRUNumber);
    m_recent.load(ini, kRecentSection);
    rebuildRecentMenu();
}

void FileCommands::setRecentMaximum(int max)
{
    m_recent.setMax(max);
    rebuildRecentMenu();
}

void FileCommands::rebuildRecentMenu()
{
    for (QAction *a : std::as_const(m_recentActions)) {
        m.fileMenu->removeAction(a);
        delete a;
    }
    m_recentActions.clear();
    QAction *end = nullptr;
    for (QAction *a : m.fileMenu->actions())
        if (a->objectName() == QLatin1String("RecentFilesEnd"))
            end = a;
    const QStringList &files = m_recent.items();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        QString caption = QDir::toNativeSeparators(file);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption), m.fileMenu);
        a->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        a->setData(file);
        connect(a, &QAction::triggered, this, [this, file] { openRecentFile(file); });
        m.fileMenu->insertAction(end, a);
        m_recentActions << a;
    }
}

// ---------------------------------------------------------------- Printer setup, Properties

QPrinter &FileCommands::printer()
{
    // Made on first use: asking the system for its printers can take a while.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void FileCommands::TBSetupClick()
{
    // The dialog writes the choice into the printer only when accepted.
    QPrintDialog dialog(&printer(), m.window);
    dialog.setObjectName(QStringLiteral("PrinterSetup"));
    dialog.setWindowTitle(m.action(Cmd::Setup)->toolTip());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.exec();
}

void FileCommands::TBPropertiesClick()
{
    m.properties->fill(m.doc.fileName(), m.doc.state().BookFormat, m.doc.codec().name());
    m.properties->exec();
}
