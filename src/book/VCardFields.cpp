/*
 * Helpers for the vCard field table. They give the component count of the structured properties,
 * strip the marks around a label, and turn a label's words into TYPE values. labelTypes cuts the
 * label into runs of letters and looks each run up in a fixed word table.
 */
#include "book/VCardFields.h"

#include <cctype>

namespace VCardFields {

// Matching ignores case, so "adr" also gives 7.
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

QByteArrayView labelText(QByteArrayView label)
{
    label = label.trimmed();
    // The size check keeps the slice from going negative when the two marks overlap.
    // "_$!<Work>!$_" becomes "Work", and a label without both marks is only trimmed.
    if (label.startsWith("_$!<") && label.endsWith(">!$_") && label.size() >= 8)
        label = label.sliced(4, label.size() - 8);
    return label;
}

std::vector<const char *> labelTypes(QByteArrayView label)
{
    // Each word of a label and the TYPE values it stands for; the standard
    // labels of one program run two words together ("HomeFAX").
    struct Word
    {
        const char *word;
        std::array<const char *, 2> types;
    };
    static constexpr Word words[] = {
        {"home", {"home", nullptr}},
        {"work", {"work", nullptr}},
        {"fax", {"fax", nullptr}},
        {"homefax", {"home", "fax"}},
        {"workfax", {"work", "fax"}},
        {"otherfax", {"fax", nullptr}},
        {"mobile", {"cell", nullptr}},
        {"cell", {"cell", nullptr}},
        {"iphone", {"cell", nullptr}},
        {"pager", {"pager", nullptr}},
        {"assistant", {"work", "x-assistant"}},
        {"company", {"work", "x-company"}},
        {"office", {"work", "x-office"}},
        {"telex", {"work", "x-telex"}},
        {"spouse", {"spouse", nullptr}},
        {"child", {"child", nullptr}},
    };
    std::vector<const char *> types;
    const QByteArrayView text = labelText(label);
    qsizetype i = 0;
    while (i < text.size()) {
        // Any non-letter, such as a space, digit or punctuation, ends a word. "home fax" gives
        // home then fax, while "HomeFAX" is one word that matches "homefax" and gives the same two
        // types.
        while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i])))
            ++i;
        const qsizetype from = i;
        while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
            ++i;
        const QByteArrayView word = text.sliced(from, i - from);
        // Trailing non-letters leave an empty word at the end, which is skipped.
        if (word.isEmpty())
            continue;
        // Unknown words add nothing, and repeated words add their types again. The types come in
        // the order of the label's words, and within a word in table order.
        for (const Word &w : words)
            if (word.compare(QByteArrayView(w.word), Qt::CaseInsensitive) == 0)
                for (const char *t : w.types)
                    if (t)
                        types.push_back(t);
    }
    return types;
}

} // namespace VCardFields
