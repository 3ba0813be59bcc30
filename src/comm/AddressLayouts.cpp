/*
 * Builds a contact's envelope text from its record fields. layout picks the private or the company
 * set of fields. Each line goes through line, which adds CR LF, while prefixed and joined put
 * together the blank-separated parts of a line. The two public functions only choose which set
 * layout uses.
 */
#include "comm/AddressLayouts.h"

namespace AddressLayouts {

namespace {

// Every line gets CR LF, the last one too, even when text is empty, so an empty field still yields
// its own blank line.
void line(QByteArray &out, QByteArrayView text)
{
    out.append(text.data(), text.size());
    out.append("\r\n", 2);
}

// "first blank second", the first and its blank left out when empty.
QByteArray prefixed(QByteArrayView optional, QByteArrayView rest)
{
    QByteArray out;
    if (!optional.isEmpty()) {
        out.append(optional.data(), optional.size());
        out.append(' ');
    }
    out.append(rest.data(), rest.size());
    return out;
}

// Always puts one blank between the parts, even when either is empty; an empty postal code gives a
// line starting with a blank.
QByteArray joined(QByteArrayView a, QByteArrayView b)
{
    return a.toByteArray() + ' ' + b.toByteArray();
}

QByteArray layout(const TEnreg &r, bool business)
{
    QByteArray out;
    line(out, prefixed(r.text(TEnreg::Title), joined(r.text(TEnreg::Name), r.text(TEnreg::Surname))));
    if (business) {
        line(out, r.text(TEnreg::Company));
        line(out, r.text(TEnreg::CompanyStreet));
        line(out, joined(r.text(TEnreg::CompanyPostCode), r.text(TEnreg::CompanyCity)));
        line(out, prefixed(r.text(TEnreg::CompanyState), r.text(TEnreg::CompanyCountry)));
    } else {
        line(out, r.text(TEnreg::Street));
        line(out, joined(r.text(TEnreg::PostalCode), r.text(TEnreg::City)));
        line(out, prefixed(r.text(TEnreg::State), r.text(TEnreg::Country)));
    }
    return out;
}

} // namespace

QByteArray privateAddress(const TEnreg &r)
{
    return layout(r, false);
}

QByteArray businessAddress(const TEnreg &r)
{
    return layout(r, true);
}

} // namespace AddressLayouts
