/*
 * Runs the dial dialog. CorelButton1Click picks the number, fills m_call with the caller, the
 * number text and the start, and asks the owned TDialer to dial. On success the one-second timer
 * refreshes the elapsed time from the monotonic clock. Ok, shown only for the modem, hangs the
 * modem up. Hang on appends m_call with its duration to the log captured at dial time and resets
 * the dialer, and every close goes through reject, which hangs up without logging. m_running
 * drives the timer and the time labels, and decides whether FormShow may replace the list.
 */
#include "comm/TFdial.h"

#include "comm/TDialer.h"
#include "platform/Dialogs.h"
#include "settings/LanguageKeys.h"
#include "settings/Settings.h"
#include "settings/Texts.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Uses the built-in default when the loaded language lacks the key.
QString textOr(const Texts &texts, const char *section, const char *key)
{
    const QString t = texts.text(section, key);
    return t.isEmpty() ? LanguageKeys::defaultText(section, key) : t;
}

// Negative input counts as zero, and milliseconds are truncated to whole seconds. Example:
// 3,725,400 ms is 3725 s, shown as 1:02:05.
QString elapsed(qint64 ms)
{
    const qint64 s = qMax<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TFdial::TFdial(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fdial"));
    // The dialer and the timer are children of the dialog, so they live as long as it does; the
    // timer ticks only between setRunning(true) and setRunning(false).
    m_dialer = new TDialer(this);
    m_dialer->setObjectName(QStringLiteral("Dialer1"));
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TFdial::Timer1Timer);

    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_label1 = label("Label1");
    m_label2 = label("Label2");
    m_label3 = label("Label3");
    m_label4 = label("Label4");
    m_label5 = label("Label5");
    m_use = label("LUse");
    m_use->setWordWrap(true);
    m_box = new QComboBox(this);
    m_box->setObjectName(QStringLiteral("ComboBox1"));
    m_box->setEditable(true);
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for a long translated label and a number with its blanks.
    m_box->setMinimumContentsLength(40);
    m_label1->setBuddy(m_box);

    const auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_dial = button("CorelButton1");
    m_close = button("CorelButton2");
    m_ok = button("CorelButton3");
    m_hangOn = button("CorelButton4");
    connect(m_dial, &QPushButton::clicked, this, &TFdial::CorelButton1Click);
    connect(m_close, &QPushButton::clicked, this, &TFdial::CorelButton2Click);
    connect(m_ok, &QPushButton::clicked, this, &TFdial::CorelButton3Click);
    connect(m_hangOn, &QPushButton::clicked, this, &TFdial::CorelButton4Click);

    auto *times = new QGridLayout;
    times->addWidget(m_label2, 0, 0);
    times->addWidget(m_label4, 0, 1);
    times->addWidget(m_label3, 1, 0);
    times->addWidget(m_label5, 1, 1);
    times->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_dial, m_ok, m_hangOn, m_close})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label1);
    layout->addWidget(m_box);
    layout->addLayout(times);
    layout->addWidget(m_use);
    layout->addStretch();
    layout->addLayout(buttons);

    // The default monotonic clock is a single static QElapsedTimer started on first use. Only
    // differences between its readings are used, so its starting point does not matter. setClocks
    // can replace both clocks.
    m_monotonic = [] {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        return clock.elapsed();
    };
    m_now = [] { return QDateTime::currentDateTime(); };

    // This English hint stays until a loaded language supplies LabelUse.
    m_use->setText(QStringLiteral("Wait for ring, then lift receiver and click Ok"));
    applyLanguage(Texts{});
    toIdle();
}

TFdial::~TFdial() = default;

