/*
 * Checks the main window's file commands through its actions and dialogs answered in advance. It
 * covers Save and Save as with and without a backup, and saves that fail on a size limit, a full
 * disk or a bad path. It also covers books read only in part or changed by another program, New
 * and Open, the recent-files list, Properties, printer setup and the two confirmation dialogs.
 * Each test starts its own Fixture and writes books and settings into its folders. It queues
 * answers through Dialogs::Test or a ModalAnswer handler, then compares file bytes, the settings
 * file and the window state.
 */
#include "support/FileSizeLimit.h"
#include "support/SmallDisk.h"
#include "support/Window.h"

#include "app/TFConfirmUndo.h"
#include "app/TFDeleteConfirmation.h"
#include "app/TFProperties.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

QStringList filesIn(const QString &dir)
{
    // Hidden files are listed too, so a leftover dot-file from a save would also break the folder
    // comparisons. The names are sorted, which the expected lists follow.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList recentMenuTexts(TFZandolin &w)
{
    QStringList out;
    // Collects the path kept in each recent action's data(), in menu order; the menu caption is
    // not looked at.
    for (QAction *a : w.recentFileActions())
        out << a->data().toString();
    return out;
}

QStringList storedRecentFiles(const IniFile &ini)
{
    QStringList out;
    // Reads all four keys MRU1 to MRU4, whatever Number says. An absent key reads as an empty
    // string, which is why the expected lists end in "".
    for (int k = 1; k <= 4; ++k)
        out << ini.readString(QStringLiteral("MRUList"), QStringLiteral("MRU%1").arg(k));
    return out;
}

} // namespace

// Each _data slot feeds rows to the test of the same name; the other slots run once.
class TestFileCommands : public QObject
{
    Q_OBJECT
private slots:
    void saveAsNames_data();
    void saveAsNames();
    void saveAsBackupKeepsPreviousVersion();
    void saveAsWithoutBackupReplaces();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void saveOfGoneFileAsksForName();
    void saveOnAFullDiskKeepsEverything();
    void bookNotReadWholeIsNotOverwrittenSilently_data();
    void bookNotReadWholeIsNotOverwrittenSilently();
    void saveAsksWhenAnotherProgramChangedTheFile_data();
    void saveAsksWhenAnotherProgramChangedTheFile();
    void propertiesOfAForeignFileFitTheScreen();
    void newForgetsFileAndEncryption();
    void openSetsFileSettingsAndFolder();
    void openCancelledOrFailingChangesNothing();
    void replacingModifiedBookAsksFirst();
    void recentListOrderAndKeys();
    void recentEntryOfGoneFile();
    void recentListOfLengthZero();
    void properties();
    void printerSetupUsesKeptPrinter();
    void confirmationDialogs_data();
    void confirmationDialogs();
};

void TestFileCommands::saveAsNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // Only a typed name without any dot gets ".zdl" added. "my.family" counts as already having an
    // extension and is written as typed.
    QTest::newRow("no extension") << "family"
                                  << "family.zdl";
    QTest::newRow("book extension") << "family.zdl"
                                    << "family.zdl";
    QTest::newRow("other extension") << "family.txt"
                                     << "family.txt";
    QTest::newRow("dot in base name") << "my.family"
                                      << "my.family";
}

void TestFileCommands::saveAsNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Fixture f;
    TFZandolin &w = f.start();
    w.document().replaceAll({contact("Ann", "Lee"), contact("Bob", "Ray")}, 0);
    w.document().setModified(true);

    Dialogs::Test::setNextFileName(f.book(typed));
    QVERIFY(saveBy(w, Cmd::SaveAs));

    const QString path = f.book(written);
    // The folder must hold exactly the written file, so a save leaves no temporary or extra file
    // behind.
    QCOMPARE(filesIn(f.booksDir()), QStringList{written});
    QVERIFY(readBook(path) == w.book().Book);
    QCOMPARE(w.book().BookFileName, path);
    QVERIFY(!w.book().BookModified);
    // Status panel 1 shows "Modified" while the book has unsaved changes and is empty once it is
    // saved.
    QVERIFY(w.statusPanel(1)->text().isEmpty());
    // A successful Save as also records the file as the one to load at start and as the top recent
    // entry, both in the settings file and in the menu.
    QCOMPARE(f.ini().readString("Preferences", "LoadFile"), path);
    QCOMPARE(f.ini().readString("MRUList", "MRU1"), path);
    QCOMPARE(recentMenuTexts(w), QStringList{path});
}

