/*
 * Tests the main window's Tools commands: encrypting and decrypting a book across a save and a
 * reopen, when the birthday window is filled and shown, the find window and its F3 action, and the
 * keys given to Next and Previous. Each test writes book or settings files through a Fixture,
 * starts a TFZandolin on them, and answers every modal dialog an action opens with a ModalAnswer
 * set up before the action is triggered. A second Fixture started on the same path stands for the
 * book being opened again later.
 */
#include "support/Window.h"
#include "tools/BirthdayList.h"

#include "core/ShortDate.h"
#include "crypt/TFCrypt.h"
#include "tools/TFBirthday.h"
#include "tools/TFFind.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

// Types into the dialog's line edit named ECrypt, which both the Encrypt and the Decrypt dialogs
// in these tests use for the passphrase.
void typePassphrase(QWidget *dialog, const char *text)
{
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("ECrypt")), QLatin1String(text));
}

// A birthday some weeks ahead whatever today is, with a day that does not
// begin with 0, so the loader offers it.
QByteArray comingBirthday()
{
    // Two months on, and day 15 exists in every month, so the date is always valid and its day
    // never starts with 0.
    const QDate later = QDate::currentDate().addMonths(2);
    return ShortDate::format(QDate(1980, later.month(), 15));
}

std::vector<TEnreg> bookWithBirthdays()
{
    // Ann has no birthday, so the loader should list two of the three contacts.
    std::vector<TEnreg> b{contact("Ann", "Smith"), contact("Bob", "Stone"), contact("Cy", "Young")};
    b[1].setText(TEnreg::Birthday, comingBirthday());
    // A street with CRLF and a Latin-1 byte, so the round trips below also carry bytes that are
    // not plain ASCII.
    b[1].setText(TEnreg::Street, "1 rue Haute\r\nB\xe2timent C");
    b[2].setText(TEnreg::Birthday, "0" + comingBirthday().mid(1)); // a leading zero: offered too
    return b;
}

int birthdayRows(TFZandolin &w)
{
    // Counts the top-level rows of the birthday window's tree named JBirthday, which is one row
    // per birthday offered.
    return w.birthdayWindow()->findChild<QTreeWidget *>(QStringLiteral("JBirthday"))->topLevelItemCount();
}

} // namespace

class TestToolCommands : public QObject
{
    Q_OBJECT
private slots:
    void encryptSaveReopenDecrypt();
    void wrongPassphraseKeepsBookEncrypted();
    void birthdayWindowAtStartUp();
    void birthdayWindowAfterOpenNotAfterRecent();
    void birthdaysOfEncryptedBook();
    void findWindowAndHotKey();
    void nextPreviousKeys();
};

void TestToolCommands::encryptSaveReopenDecrypt()
{
    Fixture f;
    const std::vector<TEnreg> original = bookWithBirthdays();
    const QString path = f.writeBook(QStringLiteral("a.zdl"), original);
    TFZandolin &w = f.start({path});
    // Known status texts, so the status panels can be compared after encrypting.
    w.texts().Crypted = QStringLiteral("Crypted");
    w.texts().Modified = QStringLiteral("Modified");
    QVERIFY(w.action(Cmd::Encrypt)->isEnabled());
    QVERIFY(!w.action(Cmd::Decrypt)->isEnabled());

    const ModalAnswer modal10([](QWidget *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Encrypt"));
        typePassphrase(d, "open sesame");
        click(d, "BCrypt");
    });
    triggerAction(w.action(Cmd::Encrypt));
    // Encrypting changes the book in memory and marks it modified; Add stays disabled until the
    // book is decrypted.
    QCOMPARE(w.book().BookEncrypted, 1);
    QVERIFY(w.book().BookModified);
    QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("Crypted"));
    QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("Modified"));
    QVERIFY(!w.action(Cmd::Encrypt)->isEnabled());
    QVERIFY(w.action(Cmd::Decrypt)->isEnabled());
    QVERIFY(!w.action(Cmd::Add)->isEnabled());
    QVERIFY(saveBy(w, Cmd::Save));
    // The first byte of the saved file is the encryption flag, the same byte the book reader
    // returns as encrypted.
    QCOMPARE(fileBytes(path).at(0), '\x01');

    // A second fixture opens the saved file as a fresh start would.
    Fixture g;
    TFZandolin &v = g.start({path});
    QCOMPARE(v.book().BookEncrypted, 1);
    QVERIFY(v.birthdays().isEmpty()); // an encrypted book has no reminders
    const ModalAnswer modal11([](QWidget *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Decrypt"));
        typePassphrase(d, "open sesame");
        click(d, "BCrypt");
    });
    triggerAction(v.action(Cmd::Decrypt));
    QCOMPARE(v.book().BookEncrypted, 0);
    QVERIFY(!v.book().BookModified);
    // The right passphrase gives back exactly the records written before encrypting, and the book
    // counts as unmodified.
    QVERIFY(v.book().Book == original);
    QVERIFY(v.action(Cmd::Encrypt)->isEnabled());
    QVERIFY(!v.action(Cmd::Decrypt)->isEnabled());
}