void TFdial::applyLanguage(const Texts &texts)
{
    setWindowTitle(textOr(texts, "Dial", "WindowsCaption"));
    m_label1->setText(textOr(texts, "Dial", "Label1"));
    m_label2->setText(textOr(texts, "Dial", "Label2"));
    m_label3->setText(textOr(texts, "Dial", "Label3"));
    if (texts.loaded)
        m_use->setText(textOr(texts, "Dial", "LabelUse"));
    m_dial->setText(textOr(texts, "Buttons", "ButtonPhone1"));
    m_close->setText(textOr(texts, "Buttons", "ButtonPhone2"));
    m_hangOn->setText(textOr(texts, "Buttons", "ButtonHangOn"));
    m_ok->setText(QStringLiteral("OK"));
    // The '&' mnemonic marker is stripped so the accessible name reads as plain text.
    m_box->setAccessibleName(m_label1->text().remove(QLatin1Char('&')));
    m_label4->setAccessibleName(m_label2->text());
    m_label5->setAccessibleName(m_label3->text());
    // Message1 to Message5 fill m_messages[0] to [4]; CorelButton1Click matches failure results to
    // them by position.
    for (int i = 0; i < 5; ++i)
        m_messages[i] = textOr(texts, "Message", QByteArray::number(i + 1).constData());
    m_portDenied = textOr(texts, "Dial", "PortDenied");
    m_portMissing = textOr(texts, "Dial", "PortMissing");
}

// Out-of-range values keep the previous setting. DialingMode 0 selects pulse (ATDP) and 1 selects
// tone (ATDT); DialingMethod 0 selects the modem and 1 selects telephony. The four device paths
// are always replaced.
void TFdial::applySettings(const Settings &s)
{
    if (s.Port >= 0 && s.Port <= 3)
        m_dialer->ComPort = TDialer::TComPort(s.Port);
    if (s.DialingMode == 0)
        m_dialer->DialCommand = QStringLiteral("ATDP");
    else if (s.DialingMode == 1)
        m_dialer->DialCommand = QStringLiteral("ATDT");
    if (s.DialingMethod == 0)
        m_dialer->Mode = TDialer::mDirect;
    else if (s.DialingMethod == 1)
        m_dialer->Mode = TDialer::mTapi;
    m_dialer->Devices = {s.Com1, s.Com2, s.Com3, s.Com4};
}

TFdial::Item TFdial::item(const QString &label, const QString &number)
{
    // leftJustified pads to 16 characters but never truncates, so a longer label simply pushes the
    // number right. Example: "Home" becomes "Home" plus 12 blanks, followed by the number.
    return {label.leftJustified(16, QLatin1Char(' ')) + number, number};
}

void TFdial::setClocks(std::function<qint64()> monotonicMs, std::function<QDateTime()> now)
{
    m_monotonic = std::move(monotonicMs);
    m_now = std::move(now);
}

bool TFdial::callRunning() const
{
    return m_running;
}

bool TFdial::FormShow(const std::vector<Item> &items, const Contact &contact)
{
    if (m_running) {
        // A call runs (or was placed): its dialog comes forward unchanged.
        raise();
        activateWindow();
        return false;
    }
    m_items = items;
    m_contact = contact;
    m_box->clear();
    // Each item's number is stored as its user data, which is what CorelButton1Click dials when
    // the shown text is left unchanged.
    for (const Item &i : items)
        m_box->addItem(i.text, i.number);
    m_box->setCurrentIndex(items.empty() ? -1 : 0);
    m_box->setFocus();
    return true;
}

void TFdial::setRunning(bool on)
{
    m_running = on;
    m_label2->setEnabled(on);
    m_label3->setEnabled(on);
    if (on) {
        m_timer->start();
    } else {
        m_timer->stop();
        m_label4->clear();
        m_label5->clear();
    }
}

void TFdial::toIdle()
{
    setRunning(false);
    m_use->hide();
    m_hangOn->hide();
    m_close->show();
    m_ok->hide();
    m_ok->setEnabled(false);
    m_dial->show();
    m_dial->setEnabled(true);
}

