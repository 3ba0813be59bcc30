/*
 * Dialog for finding and merging duplicate contacts of a BookDocument. refresh gets the groups
 * from Duplicates::find and gives only their count to a table model whose cells call back into the
 * dialog. Selecting a row runs showGroup, which computes the differing slots and the suggested
 * kept contact. setKeep and pick then store per-slot choices in m_picks, and fillFieldTable
 * redraws the grid of differing fields with a preview of what the merge fills in. mergeCurrent and
 * undoLastMerge go through Duplicates::apply and undo and keep one Applied record for a
 * single-step undo; any change to the book that the dialog did not make itself discards it.
 */
#include "tools/TFDuplicates.h"

#include "book/BookDocument.h"
#include "book/FieldTable.h"
#include "platform/Dialogs.h"
#include "settings/LanguageKeys.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

// The groups as rows: the names of their contacts, and why they are
// together. A book may hold thousands of groups: rows are made when shown.
class DuplicateGroupsModel : public QAbstractTableModel
{
public:
    using Cell = std::function<QString(int row, int column)>;
    DuplicateGroupsModel(Cell cell, QObject *parent) : QAbstractTableModel(parent), m_cell(std::move(cell)) {}

    // Only the row count is stored, and each cell is asked of the callback when the view draws it,
    // so the group vector must already hold that many groups when this is called.
    void reset(int rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    // Titles change without a model reset, so the current row and scroll position survive a
    // language change.
    void setTitles(const QString &contacts, const QString &reason)
    {
        m_titles = {contacts, reason};
        emit headerDataChanged(Qt::Horizontal, 0, 1);
    }
    // Redraws every cell, whose texts depend on the language. Nothing happens without rows, where
    // the last index would be invalid.
    void repaint()
    {
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, 1));
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The tooltip carries the same text as the cell, so a names list cut short by the column
        // width can still be read whole.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return m_cell(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only the two horizontal display titles come from the stored titles; every other section
        // and role goes to the base class.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2)
            return m_titles[size_t(section)];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    Cell m_cell;
    int m_rows = 0;
    std::array<QString, 2> m_titles;
};

namespace {

// Language-file section that holds the dialog's own texts.
constexpr char Section[] = "Duplicates";

QString oneLine(QString text)
{
    // A Windows line break is replaced first; otherwise its "\n" would turn into " / " and leave a
    // stray "\r". "12 Main St\r\nApt 4" reads "12 Main St / Apt 4".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    return text.trimmed();
}

} // namespace