void TestFileCommands::saveAsBackupKeepsPreviousVersion()
{
    Fixture f;
    // Backup=1 under Preferences turns on backups when saving as.
    f.writeSettings("[Preferences]\nBackup=1\n");
    const QString path = f.writeBook("family.zdl", {contact("v0", "")});
    const QByteArray v0 = fileBytes(path);
    TFZandolin &w = f.start({path});

    w.document().setText(0, TEnreg::Name, "v1");
    Dialogs::Test::setNextFileName(path);
    // Save as onto the book's own path asks whether to replace it, and Yes is answered in advance.
    Dialogs::Test::setNextAnswer(QMessageBox::Yes);
    QVERIFY(saveBy(w, Cmd::SaveAs));
    const QByteArray v1 = fileBytes(path);
    // The backup takes the book's name with .bak in place of .zdl and holds the bytes the file had
    // before this save.
    QCOMPARE(fileBytes(f.book("family.bak")), v0);

    w.document().setText(0, TEnreg::Name, "v2");
    Dialogs::Test::setNextFileName(path);
    Dialogs::Test::setNextAnswer(QMessageBox::Yes);
    QVERIFY(saveBy(w, Cmd::SaveAs));
    // A second Save as replaces the backup with v1, so only the version just before the last save
    // is kept.
    QCOMPARE(fileBytes(f.book("family.bak")), v1);
    QCOMPARE(readBook(path).at(0).text(TEnreg::Name), "v2");
    // Nothing else is left in the folder.
    QCOMPARE(filesIn(f.booksDir()), (QStringList{"family.bak", "family.zdl"}));

    // Plain Save never makes a backup.
    w.document().setText(0, TEnreg::Name, "v3");
    QVERIFY(saveBy(w, Cmd::Save));
    QCOMPARE(fileBytes(f.book("family.bak")), v1);
}

void TestFileCommands::saveAsWithoutBackupReplaces()
{
    // Replacing a book is asked first, about the file that would really be
    // written: "friends" typed is "friends.zdl".
    Fixture f;
    const QString path = f.writeBook("family.zdl", {contact("old", "")});
    const QString friends = f.writeBook("friends.zdl", {contact("friend", "")});
    const QByteArray friendsBytes = fileBytes(friends);
    TFZandolin &w = f.start({path});
    w.document().setText(0, TEnreg::Name, "new");
    Dialogs::Test::clear();
    Dialogs::Test::setNextFileName(f.book("friends"));
    // No to the replace question abandons the whole Save as: saveBy returns false, friends.zdl
    // keeps its bytes and the book stays modified.
    Dialogs::Test::setNextAnswer(QMessageBox::No);
    QVERIFY(!saveBy(w, Cmd::SaveAs));
    QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
    // The question names the file with the added extension in native separators, so it is about
    // the real target and not the typed name.
    QVERIFY(Dialogs::Test::shownMessages().first().contains(QDir::toNativeSeparators(friends)));
    QCOMPARE(fileBytes(friends), friendsBytes);
    QVERIFY(w.book().BookModified);

    Dialogs::Test::setNextFileName(path);
    Dialogs::Test::setNextAnswer(QMessageBox::Yes);
    QVERIFY(saveBy(w, Cmd::SaveAs));
    QCOMPARE(readBook(path).at(0).text(TEnreg::Name), "new");
    // Without Backup set, no .bak file appears next to the replaced book.
    QCOMPARE(filesIn(f.booksDir()), (QStringList{"family.zdl", "friends.zdl"}));
}

void TestFileCommands::failedSaveKeepsEverything_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("message");
    QTest::newRow("save, disk full") << "save" << false << "Disk full";
    QTest::newRow("save as with backup, disk full") << "saveas-backup" << true << "Disk full";
    // This row needs no size limit. The path asks for a file inside family.zdl, which is a file
    // and not a folder, and the window reports this as "File not found".
    QTest::newRow("save as into a file used as folder") << "saveas-notdir" << false << "File not found";
}

