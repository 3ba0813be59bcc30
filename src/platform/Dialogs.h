#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every message box and file dialog of the program goes through here, so
// tests can answer them without a person: queue the next answers or file
// names before the action, read what was shown afterwards.
namespace Dialogs {

// A message box with an OK button: errors ("File not found") and notices.
void error(QWidget *parent, const QString &text);
void information(QWidget *parent, const QString &title, const QString &text);
void warning(QWidget *parent, const QString &title, const QString &text);
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons);
// A warning that offers a choice: each button with its own caption. Escape
// and the close box answer `escape`.
struct Choice
{
    QMessageBox::StandardButton button;
    QString caption;
};
QMessageBox::StandardButton choose(QWidget *parent, const QString &title, const QString &text,
                                   const QList<Choice> &choices, QMessageBox::StandardButton escape);

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
// `defaultSuffix` (without the dot) is added by the dialog to a name typed
// without one, so that what the dialog returns is the file that will be
// written. The dialog asks nothing about existing files: callers do.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        const QString &defaultSuffix = {});
// A folder; empty when the dialog was cancelled. Tests queue the answer
// with setNextFileName.
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);

// The system beep, for "that cannot be done" answers.
void beep();

namespace Test {
// While a queue is non-empty the next dialog takes its answer from it
// instead of showing. An empty file name is a cancelled dialog.
void setNextAnswer(QMessageBox::StandardButton answer);
void setNextFileName(const QString &fileName);
// Every text shown by error/information/question since the last clear.
QStringList shownMessages();
// What every file dialog since the last clear was to start on (a folder,
// or the file name it proposed), in order.
QStringList fileDialogStarts();
int beepCount();
void clear();
} // namespace Test

} // namespace Dialogs
