/*
 * A non-modal dialog that edits the category table: a list of categories with their icons, a name
 * box, buttons to rename, delete, add from a picture file and close, and arrows that move an
 * entry. FormShow loads a working copy (m_work, m_images), and every change is pushed to the
 * category pickers and the shown record through rebuild. Moves and deletes also renumber the open
 * book's contacts through remapCategories. Closing runs FormClose, which writes the pictures, the
 * table and the CategoriesModified flag, then saves the book. List row r always shows table
 * position r + 1, because position 0 is never listed.
 */
#include "app/TFCatEdit.h"

#include "book/BookDocument.h"
#include "book/CategoryImages.h"
#include "book/CategorySet.h"
#include "platform/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/LanguageKeys.h"
#include "settings/Settings.h"
#include "settings/Texts.h"
#include "ui/Icons.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used when no language file is loaded, or when the loaded one lacks the key.
QString builtIn(const char *section, const char *key)
{
    return LanguageKeys::defaultText(section, key);
}

// Enter in the name box confirms the name; the box says so to the editor.
class NameBox : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    std::function<void()> entered;

protected:
    // Without an `entered` handler, Return and Enter reach QLineEdit as usual.
    void keyPressEvent(QKeyEvent *e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && entered) {
            entered();
            return; // not the dialog's default button
        }
        QLineEdit::keyPressEvent(e);
    }
};

} // namespace

TFCatEdit::TFCatEdit(Context context, QWidget *parent) : QDialog(parent), m(std::move(context))
{
    setObjectName(QStringLiteral("FCategory"));
    setModal(false);
    setSizeGripEnabled(true);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("JvImageListBox1"));
    m_list->setIconSize(QSize(CategoryImages::Side, CategoryImages::Side));
    m_list->setUniformItemSizes(true);
    m_list->setMinimumSize(200, 220);

    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("GroupBox1"));
    m_nameLabel = new QLabel(m_group);
    m_nameLabel->setObjectName(QStringLiteral("Label1"));
    auto *name = new NameBox(m_group);
    name->entered = [this] { confirmName(); };
    m_name = name;
    m_name->setObjectName(QStringLiteral("Edit1"));
    // The name box is read-only except between startRename or add and confirmName.
    m_name->setReadOnly(true);
    m_name->setMaxLength(255);
    m_nameLabel->setBuddy(m_name);
    m_icon = new QLabel(m_group);
    m_icon->setObjectName(QStringLiteral("Image1"));
    m_icon->setFixedSize(CategoryImages::Side + 2, CategoryImages::Side + 2);
    m_icon->setFrameShape(QFrame::Box);
    m_icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_icon->setAutoFillBackground(true);
    auto *groupLayout = new QGridLayout(m_group);
    groupLayout->addWidget(m_nameLabel, 0, 0);
    groupLayout->addWidget(m_name, 0, 1);
    groupLayout->addWidget(m_icon, 0, 2);
    groupLayout->setColumnStretch(1, 1);

    // Buttons 1 to 4 are rename, delete, add and close, in that order (see the connections below).
    // The stretch after the third keeps close at the bottom.
    const char *names[4] = {"CorelButton1", "CorelButton2", "CorelButton3", "CorelButton4"};
    auto *buttons = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(this);
        m_buttons[i]->setObjectName(QLatin1String(names[i]));
        m_buttons[i]->setAutoDefault(false);
        buttons->addWidget(m_buttons[i]);
        if (i == 2)
            buttons->addStretch(1);
    }
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("FlatSpeedButton5"));
    m_up->setIcon(themeIcon(QStringLiteral("go-up")));
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("FlatSpeedButton6"));
    m_down->setIcon(themeIcon(QStringLiteral("go-down")));
    m_up->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    m_down->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    auto *arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    arrows->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addLayout(arrows);
    top->addWidget(m_list, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_group);

    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { select(m_list->row(item)); });
    // A row of -1, which the list reports when it is cleared, is skipped, so the name box keeps
    // its text.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            select(row);
    });
    connect(m_buttons[0], &QPushButton::clicked, this, &TFCatEdit::startRename);
    connect(m_buttons[1], &QPushButton::clicked, this, &TFCatEdit::deleteCategory);
    connect(m_buttons[2], &QPushButton::clicked, this, &TFCatEdit::add);
    connect(m_buttons[3], &QPushButton::clicked, this, &QDialog::close);
    connect(m_up, &QToolButton::clicked, this, &TFCatEdit::moveUp);
    connect(m_down, &QToolButton::clicked, this, &TFCatEdit::moveDown);

    // The built-in texts, until a language file is applied.
    Texts none;
    applyLanguage(none);
    resize(420, 340);
}