TFDuplicates::TFDuplicates(BookDocument &doc, Host host, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_host(std::move(host))
{
    setObjectName(QStringLiteral("FDuplicates"));
    setModal(true);
    setSizeGripEnabled(true);

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("StateLabel"));
    m_state->setWordWrap(true);
    // Room for what the last merge did and the count, so the lists do not
    // move down after a merge.
    m_state->setMinimumHeight(2 * m_state->fontMetrics().lineSpacing());
    m_state->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_groupsLabel = new QLabel(this);
    m_groupsLabel->setObjectName(QStringLiteral("GroupsLabel"));
    m_model = new DuplicateGroupsModel(
        [this](int row, int column) {
            // A row outside the current groups gives an empty cell instead of reading past the
            // vector.
            if (row < 0 || size_t(row) >= m_groups.size())
                return QString();
            const Duplicates::Group &g = m_groups[size_t(row)];
            if (column == 1) {
                switch (g.reason) {
                case Duplicates::Reason::Email: return text("ReasonEmail");
                case Duplicates::Reason::Phone: return text("ReasonPhone");
                case Duplicates::Reason::Name: return text("ReasonName");
                case Duplicates::Reason::None: break;
                }
                return QString();
            }
            // A row is repainted often: a group that a shared address made
            // huge names its first contacts only.
            QStringList names;
            // At most eight names, then an ellipsis: a group of 12 contacts shows 8 names and "…".
            for (size_t i = 0; i < g.records.size() && i < 8; ++i)
                names << contactName(g.records[i]);
            if (g.records.size() > 8)
                names << QStringLiteral("\u2026");
            return names.join(QStringLiteral("; "));
        },
        this);
    m_groupList = new QTableView(this);
    m_groupList->setObjectName(QStringLiteral("GroupList"));
    m_groupList->setModel(m_model);
    m_groupList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_groupList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_groupList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groupList->verticalHeader()->hide();
    // A fixed row height from the font, so no row has to be measured.
    m_groupList->verticalHeader()->setDefaultSectionSize(m_groupList->fontMetrics().height() + 8);
    m_groupList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_groupList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_groupList->setWordWrap(false);
    m_groupsLabel->setBuddy(m_groupList);
    // Each change of the current row, by mouse or keyboard, rebuilds the right-hand side for that
    // group.
    connect(m_groupList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showGroup(); });

    m_keepLabel = new QLabel(this);
    m_keepLabel->setObjectName(QStringLiteral("KeepLabel"));
    m_keepPicker = new QComboBox(this);
    m_keepPicker->setObjectName(QStringLiteral("KeepPicker"));
    m_keepPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_keepLabel->setBuddy(m_keepPicker);
    // The picker's item data holds the record number, not the position in the group; activated
    // comes only from a user's choice, not from setKeep setting the index.
    connect(m_keepPicker, &QComboBox::activated, this, [this](int i) { setKeep(m_keepPicker->itemData(i).toInt()); });

    m_fieldsLabel = new QLabel(this);
    m_fieldsLabel->setObjectName(QStringLiteral("FieldsLabel"));
    m_fieldsLabel->setWordWrap(true);
    m_fields = new QTableWidget(this);
    m_fields->setObjectName(QStringLiteral("FieldTable"));
    m_fields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fields->setSelectionMode(QAbstractItemView::NoSelection);
    m_fields->setWordWrap(false);
    // Every value is one line: rows need no measuring, which a group of
    // thousands of contacts would make slow.
    m_fields->verticalHeader()->setDefaultSectionSize(m_fields->fontMetrics().height() + 8);
    // Sizes set here, not worked out from the style for each of the
    // columns: a group of thousands took seconds to show.
    m_fields->horizontalHeader()->setMinimumSectionSize(60);
    m_fields->horizontalHeader()->setMaximumSectionSize(1000);
    m_fields->horizontalHeader()->setDefaultSectionSize(190);
    m_fields->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_fields->horizontalHeader()->setStretchLastSection(true);
    m_fieldsLabel->setBuddy(m_fields);
    // Rows map to the differing slots and columns to the group's records, in the order
    // fillFieldTable laid them out; clicks outside either range are ignored.
    const auto cellChosen = [this](int row, int column) {
        const int g = currentGroup();
        if (g < 0 || row < 0 || size_t(row) >= m_differing.size() || column < 0
            || size_t(column) >= m_groups[size_t(g)].records.size())
            return;
        pick(m_differing[size_t(row)], m_groups[size_t(g)].records[size_t(column)]);
    };
    connect(m_fields, &QTableWidget::cellClicked, this, cellChosen);
    connect(m_fields, &QTableWidget::cellActivated, this, cellChosen);
    // A click on a contact's title keeps that contact.
    connect(m_fields->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const int g = currentGroup();
        if (g >= 0 && column >= 0 && size_t(column) < m_groups[size_t(g)].records.size())
            setKeep(m_groups[size_t(g)].records[size_t(column)]);
    });

    m_filled = new QLabel(this);
    m_filled->setObjectName(QStringLiteral("FilledLabel"));
    m_filled->setWordWrap(true);
    m_locked = new QLabel(this);
    m_locked->setObjectName(QStringLiteral("LockedLabel"));
    m_locked->setWordWrap(true);

    m_merge = new QPushButton(this);
    m_merge->setObjectName(QStringLiteral("MergeButton"));
    // No button is auto-default, so pressing Enter in the lists does not fire Merge, Undo or
    // Close.
    m_merge->setAutoDefault(false);
    m_undoButton = new QPushButton(this);
    m_undoButton->setObjectName(QStringLiteral("UndoButton"));
    m_undoButton->setAutoDefault(false);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("CloseButton"));
    m_close->setAutoDefault(false);
    connect(m_merge, &QPushButton::clicked, this, [this] { mergeCurrent(); });
    connect(m_undoButton, &QPushButton::clicked, this, [this] { undoLastMerge(); });
    // Accepting ends the exec started by run.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_groupsLabel);
    leftLayout->addWidget(m_groupList, 1);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *keepRow = new QHBoxLayout;
    keepRow->addWidget(m_keepLabel);
    keepRow->addWidget(m_keepPicker, 1);
    rightLayout->addLayout(keepRow);
    rightLayout->addWidget(m_fieldsLabel);
    rightLayout->addWidget(m_fields, 1);
    rightLayout->addWidget(m_filled);
    rightLayout->addWidget(m_locked);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("DuplicatesSplitter"));
    split->setChildrenCollapsible(false);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_merge);
    buttons->addWidget(m_undoButton);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_state);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(980, 560);

    // Any change to the book but the window's own makes the last merge
    // impossible to undo: its contacts may have moved or changed.
    connect(&m_doc, &BookDocument::reset, this, [this] { forgetUndo(); });
    connect(&m_doc, &BookDocument::recordChanged, this, [this] { forgetUndo(); });
    connect(&m_doc, &BookDocument::recordsInserted, this, [this] { forgetUndo(); });
    connect(&m_doc, &BookDocument::recordsRemoved, this, [this] { forgetUndo(); });
    connect(&m_doc, &BookDocument::codePageChanged, this, [this] { forgetUndo(); });

    // Fills every caption before the window is first shown, taking the built-in defaults wherever
    // the texts give nothing.
    applyLanguage(Texts());
}

