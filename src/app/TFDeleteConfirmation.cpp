/*
 * Builds the delete question from a stored opening text and the contact's two names, then runs the
 * shared confirmation dialog. Language texts replace the opening only when they are not empty.
 */
#include "app/TFDeleteConfirmation.h"

#include "settings/Texts.h"

TFDeleteConfirmation::TFDeleteConfirmation(bool &confirmDelete, QWidget *parent)
    : ConfirmationDialog(confirmDelete, parent), m_deleteString(tr("Are you sure you want to delete "))
{
    setObjectName(QStringLiteral("FDeleteConfirmation"));
}

void TFDeleteConfirmation::setDeleteString(const QString &text)
{
    if (!text.isEmpty())
        m_deleteString = text;
}

ConfirmationDialog::Answer TFDeleteConfirmation::ask(const QString &mainName, const QString &secondName)
{
    // With the built-in opening and the names "Smith" and "Ann", the question reads "Are you sure
    // you want to delete Smith Ann?".
    setQuestion(m_deleteString + mainName + QLatin1Char(' ') + secondName + QLatin1Char('?'));
    return run();
}

void TFDeleteConfirmation::applyLanguage(const Texts &texts)
{
    setTexts(texts.ConfirmCaption, texts.AskAgain, texts.ButtonYes, texts.ButtonNo);
    setDeleteString(texts.DeleteString);
}
