/*
 * Builds the output list from listed rows, and makes those rows from contact groups. The groups
 * come either from a window or, for an export run without one, from a list built fresh: grouped,
 * first name first.
 */
#include "exchange/OutputList.h"

#include "book/ContactGroups.h"

void OutputListState::build(std::span<const ListedRow> rows, bool checkBoxes)
{
    PrintPosition = 0;
    OutputCount = 0;
    OutputList.clear();
    for (const ListedRow &row : rows)
        if (row.record >= 0 && row.checked == checkBoxes)
            OutputList.push_back(row.record);
    OutputCount = int(OutputList.size());
    // Adds the spare copy of the last record; an empty list gets none.
    if (OutputCount > 0)
        OutputList.push_back(OutputList.back());
}

namespace OutputRows {

std::vector<ListedRow> of(const ContactGroups &groups, const std::function<bool(int)> &checked)
{
    std::vector<ListedRow> rows;
    if (groups.isEmpty())
        return rows;
    // Counted ahead so that a single reserve is enough: each letter group adds its heading row
    // plus its contacts.
    size_t count = groups.topLevel().size();
    // An ungrouped list has no group rows, only top-level contacts.
    const int groupCount = groups.grouped() ? ContactGroups::GroupCount : 0;
    for (int g = 0; g < groupCount; ++g)
        count += 1 + groups.group(g).size();
    rows.reserve(count);
    auto add = [&](int record) { rows.push_back({record, checked ? checked(record) : false}); };
    for (int g = 0; g < groupCount; ++g) {
        // The group's heading row, with record -1, which build never takes.
        rows.push_back({-1, false});
        for (int r : groups.group(g))
            add(r);
    }
    for (int r : groups.topLevel())
        add(r);
    return rows;
}

std::vector<ListedRow> defaultOrder(const std::vector<TEnreg> &book, int category, const QLocale &locale)
{
    ContactGroups groups(locale);
    // zdl reads a book without a window: its code page is decided here as a
    // window decides it on loading.
    groups.setCodec(BookCodec(BookCodec::detect(book, CodePage::Utf8)));
    ListOptions options;
    options.grouped = true;
    options.surnameFirst = false;
    options.category = category;
    groups.rebuild(book, options);
    groups.settleAll(book);
    return of(groups);
}

} // namespace OutputRows
