/*
 * Lays out a three-button question with an icon and records which button closed it. ask() resets
 * the answer, runs the dialog modally and returns the recorded answer. Texts from the language
 * file replace the built-in ones one by one, and an empty text leaves its label as it was.
 */
#include "app/TFExit.h"

#include "settings/Texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFExit::TFExit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FExit"));
    setWindowTitle(tr("Exit"));
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    m_label = new QLabel(tr("Current file has been modified. Do you want to save it ?"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setWordWrap(true);
    m_yes = new QPushButton(tr("Yes"), this);
    m_yes->setObjectName(QStringLiteral("ButtonYes"));
    m_no = new QPushButton(tr("No"), this);
    m_no->setObjectName(QStringLiteral("ButtonNo"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Yes is the default button, so Enter answers Yes.
    m_yes->setDefault(true);

    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(m_label, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Each button stores its answer before closing. Yes and No both accept, so the exec result
    // alone cannot tell them apart, and ask() returns m_answer instead.
    connect(m_yes, &QPushButton::clicked, this, [this] {
        m_answer = Yes;
        accept();
    });
    connect(m_no, &QPushButton::clicked, this, [this] {
        m_answer = No;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_answer = Cancel;
        reject();
    });
}

void TFExit::setTexts(const QString &caption, const QString &question, const QString &yes, const QString &no,
                      const QString &cancel)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
    if (!question.isEmpty())
        m_label->setText(question);
    if (!yes.isEmpty())
        m_yes->setText(yes);
    if (!no.isEmpty())
        m_no->setText(no);
    if (!cancel.isEmpty())
        m_cancel->setText(cancel);
}

TFExit::Answer TFExit::ask()
{
    // Reset on every call, since m_answer keeps its value between runs of the same dialog.
    m_answer = Cancel; // closing the prompt counts as Cancel
    exec();
    return m_answer;
}

void TFExit::applyLanguage(const Texts &texts)
{
    setTexts(texts.ExitFormCaption, texts.ExitConfirmation, texts.ButtonYes, texts.ButtonNo, texts.ButtonCancel);
}
