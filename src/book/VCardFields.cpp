#include "book/VCardFields.h"

namespace VCardFields {

int componentCount(QByteArrayView property)
{
    if (property.compare("N", Qt::CaseInsensitive) == 0)
        return 5;
    if (property.compare("ADR", Qt::CaseInsensitive) == 0)
        return 7;
    if (property.compare("ORG", Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

} // namespace VCardFields
