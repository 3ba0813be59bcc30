// The dialer against a fake modem: a pseudo-terminal whose master side the
// test reads and answers from.
#include "comm/TDialer.h"
#include "support/FakeModem.h"

#include <QTemporaryDir>
#include <QtTest>

using TestSupport::FakeModem;

namespace {

// Device slot 1 holds the path and dpCOM2 selects it, so COM2 reads Devices[1].
void useDevice(TDialer &d, const QString &path)
{
    d.Devices[1] = path;
    d.ComPort = TDialer::dpCOM2;
    // The dial stops waiting as soon as the modem answers; only silence
    // waits the whole time.
    d.AnswerTimeout = 3000;
}

} // namespace

class TestDialer : public QObject
{
    Q_OBJECT
private slots:
    void dialsThroughTheModem_data();
    void dialsThroughTheModem();
    void refusesWhatIsNoDialString_data();
    void refusesWhatIsNoDialString();
    void resetAndHangUpBytes();
    void missingPortIsAnOpenError();
    void telephonyHandsATelLink();
    void telephonyAsksTheDesktop();
};

void TestDialer::dialsThroughTheModem_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("result");
    // Each row: the dial command, what the modem answers, the bytes the dialer must write, and the
    // result Dial returns.
    QTest::newRow("tone") << "ATDT" << QByteArray("OK\r\n") << QByteArray("ATDT0611\r\n") << "OK";
    QTest::newRow("pulse") << "ATDP" << QByteArray("OK\r\n") << QByteArray("ATDP0611\r\n") << "OK";
    // With no command the number alone is written, still ended by CRLF.
    QTest::newRow("no command: the number alone") << "" << QByteArray("OK\r\n") << QByteArray("0611\r\n") << "OK";
    // The modem's echo alone counts as an answer, so the dial succeeds.
    QTest::newRow("echo only: a modem is there")
        << "ATDT" << QByteArray("ATDT0611\r") << QByteArray("ATDT0611\r\n") << "OK";
    // NO DIALTONE, BUSY, ERROR and silence all give DIALERROR.
    QTest::newRow("no dial tone") << "ATDT" << QByteArray("\r\nNO DIALTONE\r\n") << QByteArray("ATDT0611\r\n")
                                  << "DIALERROR";
    QTest::newRow("busy") << "ATDT" << QByteArray("BUSY\r\n") << QByteArray("ATDT0611\r\n") << "DIALERROR";
    QTest::newRow("error") << "ATDT" << QByteArray("ERROR\r\n") << QByteArray("ATDT0611\r\n") << "DIALERROR";
    QTest::newRow("silence: a modem switched off")
        << "ATDT" << QByteArray() << QByteArray("ATDT0611\r\n") << "DIALERROR";
}

void TestDialer::dialsThroughTheModem()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, written);
    QFETCH(QString, result);
    FakeModem modem(answer);
    QVERIFY(!modem.path().isEmpty());
    TDialer d;
    useDevice(d, modem.path());
    d.DialCommand = command;
    d.NumberToDial = QStringLiteral("0611");
    // Silence waits the whole answer timeout, so it is cut to 500 ms for this row.
    if (answer.isEmpty())
        d.AnswerTimeout = 500;
    QCOMPARE(d.Dial(), result);
    // Nothing follows the dial command until the hang-up.
    QCOMPARE(modem.received(), written);
    // HangUp returns an empty string on success and writes ATH with CR only.
    QCOMPARE(d.HangUp(), QString());
    QCOMPARE(modem.received(), written + "ATH\r");
}

void TestDialer::refusesWhatIsNoDialString_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("dialable");
    // Dialable rows use digits, plus, blanks, brackets, hyphen, dot, slash and W, P, comma, hash
    // and star; a semicolon, a line break, other letters and empty or blank text are refused.
    QTest::newRow("plain") << "+33 (0)1 23-45.67/89" << true;
    QTest::newRow("dial letters and pauses") << "9W0611,,#123*P" << true;
    QTest::newRow("a command after ;") << "0611;ATZ" << false;
    QTest::newRow("a line break") << "0611\rATH" << false;
    QTest::newRow("letters") << "call me" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
}