// n from 1 to 4 gives m_buttons[n - 1]; any other n gives null.
QPushButton *TFCatEdit::button(int n) const
{
    return n >= 1 && n <= 4 ? m_buttons[n - 1] : nullptr;
}

void TFCatEdit::applyLanguage(const Texts &texts)
{
    // A key missing from the loaded file, or any key when nothing is loaded, falls back to the
    // built-in text.
    const auto text = [&texts](const char *section, const char *key) {
        const QString t = texts.loaded ? texts.text(section, key) : QString();
        return t.isEmpty() ? builtIn(section, key) : t;
    };
    m_title = text("Category", "FCategory.Caption");
    setWindowTitle(m_title);
    m_buttons[0]->setText(text("Category", "ButtonModifie"));
    m_buttons[1]->setText(text("Category", "ButtonDelete"));
    m_buttons[2]->setText(text("Category", "ButtonAdd"));
    m_buttons[3]->setText(text("Buttons", "ButtonPhone2"));
    m_group->setTitle(text("Category", "GroupBoxCat"));
    m_nameLabel->setText(text("Category", "LabelCat"));
    m_name->setAccessibleName(text("Category", "LabelCat"));
    m_up->setToolTip(text("Export", "Button5Hint"));
    m_up->setAccessibleName(text("Export", "Button5Hint"));
    m_down->setToolTip(text("Export", "Button6Hint"));
    m_down->setAccessibleName(text("Export", "Button6Hint"));
    m_list->setAccessibleName(text("Category", "ListCat"));
    m_icon->setAccessibleName(text("Category", "IconCat"));
    // Kept for later messages: the file dialog filter in add, the one-time warning and the
    // too-many notice, whose %1 add fills in.
    m_pictureFilter = text("Category", "PictureFilter");
    m_otherBooks = text("Category", "OtherBooks");
    m_tooMany = text("Category", "TooMany");
}

// Gives the table position of the selected row, row + 1, or 0 when no row is current or the
// current item is not selected. For example, row 2 selected gives position 3.
int TFCatEdit::selectedPosition() const
{
    const int row = m_list->currentRow();
    return row >= 0 && m_list->currentItem() && m_list->currentItem()->isSelected() ? row + 1 : 0;
}

// Once the categories were modified, the table comes from the category file. Otherwise it holds an
// empty position 0 and the built-in names for positions 1 to BuiltInCount - 1, translated by
// filterText when it is given. The pictures always come from the pickers' current set.
void TFCatEdit::FormShow()
{
    if (m.collapseAll)
        m.collapseAll();
    m_images = m.categories.images();
    std::vector<CategoryTable::Entry> entries;
    if (m.settings.CategoriesModified) {
        clearSelectionView();
        entries = CategoryTable::readFile(m.paths.categoryFile()).entries();
    } else {
        entries.push_back({QString(), 0});
        for (int p = 1; p < CategoryTable::BuiltInCount; ++p)
            entries.push_back({m.filterText ? m.filterText(p) : QString::fromLatin1(CategoryTable::builtInName(p)), p});
    }
    m_work.setEntries(std::move(entries));
    m_name->setReadOnly(true);
    rebuild();
}

void TFCatEdit::rebuild()
{
    // The pickers are refilled with their signals quiet, so that no
    // contact takes a category nobody picked; the list follows.
    m.categories.set(m_work, m_images);
    // Clearing the list loses the current row, so it is saved here. It is restored only if the
    // list still has that many rows; after the last row is deleted, it is not.
    const int row = m_list->currentRow();
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        // Position 0 is skipped. An icon index outside m_images leaves the item without an icon.
        for (int p = 1; p < m_work.count(); ++p) {
            const int icon = m_work.at(p).iconIndex;
            auto *item = new QListWidgetItem(m_work.at(p).name, m_list);
            if (icon >= 0 && icon < m_images.size())
                item->setIcon(QIcon(QPixmap::fromImage(m_images[icon])));
            item->setSizeHint(QSize(0, 20));
        }
        if (row >= 0 && row < m_list->count())
            m_list->setCurrentRow(row);
    }
    // The shown record is drawn again so that its category picker shows the changed table.
    if (m.reshowRecord)
        m.reshowRecord();
}

// An empty name and an icon painted in the button colour stand for "nothing selected".
void TFCatEdit::clearSelectionView()
{
    m_name->clear();
    QPixmap blank(CategoryImages::Side, CategoryImages::Side);
    blank.fill(palette().color(QPalette::Button));
    m_icon->setPixmap(blank);
}

