/*
 * Builds a book of synthetic contacts from one seeded Mersenne Twister. Each record's text fields
 * are filled into a reused array of byte strings from small fixed pools and random numbers, then
 * handed to the record as views, along with a random category. All randomness comes from that one
 * generator, so a seed always gives the same book. Adding, dropping or reordering a draw changes
 * every record after it.
 */
#include "BookGenerator.h"

#include <QByteArray>

#include <array>
#include <random>

namespace {

const std::array<const char *, 40> kFirst =
    {"Anne",     "Bernard", "Camille",     "David",         "\xC9lodie", "Fran\xE7ois", "Georges", "H\xE9l\xE8ne",
     "Isabelle", "Jacques", "Karim",       "Lucie",         "Marc",      "Nathalie",    "Olivier", "Pascale",
     "Quentin",  "Rose",    "St\xE9phane", "Th\xE9r\xE8se", "Ulysse",    "Val\xE9rie",  "William", "Xavier",
     "Yasmine",  "Zo\xE9",  "alice",       "bruno",         "zacharie",  "\xC2ngela",   "Otto",    "Ingrid",
     "Emma",     "Louis",   "Nora",        "Paul",          "Sophie",    "Victor",      "[Admin]", "3M Service"};
const std::array<const char *, 32> kLast = {"Martin",     "Bernard",  "Dubois", "Thomas",      "Robert",   "Richard",
                                            "Petit",      "Durand",   "Leroy",  "Moreau",      "Simon",    "Laurent",
                                            "Lef\xE8vre", "Michel",   "Garcia", "David",       "Bertrand", "Roux",
                                            "Vincent",    "Fournier", "Morel",  "Girard",      "Andr\xE9", "Mercier",
                                            "Dupont",     "Lambert",  "Bonnet", "Fran\xE7ois", "Martinez", "Legrand",
                                            "\xC9tienne", "van Dijk"};
// The literal is split after the escape because a hex escape takes in every hex digit that
// follows, and the next letter, a, is one.
const std::array<const char *, 8> kCity = {"Lyon",
                                           "Paris",
                                           "Marseille",
                                           "Toulouse",
                                           "Nantes",
                                           "Lille",
                                           "Montr\xE9"
                                           "al",
                                           "Bruxelles"};

} // namespace

std::vector<TEnreg> generateBook(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    // Draws one number and indexes the pool by its remainder; the auto parameter lets one lambda
    // serve the pools of 40, 32 and 8 names.
    auto pick = [&rng](auto &list) { return QByteArray(list[rng() % list.size()]); };
    std::vector<TEnreg> book;
    book.reserve(size_t(count));
    std::array<QByteArray, TEnreg::TextCount> f;
    std::array<QByteArrayView, TEnreg::TextCount> views;
    for (int i = 0; i < count; ++i) {
        // The array is reused for every record, so it is cleared first; otherwise fields filled
        // only sometimes, such as the birthday and the child, would keep the previous contact's
        // value.
        for (auto &t : f)
            t.clear();
        // A number after most names keeps them apart, as in a real book.
        f[TEnreg::Name] = rng() % 50 == 0 ? QByteArray() : pick(kFirst);
        f[TEnreg::Surname] = pick(kLast) + QByteArray::number(int(rng() % 1000));
        // Two-line street: a number from 0 to 199, a CRLF, then a building letter from A to F;
        // remainders 17 and 2 give 17 on the first line and C on the second.
        f[TEnreg::Street] = QByteArray::number(int(rng() % 200)) + " rue des Lilas\r\nB\xE2timent "
                            + char('A' + rng() % 6);
        f[TEnreg::City] = pick(kCity);
        // 10000 plus 0 to 89998 keeps every postal code at five digits, from 10000 to 99998.
        f[TEnreg::PostalCode] = QByteArray::number(int(10000 + rng() % 89999));
        f[TEnreg::Country] = "France";
        f[TEnreg::PhoneNumber1] = "04 72 " + QByteArray::number(int(10 + rng() % 89)) + " "
                                  + QByteArray::number(int(10 + rng() % 89)) + " 00";
        f[TEnreg::MobileNumber] = "06 " + QByteArray::number(int(10000000 + rng() % 89999999));
        // Built from fields already set; an empty first name gives an address that begins with the
        // dot.
        f[TEnreg::EMail1] = f[TEnreg::Name].toLower() + "." + f[TEnreg::Surname].toLower() + "@example.org";
        // One contact in ten has a birthday, as in a real book; every one
        // of them would fill the reminder window at each open.
        if (rng() % 10 == 0)
            f[TEnreg::Birthday] = QByteArray::number(int(10 + rng() % 18)) + "/0"
                                  + QByteArray::number(int(1 + rng() % 9)) + "/19"
                                  + QByteArray::number(int(40 + rng() % 60));
        f[TEnreg::Company] = "Soci\xE9t\xE9 " + pick(kLast);
        f[TEnreg::Comment] = "Rencontr\xE9 au salon de " + pick(kCity) + ".\r\nRappeler en septembre.";
        f[TEnreg::CompanyPhone] = "04 78 00 " + QByteArray::number(int(10 + rng() % 89)) + " 00";
        if (rng() % 3 == 0)
            f[TEnreg::Children0] = pick(kFirst);
        // The views point into the byte strings just filled, so they are taken again for each
        // record.
        for (size_t s = 0; s < f.size(); ++s)
            views[s] = f[s];
        TEnreg r;
        r.setTexts(views);
        r.Category = int(rng() % 8);
        book.push_back(std::move(r));
    }
    return book;
}