void TestFileCommands::failedSaveKeepsEverything()
{
    QFETCH(QString, command);
    QFETCH(bool, backup);
    QFETCH(QString, message);
    Fixture f;
    f.writeSettings(backup ? "[Preferences]\nBackup=1\n" : "");
    const QString path = f.writeBook("family.zdl", contacts(200, "old"));
    // A backup exists beforehand, so the checks can show that a failing save touches neither the
    // book nor its backup.
    const QString bak = f.writeBook("family.bak", {contact("older", "")});
    const QByteArray oldBytes = fileBytes(path), bakBytes = fileBytes(bak);
    TFZandolin &w = f.start({path});
    // The settings file is kept as text to show that a failed save records no load file or recent
    // entry.
    const QString settingsBefore = QString::fromLatin1(fileBytes(f.settingsFile()));
    w.document().replaceAll(contacts(200, "new"), 0);
    w.document().setModified(true);

    bool saved = true;
    if (command == QLatin1String("saveas-notdir")) {
        Dialogs::Test::setNextFileName(f.book("family.zdl/inside.zdl"));
        saved = saveBy(w, Cmd::SaveAs);
    } else {
        // The limit object lives only to the end of this block, so only the save runs under the 16
        // KiB cap and the checks below read files without it.
        FileSizeLimit limit(16 * 1024);
        if (command == QLatin1String("save")) {
            saved = saveBy(w, Cmd::Save);
        } else {
            Dialogs::Test::setNextFileName(path);
            Dialogs::Test::setNextAnswer(QMessageBox::Yes);
            saved = saveBy(w, Cmd::SaveAs);
        }
    }

    QVERIFY(!saved);
    // Save as over an existing book asks first.
    QStringList shown = Dialogs::Test::shownMessages();
    // With a backup, the replace question comes before the error. It is dropped only when it is
    // first and mentions Replace, so that just the error is compared.
    if (command == QLatin1String("saveas-backup") && !shown.isEmpty()
        && shown.first().contains(QLatin1String("Replace")))
        shown.removeFirst();
    QCOMPARE(shown, QStringList{message});
    QCOMPARE(fileBytes(path), oldBytes);
    QCOMPARE(fileBytes(bak), bakBytes);
    // No half-written book, temporary file or second backup stays in the folder.
    QCOMPARE(filesIn(f.booksDir()), (QStringList{"family.bak", "family.zdl"}));
    QVERIFY(w.book().BookModified);
    QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("Modified"));
    QCOMPARE(w.book().BookFileName, path);
    // The book keeps its name and stays modified, and the settings bytes are exactly as they were
    // before the save.
    QCOMPARE(QString::fromLatin1(fileBytes(f.settingsFile())), settingsBefore);
}

void TestFileCommands::saveOnAFullDiskKeepsEverything()
{
    Fixture f;
    const QString dir = f.book(QStringLiteral("disk"));
    QDir().mkpath(dir);
    // The small disk is mounted at dir, and the test is skipped, not failed, when mounting is
    // refused.
    SmallDisk disk(dir, 64);
    if (!disk.mounted())
        QSKIP("mounting a small tmpfs needs root; the window's save on a full disk was not tried");

    const QString path = dir + QStringLiteral("/family.zdl");
    QVERIFY(BookFile::save(path, contacts(3, "old"), 0));
    const QByteArray oldBytes = fileBytes(path);
    // The disk is filled after the old book is written, so the file exists but the new bytes have
    // no room.
    disk.fill();
    TFZandolin &w = f.start({path});
    // Under the 16 KiB that a buffered writer keeps until it closes.
    w.document().replaceAll(contacts(20, "new"), 0);
    QVERIFY(BookFile::serialize(w.book().Book, 0).size() < 16 * 1024);
    w.document().setModified(true);

    // Save fails with a single "Disk full" message, the old bytes stay whole on disk, and the
    // window still shows the book as modified.
    QVERIFY(!saveBy(w, Cmd::Save));
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{QStringLiteral("Disk full")});
    QCOMPARE(fileBytes(path), oldBytes);
    QVERIFY(w.book().BookModified);
    QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("Modified"));
}

void TestFileCommands::bookNotReadWholeIsNotOverwrittenSilently_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("save as") << int(QMessageBox::SaveAll) << false;
    QTest::newRow("overwrite") << int(QMessageBox::Save) << true;
}

