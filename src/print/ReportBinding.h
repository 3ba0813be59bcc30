#pragma once

#include "book/BookCodec.h"
#include "book/TEnreg.h"
#include "exchange/OutputList.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The contacts of the output list as the report engine sees them: a data
// set it walks with first, at end and next, and the answers to its value
// requests. Value variables ("Name", "Adress", "Children", ...) give the
// fields of the contact at PrintPosition, decoded from the book's code
// page; caption variables ("NameId", ...) give the field captions of the
// language in use. Both tables are the field table's report variables.
//
// Past the last contact (PrintPosition = OutputCount, as in a page footer
// or the summary) the spare element of the output list answers with the
// last contact. "first" puts the position back to the first contact, so a
// layout may walk the contacts more than once.
class ReportBinding
{
public:
    // `captions` holds caption n at index n-1 (49 of them); missing ones
    // are the built-in captions. `birthdayLabel` answers "BirthdayId".
    ReportBinding(const std::vector<TEnreg> &book, OutputListState &list, BookCodec codec,
                  QStringList captions = builtInCaptions(), QString birthdayLabel = builtInBirthdayLabel());

    void first();
    bool atEnd() const;
    void next();
    // The answer to a variable request; false leaves `value` untouched for
    // a name of neither table (names compare case-sensitively).
    bool value(QStringView name, QString &value) const;

    // The record OutputList[PrintPosition], -1 when there is none.
    int currentRecord() const;

    static QStringList builtInCaptions();
    static QString builtInBirthdayLabel();

private:
    const std::vector<TEnreg> &m_book;
    OutputListState &m_list;
    BookCodec m_codec;
    QStringList m_captions;
    QString m_birthdayLabel;
};
