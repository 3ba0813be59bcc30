/*
 * Shows the book's records in a tree view through a ContactListModel, with optional letter groups.
 * rebuild() hands the model the grouping, name order, category and search matches. It then
 * schedules prepareOtherOrder(), which runs in idle slices until it reports done. Selection
 * changes made by the mouse or the keyboard pass through asUser(), and the list announces them
 * once as userSelectionChanged(); changes made by code are not announced. A label laid over the
 * viewport shows a message when one is set, and applySettings() maps the preferences onto the
 * view's options.
 */
#include "app/ContactList.h"

#include <QLabel>

#include "settings/Settings.h"

#include "book/BookState.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// Paints the highlight under the mouse only when the list asks for it;
// some styles would draw it always, others never.
class HotTrackDelegate : public QStyledItemDelegate
{
public:
    // The delegate is a child of the list, so it lives exactly as long as the list it asks about
    // hot tracking.
    HotTrackDelegate(ContactList *list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        // A hovered row that is not selected is tinted with the highlight colour at alpha 50 of
        // 255, roughly a fifth of its strength.
        if (m_list->hotTrack() && (opt.state & QStyle::State_MouseOver) && !(opt.state & QStyle::State_Selected)) {
            QColor c = opt.palette.color(QPalette::Highlight);
            c.setAlpha(50);
            painter->fillRect(opt.rect, c);
        }
        // Clearing the hover state stops the style drawing its own hover effect when hot tracking
        // is off.
        if (!m_list->hotTrack())
            opt.state &= ~QStyle::State_MouseOver;
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    ContactList *m_list;
};

} // namespace

ContactList::ContactList(const BookState &book, QWidget *parent)
    : QTreeView(parent), m_book(book), m_model(new ContactListModel(book, this)), m_popup(new QMenu(this))
{
    setObjectName(QStringLiteral("List"));
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    // The model is set before the column settings, since hiding a column only applies to a model's
    // existing columns.
    setModel(m_model);
    // Every row has one height: the view then lays out 100,000 rows
    // without asking for each one's size.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view never sorts by itself; the model orders rows, and each group is sorted when it is
    // expanded.
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setExpandsOnDoubleClick(true);
    setItemDelegate(new HotTrackDelegate(this));
    setIconSize(QSize(16, 16));
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    setColumnHidden(ContactListModel::IndexColumn, true);
    connect(header(), &QHeaderView::sectionClicked, this, &ContactList::headerClicked);
    // Expanding a group re-sorts its children, so any saved index into that group may point at a
    // different row afterwards.
    connect(this, &QTreeView::expanded, m_model, &ContactListModel::sortChildren);
}

void ContactList::setSurnameFirst(bool on)
{
    m_surnameFirst = on;
}

void ContactList::setColumnCaptions(const QString &firstName, const QString &surname)
{
    m_model->setCaptions(firstName, surname,
                         m_model->headerData(ContactListModel::IndexColumn, Qt::Horizontal).toString());
}

void ContactList::setSearchMatches(std::shared_ptr<const std::vector<quint8>> matches)
{
    // The matches are only stored here; they take effect at the next rebuild().
    m_matches = std::move(matches);
}

void ContactList::setEmptyText(const QString &text)
{
    // The label is created on first use as a child of the viewport, so it lies over the rows.
    if (!m_empty) {
        m_empty = new QLabel(viewport());
        m_empty->setObjectName(QStringLiteral("EmptyText"));
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setWordWrap(true);
        m_empty->setAutoFillBackground(true);
        m_empty->setFrameShape(QFrame::StyledPanel);
        m_empty->setMargin(8);
    }
    m_empty->setText(text);
    m_empty->setAccessibleName(text);
    // An empty text hides the label, and placeEmptyText() then returns at once.
    m_empty->setVisible(!text.isEmpty());
    placeEmptyText();
}

