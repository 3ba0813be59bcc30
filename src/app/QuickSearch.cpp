#include "app/QuickSearch.h"

#include "app/ContactList.h"
#include "book/BookDocument.h"
#include "core/TextFold.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int ExpandAtMost = 1000;
}

QuickSearch::QuickSearch(BookDocument &doc, ContactList *list, QLineEdit *box, std::function<void()> relist,
                         QObject *parent)
    : QObject(parent), m_doc(doc), m_list(list), m_box(box), m_relist(std::move(relist))
{
    m_box->setClearButtonEnabled(true);
    m_box->installEventFilter(this);
    m_list->installEventFilter(this);
    m_index.setCodec(m_doc.codec());
    connect(m_box, &QLineEdit::textChanged, this, &QuickSearch::run);
    // The folded texts follow the book: only what changed is folded again.
    connect(&m_doc, &BookDocument::reset, this, [this] {
        // Another book: the words typed for the last one filter nothing of
        // it. The list is rebuilt for the new book right after.
        {
            const QSignalBlocker quiet(m_box);
            m_box->clear();
        }
        m_list->setSearchMatches(nullptr);
        m_list->setEmptyText(QString());
        m_lastMatches.reset();
        m_shown = -1;
        m_index.setCodec(m_doc.codec());
        updateEnabled();
        prepareLater();
        emit changed();
    });
    connect(&m_doc, &BookDocument::recordChanged, this, [this](int n) { m_index.recordChanged(n); });
    connect(&m_doc, &BookDocument::recordsInserted, this,
            [this](int first, int count) { m_index.recordsInserted(first, count); });
    connect(&m_doc, &BookDocument::recordsRemoved, this,
            [this](int first, int count) { m_index.recordsRemoved(first, count); });
    connect(&m_doc, &BookDocument::codePageChanged, this, [this] {
        m_index.setCodec(m_doc.codec());
        prepareLater();
    });
    connect(&m_doc, &BookDocument::encryptionChanged, this, [this] {
        // The texts of an encrypted book are no names: the search stops.
        m_index.setCodec(m_doc.codec());
        updateEnabled();
        prepareLater();
    });
    updateEnabled();
    prepareLater();
}

void QuickSearch::prepareLater()
{
    // Nothing is folded before the user first goes to the box: a book
    // opened and never searched costs no time and no memory.
    if (!m_wanted || m_preparing || m_doc.isEncrypted())
        return;
    m_preparing = true;
    QTimer::singleShot(0, this, &QuickSearch::prepareSlice);
}

void QuickSearch::prepareSlice()
{
    m_preparing = false;
    if (m_doc.isEncrypted())
        return;
    // A few milliseconds a slice, so the window stays quick meanwhile.
    if (!m_index.prepareSome(m_doc.state().Book, 2000))
        prepareLater();
}

void QuickSearch::setTexts(const Texts &texts)
{
    m_texts = texts;
    m_box->setAccessibleName(texts.name);
    updateEnabled();
}

bool QuickSearch::active() const
{
    return m_list->searching();
}

QString QuickSearch::text() const
{
    return m_box->text();
}

void QuickSearch::clear()
{
    if (m_box->text().isEmpty() && !active())
        return;
    m_box->clear();
}

void QuickSearch::refresh()
{
    if (active())
        run();
}

void QuickSearch::updateEnabled()
{
    const bool encrypted = m_doc.isEncrypted();
    if (encrypted && !m_box->text().isEmpty())
        m_box->clear();
    m_box->setEnabled(!encrypted);
    m_box->setPlaceholderText(encrypted ? m_texts.encrypted : m_texts.placeholder);
    m_box->setToolTip(encrypted ? m_texts.encrypted : m_texts.placeholder);
}

void QuickSearch::run()
{
    const QStringList words = m_doc.isEncrypted() ? QStringList() : searchWords(m_box->text());
    if (words.isEmpty()) {
        const bool was = active();
        m_list->setSearchMatches(nullptr);
        m_list->setEmptyText(QString());
        m_shown = -1;
        if (was) {
            m_relist();
            m_list->collapseAllGroups();
        }
        emit changed();
        return;
    }
    // Words that each hold one of the last search's words can only find
    // fewer contacts: only those need looking at again.
    const bool narrows = m_lastMatches && m_lastGeneration == m_index.generation()
                         && std::all_of(m_lastWords.begin(), m_lastWords.end(), [&words](const QString &old) {
                                return std::any_of(words.begin(), words.end(),
                                                   [&old](const QString &w) { return w.contains(old); });
                            });
    auto matches = std::make_shared<const std::vector<quint8>>(
        m_index.match(m_doc.state().Book, words, narrows ? m_lastMatches.get() : nullptr));
    m_lastWords = words;
    m_lastMatches = matches;
    m_lastGeneration = m_index.generation();
    m_list->setSearchMatches(matches);
    m_relist();
    m_shown = int(m_list->recordsInItemOrder().size());
    // What was found is in sight, in its letter groups, once it is few
    // enough to read through; the first letters typed in a large book find
    // thousands, and opening every group for them would slow each keystroke.
    if (m_shown <= ExpandAtMost)
        m_list->expandAllGroups();
    m_list->setEmptyText(m_shown == 0 ? m_texts.empty.arg(m_box->text().simplified()) : QString());
    emit changed();
}

bool QuickSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::FocusIn && !m_wanted) {
        m_wanted = true;
        prepareLater();
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_box && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        if (m_box->text().isEmpty())
            m_list->setFocus();
        else
            m_box->clear();
        return true;
    }
    if (watched == m_list && key->text() == QLatin1String("/") && m_box->isEnabled()) {
        m_box->setFocus(Qt::ShortcutFocusReason);
        m_box->selectAll();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
