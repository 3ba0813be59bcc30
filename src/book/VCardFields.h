#pragma once

#include "book/TEnreg.h"

#include <QByteArrayView>

#include <array>
#include <span>

// The contact's 57 texts as vCard properties: the one table that the vCard
// writer and reader both follow (README, "vCard", shows it).
//
// Each row is a property with the TYPE values it is written with and, for
// the structured properties N, ADR and ORG, the component it fills. Its
// `targets` are written in order, one property each, and filled in order by
// the values read; `overflow` targets take values read once `targets` are full.
// Every text is written by exactly one row in each version.
//
// Reading picks, for a property's TYPE values, the row that names the most
// of them; "home", "voice", "internet" and "pref" tell nothing apart, so a
// bare "TEL" is a private phone and "TEL;TYPE=work,fax" a business fax.
// A value with no free slot left is not kept (and counted).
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
};

constexpr int None = -1;

// clang-format off
inline constexpr Row Rows[] = {
    // N: family; given; additional; honorific prefix; suffix.
    {"N",        "",                     0, {TEnreg::Surname, None},   {None}, BothVersions},
    {"N",        "",                     1, {TEnreg::Name, None},      {None}, BothVersions},
    {"N",        "",                     3, {TEnreg::Title, None},     {None}, BothVersions},
    {"NICKNAME", "",                    -1, {TEnreg::Nickname, None},  {None}, BothVersions},
    {"ORG",      "",                     0, {TEnreg::Company, None},   {None}, BothVersions},
    {"ORG",      "",                     1, {TEnreg::Department, None}, {None}, BothVersions},
    {"TITLE",    "",                    -1, {TEnreg::JobTitle, None},  {None}, BothVersions},
    {"X-OFFICE", "",                    -1, {TEnreg::Office, None},    {None}, BothVersions},
    {"X-ASSISTANT", "",                 -1, {TEnreg::Assistant, None}, {None}, BothVersions},
    // ADR: post office box; extended address; street; locality; region; postal code; country.
    {"ADR",      "home",                 2, {TEnreg::Street, None},     {None}, BothVersions},
    {"ADR",      "home",                 3, {TEnreg::City, None},       {None}, BothVersions},
    {"ADR",      "home",                 4, {TEnreg::State, None},      {None}, BothVersions},
    {"ADR",      "home",                 5, {TEnreg::PostalCode, None}, {None}, BothVersions},
    {"ADR",      "home",                 6, {TEnreg::Country, None},    {None}, BothVersions},
    {"ADR",      "work",                 2, {TEnreg::CompanyStreet, None},   {None}, BothVersions},
    {"ADR",      "work",                 3, {TEnreg::CompanyCity, None},     {None}, BothVersions},
    {"ADR",      "work",                 4, {TEnreg::CompanyState, None},    {None}, BothVersions},
    {"ADR",      "work",                 5, {TEnreg::CompanyPostCode, None}, {None}, BothVersions},
    {"ADR",      "work",                 6, {TEnreg::CompanyCountry, None},  {None}, BothVersions},
    {"TEL",      "home,voice",          -1, {TEnreg::PhoneNumber1, TEnreg::PhoneNumber2, TEnreg::PhoneNumber3, None}, {None}, BothVersions},
    {"TEL",      "home,fax",            -1, {TEnreg::FaxNumber, None},      {TEnreg::CompanyFax, None}, BothVersions},
    {"TEL",      "cell",                -1, {TEnreg::MobileNumber, None},   {TEnreg::CompanyMobile, None}, BothVersions},
    {"TEL",      "pager",               -1, {TEnreg::PagerNumber, None},    {None}, BothVersions},
    {"TEL",      "work,voice",          -1, {TEnreg::WorkNumber, None},
                                             {TEnreg::CompanyPhone, TEnreg::OfficePhone, TEnreg::AssistantPhone}, BothVersions},
    {"TEL",      "work,voice,x-company", -1, {TEnreg::CompanyPhone, None},  {None}, BothVersions},
    {"TEL",      "work,fax",            -1, {TEnreg::CompanyFax, None},     {TEnreg::OfficeFax, TEnreg::AssistantFax, None}, BothVersions},
    {"TEL",      "work,voice,x-office", -1, {TEnreg::OfficePhone, None},    {None}, BothVersions},
    {"TEL",      "work,fax,x-office",   -1, {TEnreg::OfficeFax, None},      {None}, BothVersions},
    {"TEL",      "work,voice,x-assistant", -1, {TEnreg::AssistantPhone, None}, {None}, BothVersions},
    {"TEL",      "work,fax,x-assistant", -1, {TEnreg::AssistantFax, None},  {None}, BothVersions},
    {"TEL",      "work,cell",           -1, {TEnreg::CompanyMobile, None},  {TEnreg::MobileNumber, None}, BothVersions},
    {"TEL",      "work,x-telex",        -1, {TEnreg::Telex, None},          {None}, BothVersions},
    {"EMAIL",    "home",                -1, {TEnreg::EMail1, TEnreg::EMail2, TEnreg::EMail3, None}, {None}, BothVersions},
    {"EMAIL",    "work",                -1, {TEnreg::CompanyEMail1, TEnreg::CompanyEMail2, TEnreg::CompanyEMail3, None}, {None}, BothVersions},
    {"EMAIL",    "tlx",                 -1, {None},                         {TEnreg::Telex, None}, 0}, // vCard 2.1's telex
    {"URL",      "home",                -1, {TEnreg::Web1, TEnreg::Web2, None}, {None}, BothVersions},
    {"URL",      "work",                -1, {TEnreg::CompanyWeb, None},     {None}, BothVersions},
    {"BDAY",     "",                    -1, {TEnreg::Birthday, None},       {None}, BothVersions},
    {"NOTE",     "",                    -1, {TEnreg::Comment, None},        {None}, BothVersions},
    {"X-ICQ",    "",                    -1, {TEnreg::Icq, None},            {None}, BothVersions},
    {"X-SPOUSE", "",                    -1, {TEnreg::Spouse, None},         {None}, Version3},
    {"X-CHILD",  "",                    -1, {TEnreg::Children0, TEnreg::Children0 + 1, TEnreg::Children0 + 2,
                                             TEnreg::Children0 + 3, TEnreg::Children0 + 4, TEnreg::Children0 + 5,
                                             TEnreg::Children0 + 6, TEnreg::Children0 + 7, TEnreg::Children0 + 8,
                                             TEnreg::Children0 + 9}, {None}, Version3},
    {"RELATED",  "spouse",              -1, {TEnreg::Spouse, None},         {None}, Version4},
    {"RELATED",  "child",               -1, {TEnreg::Children0, TEnreg::Children0 + 1, TEnreg::Children0 + 2,
                                             TEnreg::Children0 + 3, TEnreg::Children0 + 4, TEnreg::Children0 + 5,
                                             TEnreg::Children0 + 6, TEnreg::Children0 + 7, TEnreg::Children0 + 8,
                                             TEnreg::Children0 + 9}, {None}, Version4},
    // Names other programs give the same texts; read, never written.
    {"X-EVOLUTION-SPOUSE",             "", -1, {None}, {TEnreg::Spouse, None},    0},
    {"X-KADDRESSBOOK-X-SPOUSESNAME",   "", -1, {None}, {TEnreg::Spouse, None},    0},
    {"X-EVOLUTION-ASSISTANT",          "", -1, {None}, {TEnreg::Assistant, None}, 0},
    {"X-KADDRESSBOOK-X-ASSISTANTSNAME", "", -1, {None}, {TEnreg::Assistant, None}, 0},
    {"X-KADDRESSBOOK-X-OFFICE",        "", -1, {None}, {TEnreg::Office, None},    0},
};
// clang-format on

constexpr std::span<const Row> rows()
{
    return Rows;
}

// Components of a structured property's value: 5 for N, 7 for ADR, 2 for
// ORG (further ORG units are read into the department); 0 for the others.
int componentCount(QByteArrayView property);

} // namespace VCardFields
