// The dial dialog on the real window, dialling a fake modem: the number
// list, the states, the call log written at Hang on and only then.
#include "support/FakeModem.h"
#include "support/Window.h"

#include "app/ContactList.h"
#include "app/RecordForm.h"
#include "comm/CallLog.h"
#include "comm/CommCommands.h"
#include "comm/TDialer.h"
#include "comm/TFdial.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace TestSupport;

namespace {

// One number field only, so the dial list holds a single item.
TEnreg mobileOnly()
{
    TEnreg r = contact("Ann", "Lee");
    r.setText(TEnreg::MobileNumber, "0611");
    return r;
}

// The window with a book of one contact, its dialer on the fake modem and
// its clocks in the test's hands.
struct Dialling
{
    Fixture f;
    FakeModem modem;
    // Fake millisecond clock handed to the dialog; tests add to it to stand for time spent on a
    // call.
    qint64 ms = 1000;
    TFZandolin *w = nullptr;
    TFdial *d = nullptr;

    explicit Dialling(const TEnreg &record = mobileOnly())
    {
        w = &f.start({f.writeBook(QStringLiteral("b.zdl"), {record})});
        // Selects record 0 so the commands act on this contact.
        clickRecord(*w, 0);
        w->settings().Port = 1;
        // Port 1 with Com2 set to the fake modem's path makes the dialer open the modem's device.
        w->settings().Com2 = modem.path();
        w->settings().DialingMethod = 0;
        d = w->commCommands().dialDialog();
        d->dialer()->AnswerTimeout = 3000; // the dial stops waiting once the modem answers
        // The first clock times the call; the second is the wall time logged as Start, fixed so
        // Start can be compared exactly.
        d->setClocks([this] { return ms; }, [] { return QDateTime(QDate(2026, 3, 15), QTime(10, 0)); });
    }
    QString log() const { return CallLog::pathFor(f.book(QStringLiteral("b.zdl"))); }
    QPushButton *button(const char *name) const { return d->findChild<QPushButton *>(QLatin1String(name)); }
    // Opens the dialog through the Dial action, as the menu does; this way it opens non-modal.
    void openBeside() { triggerAction(w->action(Cmd::Dial)); }
};

// An empty list when the log is missing or cannot be read.
std::vector<TLog> entries(const QString &path)
{
    const Result<CallLog::Content> c = CallLog::read(path);
    return c ? c.value.entries : std::vector<TLog>{};
}

} // namespace

class TestDialDialog : public QObject
{
    Q_OBJECT
private slots:
    void itemsArePaddedLabelAndNumber();
    void dialAgainTakesTheLoggedNumber_data();
    void dialAgainTakesTheLoggedNumber();
    void oneFieldOpensModal();
    void dialOkHangOnLogsTheCall();
    void closeDuringACallLogsNothing();
    void openingAgainDuringACallChangesNothing();
    void failedDialSaysWhy_data();
    void failedDialSaysWhy();
    void emptyNumberIsRefused();
};

void TestDialDialog::dialAgainTakesTheLoggedNumber_data()
{
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("number");
    // Rows: a label padded to 16 columns, numbers typed whole and kept as typed, a label of 16 or
    // more characters joined straight to the number, and a label with no number.
    QTest::newRow("label and number") << "Mobile:         06 11 22 33 44"
                                      << "06 11 22 33 44";
    QTest::newRow("typed whole") << "0611223344"
                                 << "0611223344";
    QTest::newRow("typed, international") << "+33 (0)6 11-22.33/44"
                                          << "+33 (0)6 11-22.33/44";
    QTest::newRow("label of 16 and more") << "Assistant's phone:0142"
                                          << "0142";
    QTest::newRow("no number") << "Mobile:"
                               << "";
}

void TestDialDialog::dialAgainTakesTheLoggedNumber()
{
    QFETCH(QString, logged);
    QFETCH(QString, number);
    QCOMPARE(CommCommands::numberOf(logged), number);
}

