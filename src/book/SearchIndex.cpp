/*
 * Keeps a folded UTF-8 copy of each record's texts and a ready flag per record, both indexed like
 * the book. The change notifications keep the two vectors in step with inserted and removed
 * records, or reset them, and each one bumps m_generation. prepareSome folds a bounded number of
 * records ahead of a search, and match first folds whatever is left through prepare. match then
 * scans the stored texts with memmem, one needle per word. If the book's size no longer equals the
 * flags' size, either prepare path starts over from empty.
 */
#include "book/SearchIndex.h"

#include "core/TextFold.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr QChar Separator(0x1F);
}

void SearchIndex::setCodec(BookCodec codec)
{
    m_codec = codec;
    // Non-ASCII texts are decoded with the codec, so every folded text made with the old one is
    // discarded.
    reset();
}

void SearchIndex::reset()
{
    ++m_generation;
    m_next = 0;
    m_texts.clear();
    m_ready.clear();
}

void SearchIndex::recordChanged(int n)
{
    ++m_generation;
    // An index outside the known records only bumps the generation; prepare picks the record up
    // once the sizes differ.
    if (n >= 0 && n < int(m_ready.size())) {
        m_ready[size_t(n)] = false;
        m_texts[size_t(n)].clear();
    }
}

void SearchIndex::recordsInserted(int first, int count)
{
    // first equal to the current size is allowed and appends. An insert that starts further out
    // cannot be placed, so everything is refolded.
    if (first < 0 || count <= 0 || first > int(m_ready.size()))
        return reset();
    ++m_generation;
    // Inserting 3 at 2 into 5 records gives 8 slots, and slots 2 to 4 are empty and not ready.
    m_texts.insert(m_texts.begin() + first, size_t(count), QByteArray());
    m_ready.insert(m_ready.begin() + first, size_t(count), false);
}

void SearchIndex::recordsRemoved(int first, int count)
{
    if (first < 0 || count <= 0 || first + count > int(m_ready.size()))
        return reset();
    ++m_generation;
    m_texts.erase(m_texts.begin() + first, m_texts.begin() + first + count);
    m_ready.erase(m_ready.begin() + first, m_ready.begin() + first + count);
}

QByteArray SearchIndex::foldedBytes(const TEnreg &r, const BookCodec &codec)
{
    QByteArray all;
    for (int s = 0; s < TEnreg::TextCount; ++s) {
        const QByteArrayView bytes = r.text(s);
        if (bytes.isEmpty())
            continue;
        // The separator goes before each non-empty text only: texts "Ann", "", "Lee" give SEP
        // "ann" SEP "lee", so no word spans two fields.
        all += char(Separator.unicode());
        // Plain ASCII reads the same in either code page and folds to its
        // lower case: no decoding for most texts.
        bool ascii = true;
        // Bytes equal to the separator are also sent down the decoding path, where remove() strips
        // them.
        for (const char c : bytes)
            if (uchar(c) >= 0x80 || c == char(Separator.unicode())) {
                ascii = false;
                break;
            }
        if (ascii) {
            const qsizetype at = all.size();
            all += bytes;
            // Only A–Z from this text's start are lowered, so earlier texts in all are left
            // untouched.
            for (qsizetype i = at; i < all.size(); ++i)
                if (all[i] >= 'A' && all[i] <= 'Z')
                    all[i] = char(all[i] + ('a' - 'A'));
        } else {
            all += foldForSearch(codec.decode(bytes)).remove(Separator).toUtf8();
        }
    }
    return all;
}

bool SearchIndex::prepareSome(const std::vector<TEnreg> &book, int budget)
{
    // Sizes that differ mean the records no longer line up, so every text is dropped and the walk
    // restarts at record 0.
    if (m_ready.size() != book.size()) {
        ++m_generation;
        m_texts.assign(book.size(), QByteArray());
        m_ready.assign(book.size(), false);
        m_next = 0;
    }
    // Only texts are added: the matches made so far stay true.
    while (m_next < book.size() && budget > 0) {
        // Ready records cost no budget: with budget 2 and only record 1 ready, records 0 and 2 are
        // folded and m_next ends at 3.
        if (!m_ready[m_next]) {
            m_texts[m_next] = foldedBytes(book[m_next], m_codec);
            m_ready[m_next] = true;
            --budget;
        }
        ++m_next;
    }
    // m_next is never rewound here, so once the walk has passed the end, later calls fold nothing
    // more. They keep returning false until prepare folds the changed records.
    if (m_next < book.size())
        return false;
    // Records changed since the walk passed them are folded when needed.
    return std::find(m_ready.begin(), m_ready.end(), false) == m_ready.end();
}

void SearchIndex::prepare(const std::vector<TEnreg> &book)
{
    // A book that changed size behind our back is read again whole.
    if (m_ready.size() != book.size()) {
        ++m_generation;
        m_texts.assign(book.size(), QByteArray());
        m_ready.assign(book.size(), false);
    }
    for (size_t n = 0; n < book.size(); ++n) {
        if (m_ready[n])
            continue;
        m_texts[n] = foldedBytes(book[n], m_codec);
        m_ready[n] = true;
    }
}

std::vector<quint8> SearchIndex::match(const std::vector<TEnreg> &book, const QStringList &words,
                                       const std::vector<quint8> *within)
{
    // Every record starts as a match and is cleared on the first word it lacks.
    std::vector<quint8> out(book.size(), 1);
    if (words.isEmpty())
        return out;
    prepare(book);
    // A within list of another size is ignored and every record is examined.
    if (within && within->size() != book.size())
        within = nullptr;
    std::vector<QByteArray> needles;
    for (const QString &w : words)
        needles.push_back(w.toUtf8());
    for (size_t n = 0; n < book.size(); ++n) {
        if (within && !(*within)[n]) {
            out[n] = 0;
            continue;
        }
        const QByteArray &text = m_texts[n];
        for (const QByteArray &w : needles) {
            // Words are compared byte for byte, as given, against the folded UTF-8 texts.
            if (!memmem(text.constData(), size_t(text.size()), w.constData(), size_t(w.size()))) {
                out[n] = 0;
                break;
            }
        }
    }
    return out;
}

int SearchIndex::readyCount() const
{
    return int(std::count(m_ready.begin(), m_ready.end(), true));
}
