// Mail, web and messenger links: what reaches the desktop for each field
// text, hostile ones included, the two choosers, and the buttons behind the
// fields that stay off while there is nothing safe to hand over.
#include "support/Window.h"

#include "app/RecordForm.h"
#include "comm/CommCommands.h"
#include "comm/TFLinks.h"
#include "platform/Shell.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace TestSupport;

namespace {

// What the desktop got for one address, or nothing.
QStringList handed(const std::function<bool()> &open)
{
    // Recording is on only around this one call, so nothing opened elsewhere is captured.
    Shell::Test::record(true);
    // The bool that open returns is ignored, since only the addresses handed over are compared.
    open();
    const QStringList got = Shell::Test::opened();
    Shell::Test::record(false);
    return got;
}

// The small button behind a field of the form.
QToolButton *buttonOf(TFZandolin &w, int slot)
{
    // Speed buttons are numbered from 1 to SpeedButtonCount, and a slot that no button serves
    // gives nullptr, which callers check.
    for (int n = 1; n <= RecordForm::SpeedButtonCount; ++n)
        if (RecordForm::speedButtonSlot(n) == slot)
            return w.recordForm()->speedButton(n);
    return nullptr;
}

TEnreg linked()
{
    // One contact that holds a field of each kind the buttons handle: mail, web, messenger and
    // phone, with some hostile texts among them.
    TEnreg r = contact("Ann", "Lee");
    r.setText(TEnreg::EMail1, "ann@example.org");
    r.setText(TEnreg::CompanyEMail3, "a@b.c?attach=/etc/passwd");
    r.setText(TEnreg::Web1, "example.org");
    r.setText(TEnreg::CompanyWeb, "https://co.example.org/x");
    r.setText(TEnreg::Web2, "file:///etc/passwd");
    // The dash is there so the messenger button has to keep only the digits, 1234.
    r.setText(TEnreg::Icq, "12-34");
    r.setText(TEnreg::MobileNumber, "0611");
    return r;
}

} // namespace

class TestLinks : public QObject
{
    Q_OBJECT
private slots:
    void webTexts_data();
    void webTexts();
    void mailTexts_data();
    void mailTexts();
    void messengerProfile_data();
    void messengerProfile();
    void mailChooserStaysOpenWebChooserCloses();
    void fieldButtonsOpenTheirField_data();
    void fieldButtonsOpenTheirField();
    void fieldButtonsFollowTheirFields();
    void fieldButtonsAreOffInAnEncryptedBook();
};

void TestLinks::webTexts_data()
{
    QTest::addColumn<QString>("text");
    // Each row pairs a field text with the single address the desktop should receive.
    QTest::addColumn<QString>("opened"); // empty: refused with a beep
    QTest::newRow("https") << "https://example.org/a?b=c"
                           << "https://example.org/a?b=c";
    QTest::newRow("http") << "http://example.org"
                          << "http://example.org";
    // A text without a scheme gets http put in front, and blanks around it are trimmed first, as
    // the next rows show.
    QTest::newRow("no scheme") << "www.example.org"
                               << "http://www.example.org";
    QTest::newRow("host and port") << "example.org:8080/x"
                                   << "http://example.org:8080/x";
    QTest::newRow("blanks around") << "  example.org  "
                                   << "http://example.org";
    // Any scheme other than http or https is refused, as is an empty text.
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::newRow("smb") << "smb://server/share"
                         << "";
    QTest::newRow("mailto in a web field") << "mailto:a@b.c"
                                           << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLinks::webTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    Fixture f;
    TFZandolin &w = f.start();
    // Clearing the beep counter makes each row count only its own beep.
    Dialogs::Test::clear();
    const QStringList got = handed([&] { return w.commCommands().openWebLink(text); });
    // A refusal must hand over no address at all, not an empty one.
    QCOMPARE(got, opened.isEmpty() ? QStringList() : QStringList{opened});
    // A refused text beeps exactly once, and an accepted one never beeps.
    QCOMPARE(Dialogs::Test::beepCount(), opened.isEmpty() ? 1 : 0);
}