void TestDialDialog::itemsArePaddedLabelAndNumber()
{
    // The label is padded with spaces to 16 characters, "Fax:" plus 12, and the number follows.
    QCOMPARE(TFdial::item(QStringLiteral("Fax:"), QStringLiteral("12")).text, QStringLiteral("Fax:            12"));
    // A long label is not cut, and never runs into the number dialled.
    const TFdial::Item longer = TFdial::item(QStringLiteral("Téléphone du bureau:"), QStringLiteral("0102"));
    QCOMPARE(longer.text, QStringLiteral("Téléphone du bureau:0102"));
    QCOMPARE(longer.number, QStringLiteral("0102"));

    Dialling t;
    t.openBeside();
    QVERIFY(t.d->isVisible());
    QVERIFY(!t.d->isModal());
    QCOMPARE(t.d->numberBox()->count(), 1);
    QCOMPARE(t.d->numberBox()->itemText(0), QStringLiteral("Mobile:         0611"));
    // Idle: Dial and Close.
    QVERIFY(t.button("CorelButton1")->isVisible() && t.button("CorelButton1")->isEnabled());
    QVERIFY(t.button("CorelButton2")->isVisible());
    QVERIFY(!t.button("CorelButton3")->isVisible());
    QVERIFY(!t.button("CorelButton4")->isVisible());
}

void TestDialDialog::oneFieldOpensModal()
{
    TEnreg r = mobileOnly();
    r.setText(TEnreg::WorkNumber, "0102");
    Dialling t(r);
    int count = -1;
    QString first;
    bool modal = false;
    const ModalAnswer answer([&](QWidget *d) {
        auto *box = d->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        count = box->count();
        first = box->itemText(0);
        modal = d->isModal();
        click(d, "CorelButton2");
    });

    // Finds which speed button sits behind WorkNumber by scanning all buttons from 1 to
    // SpeedButtonCount.
    int work = 0;
    for (int n = 1; n <= RecordForm::SpeedButtonCount; ++n)
        if (RecordForm::speedButtonSlot(n) == TEnreg::WorkNumber)
            work = n;
    // The button behind the field, as the user presses it.
    QTest::mouseClick(t.w->recordForm()->speedButton(work), Qt::LeftButton);
    // A field's speed button opens the dialog modal, listing only that field's number;
    // CorelButton2 closes it.
    QVERIFY(answer.asked());
    QVERIFY(modal);
    QCOMPARE(count, 1);
    QVERIFY(!first.startsWith(QStringLiteral("Mobile:")));
    QVERIFY(first.endsWith(QStringLiteral("0102")));
}

void TestDialDialog::dialOkHangOnLogsTheCall()
{
    Dialling t;
    QVERIFY(!QFile::exists(t.log()));
    t.openBeside();
    // Two calls in one session: each Hang on appends one entry, so the log holds 1 and then 2.
    for (int call = 1; call <= 2; ++call) {
        t.d->CorelButton1Click();
        QVERIFY(t.d->callRunning());
        // Dialling: Ok in the place of Dial.
        QVERIFY(!t.button("CorelButton1")->isVisible());
        QVERIFY(t.button("CorelButton3")->isVisible() && t.button("CorelButton3")->isEnabled());
        QVERIFY(t.d->findChild<QLabel *>(QStringLiteral("LUse"))->isVisible());
        t.d->CorelButton3Click();
        // Talking: Hang on in the place of Close, Dial shown but off.
        QVERIFY(t.button("CorelButton4")->isVisible());
        QVERIFY(!t.button("CorelButton2")->isVisible());
        QVERIFY(t.button("CorelButton1")->isVisible() && !t.button("CorelButton1")->isEnabled());
        // 65000 ms later, Timer1Timer shows the elapsed time as hours, minutes and seconds:
        // 0:01:05.
        t.ms += 65000;
        t.d->Timer1Timer();
        QCOMPARE(t.d->findChild<QLabel *>(QStringLiteral("Label5"))->text(), QStringLiteral("0:01:05"));
        t.d->CorelButton4Click();
        QVERIFY(!t.d->callRunning());
        QVERIFY(t.button("CorelButton1")->isEnabled());
        const std::vector<TLog> log = entries(t.log());
        QCOMPARE(int(log.size()), call);
        QCOMPARE(log.back().Name, QByteArray("Ann"));
        QCOMPARE(log.back().Surname, QByteArray("Lee"));
        QCOMPARE(log.back().Number, QByteArray("Mobile:         0611"));
        // Duration is logged in days: 65 seconds is 65/86400.
        QCOMPARE(log.back().Duration, 65.0 / 86400.0);
        QCOMPARE(log.back().Start, CallLog::toDays(QDateTime(QDate(2026, 3, 15), QTime(10, 0))));
    }
    const QByteArray sent = t.modem.received();
    // The dial is the command, the number and CRLF; hang-up and reset each end in CR alone.
    QVERIFY(sent.startsWith("ATDT0611\r\n"));
    QVERIFY(sent.contains("ATH\r"));
    QVERIFY(sent.contains("ATZ\r"));
}

