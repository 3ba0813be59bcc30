/*
 * Asks which of the contact's two addresses to copy. It shows a two-item list that starts with
 * nothing selected, and an Ok button that accepts. choice maps the list index to the Choice enum,
 * whose values follow the item order: index 0 is Private and index 1 is Business.
 */
#include "comm/TFPasteCopy.h"

#include "settings/LanguageKeys.h"
#include "settings/Texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFPasteCopy::TFPasteCopy(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FPasteCopy"));
    setWindowFlag(Qt::Tool);
    setModal(true);
    m_box = new QComboBox(this);
    m_box->setObjectName(QStringLiteral("ComboBox1"));
    m_box->addItems({QStringLiteral("Personnal address"), QStringLiteral("Proffessional address")});
    m_box->setMinimumContentsLength(28);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("CorelButton1"));
    m_ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_box);
    layout->addLayout(buttons);
    // Ok follows the selection and is enabled only while an item is current, so accepting always
    // yields Private or Business.
    connect(m_box, &QComboBox::currentIndexChanged, this, [this](int i) { m_ok->setEnabled(i >= 0); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    applyLanguage(Texts{});
}

void TFPasteCopy::applyLanguage(const Texts &texts)
{
    const auto word = [&texts](const char *key) {
        const QString t = texts.text("Copy", key);
        return t.isEmpty() ? LanguageKeys::defaultText("Copy", key) : t;
    };
    setWindowTitle(word("FCopy.Caption"));
    // Item texts are replaced only from a loaded language; otherwise the built-in labels stay,
    // while the caption and the prompt still take their defaults.
    if (texts.loaded) {
        m_box->setItemText(0, word("FCopy.ComboItem2"));
        m_box->setItemText(1, word("FCopy.ComboItem3"));
    }
    m_box->setPlaceholderText(word("FCopy.ComboItem1"));
    m_box->setAccessibleName(word("FCopy.ComboItem1"));
}

void TFPasteCopy::FormShow()
{
    m_box->setCurrentIndex(-1);
    // Ok is switched off directly because setting index -1 emits no change signal when the box
    // already has no selection.
    m_ok->setEnabled(false);
    m_box->setFocus();
}

TFPasteCopy::Choice TFPasteCopy::choice() const
{
    // Index -1 means nothing was chosen; any other index is cast straight to Choice.
    return m_box->currentIndex() < 0 ? None : Choice(m_box->currentIndex());
}