void ContactList::placeEmptyText()
{
    if (!m_empty || !m_empty->isVisible())
        return;
    const QRect area = viewport()->rect();
    // The label takes the viewport width minus 12 px on each side, at least 40. For example, a 300
    // px viewport gives a label 276 px wide at x 12, centred vertically at the height its wrapped
    // text needs.
    const int width = std::max(40, area.width() - 24);
    const int height = m_empty->heightForWidth(width) > 0 ? m_empty->heightForWidth(width)
                                                          : m_empty->sizeHint().height();
    m_empty->setGeometry(area.left() + 12, area.center().y() - height / 2, width, height);
    m_empty->raise();
}

void ContactList::resizeEvent(QResizeEvent *e)
{
    QTreeView::resizeEvent(e);
    placeEmptyText();
}

void ContactList::rebuild(int category)
{
    ListOptions o;
    o.grouped = m_grouped;
    o.surnameFirst = m_surnameFirst;
    o.category = category;
    o.include = m_matches;
    m_model->rebuild(o);
    // m_preparing keeps a single chain of slices running: a rebuild during preparation starts no
    // second timer.
    if (!m_preparing) {
        m_preparing = true;
        QTimer::singleShot(0, this, &ContactList::prepareOtherOrder);
    }
}

void ContactList::prepareOtherOrder()
{
    // Slices of 20,000 records keep the window responsive while a large
    // book is being prepared.
    if (m_model->groups().prepareOtherOrder(m_book.Book, 20000)) {
        m_preparing = false;
        return;
    }
    QTimer::singleShot(0, this, &ContactList::prepareOtherOrder);
}

void ContactList::clearRows()
{
    m_model->clear();
}

ContactList::ExpandedState ContactList::saveExpandedState() const
{
    // Groups are saved by position only, not by letter.
    ExpandedState s;
    for (int g = 0; g < m_model->groupCount(); ++g)
        s.expanded.push_back(isExpanded(m_model->groupIndex(g)));
    return s;
}

void ContactList::restoreExpandedState(const ExpandedState &state)
{
    // Only the groups present in both the saved list and the model are restored; any extra groups
    // keep their current state.
    const int n = qMin(int(state.expanded.size()), m_model->groupCount());
    for (int g = 0; g < n; ++g)
        setExpanded(m_model->groupIndex(g), state.expanded[size_t(g)]);
}

void ContactList::expandAllGroups()
{
    for (int g = 0; g < m_model->groupCount(); ++g)
        expand(m_model->groupIndex(g));
}

void ContactList::collapseAllGroups()
{
    for (int g = 0; g < m_model->groupCount(); ++g)
        collapse(m_model->groupIndex(g));
}

QModelIndex ContactList::itemForRecord(int record) const
{
    return m_model->indexForRecord(record);
}

bool ContactList::selectRecord(int record)
{
    QModelIndex idx = m_model->indexForRecord(record);
    if (!idx.isValid())
        return false;
    if (idx.parent().isValid() && !isExpanded(idx.parent())) {
        // Expanding sorts the group, which may move the row.
        expand(idx.parent());
        // The index is looked up again after expand(), because sorting the group may have moved
        // the record.
        idx = m_model->indexForRecord(record);
    }
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
    return true;
}

std::vector<int> ContactList::recordsInItemOrder() const
{
    const ContactGroups &g = m_model->groups();
    std::vector<int> out;
    // Grouped, the records come group by group in group order, then the top-level records;
    // ungrouped, only the top-level ones.
    if (g.grouped())
        for (int i = 0; i < ContactGroups::GroupCount; ++i)
            out.insert(out.end(), g.group(i).begin(), g.group(i).end());
    out.insert(out.end(), g.topLevel().begin(), g.topLevel().end());
    return out;
}

std::vector<ListedRow> ContactList::listedRows() const
{
    const ContactListModel *model = m_model;
    return OutputRows::of(m_model->groups(), [model](int record) { return model->isChecked(record); });
}

