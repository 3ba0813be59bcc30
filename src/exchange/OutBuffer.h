#pragma once

#include "book/TEnreg.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

// The bytes of an export file as they are made: room is asked for ahead
// and written through a plain pointer, so that a file of millions of small
// pieces is not millions of appends, each checking and maybe growing.
class OutBuffer
{
public:
    explicit OutBuffer(qsizetype expected = 0) { grow(expected); }

    // At least `n` bytes of room after the end; write there, then endAt().
    char *room(qsizetype n)
    {
        if (m_len + n > m_cap)
            grow(n);
        return m_data + m_len;
    }
    // Sets the end to a pointer into the room last asked for.
    void endAt(const char *p) { m_len = p - m_data; }

    void append(QByteArrayView v)
    {
        char *p = room(v.size());
        if (!v.isEmpty())
            std::memcpy(p, v.data(), size_t(v.size()));
        m_len += v.size();
    }
    void append(char c)
    {
        *room(1) = c;
        ++m_len;
    }
    void endLine()
    {
        char *p = room(2);
        p[0] = '\r';
        p[1] = '\n';
        m_len += 2;
    }

    qsizetype size() const { return m_len; }
    // Drops what was written after the first `n` bytes.
    void resize(qsizetype n) { m_len = std::min(n, m_len); }
    QByteArray take()
    {
        m_buf.resize(m_len);
        m_data = nullptr;
        m_len = m_cap = 0;
        return std::move(m_buf);
    }

private:
    void grow(qsizetype n)
    {
        // resize() leaves the new bytes as they are: nothing is filled twice.
        m_buf.resize(std::max({m_cap + m_cap / 2, m_len + n, qsizetype(4096)}));
        m_cap = m_buf.size();
        m_data = m_buf.data();
    }

    QByteArray m_buf;
    char *m_data = nullptr;
    qsizetype m_len = 0, m_cap = 0;
};

// About how many bytes `output` will make: the chosen texts of a sample of
// its records, plus `perRecord` bytes of layout each, and a little over.
// Room asked for once costs the pages once; growing copies and touches them
// again, which for a large export is as slow as making the bytes.
inline qsizetype expectedSize(const std::vector<TEnreg> &book, std::span<const int> output,
                              const std::vector<int> &slotList, qsizetype perRecord)
{
    if (output.empty())
        return 4096;
    const size_t samples = std::min<size_t>(output.size(), 256);
    qsizetype bytes = 0;
    for (size_t i = 0; i < samples; ++i) {
        const int r = output[i * output.size() / samples];
        if (r >= 0 && size_t(r) < book.size())
            for (const int slot : slotList)
                bytes += book[size_t(r)].text(slot).size();
    }
    const double perEntry = double(bytes) / double(samples) + double(perRecord);
    return qsizetype(perEntry * 1.1 * double(output.size())) + 4096;
}

// Reads the chosen texts of the output's records a few dozen records ahead
// of the writer. The records lie wherever the heap put them and the output
// is in name order: read one by one, every record costs a wait on memory.
// Asking for many at once lets those waits overlap.
class RecordWindow
{
public:
    static constexpr size_t Span = 32;

    RecordWindow(const std::vector<TEnreg> &book, std::span<const int> output, std::vector<int> slotList)
        : m_book(book), m_output(output), m_slotList(std::move(slotList)), m_views(Span * m_slotList.size())
    {
    }

    // The texts of output entry k, in the order of the slots given; entries
    // must be asked for in order. A record number outside the book reads as
    // an empty record.
    const QByteArrayView *at(size_t k)
    {
        if (k >= m_first + m_count)
            fill(k);
        return m_views.data() + (k - m_first) * m_slotList.size();
    }
    size_t width() const { return m_slotList.size(); }

private:
    const TEnreg *record(size_t k) const
    {
        const int r = m_output[k];
        return r >= 0 && size_t(r) < m_book.size() ? &m_book[size_t(r)] : nullptr;
    }

    void fill(size_t from)
    {
        m_first = from;
        m_count = std::min(Span, m_output.size() - from);
        const size_t width = m_slotList.size();
        // Slot by slot across the records: the reads of different records
        // do not wait for each other, so their trips to memory overlap.
        for (size_t s = 0; s < width; ++s) {
            const int slot = m_slotList[s];
            for (size_t i = 0; i < m_count; ++i) {
                const TEnreg *r = record(from + i);
                m_views[i * width + s] = r ? r->text(slot) : QByteArrayView();
            }
        }
        for (size_t i = 0; i < m_count * width; ++i)
            if (!m_views[i].isEmpty())
                __builtin_prefetch(m_views[i].data());
        // The records of the next round, to be at hand when it comes.
        const size_t next = std::min(from + 2 * Span, m_output.size());
        for (size_t k = from + m_count; k < next; ++k)
            if (const TEnreg *r = record(k))
                __builtin_prefetch(r);
    }

    const std::vector<TEnreg> &m_book;
    std::span<const int> m_output;
    std::vector<int> m_slotList;
    std::vector<QByteArrayView> m_views;
    size_t m_first = 0, m_count = 0;
};
