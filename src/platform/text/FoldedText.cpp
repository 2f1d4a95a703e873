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

inline std::uint64_t word(const Byte *p)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The place of the first byte that differs in two unequal words.
inline std::size_t firstDifference(std::uint64_t x, std::uint64_t y)
{
    const std::uint64_t d = x ^ y;
    return std::size_t(std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d)) / 8;
}

// How many bytes a and b share from their start, up to n; eight at a time.
inline std::size_t sameBytes(const Byte *a, const Byte *b, std::size_t n)
{
    if (n < 8) {
        std::size_t i = 0;
        while (i < n && a[i] == b[i])
            ++i;
        return i;
    }
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const std::uint64_t x = word(a + i), y = word(b + i);
        if (x != y)
            return i + firstDifference(x, y);
    }
    if (i == n)
        return n;
    // the last eight bytes, over some already compared
    const std::uint64_t x = word(a + n - 8), y = word(b + n - 8);
    return x == y ? n : n - 8 + firstDifference(x, y);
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
    const Byte *sp = p;   // a character start; from it to p, a and b hold the same bytes
    for (;;) {
        const std::size_t rest = std::min(std::size_t(pe - p), std::size_t(qe - q));
        if (rest < 8) {
            // The last bytes of the shorter text at once when they are ASCII.
            const std::uint64_t x = lowFirst(p, rest), y = lowFirst(q, rest);
            if (!((x | y) & kHigh)) {
                const std::uint64_t d = foldAsciiWord(x) ^ foldAsciiWord(y);
                if (d == 0)
                    return (std::size_t(pe - p) > rest) - (std::size_t(qe - q) > rest);
                const std::size_t at = std::size_t(std::countr_zero(d)) / 8;
                return foldAscii(p[at]) < foldAscii(q[at]) ? -1 : 1;
            }
        }
        const std::size_t same = sameBytes(p, q, rest);
        p += same, q += same;
        if (p == pe || q == qe)
            return (p < pe) - (q < qe);
        if ((*p | *q) < 0x80) {
            const Byte x = foldAscii(*p++), y = foldAscii(*q++);
            if (x != y)
                return x < y ? -1 : 1;
        } else {
            // back to the start of the character the difference falls in
            while (p > sp && (p[-1] & 0xC0) == 0x80)
                --p, --q;
            if (p > sp && p[-1] >= 0xC0)
                --p, --q;
            // decoded through copies, so that p and q stay in registers
            const Byte *dp = p, *dq = q;
            const char32_t x = decode(dp, pe), y = decode(dq, qe);
            const char32_t fx = utf16Order(fold(x)), fy = utf16Order(fold(y));
            if (fx != fy)
                return fx < fy ? -1 : 1;
            p = dp, q = dq;
        }
        sp = p;
    }
}

bool likeFoldedUtf8(const char *pat, std::size_t np, const char *str, std::size_t ns, char32_t esc)
{
    const Byte *p = reinterpret_cast<const Byte *>(pat), *s = reinterpret_cast<const Byte *>(str);
    return like(p, p + np, s, s + ns, esc);
}
