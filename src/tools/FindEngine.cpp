/*
 * Implements the find and step commands over a book held as a vector of records. A picker entry is
 * turned into record slots through the field table. search then walks the records once from just
 * after the current one, wrapping at the end, and tests each slot with matches; the children entry
 * runs one such walk per child slot. next and previous never look at texts: they step through a
 * list of record numbers in display order and stop at its ends.
 */
#include "tools/FindEngine.h"

#include "book/FieldTable.h"

#include <algorithm>
#include <array>

namespace FindEngine {

namespace {

bool passesFilter(const TEnreg &r, int category)
{
    // Any nonzero category must equal the record's own category exactly.
    return category == 0 || r.Category == category;
}

// One pass over the book from `start`, wrapping once, looking at `fieldSlots`.
int pass(const std::vector<TEnreg> &book, const Query &q, int start, std::span<const int> fieldSlots)
{
    const int count = int(book.size());
    int n = start;
    // Exactly count steps visit each record once, from start to the end and then from 0 up to
    // start - 1: with count 5 and start 3 the order is 3, 4, 0, 1, 2.
    for (int k = 0; k < count; ++k) {
        const TEnreg &r = book[size_t(n)];
        if (passesFilter(r, q.category))
            for (int slot : fieldSlots)
                if (matches(r.text(slot), q.text, q.wholeField))
                    return n;
        if (++n == count)
            n = 0;
    }
    // A full round with no hit in any slot.
    return -1;
}

} // namespace

// The picker's entries are the numbered contact fields, in their order.
const FieldInfo *fieldOfEntry(int entry)
{
    // An entry counts only when the field with that number also names that entry as its picker
    // entry; otherwise every caller gets null, no slots or an empty caption.
    const FieldInfo *f = entry >= 1 && entry <= EntryCount ? FieldTable::byNumber(entry) : nullptr;
    return f && f->findEntry == entry ? f : nullptr;
}

std::vector<int> slotsOfEntry(int entry)
{
    const FieldInfo *f = fieldOfEntry(entry);
    std::vector<int> out;
    // A field covers slotCount consecutive slots starting at its first, so a multi-slot field
    // yields all of them in order.
    if (f)
        for (int k = 0; k < f->slotCount; ++k)
            out.push_back(f->slot + k);
    return out;
}

const char *defaultCaption(int entry)
{
    const FieldInfo *f = fieldOfEntry(entry);
    // Unknown entries give an empty caption, never null.
    return f ? f->caption : "";
}

bool matches(QByteArrayView field, const QByteArray &text, bool wholeField)
{
    // Byte-for-byte equality, with no trimming or case folding.
    if (wholeField)
        return field == QByteArrayView(text);
    // An empty field never contains anything: text "ab" matches field "cab" but not field "".
    return !field.isEmpty() && field.indexOf(QByteArrayView(text)) >= 0;
}

int search(const std::vector<TEnreg> &book, const Query &query, int current)
{
    const int count = int(book.size());
    const std::vector<int> fieldSlots = slotsOfEntry(query.entry);
    if (count == 0 || query.text.isEmpty() || fieldSlots.empty())
        return -1;
    // A current number out of range counts as none. With count 5, current -1 and current 4 both
    // give start 0, and current 2 gives start 3.
    const int c = current >= 0 && current < count ? current : -1;
    const int start = (c + 1) % count;
    if (query.entry != ChildrenEntry)
        return pass(book, query, start, fieldSlots);
    // Children: a whole pass per child, the first child everywhere first.
    for (int slot : fieldSlots)
        if (const int hit = pass(book, query, start, std::span<const int>(&slot, 1)); hit >= 0)
            return hit;
    return -1;
}

int next(std::span<const int> order, int current)
{
    if (order.empty())
        return -1;
    // A negative current skips the lookup and is treated like a record the list does not show.
    const auto it = current < 0 ? order.end() : std::find(order.begin(), order.end(), current);
    if (it == order.end())
        return order.front();
    // The last entry has no successor: the walk ends with -1 instead of going back to the front.
    return it + 1 == order.end() ? -1 : *(it + 1);
}

int previous(std::span<const int> order, int current)
{
    if (order.empty())
        return -1;
    const auto it = current < 0 ? order.end() : std::find(order.begin(), order.end(), current);
    if (it == order.end())
        return order.back();
    // The first entry has no predecessor, so the walk ends with -1.
    return it == order.begin() ? -1 : *(it - 1);
}

} // namespace FindEngine