TFDuplicates::~TFDuplicates() = default;

QString TFDuplicates::text(const char *key) const
{
    // Falls back to the built-in default both when no language file is loaded and when the loaded
    // one lacks the key or leaves it empty.
    const QString t = m_texts.loaded ? m_texts.text(QLatin1String(Section), QLatin1String(key)) : QString();
    return t.isEmpty() ? LanguageKeys::defaultText(Section, key) : t;
}

void TFDuplicates::applyLanguage(const Texts &texts)
{
    m_texts = texts;
    setWindowTitle(text("Caption"));
    m_groupsLabel->setText(text("Groups"));
    // Accessible names drop the "&" that marks a mnemonic, so "&Merge" is read as "Merge".
    m_groupList->setAccessibleName(QString(text("Groups")).remove(QLatin1Char('&')));
    m_model->setTitles(text("ColContacts"), text("ColReason"));
    m_keepLabel->setText(text("Keep"));
    m_keepPicker->setAccessibleName(QString(text("Keep")).remove(QLatin1Char('&')));
    m_fields->setAccessibleName(text("FieldsName"));
    m_merge->setText(text("Merge"));
    m_merge->setAccessibleName(QString(text("Merge")).remove(QLatin1Char('&')));
    m_undoButton->setText(text("Undo"));
    m_undoButton->setAccessibleName(QString(text("Undo")).remove(QLatin1Char('&')));
    // The Close caption is shared with other windows: it comes from the Buttons section, with that
    // section's default.
    const QString close = texts.loaded ? texts.text(u"Buttons", u"ButtonClose") : QString();
    m_close->setText(close.isEmpty() ? LanguageKeys::defaultText("Buttons", "ButtonClose") : close);
    m_close->setAccessibleName(m_close->text());
    m_state->setAccessibleName(text("StateName"));
    m_filled->setAccessibleName(text("FilledName"));
    m_locked->setAccessibleName(text("LockedName"));
    m_locked->setText(text("Locked"));
    m_model->repaint();
    // Rebuilds the keep picker and the field table, whose captions and Kept marks depend on the
    // language; this also puts the picks back to the suggestion for the current group.
    showGroup();
}

