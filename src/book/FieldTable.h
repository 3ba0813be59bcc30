#pragma once

#include "book/TEnreg.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <span>
#include <string_view>

// "Field n", n = 1 to 49: the numbered contact fields that the field
// choosers of find, export, import and printing offer, and everything the
// program knows about each of them. Captions 1 to 48 name the contact fields
// in this fixed order; 49 ("Address") is a whole address and reads no slot.
//
// Every part of the program that turns a field number into a slot, a
// caption, a control, a "$$" macro, a report variable or an SQL column asks
// this table.
struct FieldInfo
{
    int number;                // 1 to 49
    int slot;                  // first TEnreg slot read, -1 for none
    int slotCount;             // 1; 10 for the children; 0 for none
    const char *captionKey;    // key in the "Fields" section of a language file
    const char *caption;       // built-in English caption
    const char *formControl;   // object name of the record form's control, "" for none
    int findEntry;             // entry of the find window's field picker, 0 for none
    const char *macro;         // "$$" macro of the HTML templates, "" for none
    const char *reportValue;   // report variable giving the value, "" for none
    const char *reportAlias;   // a second name for the same value, "" for none
    const char *reportCaption; // report variable giving the caption, "" for none
    const char *sqlColumn;     // column of the SQL export, "" for none

    bool isChildren() const { return slotCount == TEnreg::ChildCount; }
};

