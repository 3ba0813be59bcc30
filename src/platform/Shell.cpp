/*
 * Turns typed addresses into http, https or mailto URLs and hands only those schemes to the
 * desktop. Every open goes through hand, which a test switch can redirect into a recorded list
 * instead of the desktop.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace {
// Process-wide test state: while on is set, hand keeps each URL's encoded text and reports success
// without opening anything.
struct Recorder
{
    bool on = false;
    QStringList urls;
};
Recorder &rec()
{
    static Recorder r;
    return r;
}

bool hand(const QUrl &url)
{
    if (rec().on) {
        rec().urls << url.toString(QUrl::FullyEncoded);
        return true;
    }
    return QDesktopServices::openUrl(url);
}
} // namespace

namespace Shell {

bool openTextFile(const QString &path)
{
    return hand(QUrl::fromLocalFile(path));
}

QUrl webUrl(const QString &address)
{
    QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl();
    // A scheme: letters, digits, "+", "-" or "." before the first ":",
    // unless what follows is a port number.
    static const QRegularExpression schemeRe(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(/|$))"));
    const QRegularExpressionMatch m = schemeRe.match(text);
    if (!m.hasMatch())
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QUrl mailUrl(const QString &address)
{
    QString text = address.trimmed();
    // The prefix is matched without regard to case and its seven characters dropped, so "MAILTO:
    // a@b" leaves "a@b".
    if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        text = text.mid(7).trimmed();
    if (text.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode makes setPath take every character literally, so a "?" in the text is
    // percent-encoded into the path instead of starting a query.
    url.setPath(text, QUrl::DecodedMode);
    return url;
}

bool open(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The scheme is checked again here because open also takes URLs built elsewhere; the invalid
    // URL that webUrl or mailUrl return on failure ends here as false.
    if (!url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")))
        return false;
    return hand(url);
}

bool openWeb(const QString &address)
{
    return open(webUrl(address));
}

bool openMail(const QString &address)
{
    return open(mailUrl(address));
}

namespace Test {
void record(bool on)
{
    rec().on = on;
    // Switching recording either way also empties the list of recorded URLs.
    rec().urls.clear();
}
QStringList opened()
{
    return rec().urls;
}
} // namespace Test

} // namespace Shell
