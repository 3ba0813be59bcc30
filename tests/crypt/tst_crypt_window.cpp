/*
 * Drives the passphrase dialog TFCrypt over a BookDocument built from a small sample book. Before
 * each run() a ModalAnswer is armed with a callback that gets the dialog widget, reaches the field
 * and buttons by object name, types and clicks. The tests check how one dialog object switches
 * between encrypting and decrypting as the book changes. They also check the reset signals the
 * document emits, the beeps and messages recorded by Dialogs::Test, and the book's encrypted and
 * modified flags. The init slot clears those records, so each test starts its counts at zero.
 */
#include "book/BookDocument.h"
#include "book/BookState.h"
#include "crypt/BookCrypt.h"
#include "crypt/TFCrypt.h"
#include "platform/Dialogs.h"
#include "support/Modal.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace TestSupport;

namespace {

// Three records with the middle one left empty, and texts holding non-ASCII bytes and a CRLF
// break. Each call builds a fresh copy, so a test can compare the book against an untouched
// original.
std::vector<TEnreg> sample()
{
    std::vector<TEnreg> b(3);
    b[0].setText(TEnreg::Name, "Ann");
    b[0].setText(TEnreg::Street, "1 rue Haute\r\nB\xe2timent B");
    b[2].setText(TEnreg::Surname, "M\xfcller");
    b[2].setChild(0, "Zoe");
    return b;
}

// Types into the passphrase field, key by key, accents included.
void type(QWidget *dialog, const QString &text)
{
    // The field is found by its object name, ECrypt, which every test here relies on.
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("ECrypt"));
    for (QChar c : text) {
        // ASCII characters go through keyClick. Any other character is sent as a key event whose
        // text is that character, with Key_unknown, so the edit still receives it.
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

class TestCryptWindow : public QObject
{
    Q_OBJECT
private slots:
    void init() { Dialogs::Test::clear(); }
    void encryptThenDecrypt();
    void emptyPassphraseOnlyBeeps();
    void passphraseInAnyScript();
    void wrongPassphraseKeepsBookAndDialog();
    void passphraseEmptiedAtEveryOpening();
};

// The same dialog is run twice. The first run encrypts the plain book; the second sees it
// encrypted and offers to decrypt, with new captions.
void TestCryptWindow::encryptThenDecrypt()
{
    BookDocument doc;
    doc.replaceAll(sample(), 0);
    const BookState &book = doc.state();
    TFCrypt dialog(doc);
    // One aboutToReset and one reset are expected for each run that changes the book.
    QSignalSpy before(&doc, &BookDocument::aboutToReset);
    QSignalSpy after(&doc, &BookDocument::reset);

    QString title, label, button;
    const ModalAnswer modal21([&](QWidget *w) {
        title = w->windowTitle();
        label = w->findChild<QLabel *>(QStringLiteral("LbCrypt"))->text();
        button = w->findChild<QPushButton *>(QStringLiteral("BCrypt"))->text();
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("ECrypt"))->echoMode(), QLineEdit::Password);
        QCOMPARE(w->focusWidget(), w->findChild<QLineEdit *>(QStringLiteral("ECrypt")));
        type(w, QStringLiteral("p\u00e2te"));
        click(w, "BCrypt");
    });
    QVERIFY(dialog.run());
    QCOMPARE(title, QStringLiteral("Crypt"));
    QCOMPARE(label, QStringLiteral("Choose a password"));
    QCOMPARE(button, QStringLiteral("Crypt"));
    QCOMPARE(book.BookEncrypted, 1);
    QVERIFY(book.BookModified);
    QCOMPARE(before.count(), 1);
    QCOMPARE(after.count(), 1);
    // The passphrase is the code page's bytes of what was typed.
    std::vector<TEnreg> expected = sample();
    // The expected book is made by calling BookCrypt directly with the byte form of the typed
    // passphrase.
    BookCrypt::encryptRecords(expected, "p\xe2te");
    QVERIFY(book.Book == expected);

    // The flag is cleared here so that the later check shows decrypting does not set it again.
    doc.setModified(false);
    const ModalAnswer modal22([&](QWidget *w) {
        title = w->windowTitle();
        label = w->findChild<QLabel *>(QStringLiteral("LbCrypt"))->text();
        button = w->findChild<QPushButton *>(QStringLiteral("BCrypt"))->text();
        type(w, QStringLiteral("p\u00e2te"));
        click(w, "BCrypt");
    });
    QVERIFY(dialog.run());
    QCOMPARE(title, QStringLiteral("Decrypt"));
    QCOMPARE(label, QStringLiteral("Type password"));
    QCOMPARE(button, QStringLiteral("Decrypt"));
    QCOMPARE(book.BookEncrypted, 0);
    QVERIFY(!book.BookModified);
    QVERIFY(book.Book == sample());
    QCOMPARE(after.count(), 2);
}