void TestDialDialog::closeDuringACallLogsNothing()
{
    Dialling t;
    t.openBeside();
    t.d->CorelButton1Click();
    t.d->CorelButton3Click();
    t.ms += 5000;
    // Closing mid-call ends the call without logging it: the log file is never created.
    t.d->close();
    QVERIFY(!t.d->isVisible());
    QVERIFY(!t.d->callRunning());
    QVERIFY(!QFile::exists(t.log()));
}

void TestDialDialog::openingAgainDuringACallChangesNothing()
{
    Dialling t;
    t.openBeside();
    t.d->CorelButton1Click();
    QVERIFY(t.d->callRunning());
    // Another contact's numbers: the running call keeps its list and names.
    t.w->recordForm()->edit(1)->setText(QStringLiteral("Bob"));
    t.openBeside();
    QCOMPARE(t.d->numberBox()->count(), 1);
    t.d->CorelButton3Click();
    t.d->CorelButton4Click();
    const std::vector<TLog> log = entries(t.log());
    QCOMPARE(int(log.size()), 1);
    QCOMPARE(log[0].Name, QByteArray("Ann"));
}

void TestDialDialog::failedDialSaysWhy_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("why"); // "%1" is the device
    QTest::newRow("English") << "English"
                             << "%1 does not exist.";
    QTest::newRow("French") << "French"
                            << "%1 n'existe pas.";
}

void TestDialDialog::failedDialSaysWhy()
{
    QFETCH(QString, language);
    QFETCH(QString, why);
    Dialling t;
    t.w->LoadLanguage(language);
    // A path inside the fixture's folder that does not exist, standing for a missing device.
    const QString device = t.f.book(QStringLiteral("no-such-device"));
    t.w->settings().Com2 = device;
    t.openBeside();
    // Clears the recorded messages so the count below holds only this dial's.
    Dialogs::Test::clear();
    t.d->CorelButton1Click();
    QVERIFY(!t.d->callRunning());
    QCOMPARE(Dialogs::Test::shownMessages().size(), 1);
    // The message is the texts' message 1, a blank line, then the loaded language's reason with
    // the device path put in.
    QCOMPARE(Dialogs::Test::shownMessages()[0], t.w->texts().message(1) + QStringLiteral("\n\n") + why.arg(device));
    QVERIFY(t.button("CorelButton1")->isEnabled());
    QVERIFY(!t.d->findChild<QLabel *>(QStringLiteral("LUse"))->isVisible());
    // After a failed dial Dial is back on, LUse is hidden and Label4 emptied.
    QVERIFY(t.d->findChild<QLabel *>(QStringLiteral("Label4"))->text().isEmpty());
}

void TestDialDialog::emptyNumberIsRefused()
{
    // A contact with no numbers: the list is empty and Dial only beeps once, sending nothing to
    // the modem.
    Dialling t(contact("Nobody"));
    t.openBeside();
    QCOMPARE(t.d->numberBox()->count(), 0);
    const int beeps = Dialogs::Test::beepCount();
    t.d->CorelButton1Click();
    QVERIFY(!t.d->callRunning());
    QCOMPARE(Dialogs::Test::beepCount(), beeps + 1);
    QVERIFY(t.modem.received().isEmpty());
}

QTEST_MAIN(TestDialDialog)
#include "tst_dialdialog.moc"
