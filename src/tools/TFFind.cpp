/*
 * Builds the find window and runs its searches. The typed text is put into the book's code page
 * and joined with the chosen field and the whole-field option into a FindEngine query, which
 * starts from the owner's current contact; a hit goes back to the owner to select. Next and
 * Previous step one place along the display order the owner supplies. The field picker is refilled
 * from a caption function each time the window opens, so applyLanguage only swaps that function,
 * and F3 runs the same search from an action on the owner's window.
 */
#include "tools/TFFind.h"

#include "book/BookState.h"
#include "core/Codec.h"
#include "settings/Texts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFFind::TFFind(const BookState &book, Host host, QWidget *parent)
    : QDialog(parent), m_book(book), m_host(std::move(host))
{
    setObjectName(QStringLiteral("FFind"));
    setModal(false);
    setWindowTitle(QStringLiteral("Find"));
    // The built-in captions; FormShow reads this function, so it must be set before FormShow runs
    // at the end of the constructor.
    m_fieldCaption = [](int entry) { return QString::fromLatin1(FindEngine::defaultCaption(entry)); };

    m_label1 = new QLabel(QStringLiteral("Find : "), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_label2 = new QLabel(QStringLiteral("In the field : "), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("ComboBox1"));
    m_field->setMaxVisibleItems(30);
    m_whole = new QCheckBox(QStringLiteral("Whole field only"), this);
    m_whole->setObjectName(QStringLiteral("CheckBox1"));
    m_button = new QPushButton(QStringLiteral("Find next"), this);
    m_button->setObjectName(QStringLiteral("CorelButton1"));
    m_button->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_label1, 0, 0);
    grid->addWidget(m_edit, 0, 1);
    grid->addWidget(m_label2, 1, 0);
    grid->addWidget(m_field, 1, 1);
    grid->addWidget(m_whole, 2, 1);
    grid->addWidget(m_button, 3, 1, Qt::AlignRight);

    connect(m_button, &QPushButton::clicked, this, [this] { findNext(); });

    m_findAgain = new QAction(this);
    m_findAgain->setObjectName(QStringLiteral("JvApplicationHotKey1"));
    m_findAgain->setShortcut(QKeySequence(Qt::Key_F3));
    // An application-wide shortcut, so F3 fires whichever window of the program has the focus.
    m_findAgain->setShortcutContext(Qt::ApplicationShortcut);
    connect(m_findAgain, &QAction::triggered, this, [this] { findNext(); });
    // The action lives on the owner's window, which is always shown, so the
    // key works while this window is hidden.
    (parent ? parent : static_cast<QWidget *>(this))->addAction(m_findAgain);

    // Fills the picker now, so the window can be used before showFind has ever run.
    FormShow();
}

void TFFind::setTexts(const QString &caption, const QString &button, const QString &checkbox, const QString &label1,
                      const QString &label2)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
    if (!button.isEmpty())
        m_button->setText(button);
    if (!checkbox.isEmpty())
        m_whole->setText(checkbox);
    if (!label1.isEmpty())
        m_label1->setText(label1);
    if (!label2.isEmpty())
        m_label2->setText(label2);
}

void TFFind::FormShow()
{
    m_field->clear();
    // Row i of the picker holds entry i + 1; findNext adds the 1 back.
    for (int e = 1; e <= FindEngine::EntryCount; ++e)
        m_field->addItem(m_fieldCaption(e));
    m_field->setCurrentIndex(0);
}

void TFFind::showFind()
{
    FormShow();
    show();
    raise();
    activateWindow();
    m_edit->setFocus();
}

int TFFind::findNext()
{
    bool lossless = true;
    // Texts compare as the book keeps them: in its code page, where UTF-8
    // bytes match exactly where the characters do.
    const QByteArray text = m_book.BookCodePage.encode(m_edit->text(), &lossless);
    // A character the book's code page cannot hold is in no contact.
    if (!lossless)
        return -1;
    // The field is the picker row plus one: the third row searches entry 3. Without a category
    // filter from the owner the query uses 0, every category.
    const FindEngine::Query query{text, m_field->currentIndex() + 1, m_whole->isChecked(),
                                  m_host.categoryFilter ? m_host.categoryFilter() : 0};
    // Without a current contact the search starts from -1.
    const int current = m_host.currentRecord ? m_host.currentRecord() : -1;
    const int found = FindEngine::search(m_book.Book, query, current);
    // A result of -1 leaves the owner's selection as it was.
    if (found >= 0 && m_host.selectRecord)
        m_host.selectRecord(found);
    return found;
}

int TFFind::TBNextClick()
{
    // With no display order from the owner there is nothing to step through.
    if (!m_host.displayOrder)
        return -1;
    const int n = FindEngine::next(m_host.displayOrder(), m_host.currentRecord ? m_host.currentRecord() : -1);
    if (n >= 0 && m_host.selectRecord)
        m_host.selectRecord(n);
    return n;
}

int TFFind::TBPreviousClick()
{
    if (!m_host.displayOrder)
        return -1;
    // Steps back from the current contact, or from -1 when the owner gives none.
    const int n = FindEngine::previous(m_host.displayOrder(), m_host.currentRecord ? m_host.currentRecord() : -1);
    if (n >= 0 && m_host.selectRecord)
        m_host.selectRecord(n);
    return n;
}

void TFFind::applyLanguage(const Texts &texts)
{
    setTexts(texts.FindCaption, texts.FindButton, texts.FindCheckbox, texts.FindLabel1, texts.FindLabel2);
    // The field picker is filled anew, from these, each time the window opens.
    const std::array<QString, 49> fields = texts.Fields;
    setFieldCaption([fields](int entry) { return entry >= 1 && entry <= 49 ? fields[size_t(entry - 1)] : QString(); });
}
