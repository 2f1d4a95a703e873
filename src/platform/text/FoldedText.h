#pragma once

#include <cstddef>

// Case-folded text over UTF-8 bytes, Vietnamese letters included. ASCII is
// compared byte by byte; other characters are decoded and folded.

// The order of QString::compare(a, b, Qt::CaseInsensitive): <0, 0 or >0.
int compareFoldedUtf8(const char *a, std::size_t na, const char *b, std::size_t nb);

// SQL LIKE: "%" any run, "_" one character, case folded; esc is the escape
// character, 0 for none.
bool likeFoldedUtf8(const char *pat, std::size_t np, const char *str, std::size_t ns, char32_t esc);
