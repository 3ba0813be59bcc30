#pragma once

#include <QtGlobal>

#include <array>
#include <cstring>
#include <initializer_list>

// Finding the first "special" byte of a text: a delimiter, a line break, a
// byte to escape, or any byte above 0x7F. Most texts a writer or a reader
// meets hold none and are short, so they are looked at eight bytes at a
// time; a word that holds a special byte is then walked byte by byte, and
// only that word. Every scanner of the exchange formats goes through here,
// so one table test covers them all.
namespace ByteScan {

class Stops
{
public:
    // Up to six bytes, and every byte from 0x80 up when `high` is set.
    constexpr Stops(std::initializer_list<unsigned char> bytes, bool high = false) : m_high(high)
    {
        for (const unsigned char b : bytes) {
            if (m_count == int(m_bytes.size()))
                break;
            m_bytes[size_t(m_count++)] = b;
            m_table[b] = true;
        }
        if (high)
            for (int b = 0x80; b < 0x100; ++b)
                m_table[size_t(b)] = true;
    }

    constexpr bool stops(unsigned char c) const { return m_table[c]; }

    // Whether an eight-byte word holds a stop. The zero-byte test may flag
    // bytes after a true zero byte but never misses one and never flags a
    // word without one, which is all a yes-or-no answer needs.
    bool inWord(quint64 w) const
    {
        constexpr quint64 ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
        quint64 hit = m_high ? (w & highs) : 0;
        for (int i = 0; i < m_count; ++i) {
            const quint64 x = w ^ (ones * m_bytes[size_t(i)]);
            hit |= (x - ones) & ~x & highs;
        }
        return hit != 0;
    }

private:
    std::array<unsigned char, 6> m_bytes{};
    int m_count = 0;
    bool m_high = false;
    std::array<bool, 256> m_table{};
};

// Where the first stop is in [p, p + n), or n.
inline qsizetype firstStop(const char *p, qsizetype n, const Stops &s)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, u + i, 8);
        if (s.inWord(w))
            break;
    }
    for (; i < n; ++i)
        if (s.stops(u[i]))
            return i;
    return n;
}

} // namespace ByteScan