QString TFDuplicates::contactName(int record) const
{
    if (!m_doc.isValid(record))
        return QString();
    const TEnreg &r = m_doc.record(record);
    // First name and surname are joined by a blank, decoded in the book's code page and put on one
    // line. Trimming drops the blank when one part is empty, and a contact with neither gets the
    // NoName text.
    const QString name = oneLine(m_doc.codec().decode(r.text(TEnreg::Name)) + QLatin1Char(' ')
                                 + m_doc.codec().decode(r.text(TEnreg::Surname)));
    return name.isEmpty() ? text("NoName") : name;
}

QString TFDuplicates::fieldCaption(int slot) const
{
    const FieldInfo *f = FieldTable::bySlot(slot);
    if (!f)
        return QString();
    // A caption from the language file for this field number wins over the built-in caption.
    const QString t = m_texts.loaded ? m_texts.field(f->number) : QString();
    return t.isEmpty() ? QString::fromLatin1(f->caption) : t;
}

void TFDuplicates::run()
{
    // A message left from an earlier opening is dropped before the groups are recomputed; exec
    // then blocks until the dialog closes.
    m_message.clear();
    refresh();
    m_groupList->setFocus();
    exec();
}

void TFDuplicates::refresh()
{
    // The row number is kept, not the group. After a merge removes the current group, the same row
    // holds the next one, and qBound pulls it back when the list got shorter: row 7 of 8 groups
    // becomes row 6 of 7.
    const int row = currentGroup();
    m_groups = Duplicates::find(m_doc.state());
    m_model->reset(int(m_groups.size()));
    // After the model reset, setting the current row reaches showGroup through currentRowChanged.
    // With no groups no row is set, so showGroup is called directly to clear the right-hand side.
    if (!m_groups.empty())
        setCurrentGroup(qBound(0, row, int(m_groups.size()) - 1));
    else
        showGroup();
}

int TFDuplicates::currentGroup() const
{
    const QModelIndex i = m_groupList->selectionModel()->currentIndex();
    // An index left over from a longer list counts as no group.
    return i.isValid() && size_t(i.row()) < m_groups.size() ? i.row() : -1;
}

void TFDuplicates::setCurrentGroup(int g)
{
    if (g < 0 || size_t(g) >= m_groups.size())
        return;
    const QModelIndex i = m_model->index(g, 0);
    // ClearAndSelect with Rows selects the whole row, as the view's row selection expects.
    m_groupList->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_groupList->scrollTo(i);
}

void TFDuplicates::showGroup()
{
    const int g = currentGroup();
    m_keepPicker->clear();
    m_picks.clear();
    m_keep = -1;
    if (g >= 0) {
        const Duplicates::Group &group = m_groups[size_t(g)];
        // The differing slots must be known before setKeep, which seeds a pick for each of them.
        m_differing = Duplicates::differingSlots(m_doc.records(), group.records);
        for (int n : group.records)
            m_keepPicker->addItem(contactName(n), n);
        // setKeep fills the table itself, so only the no-group path calls fillFieldTable here.
        setKeep(Duplicates::suggestedKeep(m_doc.records(), group.records));
        return;
    }
    m_differing.clear();
    fillFieldTable();
}

void TFDuplicates::setKeep(int record)
{
    const int g = currentGroup();
    if (g < 0)
        return;
    const std::vector<int> &records = m_groups[size_t(g)].records;
    // A record outside the current group is ignored and changes nothing.
    if (std::find(records.begin(), records.end(), record) == records.end())
        return;
    m_keep = record;
    m_keepPicker->setCurrentIndex(m_keepPicker->findData(record));
    // Every field that differs starts with the kept contact's text, or the
    // first text of the others where it has none.
    m_picks.clear();
    // Example: the kept record 12 is blank in a slot that records 5 and 20 fill. The pick for that
    // slot goes to 5, the first non-blank in the group's ascending order.
    for (int slot : m_differing) {
        int from = record;
        if (Duplicates::isBlank(slot, m_doc.record(record).text(slot)))
            for (int n : records)
                if (!Duplicates::isBlank(slot, m_doc.record(n).text(slot))) {
                    from = n;
                    break;
                }
        m_picks[slot] = from;
    }
    fillFieldTable();
}

