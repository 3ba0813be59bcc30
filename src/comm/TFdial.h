#pragma once

#include "comm/CallLog.h"
#include "settings/LanguageTarget.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class TDialer;
struct Settings;

// The dial dialog: one of the contact's numbers is dialled, the call timed,
// and the call appended to the book's call log when the user hangs on.
//
// States: idle (Dial and Close), dialling through the modem (Ok shown,
// timer running), talking (Hang on in the place of Close, Dial shown but
// off) and, through the telephony service, placed (Dial off, Close shown).
//
// Who is called, the number and the log's path are those of the list when
// Dial is pressed, so browsing or opening another book during a call changes
// nothing. The duration comes from a monotonic clock.
class TFdial : public QDialog, public LanguageTarget
{
    Q_OBJECT
public:
    // One number of the list: its whole text (label padded to 16 characters,
    // then the number) and the number dialled, kept apart so that a long
    // label never runs into it.
    struct Item
    {
        QString text;
        QString number;
    };
    // Whose numbers the list holds, and the call log of their book.
    struct Contact
    {
        QByteArray name, surname;
        QString logPath;
        // The book's code page, for the number text kept in the log.
        std::function<QByteArray(const QString &)> encode;
    };

    explicit TFdial(QWidget *parent = nullptr);
    ~TFdial() override;
    void applyLanguage(const Texts &texts) override;
    // The dialer settings: port, tone or pulse, modem or telephony, and the
    // devices the ports stand for.
    void applySettings(const Settings &settings);

    // The Show step: the list filled, its first item selected. Refused (the
    // dialog only comes forward) while a call runs.
    bool FormShow(const std::vector<Item> &items, const Contact &contact);
    bool callRunning() const;

    static Item item(const QString &label, const QString &number);

    // The clocks: a monotonic one in milliseconds for the duration, and the
    // wall clock for the start shown and logged.
    void setClocks(std::function<qint64()> monotonicMs, std::function<QDateTime()> now);

    TDialer *dialer() const { return m_dialer; }
    QComboBox *numberBox() const { return m_box; }

    void CorelButton1Click(); // Dial
    void CorelButton2Click(); // Close
    void CorelButton3Click(); // Ok
    void CorelButton4Click(); // Hang on
    void Timer1Timer();

    // Closing by any means: the controls back to idle, the line hung up,
    // nothing logged.
    void reject() override;

private:
    void toIdle();
    void setRunning(bool on);
    // Why the dialer's port did not open, in the user's language; empty
    // when it opened.
    QString portProblem() const;

    TDialer *m_dialer;
    QComboBox *m_box;
    QLabel *m_label1, *m_label2, *m_label3, *m_label4, *m_label5, *m_use;
    QPushButton *m_dial, *m_close, *m_ok, *m_hangOn;
    QTimer *m_timer;
    QString m_messages[5]; // for the failed dials
    QString m_portDenied;  // why a port did not open: "%1" is its device
    QString m_portMissing;
    bool m_modemMode = true;

    std::vector<Item> m_items;
    Contact m_contact;
    // The call running: who, which number, the log, when.
    bool m_running = false;
    TLog m_call;
    QString m_callLog;
    qint64 m_startMs = 0;
    std::function<qint64()> m_monotonic;
    std::function<QDateTime()> m_now;
};
