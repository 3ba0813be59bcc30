/*
 * Two lists with buttons between them: the left holds the entries still available, the right holds
 * the chosen ones in the order the caller will get them. setEntries fills the left list and
 * empties the right. Each item carries its caller's id, and chosen() reads those ids back in the
 * right list's order. Every change that moves or reorders an entry emits choiceChanged.
 */
#include "ui/TFExchangeListBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The caller's id is kept in this role of each item, apart from its caption.
constexpr int IdRole = Qt::UserRole;

QListWidget *makeList(const char *name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    // Single selection, because the move functions act on the current row only.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

} // namespace

TFExchangeListBox::TFExchangeListBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFExchangeListBox"));
    m_sourceTitle = new QLabel(QStringLiteral("Available fields"), this);
    m_sourceTitle->setObjectName(QStringLiteral("LabelSource"));
    m_destinationTitle = new QLabel(QStringLiteral("Fields to export"), this);
    m_destinationTitle->setObjectName(QStringLiteral("LabelDestination"));
    m_source = makeList("LBSource", this);
    m_destination = makeList("LBDestination", this);
    m_sourceTitle->setBuddy(m_source);
    m_destinationTitle->setBuddy(m_destination);

    // Both arrays are read by button number b, and the connects below use button(Add) and the
    // other names, so their order must stay the enum's: Add, Remove, Add all, Remove all, Move up,
    // Move down.
    static constexpr std::array<QStyle::StandardPixmap, ButtonCount> pictures = {QStyle::SP_ArrowRight,
                                                                                 QStyle::SP_ArrowLeft,
                                                                                 QStyle::SP_MediaSeekForward,
                                                                                 QStyle::SP_MediaSeekBackward,
                                                                                 QStyle::SP_ArrowUp,
                                                                                 QStyle::SP_ArrowDown};
    static constexpr std::array<const char *, ButtonCount> hints = {"Add",        "Remove",  "Add all",
                                                                    "Remove all", "Move up", "Move down"};
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    for (int b = 0; b < ButtonCount; ++b) {
        auto *button = new QToolButton(this);
        // Object names count from 1, giving Button1 to Button6.
        button->setObjectName(QStringLiteral("Button%1").arg(b + 1));
        button->setIcon(style()->standardIcon(pictures[size_t(b)]));
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(30, 26);
        button->setToolTip(QLatin1String(hints[size_t(b)]));
        button->setAutoRaise(false);
        m_buttons[size_t(b)] = button;
        buttons->addWidget(button);
        if (b == RemoveAll)
            buttons->addSpacing(12); // the reordering pair stands apart
    }
    buttons->addStretch();

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_sourceTitle, 0, 0);
    grid->addWidget(m_destinationTitle, 0, 2);
    grid->addWidget(m_source, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_destination, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    connect(button(Add), &QToolButton::clicked, this, &TFExchangeListBox::addSelected);
    connect(button(Remove), &QToolButton::clicked, this, &TFExchangeListBox::removeSelected);
    connect(button(AddAll), &QToolButton::clicked, this, &TFExchangeListBox::addAll);
    connect(button(RemoveAll), &QToolButton::clicked, this, &TFExchangeListBox::removeAll);
    connect(button(MoveUp), &QToolButton::clicked, this, &TFExchangeListBox::moveUp);
    connect(button(MoveDown), &QToolButton::clicked, this, &TFExchangeListBox::moveDown);
    // A double click moves an entry across, as the add and remove buttons do.
    connect(m_source, &QListWidget::itemDoubleClicked, this, &TFExchangeListBox::addSelected);
    connect(m_destination, &QListWidget::itemDoubleClicked, this, &TFExchangeListBox::removeSelected);
}

void TFExchangeListBox::setEntries(const QList<Entry> &entries)
{
    // Any earlier choice is dropped: every entry starts as available, in the order given, and the
    // chosen list is empty.
    m_source->clear();
    m_destination->clear();
    for (const Entry &e : entries) {
        auto *item = new QListWidgetItem(e.caption, m_source);
        item->setData(IdRole, e.id);
    }
    emit choiceChanged();
}

std::vector<int> TFExchangeListBox::chosen() const
{
    std::vector<int> ids;
    // The ids come in the right list's order, as moveUp and moveDown left it; an empty list gives
    // an empty vector.
    ids.reserve(size_t(m_destination->count()));
    for (int i = 0; i < m_destination->count(); ++i)
        ids.push_back(m_destination->item(i)->data(IdRole).toInt());
    return ids;
}

void TFExchangeListBox::setTitles(const QString &source, const QString &destination)
{
    // An empty title keeps the current one.
    if (!source.isEmpty())
        m_sourceTitle->setText(source);
    if (!destination.isEmpty())
        m_destinationTitle->setText(destination);
}

void TFExchangeListBox::setHint(Button b, const QString &hint)
{
    // A button out of range or an empty hint is ignored.
    if (b >= 0 && b < ButtonCount && !hint.isEmpty())
        m_buttons[size_t(b)]->setToolTip(hint);
}

void TFExchangeListBox::moveSelected(QListWidget *from, QListWidget *to)
{
    const int row = from->currentRow();
    // A current row can exist without a selection, so both are required; otherwise nothing moves
    // and no signal is emitted.
    if (row < 0 || !from->item(row)->isSelected())
        return;
    QListWidgetItem *item = from->takeItem(row);
    // The item goes to the end of the other list, unselected.
    to->addItem(item);
    item->setSelected(false);
    if (from->count() > 0)
        from->setCurrentRow(qMin(row, from->count() - 1));
    emit choiceChanged();
}

void TFExchangeListBox::moveAll(QListWidget *from, QListWidget *to)
{
    if (from->count() == 0)
        return;
    // Taking from the front keeps the order, and the items follow those already in the target
    // list. An empty source returns above without a signal.
    while (from->count() > 0) {
        QListWidgetItem *item = from->takeItem(0);
        item->setSelected(false);
        to->addItem(item);
    }
    emit choiceChanged();
}

void TFExchangeListBox::swapSelected(int step)
{
    // Only the chosen list can be reordered.
    const int row = m_destination->currentRow();
    if (row < 0 || !m_destination->item(row)->isSelected())
        return;
    const int to = row + step;
    // At either end nothing happens: row 0 with step -1 gives -1, which returns without a signal.
    if (to < 0 || to >= m_destination->count())
        return;
    QListWidgetItem *item = m_destination->takeItem(row);
    m_destination->insertItem(to, item);
    // The moved item stays current, so repeated clicks keep moving the same entry.
    m_destination->setCurrentRow(to);
    emit choiceChanged();
}

void TFExchangeListBox::addSelected()
{
    moveSelected(m_source, m_destination);
}

void TFExchangeListBox::removeSelected()
{
    moveSelected(m_destination, m_source);
}

void TFExchangeListBox::addAll()
{
    moveAll(m_source, m_destination);
}

void TFExchangeListBox::removeAll()
{
    moveAll(m_destination, m_source);
}

void TFExchangeListBox::moveUp()
{
    swapSelected(-1);
}

void TFExchangeListBox::moveDown()
{
    swapSelected(+1);
}
