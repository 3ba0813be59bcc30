/*
 * Dials a number in one of two ways. The tel URL way looks up the desktop's tel handler and hands
 * a tel: URL to OpenUrl. The serial way sends DialCommand and the number to a modem on the port
 * chosen from Devices and ComPort, then reads its reply. openPort, writeAll and closePort manage
 * the single owned QSerialPort, which a successful Dial leaves open, while Reset and HangUp each
 * open it, send one AT command and close it. Results are returned as fixed key strings, and the
 * modem's reply text is kept in m_answer.
 */
#include "comm/TDialer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>

TDialer::TDialer(QObject *parent) : QObject(parent)
{
    // The default handler lookup asks xdg-mime for the desktop's tel: handler; an empty result
    // means no handler.
    TelephonyHandler = [] {
        QProcess p;
        p.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/tel")});
        // A lookup that hangs is given up after 5 s, and a crashed xdg-mime counts as no handler.
        if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit)
            return QString();
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    };
}

TDialer::~TDialer()
{
    closePort();
}

bool TDialer::isDialString(const QString &number)
{
    // A blank or whitespace-only number is never dialable.
    if (number.trimmed().isEmpty())
        return false;
    for (const QChar c : number) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || u == u' ' || u == u'+' || u == u'*' || u == u'#' || u == u','
                        || u == u'(' || u == u')' || u == u'-' || u == u'/' || u == u'.' || u == u'P' || u == u'T'
                        || u == u'W' || u == u'p' || u == u't' || u == u'w';
        if (!ok)
            return false;
    }
    return true;
}

bool TDialer::openPort()
{
    // The problem state is reset on every call, so it always describes the last open attempt.
    m_portProblem = PortOpened;
    m_portError.clear();
    // A port still open from an earlier dial is reused as it is.
    if (m_port && m_port->isOpen())
        return true;
    // A ComPort beyond the list falls back to the first device.
    const QString device = Devices[size_t(ComPort) < Devices.size() ? size_t(ComPort) : 0];
    m_portDevice = device;
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(device);
    // The line settings stay as the port has them.
    if (m_port->open(QIODevice::ReadWrite))
        return true;
    switch (m_port->error()) {
    case QSerialPort::PermissionError: m_portProblem = PortDenied; break;
    case QSerialPort::DeviceNotFoundError: m_portProblem = PortMissing; break;
    default:
        m_portProblem = PortFailed;
        m_portError = m_port->errorString();
        break;
    }
    // A port that failed to open is not kept, so the next call tries again from scratch.
    m_port.reset();
    return false;
}

bool TDialer::writeAll(const QByteArray &bytes)
{
    if (!m_port)
        return false;
    // A short write counts as failure right away.
    if (m_port->write(bytes) != bytes.size())
        return false;
    QElapsedTimer t;
    t.start();
    // Waits at most about 2 s, in 100 ms steps, for the output to drain.
    while (m_port->bytesToWrite() > 0 && t.elapsed() < 2000)
        m_port->waitForBytesWritten(100);
    return m_port->bytesToWrite() == 0;
}

void TDialer::closePort()
{
    if (m_port) {
        m_port->close();
        m_port.reset();
    }
}

QString TDialer::Dial()
{
    m_answer.clear();
    // m_answer is cleared first, so an invalid number leaves no old reply behind.
    if (!isDialString(NumberToDial))
        return QStringLiteral("TapiInvalidAddress");
    if (Mode == mTapi) {
        const QString handler = TelephonyHandler ? TelephonyHandler() : QString();
        if (handler.isEmpty())
            return QStringLiteral("TapiNotAvailable");
        // Spaces are removed and the number is cut to 80 characters before it becomes a tel: URL.
        QString digits = NumberToDial;
        digits.remove(u' ');
        const QUrl url(QStringLiteral("tel:") + digits.left(80));
        if (!OpenUrl || !OpenUrl(url))
            return QStringLiteral("TapiNotAvailable");
        return QStringLiteral("TapiConnected");
    }
    if (!openPort())
        return QStringLiteral("COMOPENERROR");
    // Old input is dropped so that earlier bytes are not taken as the reply to this dial.
    m_port->clear(QSerialPort::Input);
    if (!writeAll(DialCommand.toLatin1() + NumberToDial.toLatin1() + "\r\n")) {
        closePort();
        return QStringLiteral("DIALERROR");
    }
    // The modem says something (its echo, OK) when it is there; a failure
    // word means the dial did not go through.
    QByteArray answer;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < AnswerTimeout) {
        // Waits in steps of at most 100 ms, the last step shortened to the time left.
        if (m_port->waitForReadyRead(int(std::min<qint64>(100, AnswerTimeout - t.elapsed() + 1))))
            answer += m_port->readAll();
        const QByteArray upper = answer.toUpper();
        if (upper.contains("ERROR") || upper.contains("NO DIALTONE") || upper.contains("NO DIAL TONE")
            || upper.contains("BUSY") || upper.contains("NO CARRIER") || upper.contains("NO ANSWER"))
            break;
        if (upper.contains("OK") || upper.contains("CONNECT"))
            break;
        // Stops after more than 4096 bytes, so a chattering port cannot grow the buffer without
        // limit.
        if (answer.size() > 4096)
            break;
    }
    m_answer = QString::fromLatin1(answer).trimmed();
    const QByteArray upper = answer.toUpper();
    // No reply at all also counts as failure, whether the loop ended by timeout or otherwise.
    const bool failed = answer.trimmed().isEmpty() || upper.contains("ERROR") || upper.contains("NO DIALTONE")
                        || upper.contains("NO DIAL TONE") || upper.contains("BUSY") || upper.contains("NO CARRIER")
                        || upper.contains("NO ANSWER");
    // The port is closed only on failure; after OK it stays open for the call.
    if (failed) {
        closePort();
        return QStringLiteral("DIALERROR");
    }
    return QStringLiteral("OK");
}

QString TDialer::sendAndClose(const QByteArray &command)
{
    if (Mode == mTapi)
        return {};
    if (!openPort())
        return QStringLiteral("COMOPENERROR");
    // The write result is not checked, and the port is closed whether or not the command went out.
    writeAll(command);
    closePort();
    return {};
}

QString TDialer::Reset()
{
    return sendAndClose("ATZ\r");
}

QString TDialer::HangUp()
{
    return sendAndClose("ATH\r");
}
