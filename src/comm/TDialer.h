#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>

class QSerialPort;

// Places a telephone call for the dial dialog: AT commands to a modem on a
// serial port ("COM1" to "COM4", each a device path from the settings), or
// a "tel:" link handed to the desktop's telephony application.
//
// A modem stays open from Dial to HangUp: closing a serial device drops
// DTR, and a modem that follows DTR would hang up at once. After the dial
// command nothing more is written until HangUp, so the dial is never cut
// short. The modem's answer is read for a while: "ERROR", "NO DIALTONE",
// "BUSY" or "NO CARRIER", or no byte at all (a modem switched off or
// missing), is a failed dial.
//
// A number that is not a dial string (only digits, blanks, "+", "*", "#",
// ",", "(", ")", "-", "/", "." and the dial letters P, T and W) is refused
// in either mode before anything is written: a ";" or a line break in a
// field must never reach the modem as a command.
class TDialer : public QObject
{
    Q_OBJECT
public:
    enum TComPort { dpCOM1, dpCOM2, dpCOM3, dpCOM4 };
    enum TMode { mDirect, mTapi };

    explicit TDialer(QObject *parent = nullptr);
    ~TDialer() override;

    TComPort ComPort = dpCOM1;
    QString NumberToDial;
    QString DialCommand; // "ATDT" (tone) or "ATDP" (pulse)
    TMode Mode = mDirect;

    // The devices "COM1" to "COM4" stand for.
    std::array<QString, 4> Devices{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1"),
                                   QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS3")};
    // How long the modem's answer is waited for, in milliseconds.
    int AnswerTimeout = 3000;
    // The desktop's application for "tel:" links, empty when there is none
    // (by default: xdg-mime query default x-scheme-handler/tel).
    std::function<QString()> TelephonyHandler;
    // Hands a link to the desktop; true when it was taken.
    std::function<bool(const QUrl &)> OpenUrl;

    // The dial results: "OK", "DIALERROR", "COMOPENERROR", "TapiConnected",
    // "TapiNotAvailable", "TapiInvalidAddress".
    QString Dial();
    // "COMOPENERROR", or empty.
    QString Reset();
    QString HangUp();

    // Why the port could not be opened, for the dialog to tell the user: a
    // device the user may not open (not in the "dialout" group, or held by
    // another program), a device that does not exist, or another failure in
    // the system's words (portError).
    enum PortProblem { PortOpened, PortDenied, PortMissing, PortFailed };
    PortProblem portProblem() const { return m_portProblem; }
    // The device path of the last port opened, or tried.
    QString portDevice() const { return m_portDevice; }
    QString portError() const { return m_portError; }
    // What the modem answered to the last dial.
    QString modemAnswer() const { return m_answer; }

    static bool isDialString(const QString &number);

private:
    bool openPort();
    bool writeAll(const QByteArray &bytes);
    void closePort();
    QString sendAndClose(const QByteArray &command);

    std::unique_ptr<QSerialPort> m_port;
    PortProblem m_portProblem = PortOpened;
    QString m_portDevice;
    QString m_portError;
    QString m_answer;
};
