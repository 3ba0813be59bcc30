#pragma once

#include "book/TEnreg.h"

#include <QByteArray>

// A contact's postal address laid out as for an envelope, to paste into a
// letter: CR LF after every line, the last one too; parts of a line joined
// by one blank; the title and the state, each with its blank, left out
// when empty; any other empty field still gives its line. Bytes in the
// book's code page.
namespace AddressLayouts {

// Title name surname; street (as stored, maybe several lines); postal
// code and city; state and country.
QByteArray privateAddress(const TEnreg &r);
// The same with the company's name on the second line and the company's
// street, postal code, city, state and country.
QByteArray businessAddress(const TEnreg &r);

} // namespace AddressLayouts
