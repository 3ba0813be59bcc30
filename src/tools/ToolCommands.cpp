/*
 * Creates the find, birthday and duplicate windows over the owner's document and window, and
 * passes the menu commands on to them. The birthday list lives here: scanBirthdays builds it from
 * the book, today's date and the reminder setting, and clearBirthdays empties it, and each then
 * hands it to the birthday window. A row chosen there comes back through JBirthdayClick, which
 * selects that contact only if it is still the same one.
 */
#include "tools/ToolCommands.h"

#include "book/BookDocument.h"
#include "settings/Settings.h"
#include "tools/TFBirthday.h"
#include "tools/TFDuplicates.h"
#include "tools/TFFind.h"

#include <QDate>

ToolCommands::ToolCommands(Context context, QObject *parent) : QObject(parent), m(std::move(context))
{
    TFFind::Host host;
    host.currentRecord = m.currentRecord;
    host.categoryFilter = m.categoryFilter;
    host.displayOrder = m.displayOrder;
    // Selection goes through this object's context, as it does for the duplicate window.
    host.selectRecord = [this](int n) { m.selectRecord(n); };
    m_find = new TFFind(m.doc.state(), std::move(host), m.window);
    m_birthday = new TFBirthday(m.window);
    connect(m_birthday, &TFBirthday::recordChosen, this, &ToolCommands::JBirthdayClick);
    m_duplicates = new TFDuplicates(m.doc, {[this](int n) { m.selectRecord(n); }}, m.window);
}

void ToolCommands::showDuplicates()
{
    m_duplicates->run();
}

void ToolCommands::showFind()
{
    m_find->showFind();
}

void ToolCommands::findNext()
{
    m_find->TBNextClick();
}

void ToolCommands::findPrevious()
{
    m_find->TBPreviousClick();
}

void ToolCommands::showBirthdays()
{
    m_birthday->showCentred();
}

void ToolCommands::scanBirthdays()
{
    // The rows keep the record numbers and names the book has at this moment.
    m_birthdays.scan(m.doc.state(), QDate::currentDate(), m.settings.Reminder);
    m_birthday->setList(m_birthdays, m.doc.codec());
}

void ToolCommands::clearBirthdays()
{
    m_birthdays.clear();
    m_birthday->setList(m_birthdays);
}

void ToolCommands::showBirthdaysIfAny()
{
    // Shown only when there are rows, the setting asks for it, and the book is not encrypted.
    if (!m_birthdays.isEmpty() && m.settings.ShowBirthday && !m.doc.isEncrypted())
        m_birthday->showCentred();
}

void ToolCommands::JBirthdayClick(int record)
{
    // The rows belong to the book as it was loaded; after a deletion the
    // number may name another contact, who must not be selected instead.
    for (const BirthdayList::Row &row : m_birthdays.rows()) {
        if (row.record != record || !m.doc.isValid(record))
            continue;
        const TEnreg &r = m.doc.record(record);
        QByteArray name = r.textCopy(TEnreg::Name);
        name += ' ';
        name += r.text(TEnreg::Surname);
        // Name, a space, then surname, compared as stored; on a mismatch nothing is selected, and
        // the loop ends at the first row for this record either way.
        if (name == row.name)
            m.selectRecord(record);
        return;
    }
}
