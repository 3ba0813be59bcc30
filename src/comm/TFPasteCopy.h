#pragma once

#include "settings/LanguageTarget.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// The address copy dialog: the private or the business address of the
// contact shown goes to the clipboard. Ok stays off until an address is
// chosen, so it can never empty the clipboard for nothing.
class TFPasteCopy : public QDialog, public LanguageTarget
{
    Q_OBJECT
public:
    explicit TFPasteCopy(QWidget *parent = nullptr);
    void applyLanguage(const Texts &texts) override;

    enum Choice { None = -1, Private = 0, Business = 1 };
    // What opening does: nothing chosen, the prompt shown, focus on the list.
    void FormShow();
    Choice choice() const;

    QComboBox *addressBox() const { return m_box; }
    QPushButton *okButton() const { return m_ok; }

private:
    QComboBox *m_box;
    QPushButton *m_ok;
};
