/*
 * Works out what each column of a contact file's heading line holds and turns birthday texts into
 * the book's "dd/MM/yyyy". fromHeadings first decides the file's date order from its headings. It
 * then gives each heading a role, trying three sources in turn: the numbered "Family n - part"
 * pattern, the LayoutHeadings table, and finally FieldHeadings::fieldFor. A second pass links
 * values and address parts to their type columns and drops incomplete birthday parts. birthday and
 * birthdayOf share isDigits, number and dayFirst to validate and format dates.
 */
#include "book/ColumnRoles.h"

#include "book/FieldHeadings.h"
#include "book/FieldTable.h"
#include "book/NotesOverflow.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

namespace ColumnRoles {

namespace {

// clang-format off
constexpr KindInfo Kinds[KindCount] = {
    {Kind::Phone,      NotesOverflow::Phone,       {10, 11, 12}},
    {Kind::HomeFax,    NotesOverflow::HomeFax,     {13, 0, 0}},
    {Kind::Mobile,     NotesOverflow::Mobile,      {15, 0, 0}},
    {Kind::Pager,      NotesOverflow::Pager,       {16, 0, 0}},
    {Kind::WorkPhone,  NotesOverflow::WorkPhone,   {14, 34, 36}},
    {Kind::WorkFax,    NotesOverflow::WorkFax,     {35, 37, 0}},
    {Kind::WorkMobile, NotesOverflow::WorkMobile,  {40, 0, 0}},
    {Kind::Email,      NotesOverflow::Email,       {17, 18, 19}},
    {Kind::WorkEmail,  NotesOverflow::WorkEmail,   {42, 43, 44}},
    {Kind::Web,        NotesOverflow::WebSite,     {20, 21, 0}},
    {Kind::WorkWeb,    NotesOverflow::WorkWebSite, {45, 0, 0}},
};

// What the type texts of the layouts say, compared as FieldHeadings
// compares headings (case, blanks and punctuation aside: "* Home Fax" is
// "homefax"). A type not listed is the family's plain kind.
struct TypeWord
{
    Family family;
    const char16_t *word;
    Kind kind;
};
constexpr TypeWord TypeWords[] = {
    {Family::Phone, u"mobile", Kind::Mobile},      {Family::Phone, u"cell", Kind::Mobile},
    {Family::Phone, u"cellular", Kind::Mobile},    {Family::Phone, u"mobile phone", Kind::Mobile},
    {Family::Phone, u"iphone", Kind::Mobile},      {Family::Phone, u"home", Kind::Phone},
    {Family::Phone, u"work", Kind::WorkPhone},     {Family::Phone, u"business", Kind::WorkPhone},
    {Family::Phone, u"office", Kind::WorkPhone},   {Family::Phone, u"company main", Kind::WorkPhone},
    {Family::Phone, u"home fax", Kind::HomeFax},   {Family::Phone, u"fax", Kind::HomeFax},
    {Family::Phone, u"work fax", Kind::WorkFax},   {Family::Phone, u"business fax", Kind::WorkFax},
    {Family::Phone, u"pager", Kind::Pager},        {Family::Phone, u"work pager", Kind::Pager},
    {Family::Phone, u"work mobile", Kind::WorkMobile}, {Family::Phone, u"business mobile", Kind::WorkMobile},
    {Family::Email, u"work", Kind::WorkEmail},     {Family::Email, u"business", Kind::WorkEmail},
    {Family::Web, u"work", Kind::WorkWeb},         {Family::Web, u"business", Kind::WorkWeb},
    {Family::Address, u"work", Kind::WorkPhone},   {Family::Address, u"business", Kind::WorkPhone},
};

// Headings whose role is more than "fills field n": parts of a name or an
// address given in a column of their own, a second phone of a kind, the
// year, month and day of a birthday, a name to show.
struct LayoutHeading
{
    const char16_t *heading;
    Role::Type type;
    int field;
    Role::Join join;
    // Copied into the role for every match, but only Routed rows read it as the kind their value
    // goes to.
    Kind kind;
};
// Matched with words(), first entry first; a match stops the search. Join tells how a second
// column of the same field is added: Blank joins a middle name to field 1 with a space, and
// NewLine adds street lines to fields 5 and 25.
constexpr LayoutHeading LayoutHeadings[] = {
    {u"Middle Name",       Role::Field, 1,  Role::Blank,   Kind::Phone},
    {u"Additional Name",   Role::Field, 1,  Role::Blank,   Kind::Phone},
    {u"Suffix",            Role::Field, 2,  Role::Blank,   Kind::Phone},
    {u"Name Suffix",       Role::Field, 2,  Role::Blank,   Kind::Phone},
    {u"Home Street 2",     Role::Field, 5,  Role::NewLine, Kind::Phone},
    {u"Home Street 3",     Role::Field, 5,  Role::NewLine, Kind::Phone},
    {u"Home Address 2",    Role::Field, 5,  Role::NewLine, Kind::Phone},
    {u"Business Street 2", Role::Field, 25, Role::NewLine, Kind::Phone},
    {u"Business Street 3", Role::Field, 25, Role::NewLine, Kind::Phone},
    {u"Work Address 2",    Role::Field, 25, Role::NewLine, Kind::Phone},
    {u"Business Phone 2",  Role::Routed, 0, Role::Replace, Kind::WorkPhone},
    {u"Car Phone",         Role::Routed, 0, Role::Replace, Kind::Phone},
    {u"Primary Phone",     Role::Routed, 0, Role::Replace, Kind::Phone},
    {u"Display Name",      Role::DisplayName, 0, Role::Replace, Kind::Phone},
    {u"Name",              Role::DisplayName, 0, Role::Replace, Kind::Phone},
    {u"Birth Year",        Role::BirthYear, 0, Role::Replace, Kind::Phone},
    {u"Birth Month",       Role::BirthMonth, 0, Role::Replace, Kind::Phone},
    {u"Birth Day",         Role::BirthDay, 0, Role::Replace, Kind::Phone},
};

// Headings only the month-first layout writes: with one of them, its
// birthdays read "M/d/yyyy".
constexpr const char16_t *MonthFirstSigns[] = {u"Home Street", u"Business Street", u"E-mail Display Name"};
// clang-format on

// Headings are told apart by their words, case aside: "Birth Day" is not
// "Birthday", which FieldHeadings' looser comparison would make one.
QString words(QStringView heading)
{
    // simplified() trims and collapses inner runs of blanks, so "  birth   Day" becomes "birth
    // day", which still differs from "birthday".
    return heading.toString().simplified().toCaseFolded();
}

// "Phone 2 - Type": the family, the number and the part after the dash.
struct Numbered
{
    Family family;
    QString key;  // family and number, to pair a value with its type
    QString part; // normalized: "type", "label", "value", "street", ...
};

// Splits a numbered heading, so "E-mail 2 - Type" gives family Email, key "email 2" and part
// "type". A heading that does not fit the pattern returns false and leaves out untouched.
bool numbered(const QString &heading, Numbered &out)
{
    // Anchored at both ends; the lazy last group keeps trailing blanks out of the part.
    static const QRegularExpression
        re(QStringLiteral("^\\s*(e-?mail|phone|website|web site|address)\\s*(\\d+)\\s*-\\s*(.+?)\\s*$"),
           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(heading);
    if (!m.hasMatch())
        return false;
    const QString family = FieldHeadings::normalized(m.captured(1));
    // Only "email" (from "e-mail" or "email") starts with 'e', so the fall-through case is the two
    // website spellings.
    out.family = family == QLatin1String("phone")     ? Family::Phone
                 : family == QLatin1String("address") ? Family::Address
                 : family.startsWith(u'e')            ? Family::Email
                                                      : Family::Web;
    // Built from the normalized family, so "E-mail 1 - Value" and "Email 1 - Type" share the key
    // "email 1" and pair up.
    out.key = family + u' ' + m.captured(2);
    out.part = FieldHeadings::normalized(m.captured(3));
    return true;
}

// Takes an already normalized part; "extendedaddress" and "pobox" both become an extra line. An
// unknown part returns false and leaves out unchanged.
bool addressPart(const QString &part, AddressPart &out)
{
    static const QHash<QString, AddressPart> parts = {
        {QStringLiteral("street"), AddressPart::Street},   {QStringLiteral("extendedaddress"), AddressPart::ExtraLine},
        {QStringLiteral("pobox"), AddressPart::ExtraLine}, {QStringLiteral("city"), AddressPart::City},
        {QStringLiteral("region"), AddressPart::Region},   {QStringLiteral("postalcode"), AddressPart::PostalCode},
        {QStringLiteral("country"), AddressPart::Country},
    };
    const auto it = parts.constFind(part);
    if (it == parts.constEnd())
        return false;
    out = *it;
    return true;
}

// Empty text is not a number, and only ASCII '0' to '9' count.
bool isDigits(QByteArrayView t)
{
    if (t.isEmpty())
        return false;
    for (const char c : t)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Reads at most six digits so the result stays below 1000000 and cannot overflow; callers check
// isDigits first. "0012" gives 12.
int number(QByteArrayView t)
{
    int n = 0;
    for (const char c : t.first(std::min<qsizetype>(t.size(), 6)))
        n = n * 10 + (c - '0');
    return n;
}

// Zero-padded "dd/MM/yyyy", e.g. (1990, 3, 7) gives "07/03/1990". Years outside 1 to 9999 would
// not fit four digits, and dates that do not exist, such as 2023-02-29, give an empty array.
QByteArray dayFirst(int y, int m, int d)
{
    if (!QDate::isValid(y, m, d) || y < 1 || y > 9999)
        return {};
    char out[10] = {char('0' + d / 10),   char('0' + d % 10),       '/',
                    char('0' + m / 10),   char('0' + m % 10),       '/',
                    char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                    char('0' + y % 10)};
    return QByteArray(out, 10);
}

} // namespace

std::span<const KindInfo> kinds()
{
    return Kinds;
}

const KindInfo &info(Kind kind)
{
    // Indexes Kinds by the enum's value, so the table's rows must stay in the enum's order.
    return Kinds[int(kind)];
}

// The zeros that end a fields list never match, so field 0 has no kind. Field 35, for example,
// gives WorkFax.
bool kindOfField(int field, Kind &kind)
{
    for (const KindInfo &k : Kinds)
        for (const int f : k.fields)
            if (f == field && f != 0) {
                kind = k.kind;
                return true;
            }
    return false;
}

// Type texts are compared after normalizing, and the first table row of the family wins. "Work
// Fax" for a phone becomes "workfax", which gives WorkFax. An address with no known word becomes
// Phone, which stands for private.
Kind kindOfType(Family family, QStringView typeText)
{
    // The table's words compared as headings are, worked out once.
    static const std::vector<QString> words = [] {
        std::vector<QString> w;
        for (const TypeWord &t : TypeWords)
            w.push_back(FieldHeadings::normalized(QStringView(t.word)));
        return w;
    }();
    const QString t = FieldHeadings::normalized(typeText);
    for (size_t i = 0; i < std::size(TypeWords); ++i)
        if (TypeWords[i].family == family && words[i] == t)
            return TypeWords[i].kind;
    switch (family) {
    case Family::Email: return Kind::Email;
    case Family::Web: return Kind::Web;
    default: return Kind::Phone;
    }
}

std::vector<Role> fromHeadings(const QStringList &headings, const QStringList &captions)
{
    std::vector<Role> roles(size_t(headings.size()));
    // A single sign anywhere in the headings switches the whole file to month first; the order is
    // used only by the birthday field's role.
    DateOrder order = DateOrder::DayFirst;
    for (const QString &h : headings)
        for (const char16_t *sign : MonthFirstSigns)
            if (words(h) == words(QStringView(sign)))
                order = DateOrder::MonthFirst;

    // typeColumns maps a key to its type column, and a later one with the same key replaces it.
    // addressGroups numbers the address keys in the order they are first seen.
    QHash<QString, int> typeColumns, addressGroups;
    std::vector<QString> keys(roles.size());
    // Indexed by field number, which has already been checked to lie in range; it marks fields
    // that an earlier column already fills.
    std::array<bool, 49> claimed{};
    bool year = false, month = false, day = false;
    for (int i = 0; i < headings.size(); ++i) {
        Role &r = roles[size_t(i)];
        const QString &h = headings[i];
        Numbered n;
        // Every numbered heading ends here. One whose part is not known keeps the None role but
        // still records its key and family.
        if (numbered(h, n)) {
            keys[size_t(i)] = n.key;
            r.family = n.family;
            if (n.part == QLatin1String("type") || n.part == QLatin1String("label")) {
                r.type = Role::TypeOf;
                typeColumns.insert(n.key, i);
            } else if (n.family != Family::Address && n.part == QLatin1String("value")) {
                r.type = Role::Routed;
            } else if (n.family == Family::Address && addressPart(n.part, r.part)) {
                r.type = Role::Address;
                // A new key takes the count of keys seen so far; a key seen before keeps its
                // group. For example, "Address 1 - Street", "Address 1 - City" and "Address 2 -
                // Street" give the groups 0, 0 and 1.
                r.group = int(addressGroups.size());
                r.group = addressGroups.value(n.key, r.group);
                addressGroups.insert(n.key, r.group);
            }
            continue;
        }
        bool special = false;
        for (const LayoutHeading &l : LayoutHeadings) {
            if (words(h) != words(QStringView(l.heading)))
                continue;
            special = true;
            r.type = l.type;
            r.field = l.field;
            r.join = l.join;
            r.kind = l.kind;
            year |= l.type == Role::BirthYear;
            month |= l.type == Role::BirthMonth;
            day |= l.type == Role::BirthDay;
            break;
        }
        if (special)
            continue;
        const int f = FieldHeadings::fieldFor(h, captions);
        if (f < 1 || f > FieldTable::ContactFieldCount)
            continue;
        r = Role::forField(f);
        if (f == FieldTable::BirthdayField)
            r.order = order;
        // A second column of field 15 becomes a routed Mobile value, so it fills the next free
        // mobile field or goes to the notes. A field with no kind adds its text as another line.
        if (claimed[size_t(f)]) {
            // A second column of one field: another value of its kind, or
            // one more line of it, never a value over the first.
            Kind k;
            if (kindOfField(f, k)) {
                r.type = Role::Routed;
                r.kind = k;
            } else {
                r.join = Role::NewLine;
            }
        }
        claimed[size_t(f)] = true;
    }
    // Values and addresses find their type columns, wherever those stand;
    // the parts of a birthday count only all together.
    for (size_t i = 0; i < roles.size(); ++i) {
        Role &r = roles[i];
        // Done in a second pass because a type column may stand after its value column. It is left
        // at -1 when the value has no type column.
        if ((r.type == Role::Routed || r.type == Role::Address) && !keys[i].isEmpty())
            r.typeColumn = typeColumns.value(keys[i], -1);
        // Only numbered values are affected here. Routed roles from the table or from repeated
        // fields have no key and keep their own kind.
        if (r.type == Role::Routed && keys[i].isEmpty() == false && r.typeColumn < 0)
            r.kind = kindOfType(r.family, {});
        const bool birthPart = r.type == Role::BirthYear || r.type == Role::BirthMonth || r.type == Role::BirthDay;
        // "Birth Day" without year and month columns becomes None, so a day column alone never
        // makes a birthday.
        if (birthPart && !(year && month && day))
            r = Role();
    }
    return roles;
}

QByteArray birthday(QByteArrayView text, DateOrder order)
{
    const QByteArrayView t = text.trimmed();
    const QList<QByteArrayView> iso = [&] {
        QList<QByteArrayView> parts;
        qsizetype from = 0;
        // Runs one step past the end so that the last part is added. Empty text gives a single
        // empty part, which fails the check for three parts.
        for (qsizetype i = 0; i <= t.size(); ++i)
            if (i == t.size() || t[i] == '-' || t[i] == '/') {
                parts << t.sliced(from, i - from);
                from = i + 1;
            }
        return parts;
    }();
    if (iso.size() == 3 && isDigits(iso[0]) && isDigits(iso[1]) && isDigits(iso[2])) {
        // Text that mixes '-' and '/' fits neither form and is returned as read.
        const bool dashes = t.contains('-') && !t.contains('/');
        const bool slashes = t.contains('/') && !t.contains('-');
        // "1990-3-7" gives "07/03/1990"; a date that does not exist falls through.
        if (dashes && iso[0].size() == 4 && iso[1].size() <= 2 && iso[2].size() <= 2) {
            const QByteArray d = dayFirst(number(iso[0]), number(iso[1]), number(iso[2]));
            if (!d.isEmpty())
                return d;
        }
        if (slashes && order == DateOrder::MonthFirst && iso[0].size() <= 2 && iso[1].size() <= 2) {
            if (number(iso[0]) == 0 && number(iso[1]) == 0 && number(iso[2]) == 0)
                return {}; // how that layout writes "no birthday"
            // "3/7/1990" gives "07/03/1990"; a two-digit year such as "3/7/90" is kept as read.
            if (iso[2].size() == 4) {
                const QByteArray d = dayFirst(number(iso[2]), number(iso[0]), number(iso[1]));
                if (!d.isEmpty())
                    return d;
            }
        }
    }
    // Returns the untrimmed input, blanks included.
    return text.toByteArray();
}

QByteArray birthdayOf(QByteArrayView year, QByteArrayView month, QByteArrayView day, QByteArray &leftOver)
{
    year = year.trimmed();
    month = month.trimmed();
    day = day.trimmed();
    // Cleared first so that text left over from an earlier row never carries over.
    leftOver.clear();
    if (year.isEmpty() && month.isEmpty() && day.isEmpty())
        return {};
    if (isDigits(year) && isDigits(month) && isDigits(day) && year.size() == 4 && month.size() <= 2
        && day.size() <= 2) {
        const QByteArray d = dayFirst(number(year), number(month), number(day));
        if (!d.isEmpty())
            return d;
    }
    // Joined with dashes as read, so year "1990", an empty month and day "7" give "1990--7".
    leftOver = year.toByteArray() + '-' + month.toByteArray() + '-' + day.toByteArray();
    return {};
}

} // namespace ColumnRoles
