#pragma once

// Answering our own modal dialogs in GUI tests: one helper for every test.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace TestSupport {

// Runs `answer` on the next modal dialog once it is on screen. The dialog is
// closed afterwards if `answer` left it open, so a failing check never hangs
// the test; when no dialog comes within about two seconds, nothing runs.
inline void onNextModal(std::function<void(QWidget *)> answer, int triesLeft = 200)
{
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [answer, triesLeft] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            if (triesLeft > 0)
                onNextModal(answer, triesLeft - 1);
            return;
        }
        answer(w);
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && QApplication::activeModalWidget() == d)
            d->reject();
    });
}

// Clicks a button of a dialog by object name, as the user would.
inline void click(QWidget *dialog, const char *buttonName)
{
    auto *b = dialog->findChild<QAbstractButton *>(QLatin1String(buttonName));
    QVERIFY2(b, buttonName);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks the named button of the modal dialog about to open.
inline void answerNextModal(const char *buttonName)
{
    onNextModal([buttonName](QWidget *d) { click(d, buttonName); });
}

} // namespace TestSupport
