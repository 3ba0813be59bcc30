/*
 * Adapts the output list to a report engine's data set. The print position lives in the shared
 * OutputListState, so this binding and any caller that resets PrintPosition move the same cursor.
 * Value requests are looked up in the field table, in table order. Caption names answer from the
 * stored captions, and value names answer from the current record's field, decoded with the book's
 * codec.
 */
#include "print/ReportBinding.h"

#include "book/FieldTable.h"

ReportBinding::ReportBinding(const std::vector<TEnreg> &book, OutputListState &list, BookCodec codec,
                             QStringList captions, QString birthdayLabel)
    : m_book(book), m_list(list), m_codec(codec), m_captions(std::move(captions)),
      m_birthdayLabel(std::move(birthdayLabel))
{
    const QStringList builtIn = builtInCaptions();
    // Short caption lists are padded from the built-in list, so m_captions[f.number - 1] in value
    // stays within range.
    while (m_captions.size() < builtIn.size())
        m_captions << builtIn[m_captions.size()];
}

void ReportBinding::first()
{
    m_list.PrintPosition = 0;
}

bool ReportBinding::atEnd() const
{
    return m_list.PrintPosition >= m_list.OutputCount;
}

void ReportBinding::next()
{
    // next never moves past OutputCount, so once at the end, atEnd stays true.
    if (m_list.PrintPosition < m_list.OutputCount)
        ++m_list.PrintPosition;
}

int ReportBinding::currentRecord() const
{
    const int pos = m_list.PrintPosition;
    // A position outside OutputList, or a stored record outside the book, gives -1 rather than an
    // index.
    if (pos < 0 || size_t(pos) >= m_list.OutputList.size())
        return -1;
    const int record = m_list.OutputList[size_t(pos)];
    return record >= 0 && size_t(record) < m_book.size() ? record : -1;
}

bool ReportBinding::value(QStringView name, QString &value) const
{
    if (name.isEmpty())
        return false;
    const QByteArray key = name.toUtf8();
    for (const FieldInfo &f : FieldTable::all()) {
        if (key == f.reportCaption) {
            // The birthday field answers with its own label instead of a numbered caption.
            value = f.number == FieldTable::BirthdayField ? m_birthdayLabel : m_captions[f.number - 1];
            return true;
        }
        // An empty reportValue or reportAlias stands for no such variable, and the leading test
        // skips it.
        if ((*f.reportValue && key == f.reportValue) || (*f.reportAlias && key == f.reportAlias)) {
            const int record = currentRecord();
            value = record < 0 ? QString()
                               : m_codec.decode(FieldTable::value(m_book[size_t(record)], f, QByteArrayView("\r")));
            return true;
        }
    }
    return false;
}

QStringList ReportBinding::builtInCaptions()
{
    QStringList out;
    for (const FieldInfo &f : FieldTable::all())
        out << QString::fromUtf8(f.caption);
    return out;
}

QString ReportBinding::builtInBirthdayLabel()
{
    return QString::fromUtf8(FieldTable::BirthdayLabelDefault);
}
