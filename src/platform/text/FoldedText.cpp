#include "platform/text/FoldedText.h"

#include <QChar>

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
    if (c >= 0x1EA0 && c <= 0x1EFF)
        return c | 1;
    return QChar::toCaseFolded(c);
}

// QString compares UTF-16 units: U+E000..U+FFFF come after the surrogate pairs.
inline char32_t utf16Order(char32_t c)
{
    return c >= 0xE000 && c < 0x10000 ? c + 0x110000 : c;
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
    while (p < pe && q < qe) {
        if (*p == *q) {
            ++p, ++q;
            continue;
        }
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
            const char32_t x = decode(p, pe), y = decode(q, qe);
            const char32_t fx = utf16Order(fold(x)), fy = utf16Order(fold(y));
            if (fx != fy)
                return fx < fy ? -1 : 1;
        }
        sp = p;
    }
    return (p < pe) - (q < qe);
}

bool likeFoldedUtf8(const char *pat, std::size_t np, const char *str, std::size_t ns, char32_t esc)
{
    const Byte *p = reinterpret_cast<const Byte *>(pat), *s = reinterpret_cast<const Byte *>(str);
    return like(p, p + np, s, s + ns, esc);
}
