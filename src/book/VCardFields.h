#pragma once

#include "book/NotesOverflow.h"
#include "book/TEnreg.h"

#include <QByteArrayView>

#include <array>
#include <span>
#include <vector>

// The contact's 57 texts as vCard properties: the one table that the vCard
// writer and reader both follow (README, "vCard", shows it).
//
// Each row is a property with the TYPE values it is written with and, for
// the structured properties N, ADR and ORG, the component it fills. Its
// `targets` are written in order, one property each, and filled in order by
// the values read; `overflow` targets take values read once `targets` are
// full, and only texts of the same kind (a second business phone may take
// the office's phone, never a private one). Every text is written by exactly
// one row in each version.
//
// Reading picks, for a property's TYPE values, the row that names the most
// of them; "home", "voice", "internet" and "pref" tell nothing apart, so a
// bare "TEL" is a private phone and "TEL;TYPE=work,fax" a business fax.
// A value with no free text left goes to the comment as a line
// "kind: value" under the row's `notesKind` (NotesOverflow).
namespace VCardFields {

inline constexpr int Version3 = 1;
inline constexpr int Version4 = 2;
inline constexpr int BothVersions = Version3 | Version4;

struct Row
{
    const char *property;
    const char *types;                           // TYPE values written, lower case, comma-separated
    int component;                               // for N, ADR and ORG; -1 for the whole value
    std::array<int, TEnreg::ChildCount> targets; // -1 ends the list
    std::array<int, 3> overflow;                 // -1 ends the list
    int versions;                                // written in these versions; 0: only read
    const char *notesKind;                       // the word of a value that goes to the comment
};

constexpr int None = -1;

namespace Notes = NotesOverflow;

inline constexpr std::array<int, TEnreg::ChildCount> Children = {TEnreg::Children0,     TEnreg::Children0 + 1,
                                                                 TEnreg::Children0 + 2, TEnreg::Children0 + 3,
                                                                 TEnreg::Children0 + 4, TEnreg::Children0 + 5,
                                                                 TEnreg::Children0 + 6, TEnreg::Children0 + 7,
                                                                 TEnreg::Children0 + 8, TEnreg::Children0 + 9};

// clang-format off
inline constexpr Row Rows[] = {
    // N: family; given; additional; honorific prefix; suffix.
    {"N",        "",                     0, {TEnreg::Surname, None},   {None}, BothVersions, Notes::Name},
    {"N",        "",                     1, {TEnreg::Name, None},      {None}, BothVersions, Notes::Name},
    {"N",        "",                     3, {TEnreg::Title, None},     {None}, BothVersions, Notes::Name},
    {"NICKNAME", "",                    -1, {TEnreg::Nickname, None},  {None}, BothVersions, Notes::Nickname},
    {"ORG",      "",                     0, {TEnreg::Company, None},   {None}, BothVersions, Notes::Company},
    {"ORG",      "",                     1, {TEnreg::Department, None}, {None}, BothVersions, Notes::Company},
    {"TITLE",    "",                    -1, {TEnreg::JobTitle, None},  {None}, BothVersions, Notes::JobTitle},
    {"X-OFFICE", "",                    -1, {TEnreg::Office, None},    {None}, BothVersions, Notes::Office},
    {"X-ASSISTANT", "",                 -1, {TEnreg::Assistant, None}, {None}, BothVersions, Notes::Assistant},
    // ADR: post office box; extended address; street; locality; region; postal code; country.
    {"ADR",      "home",                 2, {TEnreg::Street, None},     {None}, BothVersions, Notes::Address},
    {"ADR",      "home",                 3, {TEnreg::City, None},       {None}, BothVersions, Notes::Address},
    {"ADR",      "home",                 4, {TEnreg::State, None},      {None}, BothVersions, Notes::Address},
    {"ADR",      "home",                 5, {TEnreg::PostalCode, None}, {None}, BothVersions, Notes::Address},
    {"ADR",      "home",                 6, {TEnreg::Country, None},    {None}, BothVersions, Notes::Address},
    {"ADR",      "work",                 2, {TEnreg::CompanyStreet, None},   {None}, BothVersions, Notes::WorkAddress},
    {"ADR",      "work",                 3, {TEnreg::CompanyCity, None},     {None}, BothVersions, Notes::WorkAddress},
    {"ADR",      "work",                 4, {TEnreg::CompanyState, None},    {None}, BothVersions, Notes::WorkAddress},
    {"ADR",      "work",                 5, {TEnreg::CompanyPostCode, None}, {None}, BothVersions, Notes::WorkAddress},
    {"ADR",      "work",                 6, {TEnreg::CompanyCountry, None},  {None}, BothVersions, Notes::WorkAddress},
    {"TEL",      "home,voice",          -1, {TEnreg::PhoneNumber1, TEnreg::PhoneNumber2, TEnreg::PhoneNumber3, None}, {None}, BothVersions, Notes::Phone},
    {"TEL",      "home,fax",            -1, {TEnreg::FaxNumber, None},      {None}, BothVersions, Notes::HomeFax},
    {"TEL",      "cell",                -1, {TEnreg::MobileNumber, None},   {None}, BothVersions, Notes::Mobile},
    {"TEL",      "pager",               -1, {TEnreg::PagerNumber, None},    {None}, BothVersions, Notes::Pager},
    {"TEL",      "work,voice",          -1, {TEnreg::WorkNumber, None},
                                             {TEnreg::CompanyPhone, TEnreg::OfficePhone, TEnreg::AssistantPhone}, BothVersions, Notes::WorkPhone},
    {"TEL",      "work,voice,x-company", -1, {TEnreg::CompanyPhone, None},  {None}, BothVersions, Notes::WorkPhone},
    {"TEL",      "work,fax",            -1, {TEnreg::CompanyFax, None},     {TEnreg::OfficeFax, TEnreg::AssistantFax, None}, BothVersions, Notes::WorkFax},
    {"TEL",      "work,voice,x-office", -1, {TEnreg::OfficePhone, None},    {None}, BothVersions, Notes::WorkPhone},
    {"TEL",      "work,fax,x-office",   -1, {TEnreg::OfficeFax, None},      {None}, BothVersions, Notes::WorkFax},
    {"TEL",      "work,voice,x-assistant", -1, {TEnreg::AssistantPhone, None}, {None}, BothVersions, Notes::WorkPhone},
    {"TEL",      "work,fax,x-assistant", -1, {TEnreg::AssistantFax, None},  {None}, BothVersions, Notes::WorkFax},
    {"TEL",      "work,cell",           -1, {TEnreg::CompanyMobile, None},  {None}, BothVersions, Notes::WorkMobile},
    {"TEL",      "work,x-telex",        -1, {TEnreg::Telex, None},          {None}, BothVersions, Notes::Telex},
    {"EMAIL",    "home",                -1, {TEnreg::EMail1, TEnreg::EMail2, TEnreg::EMail3, None}, {None}, BothVersions, Notes::Email},
    {"EMAIL",    "work",                -1, {TEnreg::CompanyEMail1, TEnreg::CompanyEMail2, TEnreg::CompanyEMail3, None}, {None}, BothVersions, Notes::WorkEmail},
    {"EMAIL",    "tlx",                 -1, {TEnreg::Telex, None},          {None}, 0, Notes::Telex}, // vCard 2.1's telex
    {"URL",      "home",                -1, {TEnreg::Web1, TEnreg::Web2, None}, {None}, BothVersions, Notes::WebSite},
    {"URL",      "work",                -1, {TEnreg::CompanyWeb, None},     {None}, BothVersions, Notes::WorkWebSite},
    {"BDAY",     "",                    -1, {TEnreg::Birthday, None},       {None}, BothVersions, Notes::Birthday},
    {"NOTE",     "",                    -1, {TEnreg::Comment, None},        {None}, BothVersions, Notes::Note},
    {"X-ICQ",    "",                    -1, {TEnreg::Icq, None},            {None}, BothVersions, Notes::Icq},
    {"X-SPOUSE", "",                    -1, {TEnreg::Spouse, None},         {None}, Version3, Notes::Spouse},
    {"X-CHILD",  "",                    -1, Children,                       {None}, Version3, Notes::Child},
    {"RELATED",  "spouse",              -1, {TEnreg::Spouse, None},         {None}, Version4, Notes::Spouse},
    {"RELATED",  "child",               -1, Children,                       {None}, Version4, Notes::Child},
    // Names other programs give the same texts; read, never written.
    {"X-EVOLUTION-SPOUSE",              "", -1, {TEnreg::Spouse, None},    {None}, 0, Notes::Spouse},
    {"X-KADDRESSBOOK-X-SPOUSESNAME",    "", -1, {TEnreg::Spouse, None},    {None}, 0, Notes::Spouse},
    {"X-MS-SPOUSE",                     "", -1, {TEnreg::Spouse, None},    {None}, 0, Notes::Spouse},
    {"X-WAB-SPOUSE_NAME",               "", -1, {TEnreg::Spouse, None},    {None}, 0, Notes::Spouse},
    {"X-EVOLUTION-ASSISTANT",           "", -1, {TEnreg::Assistant, None}, {None}, 0, Notes::Assistant},
    {"X-KADDRESSBOOK-X-ASSISTANTSNAME", "", -1, {TEnreg::Assistant, None}, {None}, 0, Notes::Assistant},
    {"X-MS-ASSISTANT",                  "", -1, {TEnreg::Assistant, None}, {None}, 0, Notes::Assistant},
    {"X-KADDRESSBOOK-X-OFFICE",         "", -1, {TEnreg::Office, None},    {None}, 0, Notes::Office},
    // Related names told apart by the label of their group (see labelTypes):
    // a name with another label goes to the comment under that label.
    {"X-ABRELATEDNAMES", "spouse",      -1, {TEnreg::Spouse, None},    {None}, 0, Notes::Spouse},
    {"X-ABRELATEDNAMES", "child",       -1, Children,                  {None}, 0, Notes::Child},
    {"X-ABRELATEDNAMES", "work,x-assistant", -1, {TEnreg::Assistant, None}, {None}, 0, Notes::Assistant},
    {"X-ABRELATEDNAMES", "",            -1, {None},                    {None}, 0, Notes::RelatedName},
};
// clang-format on

constexpr std::span<const Row> rows()
{
    return Rows;
}

// Components of a structured property's value: 5 for N, 7 for ADR, 2 for
// ORG (further ORG units are read into the department); 0 for the others.
int componentCount(QByteArrayView property);

// The TYPE values a group's label stands for ("item1.X-ABLabel:home fax",
// "_$!<HomeFAX>!$_", "assistant"), as the rows above name them: labelled
// phones, addresses and related names go where their label says. Empty
// for a label that names none.
std::vector<const char *> labelTypes(QByteArrayView label);

// The label's own words, without the marks some programs put around their
// standard labels ("_$!<Mother>!$_" is "Mother").
QByteArrayView labelText(QByteArrayView label);

} // namespace VCardFields