// The picture is looked up by the position passed in, which select gives as the table position,
// not by the entry's icon index.
void TFCatEdit::showIcon(int position)
{
    QPixmap view(CategoryImages::Side, CategoryImages::Side);
    view.fill(Qt::white);
    // An image the list does not have (a table longer than its images)
    // shows nothing.
    if (position >= 0 && position < m_images.size()) {
        QPainter p(&view);
        p.drawImage(0, 0, m_images[position]);
    }
    m_icon->setPixmap(view);
}

// Shows row listIndex, which is table position listIndex + 1. Rows with no table entry are
// ignored.
void TFCatEdit::select(int listIndex)
{
    const int p = listIndex + 1;
    if (listIndex < 0 || p >= m_work.count())
        return;
    m_name->setText(m_work.at(p).name);
    showIcon(p);
}

// Enter in the opened box then reaches confirmName through NameBox.
void TFCatEdit::startRename()
{
    if (selectedPosition() < 1)
        return;
    m_name->setReadOnly(false);
    m_name->setFocus();
    m_name->selectAll();
}

void TFCatEdit::confirmName()
{
    // With nothing selected, confirmName returns early and the box stays editable.
    const int p = selectedPosition();
    if (p < 1 || p >= m_work.count())
        return;
    std::vector<CategoryTable::Entry> entries = m_work.entries();
    entries[size_t(p)].name = m_name->text();
    m_work.setEntries(std::move(entries));
    // Renaming changes no contact: the pickers and the list take the name.
    m.categories.set(m_work, m_images);
    if (QListWidgetItem *item = m_list->item(p - 1))
        item->setText(m_name->text());
    if (m.reshowRecord)
        m.reshowRecord();
    m_name->setReadOnly(true);
    m_buttons[0]->setFocus();
}

// A null picture gives a fully transparent icon, and a picture already Side by Side is only
// converted. Any other picture is scaled to fit with its aspect ratio kept and centred on
// transparency. For example, a picture twice as wide as it is high becomes Side by Side/2 and is
// drawn Side/4 from the top.
QImage TFCatEdit::iconOf(const QImage &picture)
{
    constexpr int Side = CategoryImages::Side;
    QImage icon(Side, Side, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    if (picture.isNull())
        return icon;
    if (picture.size() == QSize(Side, Side))
        return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage scaled = picture.scaled(Side, Side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&icon);
    p.drawImage((Side - scaled.width()) / 2, (Side - scaled.height()) / 2, scaled);
    p.end();
    return icon;
}

bool TFCatEdit::addPicture(const QString &fileName)
{
    // Bitmaps and icons, told apart by the last three letters.
    const QString ending = fileName.right(3).toUpper();
    if (ending != u"BMP" && ending != u"ICO")
        return false;
    QImageReader reader(fileName, ending == u"BMP" ? "bmp" : "ico");
    // Qt reads this limit in megabytes per image, so a larger image fails to read and counts like
    // an unreadable frame.
    reader.setAllocationLimit(64);
    QImage best;
    // Of an icon's sizes, the one nearest 16 x 16.
    int bestDistance = INT_MAX;
    // Reads at most 64 images, and tries once even when imageCount reports 0. It stops at the
    // first image that cannot be read. The distance is the sum of width and height differences.
    // Because the comparison is strict, the earlier of two equally near sizes wins.
    for (int i = 0; i < std::max(1, std::min(reader.imageCount(), 64)); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage image;
        if (!reader.read(&image))
            break;
        const int distance = std::abs(image.width() - CategoryImages::Side)
                             + std::abs(image.height() - CategoryImages::Side);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = image;
        }
    }
    if (best.isNull())
        return false;
    // The new icon's index is the old image count.
    m_images.append(iconOf(best));
    return true;
}

void TFCatEdit::add()
{
    // MaxCount includes position 0, so the notice names MaxCount - 1 as the number of categories
    // allowed.
    if (m_work.count() >= CategoryTable::MaxCount) {
        Dialogs::information(this, m_title, m_tooMany.arg(CategoryTable::MaxCount - 1));
        return;
    }
    const QString file = Dialogs::getOpenFileName(this, m_title, m.paths.programDir(),
                                                  m_pictureFilter + QStringLiteral(" (*.bmp *.ico)"));
    if (file.isEmpty() || !addPicture(file))
        return;
    const int n = m_work.count();
    // The new entry's icon index is the table's old count n.
    m_work.append({QString(), n});
    rebuild();
    // The new entry, renamed from what the box showed before.
    {
        // Selected without showing its (empty) name: the box keeps its text.
        const QSignalBlocker quiet(m_list);
        // After the append the new entry sits at position count - 1, which is row count - 2.
        m_list->setCurrentRow(m_work.count() - 2);
    }
    m_name->setReadOnly(false);
    m_name->setFocus();
    m_name->selectAll();
}

