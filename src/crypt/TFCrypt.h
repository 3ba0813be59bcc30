#pragma once

#include "settings/LanguageTarget.h"

#include <QDialog>
#include <QString>

class BookDocument;
class QLabel;
class QLineEdit;
class QPushButton;

// The passphrase dialog of Encrypt and Decrypt. Which of the two it does
// follows from the book's state each time it opens. It works on the book
// document it is given, whose signals tell everyone else what changed, so
// it needs nothing of the main window.
class TFCrypt : public QDialog, public LanguageTarget
{
    Q_OBJECT
public:
    // Texts set by the language loader; these are the built-in ones.
    struct Captions
    {
        QString FCryptCaption = QStringLiteral("Crypt");
        QString BCryptCaption = QStringLiteral("Crypt");
        QString LbCryptCaption = QStringLiteral("Choose a password");
        QString FDeCryptCaption = QStringLiteral("Decrypt");
        QString BDeCryptCaption = QStringLiteral("Decrypt");
        QString LbDeCryptCaption = QStringLiteral("Type password");
        QString ButtonCancel = QStringLiteral("Cancel");
        QString WrongPassword = QStringLiteral("Wrong password: the book stays encrypted.");
    };

    explicit TFCrypt(BookDocument &doc, QWidget *parent = nullptr);
    ~TFCrypt() override;

    Captions &captions() { return m_captions; }
    void applyLanguage(const Texts &texts) override;

    // TBEncryptClick: opens the dialog modally in the mode the book calls for.
    // True when the book was encrypted or decrypted.
    bool run();
    // Sets the texts for the book's state, empties the passphrase, focuses it.
    void FormShow();

    bool decrypting() const;

private:
    void BCryptClick();
    void clearPassphrase();

    BookDocument &m_doc;
    Captions m_captions;
    QLabel *m_label;
    QLineEdit *m_edit;
    QPushButton *m_run, *m_cancel;
    bool m_changed = false;
};
