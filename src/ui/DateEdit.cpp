/*
 * A line edit for a date held as text, driven by a numeric format that is either given by the
 * caller or built from the locale. The constructor turns that format into an input mask, installs
 * a validator that refuses keystrokes which could no longer make a real date, and adds a calendar
 * button. setDateText decides for each text whether the mask applies: a text that fits keeps the
 * mask, any other drops it and is shown unchanged. date() and holdsStorableText() both read back
 * through dateText(), so they work the same with or without the mask.
 */
#include "ui/DateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QPainter>
#include <QValidator>
#include <QWidgetAction>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The locale's order of day, month and year with numeric fields only.
QString numericFormat(const QLocale &locale)
{
    // The short format gives only the order and the separator; each field is then forced to a
    // fixed width. For "M/d/yy", d is 2, M is 0 and y is 4, so the result is "MM/dd/yyyy".
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = f.indexOf(QLatin1Char('d')), m = f.indexOf(QLatin1Char('M')), y = f.indexOf(QLatin1Char('y'));
    // The first character that is neither a letter nor a space is taken as the separator; any
    // separator other than slash, dot or dash is then replaced by a slash.
    QChar sep = QLatin1Char('/');
    for (QChar c : f)
        if (!c.isLetter() && !c.isSpace()) {
            sep = c;
            break;
        }
    if (sep != QLatin1Char('/') && sep != QLatin1Char('.') && sep != QLatin1Char('-'))
        sep = QLatin1Char('/');
    struct Part
    {
        qsizetype pos;
        QString text;
    };
    // A field missing from the format falls back on position 0, 1 or 2 for day, month and year.
    std::array<Part, 3> parts = {{{d < 0 ? 0 : d, QStringLiteral("dd")},
                                  {m < 0 ? 1 : m, QStringLiteral("MM")},
                                  {y < 0 ? 2 : y, QStringLiteral("yyyy")}}};
    std::sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) { return a.pos < b.pos; });
    return parts[0].text + sep + parts[1].text + sep + parts[2].text;
}

QIcon calendarIcon()
{
    // A 16-pixel picture drawn in code: a white page with a red top band and a grid of six small
    // squares, so the button needs no file.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(70, 70, 90));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(200, 60, 50));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            p.fillRect(3 + c * 4, 8 + r * 3, 2, 2, QColor(90, 90, 110));
    return QIcon(pm);
}

// Accepts only what can still become a date that exists: a day 01 to 31, a
// month 01 to 12, a year 0001 to 9999, and once all are typed a real day
// ("31/04" and "29/02" of a common year are refused). A keystroke that
// would break this is undone as it is typed. Texts that do not fit the mask
// (shown as they are) are left alone.
class DateValidator : public QValidator
{
public:
    DateValidator(QString format, QObject *parent) : QValidator(parent), m_format(std::move(format)) {}

    State validate(QString &input, int &) const override
    {
        // A text of another length cannot be the mask's, so it is let through; the same holds
        // below for a separator out of place.
        if (input.size() != m_format.size())
            return Acceptable;
        struct Field
        {
            QString digits; // blanks where nothing is typed yet
            bool complete = true, blank = true;
        };
        Field day, month, year;
        // Each letter of the format sends its character to the day, month or year field, and a
        // place holding no digit is recorded as a space. For example, "3 /1 /    " gives day "3 ",
        // month "1 " and a blank year.
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar f = m_format[i];
            if (!f.isLetter()) {
                if (input[i] != f)
                    return Acceptable; // not the mask's shape: a foreign text
                continue;
            }
            Field &field = f == QLatin1Char('d') ? day : f == QLatin1Char('M') ? month : year;
            const QChar c = input[i];
            const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            field.digits += digit ? c : QLatin1Char(' ');
            field.complete &= digit;
            field.blank &= !digit;
        }
        // A wholly blank text is the empty date and is always allowed.
        if (day.blank && month.blank && year.blank)
            return Acceptable;
        // Checked before completeness, so a keystroke is refused as soon as the day or month can
        // no longer fit, e.g. a day that starts with 4.
        if (!twoDigitsFit(day.digits, 31) || !twoDigitsFit(month.digits, 12))
            return Invalid;
        // Year 0000 is refused once all four digits are in; a partly typed year is not checked
        // here.
        if (year.complete && year.digits.toInt() == 0)
            return Invalid;
        if (!day.complete || !month.complete || !year.complete)
            return Intermediate;
        // Only a complete text is checked against the calendar. "31/04/2001" has fitting fields,
        // but QDate rejects it, so the last keystroke is undone.
        return QDate(year.digits.toInt(), month.digits.toInt(), day.digits.toInt()).isValid() ? Acceptable : Invalid;
    }

