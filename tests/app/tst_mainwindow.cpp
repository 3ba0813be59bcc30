/*
 * Drives the real main window, TFZandolin, under Qt Test. Before every test, init makes a fresh
 * temporary folder holding the program data and the settings file. Each test then builds a window
 * over that folder, with optional command-line arguments, and checks the menus, start-up loading,
 * geometry, and the close and Exit paths. Books are written with BookFile::save beforehand and
 * read back with BookFile::read or as raw bytes, so the test checks what the window saved apart
 * from the window itself. Dialog answers come from the Dialogs test hooks and ModalAnswer objects,
 * which are set up before the action that opens the dialog.
 */
#include "app/TFExit.h"
#include "app/TFZandolin.h"
#include "book/BookFile.h"
#include "platform/Dialogs.h"
#include "settings/IniFile.h"
#include "support/Window.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace TestSupport;

namespace {

// A missing or unreadable file gives an empty array, so a comparison with saved bytes fails
// instead of aborting the test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds two records. The second name begins with a byte outside ASCII, and the record has
// Category 3, so a save and load must keep both unchanged.
std::vector<TEnreg> sampleRecords()
{
    std::vector<TEnreg> r(2);
    r[0].setText(TEnreg::Name, "Anne");
    r[1].setText(TEnreg::Name, "\xC9milie");
    r[1].Category = 3;
    return r;
}

} // namespace

// Qt Test runs init before each slot and cleanup after it, so every test gets its own folder,
// paths and cleared dialog hooks.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menusAndToolbar();
    void commandLineBookLoadsWithoutAutoLoad();
    void autoLoadAnyCaseAndMissingBook();
    void failedLoadKeepsCurrentBook();
    void geometryIsClampedToTheScreen();
    void closeBoxWritesGeometryExitDoesNot();
    void exitPromptAnswers();
    void neverSavedBookAndCancelledSaveAs();
    void failedSaveKeepsProgramOpen();

private:
    std::unique_ptr<TFZandolin> makeWindow(const QStringList &args = {});
    void writeSettings(const QByteArray &content);
    // Held by pointer so init can replace it. Destroying the old QTemporaryDir deletes that folder
    // along with any settings and books a test left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Built from the temporary folder; settingsFile() and the window both read through it.
    AppPaths m_paths;
};

void TestMainWindow::init()
{
    // Replacing the pointer deletes the previous test's folder before the new one is used.
    m_dir = std::make_unique<QTemporaryDir>();
    m_paths = AppPaths(m_dir->path(), QStringLiteral("zandolin"));
    // A failure here fails the test about to run, since the window cannot start without its
    // program data.
    QVERIFY(installProgramData(m_dir->path()));
    // Empties the recorded messages and queued file names, so checks such as
    // shownMessages().isEmpty() see only this test's dialogs.
    Dialogs::Test::clear();
}

void TestMainWindow::cleanup()
{
    Dialogs::Test::clear();
}

std::unique_ptr<TFZandolin> TestMainWindow::makeWindow(const QStringList &args)
{
    // The book named in args or in the settings is already loaded when makeWindow returns, as the
    // tests check right after the call. show() is needed for the isVisible and toolbar-layout
    // checks.
    auto w = std::make_unique<TFZandolin>(m_paths, args);
    w->show();
    return w;
}

