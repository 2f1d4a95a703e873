#pragma once

#include <cstdio>

// One ratio of a benchmark against its target, printed as
// "<what>: <ratio>x (target <= <target>x)", with "MISSED" when it is over.
// False when it is over (or not a number), so that the benchmark can end
// with a non-zero status.
inline bool reportRatio(const char *what, double ratio, double target)
{
    const bool met = ratio == ratio && ratio <= target;
    std::printf("%s: %.2fx (target <= %gx)%s\n", what, ratio, target, met ? "" : "  MISSED");
    return met;
}
