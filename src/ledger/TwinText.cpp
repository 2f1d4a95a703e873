/*
 * Turns stored thousandths into grouped decimal text by filling the buffer from its end backwards,
 * so the length need not be known first. The twinBytes functions round or split the number,
 * grouped writes the digits, and toText copies the tail into a QString. A start equal to buf +
 * kTwinMax means no text and becomes a null QString.
 */
#include "ledger/TwinText.h"

#include <cmath>

namespace {

// Whole units with "." between thousands, "-" before a negative; "" for 0
// unless a fraction follows. Written to end at buf + kTwinMax; returns its start.
char *grouped(qint64 units, int fraction, int decimals, char *buf)
{
    int p = kTwinMax;
    if (units == 0 && fraction == 0)
        return buf + p;
    if (fraction != 0) {
        // Writes exactly decimals digits, keeping leading zeros: fraction 5 with 2 decimals gives
        // ",05".
        for (int d = 0; d < decimals; ++d) {
            buf[--p] = char('0' + fraction % 10);
            fraction /= 10;
        }
        buf[--p] = ',';
    }
    const bool negative = units < 0;
    // Adding 1 before negating keeps the lowest qint64 from overflowing.
    quint64 u = negative ? quint64(-(units + 1)) + 1 : quint64(units);
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            buf[--p] = '.';
        buf[--p] = char('0' + u % 10);
        u /= 10;
        ++digits;
    } while (u != 0);
    if (negative)
        buf[--p] = '-';
    return buf + p;
}

QString toText(const char *p, const char *buf)
{
    return p == buf + kTwinMax ? QString() : QString::fromLatin1(p, int(buf + kTwinMax - p));
}

qint64 rounded(double value, int decimals)
{
    // The same rounding as Dinhdangso: the double scaled in long double, halves to even.
    const long double scaled = static_cast<long double>(value) * (decimals == 2 ? 100.0L : 1.0L);
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::rintl(scaled));
}

} // namespace

char *twinBytes0(qint64 thousandths, char *buf)
{
    return grouped(rounded(thousandths / 1000.0, 0), 0, 0, buf);
}

char *twinBytes2(qint64 thousandths, char *buf)
{
    const qint64 h = rounded(thousandths / 1000.0, 2);
    const qint64 units = h / 100;
    const int fraction = int(h % 100);
    // Whole units of 0 carry no sign, so it is added here: -250 gives h = -25 and the text
    // "-0,25".
    if (h < 0 && units == 0) {   // -0,xx
        char *p = grouped(0, -fraction, 2, buf);
        *--p = '-';
        return p;
    }
    return grouped(units, fraction < 0 ? -fraction : fraction, 2, buf);
}

char *twinBytesQuantity(qint64 thousandths, char *buf)
{
    const qint64 units = thousandths / 1000;
    int fraction = int(thousandths % 1000);
    if (fraction < 0)
        fraction = -fraction;
    int decimals = 3;
    // Each zero dropped lowers decimals too, so the place is kept: 2500 goes 500, 50, 5 with 1
    // decimal, "2,5"; 2050 ends as 5 with 2 decimals, "2,05".
    while (fraction != 0 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    if (thousandths < 0 && units == 0) {   // -0,5
        char *p = grouped(0, fraction, decimals, buf);
        *--p = '-';
        return p;
    }
    return grouped(units, fraction, decimals, buf);
}

QString twinText0(qint64 thousandths)
{
    char buf[kTwinMax];
    return toText(twinBytes0(thousandths, buf), buf);
}

QString twinText2(qint64 thousandths)
{
    char buf[kTwinMax];
    return toText(twinBytes2(thousandths, buf), buf);
}

QString twinTextQuantity(qint64 thousandths)
{
    char buf[kTwinMax];
    return toText(twinBytesQuantity(thousandths, buf), buf);
}