void TestMainWindow::writeSettings(const QByteArray &content)
{
    // Tests call this before makeWindow, so the window starts from these settings. A QVERIFY
    // failure here returns only from this helper, not from the calling test.
    QFile f(m_paths.settingsFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

void TestMainWindow::menusAndToolbar()
{
    auto w = makeWindow();
    const QList<QAction *> menus = w->menuBar()->actions();
    QCOMPARE(menus.size(), 4);
    QCOMPARE(w->action(Cmd::New)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    QCOMPARE(w->action(Cmd::SaveAs)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    QCOMPARE(w->action(Cmd::Exit)->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    QCOMPARE(w->action(Cmd::HelpIndex)->shortcut(), QKeySequence(Qt::Key_F1));
    // Default toolbar: Import hidden, New shown; the menus keep both.
    QTRY_VERIFY(!w->toolbarButton(Cmd::Import)->isVisible()); // the toolbar lays out lazily
    QVERIFY(w->toolbarButton(Cmd::New)->isVisible());
    // toolbarButton returns null for a command that has no toolbar button, hence the negation.
    QVERIFY(!w->toolbarButton(Cmd::Birthdays)); // not on the toolbar
    QVERIFY(w->action(Cmd::Import)->isVisible());
    QCOMPARE(w->minimumSize(), QSize(800, 600));
    QCOMPARE(w->windowTitle(), QStringLiteral("Zandolin"));
    QCOMPARE(w->pages()->count(), 3);
}

void TestMainWindow::commandLineBookLoadsWithoutAutoLoad()
{
    // AutoLoad is switched off, so the two records can only come from the command-line argument.
    const QString book = m_dir->filePath(QStringLiteral("a.zdl"));
    QVERIFY(BookFile::save(book, sampleRecords(), 0));
    writeSettings("[Preferences]\r\nAutoLoad=0\r\n");
    auto w = makeWindow({book});
    QCOMPARE(w->book().BookCount(), 2);
    // The window keeps the absolute form of the path it was given.
    QCOMPARE(w->book().BookFileName, QFileInfo(book).absoluteFilePath());
    QCOMPARE(w->book().Book[1].text(TEnreg::Name), QByteArrayView("\xC9milie"));
    // A book that has just been loaded is not marked modified.
    QVERIFY(!w->book().BookModified);
}

void TestMainWindow::autoLoadAnyCaseAndMissingBook()
{
    const QString book = m_dir->filePath(QStringLiteral("b.zdl"));
    QVERIFY(BookFile::save(book, sampleRecords(), 0));
    // The key is written in capitals to check that the settings reader ignores case. LoadFile
    // names the book that AutoLoad opens.
    writeSettings("[Preferences]\r\nAUTOLOAD=1\r\nLoadFile=" + book.toUtf8() + "\r\n");
    {
        // The inner scope destroys this window before the second one is built over the same
        // settings.
        auto w = makeWindow();
        QCOMPARE(w->book().BookCount(), 2);
    }
    // A start-up book that does not exist is remembered, not loaded, no message.
    const QString missing = m_dir->filePath(QStringLiteral("gone.zdl"));
    // The command-line argument takes the place of LoadFile even though AutoLoad is still on. The
    // missing name is kept as BookFileName, and no records are loaded.
    auto w = makeWindow({missing});
    QCOMPARE(w->book().BookCount(), 0);
    QCOMPARE(w->book().BookFileName, missing);
    QVERIFY(Dialogs::Test::shownMessages().isEmpty());
}

void TestMainWindow::failedLoadKeepsCurrentBook()
{
    const QString book = m_dir->filePath(QStringLiteral("a.zdl"));
    QVERIFY(BookFile::save(book, sampleRecords(), 0));
    auto w = makeWindow({book});
    // Marks the book modified so the test can check that the flag survives a failed load.
    w->document().setModified(true);
    // The path lies in a folder that does not exist, so loadBook returns false and shows exactly
    // one "File not found" message.
    QVERIFY(!w->fileCommands().loadBook(m_dir->filePath(QStringLiteral("nothing/here.zdl"))));
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{QStringLiteral("File not found")});
    // The records, the file name and the modified flag of the current book are all left untouched.
    QCOMPARE(w->book().BookCount(), 2);
    QCOMPARE(w->book().BookFileName, QFileInfo(book).absoluteFilePath());
    QVERIFY(w->book().BookModified);
}

void TestMainWindow::geometryIsClampedToTheScreen()
{
    // The stored size is far larger than any screen, so the window must shrink it.
    writeSettings("[Size]\r\nFormX=5000\r\nFormY=4000\r\nPanelX=300\r\n");
    auto w = makeWindow();
    const QRect screen = w->screen()->availableGeometry();
    // The bound uses qMax because the 800x600 minimum size still wins on a screen smaller than
    // that.
    QVERIFY(w->width() <= qMax(screen.width(), w->minimumWidth()));
    QVERIFY(w->height() <= qMax(screen.height(), w->minimumHeight()));
}

void TestMainWindow::closeBoxWritesGeometryExitDoesNot()
{
    // A stored width of 820 lets the test see whether Exit overwrote it.
    writeSettings("[Size]\r\nFormX=820\r\nFormY=610\r\n");
    {
        auto w = makeWindow();
        w->resize(900, 700);
        // Exit hides the window but leaves FormX at 820 and writes no toolbar section.
        triggerAction(w->action(Cmd::Exit));
        QVERIFY(!w->isVisible());
        const IniFile ini(m_paths.settingsFile());
        QCOMPARE(ini.readInteger(QStringLiteral("Size"), QStringLiteral("FormX"), 0), 820);
        QVERIFY(!ini.hasSection(QStringLiteral("PositionTBToolbar")));
    }
    // The second window closes through the close box, which does write the geometry.
    auto w = makeWindow();
    w->resize(910, 705);
    // close() returns true when nothing is unsaved. It writes the actual width and height, the
    // toolbar section and CategoriesModified.
    QVERIFY(w->close());
    const IniFile ini(m_paths.settingsFile());
    QCOMPARE(ini.readInteger(QStringLiteral("Size"), QStringLiteral("FormX"), 0), w->width());
    QCOMPARE(ini.readInteger(QStringLiteral("Size"), QStringLiteral("FormY"), 0), w->height());
    QCOMPARE(ini.readInteger(QStringLiteral("PositionTBToolbar"), QStringLiteral("Rev"), 0), 2000);
    QVERIFY(ini.hasKey(QStringLiteral("Preferences"), QStringLiteral("CategoriesModified")));
    QVERIFY(!ini.hasKey(QStringLiteral("Size"), QStringLiteral("Col3"))); // third column hidden
}

void TestMainWindow::exitPromptAnswers()
{
    const QString book = m_dir->filePath(QStringLiteral("a.zdl"));
    QVERIFY(BookFile::save(book, sampleRecords(), 0));
    // The bytes before any edit let the No case prove that nothing was written.
    const QByteArray original = readFile(book);
    auto w = makeWindow({book});

    // Cancel: stays open, the toolbar layout is already written, geometry is not.
    w->document().setText(0, TEnreg::City, "Lyon");
    w->document().setModified(true);
    // Chooses the button ModalAnswer presses in the save prompt that the following close() opens.
    const ModalAnswer modal14(pressing("ButtonCancel"));
    // Cancel makes close() return false and keeps the window shown.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    IniFile ini(m_paths.settingsFile());
    QVERIFY(ini.hasSection(QStringLiteral("PositionTBToolbar")));
    QVERIFY(!ini.hasKey(QStringLiteral("Size"), QStringLiteral("FormX")));

    // Cancel through Exit does nothing either.
    const ModalAnswer modal15(pressing("ButtonCancel"));
    triggerAction(w->action(Cmd::Exit));
    QVERIFY(w->isVisible());

    // No: closes without saving.
    const ModalAnswer modal16(pressing("ButtonNo"));
    triggerAction(w->action(Cmd::Exit));
    QVERIFY(!w->isVisible());
    // The file's bytes still match those read before the edit, so No saved nothing.
    QCOMPARE(readFile(book), original);

    // Yes: saves, then closes.
    auto w2 = makeWindow({book});
    w2->document().setText(0, TEnreg::City, "Lyon");
    w2->document().setModified(true);
    const ModalAnswer modal17(pressing("ButtonYes"));
    QVERIFY(w2->close());
    // Reading the first record's City from disk proves that Yes saved before closing.
    QCOMPARE(BookFile::read(book).value.records[0].text(TEnreg::City), QByteArrayView("Lyon"));
}

void TestMainWindow::neverSavedBookAndCancelledSaveAs()
{
    auto w = makeWindow();
    // With no start-up book the window has no file name, so Yes must go through Save as.
    w->document().appendRecord();
    w->document().setModified(true);
    Dialogs::Test::setNextFileName(QString()); // the Save as dialog is cancelled
    const ModalAnswer modal18(pressing("ButtonYes"));
    // Cancelling Save as after Yes leaves the prompt unresolved, so the window stays open.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());

    // Named this time: ".zdl" is added and the program closes.
    Dialogs::Test::setNextFileName(m_dir->filePath(QStringLiteral("new")));
    const ModalAnswer modal19(pressing("ButtonYes"));
    triggerAction(w->action(Cmd::Exit));
    QVERIFY(!w->isVisible());
    // The file holds exactly one record, the one appended above.
    QCOMPARE(BookFile::read(m_dir->filePath(QStringLiteral("new.zdl"))).value.records.size(), size_t(1));
}

void TestMainWindow::failedSaveKeepsProgramOpen()
{
    // The book's folder becomes a file: the save cannot succeed, even as root.
    const QString folder = m_dir->filePath(QStringLiteral("sub"));
    QVERIFY(QDir().mkpath(folder));
    const QString book = folder + QStringLiteral("/a.zdl");
    QVERIFY(BookFile::save(book, sampleRecords(), 0));
    auto w = makeWindow({book});
    w->document().setModified(true);
    // A plain file now sits at the folder's path, so the book cannot be written under it.
    QVERIFY(QDir(folder).removeRecursively());
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Save falls back to Save as for a vanished file; give it the same name.
    Dialogs::Test::setNextFileName(book);
    const ModalAnswer modal20(pressing("ButtonYes"));
    // The failed save shows one message, keeps the window open and leaves the book modified.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(w->book().BookModified);
    QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
