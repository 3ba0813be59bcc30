#pragma once

// Answering our own modal dialogs in GUI tests: one helper for every test.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace TestSupport {

// Answers the modal dialog that the next command opens: `answer` runs on it
// once it is on screen, and the dialog is closed afterwards if `answer` left
// it open, so a failing check never hangs the test. The answer belongs to
// the caller's scope: when no dialog comes, it dies unused instead of
// answering a dialog of a later step.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget *)> answer)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            QWidget *d = QApplication::activeModalWidget();
            if (!d)
                return; // not on screen yet
            m_timer.stop();
            m_asked = true;
            if (auto *label = d->findChild<QLabel *>(QStringLiteral("Label1")))
                m_question = label->text();
            answer(d);
            if (d->isVisible() && QApplication::activeModalWidget() == d)
                if (auto *dialog = qobject_cast<QDialog *>(d))
                    dialog->reject(); // a failed check must not leave the test waiting
        });
        m_timer.start();
    }
    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;

    // Whether a dialog came, and the question its "Label1" asked.
    bool asked() const { return m_asked; }
    QString question() const { return m_question; }

private:
    QTimer m_timer;
    bool m_asked = false;
    QString m_question;
};

// Clicks a button of a dialog by object name, as the user would.
inline void click(QWidget *dialog, const char *buttonName)
{
    auto *b = dialog->findChild<QAbstractButton *>(QLatin1String(buttonName));
    QVERIFY2(b, buttonName);
    QTest::mouseClick(b, Qt::LeftButton);
}

// What to answer: click the named button.
inline std::function<void(QWidget *)> pressing(const char *buttonName)
{
    return [buttonName](QWidget *d) { click(d, buttonName); };
}

} // namespace TestSupport