void TFdial::CorelButton1Click()
{
    // The number: the chosen item's own, or what was typed into the box, whole.
    const QString text = m_box->currentText();
    const int i = m_box->currentIndex();
    // If the text was edited it no longer equals the item's text, and the typed text, trimmed, is
    // dialled instead. Example: choosing "Home" padded with "0123" dials the stored "0123", while
    // typing "0456" dials "0456".
    const QString number = i >= 0 && m_box->itemText(i) == text ? m_box->itemData(i).toString() : text.trimmed();
    if (number.trimmed().isEmpty()) {
        Dialogs::beep();
        return;
    }
    m_call = TLog{};
    m_call.Name = m_contact.name;
    m_call.Surname = m_contact.surname;
    // The log keeps the box's whole text, label included. It is encoded with the book's encoder
    // when one is given, and in the local 8-bit encoding otherwise.
    m_call.Number = m_contact.encode ? m_contact.encode(text) : text.toLocal8Bit();
    m_callLog = m_contact.logPath;
    const QDateTime start = m_now();
    m_call.Start = CallLog::toDays(start);
    m_startMs = m_monotonic();

    // The state turns to running before Dial, which may wait for the modem's answer, so the start
    // and 0:00:00 are already shown during that wait.
    setRunning(true);
    m_use->show();
    const QLocale locale;
    m_label4->setText(locale.toString(start.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                      + start.time().toString(QStringLiteral("HH:mm:ss")));
    m_label5->setText(elapsed(0));

    m_dialer->NumberToDial = number;
    const QString result = m_dialer->Dial();
    // In telephony mode only Dial is switched off: there is no Ok step, Close stays, and the call
    // keeps running until the dialog is closed.
    if (result == QLatin1String("OK") || result == QLatin1String("TapiConnected")) {
        m_dial->setEnabled(false);
        if (m_dialer->Mode == TDialer::mDirect) {
            m_dial->hide();
            m_ok->show();
            m_ok->setEnabled(true);
            m_ok->setFocus();
        }
        return;
    }
    // On failure the dialog drops back at once. The result is matched by position to m_messages,
    // so this list's order must follow Message1 to Message5; a result that is not listed shows no
    // message.
    setRunning(false);
    m_use->hide(); // before the message: nobody should lift the receiver now
    static const char *const results[] = {"COMOPENERROR", "DIALERROR", "TapiNotAvailable", "TapiFull",
                                          "TapiInvalidAddress"};
    for (int k = 0; k < 5; ++k)
        if (result == QLatin1String(results[k])) {
            QString message = m_messages[k];
            // The port detail is added only for COMOPENERROR.
            if (k == 0)
                if (const QString why = portProblem(); !why.isEmpty())
                    message += QStringLiteral("\n\n") + why;
            Dialogs::error(this, message);
        }
}

// The PortDenied and PortMissing texts take the device path as %1; any other failure shows the
// path followed by the system's own error text.
QString TFdial::portProblem() const
{
    switch (m_dialer->portProblem()) {
    case TDialer::PortOpened: break;
    case TDialer::PortDenied: return m_portDenied.arg(m_dialer->portDevice());
    case TDialer::PortMissing: return m_portMissing.arg(m_dialer->portDevice());
    case TDialer::PortFailed: return m_dialer->portDevice() + QStringLiteral(": ") + m_dialer->portError();
    }
    return QString();
}

void TFdial::Timer1Timer()
{
    // Example: 65,000 ms after the start shows 0:01:05.
    if (m_running)
        m_label5->setText(elapsed(m_monotonic() - m_startMs));
}

// Dial is shown again but stays off from the dial, and Hang on takes the place of Close. m_running
// stays true, so the timer keeps counting the call.
void TFdial::CorelButton3Click()
{
    m_dialer->HangUp(); // the modem lets the telephone have the line
    m_use->hide();
    m_ok->hide();
    m_ok->setEnabled(false);
    m_dial->show();
    m_close->hide();
    m_hangOn->show();
    m_hangOn->setFocus();
}

void TFdial::CorelButton4Click()
{
    // The duration is the monotonic time since Dial, converted to days at 86,400,000 ms per day;
    // example: 90,000 ms is about 0.00104 days. Without a captured log path nothing is appended,
    // but the dialog still returns to idle.
    if (m_running && !m_callLog.isEmpty()) {
        TLog entry = m_call;
        entry.Duration = double(qMax<qint64>(0, m_monotonic() - m_startMs)) / 86400000.0;
        if (const Status s = CallLog::append(m_callLog, entry); !s) {
            Dialogs::error(this, s.message);
            return; // still talking: the user may try again
        }
    }
    m_dialer->Reset();
    toIdle();
}

void TFdial::CorelButton2Click()
{
    reject();
}

void TFdial::reject()
{
    // m_running is read before toIdle clears it, and only a running call is hung up.
    const bool call = m_running;
    toIdle();
    if (call)
        m_dialer->HangUp(); // no serial device is opened for a dialog that dialled nothing
    QDialog::reject();
}