void TestDialer::refusesWhatIsNoDialString()
{
    QFETCH(QString, number);
    QFETCH(bool, dialable);
    QCOMPARE(TDialer::isDialString(number), dialable);
    if (dialable)
        return;
    FakeModem modem;
    // Refused numbers are checked in both modes; in mTapi a handler exists and OpenUrl would
    // succeed, so the refusal comes before any hand-off.
    for (const TDialer::TMode mode : {TDialer::mDirect, TDialer::mTapi}) {
        TDialer d;
        useDevice(d, modem.path());
        d.Mode = mode;
        d.DialCommand = QStringLiteral("ATDT");
        d.NumberToDial = number;
        bool opened = false;
        d.OpenUrl = [&opened](const QUrl &) { return opened = true; };
        d.TelephonyHandler = [] { return QStringLiteral("phone.desktop"); };
        // Both modes give TapiInvalidAddress, nothing is opened, and the modem receives no byte.
        QCOMPARE(d.Dial(), QStringLiteral("TapiInvalidAddress"));
        QVERIFY(!opened);
    }
    QCOMPARE(modem.received(), QByteArray());
}

void TestDialer::resetAndHangUpBytes()
{
    // A modem that answers nothing; Reset and HangUp still succeed since they only write.
    FakeModem modem{QByteArray()};
    TDialer d;
    useDevice(d, modem.path());
    QCOMPARE(d.Reset(), QString());
    QCOMPARE(d.HangUp(), QString());
    // Reset writes ATZ then HangUp writes ATH, each ended by CR, in call order.
    QCOMPARE(modem.received(), QByteArray("ATZ\rATH\r"));
}

void TestDialer::missingPortIsAnOpenError()
{
    TDialer d;
    useDevice(d, QStringLiteral("/dev/no-such-modem"));
    d.DialCommand = QStringLiteral("ATDT");
    d.NumberToDial = QStringLiteral("0611");
    // A missing device gives COMOPENERROR and records PortMissing and the device path for the
    // message; Reset and HangUp fail the same way.
    QCOMPARE(d.Dial(), QStringLiteral("COMOPENERROR"));
    QCOMPARE(d.portProblem(), TDialer::PortMissing);
    QCOMPARE(d.portDevice(), QStringLiteral("/dev/no-such-modem"));
    QCOMPARE(d.Reset(), QStringLiteral("COMOPENERROR"));
    QCOMPARE(d.HangUp(), QStringLiteral("COMOPENERROR"));
}

void TestDialer::telephonyHandsATelLink()
{
    TDialer d;
    d.Mode = TDialer::mTapi;
    useDevice(d, QStringLiteral("/dev/no-such-modem"));
    d.NumberToDial = QStringLiteral("+33 1 23");
    QUrl handed;
    d.OpenUrl = [&handed](const QUrl &u) {
        handed = u;
        return true;
    };
    // With no telephony handler Dial gives TapiNotAvailable and hands no URL.
    d.TelephonyHandler = [] { return QString(); };
    QCOMPARE(d.Dial(), QStringLiteral("TapiNotAvailable"));
    QVERIFY(handed.isEmpty());
    d.TelephonyHandler = [] { return QStringLiteral("phone.desktop"); };
    QCOMPARE(d.Dial(), QStringLiteral("TapiConnected"));
    // The number goes out as a tel: URL with its blanks taken out: "+33 1 23" becomes tel:+33123.
    QCOMPARE(handed.toString(), QStringLiteral("tel:+33123"));
    // Reset and hang-up touch no port in this mode.
    QCOMPARE(d.Reset(), QString());
    QCOMPARE(d.HangUp(), QString());
}

void TestDialer::telephonyAsksTheDesktop()
{
    // A fake xdg-mime on the PATH, with and without a handler.
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("xdg-mime"));
    const QByteArray oldPath = qgetenv("PATH");
    // The test's folder goes first on PATH, so this xdg-mime is the one found.
    qputenv("PATH", dir.path().toLocal8Bit() + ':' + oldPath);
    for (const bool handler : {false, true}) {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The handler script prints a desktop file only when its third argument is
        // x-scheme-handler/tel; the other prints nothing and exits 0.
        f.write(handler ? "#!/bin/sh\n[ \"$3\" = x-scheme-handler/tel ] && echo phone.desktop\n"
                        : "#!/bin/sh\nexit 0\n");
        f.close();
        // Owner execute permission lets the script run.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TDialer d;
        d.Mode = TDialer::mTapi;
        d.NumberToDial = QStringLiteral("0611");
        d.OpenUrl = [](const QUrl &) { return true; };
        QCOMPARE(d.Dial(), handler ? QStringLiteral("TapiConnected") : QStringLiteral("TapiNotAvailable"));
    }
    // PATH is restored so later tests find the system's programs again.
    qputenv("PATH", oldPath);
}

QTEST_GUILESS_MAIN(TestDialer)
#include "tst_dialer.moc"
