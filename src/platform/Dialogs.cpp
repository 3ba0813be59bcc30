/*
 * Wraps every message box and file dialog behind test hooks kept in one static Hooks object. Each
 * call first records its text or starting folder when the hooks are active, then takes a queued
 * answer or file name if one is waiting, and shows a real dialog only when that queue is empty.
 * Message answers and file names are separate queues, so a test queues, in order, exactly the
 * answers an action will ask for. The Test functions fill the queues, read what was recorded and
 * reset everything.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QQueue>

namespace {

// Test hooks only: nothing is kept until a test touches them, so the
// program itself never collects what it showed.
struct Hooks
{
    // Set by every Test function that queues or clears; until then nothing is recorded.
    bool active = false;
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QString> fileNames;
    QStringList shown;
    QStringList fileDialogStarts;
    // Only counted: beep still sounds the system beep.
    int beeps = 0;
};

Hooks &hooks()
{
    // A function-local static, built on first use.
    static Hooks h;
    return h;
}

void record(const QString &text)
{
    if (hooks().active)
        hooks().shown << text;
}

} // namespace

namespace Dialogs {

namespace {
// A message with an OK button: answered by a queued answer in tests, never
// shown where nobody could close it.
void notify(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    record(text);
    // A queued answer is used up even by a box with only an OK button, so tests queue one answer
    // for each notice as well.
    if (!hooks().answers.isEmpty()) {
        hooks().answers.dequeue();
        return;
    }
    if (QApplication::platformName() == QLatin1String("offscreen"))
        return;
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}
} // namespace

void error(QWidget *parent, const QString &text)
{
    notify(parent, QMessageBox::Critical, QApplication::applicationDisplayName(), text);
}

void information(QWidget *parent, const QString &title, const QString &text)
{
    notify(parent, QMessageBox::Information, title, text);
}

void warning(QWidget *parent, const QString &title, const QString &text)
{
    notify(parent, QMessageBox::Warning, title, text);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons)
{
    record(text);
    if (!hooks().answers.isEmpty())
        return hooks().answers.dequeue();
    return QMessageBox::question(parent, title, text, buttons);
}

QMessageBox::StandardButton choose(QWidget *parent, const QString &title, const QString &text,
                                   const QList<Choice> &choices, QMessageBox::StandardButton escape)
{
    record(text);
    if (!hooks().answers.isEmpty())
        return hooks().answers.dequeue();
    // NoButton leaves the box empty, so the only buttons are the ones in choices, each with its
    // caption and an object name tests can find, such as Choice1024 for Ok.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ChoiceBox"));
    for (const Choice &c : choices) {
        QPushButton *b = box.addButton(c.button);
        b->setText(c.caption);
        b->setObjectName(QStringLiteral("Choice%1").arg(int(c.button)));
    }
    box.setEscapeButton(box.button(escape));
    box.setDefaultButton(escape);
    box.exec();
    const auto chosen = box.standardButton(box.clickedButton());
    // A box closed without a standard button being clicked gives NoButton, which is answered as
    // escape.
    return chosen == QMessageBox::NoButton ? escape : chosen;
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (hooks().active)
        hooks().fileDialogStarts << dir;
    // A queued empty name is returned as it is, which callers read as a cancelled dialog.
    if (!hooks().fileNames.isEmpty())
        return hooks().fileNames.dequeue();
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        const QString &defaultSuffix)
{
    if (hooks().active)
        hooks().fileDialogStarts << dir;
    if (!hooks().fileNames.isEmpty())
        return hooks().fileNames.dequeue();
    if (defaultSuffix.isEmpty()) {
        // The program asks its own questions about existing files.
        return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    }
    // A dialog object is used here because the static call takes no default suffix; a name typed
    // as book comes back with the suffix added.
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(defaultSuffix);
    // Cancel and an empty selection both give an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    if (hooks().active)
        hooks().fileDialogStarts << dir;
    if (!hooks().fileNames.isEmpty())
        return hooks().fileNames.dequeue();
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void beep()
{
    if (hooks().active)
        ++hooks().beeps;
    QApplication::beep();
}

namespace Test {
void setNextAnswer(QMessageBox::StandardButton answer)
{
    hooks().active = true;
    hooks().answers.enqueue(answer);
}
void setNextFileName(const QString &fileName)
{
    hooks().active = true;
    hooks().fileNames.enqueue(fileName);
}
QStringList shownMessages()
{
    return hooks().shown;
}
QStringList fileDialogStarts()
{
    return hooks().fileDialogStarts;
}
int beepCount()
{
    return hooks().beeps;
}
void clear()
{
    // Replacing the whole struct empties both queues and every record; active is set again so
    // recording goes on after the clear.
    hooks() = Hooks{};
    hooks().active = true;
}
} // namespace Test

} // namespace Dialogs
