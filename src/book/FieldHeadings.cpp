/*
 * Turns the column headings of a delimited file's first line into contact field numbers 1 to 48,
 * with 0 for a heading that names no field. Each heading is first reduced to a key: it is
 * decomposed, everything but letters and digits is dropped, and the rest is case folded. fieldFor
 * compares that key with the captions of the language in use, then looks it up in a hash built
 * once from the field table's English captions followed by the Headings table. When two headings
 * give the same key, the first one added keeps it. match runs fieldFor over a whole line of
 * headings.
 */
#include "book/FieldHeadings.h"

#include "book/FieldTable.h"

#include <QHash>

namespace FieldHeadings {

namespace {

// clang-format off
constexpr Heading Headings[] = {
    // Our own captions in French (the French language file's "Fields").
    { 1, u"Prénom"}, { 2, u"Nom"}, { 3, u"Titre"}, { 4, u"Surnom"}, { 5, u"Rue"}, { 6, u"Ville"},
    { 7, u"Code postal"}, { 8, u"Région"}, { 9, u"Pays"}, {10, u"Téléphone 1"}, {11, u"Téléphone 2"},
    {12, u"Téléphone 3"}, {13, u"Fax"}, {14, u"Travail"}, {15, u"Portable"}, {16, u"Bip"},
    {17, u"Courriel"}, {18, u"Courriel 2"}, {19, u"Courriel 3"}, {20, u"Site web 1"}, {21, u"Site web 2"},
    {22, u"ICQ"}, {23, u"Commentaire"}, {24, u"Société"}, {25, u"Rue de la société"},
    {26, u"Ville de la société"}, {27, u"Code postal de la société"}, {28, u"Région de la société"},
    {29, u"Pays de la société"}, {30, u"Service"}, {31, u"Bureau"}, {32, u"Fonction"}, {33, u"Assistant(e)"},
    {34, u"Téléphone de la société"}, {35, u"Fax de la société"}, {36, u"Téléphone du bureau"},
    {37, u"Fax du bureau"}, {38, u"Téléphone de l'assistant(e)"}, {39, u"Fax de l'assistant(e)"},
    {40, u"Portable de la société"}, {41, u"Télex"}, {42, u"Courriel de la société"},
    {43, u"Courriel 2 de la société"}, {44, u"Courriel 3 de la société"}, {45, u"Site web de la société"},
    {46, u"Conjoint"}, {47, u"Enfants"}, {48, u"Anniversaire"},

    // Our English captions as the shipped language file words them (the
    // field table holds the built-in ones).
    { 8, u"State/Province"}, {25, u"Company street"}, {26, u"Company city"}, {27, u"Company postal code"},
    {28, u"Company state/province"}, {29, u"Company country"}, {35, u"Company fax"}, {36, u"Office phone"},
    {37, u"Office fax"}, {38, u"Assistant phone"}, {39, u"Assistant fax"}, {40, u"Company mobile"},
    {42, u"Company e-mail"}, {43, u"Company e-mail 2"}, {44, u"Company e-mail 3"},

    // What spreadsheets and mail programs call the same fields.
    { 1, u"First Name"}, { 1, u"Given Name"}, { 1, u"Forename"},
    { 2, u"Last Name"}, { 2, u"Family Name"}, { 2, u"Nom de famille"},
    { 3, u"Name Prefix"}, { 3, u"Prefix"}, { 3, u"Civilité"},
    { 4, u"Nick Name"},
    { 5, u"Home Street"}, { 5, u"Home Address"}, { 5, u"Address"}, { 5, u"Street Address"},
    { 5, u"Address 1 - Street"}, { 5, u"Adresse"},
    { 6, u"Home City"}, { 6, u"Address 1 - City"}, { 6, u"Town"},
    { 7, u"Home Postal Code"}, { 7, u"Home ZipCode"}, { 7, u"Zip"}, { 7, u"Zip Code"}, { 7, u"Postcode"},
    { 7, u"Address 1 - Postal Code"},
    { 8, u"Home State"}, { 8, u"Province"}, { 8, u"Address 1 - Region"},
    { 9, u"Home Country"}, { 9, u"Home Country/Region"}, { 9, u"Country/Region"}, { 9, u"Address 1 - Country"},
    {10, u"Home Phone"}, {10, u"Phone"}, {10, u"Telephone"}, {10, u"Téléphone"}, {10, u"Primary Phone"},
    {10, u"Phone 1 - Value"},
    {11, u"Home Phone 2"}, {11, u"Phone 2 - Value"},
    {12, u"Other Phone"}, {12, u"Phone 3 - Value"},
    {13, u"Home Fax"}, {13, u"Fax Number"},
    {14, u"Business Phone"}, {14, u"Work Phone"},
    {15, u"Mobile Phone"}, {15, u"Mobile"}, {15, u"Mobile Number"}, {15, u"Cell"}, {15, u"Cell Phone"},
    {15, u"Téléphone mobile"}, {15, u"Téléphone portable"},
    {16, u"Pager Number"},
    {17, u"E-mail Address"}, {17, u"Email Address"}, {17, u"Primary Email"}, {17, u"E-mail 1 - Value"},
    {17, u"Adresse e-mail"}, {17, u"Mail"},
    {18, u"E-mail 2 Address"}, {18, u"Secondary Email"}, {18, u"E-mail 2 - Value"},
    {19, u"E-mail 3 Address"}, {19, u"E-mail 3 - Value"},
    {20, u"Web Page"}, {20, u"Web Page 1"}, {20, u"Website"}, {20, u"Personal Web Page"}, {20, u"Home Page"},
    {20, u"Website 1 - Value"}, {20, u"Site web"},
    {21, u"Web Page 2"}, {21, u"Website 2 - Value"},
    {22, u"ICQ Number"},
    {23, u"Notes"}, {23, u"Note"}, {23, u"Comments"}, {23, u"Commentaires"}, {23, u"Remarques"},
    {24, u"Organization"}, {24, u"Organisation"}, {24, u"Organization 1 - Name"}, {24, u"Organization Name"},
    {24, u"Company Name"}, {24, u"Entreprise"},
    {25, u"Business Street"}, {25, u"Business Address"}, {25, u"Work Address"}, {25, u"Work Street"},
    {26, u"Business City"}, {26, u"Work City"},
    {27, u"Business Postal Code"}, {27, u"Work ZipCode"}, {27, u"Work Postal Code"},
    {28, u"Business State"}, {28, u"Work State"},
    {29, u"Business Country"}, {29, u"Business Country/Region"}, {29, u"Work Country"},
    {30, u"Department"}, {30, u"Organization 1 - Department"}, {30, u"Organization Department"},
    {31, u"Office Location"},
    {32, u"Job Title"}, {32, u"Organization 1 - Title"}, {32, u"Organization Title"}, {32, u"Position"},
    {33, u"Assistant"}, {33, u"Assistant's Name"},
    {34, u"Company Main Phone"}, {34, u"Company Phone"},
    {35, u"Business Fax"}, {35, u"Work Fax"},
    {38, u"Assistant's Phone"},
    {40, u"Business Mobile"}, {40, u"Work Mobile"},
    {42, u"Business Email"}, {42, u"Work Email"},
    {45, u"Business Web Page"}, {45, u"Work Web Page"}, {45, u"Company Website"},
    {48, u"Date de naissance"}, {48, u"Birth Date"}, {48, u"Date of Birth"},
};
// clang-format on

void add(QHash<QString, int> &map, QStringView heading, int field)
{
    // A heading with no letters or digits (say "---") gives an empty key and is skipped. A key
    // already present keeps its first field: "Fax" from the field table and the French "Fax" both
    // give "fax", and the second insert does nothing.
    const QString key = normalized(heading);
    if (!key.isEmpty() && !map.contains(key))
        map.insert(key, field);
}

const QHash<QString, int> &builtIn()
{
    // A function-local static, so the hash is built on the first call and shared by every later
    // call.
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        // Only captions 1 to 48 are added. Field 49's caption "Address" is left out, so the
        // Headings entry maps "Address" to the street, field 5.
        for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
            add(m, QString::fromLatin1(FieldTable::byNumber(n)->caption), n);
        // These are added after the field table's captions, so a built-in caption wins over an
        // alias with the same key.
        for (const Heading &h : Headings)
            add(m, QStringView(h.text), h.field);
        return m;
    }();
    return map;
}

} // namespace

