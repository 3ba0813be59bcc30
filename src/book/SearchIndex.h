#pragma once

#include "book/BookCodec.h"
#include "book/TEnreg.h"

#include <QString>
#include <QStringList>

#include <vector>

// The folded texts of every contact, made once per record and again only
// for the records that changed, so that each keystroke of the quick search
// is one pass over ready-made texts. A contact matches when every word
// occurs in some field (the 57 texts), compared as foldForSearch folds them.
class SearchIndex
{
public:
    void setCodec(BookCodec codec);
    // The book was replaced: every text is made again when next needed.
    void reset();
    void recordChanged(int n);
    void recordsInserted(int first, int count);
    void recordsRemoved(int first, int count);

    // One byte a record: 1 when it matches every word. An empty word list
    // matches every record.
    std::vector<quint8> match(const std::vector<TEnreg> &book, const QStringList &words);
    // The number of records whose texts are ready (for tests and benches).
    int readyCount() const;

    // The folded texts of one record, fields separated by a character no
    // folded text holds, so that no word is found across two fields.
    static QString foldedText(const TEnreg &r, const BookCodec &codec);

private:
    void prepare(const std::vector<TEnreg> &book);

    BookCodec m_codec;
    std::vector<QString> m_texts;
    std::vector<bool> m_ready;
};