void TestFileCommands::bookNotReadWholeIsNotOverwrittenSilently()
{
    QFETCH(int, answer);
    QFETCH(bool, overwritten);
    Fixture f;
    // A book cut to half its length: some contacts read, the rest lost.
    const QByteArray whole = BookFile::serialize(contacts(60, "c"), 0);
    const QString path = f.book(QStringLiteral("cut.zdl"));
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Only the first half of the serialized bytes is written, so the reader gets some contacts
        // and loses the rest.
        out.write(whole.left(whole.size() / 2));
    }
    const QByteArray cutBytes = fileBytes(path);
    TFZandolin &w = f.start({path});
    const int read = w.book().BookCount();
    // read lies between 1 and 59: neither an empty book nor the whole one.
    QVERIFY(read > 0 && read < 60);
    QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
    const QString told = Dialogs::Test::shownMessages().constFirst();
    // On opening, the one message gives the count read, the file name and the "not an address
    // book" text; the failing text is printed when this does not hold.
    QVERIFY2(told.contains(QString::number(read)) && told.contains(QStringLiteral("cut.zdl"))
                 && told.contains(QStringLiteral("not an address book")),
             qPrintable(told));

    Dialogs::Test::clear();
    Dialogs::Test::setNextAnswer(QMessageBox::StandardButton(answer));
    const QString other = f.book(QStringLiteral("recovered.zdl"));
    // Only the Save as answer goes on to a file dialog, so only that row queues a file name.
    if (answer == QMessageBox::SaveAll)
        Dialogs::Test::setNextFileName(other);
    const bool saved = saveBy(w, Cmd::Save);
    QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
    QVERIFY(Dialogs::Test::shownMessages().constFirst().contains(QStringLiteral("was not read whole")));
    // Cancel writes nothing. Save as writes recovered.zdl and leaves the cut file alone. Save
    // overwrites the cut file, as the overwritten column says.
    QCOMPARE(saved, answer != QMessageBox::Cancel);
    QCOMPARE(fileBytes(path) == cutBytes, !overwritten);
    if (answer == QMessageBox::SaveAll) {
        // The recovered file holds just the contacts that were read, and the window now works on
        // it.
        QCOMPARE(int(readBook(other).size()), read);
        QCOMPARE(w.book().BookFileName, other);
    }
    if (saved) {
        // What was saved is a whole book: the next Save asks nothing.
        Dialogs::Test::clear();
        QVERIFY(saveBy(w, Cmd::Save));
        QVERIFY(Dialogs::Test::shownMessages().isEmpty());
    }
}

void TestFileCommands::saveAsksWhenAnotherProgramChangedTheFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("cancel") << int(QMessageBox::Cancel);
    QTest::newRow("overwrite") << int(QMessageBox::Save);
}

void TestFileCommands::saveAsksWhenAnotherProgramChangedTheFile()
{
    QFETCH(int, answer);
    Fixture f;
    const QString path = f.writeBook(QStringLiteral("shared.zdl"), {contact("Ann", "Lee")});
    TFZandolin &w = f.start({path});
    w.document().appendRecords({contact("Bob", "Ray")});
    w.document().setModified(true);

    // Another program saves the same book in between.
    QVERIFY(BookFile::save(path, {contact("Ann", "Lee"), contact("Cy", "Other")}, 0));
    // The other program's bytes, used afterwards to tell whether this window's save replaced them.
    const QByteArray theirs = fileBytes(path);

    Dialogs::Test::setNextAnswer(QMessageBox::StandardButton(answer));
    const bool saved = saveBy(w, Cmd::Save);
    QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
    QVERIFY(Dialogs::Test::shownMessages().constFirst().contains(QStringLiteral("changed by another program")));
    QCOMPARE(saved, answer == QMessageBox::Save);
    // On Cancel the other program's file stays and the book stays modified. On Save both change.
    QCOMPARE(fileBytes(path) == theirs, !saved);
    QCOMPARE(w.book().BookModified, !saved);

    // A save of our own is no reason to ask again.
    if (saved) {
        Dialogs::Test::clear();
        // Marked modified again because the save cleared the flag, so the next Save really writes.
        w.document().setModified(true);
        QVERIFY(saveBy(w, Cmd::Save));
        QVERIFY(Dialogs::Test::shownMessages().isEmpty());
    }
}

