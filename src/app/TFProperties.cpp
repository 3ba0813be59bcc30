/*
 * Builds a properties dialog with four caption/value rows (name, size, format, code page) and an
 * OK button; every value starts as "NA". fill() sets the values from a file name, the header bytes
 * and a code page name, cutting the decoded header text to one bounded line. setTexts() and
 * applyLanguage() replace the captions from language texts, and the getters read back exactly what
 * is shown.
 */
#include "app/TFProperties.h"

#include "core/Codec.h"
#include "settings/Texts.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFProperties::TFProperties(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FProperties"));
    setWindowTitle(tr("Properties"));
    // Captions, value object names, m_labels and m_values share one index: 0 name, 1 size, 2
    // format.
    const QString captions[3] = {tr("Name"), tr("Size"), tr("Format")};
    const char *valueNames[3] = {"NameValue", "SizeValue", "FormatValue"};
    auto *form = new QFormLayout;
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new QLabel(captions[i], this);
        m_labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        m_values[i] = new QLabel(QStringLiteral("NA"), this);
        m_values[i]->setObjectName(QLatin1String(valueNames[i]));
        // File names and foreign identification texts are shown as they are.
        m_values[i]->setTextFormat(Qt::PlainText);
        m_values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long path wraps anywhere rather than widen the dialog off the screen.
        m_values[i]->setWordWrap(true);
        m_values[i]->setMaximumWidth(560);
        form->addRow(m_labels[i], m_values[i]);
    }
    m_codePageLabel = new QLabel(tr("Code page"), this);
    m_codePageLabel->setObjectName(QStringLiteral("Label4"));
    m_codePageValue = new QLabel(QStringLiteral("NA"), this);
    m_codePageValue->setObjectName(QStringLiteral("CodePageValue"));
    m_codePageValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_codePageLabel->setBuddy(m_codePageValue);
    form->addRow(m_codePageLabel, m_codePageValue);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

void TFProperties::setTexts(const QString &caption, const QString &name, const QString &size, const QString &format)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
    const QString *texts[3] = {&name, &size, &format};
    for (int i = 0; i < 3; ++i)
        if (!texts[i]->isEmpty())
            m_labels[i]->setText(*texts[i]);
}

namespace {

// Any text from a file fits the dialog: one line, at most `max` characters,
// the rest cut with an ellipsis (a file that is not a book can hold
// thousands of characters where the identification text should be).
QString bounded(const QString &text, qsizetype max)
{
    // Only max*4 characters are cleaned, so a huge text costs little; simplified() then collapses
    // the blanks that replaced control and separator characters.
    QString line = text.left(max * 4);
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    line = line.simplified();
    // With max 60, a 70-character cleaned line becomes 59 characters plus the ellipsis; a text
    // over 240 characters always ends in the ellipsis, even if cleaning shortened it.
    if (line.size() > max || text.size() > max * 4)
        line = line.left(max - 1) + QChar(0x2026);
    return line;
}

} // namespace

void TFProperties::fill(const QString &fileName, QByteArrayView format, const QString &codePage)
{
    // The code page is set before the early return, so it shows even when there is no file name.
    m_codePageValue->setText(codePage.isEmpty() ? QStringLiteral("NA") : codePage);
    if (fileName.isEmpty()) {
        for (QLabel *v : m_values)
            v->setText(QStringLiteral("NA"));
        return;
    }
    const QFileInfo info(fileName);
    // A missing file gives -1, shown as "-1 bytes".
    const qint64 size = info.exists() ? info.size() : -1;
    m_values[0]->setText(fileName);
    m_values[0]->setToolTip(fileName);
    m_values[1]->setText(QString::number(size) + QStringLiteral(" bytes"));
    // At most 4096 header bytes are decoded; the min keeps first() within the view's size.
    const QString formatText = Codec::decode(format.first(std::min<qsizetype>(format.size(), 4096)));
    m_values[2]->setText(bounded(formatText, 60));
    // The tooltip carries a longer cut of the same text than the 60-character label.
    m_values[2]->setToolTip(bounded(formatText, 400));
    // Resizes to the new texts; each value label stays at most 560 pixels wide.
    adjustSize();
}

// The getters return the label texts as shown, including "NA" and the " bytes" suffix.
QString TFProperties::nameValue() const
{
    return m_values[0]->text();
}

QString TFProperties::sizeValue() const
{
    return m_values[1]->text();
}

QString TFProperties::formatValue() const
{
    return m_values[2]->text();
}

QString TFProperties::codePageValue() const
{
    return m_codePageValue->text();
}

void TFProperties::applyLanguage(const Texts &texts)
{
    setTexts(texts.ProprWindows, texts.ProprLabel1, texts.ProprLabel2, texts.ProprLabel3);
    // The code page caption has its own language key; an empty text keeps the current caption.
    if (const QString label = texts.text("CodePage", "PropertiesLabel"); !label.isEmpty())
        m_codePageLabel->setText(label);
}
