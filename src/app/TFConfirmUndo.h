#pragma once

#include "app/ConfirmationDialog.h"
#include "settings/LanguageTarget.h"

// Asked before the selected contact is reverted while "ConfirmUndo" is on.
class TFConfirmUndo : public ConfirmationDialog, public LanguageTarget
{
    Q_OBJECT
public:
    TFConfirmUndo(bool &confirmUndo, QWidget *parent);

    void setQuestionText(const QString &text);
    void applyLanguage(const Texts &texts) override;
    Answer ask() { return run(); }
};