void TestFileCommands::propertiesOfAForeignFileFitTheScreen()
{
    Fixture f;
    // Any file can be opened; one that is not a book puts thousands of
    // characters where the identification text should be.
    QByteArray text;
    for (int i = 0; i < 400; ++i)
        text += "tcpmux          1/tcp        # TCP port service multiplexer\n";
    const QString path = f.book(QStringLiteral("services.zdl"));
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    TFZandolin &w = f.start({path});
    QSize size;
    QString format;
    // The handler reads the dialog's size and the format label while it is open, then presses OK.
    // The values are checked after the action returns.
    const ModalAnswer modal1([&](QWidget *d) {
        size = d->size();
        format = d->findChild<QLabel *>(QStringLiteral("FormatValue"))->text();
        click(d, "ButtonOk");
    });
    triggerAction(w.action(Cmd::Properties));
    // The dialog must fit within 800 by 400, and the format text must be at most 60 characters on
    // one line, however long the identification read from the file.
    QVERIFY2(size.width() <= 800 && size.height() <= 400,
             qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    QVERIFY(format.size() <= 60);
    QVERIFY(!format.contains(QLatin1Char('\n')));
}

void TestFileCommands::saveOfGoneFileAsksForName()
{
    Fixture f;
    const QString path = f.writeBook("family.zdl", {contact("Ann", "Lee")});
    TFZandolin &w = f.start({path});
    // The book is removed after opening, so Save has no file to write to and turns into a Save as.
    QFile::remove(path);

    // Cancelling the Save as that takes over writes nothing.
    Dialogs::Test::setNextFileName(QString());
    QVERIFY(!saveBy(w, Cmd::Save));
    QVERIFY(filesIn(f.booksDir()).isEmpty());

    Dialogs::Test::setNextFileName(f.book("elsewhere"));
    QVERIFY(saveBy(w, Cmd::Save));
    // The typed name without extension gets .zdl added, the same as in Save as.
    QCOMPARE(w.book().BookFileName, f.book("elsewhere.zdl"));
    QCOMPARE(readBook(f.book("elsewhere.zdl")).size(), size_t(1));
}

void TestFileCommands::newForgetsFileAndEncryption()
{
    Fixture f;
    // The last argument 1 writes the book encrypted, which BookEncrypted then reports.
    const QString path = f.writeBook("secret.zdl", {contact("xx", "yy"), contact("zz", "")}, 1);
    const QByteArray before = fileBytes(path);
    TFZandolin &w = f.start({path});
    QCOMPARE(w.book().BookEncrypted, 1);
    w.document().setModified(true);

    const ModalAnswer modal5(pressing("ButtonNo")); // the modified book is given up on purpose
    triggerAction(w.action(Cmd::New));
    QCOMPARE(w.book().BookCount(), 0);
    QCOMPARE(w.book().BookEncrypted, 0);
    QVERIFY(w.book().BookFileName.isEmpty());
    QVERIFY(!w.book().BookModified);
    QVERIFY(w.action(Cmd::Add)->isEnabled());
    QVERIFY(!w.action(Cmd::Delete)->isEnabled());
    // Status panel 2 ends with the contact count, 0 for the new empty book.
    QVERIFY(w.statusPanel(2)->text().endsWith(QLatin1String("0")));

    // The next Save asks for a name instead of emptying the old book.
    Dialogs::Test::setNextFileName(QString());
    QVERIFY(!saveBy(w, Cmd::Save));
    QCOMPARE(fileBytes(path), before);
}

void TestFileCommands::openSetsFileSettingsAndFolder()
{
    Fixture f;
    // FolderOptionLoad=1 makes the open folder follow the last opened book. It starts at the
    // program folder and moves to the books folder after Open.
    f.writeSettings("[Preferences]\nFolderOptionLoad=1\n");
    const QString path = f.writeBook("family.zdl", {contact("Ann", "Lee"), contact("Bob", "Ray")});
    TFZandolin &w = f.start();
    QCOMPARE(w.settings().loadDir, f.programDir());
    Dialogs::Test::setNextFileName(path);
    triggerAction(w.action(Cmd::Open));

    QCOMPARE(w.book().BookCount(), 2);
    QCOMPARE(w.book().BookFileName, path);
    QCOMPARE(w.settings().loadDir, f.booksDir());
    QCOMPARE(f.ini().readString("Preferences", "LoadFile"), path);
    // Only the opened book is listed; the three other keys are absent and read as empty.
    QCOMPARE(storedRecentFiles(f.ini()), (QStringList{path, "", "", ""}));
    QVERIFY(!w.book().EditsLive);
    QCOMPARE(w.selectedRecord(), -1);

    // With a fixed folder the dialogs keep starting there.
    Fixture g;
    // FolderOptionLoad=2 with LoadFolder fixes the start folder, so opening a book from the books
    // folder leaves loadDir at the program folder.
    g.writeSettings(("[Preferences]\nFolderOptionLoad=2\nLoadFolder=" + g.programDir() + "\n").toUtf8());
    const QString other = g.writeBook("other.zdl", {});
    TFZandolin &v = g.start();
    Dialogs::Test::setNextFileName(other);
    triggerAction(v.action(Cmd::Open));
    QCOMPARE(v.book().BookFileName, other);
    QCOMPARE(v.settings().loadDir, g.programDir());
}

void TestFileCommands::openCancelledOrFailingChangesNothing()
{
    Fixture f;
    const QString path = f.writeBook("family.zdl", {contact("Ann", "Lee")});
    TFZandolin &w = f.start({path});
    w.document().setModified(true);
    const QString settingsBefore = QString::fromLatin1(fileBytes(f.settingsFile()));

    // Each Open first asks about the modified book, and No lets it go on without saving. An empty
    // name then cancels the file dialog, and a missing file fails to open.
    const ModalAnswer modal6(pressing("ButtonNo"));
    Dialogs::Test::setNextFileName(QString());
    triggerAction(w.action(Cmd::Open));
    const ModalAnswer modal7(pressing("ButtonNo"));
    Dialogs::Test::setNextFileName(f.book("missing.zdl"));
    triggerAction(w.action(Cmd::Open));

    // Only the missing file reports an error; the cancelled dialog shows nothing.
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{"File not found"});
    QCOMPARE(w.book().BookCount(), 1);
    QCOMPARE(w.book().BookFileName, path);
    QVERIFY(w.book().BookModified);
    QCOMPARE(QString::fromLatin1(fileBytes(f.settingsFile())), settingsBefore);
    // Neither attempt touches the book, its modified flag, the settings file or the recent list.
    QVERIFY(w.recentFileActions().isEmpty());
}

