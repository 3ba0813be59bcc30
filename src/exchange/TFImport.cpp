/*
 * Builds the modal import dialog and holds the loaded file in one of two forms. The first is a CSV
 * source whose text is parsed again into an ImportPreview table whenever the delimiter, encoding,
 * quoting or headings option changes; the second is vCard records shown through a CardPreview.
 * Setting the file name drives everything: loadFile resets both forms, picks the reader by suffix,
 * guesses the CSV delimiter and quoting, then calls parse, which also derives column roles from a
 * heading line. The user can give a column another field by clicking its header. records() turns
 * the table, column roles and row checks, or the cards, into records, and summary() and notices()
 * word the counts.
 */
#include "exchange/TFImport.h"

#include "book/FieldHeadings.h"
#include "book/FieldTable.h"
#include "core/Codec.h"
#include "exchange/ImportPreview.h"
#include "exchange/TextEncoding.h"
#include "exchange/VCardReader.h"
#include "platform/Dialogs.h"
#include "settings/LanguageKeys.h"
#include "settings/Texts.h"
#include "ui/Icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and stored in one expression.
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

bool isVCardFile(const QString &path)
{
    // Decided by the last suffix with case ignored: book.VCF gives vcf and counts, while
    // list.vcf.txt gives txt and is read as CSV.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard");
}

} // namespace

