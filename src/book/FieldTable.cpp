/*
 * Looks up entries of the fixed Fields array by one of their name columns, and reads a field's
 * text out of a record. Each lookup walks the 49 entries in order and returns the first whose
 * chosen string exactly equals the name, or null.
 */
#include "book/FieldTable.h"

namespace FieldTable {

namespace {

// Member points at one const char* column of FieldInfo, so a single loop serves every lookup. An
// empty name returns null, so the "" columns, which mean none, never match.
template <typename Member>
const FieldInfo *findBy(QByteArrayView name, Member member)
{
    if (name.isEmpty())
        return nullptr;
    for (const FieldInfo &f : Fields)
        if (QByteArrayView(f.*member) == name)
            return &f;
    return nullptr;
}

} // namespace

const FieldInfo *byMacro(QByteArrayView name)
{
    return findBy(name, &FieldInfo::macro);
}

// Report variables are tried as values first, then aliases, then captions. The first column that
// matches decides the field.
const FieldInfo *byReportVariable(QByteArrayView name)
{
    if (const FieldInfo *f = findBy(name, &FieldInfo::reportValue))
        return f;
    if (const FieldInfo *f = findBy(name, &FieldInfo::reportAlias))
        return f;
    return findBy(name, &FieldInfo::reportCaption);
}

const FieldInfo *bySqlColumn(QByteArrayView name)
{
    return findBy(name, &FieldInfo::sqlColumn);
}

const FieldInfo *byFormControl(QByteArrayView name)
{
    return findBy(name, &FieldInfo::formControl);
}

const FieldInfo *byCaptionKey(QByteArrayView name)
{
    return findBy(name, &FieldInfo::captionKey);
}

const FieldInfo *bySlot(int slot)
{
    // slotCount > 0 skips field 49, whose slot is -1. Any slot from Children0 to Children0+9 falls
    // in field 47's range.
    for (const FieldInfo &f : Fields)
        if (f.slotCount > 0 && slot >= f.slot && slot < f.slot + f.slotCount)
            return &f;
    return nullptr;
}

void appendValue(QByteArray &out, const TEnreg &record, const FieldInfo &field, QByteArrayView childSeparator)
{
    // A field with one slot gets its text with no separator after it.
    if (field.slotCount == 1) {
        out.append(record.text(field.slot));
        return;
    }
    // Each of the children's ten slots is followed by the separator, empty ones included. Field 49
    // has slotCount 0, so nothing is appended.
    for (int i = 0; i < field.slotCount; ++i) {
        out.append(record.text(field.slot + i));
        out.append(childSeparator);
    }
}

QByteArray value(const TEnreg &record, const FieldInfo &field, QByteArrayView childSeparator)
{
    if (field.slotCount == 1)
        return record.textCopy(field.slot);
    QByteArray out;
    appendValue(out, record, field, childSeparator);
    return out;
}

} // namespace FieldTable
