#include "platform/text/FoldedText.h"

#include <QChar>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

using Byte = unsigned char;

// One character at p, as SQLite reads UTF-8: malformed sequences give U+FFFD.
char32_t decode(const Byte *&p, const Byte *end)
{
    char32_t c = *p++;
    if (c < 0xC0)
        return c;
    c &= c < 0xE0 ? 0x1F : c < 0xF0 ? 0x0F : c < 0xF8 ? 0x07 : 0x03;
    while (p < end && (*p & 0xC0) == 0x80)
        c = (c << 6) | (*p++ & 0x3F);
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
        c = 0xFFFD;
    return c;
}

inline bool continues(const Byte *p, const Byte *end)
{
    return p < end && (*p & 0xC0) == 0x80;
}

// decode() for the two- and three-byte letters of Vietnamese text, done in
// place; anything else through decode().
inline char32_t decodeLetter(const Byte *&p, const Byte *end)
{
    const Byte c = p[0];
    if (c >= 0xC2 && c < 0xE0 && continues(p + 1, end) && !continues(p + 2, end)) {
        const char32_t r = char32_t(c & 0x1F) << 6 | (p[1] & 0x3F);
        p += 2;
        return r;
    }
    if (c >= 0xE1 && c < 0xED && continues(p + 1, end) && continues(p + 2, end) && !continues(p + 3, end)) {
        const char32_t r = char32_t(c & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        p += 3;
        return r;
    }
    return decode(p, end);
}

inline Byte foldAscii(Byte c)
{
    return Byte(c - 'A') < 26 ? Byte(c + 32) : c;
}

// Vietnamese letters from small ranges; anything else as Qt folds it.
inline char32_t fold(char32_t c)
{
    if (c < 0x80)
        return foldAscii(Byte(c));
    if (c >= 0xC0 && c <= 0xFF)
        return c <= 0xDE && c != 0xD7 ? c + 0x20 : c;
    // Ă, Đ, Ĩ, Ũ and their neighbours: capital even, small odd
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    if (c >= 0x1EA0 && c <= 0x1EFF)
        return c | 1;
    return QChar::toCaseFolded(c);
}

// QString compares UTF-16 units: U+E000..U+FFFF come after the surrogate pairs.
inline char32_t utf16Order(char32_t c)
{
    return c >= 0xE000 && c < 0x10000 ? c + 0x110000 : c;
}

// Eight bytes as a word, the first in the lowest byte.
inline std::uint64_t word(const Byte *p)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w);
    return w;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = kOnes * 0x80;

// The ASCII capitals of a word of ASCII bytes made small, all at once.
inline std::uint64_t foldAsciiWord(std::uint64_t w)
{
    const std::uint64_t fromA = w + kOnes * (0x80 - 'A'), pastZ = w + kOnes * (0x80 - 'Z' - 1);
    return w | ((fromA & ~pastZ & kHigh) >> 2);
}

inline std::uint64_t load16(const Byte *p)
{
    std::uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

inline std::uint64_t load32(const Byte *p)
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Up to seven bytes as a word, the first in the lowest byte, from two loads
// that may overlap (the overlapping bytes are the same in both).
inline std::uint64_t lowFirst(const Byte *p, std::size_t n)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (n >= 4)
            return load32(p) | load32(p + n - 4) << (8 * (n - 4));
        if (n >= 2)
            return load16(p) | load16(p + n - 2) << (8 * (n - 2));
        return n ? p[0] : 0;
    } else {
        std::uint64_t w = 0;
        for (std::size_t i = 0; i < n; ++i)
            w |= std::uint64_t(p[i]) << (8 * i);
        return w;
    }
}

// The bytes of two words that may make the texts differ: ASCII bytes that
// differ once folded, and other bytes that differ at all. Zero when the
// words hold the same letters but for the case of ASCII ones.
inline std::uint64_t foldedDifference(std::uint64_t x, std::uint64_t y)
{
    const std::uint64_t other = (((x | y) & kHigh) >> 7) * 0xFF;   // not ASCII in one of the two
    return (foldAsciiWord(x & ~other) ^ foldAsciiWord(y & ~other)) | ((x ^ y) & other);
}

// Whether the bytes at p and q, which differ, end two well-formed letters
// that fold alike by their low bit: U+0100..U+012F, U+014A..U+0177 and
// U+1EA0..U+1EFF. From sp, a character start, the texts hold the same bytes
// but for the case of ASCII letters.
inline bool caseOfLetterOnly(const Byte *p, const Byte *q, const Byte *sp, const Byte *pe, const Byte *qe)
{
    if ((*p ^ *q) != 1 || (*p & 0xC0) != 0x80 || continues(p + 1, pe) || continues(q + 1, qe) || p - 1 < sp)
        return false;
    const Byte b = *p | 1;
    switch (p[-1]) {
    case 0xC4:
        return b <= 0xAF;
    case 0xC5:
        return b >= 0x8B && b <= 0xB7;
    case 0xBA:
        return p - 2 >= sp && p[-2] == 0xE1 && b >= 0xA1;
    case 0xBB:
        return p - 2 >= sp && p[-2] == 0xE1;
    default:
        return false;
    }
}