// Round 0 encrypts and compares with the UTF-8 bytes of the passphrase. Round 1 types the same
// text and must decrypt back to the sample.
void TestCryptWindow::passphraseInAnyScript()
{
    // A passphrase Windows-1252 cannot hold is used as UTF-8 bytes, and
    // decrypting finds them after trying the Windows-1252 ones.
    BookDocument doc;
    doc.replaceAll(sample(), 0);
    TFCrypt dialog(doc);
    for (int round = 0; round < 2; ++round) {
        const ModalAnswer answer([&](QWidget *w) {
            type(w, QStringLiteral("\u5bc6\u7801 \u00e9t\u00e9"));
            click(w, "BCrypt");
        });
        QVERIFY(dialog.run());
        if (round == 0) {
            std::vector<TEnreg> expected = sample();
            BookCrypt::encryptRecords(expected, "\xe5\xaf\x86\xe7\xa0\x81 \xc3\xa9t\xc3\xa9");
            QVERIFY(doc.records() == expected);
        }
    }
    QCOMPARE(doc.state().BookEncrypted, 0);
    QVERIFY(doc.records() == sample());
}

// With nothing typed, the Crypt button beeps once and leaves the dialog open. Cancel then makes
// run() return false, and no reset is signalled.
void TestCryptWindow::emptyPassphraseOnlyBeeps()
{
    BookDocument doc;
    doc.replaceAll(sample(), 0);
    const BookState &book = doc.state();
    TFCrypt dialog(doc);
    QSignalSpy before(&doc, &BookDocument::aboutToReset);
    bool stayedOpen = false;
    const ModalAnswer modal23([&](QWidget *w) {
        click(w, "BCrypt");
        stayedOpen = w->isVisible();
        click(w, "BCancel");
    });
    QVERIFY(!dialog.run());
    QVERIFY(stayedOpen);
    QCOMPARE(Dialogs::Test::beepCount(), 1);
    QCOMPARE(before.count(), 0);
    QCOMPARE(book.BookEncrypted, 0);
    QVERIFY(!book.BookModified);
    QVERIFY(book.Book == sample());
}

// The book is encrypted without the dialog and its encrypted records are kept, so a wrong
// passphrase can be shown to change nothing.
void TestCryptWindow::wrongPassphraseKeepsBookAndDialog()
{
    BookDocument doc;
    doc.replaceAll(sample(), 0);
    const BookState &book = doc.state();
    QCOMPARE(doc.encrypt("right"), BookCrypt::Outcome::Done);
    doc.setModified(false);
    const std::vector<TEnreg> stored = book.Book;
    TFCrypt dialog(doc);
    QSignalSpy before(&doc, &BookDocument::aboutToReset);

    bool stayedOpen = false;
    // The field's text starts as "?" so that the emptiness check proves the field was read and
    // cleared.
    QString leftInEdit = QStringLiteral("?");
    const ModalAnswer modal24([&](QWidget *w) {
        type(w, QStringLiteral("wrong"));
        click(w, "BCrypt");
        stayedOpen = w->isVisible();
        leftInEdit = w->findChild<QLineEdit *>(QStringLiteral("ECrypt"))->text();
        QCOMPARE(book.BookEncrypted, 1);
        QVERIFY(book.Book == stored);
        click(w, "BCancel");
    });
    QVERIFY(!dialog.run());
    QVERIFY(stayedOpen);
    QVERIFY(leftInEdit.isEmpty());
    QCOMPARE(Dialogs::Test::shownMessages(), QStringList{dialog.captions().WrongPassword});
    QCOMPARE(before.count(), 0);
    QCOMPARE(book.BookEncrypted, 1);
    QVERIFY(!book.BookModified);
    QVERIFY(book.Book == stored);
}

// Text typed and then cancelled must not reappear when the same dialog object is run again.
void TestCryptWindow::passphraseEmptiedAtEveryOpening()
{
    BookDocument doc;
    const BookState &book = doc.state();
    TFCrypt dialog(doc);
    QStringList seen;
    for (int k = 0; k < 2; ++k) {
        const ModalAnswer modal25([&](QWidget *w) {
            seen << w->findChild<QLineEdit *>(QStringLiteral("ECrypt"))->text();
            type(w, QStringLiteral("typed then cancelled"));
            click(w, "BCancel");
        });
        QVERIFY(!dialog.run());
    }
    QCOMPARE(seen, (QStringList{QString(), QString()}));
    QCOMPARE(book.BookEncrypted, 0);
}

QTEST_MAIN(TestCryptWindow)
#include "tst_crypt_window.moc"
