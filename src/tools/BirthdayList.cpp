/*
 * Builds the birthday reminders of a book. scan() parses each record's Birthday text as a short
 * date and passes each valid date with the contact's name to add(). add() keeps a row only when
 * the next birthday falls fewer than `reminder` days ahead. nextBirthday() picks this year's
 * anniversary, or next year's once this year's has passed.
 */
#include "tools/BirthdayList.h"

#include "book/BookState.h"
#include "core/ShortDate.h"

namespace {

// The birthday in `year`; 29 February moves to 1 March in common years.
QDate anniversaryIn(QDate birth, int year)
{
    // A 29 February birth in 2023 gives 1 March 2023; QDate(2023, 2, 29) would be an invalid date.
    if (birth.month() == 2 && birth.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 3, 1);
    return QDate(year, birth.month(), birth.day());
}

} // namespace

QDate BirthdayList::nextBirthday(QDate birth, QDate today)
{
    QDate next = anniversaryIn(birth, today.year());
    // Only a day strictly before today moves on a year, so a birthday falling on today stays at 0
    // days.
    if (next < today)
        next = anniversaryIn(birth, today.year() + 1);
    return next;
}

std::optional<QDate> BirthdayList::birthDateOf(QByteArrayView text)
{
    // Any valid date in the short date format, "05/03/1990" as well as
    // "15/03/1990"; texts that are no such date are passed over.
    const QDate d = ShortDate::parse(text);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

void BirthdayList::add(int record, QByteArrayView name, QDate birth, QDate today, int reminder)
{
    // Invalid dates and births after today give no row; no error is reported.
    if (!birth.isValid() || !today.isValid() || birth > today)
        return;
    const QDate next = nextBirthday(birth, today);
    const qint64 days = today.daysTo(next);
    // The window is half-open: with reminder 365 a birthday 364 days away is listed and one 365
    // days away is not; reminder 0 or less lists nobody.
    if (days >= reminder)
        return;
    // Born 15/03/1990 with today 10/03/2024: next is 15/03/2024, days 5, age 2024 - 1990 = 34.
    m_rows.push_back({name.toByteArray(), int(days), next.year() - birth.year(), record});
}

void BirthdayList::scan(const BookState &book, QDate today, int reminder)
{
    clear();
    // The list is already cleared, so an encrypted book leaves it empty.
    if (book.BookEncrypted != 0)
        return;
    for (int n = 0; n < book.BookCount(); ++n) {
        const TEnreg &r = book.Book[size_t(n)];
        const std::optional<QDate> birth = birthDateOf(r.text(TEnreg::Birthday));
        if (!birth)
            continue;
        QByteArray name = r.textCopy(TEnreg::Name);
        name += ' ';
        name += r.text(TEnreg::Surname);
        add(n, name, *birth, today, reminder);
    }
}