void TFDuplicates::pick(int slot, int record)
{
    const int g = currentGroup();
    // Only differing slots can be picked, and never from a blank text, so a click on an empty cell
    // changes nothing.
    if (g < 0 || !m_picks.count(slot) || Duplicates::isBlank(slot, m_doc.record(record).text(slot)))
        return;
    const std::vector<int> &records = m_groups[size_t(g)].records;
    if (std::find(records.begin(), records.end(), record) == records.end())
        return;
    m_picks[slot] = record;
    fillFieldTable();
}

void TFDuplicates::fillFieldTable()
{
    const int g = currentGroup();
    // The table, the notes and the locked flag are all cleared before rebuilding, so nothing from
    // the previous group lingers.
    m_fields->clear();
    m_fields->setRowCount(0);
    m_fields->setColumnCount(0);
    m_filled->clear();
    m_filled->hide();
    m_locked->hide();
    m_groupLocked = false;
    if (g < 0) {
        m_fieldsLabel->clear();
        refreshState();
        return;
    }
    const std::vector<int> &records = m_groups[size_t(g)].records;
    // With no differing slot the table has no rows but still one column per contact, whose header
    // can be clicked to choose the kept one.
    m_fieldsLabel->setText(m_differing.empty() ? text("NoDifference") : text("Fields"));
    m_fields->setColumnCount(int(records.size()));
    m_fields->setRowCount(int(m_differing.size()));
    QStringList titles;
    for (int n : records)
        titles << (n == m_keep ? contactName(n) + QLatin1Char('\n') + text("Kept") : contactName(n));
    m_fields->setHorizontalHeaderLabels(titles);
    QStringList captions;
    for (int slot : m_differing)
        captions << fieldCaption(slot);
    m_fields->setVerticalHeaderLabels(captions);
    for (int row = 0; row < int(m_differing.size()); ++row) {
        const int slot = m_differing[size_t(row)];
        for (int column = 0; column < int(records.size()); ++column) {
            const int n = records[size_t(column)];
            const QByteArrayView bytes = m_doc.record(n).text(slot);
            auto *item = new QTableWidgetItem;
            if (Duplicates::isBlank(slot, bytes)) {
                // Blank cells are empty and disabled; pick refuses blank texts as well.
                item->setFlags(Qt::NoItemFlags);
            } else {
                const QString value = oneLine(m_doc.codec().decode(bytes));
                item->setText(value);
                item->setToolTip(value);
                item->setFlags(Qt::ItemIsEnabled);
                const bool picked = m_picks[slot] == n;
                // The chosen source of each row is shown checked and bold, and the other texts
                // unchecked.
                item->setData(Qt::CheckStateRole, picked ? Qt::Checked : Qt::Unchecked);
                if (picked) {
                    QFont bold = item->font();
                    bold.setBold(true);
                    item->setFont(bold);
                }
            }
            m_fields->setItem(row, column, item);
        }
    }

    // What else the merge brings in: the kept contact's blank fields that
    // one text fills without a choice, and other children.
    const Duplicates::Merged merged = Duplicates::merge(m_doc.records(), {records, m_keep, m_picks}, m_doc.codec());
    const TEnreg &kept = m_doc.record(m_keep);
    QStringList filled;
    for (int slot : Duplicates::pickableSlots())
        if (!m_picks.count(slot) && merged.record.text(slot) != kept.text(slot))
            filled << fieldCaption(slot);
    // Children are compared place by place, and any change adds the children caption once.
    for (int c = 0; c < TEnreg::ChildCount; ++c)
        if (merged.record.child(c) != kept.child(c)) {
            filled << fieldCaption(TEnreg::Children0);
            break;
        }
    if (!filled.isEmpty()) {
        m_filled->setText(text("Filled").arg(filled.join(QStringLiteral(", "))));
        m_filled->show();
    }
    // One locked contact is enough to disable Merge for the whole group and show the locked note.
    for (int n : records)
        if (m_doc.record(n).Locked) {
            m_groupLocked = true;
            m_locked->show();
            break;
        }
    refreshState();
}

