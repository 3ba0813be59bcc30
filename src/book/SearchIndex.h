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
    // matches every record. With `within` (one byte a record, as match
    // returns), only the records it holds are looked at: a search that
    // narrows an earlier one needs to look only at what that one found.
    std::vector<quint8> match(const std::vector<TEnreg> &book, const QStringList &words,
                              const std::vector<quint8> *within = nullptr);
    // Changes with every change of the folded texts: matches made at the
    // same generation are of the same texts.
    quint64 generation() const { return m_generation; }
    // The number of records whose texts are ready (for tests and benches).
    int readyCount() const;
    // Folds up to `budget` more records ahead of the first search; true
    // when every record is ready.
    bool prepareSome(const std::vector<TEnreg> &book, int budget);

    // The folded texts of one record, fields separated by a character no
    // folded text holds, so that no word is found across two fields.
    static QByteArray foldedBytes(const TEnreg &r, const BookCodec &codec);

private:
    void prepare(const std::vector<TEnreg> &book);

    BookCodec m_codec;
    quint64 m_generation = 0;
    std::vector<QByteArray> m_texts; // folded, in UTF-8: half the bytes to go through
    std::vector<bool> m_ready;
    size_t m_next = 0; // where prepareSome goes on
};
