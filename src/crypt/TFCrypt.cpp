/*
 * A modal passphrase dialog that encrypts or decrypts the given book document, choosing which from
 * the document's encrypted state each time it is shown. The constructor builds a label, a password
 * edit and two buttons, and FormShow sets their texts for the current mode. run resets the change
 * flag, refreshes the texts, executes the dialog and reports whether the book changed. BCryptClick
 * turns the typed text into candidate byte forms, hands them to the document until one is not
 * refused as a wrong passphrase, and zeroes them on every path. The edit is emptied whenever the
 * dialog finishes and when it is destroyed.
 */
#include "crypt/TFCrypt.h"

#include "book/BookDocument.h"
#include "core/Codec.h"
#include "crypt/BookCipher.h"
#include "crypt/BookCrypt.h"
#include "platform/Dialogs.h"
#include "settings/Texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFCrypt::TFCrypt(BookDocument &doc, QWidget *parent) : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("FCrypt"));
    setModal(true);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("LbCrypt"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("ECrypt"));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    m_run = new QPushButton(this);
    m_run->setObjectName(QStringLiteral("BCrypt"));
    m_run->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("BCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_run);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);

    connect(m_run, &QPushButton::clicked, this, &TFCrypt::BCryptClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // finished fires on accept and on reject alike, so the typed passphrase never stays in the
    // edit between openings.
    connect(this, &QDialog::finished, this, &TFCrypt::clearPassphrase);
    FormShow();
}

TFCrypt::~TFCrypt()
{
    clearPassphrase();
}

bool TFCrypt::decrypting() const
{
    // Read afresh at each call, so the same dialog encrypts or decrypts as the book stands when it
    // opens.
    return m_doc.isEncrypted();
}

void TFCrypt::FormShow()
{
    const bool dec = decrypting();
    setWindowTitle(dec ? m_captions.FDeCryptCaption : m_captions.FCryptCaption);
    m_label->setText(dec ? m_captions.LbDeCryptCaption : m_captions.LbCryptCaption);
    m_run->setText(dec ? m_captions.BDeCryptCaption : m_captions.BCryptCaption);
    m_cancel->setText(m_captions.ButtonCancel);
    clearPassphrase();
    m_edit->setFocus();
}

bool TFCrypt::run()
{
    m_changed = false;
    // The book's state or the language may have changed since the last opening, so the texts are
    // set again before exec.
    FormShow();
    exec();
    return m_changed;
}

void TFCrypt::clearPassphrase()
{
    // A password edit keeps no undo history, so this leaves no copy in it.
    m_edit->clear();
}

void TFCrypt::BCryptClick()
{
    const bool dec = decrypting();
    std::vector<QByteArray> candidates = BookCrypt::passphraseBytes(m_edit->text(), dec);
    const auto wipe = [&candidates] {
        for (QByteArray &p : candidates)
            secureFill(p.data(), size_t(p.size()), 0);
    };
    // An empty passphrase is refused only when encrypting, with a beep and the dialog left open;
    // when decrypting it is still tried.
    if (!dec && candidates.front().isEmpty()) {
        wipe();
        Dialogs::beep();
        return;
    }
    // Windows-1252 bytes first (every book encrypted before), then UTF-8.
    BookCrypt::Outcome outcome = BookCrypt::Outcome::WrongPassphrase;
    for (const QByteArray &passphrase : candidates) {
        outcome = dec ? m_doc.decrypt(passphrase) : m_doc.encrypt(passphrase);
        // A later candidate is tried only after the previous one was refused as wrong; any other
        // outcome ends the loop.
        if (outcome != BookCrypt::Outcome::WrongPassphrase)
            break;
    }
    // Wiped before any message box or return, so no candidate bytes outlive the attempt; the early
    // return above wipes too.
    wipe();
    if (outcome == BookCrypt::Outcome::WrongPassphrase) {
        // Nothing changed; let the user try again.
        clearPassphrase();
        Dialogs::error(this, m_captions.WrongPassword);
        m_edit->setFocus();
        return;
    }
    // Only Done counts as a change; EmptyPassphrase or WrongState still close the dialog, but run
    // then returns false.
    m_changed = outcome == BookCrypt::Outcome::Done;
    accept();
}

// Seven captions are copied; WrongPassword keeps its built-in or captions() value. The new texts
// appear at the next FormShow.
void TFCrypt::applyLanguage(const Texts &texts)
{
    m_captions.FCryptCaption = texts.FCryptCaption;
    m_captions.BCryptCaption = texts.BCryptCaption;
    m_captions.LbCryptCaption = texts.LbCryptCaption;
    m_captions.FDeCryptCaption = texts.FDeCryptCaption;
    m_captions.BDeCryptCaption = texts.BDeCryptCaption;
    m_captions.LbDeCryptCaption = texts.LbDeCryptCaption;
    m_captions.ButtonCancel = texts.ButtonCancel;
}