void TestLinks::mailTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened");
    QTest::newRow("plain") << "ann@example.org"
                           << "mailto:ann@example.org";
    // The scheme is recognised in any case and written back in lower case.
    QTest::newRow("mailto given") << "MAILTO:ann@example.org"
                                  << "mailto:ann@example.org";
    // Characters that would start a query or a header are percent-encoded, so they stay part of
    // the address: ? becomes %3F, CR LF become %0D%0A and the blank becomes %20.
    QTest::newRow("no attachment") << "a@b.c?attach=/etc/passwd"
                                   << "mailto:a@b.c%3Fattach=/etc/passwd";
    QTest::newRow("no header") << "a@b.c\r\nBcc: x@y.z"
                               << "mailto:a@b.c%0D%0ABcc:%20x@y.z";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLinks::mailTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    Fixture f;
    TFZandolin &w = f.start();
    Dialogs::Test::clear();
    const QStringList got = handed([&] { return w.commCommands().openMailLink(text); });
    QCOMPARE(got, opened.isEmpty() ? QStringList() : QStringList{opened});
}

void TestLinks::messengerProfile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened");
    // Only the digits of the text go into the profile address: in 12-34&x=5 the dash, ampersand, x
    // and equals sign are dropped, leaving 12345.
    QTest::newRow("number") << "123456"
                            << "https://messenger.example.org/whitepages/about_me/?Uin=123456";
    QTest::newRow("digits only") << "12-34&x=5"
                                 << "https://messenger.example.org/whitepages/about_me/?Uin=12345";
    QTest::newRow("no digits") << "none"
                               << "";
}

void TestLinks::messengerProfile()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    Fixture f;
    TFZandolin &w = f.start();
    const QStringList got = handed([&] { return w.commCommands().openProfile(text); });
    QCOMPARE(got, opened.isEmpty() ? QStringList() : QStringList{opened});
}

void TestLinks::mailChooserStaysOpenWebChooserCloses()
{
    Fixture f;
    TFZandolin &w = f.start();
    TFmail *mail = w.commCommands().mailDialog();
    // Only the fourth of the six addresses is filled, and empty ones do not become items, so the
    // chooser holds one.
    mail->FormShow({QString(), QString(), QString(), QStringLiteral("co@example.org"), QString(), QString()});
    QCOMPARE(mail->addressBox()->count(), 1);
    mail->show();
    QStringList got = handed([&] {
        // The mail chooser hands over its address and then stays open.
        mail->CorelButton2Click();
        return true;
    });
    QCOMPARE(got, QStringList{QStringLiteral("mailto:co@example.org")});
    QVERIFY(mail->isVisible());
    // The mail chooser is closed before the web chooser is tried.
    mail->reject();

    TFWeb *web = w.commCommands().webDialog();
    // Two of the three addresses are filled, giving two items, and the first one, which has no
    // scheme, is handed over with http in front.
    web->FormShow({QStringLiteral("example.org"), QString(), QStringLiteral("https://co.example.org")});
    QCOMPARE(web->addressBox()->count(), 2);
    web->show();
    got = handed([&] {
        web->CorelButton2Click();
        return true;
    });
    QCOMPARE(got, QStringList{QStringLiteral("http://example.org")});
    // Unlike the mail chooser, the web chooser closes once it has handed over its address.
    QVERIFY(!web->isVisible());
}

void TestLinks::fieldButtonsOpenTheirField_data()
{
    // Slots are TEnreg field indices, held as int for the data table.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("opened"); // empty: refused with a beep
    QTest::newRow("e-mail") << int(TEnreg::EMail1) << "mailto:ann@example.org";
    QTest::newRow("hostile e-mail") << int(TEnreg::CompanyEMail3) << "mailto:a@b.c%3Fattach=/etc/passwd";
    QTest::newRow("web without scheme") << int(TEnreg::Web1) << "http://example.org";
    QTest::newRow("company web") << int(TEnreg::CompanyWeb) << "https://co.example.org/x";
    // The file link has text, so its button is on, but a click only beeps and hands nothing over.
    QTest::newRow("file link") << int(TEnreg::Web2) << "";
    QTest::newRow("messenger") << int(TEnreg::Icq) << "https://messenger.example.org/whitepages/about_me/?Uin=1234";
}

void TestLinks::fieldButtonsOpenTheirField()
{
    QFETCH(int, slot);
    QFETCH(QString, opened);
    Fixture f;
    // The book holds only the linked contact, and showing record 0 lets the buttons follow its
    // fields.
    TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), {linked()})});
    clickRecord(w, 0);
    QToolButton *b = buttonOf(w, slot);
    // Every button tested here must exist and be on, the refused file link included.
    QVERIFY(b && b->isEnabled());
    Dialogs::Test::clear();
    const QStringList got = handed([&] {
        b->click();
        return true;
    });
    QCOMPARE(got, opened.isEmpty() ? QStringList() : QStringList{opened});
    QCOMPARE(Dialogs::Test::beepCount(), opened.isEmpty() ? 1 : 0);
}