bool like(const Byte *p, const Byte *pe, const Byte *s, const Byte *se, char32_t esc)
{
    while (p < pe) {
        const char32_t c = decode(p, pe);
        if (esc && c == esc && p < pe) {
            const char32_t lit = decode(p, pe);
            if (s >= se || fold(lit) != fold(decode(s, se)))
                return false;
            continue;
        }
        if (c == '%') {
            while (p < pe && *p == '%')
                ++p;
            if (p == pe)
                return true;
            for (;;) {
                if (like(p, pe, s, se, esc))
                    return true;
                if (s >= se)
                    return false;
                decode(s, se);
            }
        }
        if (s >= se)
            return false;
        const char32_t d = decode(s, se);
        if (c != '_' && c != d && fold(c) != fold(d))
            return false;
    }
    return s == se;
}

} // namespace

int compareFoldedUtf8(const char *a, std::size_t na, const char *b, std::size_t nb)
{
    const Byte *p = reinterpret_cast<const Byte *>(a), *pe = p + na;
    const Byte *q = reinterpret_cast<const Byte *>(b), *qe = q + nb;
    // A character start; from it to p and to q the two texts hold the same
    // bytes but for the case of ASCII letters.
    const Byte *sp = p;
    for (;;) {
        std::size_t rest = std::min(std::size_t(pe - p), std::size_t(qe - q));
        std::uint64_t x, y;
        std::size_t before = 0;   // bytes of the word that lie before p
        for (;;) {
            if (rest < 8) {
                if (std::size_t(p - sp) >= 8 - rest) {
                    // the last eight bytes, over some already compared
                    before = 8 - rest;
                    x = word(p - before), y = word(q - before);
                } else {
                    x = lowFirst(p, rest), y = lowFirst(q, rest);
                }
                break;
            }
            x = word(p), y = word(q);
            if (x != y)
                break;
            p += 8, q += 8, rest -= 8;
        }
        // The first byte that differs, then, past a difference of case
        // only, the first that counts; 8 when none does.
        std::size_t at = 8;
        if (x != y && !((x | y) & kHigh)) {
            // ASCII only: both words folded at once
            const std::uint64_t fx = foldAsciiWord(x), fy = foldAsciiWord(y);
            if (fx != fy) {
                const std::size_t bit = 8 * (std::size_t(std::countr_zero(fx ^ fy)) / 8);
                return Byte(fx >> bit) < Byte(fy >> bit) ? -1 : 1;
            }
        } else if (x != y) {
            at = std::size_t(std::countr_zero(x ^ y)) / 8;
            if (((x | y) >> (8 * at) & 0x80) == 0) {
                const Byte bx = foldAscii(Byte(x >> (8 * at))), by = foldAscii(Byte(y >> (8 * at)));
                if (bx != by)
                    return bx < by ? -1 : 1;
            }
            // Past differences of case only, Vietnamese letters too.
            std::uint64_t d = foldedDifference(x, y);
            for (;;) {
                at = d ? std::size_t(std::countr_zero(d)) / 8 : 8;
                if (at == 8 || !caseOfLetterOnly(p + at - before, q + at - before, sp, pe, qe))
                    break;
                d &= ~(std::uint64_t(0xFF) << (8 * at));
            }
        }
        if (at == 8) {
            if (rest < 8)
                return (std::size_t(pe - p) > rest) - (std::size_t(qe - q) > rest);
            p += 8, q += 8;
            continue;
        }
        p += at - before, q += at - before;
        if ((*p | *q) < 0x80)
            return foldAscii(*p) < foldAscii(*q) ? -1 : 1;
        // back to the start of the character the difference falls in
        while (p > sp && (p[-1] & 0xC0) == 0x80)
            --p, --q;
        if (p > sp && p[-1] >= 0xC0)
            --p, --q;
        // decoded through copies, so that p and q stay in registers
        const Byte *dp = p, *dq = q;
        const char32_t cx = decodeLetter(dp, pe), cy = decodeLetter(dq, qe);
        const char32_t fx = utf16Order(fold(cx)), fy = utf16Order(fold(cy));
        if (fx != fy)
            return fx < fy ? -1 : 1;
        p = dp, q = dq;
        sp = p;
    }
}

bool likeFoldedUtf8(const char *pat, std::size_t np, const char *str, std::size_t ns, char32_t esc)
{
    const Byte *p = reinterpret_cast<const Byte *>(pat), *s = reinterpret_cast<const Byte *>(str);
    return like(p, p + np, s, s + ns, esc);
}
