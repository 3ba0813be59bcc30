// The dialer against a fake modem: a pseudo-terminal whose master side the
// test reads and answers from.
#include "comm/TDialer.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// A modem: reads what the dialer writes and, once a line ends, answers.
class FakeModem
{
public:
    explicit FakeModem(QByteArray answer = "OK\r\n") : m_answer(std::move(answer))
    {
        char name[256] = {};
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&m_master, &m_slave, name, &raw, nullptr) == 0)
            m_path = QString::fromLocal8Bit(name);
        m_thread = std::thread([this] { run(); });
    }
    ~FakeModem()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_master);
        ::close(m_slave);
    }
    QString path() const { return m_path; }
    // What the dialer wrote so far: once nothing more has come for a while
    // (a loaded machine may take its time to pass the bytes on).
    QByteArray received()
    {
        size_t last = size_t(-1);
        for (int waited = 0; waited < 3000; waited += 100) {
            QThread::msleep(100);
            const size_t now = m_gotSize.load();
            if (now == last && (now > 0 || waited >= 300))
                break;
            last = now;
        }
        return QByteArray(m_got.data(), qsizetype(m_gotSize.load()));
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            char buf[256];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                continue;
            for (ssize_t i = 0; i < n && m_gotSize < m_got.size(); ++i)
                m_got[m_gotSize++] = buf[i];
            if (std::memchr(buf, '\n', size_t(n)) && !m_answer.isEmpty())
                (void)!::write(m_master, m_answer.constData(), size_t(m_answer.size()));
        }
    }

    QByteArray m_answer;
    int m_master = -1, m_slave = -1;
    QString m_path;
    std::array<char, 4096> m_got{};
    std::atomic<size_t> m_gotSize{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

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
    QTest::newRow("tone") << "ATDT" << QByteArray("OK\r\n") << QByteArray("ATDT0611\r\n") << "OK";
    QTest::newRow("pulse") << "ATDP" << QByteArray("OK\r\n") << QByteArray("ATDP0611\r\n") << "OK";
    QTest::newRow("no command: the number alone") << "" << QByteArray("OK\r\n") << QByteArray("0611\r\n") << "OK";
    QTest::newRow("echo only: a modem is there")
        << "ATDT" << QByteArray("ATDT0611\r") << QByteArray("ATDT0611\r\n") << "OK";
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
    if (answer.isEmpty())
        d.AnswerTimeout = 500;
    QCOMPARE(d.Dial(), result);
    // Nothing follows the dial command until the hang-up.
    QCOMPARE(modem.received(), written);
    QCOMPARE(d.HangUp(), QString());
    QCOMPARE(modem.received(), written + "ATH\r");
}

void TestDialer::refusesWhatIsNoDialString_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("dialable");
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
    for (const TDialer::TMode mode : {TDialer::mDirect, TDialer::mTapi}) {
        TDialer d;
        useDevice(d, modem.path());
        d.Mode = mode;
        d.DialCommand = QStringLiteral("ATDT");
        d.NumberToDial = number;
        bool opened = false;
        d.OpenUrl = [&opened](const QUrl &) { return opened = true; };
        d.TelephonyHandler = [] { return QStringLiteral("phone.desktop"); };
        QCOMPARE(d.Dial(), QStringLiteral("TapiInvalidAddress"));
        QVERIFY(!opened);
    }
    QCOMPARE(modem.received(), QByteArray());
}

void TestDialer::resetAndHangUpBytes()
{
    FakeModem modem{QByteArray()};
    TDialer d;
    useDevice(d, modem.path());
    QCOMPARE(d.Reset(), QString());
    QCOMPARE(d.HangUp(), QString());
    QCOMPARE(modem.received(), QByteArray("ATZ\rATH\r"));
}

void TestDialer::missingPortIsAnOpenError()
{
    TDialer d;
    useDevice(d, QStringLiteral("/dev/no-such-modem"));
    d.DialCommand = QStringLiteral("ATDT");
    d.NumberToDial = QStringLiteral("0611");
    QCOMPARE(d.Dial(), QStringLiteral("COMOPENERROR"));
    QVERIFY(d.portProblem().contains(QLatin1String("/dev/no-such-modem")));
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
    d.TelephonyHandler = [] { return QString(); };
    QCOMPARE(d.Dial(), QStringLiteral("TapiNotAvailable"));
    QVERIFY(handed.isEmpty());
    d.TelephonyHandler = [] { return QStringLiteral("phone.desktop"); };
    QCOMPARE(d.Dial(), QStringLiteral("TapiConnected"));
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
    qputenv("PATH", dir.path().toLocal8Bit() + ':' + oldPath);
    for (const bool handler : {false, true}) {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(handler ? "#!/bin/sh\n[ \"$3\" = x-scheme-handler/tel ] && echo phone.desktop\n"
                        : "#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TDialer d;
        d.Mode = TDialer::mTapi;
        d.NumberToDial = QStringLiteral("0611");
        d.OpenUrl = [](const QUrl &) { return true; };
        QCOMPARE(d.Dial(), handler ? QStringLiteral("TapiConnected") : QStringLiteral("TapiNotAvailable"));
    }
    qputenv("PATH", oldPath);
}

QTEST_GUILESS_MAIN(TestDialer)
#include "tst_dialer.moc"