void TFCatEdit::warnOtherBooks()
{
    // The table is every book's, the renumbering only the open one's.
    if (!m_warned) {
        m_warned = true;
        Dialogs::information(this, m_title, m_otherBooks);
    }
}

void TFCatEdit::swapWith(int p, int q)
{
    // Names and pictures change places, icon indexes stay; the contacts of
    // the open book follow their category.
    warnOtherBooks();
    std::vector<CategoryTable::Entry> entries = m_work.entries();
    std::swap(entries[size_t(p)].name, entries[size_t(q)].name);
    m_work.setEntries(std::move(entries));
    if (p < m_images.size() && q < m_images.size())
        m_images.swapItemsAt(p, q);
    // Contacts in category p move to q and those in q move to p; all other contacts keep their
    // category. For example, with p = 3 and q = 2, the 3s become 2s and the 2s become 3s.
    m.doc.remapCategories([p, q](qint32 c) { return c == p ? q : c == q ? p : c; });
    rebuild();
    // The selection follows the moved entry to its new row.
    m_list->setCurrentRow(q - 1);
    select(q - 1);
}

void TFCatEdit::moveUp()
{
    const int p = selectedPosition();
    // Position 1 cannot move up past position 0, and moveDown stops at the last position, count -
    // 1.
    if (p > 1 && p < m_work.count())
        swapWith(p, p - 1);
}

void TFCatEdit::moveDown()
{
    const int p = selectedPosition();
    if (p >= 1 && p < m_work.count() - 1)
        swapWith(p, p + 1);
}

void TFCatEdit::deleteCategory()
{
    const int p = selectedPosition();
    // Position 1 cannot be deleted, and with nothing selected nothing happens.
    if (p <= 1 || p >= m_work.count())
        return;
    warnOtherBooks();
    std::vector<CategoryTable::Entry> entries = m_work.entries();
    const int icon = entries[size_t(p)].iconIndex;
    if (icon >= 0 && icon < m_images.size())
        m_images.removeAt(icon);
    // Every later entry moves up one place, and icon indexes greater than p drop by one.
    for (int q = p; q + 1 < int(entries.size()); ++q) {
        entries[size_t(q)].name = entries[size_t(q + 1)].name;
        const int next = entries[size_t(q + 1)].iconIndex;
        entries[size_t(q)].iconIndex = next > p ? next - 1 : next;
    }
    entries.pop_back();
    m_work.setEntries(std::move(entries));
    // Contacts in the deleted category go to 0, and those above it move down one. Deleting 3 turns
    // 3 into 0, 4 into 3 and 5 into 4.
    m.doc.remapCategories([p](qint32 c) { return c > p ? c - 1 : c == p ? 0 : c; });
    {
        const QSignalBlocker quiet(m_list);
        // Cleared with signals quiet so that no select runs on a row that no longer matches.
        // rebuild then finds row -1 and restores nothing.
        m_list->setCurrentRow(-1);
    }
    rebuild();
    clearSelectionView();
}

void TFCatEdit::done(int result)
{
    // If done is reached again while FormClose runs, FormClose is not repeated. The dialog closes
    // even when FormClose returns false.
    if (!m_closing) {
        m_closing = true;
        FormClose();
        m_closing = false;
    }
    QDialog::done(result);
}

bool TFCatEdit::FormClose()
{
    if (m.showAllContacts)
        m.showAllContacts();
    // The flag is set in memory before anything is written, so it stays set even if a write below
    // fails.
    m.settings.CategoriesModified = true;
    // The "all" text is what the table file stores for position 0.
    const QString allText = m.filterText ? m.filterText(0) : CategoryTable::builtInAllText();
    // The folder is created first so that both files can be opened for writing.
    QDir().mkpath(QFileInfo(m.paths.categoryFile()).absolutePath());
    Status s = CategoryImages::saveFile(m.paths.imageListFile(), m_images);
    if (s)
        s = m_work.writeFile(m.paths.categoryFile(), allText);
    // The flag goes to the settings file with the files it points to, so
    // that leaving by Exit does not bring back the built-in categories.
    if (s) {
        IniFile ini(m.paths.settingsFile());
        s = m.settings.write(ini, &Settings::CategoriesModified);
    }
    // On any write failure the error is shown and the book is not saved.
    if (!s) {
        Dialogs::error(this, s.message);
        return false;
    }
    return m.saveBook ? m.saveBook() : true;
}