namespace FieldTable {

inline constexpr int Count = 49;
// Fields 1 to 48 are contact fields that export, import and find offer.
inline constexpr int ContactFieldCount = 48;
inline constexpr int ChildrenField = 47;
inline constexpr int BirthdayField = 48;
inline constexpr int AddressField = 49;

// The report variable "BirthdayId" does not give caption 48: it gives the
// record form's birthday label (with its colon), from this language key.
inline constexpr char BirthdayLabelSection[] = "Main Window";
inline constexpr char BirthdayLabelKey[] = "FZandolinBirthday";
inline constexpr char BirthdayLabelDefault[] = "Birthday:";

// clang-format off
inline constexpr std::array<FieldInfo, Count> Fields = {{
    { 1, TEnreg::Name,            1, "Field1",  "First name",            "FlatEdit1",         1, "$$ITEM_NAME",              "Name",           "",       "NameId",               "NAME"},
    { 2, TEnreg::Surname,         1, "Field2",  "Surname",               "FlatEdit2",         2, "$$ITEM_SURNAME",           "Surname",        "",       "SurnameId",            "SURNAME"},
    { 3, TEnreg::Title,           1, "Field3",  "Title",                 "FlatEdit3",         3, "$$ITEM_TITLE",             "Title",          "",       "TitleId",              "TITLE"},
    { 4, TEnreg::Nickname,        1, "Field4",  "Nickname",              "FlatEdit14",        4, "$$ITEM_NICKNAME",          "Nickname",       "",       "NicknameId",           "NICKNAME"},
    { 5, TEnreg::Street,          1, "Field5",  "Street",                "FlatMemo1",         5, "$$ITEM_STREET",            "Street",         "Adress", "StreetId",             "STREET"},
    { 6, TEnreg::City,            1, "Field6",  "City",                  "FlatEdit4",         6, "$$ITEM_CITY",              "City",           "",       "CityId",               "CITY"},
    { 7, TEnreg::PostalCode,      1, "Field7",  "Postal code",           "FlatEdit5",         7, "$$ITEM_POSTALCODE",        "PostalCode",     "",       "PostalCodeId",         "POSTALCODE"},
    { 8, TEnreg::State,           1, "Field8",  "State",                 "FlatEdit6",         8, "$$ITEM_STATE",             "State",          "",       "StateId",              "STATE"},
    { 9, TEnreg::Country,         1, "Field9",  "Country",               "FlatEdit7",         9, "$$ITEM_COUNTRY",           "Country",        "",       "CountryId",            "COUNTRY"},
    {10, TEnreg::PhoneNumber1,    1, "Field10", "Phone 1",               "FlatEdit8",        10, "$$ITEM_PHONE1",            "PhoneNumber1",   "",       "PhoneNumber1Id",       "PHONE1"},
    {11, TEnreg::PhoneNumber2,    1, "Field11", "Phone 2",               "FlatEdit9",        11, "$$ITEM_PHONE2",            "PhoneNumber2",   "",       "PhoneNumber2Id",       "PHONE2"},
    {12, TEnreg::PhoneNumber3,    1, "Field12", "Phone 3",               "FlatEdit40",       12, "$$ITEM_PHONE3",            "PhoneNumber3",   "",       "PhoneNumber3Id",       "PHONE3"},
    {13, TEnreg::FaxNumber,       1, "Field13", "Fax",                   "FlatEdit10",       13, "$$ITEM_FAX",               "FaxNumber",      "",       "FaxNumberId",          "FAX"},
    {14, TEnreg::WorkNumber,      1, "Field14", "Work",                  "FlatEdit11",       14, "$$ITEM_WORKPHONE",         "WorkNumber",     "",       "WorkNumberId",         "WORK"},
    {15, TEnreg::MobileNumber,    1, "Field15", "Cellular",              "FlatEdit12",       15, "$$ITEM_MOBILE",            "MobileNumber",   "",       "MobileNumberId",       "CELLULAR"},
    {16, TEnreg::PagerNumber,     1, "Field16", "Pager",                 "FlatEdit13",       16, "$$ITEM_PAGER",             "PagerNumber",    "",       "PagerNumberId",        "PAGER"},
    {17, TEnreg::EMail1,          1, "Field17", "E mail",                "FlatEdit15",       17, "$$ITEM_EMAIL1",            "EMail1",         "",       "EMail1Id",             "EMAIL"},
    {18, TEnreg::EMail2,          1, "Field18", "E mail 2",              "FlatEdit18",       18, "$$ITEM_EMAIL2",            "EMail2",         "",       "EMail2Id",             "EMAIL2"},
    {19, TEnreg::EMail3,          1, "Field19", "E mail 3",              "FlatEdit19",       19, "$$ITEM_EMAIL3",            "EMail3",         "",       "EMail3Id",             "EMAIL3"},
    {20, TEnreg::Web1,            1, "Field20", "Web site 1",            "FlatEdit16",       20, "$$ITEM_WEB1",              "Web1",           "",       "Web1Id",               "WEB1"},
    {21, TEnreg::Web2,            1, "Field21", "Web site 2",            "FlatEdit17",       21, "$$ITEM_WEB2",              "Web2",           "",       "Web2Id",               "WEB2"},
    {22, TEnreg::Icq,             1, "Field22", "ICQ",                   "FlatEdit41",       22, "$$ITEM_ICQ",               "Icq",            "",       "IcqId",                "ICQ"},
    {23, TEnreg::Comment,         1, "Field23", "Comment",               "FlatMemoComments", 23, "$$ITEM_COMMENT",           "Comment",        "",       "CommentId",            "COMMENT"},
    {24, TEnreg::Company,         1, "Field24", "Company",               "FlatEdit27",       24, "$$ITEM_COMPANYNAME",       "",               "",       "CompanyId",            "COMPANY"},
    {25, TEnreg::CompanyStreet,   1, "Field25", "Company's street",      "FlatMemo3",        25, "$$ITEM_COMPANYSTREET",     "CompanyStreet",  "",       "CompanyStreetId",      "COMPANYSTREET"},
    {26, TEnreg::CompanyCity,     1, "Field26", "Company's city",        "FlatEdit29",       26, "$$ITEM_COMPANYCITY",       "CompanyCity",    "",       "CompanyCityId",        "COMPANYCITY"},
    {27, TEnreg::CompanyPostCode, 1, "Field27", "Company's postal code", "FlatEdit30",       27, "$$ITEM_COMPANYPOSTALCODE", "CompanyPostCode", "",      "CompanyPostalCodId",   "COMPANYPOSTALCODE"},
    {28, TEnreg::CompanyState,    1, "Field28", "Company's state",       "FlatEdit31",       28, "$$ITEM_COMPANYSTATE",      "CompanyState",   "",       "CompanyStateId",       "COMPANYSTATE"},
    {29, TEnreg::CompanyCountry,  1, "Field29", "Company's country",     "FlatEdit32",       29, "$$ITEM_COMPANYCOUNTRY",    "CompanyCountry", "",       "CompanyCountryId",     "COMPANYCOUNTRY"},
    {30, TEnreg::Department,      1, "Field30", "Departement",           "FlatEdit22",       30, "$$ITEM_DEPARTEMENT",       "Department",     "",       "DepartmentId",         "DEPARTMENT"},
    {31, TEnreg::Office,          1, "Field31", "Office",                "FlatEdit28",       31, "$$ITEM_OFFICENAME",        "Office",         "",       "OfficeId",             "OFFICE"},
    {32, TEnreg::JobTitle,        1, "Field32", "Job",                   "FlatEdit37",       32, "$$ITEM_JOB",               "JobTitle",       "",       "JobTitleId",           "JOB"},
    {33, TEnreg::Assistant,       1, "Field33", "Assitant",              "FlatEdit38",       33, "$$ITEM_ASSISTANTNAME",     "Assistant",      "",       "AssistantId",          "ASSISTANT"},
    {34, TEnreg::CompanyPhone,    1, "Field34", "Company's phone",       "FlatEdit33",       34, "$$ITEM_COMPANYPHONE",      "CompanyPhone",   "",       "CompanyPhoneNumberId", "COMPANYPHONE"},
    {35, TEnreg::CompanyFax,      1, "Field35", "Company's fax",         "FlatEdit34",       35, "$$ITEM_COMPANYFAX",        "CompanyFax",     "",       "CompanyFaxNumberId",   "COMPANYFAX"},
    {36, TEnreg::OfficePhone,     1, "Field36", "Office's phone",        "FlatEdit20",       36, "$$ITEM_OFFICEPHONE",       "OfficePhone",    "",       "OfficePhoneNumberId",  "OFFICEPHONE"},
    {37, TEnreg::OfficeFax,       1, "Field37", "Office's fax",          "FlatEdit21",       37, "$$ITEM_OFFICEFAX",         "OfficeFax",      "",       "OfficeFaxNumberId",    "OFFICEFAX"},
    {38, TEnreg::AssistantPhone,  1, "Field38", "Assistant's phone",     "FlatEdit23",       38, "$$ITEM_ASSISTANTPHONE",    "AssistantPhone", "",       "AssistantPhoneNumberId", "ASSISTANTPHONE"},
    {39, TEnreg::AssistantFax,    1, "Field39", "Assistant's fax",       "FlatEdit24",       39, "$$ITEM_ASSISTANTFAX",      "AssistantFax",   "",       "AssitantFaxNumberId",  "ASSISTANTFAX"},
    // The business mobile gets a column of its own: "CELLULAR" is the
    // private mobile's, and a script holding both must keep them apart.
    {40, TEnreg::CompanyMobile,   1, "Field40", "Company's mobile",      "FlatEdit25",       40, "$$ITEM_COMPANYMOBILE",     "",               "",       "CompanyMobileId",      "COMPANYMOBILE"},
    {41, TEnreg::Telex,           1, "Field41", "Telex",                 "FlatEdit26",       41, "$$ITEM_TELEX",             "",               "",       "TelexId",              "TELEX"},
    {42, TEnreg::CompanyEMail1,   1, "Field42", "Company's E mail",      "FlatEdit35",       42, "$$ITEM_COMPANYEMAIL1",     "CompanyEMail",   "",       "CompanyEMail1Id",      "COMPANYEMAIL1"},
    {43, TEnreg::CompanyEMail2,   1, "Field43", "Company's E mail 2",    "FlatEdit42",       43, "$$ITEM_COMPANYEMAIL2",     "",               "",       "CompanyEMail2Id",      "COMPANYEMAIL2"},
    // "CompanyEMailId" is the caption of the third company e-mail, while
    // the value "CompanyEMail" is the first one: templates rely on both.
    {44, TEnreg::CompanyEMail3,   1, "Field44", "Company's E mail 3",    "FlatEdit43",       44, "$$ITEM_COMPANYEMAIL3",     "",               "",       "CompanyEMailId",       "COMPANYEMAIL3"},
    {45, TEnreg::CompanyWeb,      1, "Field45", "Company's Web site",    "FlatEdit36",       45, "$$ITEM_COMPANYWEB",        "CompanyWeb",     "",       "CompanyWebId",         "COMPANYWEB"},
    {46, TEnreg::Spouse,          1, "Field46", "Spouse",                "FlatEdit39",       46, "$$ITEM_SPOUSE",            "Spouse",         "",       "SpouseId",             "SPOUSE"},
    {47, TEnreg::Children0,      10, "Field47", "Children",              "ListView1",        47, "$$ITEM_CHILDREN",          "Children",       "",       "ChildrenId",           "CHILDREN"},
    {48, TEnreg::Birthday,        1, "Field48", "Birthday",              "JvDateEdit1",      48, "$$ITEM_BIRTHDAY",          "Birthday",       "",       "BirthdayId",           "BIRTHDAY"},
    {49, -1,                      0, "Field49", "Address",               "",                  0, "",                         "",               "",       "AddressId",            ""},
}};
// clang-format on

// Field n (1 to 49), or null.
constexpr const FieldInfo *byNumber(int n)
{
    return n >= 1 && n <= Count ? &Fields[size_t(n - 1)] : nullptr;
}

constexpr std::span<const FieldInfo> all()
{
    return Fields;
}

// The field whose "$$" macro, report variable (value, alias or caption),
// SQL column, form control or caption key is `name`, compared exactly; null
// when none is.
const FieldInfo *byMacro(QByteArrayView name);
const FieldInfo *byReportVariable(QByteArrayView name);
const FieldInfo *bySqlColumn(QByteArrayView name);
const FieldInfo *byFormControl(QByteArrayView name);
const FieldInfo *byCaptionKey(QByteArrayView name);

// The field that reads `slot` (a child slot gives the children's field).
const FieldInfo *bySlot(int slot);

// A field's value in one record: the stored text, or for the children the
// ten elements in order, each followed by `childSeparator` (empty elements
// included, so there are always ten separators). Empty for field 49.
QByteArray value(const TEnreg &record, const FieldInfo &field, QByteArrayView childSeparator);
// Appends the same to `out`, without a temporary.
void appendValue(QByteArray &out, const TEnreg &record, const FieldInfo &field, QByteArrayView childSeparator);

} // namespace FieldTable