std::span<const Heading> table()
{
    return Headings;
}

QString normalized(QStringView heading)
{
    // Decomposition splits "é" into "e" plus a combining accent. The accent is not a letter or
    // number, so the loop drops it: "Région" becomes "region", and "E-mail 2 Address" becomes
    // "email2address".
    const QString decomposed = heading.toString().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.isLetterOrNumber())
            out.append(c.toCaseFolded());
    return out;
}

int fieldFor(QStringView heading, const QStringList &captions)
{
    const QString key = normalized(heading);
    // An empty key returns 0 at once, so a blank heading cannot match a blank caption.
    if (key.isEmpty())
        return 0;
    // The language's captions are checked before the built-in hash, so they take priority. Index i
    // holds caption i+1, and entries past 48 are ignored. Each caption is normalized again on
    // every call.
    for (int i = 0; i < captions.size() && i < FieldTable::ContactFieldCount; ++i)
        if (normalized(captions[i]) == key)
            return i + 1;
    // Returns 0 when the key is not in the hash.
    return builtIn().value(key, 0);
}

std::vector<int> match(const QStringList &headings, const QStringList &captions)
{
    std::vector<int> fields;
    fields.reserve(size_t(headings.size()));
    // The result has one entry per heading, in the same order. Two headings can map to the same
    // field, and both keep it.
    for (const QString &h : headings)
        fields.push_back(fieldFor(h, captions));
    return fields;
}

} // namespace FieldHeadings
