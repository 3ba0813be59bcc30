/*
 * Shows the call log as a two-pane dialog. FormShow reads the log, keeps the entries that
 * CallHistory::kept allows for the retention and the clock, and adds one tree node per date group,
 * in the order the groups first appear. Choosing a node makes TreeView1Change fill the list with
 * that group's calls. Each row stores its entry's index into m_entries, and CBDialClick uses that
 * index to pass a copy of the entry to dialAgain, so m_entries must stay unchanged while the list
 * is shown. CBCloseClick reads the log again, rewrites it only when the read came back whole, and
 * then closes.
 */
#include "comm/TFHistory.h"

#include "platform/Dialogs.h"
#include "settings/LanguageKeys.h"
#include "settings/Texts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Falls back to the built-in default text when the loaded language has none for the key, so a
// missing translation never leaves a caption blank.
QString textOr(const Texts &texts, const char *section, const QByteArray &key)
{
    const QString t = texts.text(section, key);
    return t.isEmpty() ? LanguageKeys::defaultText(section, key.constData()) : t;
}

// Formats a duration given in days as hours:minutes:seconds, with hours not wrapped at 24.
// Non-finite, zero or negative input gives 0:00:00, and days are capped at one million so the
// seconds fit in qint64. Example: 0.0105 days is 907.2 s, which rounds to 907 and shows as
// 0:15:07.
QString duration(double days)
{
    const qint64 s = std::isfinite(days) && days > 0 ? qint64(std::llround(std::min(days, 1e6) * 86400.0)) : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// Puts the group tree beside the call list in a splitter where the list takes any extra width.
// Dial stays off until a row is selected, and the captions come from applyLanguage with a
// default-constructed Texts.
TFHistory::TFHistory(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FHistory"));
    setModal(true);
    setSizeGripEnabled(true);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(4);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dial = new QPushButton(this);
    m_dial->setObjectName(QStringLiteral("CBDial"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("CBClose"));
    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(m_list);
    split->setStretchFactor(1, 1);
    split->setSizes({160, 560});
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_dial);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(760, 380);

    // Every change of the current group rebuilds the list; the lambda drops the signal's item
    // arguments.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_dial->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_dial, &QPushButton::clicked, this, &TFHistory::CBDialClick);
    connect(m_close, &QPushButton::clicked, this, &TFHistory::CBCloseClick);
    m_dial->setEnabled(false);
    applyLanguage(Texts{});
}

// Relabels every existing tree node from the group number kept in its user data, so a language
// change while the dialog is open keeps the tree in step with m_groups.
void TFHistory::applyLanguage(const Texts &texts)
{
    setWindowTitle(textOr(texts, "History", "Caption"));
    QStringList columns;
    for (int c = 1; c <= 4; ++c)
        columns << textOr(texts, "History", "Col" + QByteArray::number(c));
    m_list->setHeaderLabels(columns);
    // Keys Date1 to Date14 fill m_groups[0] to m_groups[13]; a group number g is always looked up
    // at g - 1.
    for (int g = 1; g <= 14; ++g)
        m_groups[size_t(g - 1)] = textOr(texts, "History", "Date" + QByteArray::number(g));
    m_dial->setText(textOr(texts, "Buttons", "ButtonPhone1"));
    m_close->setText(textOr(texts, "Buttons", "ButtonPhone2"));
    m_tree->setAccessibleName(windowTitle());
    m_list->setAccessibleName(columns.join(QLatin1String(", ")));
    // The node texts follow the language.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = m_tree->topLevelItem(i);
        const int g = node->data(0, Qt::UserRole).toInt();
        if (g >= 1 && g <= 14)
            node->setText(0, m_groups[size_t(g - 1)]);
    }
}

void TFHistory::FormShow(const QString &logPath, double storageMonths)
{
    // Everything is cleared first, so an empty path or a failed read leaves an empty dialog with
    // Dial off.
    m_entries.clear();
    m_list->clear();
    m_tree->clear();
    m_dial->setEnabled(false);
    m_logPath = logPath;
    m_storage = storageMonths;
    if (logPath.isEmpty())
        return;
    const Result<CallLog::Content> read = CallLog::read(logPath);
    if (!read) {
        Dialogs::error(this, read.message);
        return;
    }
    m_entries = CallHistory::kept(read.value.entries, now(), storageMonths);
    // seen is indexed by group number 1 to 14, and slot 0 is unused. Entries whose group is
    // outside that range get no node. Each group gets exactly one node, at the place of its first
    // kept entry. Example: groups 3, 1, 3, 2 give the nodes 3, 1, 2.
    bool seen[15] = {};
    for (const TLog &e : m_entries) {
        if (e.Group < 1 || e.Group > 14 || seen[e.Group])
            continue;
        seen[e.Group] = true;
        auto *node = new QTreeWidgetItem(m_tree, {m_groups[size_t(e.Group - 1)]});
        node->setData(0, Qt::UserRole, e.Group);
    }
    // The last node becomes current, takes the focus, and its calls are listed.
    if (const int n = m_tree->topLevelItemCount(); n > 0) {
        m_tree->setCurrentItem(m_tree->topLevelItem(n - 1));
        m_tree->setFocus();
        TreeView1Change();
    }
}

// Lists each kept entry of the current group in log order. A row's user data is the entry's index
// in m_entries, not its place in the list. With no current node the list stays empty.
void TFHistory::TreeView1Change()
{
    m_list->clear();
    m_dial->setEnabled(false);
    const QTreeWidgetItem *node = m_tree->currentItem();
    if (!node)
        return;
    const int group = node->data(0, Qt::UserRole).toInt();
    const QLocale locale;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const TLog &e = m_entries[i];
        if (e.Group != group)
            continue;
        const QDateTime start = CallLog::fromDays(e.Start);
        // An invalid start leaves the date cell empty instead of showing a meaningless date.
        const QString when = start.isValid() ? locale.toString(start.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                                                   + start.time().toString(QStringLiteral("HH:mm:ss"))
                                             : QString();
        auto *row = new QTreeWidgetItem(m_list, {decode(e.Name) + QLatin1Char(' ') + decode(e.Surname),
                                                 decode(e.Number), when, duration(e.Duration)});
        row->setData(0, Qt::UserRole, qulonglong(i));
        // The number column uses the fixed-width font so that digits line up from row to row.
        row->setFont(1, QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
    for (int c = 0; c < 4; ++c)
        m_list->resizeColumnToContents(c);
}

// Does nothing when no row is selected or no dialAgain handler is set. The stored index is checked
// against m_entries before the copy is passed.
void TFHistory::CBDialClick()
{
    const QList<QTreeWidgetItem *> rows = m_list->selectedItems();
    if (rows.isEmpty() || !dialAgain)
        return;
    const size_t i = size_t(rows.first()->data(0, Qt::UserRole).toULongLong());
    if (i < m_entries.size())
        dialAgain(TLog(m_entries[i]));
}

void TFHistory::CBCloseClick()
{
    // Pruning runs only for a saved book. A log that was not read whole is left untouched, so that
    // a partial read never becomes the whole file. Errors are shown, but the dialog closes in
    // every case.
    if (!m_logPath.isEmpty()) {
        // Read again: a call logged since the window opened stays.
        const Result<CallLog::Content> read = CallLog::read(m_logPath);
        if (!read) {
            Dialogs::error(this, read.message);
        } else if (read.value.whole) {
            const std::vector<TLog> keep = CallHistory::kept(read.value.entries, now(), m_storage);
            if (const Status s = CallLog::rewrite(m_logPath, keep); !s)
                Dialogs::error(this, s.message);
        }
    }
    accept();
}
