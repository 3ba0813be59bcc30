/*
 * Builds the template editor's tag menu: three submenus whose entries each carry a macro string in
 * their action data and emit macroChosen with it when triggered. The constructor fixes the
 * entries' order, and applyLanguage depends on that order: the global entries are matched to text
 * keys by their position in m_globalEntries, and the contact entries by their position in the
 * Contact submenu, which holds nothing but one action per field, in field number order.
 */
#include "exchange/TagMenu.h"

#include "book/FieldTable.h"
#include "settings/Texts.h"

namespace {

// A field caption as a menu shows it: an "&" in it is a character, not an
// access key.
QString menuCaption(QString caption)
{
    // A caption such as "Name & title" becomes "Name && title", so the menu shows the ampersand
    // instead of underlining the next letter.
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// An empty text leaves the title as it is. Inside TagMenu this helper is hidden by the member
// QMenu::setTitle, so applyLanguage reaches it as ::setTitle.
void setTitle(QMenu *menu, const QString &text)
{
    if (!text.isEmpty())
        menu->setTitle(text);
}

} // namespace

TagMenu::TagMenu(QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("TagMenu"));
    setTitle(QStringLiteral("Insert special tag"));
    m_general = addMenu(QStringLiteral("General"));
    m_general->setObjectName(QStringLiteral("TagGeneral"));
    m_file = addMenu(QStringLiteral("File"));
    m_file->setObjectName(QStringLiteral("TagFile"));
    m_contact = addMenu(QStringLiteral("Contact"));
    m_contact->setObjectName(QStringLiteral("TagContact"));

    // The list order is Date, Time, Filename, full path, contact count, file size, Begin list, End
    // list; applyLanguage gives entry i the key "Export.FileSubMenu" followed by i + 4.
    m_globalEntries << addEntry(m_general, QStringLiteral("Current date"), QStringLiteral("$$DATE"))
                    << addEntry(m_general, QStringLiteral("Current time"), QStringLiteral("$$TIME"))
                    << addEntry(m_file, QStringLiteral("Filename"), QStringLiteral("$$FILENAME"))
                    << addEntry(m_file, QStringLiteral("Filename with full path"), QStringLiteral("$$FILEPATH"))
                    << addEntry(m_file, QStringLiteral("Number of contacts"), QStringLiteral("$$TOTALCONTACTS"))
                    << addEntry(m_file, QStringLiteral("File size"), QStringLiteral("$$FILESIZE"));
    m_file->addSeparator();
    m_globalEntries << addEntry(m_file, QStringLiteral("Begin list"), QStringLiteral("$$ITEM_BEGIN"))
                    << addEntry(m_file, QStringLiteral("End list"), QStringLiteral("$$ITEM_END"));
    // Added in field number order, so the Contact submenu's action at index n - 1 is field n.
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n) {
        const FieldInfo &f = *FieldTable::byNumber(n);
        addEntry(m_contact, menuCaption(QLatin1String(f.caption)), QLatin1String(f.macro));
    }
}

QAction *TagMenu::addEntry(QMenu *menu, const QString &caption, const QString &macro)
{
    QAction *a = menu->addAction(caption);
    a->setData(macro);
    // The macro is captured by value, so each action emits its own text.
    connect(a, &QAction::triggered, this, [this, macro] { emit macroChosen(macro); });
    return a;
}

QString TagMenu::macroOf(const QAction *entry)
{
    return entry ? entry->data().toString() : QString();
}

void TagMenu::applyLanguage(const Texts &texts)
{
    const auto text = [&texts](int n) { return texts.text("Export", QStringLiteral("Export.FileSubMenu%1").arg(n)); };
    const QString title = texts.text("Export", "Export.FileMenu");
    if (!title.isEmpty())
        setTitle(title);
    ::setTitle(m_general, text(1));
    ::setTitle(m_file, text(2));
    ::setTitle(m_contact, text(3));
    for (qsizetype i = 0; i < m_globalEntries.size(); ++i)
        if (const QString t = text(int(i) + 4); !t.isEmpty())
            m_globalEntries[i]->setText(t);
    const QList<QAction *> fields = m_contact->actions();
    // Bounded by both counts, so a submenu with fewer actions than fields is not indexed past its
    // end.
    for (int n = 1; n <= FieldTable::ContactFieldCount && n <= fields.size(); ++n)
        if (const QString caption = texts.field(n); !caption.isEmpty())
            fields[n - 1]->setText(menuCaption(caption));
}
