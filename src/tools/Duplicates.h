#pragma once

#include "book/BookCodec.h"
#include "book/TEnreg.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <map>
#include <span>
#include <vector>

class BookDocument;
class BookState;

// Contacts that are likely the same person, and merging them into one.
//
// Two contacts are linked when they share an e-mail address (compared
// without regard to case or surrounding blanks), a phone number (digits
// only, "+33" and "0033" being the same international prefix), or a name
// (compared without regard to case, accents, punctuation and word order,
// first name and surname taken together: "Smith, John" in the first-name
// field is "John" "Smith"). Linked contacts form a group, and a link of a
// link is a link: each key is hashed once, never compared with every other
// contact.
namespace Duplicates {

// Why a group was formed: its strongest link, e-mail the strongest.
enum class Reason : quint8 { None = 0, Name = 1, Phone = 2, Email = 3 };
// "email", "phone" or "name", as zdl prints it; empty for None.
QLatin1StringView reasonWord(Reason r);

// The e-mail fields: the private ones and the business ones.
inline constexpr std::array<int, 6> EmailSlots = {TEnreg::EMail1,        TEnreg::EMail2,        TEnreg::EMail3,
                                                  TEnreg::CompanyEMail1, TEnreg::CompanyEMail2, TEnreg::CompanyEMail3};
// The phone fields that reach this one person. The company's switchboard,
// its fax and telex, and the assistant's lines are shared by colleagues:
// a number there says nothing about who the contact is.
inline constexpr std::array<int, 10> PhoneSlots = {TEnreg::PhoneNumber1, TEnreg::PhoneNumber2, TEnreg::PhoneNumber3,
                                                   TEnreg::FaxNumber,    TEnreg::WorkNumber,   TEnreg::MobileNumber,
                                                   TEnreg::PagerNumber,  TEnreg::OfficePhone,  TEnreg::OfficeFax,
                                                   TEnreg::CompanyMobile};
// A number with fewer digits is an extension or a fragment ("12", "112"),
// shared by many people and naming no one.
inline constexpr int MinPhoneDigits = 6;

// The key an e-mail field is compared by: trimmed and case-folded, as
// UTF-8. Empty when the field holds no address (no "@" in it: "n/a", "-").
QByteArray emailKey(QByteArrayView field, const BookCodec &codec);
// The key of a phone field: its digits, after a "+" when the number is
// international ("+" before the first digit, or "00" in front of it).
// Empty when it has fewer than MinPhoneDigits digits.
QByteArray phoneKey(QByteArrayView field);
// The key of a name: the folded words of the first name and the surname,
// each once, in sorted order, joined by blanks. Apostrophes join what they
// separate ("O'Brien" is "obrien"); any other sign separates words. Empty
// for fewer than two words: a lone "John" or "Dupont" names no one.
QString nameKey(QStringView first, QStringView surname);

struct Group
{
    std::vector<int> records; // ascending record numbers, two or more
    Reason reason = Reason::None;
    bool operator==(const Group &) const = default;
};
// The groups of a plain book, ordered by their smallest record number.
std::vector<Group> find(std::span<const TEnreg> records, const BookCodec &codec);
// The same for the book of a window; an encrypted book's texts say nothing
// and it has none.
std::vector<Group> find(const BookState &book);

// ---------------------------------------------------------------- merging

// Whether a field holds nothing worth keeping: blanks only, or for the
// birthday no digit (the date control's empty mask, "  /  /    ").
bool isBlank(int slot, QByteArrayView text);
// The text slots a merge decides one by one: every text but the children,
// which are joined.
std::span<const int> pickableSlots();
// The pickable slots where at least two contacts of `records` hold
// different, non-blank texts (compared without surrounding blanks).
std::vector<int> differingSlots(std::span<const TEnreg> book, const std::vector<int> &records);
// The contact a merge keeps unless the user says otherwise: the one with
// the most fields filled, the first of them on a tie.
int suggestedKeep(std::span<const TEnreg> book, const std::vector<int> &records);

struct Plan
{
    std::vector<int> records; // the group, ascending
    int keep = -1;            // one of records
    std::map<int, int> picks; // slot -> the record whose text that field takes
};

// The contact a merge makes, and what did not fit in it.
struct Merged
{
    TEnreg record;
    int childrenLeftOut = 0; // children beyond the ten places
};
// The kept contact with: each picked field taken from the record picked
// (a pick of a blank text is ignored); each other field it leaves blank
// filled from the first of the others, in record order, that fills it; the
// children of all of them joined after its own, each name once (compared
// as foldForSearch compares), at most ten; and when it has no category,
// the category of the first other that has one.
Merged merge(std::span<const TEnreg> book, const Plan &plan, const BookCodec &codec);

// ---------------------------------------------------------------- on the book

enum class Outcome { Done, Encrypted, Locked, Invalid, BookChanged };

// A merge as done on a book: enough to undo it.
struct Applied
{
    std::vector<int> records;   // the group's record numbers before the merge
    std::vector<TEnreg> before; // each of them as it was
    int keep = -1;              // the kept contact's number before the merge
    int keptNow = -1;           // and after it
    TEnreg merged;
    int countAfter = 0;
};

// Merges through the document: the kept contact takes the merged content,
// the others are deleted from the last to the first. Refused for an
// encrypted book, a locked contact (nothing of it may change) and a plan
// that does not name a group of this book.
Outcome apply(BookDocument &doc, const Plan &plan, Applied *applied);
// Puts every contact of `applied` back as it was, at the record number it
// had: the kept one is restored in place and the others are inserted again
// from the first to the last. Refused, changing nothing, when the book is
// no longer as the merge left it.
Outcome undo(BookDocument &doc, const Applied &applied);

} // namespace Duplicates