void TestToolCommands::wrongPassphraseKeepsBookEncrypted()
{
    Fixture f;
    std::vector<TEnreg> stored = bookWithBirthdays();
    TFZandolin &w0 = f.start({f.writeBook(QStringLiteral("p.zdl"), stored)});
    const ModalAnswer modal12([](QWidget *d) {
        typePassphrase(d, "right");
        click(d, "BCrypt");
    });
    triggerAction(w0.action(Cmd::Encrypt));
    QVERIFY(saveBy(w0, Cmd::Save));
    // Keeps the encrypted records so that, after the failed decrypt, the book can be shown to be
    // unchanged.
    stored = w0.book().Book;

    Fixture g;
    TFZandolin &w = g.start({f.book(QStringLiteral("p.zdl"))});
    const ModalAnswer modal13([](QWidget *d) {
        typePassphrase(d, "wrong");
        click(d, "BCrypt");
        // Told so, and the dialog waits for another try.
        QVERIFY(d->isVisible());
        click(d, "BCancel");
    });
    triggerAction(w.action(Cmd::Decrypt));
    // Only the WrongPassword caption was shown as a message; the Cancel then ends the decrypt
    // without changes.
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{w.cryptDialog()->captions().WrongPassword});
    QCOMPARE(w.book().BookEncrypted, 1);
    QVERIFY(!w.book().BookModified);
    QVERIFY(w.book().Book == stored);
}

void TestToolCommands::birthdayWindowAtStartUp()
{
    Fixture f;
    const QString path = f.writeBook(QStringLiteral("b.zdl"), bookWithBirthdays());
    {
        TFZandolin &w = f.start({path});
        QVERIFY(w.birthdayWindow()->isVisible());
        QVERIFY(!w.birthdayWindow()->isModal());
        // Bob and Cy are listed, Ann is not; Bob's row comes first.
        QCOMPARE(birthdayRows(w), 2);
        const QTreeWidgetItem *row =
            w.birthdayWindow()->findChild<QTreeWidget *>(QStringLiteral("JBirthday"))->topLevelItem(0);
        QCOMPARE(row->text(0), QStringLiteral("Bob Stone"));
        QCOMPARE(row->text(3), QStringLiteral("1"));
        // New starts a book without reminders.
        triggerAction(w.action(Cmd::New));
        QVERIFY(w.birthdays().isEmpty());
        QCOMPARE(birthdayRows(w), 0);
    }
    // Not shown by itself when the settings say so; the Tools command shows it.
    f.writeSettings("[Birthday]\r\nShowBirthday=0\r\n");
    TFZandolin &w = f.start({path});
    QCOMPARE(birthdayRows(w), 2);
    QVERIFY(!w.birthdayWindow()->isVisible());
    triggerAction(w.action(Cmd::Birthdays));
    QVERIFY(w.birthdayWindow()->isVisible());
}

