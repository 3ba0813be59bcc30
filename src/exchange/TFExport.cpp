/*
 * Builds the modal export dialog: a shaded column of checkable format buttons beside a stacked
 * widget whose pages are added in the order of the Page enum, so a Page value is also the stack
 * index. A format button goes through showPage, which refreshes that page's content, checks only
 * that button and switches the stack. FormShow runs at construction and at every run(), and
 * returns to the page that asks for a format. The dialog writes no file: csvChoice, sqlChoice and
 * vcardVersion read the controls back, and Export only emits exportRequested with the page on
 * view.
 */
#include "exchange/TFExport.h"

#include "book/FieldTable.h"
#include "exchange/TemplateEditor.h"
#include "exchange/TemplatePage.h"
#include "settings/Texts.h"
#include "ui/Icons.h"
#include "ui/TFExchangeListBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both overloads keep the current caption when the language gives an empty text, so a missing key
// leaves the built-in English or an earlier language's wording in place.
void setText(QLabel *label, const QString &text)
{
    if (!text.isEmpty())
        label->setText(text);
}

void setText(QAbstractButton *button, const QString &text)
{
    if (!text.isEmpty())
        button->setText(text);
}

// Each of the three helpers below creates a child of parent with a Latin-1 caption and an object
// name; the name is what findChild and style sheets match.
QLabel *label(const char *name, const char *text, QWidget *parent)
{
    auto *l = new QLabel(QLatin1String(text), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QCheckBox *checkBox(const char *name, const char *text, QWidget *parent)
{
    auto *c = new QCheckBox(QLatin1String(text), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QLineEdit *lineEdit(const char *name, const char *text, QWidget *parent)
{
    auto *e = new QLineEdit(QLatin1String(text), parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The choice of a file's encoding, in the order of ExportEncoding::Encoding.
QComboBox *encodingBox(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    // Each item carries its enum value as data, so encodingOf still works after applyEncodingTexts
    // renames the items; the indices 0 and 1 that applyEncodingTexts writes to rely on this order.
    c->addItem(QStringLiteral("Windows-1252 (Western European)"), int(ExportEncoding::Encoding::Windows1252));
    c->addItem(QStringLiteral("UTF-8 (Unicode)"), int(ExportEncoding::Encoding::Utf8));
    c->setAccessibleName(QStringLiteral("File encoding"));
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

ExportEncoding::Encoding encodingOf(const QComboBox *c)
{
    // Reads the item's data, not its text or index: choosing the second item gives
    // int(Encoding::Utf8) back as the enum.
    return ExportEncoding::Encoding(c->currentData().toInt());
}

// A label and its encoding box take the texts of the language.
void applyEncodingTexts(QLabel *label, QComboBox *box, const QString &caption, const QString &windows,
                        const QString &utf8)
{
    setText(label, caption);
    // The caption also replaces the English accessible name set in encodingBox.
    if (!caption.isEmpty())
        box->setAccessibleName(caption);
    if (!windows.isEmpty())
        box->setItemText(0, windows);
    if (!utf8.isEmpty())
        box->setItemText(1, utf8);
}

} // namespace

TFExport::TFExport(const AppPaths &paths, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FExport"));
    setModal(true);
    setWindowTitle(QStringLiteral("Export"));
    // Captions start from the built-in field table, with field number n at index n - 1;
    // applyLanguage overwrites only those its language names, and fieldCaption and fillChooser
    // read this array.
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
        m_fieldCaptions[size_t(n - 1)] = QLatin1String(FieldTable::byNumber(n)->caption);

    // The format buttons, down the left side.
    auto *side = new QFrame(this);
    side->setObjectName(QStringLiteral("PanelFormats"));
    side->setFrameShape(QFrame::StyledPanel);
    QPalette shade = side->palette();
    // darker(112) divides the window colour's brightness by 1.12, setting the button column off
    // from the page; autoFillBackground is needed for that palette colour to be painted at all.
    shade.setColor(QPalette::Window, shade.color(QPalette::Window).darker(112));
    side->setPalette(shade);
    side->setAutoFillBackground(true);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(6, 6, 6, 6);
    sideLayout->setSpacing(6);
    // One row per format button; MainPage has no row, so m_formats[MainPage] stays the nullptr it
    // was initialised with.
    const struct
    {
        Page page;
        const char *name;
        const char *text;
        ExportFormat picture;
    } formats[] = {{HtmlPage, "ButtonHTML", "HTML", ExportFormat::Html},
                   {CsvPage, "ButtonCSV", "CSV", ExportFormat::Csv},
                   {SqlPage, "ButtonSQL", "MYSQL", ExportFormat::Sql},
                   {VCardPage, "ButtonVCard", "vCard", ExportFormat::VCard}};
    for (const auto &f : formats) {
        auto *b = new QToolButton(side);
        b->setObjectName(QLatin1String(f.name));
        b->setText(QLatin1String(f.text));
        b->setIcon(exportFormatIcon(f.picture));
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFixedSize(84, 72);
        // Indexed by Page, so showPage can reach a button through the page it shows.
        m_formats[size_t(f.page)] = b;
        sideLayout->addWidget(b);
        // Copied into the lambda by value, because f refers into a local array that is gone once
        // the constructor returns.
        const Page page = f.page;
        connect(b, &QToolButton::clicked, this, [this, page] { showPage(page); });
    }
    sideLayout->addStretch();

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The HTML page is created before the main page but added second, so stack indices match the
    // Page enum: 0 main, 1 HTML, 2 CSV, 3 SQL, 4 vCard. showPage and currentPage depend on this
    // order.
    m_html = new TemplatePage(paths, m_pages);
    m_pages->addWidget(makeMainPage());
    m_pages->addWidget(m_html);
    m_pages->addWidget(makeCsvPage());
    m_pages->addWidget(makeSqlPage());
    m_pages->addWidget(makeVCardPage());

    m_export = new QPushButton(QStringLiteral("Export"), this);
    m_export->setObjectName(QStringLiteral("ButtonExport"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("ButtonClose"));
    // Return belongs to the editor and the boxes; no button takes it.
    for (QPushButton *b : {m_export, m_close}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(96);
    }
    connect(m_export, &QPushButton::clicked, this, &TFExport::ButtonExportClick);
    // Close rejects; Export never closes the dialog.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto *body = new QHBoxLayout;
    body->addWidget(side);
    // Stretch 1 gives all extra width to the pages, while the side column keeps its fixed-size
    // buttons.
    body->addWidget(m_pages, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_export);
    bottom->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    resize(880, 600);
    setMinimumSize(640, 440);

    // Opens on the main page with no format button checked.
    FormShow();
}

QWidget *TFExport::makeMainPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TSMain"));
    m_mainText = label("LabelMainPage", "Please select a format", page);
    m_mainText->setAlignment(Qt::AlignCenter);
    m_mainText->setWordWrap(true);
    QFont f = m_mainText->font();
    // The prompt is drawn 1.4 times the default point size, so 9 pt becomes 12.6 pt.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    m_mainText->setFont(f);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_mainText);
    return page;
}

QWidget *TFExport::makeCsvPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TSCSV"));
    m_csvFields = new TFExchangeListBox(page);
    m_csvFields->setObjectName(QStringLiteral("TFExchangeListBox1"));
    m_delimiterLabel = label("LabelDelimiter", "Delimiter", page);
    m_delimiter = lineEdit("EditDelimiter", ";", page);
    // A delimiter is a single character, so input is capped at one.
    m_delimiter->setMaxLength(1);
    m_delimiter->setFixedWidth(48);
    m_delimiterLabel->setBuddy(m_delimiter);
    m_replaceLabel = label("LabelReplace", "Replace delimiter with", page);
    m_replacement = lineEdit("EditReplace", ",", page);
    m_replacement->setFixedWidth(120);
    m_replaceLabel->setBuddy(m_replacement);
    m_columnTitle = checkBox("CBColumn", "Add column title", page);
    m_csvEncodingLabel = label("LabelEncoding", "File encoding", page);
    m_csvEncoding = encodingBox("ComboEncoding", page);
    m_csvEncodingLabel->setBuddy(m_csvEncoding);

    auto *options = new QGridLayout;
    options->addWidget(m_delimiterLabel, 0, 0);
    options->addWidget(m_delimiter, 1, 0, Qt::AlignLeft);
    options->addWidget(m_replaceLabel, 0, 1);
    options->addWidget(m_replacement, 1, 1, Qt::AlignLeft);
    options->addWidget(m_csvEncodingLabel, 0, 2);
    options->addWidget(m_csvEncoding, 1, 2, Qt::AlignLeft);
    options->addWidget(m_columnTitle, 2, 0, 1, 3);
    options->setColumnStretch(2, 1);
    options->setHorizontalSpacing(24);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_csvFields, 1);
    layout->addSpacing(6);
    layout->addLayout(options);
    return page;
}

QWidget *TFExport::makeSqlPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TSSQL"));
    m_sqlFields = new TFExchangeListBox(page);
    m_sqlFields->setObjectName(QStringLiteral("TFExchangeListBox2"));
    m_tableLabel = label("LabelTable", "Table name", page);
    m_table = lineEdit("EditTable", "Sample", page);
    m_table->setMinimumWidth(160);
    m_tableLabel->setBuddy(m_table);
    m_update = checkBox("CBUpdate", "'Update' instead of 'Insert'", page);
    m_includeLabel = label("LabelSqlInclude", "SQL commands to include", page);
    // SQL itself: these two captions are the statements they add.
    m_drop = checkBox("CBDrop", "Drop Table if exists", page);
    m_create = checkBox("CBCreate", "Create Table", page);
    m_sqlEncodingLabel = label("LabelSqlEncoding", "File encoding", page);
    m_sqlEncoding = encodingBox("ComboSqlEncoding", page);
    m_sqlEncodingLabel->setBuddy(m_sqlEncoding);
    // Updating rows of a table that exists: nothing is dropped or created.
    connect(m_update, &QCheckBox::toggled, this, [this](bool on) {
        // Disabling keeps each box's checked state, so unticking update brings back the earlier
        // drop and create choices; sqlChoice reads the states either way.
        m_drop->setEnabled(!on);
        m_create->setEnabled(!on);
    });

    auto *options = new QGridLayout;
    options->addWidget(m_tableLabel, 0, 0);
    options->addWidget(m_table, 1, 0);
    options->addWidget(m_update, 2, 0);
    options->addWidget(m_includeLabel, 0, 1);
    options->addWidget(m_drop, 1, 1);
    options->addWidget(m_create, 2, 1);
    options->addWidget(m_sqlEncodingLabel, 0, 2);
    options->addWidget(m_sqlEncoding, 1, 2, Qt::AlignLeft);
    options->setColumnStretch(2, 1);
    options->setHorizontalSpacing(24);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_sqlFields, 1);
    layout->addSpacing(6);
    layout->addLayout(options);
    return page;
}

QWidget *TFExport::makeVCardPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TSVCard"));
    m_vcardText = label("LabelVCard", "Every contact of the list becomes a card, in UTF-8.", page);
    m_vcardText->setWordWrap(true);
    // Both radio buttons have the page as parent, so Qt makes them exclusive; 3.0 is checked from
    // the start, so vcardVersion has an answer before the user picks.
    m_vcard3 = new QRadioButton(QStringLiteral("vCard 3.0 (read by most programs)"), page);
    m_vcard3->setObjectName(QStringLiteral("RadioVCard3"));
    m_vcard4 = new QRadioButton(QStringLiteral("vCard 4.0"), page);
    m_vcard4->setObjectName(QStringLiteral("RadioVCard4"));
    m_vcard3->setChecked(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_vcardText);
    layout->addSpacing(12);
    layout->addWidget(m_vcard3);
    layout->addWidget(m_vcard4);
    layout->addStretch();
    return page;
}

void TFExport::applyLanguage(const Texts &texts)
{
    // Export texts come from the language's Export section by key; the two buttons take theirs
    // from its Buttons section.
    const auto t = [&texts](const char *key) { return texts.text("Export", key); };
    if (const QString caption = t("Export.caption"); !caption.isEmpty())
        setWindowTitle(caption);
    setText(m_export, texts.text("Buttons", "ButtonExport"));
    setText(m_close, texts.text("Buttons", "ButtonClose"));
    setText(m_mainText, t("Export.MainPage"));
    // Only non-empty captions replace the current ones; the choosers pick up new captions the next
    // time showPage refills them.
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
        if (const QString caption = texts.field(n); !caption.isEmpty())
            m_fieldCaptions[size_t(n - 1)] = caption;
    for (TFExchangeListBox *chooser : {m_csvFields, m_sqlFields}) {
        chooser->setTitles(t("Export.AFields"), t("Export.FieldsToExport"));
        // Hint keys count from 1: button 0 reads Button1Hint, button 1 Button2Hint, and so on.
        // These hints are passed on as they come, empty or not.
        for (int b = 0; b < TFExchangeListBox::ButtonCount; ++b)
            chooser->setHint(TFExchangeListBox::Button(b),
                             texts.text("Export", QStringLiteral("Button%1Hint").arg(b + 1)));
    }
    setText(m_delimiterLabel, t("Export.Delimiter"));
    setText(m_replaceLabel, t("Export.Replace"));
    setText(m_columnTitle, t("Export.Column"));
    setText(m_tableLabel, t("Export.Name"));
    setText(m_update, t("Export.Update"));
    setText(m_includeLabel, t("Export.SqlInclude"));
    // Both encoding rows take the same three texts.
    for (const auto &[label, box] :
         {std::pair{m_csvEncodingLabel, m_csvEncoding}, std::pair{m_sqlEncodingLabel, m_sqlEncoding}})
        applyEncodingTexts(label, box, t("Export.Encoding"), t("Export.EncodingWindows"), t("Export.EncodingUtf8"));
    setText(m_vcardText, t("Export.VCardText"));
    setText(m_vcard3, t("Export.VCard3"));
    setText(m_vcard4, t("Export.VCard4"));
    m_html->applyLanguage(texts);
}

QString TFExport::fieldCaption(int n) const
{
    // Numbers outside 1 to ContactFieldCount give an empty string instead of indexing outside the
    // array.
    return n >= 1 && n <= FieldTable::ContactFieldCount ? m_fieldCaptions[size_t(n - 1)] : QString();
}

TemplateEditor *TFExport::editor() const
{
    return m_html->editor();
}

void TFExport::run()
{
    // Resets to the main page before each opening, so the page left at the last closing is not
    // shown; exec() blocks until Close or another reject.
    FormShow();
    exec();
}

void TFExport::FormShow()
{
    showPage(MainPage);
}

void TFExport::showPage(Page page)
{
    switch (page) {
    case HtmlPage: m_html->loadRecentList(); break;
    case CsvPage: fillChooser(m_csvFields); break;
    case SqlPage: fillChooser(m_sqlFields); break;
    case VCardPage: break;
    // Any value that is not a format page, MainPage and PageCount included, is shown as the main
    // page.
    default: page = MainPage; break;
    }
    // Starts at HtmlPage because the main page has no button; only the button of the page shown
    // ends checked, none for the main page, so clicking a checked button again leaves it checked.
    for (int p = HtmlPage; p < PageCount; ++p)
        m_formats[size_t(p)]->setChecked(p == page);
    // The Page value is the stack index, by the order in which the constructor added the pages.
    m_pages->setCurrentIndex(page);
    // Focus goes to the template editor only once its page is current.
    if (page == HtmlPage)
        m_html->editor()->setFocus();
}

TFExport::Page TFExport::currentPage() const
{
    // Casts the stack index back to a Page; this is valid because the pages were added in enum
    // order.
    return Page(m_pages->currentIndex());
}

void TFExport::fillChooser(TFExchangeListBox *chooser)
{
    QList<TFExchangeListBox::Entry> entries;
    // Offers every field, numbered 1 to ContactFieldCount, under the caption of the language
    // applied last.
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
        entries.push_back({n, fieldCaption(n)});
    chooser->setEntries(entries);
}

TFExport::CsvChoice TFExport::csvChoice() const
{
    // The brace order follows CsvChoice's members: fields, delimiter, replacement, header,
    // encoding.
    return {m_csvFields->chosen(), m_delimiter->text(), m_replacement->text(), m_columnTitle->isChecked(),
            encodingOf(m_csvEncoding)};
}

TFExport::SqlChoice TFExport::sqlChoice() const
{
    SqlChoice c;
    c.fields = m_sqlFields->chosen();
    c.table = m_table->text();
    c.update = m_update->isChecked();
    c.drop = m_drop->isChecked();
    c.create = m_create->isChecked();
    c.encoding = encodingOf(m_sqlEncoding);
    return c;
}

int TFExport::vcardVersion() const
{
    // Anything but 4.0 checked counts as 3.
    return m_vcard4->isChecked() ? 4 : 3;
}

void TFExport::ButtonExportClick()
{
    // Emits on the main page too, where currentPage() is MainPage, and leaves the dialog open.
    emit exportRequested(currentPage());
}