void TFDuplicates::refreshState()
{
    QString state;
    // An encrypted book is reported instead of a group count, since find gives it no groups.
    if (m_doc.isEncrypted())
        state = text("Encrypted");
    else if (m_groups.empty())
        state = text("None");
    else
        state = text("Found").arg(m_groups.size());
    // The message of the last merge or undo stays above the state line until a new opening, a
    // dropped undo or a failed undo clears it.
    m_state->setText(m_message.isEmpty() ? state : m_message + QLatin1Char('\n') + state);
    m_merge->setEnabled(currentGroup() >= 0 && !m_doc.isEncrypted() && !m_groupLocked);
    m_undoButton->setEnabled(m_undo.has_value());
    m_keepPicker->setEnabled(currentGroup() >= 0);
}

void TFDuplicates::forgetUndo()
{
    // m_busy is set while the dialog itself changes the book, so the signals of its own merge or
    // undo do not drop the record it is about to store or use.
    if (m_busy || !m_undo)
        return;
    m_undo.reset();
    m_message.clear();
    refreshState();
}

bool TFDuplicates::mergeCurrent()
{
    const int g = currentGroup();
    if (g < 0 || m_keep < 0 || m_groupLocked || m_doc.isEncrypted())
        return false;
    // The plan copies the group, the kept record and the picks as they stand when Merge is
    // pressed.
    const Duplicates::Plan plan{m_groups[size_t(g)].records, m_keep, m_picks};
    // The preview gives the number of children that will not fit, so the question can report it
    // before anything changes.
    const Duplicates::Merged preview = Duplicates::merge(m_doc.records(), plan, m_doc.codec());
    const QString keptName = contactName(m_keep);
    // The kept name is read before the merge, which renumbers the records; the group size fills
    // the first placeholder and the name the second.
    QString question = text("MergeQuestion").arg(plan.records.size()).arg(keptName);
    if (preview.childrenLeftOut > 0)
        question += QStringLiteral("\n\n") + text("ChildrenLeftOut").arg(preview.childrenLeftOut);
    if (Dialogs::question(this, text("MergeTitle"), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;

    Duplicates::Applied applied;
    m_busy = true;
    const Duplicates::Outcome outcome = Duplicates::apply(m_doc, plan, &applied);
    m_busy = false;
    if (outcome != Duplicates::Outcome::Done) {
        Dialogs::error(this, outcome == Duplicates::Outcome::Locked      ? text("Locked")
                             : outcome == Duplicates::Outcome::Encrypted ? text("Encrypted")
                                                                         : text("CannotMerge"));
        // After a refusal the groups are recomputed, since the book may no longer match what the
        // dialog showed.
        refresh();
        return false;
    }
    // Only the latest merge can be undone: a new merge replaces the stored record.
    m_undo = std::move(applied);
    m_message = text("Merged").arg(keptName).arg(plan.records.size());
    if (m_host.selectRecord)
        m_host.selectRecord(m_undo->keptNow);
    // The same row now holds the next group.
    refresh();
    return true;
}

bool TFDuplicates::undoLastMerge()
{
    if (!m_undo)
        return false;
    m_busy = true;
    const Duplicates::Outcome outcome = Duplicates::undo(m_doc, *m_undo);
    m_busy = false;
    // The undo record is taken and cleared whether or not undo succeeded, so a refused undo cannot
    // be tried again.
    const Duplicates::Applied applied = std::move(*m_undo);
    m_undo.reset();
    if (outcome != Duplicates::Outcome::Done) {
        m_message.clear();
        Dialogs::error(this, text("CannotUndo"));
        refresh();
        return false;
    }
    m_message = text("Undone").arg(applied.records.size());
    refresh();
    // The group is back: show it again, with the contact that was kept.
    for (size_t g = 0; g < m_groups.size(); ++g)
        if (std::find(m_groups[g].records.begin(), m_groups[g].records.end(), applied.keep)
            != m_groups[g].records.end()) {
            setCurrentGroup(int(g));
            setKeep(applied.keep);
            break;
        }
    if (m_host.selectRecord)
        m_host.selectRecord(applied.keep);
    return true;
}
