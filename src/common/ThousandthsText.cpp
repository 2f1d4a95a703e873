/*
 * Rounds an integer count of thousandths, half to even, and writes the digits from right to left
 * with a dot between groups of three.
 */
#include "common/ThousandthsText.h"

#include "common/NumberText.h"

QString thousandthsText(qint64 thousandths)
{
    // Beyond this the quotient through a double may round otherwise.
    constexpr qint64 kExact = qint64(1) << 50;
    if (thousandths <= -kExact || thousandths >= kExact)
        return Dinhdangso(double(thousandths) / 1000.0, 0);
    const qint64 magnitude = thousandths < 0 ? -thousandths : thousandths;
    qint64 units = magnitude / 1000;
    const qint64 rest = magnitude % 1000;
    if (rest > 500 || (rest == 500 && units % 2 == 1))
        ++units;
    // -400 ends here too, so no "-0" is written.
    if (units == 0)
        return {};
    // Below kExact there are at most 13 digits, 4 dots and a sign.
    char16_t text[24];
    int at = 24, digits = 0;
    for (; units > 0; units /= 10) {
        if (digits > 0 && digits % 3 == 0)
            text[--at] = u'.';
        text[--at] = char16_t(u'0' + units % 10);
        ++digits;
    }
    if (thousandths < 0)
        text[--at] = u'-';
    return QString(reinterpret_cast<const QChar *>(text + at), 24 - at);
}