void TestToolCommands::birthdayWindowAfterOpenNotAfterRecent()
{
    Fixture f;
    const QString withBirthdays = f.writeBook(QStringLiteral("b.zdl"), bookWithBirthdays());
    const QString without = f.writeBook(QStringLiteral("n.zdl"), {contact("Ann", "Smith")});
    // Puts the birthday book in the recent list as its first entry, so openRecent can find it.
    f.writeSettings("[MRUList]\r\nMRU1=" + QFile::encodeName(withBirthdays) + "\r\n");
    TFZandolin &w = f.start();
    QVERIFY(!w.birthdayWindow()->isVisible());

    // From the recent books: the list is built, the window not shown.
    QVERIFY(openRecent(w, withBirthdays));
    QCOMPARE(birthdayRows(w), 2);
    QVERIFY(!w.birthdayWindow()->isVisible());

    // The next file dialog answers with this path, so Open loads the book without birthdays and
    // empties the list.
    Dialogs::Test::setNextFileName(without);
    triggerAction(w.action(Cmd::Open));
    QCOMPARE(birthdayRows(w), 0);
    QVERIFY(!w.birthdayWindow()->isVisible());

    // Opening the birthday book through Open, unlike the recent list, shows the window.
    Dialogs::Test::setNextFileName(withBirthdays);
    triggerAction(w.action(Cmd::Open));
    QCOMPARE(birthdayRows(w), 2);
    QVERIFY(w.birthdayWindow()->isVisible());
}

void TestToolCommands::birthdaysOfEncryptedBook()
{
    Fixture f;
    std::vector<TEnreg> book = bookWithBirthdays();
    // The last argument writes the book with its encryption flag set, so nothing can be read for
    // reminders at start-up.
    const QString path = f.writeBook(QStringLiteral("e.zdl"), book, 1);
    TFZandolin &w = f.start({path});
    QVERIFY(w.birthdays().isEmpty());
    QVERIFY(!w.birthdayWindow()->isVisible());
}

void TestToolCommands::findWindowAndHotKey()
{
    Fixture f;
    TFZandolin &w = f.start();
    // The find-again action is among the main window's own actions, so its F3 shortcut can fire
    // from the main window and not only from the find window.
    QVERIFY(w.actions().contains(w.findWindow()->findAgainAction()));
    QCOMPARE(w.findWindow()->findAgainAction()->shortcut(), QKeySequence(Qt::Key_F3));
    triggerAction(w.action(Cmd::Find));
    QVERIFY(w.findWindow()->isVisible());
    QVERIFY(!w.findWindow()->isModal());
    QCOMPARE(w.findWindow()->windowTitle(), QStringLiteral("Find"));
}

void TestToolCommands::nextPreviousKeys()
{
    Fixture f;
    {
        // Settings of older versions give Next and Previous Ctrl+N and
        // Ctrl+P, the keys of New and Duplicate: the menu commands keep
        // their keys and still work, Next and Previous take their defaults.
        f.writeSettings("[Preferences]\r\nShortcutNext=16462\r\nShortcutPrevious=16464\r\n");
        TFZandolin &w = f.start();
        // Shortcuts only fire in the active window, so the test waits for activation before
        // sending keys.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.action(Cmd::FindNext)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Down));
        QCOMPARE(w.action(Cmd::FindPrevious)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Up));
        QSignalSpy news(w.action(Cmd::New), &QAction::triggered);
        // Ctrl+N still reaches New once.
        QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(news.count(), 1);
        QSignalSpy nexts(w.action(Cmd::FindNext), &QAction::triggered);
        // Ctrl+Down is sent to the contact list and fires Next once.
        QTest::keyClick(w.contactList(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(nexts.count(), 1);
    }
    // Keys of their own work, with Next and Previous in no menu.
    f.writeSettings("[Preferences]\r\nShortcutNext=8305\r\nShortcutPrevious=8304\r\n"); // Shift+F2, Shift+F1
    TFZandolin &w = f.start();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.action(Cmd::FindNext)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    QCOMPARE(w.action(Cmd::FindPrevious)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    QSignalSpy nexts(w.action(Cmd::FindNext), &QAction::triggered);
    QSignalSpy previouses(w.action(Cmd::FindPrevious), &QAction::triggered);
    QTest::keyClick(&w, Qt::Key_F2, Qt::ShiftModifier);
    QTest::keyClick(&w, Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(nexts.count(), 1);
    QCOMPARE(previouses.count(), 1);
    // Walks every entry of every menu in the menu bar to check that neither Next nor Previous
    // appears there.
    for (QAction *menu : w.menuBar()->actions())
        for (QAction *entry : menu->menu()->actions())
            QVERIFY(entry != w.action(Cmd::FindNext) && entry != w.action(Cmd::FindPrevious));
}

QTEST_MAIN(TestToolCommands)
#include "tst_toolcmds.moc"
