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

// A figure against its limit, printed as "<what>: <value> <unit> (limit
// <limit> <unit>)", with "MISSED" when it is over; false then.
inline bool reportLimit(const char *what, double value, double limit, const char *unit)
{
    const bool met = value == value && value <= limit;
    std::printf("%s: %.1f %s (limit %g %s)%s\n", what, value, unit, limit, unit, met ? "" : "  MISSED");
    return met;
}