// New, Open and a recent book replace the book in memory: a modified one is
// never dropped without the user's answer.
void TestFileCommands::replacingModifiedBookAsksFirst()
{
    Fixture f;
    const QString mine = f.writeBook("mine.zdl", {contact("Ann", "Lee")});
    const QString other = f.writeBook("other.zdl", {contact("Bob", "Ray"), contact("Cy", "")});
    f.writeSettings(QStringLiteral("[MRUList]\nMRU1=%1\n").arg(other).toUtf8());
    TFZandolin &w = f.start({mine});
    w.document().setText(0, TEnreg::City, "Lyon");
    w.document().setModified(true);

    // Cancel: nothing happens, not even the file dialog.
    for (QAction *a : {w.action(Cmd::New), w.action(Cmd::Open), w.recentFileActions().at(0)}) {
        const ModalAnswer modal8(pressing("ButtonCancel"));
        Dialogs::Test::setNextFileName(other);
        a->trigger();
        QCOMPARE(w.book().BookFileName, mine);
        QCOMPARE(w.book().Book.at(0).text(TEnreg::City), "Lyon");
        QVERIFY(w.book().BookModified);
        // Drops the unused file name so it cannot answer a dialog in the next round.
        Dialogs::Test::clear();
    }

    // Yes: the edits reach the old file, then the other book opens unmodified.
    const ModalAnswer modal9(pressing("ButtonYes"));
    Dialogs::Test::setNextFileName(other);
    triggerAction(w.action(Cmd::Open));
    // Yes saves the City edit into mine.zdl before the other book replaces it in memory.
    QCOMPARE(BookFile::read(mine).value.records.at(0).text(TEnreg::City), QByteArrayView("Lyon"));
    QCOMPARE(w.book().BookFileName, other);
    QCOMPARE(w.book().BookCount(), 2);
    QVERIFY(!w.book().BookModified);
    QVERIFY(w.statusPanel(1)->text().isEmpty());
}

void TestFileCommands::recentListOrderAndKeys()
{
    Fixture f;
    QStringList books;
    for (const char *name : {"a.zdl", "b.zdl", "c.zdl", "d.zdl"})
        books << f.writeBook(QLatin1String(name), {contact(name, "")});
    // An empty key is skipped when the list is read.
    f.writeSettings(QStringLiteral("[MRUList]\nNumber=4\nMRU1=%1\nMRU2=\nMRU3=%2\nMRU4=%3\n")
                        .arg(books[0], books[1], books[2])
                        .toUtf8());
    TFZandolin &w = f.start();
    // Number is 4, but only three entries show, in their stored order.
    QCOMPARE(recentMenuTexts(w), (QStringList{books[0], books[1], books[2]}));

    // The entries sit between the two separators before Properties.
    const QList<QAction *> menu = w.menuBar()->findChild<QMenu *>("ActionFile")->actions();
    // With three entries, first + 3 is the closing separator and first + 4 is Properties.
    const qsizetype first = menu.indexOf(w.recentFileActions().first());
    QVERIFY(menu.at(first - 1)->isSeparator());
    QCOMPARE(menu.at(first + 3)->objectName(), QStringLiteral("RecentFilesEnd"));
    QCOMPARE(menu.at(first + 4), w.action(Cmd::Properties));

    // Choosing the second entry moves it to the top; the others keep their order.
    w.recentFileActions().at(1)->trigger();
    QCOMPARE(w.book().BookFileName, books[1]);
    QCOMPARE(w.book().Book.at(0).text(TEnreg::Name), "b.zdl");
    QCOMPARE(recentMenuTexts(w), (QStringList{books[1], books[0], books[2]}));
    // The stored list is rewritten from the menu: three keys, and MRU4 is removed, not left with
    // an old value.
    QCOMPARE(storedRecentFiles(f.ini()), (QStringList{books[1], books[0], books[2], ""}));
    QVERIFY(!f.ini().hasKey("MRUList", "MRU4"));
    QCOMPARE(f.ini().readString("Preferences", "LoadFile"), books[1]);

    // A fifth book pushes the oldest out; a name differing only in letter
    // case is the same entry and takes the new spelling.
    Dialogs::Test::setNextFileName(books[3]);
    triggerAction(w.action(Cmd::Open));
    const QString upper = f.writeBook("A.ZDL", {contact("upper", "")});
    Dialogs::Test::setNextFileName(upper);
    triggerAction(w.action(Cmd::Open));
    // Trace: b, a, c. Opening d gives d, b, a, c. A.ZDL matches a.zdl, so that entry moves to the
    // top with the new spelling: A.ZDL, d, b, c.
    QCOMPARE(recentMenuTexts(w), (QStringList{upper, books[3], books[1], books[2]}));
    QCOMPARE(storedRecentFiles(f.ini()), recentMenuTexts(w));
}

