#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Hands links to the desktop: web pages and mail only. Anything else is
// refused, so a contact's field can never start a program.
namespace Shell {

// The link of a web address: "http"/"https" as given, a text without a
// scheme gets "http://" ("host:8080/x" is a host and a port); any other
// scheme ("file:", "javascript:", "smb:" ...) gives an invalid URL.
QUrl webUrl(const QString &address);
// A mailto: link: the address (a leading "mailto:" dropped) percent-encoded
// into the address part, so that no "?" or line break can add headers or
// attachments. Invalid for an empty address.
QUrl mailUrl(const QString &address);
// Hands a link to the desktop: false when it is not http, https or mailto,
// or when no program took it.
bool open(const QUrl &url);

bool openWeb(const QString &address);
bool openMail(const QString &address);
// A plain-text file this program has just made, in the desktop's default
// text editor.
bool openTextFile(const QString &path);

namespace Test {
// While recording, nothing is handed to the desktop; the URLs are kept.
void record(bool on);
QStringList opened();
} // namespace Test

} // namespace Shell
