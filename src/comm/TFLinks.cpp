/*
 * Provides the e-mail and web address choosers on a common base. LinkChooser builds an editable
 * list of addresses with Ok and Cancel, and FormShow fills it. Ok calls the subclass's
 * CorelButton2Click, which hands the box's current text to the openLink callback through
 * openCurrent. The mail dialog stays open after Ok, while the web dialog closes only when the link
 * was taken.
 */
#include "comm/TFLinks.h"

#include "settings/LanguageKeys.h"
#include "settings/Texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Uses the built-in default when the loaded language lacks the key.
QString textOr(const Texts &texts, const char *section, const char *key)
{
    const QString t = texts.text(section, key);
    return t.isEmpty() ? LanguageKeys::defaultText(section, key) : t;
}

} // namespace

// The box is editable so a typed address can be opened too, and NoInsert keeps typed text out of
// the list. Because Ok is the default button, Enter opens the address.
LinkChooser::LinkChooser(const char *name, QWidget *parent) : QDialog(parent)
{
    setObjectName(QLatin1String(name));
    setModal(true);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_box = new QComboBox(this);
    m_box->setObjectName(QStringLiteral("ComboBox1"));
    m_box->setEditable(true);
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->setMinimumContentsLength(40); // most addresses show whole
    m_label->setBuddy(m_box);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("CorelButton2"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("CorelButton1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_box);
    layout->addLayout(buttons);
    // Ok goes through the virtual CorelButton2Click, so what follows the opening depends on the
    // subclass; Cancel only rejects.
    connect(m_ok, &QPushButton::clicked, this, [this] { CorelButton2Click(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Blank and whitespace-only addresses are skipped. If none remain, index -1 leaves the box with no
// selection.
void LinkChooser::FormShow(const QStringList &addresses)
{
    m_box->clear();
    for (const QString &a : addresses)
        if (!a.trimmed().isEmpty())
            m_box->addItem(a);
    m_box->setCurrentIndex(m_box->count() > 0 ? 0 : -1);
    m_box->setFocus();
}

// Returns false when no openLink callback is set, so an unset callback never counts as a link that
// opened.
bool LinkChooser::openCurrent()
{
    return openLink && openLink(m_box->currentText());
}

TFmail::TFmail(QWidget *parent) : LinkChooser("Fmail", parent)
{
    applyLanguage(Texts{});
}

void TFmail::applyLanguage(const Texts &texts)
{
    setWindowTitle(textOr(texts, "Mail", "MailWindows"));
    m_label->setText(textOr(texts, "Mail", "MailLabel"));
    m_cancel->setText(textOr(texts, "Buttons", "ButtonCancel"));
    m_box->setAccessibleName(m_label->text().trimmed());
}

void TFmail::CorelButton2Click()
{
    openCurrent(); // stays open for further addresses
}

TFWeb::TFWeb(QWidget *parent) : LinkChooser("FWeb", parent)
{
    applyLanguage(Texts{});
}

void TFWeb::applyLanguage(const Texts &texts)
{
    setWindowTitle(textOr(texts, "Web", "WebWindows"));
    m_label->setText(textOr(texts, "Web", "WebLabel"));
    m_cancel->setText(textOr(texts, "Buttons", "ButtonCancel"));
    m_box->setAccessibleName(m_label->text().trimmed());
}

void TFWeb::CorelButton2Click()
{
    // On a refused link the dialog stays open so another address can be tried.
    if (openCurrent())
        accept();
}