void TestFileCommands::recentEntryOfGoneFile()
{
    Fixture f;
    const QString gone = f.writeBook("gone.zdl", {});
    const QString open = f.writeBook("open.zdl", {contact("Ann", "Lee")});
    f.writeSettings(QStringLiteral("[MRUList]\nMRU1=%1\n").arg(gone).toUtf8());
    // The file is removed after it is listed, so the window starts with an entry that points
    // nowhere.
    QFile::remove(gone);
    TFZandolin &w = f.start({open});
    QVERIFY(!openRecent(w, gone));
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{"File not found"});
    // A failed open keeps the entry in the list, and the book that was open stays loaded.
    QCOMPARE(recentMenuTexts(w), QStringList{gone});
    QCOMPARE(w.book().BookFileName, open);
    QCOMPARE(w.book().BookCount(), 1);
}

void TestFileCommands::recentListOfLengthZero()
{
    Fixture f;
    const QString path = f.writeBook("family.zdl", {});
    // Number=0 turns the recent list off: no entries show, opening adds none, and the stored MRU1
    // is left as written.
    f.writeSettings("[MRUList]\nNumber=0\nMRU1=/somewhere/kept.zdl\n");
    TFZandolin &w = f.start();
    QVERIFY(w.recentFileActions().isEmpty());
    Dialogs::Test::setNextFileName(path);
    triggerAction(w.action(Cmd::Open));
    QVERIFY(w.recentFileActions().isEmpty());
    QCOMPARE(f.ini().readString("MRUList", "MRU1"), QStringLiteral("/somewhere/kept.zdl"));
}

void TestFileCommands::properties()
{
    Fixture f;
    const QString path = f.writeBook("family.zdl", {contact("Ann", "Lee")});
    // A file written by another program keeps its identification text.
    QByteArray foreign = fileBytes(path);
    const QByteArray sig = "Other book 2.0 \xE9t\xE9";
    qint32 oldLen = 0;
    // The identification text follows the first byte as a 4-byte length in host byte order and
    // then that many bytes. The splice swaps it for sig and keeps everything after it.
    std::memcpy(&oldLen, foreign.constData() + 1, 4);
    qint32 newLen = qint32(sig.size());
    foreign = foreign.left(1) + QByteArray(reinterpret_cast<const char *>(&newLen), 4) + sig + foreign.mid(5 + oldLen);
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(foreign);
    }
    // The window starts with a new book, so the first Properties shows no file.
    TFZandolin &w = f.start();

    // Opens Properties, reads the name, size, format and code page labels in that order, closes
    // with OK and returns the texts.
    auto shown = [&w] {
        QStringList values;
        const ModalAnswer modal2([&values](QWidget *d) {
            for (const char *n : {"NameValue", "SizeValue", "FormatValue", "CodePageValue"})
                values << d->findChild<QLabel *>(QLatin1String(n))->text();
            click(d, "ButtonOk");
        });
        triggerAction(w.action(Cmd::Properties));
        return values;
    };

    // A new book has no file, and the code page of new books.
    QCOMPARE(shown(), (QStringList{"NA", "NA", "NA", "UTF-8"}));

    Dialogs::Test::setNextFileName(path);
    triggerAction(w.action(Cmd::Open));
    // The size is the file's byte count, and the format shows sig's two Latin-1 bytes as é.
    QCOMPARE(shown(), (QStringList{path, QString::number(foreign.size()) + " bytes",
                                   QString::fromUtf8("Other book 2.0 \u00e9t\u00e9"), "UTF-8"}));

    QFile::remove(path);
    // After the file is removed, Size reads -1 bytes, while the name and identification read at
    // opening are still shown.
    QCOMPARE(shown(), (QStringList{path, "-1 bytes", QString::fromUtf8("Other book 2.0 \u00e9t\u00e9"), "UTF-8"}));

    // A book made on Windows shows its code page.
    const QString old = f.writeBook("old.zdl", {contact("Jos\xe9", "Lee")});
    Dialogs::Test::setNextFileName(old);
    triggerAction(w.action(Cmd::Open));
    QCOMPARE(shown().last(), QStringLiteral("Windows-1252"));
}