private:
    // Whether two digit places (blank where not typed) can still make a
    // number from 1 to `max`.
    static bool twoDigitsFit(const QString &d, int max)
    {
        // With both places typed, the number must lie in 1..max, so "00" fails. With only the tens
        // typed, that digit must not exceed max/10: for a month, "1 " passes (1 ≤ 1) and "2 "
        // fails. A units digit alone always passes.
        const bool hasTens = d[0] != QLatin1Char(' '), hasUnits = d[1] != QLatin1Char(' ');
        const int tens = hasTens ? d[0].digitValue() : -1, units = hasUnits ? d[1].digitValue() : -1;
        if (hasTens && hasUnits) {
            const int v = tens * 10 + units;
            return v >= 1 && v <= max;
        }
        if (hasTens)
            return tens <= max / 10;
        return true;
    }

    QString m_format;
};

} // namespace

DateEdit::DateEdit(QWidget *parent, const QString &format, const QLocale &locale)
    : QLineEdit(parent), m_format(format.isEmpty() ? numericFormat(locale) : format)
{
    // Each format letter becomes the mask character 0, a digit that may be left blank, and
    // separators stay literal. "; " makes a space the blank character, so "dd/MM/yyyy" gives
    // "00/00/0000; ".
    for (QChar c : m_format)
        m_mask += c.isLetter() ? QLatin1Char('0') : c;
    m_mask += QStringLiteral("; ");
    setInputMask(m_mask);
    setMaxLength(int(m_format.size()));
    setValidator(new DateValidator(m_format, this));
    // setEditable enables and disables this trailing action along with the field.
    m_calendarAction = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    m_calendarAction->setObjectName(QStringLiteral("CalendarButton"));
    connect(m_calendarAction, &QAction::triggered, this, &DateEdit::showCalendar);
}

QString DateEdit::emptyText() const
{
    QString t = m_format;
    for (QChar &c : t)
        if (c.isLetter())
            c = QLatin1Char(' ');
    return t;
}

bool DateEdit::fitsMask(const QString &text) const
{
    // A text fits when it has the format's length, a digit or space at every letter, and the exact
    // separator everywhere else. "1/2/2000" fails on length and is shown without the mask.
    if (text.size() != m_format.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (m_format[i].isLetter()) {
            if (!text[i].isDigit() && text[i] != QLatin1Char(' '))
                return false;
        } else if (text[i] != m_format[i]) {
            return false;
        }
    }
    return true;
}

QString DateEdit::dateText() const
{
    // With the mask on, displayText keeps the blanks in untyped places, e.g. "  /  /    " for no
    // date; a text shown without the mask is returned as text().
    return inputMask().isEmpty() ? text() : displayText();
}

void DateEdit::setDateText(const QString &text)
{
    // An empty text, or one that fits, restores the mask if a foreign text had removed it. Any
    // other text drops the mask and lifts the length limit, so it shows in full.
    if (text.isEmpty() || fitsMask(text)) {
        if (inputMask().isEmpty()) {
            setMaxLength(int(m_format.size()));
            setInputMask(m_mask);
        }
    } else {
        setInputMask(QString());
        setMaxLength(std::numeric_limits<int>::max());
    }
    setText(text);
}

void DateEdit::clearDate()
{
    setDateText(QString());
}

bool DateEdit::holdsStorableText() const
{
    const QString t = dateText();
    // A blank text, the mask's empty text or a whole valid date may be stored; a partly typed date
    // parses to an invalid QDate and is refused.
    return t.trimmed().isEmpty() || t == emptyText() || date().isValid();
}

QDate DateEdit::date() const
{
    // Parsing with the format fails on a blank in any field, so an incomplete date reads back as
    // invalid.
    return QDate::fromString(dateText(), m_format);
}

void DateEdit::setDate(const QDate &date)
{
    setDateText(date.toString(m_format));
}

void DateEdit::setEditable(bool on)
{
    setReadOnly(!on);
    m_calendarAction->setEnabled(on);
}

void DateEdit::showCalendar()
{
    // A read-only field keeps its text: no calendar opens.
    if (isReadOnly())
        return;
    QMenu menu(this);
    auto *calendar = new QCalendarWidget(&menu);
    calendar->setObjectName(QStringLiteral("Calendar"));
    const QDate current = date();
    // The calendar starts at the date shown, or at today when there is none.
    calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    auto *action = new QWidgetAction(&menu);
    action->setDefaultWidget(calendar);
    menu.addAction(action);
    // A click writes the date through setDate, and so through setDateText and the mask, then
    // closes the menu, which ends exec.
    connect(calendar, &QCalendarWidget::clicked, &menu, [this, &menu](QDate d) {
        setDate(d);
        menu.close();
    });
    // The menu opens just below the field, with its right edge aligned to the field's right edge.
    menu.exec(mapToGlobal(QPoint(width() - menu.sizeHint().width(), height())));
}
