/*
 * Sets the revert question on the shared confirmation dialog and takes the language file's
 * caption, ask-again and button texts, keeping the built-in question when the file gives none.
 */
#include "app/TFConfirmUndo.h"

#include "settings/Texts.h"

TFConfirmUndo::TFConfirmUndo(bool &confirmUndo, QWidget *parent) : ConfirmationDialog(confirmUndo, parent)
{
    setObjectName(QStringLiteral("FConfirmUndo"));
    setQuestion(tr("Are you sure you want to revert previous information ?"));
}

void TFConfirmUndo::setQuestionText(const QString &text)
{
    if (!text.isEmpty())
        setQuestion(text);
}

void TFConfirmUndo::applyLanguage(const Texts &texts)
{
    setTexts(texts.ConfirmCaption, texts.AskAgain, texts.ButtonYes, texts.ButtonNo);
    setQuestionText(texts.UndoLabel);
}