TFImport::TFImport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FImport"));
    setModal(true);
    setWindowTitle(text("Import.Caption"));
    // Built-in captions come first, with field number n at index n - 1; applyLanguage replaces
    // those its language supplies.
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
        m_fieldCaptions[size_t(n - 1)] = QLatin1String(FieldTable::byNumber(n)->caption);

    // The left-hand panel: a picture and the format read.
    auto *side = named(new QFrame(this), "PanelFormat");
    side->setFrameShape(QFrame::StyledPanel);
    QPalette shade = side->palette();
    shade.setColor(QPalette::Window, shade.color(QPalette::Window).darker(112));
    side->setPalette(shade);
    side->setAutoFillBackground(true);
    auto *sideLayout = new QVBoxLayout(side);
    m_picture = named(new QLabel(side), "Image1");
    // Starts on the CSV picture; loadFile switches the picture and the format name when a vCard
    // file is read.
    m_picture->setPixmap(exportFormatIcon(ExportFormat::Csv).pixmap(40, 40));
    m_picture->setAlignment(Qt::AlignHCenter);
    m_format = named(new QLabel(QStringLiteral("CSV"), side), "LabelFormat");
    QFont bold = m_format->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_format->setFont(bold);
    m_format->setAlignment(Qt::AlignHCenter);
    sideLayout->addWidget(m_picture);
    sideLayout->addWidget(m_format);
    sideLayout->addStretch();

    m_fileLabel = named(new QLabel(this), "LabelSourceFile");
    m_file = named(new QLineEdit(this), "JvFilenameEdit1");
    m_browse = named(new QToolButton(this), "JvFilenameEdit1Button");
    m_browse->setIcon(themeIcon(QStringLiteral("document-open")));
    m_browse->setText(QStringLiteral("..."));
    m_delimiterLabel = named(new QLabel(this), "LabelDelimiter");
    // The usual delimiters to pick, a tab among them (the Tab key moves the
    // focus, so a tab cannot be typed); any other character can be.
    m_delimiterBox = named(new QComboBox(this), "ComboDelimiter");
    m_delimiterBox->setEditable(true);
    // NoInsert keeps typed delimiters out of the list.
    m_delimiterBox->setInsertPolicy(QComboBox::NoInsert);
    // Item 0 stays empty here and gets the tab word in applyLanguage; delimiter() reads that word
    // as a tab.
    m_delimiterBox->addItems({QString(), QStringLiteral(";"), QStringLiteral(","), QStringLiteral("|")});
    m_delimiter = named(m_delimiterBox->lineEdit(), "Edit1");
    m_delimiter->setText(QStringLiteral(";"));
    m_delimiterBox->setMinimumContentsLength(8);
    m_encodingLabel = named(new QLabel(this), "LabelEncoding");
    m_encoding = named(new QComboBox(this), "ComboEncoding");
    m_encoding->setEditable(true);
    m_encoding->setInsertPolicy(QComboBox::NoInsert);
    m_encoding->addItems(TextEncoding::commonNames());
    // No item is selected, so the edit stays blank until loadFile shows the encoding of a file it
    // read.
    m_encoding->setCurrentIndex(-1);
    m_quoted = named(new QCheckBox(this), "CheckQuoted");
    m_headings = named(new QCheckBox(this), "CheckHeadings");
    m_fieldsLabel = named(new QLabel(this), "LabelFields");
    m_fields = named(new QComboBox(this), "ComboBox1");
    m_fields->setEditable(true);
    m_fields->setInsertPolicy(QComboBox::NoInsert);
    m_fields->setMaxVisibleItems(30);
    m_fields->setMinimumContentsLength(24);

    m_preview = new ImportPreview(this);
    // Both models live as long as the dialog; loadFile puts whichever suits the file on the view.
    m_cardPreview = new CardPreview(this);
    m_view = named(new QTableView(this), "ListView1");
    m_view->setModel(m_preview);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Fixed row heights keep a view of 100,000 rows quick.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setResizeContentsPrecision(200);
    m_view->horizontalHeader()->setMinimumSectionSize(40);

    m_hint = named(new QLabel(this), "LabelHint");
    m_hint->setWordWrap(true);
    m_notice = named(new QLabel(this), "LabelNotice");
    m_notice->setWordWrap(true);
    m_notice->hide();
    // OK is the default button, so Return triggers ButtonOKClick, which does nothing while no file
    // is named.
    m_ok = named(new QPushButton(QStringLiteral("OK"), this), "CorelButton2");
    m_ok->setDefault(true);
    m_cancel = named(new QPushButton(this), "CorelButton1");
    for (QPushButton *b : {m_ok, m_cancel})
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *form = new QGridLayout;
    form->addWidget(m_fileLabel, 0, 0);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    form->addLayout(fileRow, 0, 1, 1, 3);
    form->addWidget(m_delimiterLabel, 1, 0);
    auto *optionRow = new QHBoxLayout;
    optionRow->addWidget(m_delimiterBox);
    optionRow->addSpacing(16);
    optionRow->addWidget(m_encodingLabel);
    optionRow->addWidget(m_encoding);
    optionRow->addStretch();
    form->addLayout(optionRow, 1, 1, 1, 3);
    form->addWidget(m_fieldsLabel, 2, 0);
    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(m_fields);
    fieldRow->addStretch();
    fieldRow->addWidget(m_quoted);
    fieldRow->addSpacing(12);
    fieldRow->addWidget(m_headings);
    form->addLayout(fieldRow, 2, 1, 1, 3);
    form->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(m_hint);
    right->addWidget(m_view, 1);
    right->addWidget(m_notice);
    right->addLayout(buttons);
    auto *top = new QHBoxLayout(this);
    top->addWidget(side);
    top->addLayout(right, 1);
    resize(820, 520);
    // Labels that wrap must not make the dialog wider or narrower as the
    // file changes.
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // Gives every label a text before any language is applied; any key the default Texts leaves
    // empty falls back through text(). The signals are connected afterwards, so these first texts
    // start no loading or parsing.
    applyLanguage(Texts{});

    connect(m_browse, &QToolButton::clicked, this, &TFImport::browse);
    // Every change of the name reloads, keystroke by keystroke; loadFile reads nothing until the
    // text names an existing file.
    connect(m_file, &QLineEdit::textChanged, this, &TFImport::loadFile);
    connect(m_delimiter, &QLineEdit::textChanged, this, &TFImport::delimiterChanged);
    // Picking an entry of the list sets the edit's text without a signal of
    // the edit when the text does not change; the combo's own signal covers it.
    connect(m_encoding, &QComboBox::currentTextChanged, this, &TFImport::encodingChanged);
    // Toggling quoting or headings parses the source already held again; the file is not read
    // again.
    connect(m_quoted, &QCheckBox::toggled, this, &TFImport::parse);
    connect(m_headings, &QCheckBox::toggled, this, &TFImport::parse);
    // A header click gives that column the field chosen in the fields box.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFImport::assignColumn);
    connect(m_ok, &QPushButton::clicked, this, &TFImport::ButtonOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFImport::text(const char *key) const
{
    // Looks in the texts applyLanguage stored; an empty or missing entry falls back to the
    // section's built-in default, so a partial language still labels everything.
    const QString t = m_words.value(QLatin1String(key));
    return t.isEmpty() ? LanguageKeys::defaultText("Import", key) : t;
}

void TFImport::applyLanguage(const Texts &texts)
{
    static const char *const keys[] = {"Import.Caption",    "Import.SourceFile",  "Import.Delimiter", "Import.Fields",
                                       "Import.Encoding",   "Import.Quoted",      "Import.FirstLine", "Import.Replaced",
                                       "Import.CsvFilter",  "Import.VCardFilter", "Import.Cards",     "Import.Tab",
                                       "Import.Hint",       "Import.Automatic",   "Import.ToNotes",   "Import.NotKept",
                                       "Import.EmptyCards", "Import.Added"};
    for (const char *key : keys)
        m_words.insert(QLatin1String(key), texts.text("Import", key));
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
        if (const QString caption = texts.field(n); !caption.isEmpty())
            m_fieldCaptions[size_t(n - 1)] = caption;
    setWindowTitle(text("Import.Caption"));
    m_fileLabel->setText(text("Import.SourceFile"));
    m_delimiterLabel->setText(text("Import.Delimiter"));
    m_fieldsLabel->setText(text("Import.Fields"));
    m_encodingLabel->setText(text("Import.Encoding"));
    m_quoted->setText(text("Import.Quoted"));
    m_headings->setText(text("Import.FirstLine"));
    m_hint->setText(text("Import.Hint"));
    {
        // The tab entry shows a word; the edit shows it too when chosen.
        const QString before = m_delimiterBox->itemText(0);
        // On the constructor's call before is empty, so the edit is left alone. Later, with the
        // old word Tab showing and a new word Tabulator, the edit changes to Tabulator, so
        // delimiter() still reads it as a tab.
        const bool wasTab = !before.isEmpty() && m_delimiter->text() == before;
        m_delimiterBox->setItemText(0, text("Import.Tab"));
        if (wasTab) {
            // Blocked because only the wording changes, not the delimiter, so there is nothing to
            // guess or parse again.
            const QSignalBlocker block(m_delimiter);
            m_delimiter->setText(text("Import.Tab"));
        }
    }
    m_delimiterBox->setAccessibleName(text("Import.Delimiter"));
    m_delimiter->setAccessibleName(text("Import.Delimiter"));
    m_file->setAccessibleName(text("Import.SourceFile"));
    m_fields->setAccessibleName(text("Import.Fields"));
    m_encoding->setAccessibleName(text("Import.Encoding"));
    m_view->setAccessibleName(windowTitle());
    m_browse->setAccessibleName(text("Import.SourceFile"));
    const QString cancel = texts.text("Buttons", "ButtonCancel");
    m_cancel->setText(cancel.isEmpty() ? LanguageKeys::defaultText("Buttons", "ButtonCancel") : cancel);
    // Words the notice again in the new language from the counts already held.
    showNotice();
}

void TFImport::setCodec(BookCodec codec)
{
    // Only stored and passed to both previews; the file is not reloaded here, so reading with the
    // new code page waits for the next loadFile, while delimiter() and parse's heading decoding
    // use it on their next call.
    m_codec = codec;
    m_preview->setCodec(codec);
    m_cardPreview->setCodec(codec);
}

void TFImport::FormShow()
{
    // The typed or chosen text survives the refill, so a caption picked earlier still applies to
    // header clicks.
    const QString keep = m_fields->currentText();
    m_fields->clear();
    // Refilled at each opening, so the list follows the captions of the language applied last.
    for (const QString &caption : m_fieldCaptions)
        m_fields->addItem(caption);
    m_fields->setEditText(keep);
    // The preview is emptied here so that no table from the last opening shows.
    m_preview->setTable({}, {});
    m_file->clear();
    loadFile(); // the box may have been empty already
}

void TFImport::browse()
{
    const QString filter = text("Import.CsvFilter") + QStringLiteral(" (*.csv *.txt);;") + text("Import.VCardFilter")
                           + QStringLiteral(" (*.vcf *.vcard)");
    // The file dialog opens in the folder of the file named, or at its default place when the box
    // is empty.
    const QString start = m_file->text().isEmpty() ? QString() : QFileInfo(m_file->text()).absolutePath();
    const QString name = Dialogs::getOpenFileName(this, windowTitle(), start, filter);
    // Setting the text fires textChanged, which loads the file; cancelling leaves the box as it
    // was.
    if (!name.isEmpty())
        m_file->setText(name);
}

void TFImport::loadFile()
{
    // Both forms and the counts are cleared first, so afterwards m_source holds data, or m_cards
    // does, or neither.
    m_source.reset();
    m_cards.reset();
    m_cardCounts = {};
    const QString path = m_file->text();
    const QFileInfo info(path);
    // A name still being typed reads nothing and says nothing.
    if (!path.isEmpty() && info.isFile()) {
        if (isVCardFile(path)) {
            Result<VCardReader::Outcome> cards = VCardReader::read(path, m_codec.page());
            if (cards) {
                // The records move into m_cards and the rest of the outcome into m_cardCounts; its
                // records are then cleared, so only the counts stay there.
                m_cards = std::move(cards.value.records);
                m_cardCounts = std::move(cards.value);
                m_cardCounts.records.clear();
            } else {
                // After a failed read both forms stay empty, so the dialog shows its empty CSV
                // state.
                Dialogs::error(this, cards.message);
            }
        } else {
            Result<CsvImport::Source> source = CsvImport::load(path, {}, m_codec.page());
            if (source)
                m_source = std::move(source.value);
            else
                Dialogs::error(this, source.message);
        }
    }
    const bool vcard = m_cards.has_value();
    m_format->setText(vcard ? QStringLiteral("vCard") : QStringLiteral("CSV"));
    m_picture->setPixmap(exportFormatIcon(vcard ? ExportFormat::VCard : ExportFormat::Csv).pixmap(40, 40));
    // The CSV settings have no use for vCards, so they are disabled while cards are loaded.
    for (QWidget *w : std::initializer_list<QWidget *>{m_delimiterBox, m_encoding, m_quoted, m_headings, m_fields})
        w->setEnabled(!vcard);
    m_hint->setVisible(!vcard);
    {
        const QSignalBlocker block(m_encoding);
        // Blocked so that showing the detected encoding does not reach encodingChanged and decode
        // the text again; with no source the edit is blanked.
        m_encoding->setEditText(m_source ? QString::fromLatin1(m_source->encoding) : QString());
    }
    if (vcard) {
        QStringList captions;
        // Captions of fields 1, 2, 17 and 10, in that order, head the card preview's columns.
        for (const int n : {1, 2, 17, 10})
            captions << m_fieldCaptions[size_t(n - 1)];
        m_cardPreview->setCards(&*m_cards, captions);
        m_view->setModel(m_cardPreview);
        m_view->resizeColumnsToContents();
        showNotice();
        return;
    }
    m_cardPreview->setCards(nullptr, {});
    // The model is set again only when it differs, so reloading one CSV file after another keeps
    // the same model on the view.
    if (m_view->model() != m_preview)
        m_view->setModel(m_preview);
    if (m_source) {
        // The file's own delimiter and quoting, as its first lines show them.
        const CsvImport::Guess g = CsvImport::guess(m_source->text.text);
        {
            const QSignalBlocker block(m_delimiter);
            // A tab shows as the tab word; any other guessed byte is decoded with the book's codec
            // for display, and delimiter() encodes it back.
            m_delimiter->setText(g.delimiter == '\t' ? text("Import.Tab")
                                                     : m_codec.decode(QByteArrayView(&g.delimiter, 1)));
        }
        // Both signals are blocked so the guessed quoting stands: delimiterChanged would replace
        // it with looksQuoted, and parse would run more than once.
        const QSignalBlocker block(m_quoted);
        m_quoted->setChecked(g.quoted);
        parse();
        return;
    }
    // Without a source this still reaches parse, which then builds an empty table and clears the
    // preview.
    delimiterChanged();
}

void TFImport::encodingChanged(const QString &name)
{
    // Nothing is done without a file, for an empty name, or for the encoding already in use; the
    // last case covers loadFile setting the edit.
    if (!m_source || name.isEmpty() || QString::fromLatin1(m_source->encoding) == name)
        return;
    const QByteArray latin = name.toLatin1();
    // A name being typed is taken once the converter knows it.
    if (!TextEncoding::isKnown(latin) || !m_source->setEncoding(latin))
        return;
    // Only the table is rebuilt; the delimiter and quoting guessed at load stay as they are.
    parse();
}

char TFImport::delimiter(bool *ok) const
{
    // ok is false for an empty edit and for a character that is not one byte in the book's code
    // page; the return value is then '\0', which callers pass over.
    const QString t = m_delimiter->text();
    if (ok)
        *ok = !t.isEmpty();
    if (t.isEmpty())
        return '\0';
    // The translated tab word, or text starting with a real tab as when one is pasted, both give a
    // tab.
    if (t == m_delimiterBox->itemText(0) || t.startsWith(u'\t'))
        return '\t';
    bool lossless = true;
    // One byte of the book's code page: an ASCII character in a UTF-8 book.
    const QByteArray d = m_codec.encode(t.left(1), &lossless);
    if (!lossless || d.size() != 1) {
        if (ok)
            *ok = false;
        return '\0';
    }
    return d[0];
}

void TFImport::delimiterChanged()
{
    bool ok = false;
    const char d = delimiter(&ok);
    // A new delimiter can change whether fields look quoted, so the check box is set first, with
    // its signal blocked so that parse below runs only once.
    if (m_source && ok) {
        const QSignalBlocker block(m_quoted);
        m_quoted->setChecked(CsvImport::looksQuoted(m_source->text.text, d));
    }
    parse();
}

void TFImport::parse()
{
    CsvImport::Table table;
    bool ok = false;
    const char d = delimiter(&ok);
    // The table stays empty without a source, without a usable delimiter, or when
    // CsvImport::problem objects to the options; the preview then shows nothing.
    if (m_source && ok) {
        const CsvImport::Options options{d, m_quoted->isChecked()};
        if (CsvImport::problem(options).isEmpty())
            table = CsvImport::Table::parse(m_source->text, options);
    }
    // Roles from the previous parse are dropped; they are rebuilt below only when the headings box
    // is ticked.
    m_roles.clear();
    m_roleCaptions.clear();
    // With headings ticked, skip is 1, and defaultChecks gets it together with the table.
    const int skip = m_headings->isChecked() ? 1 : 0;
    std::vector<bool> checks = CsvImport::defaultChecks(table, skip);
    m_preview->setTable(std::move(table), std::move(checks));
    // The first line's texts name the fields of their columns.
    if (skip && m_preview->rowCount() > 0) {
        QStringList headings, captions;
        for (int c = 0; c < m_preview->columnCount(); ++c)
            headings << m_codec.decode(m_preview->table().cell(0, c));
        for (const QString &caption : m_fieldCaptions)
            captions << caption;
        m_roles = ColumnRoles::fromHeadings(headings, captions);
        for (int c = 0; c < int(m_roles.size()); ++c) {
            const ColumnRoles::Role &r = m_roles[size_t(c)];
            QString caption;
            // A heading that matched a field outright shows that field's caption. Another
            // recognised role shows the Automatic text with the trimmed heading, so ' Phone '
            // fills in 'Phone'; an unrecognised heading gets an empty caption.
            if (r.type == ColumnRoles::Role::Field && r.join == ColumnRoles::Role::Replace)
                caption = m_fieldCaptions[size_t(r.field - 1)];
            else if (r.type != ColumnRoles::Role::None)
                caption = text("Import.Automatic").arg(headings[c].trimmed());
            // The captions are recorded so that columnRoles can tell which columns the user has
            // relabelled since.
            m_roleCaptions << caption;
            m_preview->setCaption(c, caption);
        }
    }
    m_view->resizeColumnsToContents();
    showNotice();
}

void TFImport::assignColumn(int column)
{
    // The caption is taken as typed, so text that is not a field caption makes columnFields give
    // the column 0.
    m_preview->setCaption(column, m_fields->currentText());
    m_view->resizeColumnToContents(column);
}

QStringList TFImport::notices(int toNotes) const
{
    QStringList lines;
    // Each line appears only for a count above zero; with nothing to report the list is empty.
    if (toNotes > 0)
        lines << text("Import.ToNotes").arg(toNotes);
    if (m_cards && m_cardCounts.notKept > 0)
        lines << text("Import.NotKept").arg(m_cardCounts.notKept);
    if (m_cards && m_cardCounts.emptyCards > 0)
        lines << text("Import.EmptyCards").arg(m_cardCounts.emptyCards);
    // The replaced count comes from the cards when they are loaded, otherwise from the CSV text,
    // otherwise it is zero.
    const qsizetype replaced = m_cards ? m_cardCounts.replaced : m_source ? m_source->text.replaced : 0;
    if (replaced > 0)
        lines << text("Import.Replaced").arg(replaced);
    return lines;
}

QString TFImport::summary(int added, int toNotes) const
{
    // The added line leads and the notices follow, all joined with spaces into one paragraph.
    QStringList lines{text("Import.Added").arg(added)};
    lines << notices(toNotes);
    return lines.join(QLatin1Char(' '));
}

void TFImport::showNotice()
{
    QStringList lines;
    // For cards the number going to notes is known now; for CSV it is known only once records()
    // runs, so 0 is passed.
    if (m_cards) {
        lines << text("Import.Cards").arg(m_cards->size());
        lines << notices(cardsToNotes());
    } else {
        lines << notices(0);
    }
    m_notice->setText(lines.join(QLatin1Char('\n')));
    // The notice label is hidden while there is nothing to say.
    m_notice->setVisible(!lines.isEmpty());
}

std::vector<int> TFImport::columnFields() const
{
    std::vector<int> fields;
    for (const QString &caption : m_preview->captions()) {
        // The first equal caption wins and its index plus one is the field number: a caption equal
        // to m_fieldCaptions[2] gives 3. An empty or unknown caption gives 0.
        const auto at = std::find(m_fieldCaptions.begin(), m_fieldCaptions.end(), caption);
        fields.push_back(caption.isEmpty() || at == m_fieldCaptions.end() ? 0 : int(at - m_fieldCaptions.begin()) + 1);
    }
    return fields;
}

std::vector<ColumnRoles::Role> TFImport::columnRoles() const
{
    const std::vector<int> fields = columnFields();
    std::vector<ColumnRoles::Role> roles;
    const QStringList &captions = m_preview->captions();
    // fields has one entry per preview caption, so c always indexes captions within range; m_roles
    // and m_roleCaptions can be shorter, and they are empty without headings, hence the checks.
    for (int c = 0; c < int(fields.size()); ++c) {
        // A column keeps the role its heading gave it until the user gives
        // it another caption.
        if (c < int(m_roles.size()) && c < m_roleCaptions.size() && captions[c] == m_roleCaptions[c])
            roles.push_back(m_roles[size_t(c)]);
        else
            roles.push_back(ColumnRoles::Role::forField(fields[size_t(c)]));
    }
    return roles;
}

std::vector<TEnreg> TFImport::records(int *toNotes) const
{
    if (m_cards) {
        if (toNotes)
            *toNotes = cardsToNotes();
        // The cards are copied out, so m_cards stays for the preview and records() can be called
        // again.
        return *m_cards;
    }
    // CSV rows are built from the current table, the roles from columnRoles and the preview's row
    // checks; CsvImport::records fills toNotes itself.
    return CsvImport::records(m_preview->table(), columnRoles(), m_preview->checks(), toNotes);
}

void TFImport::ButtonOKClick()
{
    // Without a file named there is nothing to take yet: the dialog stays.
    if (m_file->text().isEmpty())
        return;
    // accept() only closes with an accepted result; no records are built here.
    accept();
}