void TestFileCommands::printerSetupUsesKeptPrinter()
{
    Fixture f;
    TFZandolin &w = f.start();
    QPrinter *seen = nullptr;
    // Opened twice, to show that each printer dialog gets the window's kept printer and not a new
    // one.
    for (int i = 0; i < 2; ++i) {
        const ModalAnswer modal3([&seen](QWidget *d) {
            auto *dialog = qobject_cast<QPrintDialog *>(d);
            QVERIFY(dialog);
            seen = dialog->printer();
            dialog->reject();
        });
        triggerAction(w.action(Cmd::Setup));
        QCOMPARE(seen, &w.printer());
    }
}

void TestFileCommands::confirmationDialogs_data()
{
    QTest::addColumn<bool>("undo");
    QTest::addColumn<QString>("how"); // button clicked, or "close" for the title bar
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("askAfter");
    for (bool undo : {false, true}) {
        const char *which = undo ? "undo: " : "delete: ";
        QTest::addRow("%sYes", which) << undo << "ButtonYes" << false << int(ConfirmationDialog::Yes) << true;
        QTest::addRow("%sNo", which) << undo << "ButtonNo" << false << int(ConfirmationDialog::No) << true;
        // Closing by the title bar answers Yes, not No, and keeps asking.
        QTest::addRow("%sclosed", which) << undo << "close" << false << int(ConfirmationDialog::Yes) << true;
        // Escape does not close the dialog, so No is clicked afterwards.
        QTest::addRow("%sEscape ignored, then No", which)
            << undo << "escape" << false << int(ConfirmationDialog::No) << true;
        // Ticking the box together with No turns asking off.
        QTest::addRow("%sdo not ask again, No", which)
            << undo << "ButtonNo" << true << int(ConfirmationDialog::No) << false;
    }
}

void TestFileCommands::confirmationDialogs()
{
    QFETCH(bool, undo);
    QFETCH(QString, how);
    QFETCH(bool, tick);
    QFETCH(int, answer);
    QFETCH(bool, askAfter);

    // The dialog holds on to ask and writes the box's state into it.
    bool ask = true;
    std::unique_ptr<ConfirmationDialog> dialog;
    if (undo)
        dialog = std::make_unique<TFConfirmUndo>(ask, nullptr);
    else
        dialog = std::make_unique<TFDeleteConfirmation>(ask, nullptr);

    bool askWhileOpen = true;
    const ModalAnswer modal4([&](QWidget *d) {
        QVERIFY(d->findChild<QLabel *>("Image1"));
        if (tick) {
            QTest::mouseClick(d->findChild<QCheckBox *>("CheckBox1"), Qt::LeftButton);
            // Read right after the click, while the dialog is still open.
            askWhileOpen = ask;
        }
        if (how == QLatin1String("close")) {
            d->close();
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(d, Qt::Key_Escape);
            QVERIFY(d->isVisible());
            click(d, "ButtonNo");
        } else {
            click(d, how.toLatin1().constData());
        }
    });
    // Each dialog type has its own ask, so the cast follows the type chosen by undo above; the
    // delete question is built from the two names given.
    const int got = undo ? static_cast<TFConfirmUndo *>(dialog.get())->ask()
                         : static_cast<TFDeleteConfirmation *>(dialog.get())->ask("Ann", "Lee");
    QCOMPARE(got, answer);
    QCOMPARE(ask, askAfter);
    if (tick)
        QVERIFY(!askWhileOpen); // the tick acts at once
    QCOMPARE(dialog->question(), undo ? QStringLiteral("Are you sure you want to revert previous information ?")
                                      : QStringLiteral("Are you sure you want to delete Ann Lee?"));
    // The tick is kept for the next time.
    QCOMPARE(dialog->askAgainTicked(), tick);
}

QTEST_MAIN(TestFileCommands)
#include "tst_filecmds.moc"
