#pragma once

#include "book/TEnreg.h"

#include <QLocale>

#include <functional>
#include <span>
#include <vector>

class ContactGroups;

// One row of the contact list as the output list sees it, in list order:
// a contact with its check box, or a letter group (record -1), which is
// never taken.
struct ListedRow
{
    int record = -1;
    bool checked = false;
};

// The contacts that an export or a print covers, in list order, and the
// report engine's position among them. One per main window, rebuilt from
// scratch each time the export dialog opens and each time preview starts.
struct OutputListState
{
    // Record numbers. While OutputCount is above 0 there is one element
    // more than OutputCount: a spare that printing answers from once the
    // report has walked past the last contact. It holds the last contact
    // from the start, so a request past the end never reaches a stranger.
    std::vector<int> OutputList;
    int OutputCount = 0;
    int PrintPosition = 0;

    // Takes, in order, every contact row whose check state equals
    // `checkBoxes`: with check boxes shown only the ticked contacts, with
    // them hidden every contact (hidden boxes cannot be ticked). The rows
    // must be the whole list in item order, collapsed groups included, once
    // the window has put it back to first name first and sorted it.
    void build(std::span<const ListedRow> rows, bool checkBoxes);

    // The valid entries, without the spare.
    std::span<const int> records() const { return std::span<const int>(OutputList.data(), size_t(OutputCount)); }
};

namespace OutputRows {

// The rows of a built list in item order: each letter group followed by
// its contacts, then the contacts at the top level. `checked` tells the
// check state of a record; without it no contact is ticked.
std::vector<ListedRow> of(const ContactGroups &groups, const std::function<bool(int)> &checked = {});

// The rows of the list as it first shows a book: grouped by initial
// letter, first name first, sorted in `locale`, filtered on `category`
// (0 for every contact), nothing ticked. What the command-line export
// covers.
std::vector<ListedRow> defaultOrder(const std::vector<TEnreg> &book, int category, const QLocale &locale = QLocale());

} // namespace OutputRows
