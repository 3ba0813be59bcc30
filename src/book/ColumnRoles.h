#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <span>
#include <vector>

// What each column of a delimited file holds, beyond "this column fills
// field n": the layouts of the contact files that spreadsheets and mail
// programs write. One table says it all, so that no program's layout is
// code of its own:
//
// - A value whose kind is given per row in a column beside it ("Phone 1 -
//   Type" = "Mobile" beside "Phone 1 - Value") goes to the first free field
//   of that kind: mobile, home, work, home fax, work fax, pager...
// - A value with no free field of its kind left goes to the notes as a line
//   "kind: value"; it never lands in a field of another kind.
// - Year, month and day columns make one birthday; a day-of-month column
//   alone is never taken for the birthday.
// - A birthday written "yyyy-mm-dd", or in a layout whose date order is
//   known (month first for the mail program that writes "Home Street" and
//   "Business Street"), is stored as the book's "dd/MM/yyyy"; any other text
//   is kept as read, never guessed day-or-month.
namespace ColumnRoles {

// Kinds of value that several fields take in turn.
enum class Kind : unsigned char {
    Phone,
    HomeFax,
    Mobile,
    Pager,
    WorkPhone,
    WorkFax,
    WorkMobile,
    Email,
    WorkEmail,
    Web,
    WorkWeb,
};
inline constexpr int KindCount = 11;

struct KindInfo
{
    Kind kind;
    const char *notesWord;     // "kind" of the notes line
    std::array<int, 3> fields; // caption numbers taking it in order, 0 ends
};
std::span<const KindInfo> kinds();
const KindInfo &info(Kind kind);
// The kind whose fields hold caption number n, if any.
bool kindOfField(int field, Kind &kind);

// The families of values whose kind a "Type" (or "Label") column chooses.
enum class Family : unsigned char { Phone, Email, Web, Address };

// The kind a type text names for a family ("* Home", "Mobile", "Work Fax";
// anything unknown is the family's plain kind: a phone, an e-mail, a web
// site). For addresses, WorkPhone stands for a business address and Phone
// for a private one.
Kind kindOfType(Family family, QStringView typeText);

// The parts of an address that a layout gives in columns of their own.
enum class AddressPart : unsigned char { Street, ExtraLine, City, Region, PostalCode, Country };

enum class DateOrder : unsigned char { DayFirst, MonthFirst };

struct Role
{
    enum Type : unsigned char {
        None,
        Field,   // fills `field`; `join` says what a second column of it does
        Routed,  // a value of `kind`, or of the kind column `typeColumn` names per row
        TypeOf,  // names the kind of other columns' values, row by row
        Address, // `part` of an address whose kind `typeColumn` names (else private)
        BirthYear,
        BirthMonth,
        BirthDay,
        DisplayName, // the first name when a row gives neither first name nor surname
    };
    enum Join : unsigned char { Replace, NewLine, Blank };

    Type type = None;
    int field = 0;           // Field
    Join join = Replace;     // Field
    Kind kind = Kind::Phone; // Routed without a type column
    Family family = Family::Phone;
    int typeColumn = -1; // Routed, Address
    int group = -1;      // Address: which address of the row
    AddressPart part = AddressPart::Street;
    DateOrder order = DateOrder::DayFirst; // Field 48

    static Role forField(int n)
    {
        Role r;
        if (n >= 1 && n <= 48) {
            r.type = Field;
            r.field = n;
        }
        return r;
    }
    bool isField() const { return type == Field; }
};

// The roles of the columns named by a first line's headings. `captions` are
// the field captions of the language in use (caption n at index n-1).
std::vector<Role> fromHeadings(const QStringList &headings, const QStringList &captions = {});

// A birthday text as the book keeps it: "yyyy-mm-dd" (and, month first,
// "M/d/yyyy") of an existing date become "dd/MM/yyyy"; the "0/0/00" that
// stands for no date in month-first files becomes empty; anything else is
// returned unchanged.
QByteArray birthday(QByteArrayView text, DateOrder order);

// Year, month and day columns as one birthday: "dd/MM/yyyy" when they make
// an existing date; empty when all three are empty; otherwise empty, and
// `leftOver` gets the parts as read for the notes.
QByteArray birthdayOf(QByteArrayView year, QByteArrayView month, QByteArrayView day, QByteArray &leftOver);

} // namespace ColumnRoles
