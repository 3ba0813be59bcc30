#pragma once

#include "core/ByteScan.h"

#include <QByteArrayView>

// Well-formed UTF-8, as every reader of the program checks it: no overlong
// forms, no surrogates, nothing past U+10FFFF, no sequence cut short.
namespace Utf8 {

// Length of the well-formed UTF-8 sequence at p (1 to 4), decoding it into
// cp; 0 when the bytes there are not one, `badLength` then saying how many
// bytes make the longest prefix of a valid sequence (one bad character).
// `max` bytes are available.
inline int sequence(const unsigned char *p, qsizetype max, char32_t &cp, int &badLength)
{
    const unsigned char b = p[0];
    int need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        cp = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        cp = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F; // nothing past U+10FFFF
    } else {
        badLength = 1;
        return 0;
    }
    for (int k = 1; k <= need; ++k) {
        if (k >= max) {
            badLength = k;
            return 0;
        }
        const unsigned char c = p[k];
        const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (c < l || c > h) {
            badLength = k;
            return 0;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    return need + 1;
}

inline bool isValid(QByteArrayView bytes)
{
    static constexpr ByteScan::Stops high({}, true);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        i += ByteScan::firstStop(bytes.data() + i, n - i, high);
        if (i >= n)
            break;
        char32_t cp = 0;
        int bad = 0;
        const int len = sequence(p + i, n - i, cp, bad);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

} // namespace Utf8