void TestLinks::fieldButtonsFollowTheirFields()
{
    Fixture f;
    TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), {linked(), contact("Bob", "Ray")})});
    // No contact shown: nothing to open.
    for (int n = 1; n <= RecordForm::SpeedButtonCount; ++n)
        QVERIFY2(!w.recordForm()->speedButton(n)->isEnabled(), qPrintable(QString::number(n)));

    // Once a record is shown, each button is on exactly when its field holds text.
    clickRecord(w, 0);
    for (int n = 1; n <= RecordForm::SpeedButtonCount; ++n) {
        const int slot = RecordForm::speedButtonSlot(n);
        QCOMPARE(w.recordForm()->speedButton(n)->isEnabled(), !w.recordForm()->text(slot).isEmpty());
    }
    // The linked contact has a mobile number but no first phone number.
    QVERIFY(buttonOf(w, TEnreg::MobileNumber)->isEnabled());
    QVERIFY(!buttonOf(w, TEnreg::PhoneNumber1)->isEnabled());
    // Each says what it does and for which field.
    QCOMPARE(buttonOf(w, TEnreg::MobileNumber)->accessibleName(), QStringLiteral("Dial \u2013 Mobile"));
    // The tool tip and the accessible name both give the action and the field, joined by an en
    // dash.
    QCOMPARE(buttonOf(w, TEnreg::Icq)->toolTip(), QStringLiteral("Messenger profile \u2013 ICQ"));

    // Typing a number switches its button on; emptying the field, or
    // leaving only blanks, switches it off again.
    QLineEdit *phone = qobject_cast<QLineEdit *>(w.recordForm()->control(TEnreg::PhoneNumber1));
    // The cast checks that the first phone field is a line edit before keys are typed into it.
    QVERIFY(phone);
    QTest::keyClicks(phone, "0102");
    QVERIFY(buttonOf(w, TEnreg::PhoneNumber1)->isEnabled());
    // Selecting everything and typing a blank replaces the number with a single blank, which still
    // counts as no number.
    phone->selectAll();
    QTest::keyClicks(phone, " ");
    QVERIFY(!buttonOf(w, TEnreg::PhoneNumber1)->isEnabled());

    // The dial button opens the dial dialog on that one number.
    QStringList items;
    {
        // The answer collects every item of the dial dialog's number box before leaving through
        // CorelButton2.
        const ModalAnswer answer([&](QWidget *d) {
            auto *box = d->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
            for (int i = 0; box && i < box->count(); ++i)
                items << box->itemText(i);
            click(d, "CorelButton2");
        });
        // A real mouse click goes through the button's own signal, not a direct call.
        QTest::mouseClick(buttonOf(w, TEnreg::MobileNumber), Qt::LeftButton);
        QVERIFY(answer.asked());
    }
    // Only the one number of the button's field is offered, in the same labelled form the call log
    // keeps.
    QCOMPARE(items, QStringList{QStringLiteral("Mobile:         0611")});

    // Another contact without any of these fields.
    clickRecord(w, 1);
    // Showing another record must switch off buttons that the previous record turned on.
    for (int n = 1; n <= RecordForm::SpeedButtonCount; ++n)
        QVERIFY2(!w.recordForm()->speedButton(n)->isEnabled(), qPrintable(QString::number(n)));
}

void TestLinks::fieldButtonsAreOffInAnEncryptedBook()
{
    Fixture f;
    // The last argument writes the book encrypted, which the check below confirms.
    TFZandolin &w = f.start({f.writeBook(QStringLiteral("b.zdl"), {linked()}, 1)});
    clickRecord(w, 0);
    QVERIFY(w.book().BookEncrypted);
    // The fields hold text, yet none of it may reach the desktop or the modem.
    QVERIFY(!w.recordForm()->text(TEnreg::EMail1).isEmpty());
    // Even with text in the fields, every button stays off.
    for (int n = 1; n <= RecordForm::SpeedButtonCount; ++n)
        QVERIFY2(!w.recordForm()->speedButton(n)->isEnabled(), qPrintable(QString::number(n)));
    const QStringList got = handed([&] {
        // Calling the handler directly for button 8 shows the refusal lies in the handler too, not
        // only in the disabled buttons.
        w.commCommands().speedButtonClicked(8, TEnreg::EMail1);
        return true;
    });
    QVERIFY(got.isEmpty());
}

QTEST_MAIN(TestLinks)
#include "tst_links.moc"