void ContactList::sortAllLevels()
{
    // With no groups, the top-level rows under the root are sorted instead.
    if (m_model->groupCount() == 0) {
        m_model->sortChildren(QModelIndex());
        return;
    }
    for (int g = 0; g < m_model->groupCount(); ++g)
        m_model->sortChildren(m_model->groupIndex(g));
}

int ContactList::selectedRecord() const
{
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    // Returns -1 when nothing is selected.
    return rows.isEmpty() ? -1 : m_model->recordAt(rows.first());
}

bool ContactList::hasSelection() const
{
    return selectionModel()->hasSelection();
}

bool ContactList::isGroupSelected() const
{
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    return !rows.isEmpty() && m_model->isGroup(rows.first());
}

void ContactList::recordChanged(int record)
{
    m_model->recordChanged(record);
}

QModelIndex ContactList::addTopLevelItem(int record)
{
    return m_model->appendTopLevel(record);
}

void ContactList::setShowCategoryIcons(bool on)
{
    m_model->setShowIcons(on);
}

void ContactList::setShowIndexColumn(bool on)
{
    setColumnHidden(ContactListModel::IndexColumn, !on);
}

void ContactList::setHotTrack(bool on)
{
    m_hotTrack = on;
    // Hover states only reach the delegate when the view tracks the mouse and the viewport has
    // WA_Hover; update() repaints any tint already drawn.
    setMouseTracking(on);
    viewport()->setAttribute(Qt::WA_Hover, on);
    viewport()->update();
}

void ContactList::setCheckBoxes(bool on)
{
    m_model->setShowCheckBoxes(on);
}

void ContactList::setAdvancedScrollBars(bool on)
{
    const Qt::ScrollBarPolicy p = on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    setVerticalScrollBarPolicy(p);
    setHorizontalScrollBarPolicy(p);
}

// ---------------------------------------------------------------- the user's actions

template <typename F>
void ContactList::asUser(F &&handler)
{
    ++m_userDepth;
    // The depth counter lets handlers nest: only the outermost one resets the flag and emits, so
    // one user action emits at most one signal.
    if (m_userDepth == 1)
        m_userChanged = false;
    handler();
    --m_userDepth;
    if (m_userDepth == 0 && m_userChanged) {
        m_userChanged = false;
        emit userSelectionChanged();
    }
}

void ContactList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    // Changes made outside a user handler, by code, set no flag and emit nothing.
    if (m_userDepth > 0)
        m_userChanged = true;
}

void ContactList::mousePressEvent(QMouseEvent *e)
{
    asUser([&] { QTreeView::mousePressEvent(e); });
}

void ContactList::mouseReleaseEvent(QMouseEvent *e)
{
    asUser([&] { QTreeView::mouseReleaseEvent(e); });
}

void ContactList::mouseMoveEvent(QMouseEvent *e)
{
    asUser([&] { QTreeView::mouseMoveEvent(e); });
}

void ContactList::mouseDoubleClickEvent(QMouseEvent *e)
{
    asUser([&] { QTreeView::mouseDoubleClickEvent(e); });
}

void ContactList::keyPressEvent(QKeyEvent *e)
{
    asUser([&] { QTreeView::keyPressEvent(e); });
}

void ContactList::contextMenuEvent(QContextMenuEvent *e)
{
    // The popup shows only if the menu has entries, and the event is accepted either way so it
    // goes no further.
    if (!m_popup->isEmpty())
        m_popup->popup(e->globalPos());
    e->accept();
}

void ContactList::applySettings(const Settings &settings)
{
    setShowCategoryIcons(settings.Checkbox);
    setShowIndexColumn(settings.Index);
    setHotTrack(settings.Hottrack);
    setGroupByLetter(settings.Group);
    // Surname-first order is always turned off here, whatever the settings hold.
    setSurnameFirst(false);
    setAdvancedScrollBars(settings.AdvScrollBars);
    setCheckBoxes(settings.CheckBoxes);
}
