/*
 * Rebuilds the integer part digit by digit from the right, so dots already present and other
 * non-digits fall away, while the sign and the text from the comma on are carried over.
 */
#include "platform/text/Phancachnghin.h"

namespace {
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

QString Phancachnghin(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('+')))
        t = t.mid(1).trimmed();
    QString sign;
    if (t.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        t = t.mid(1).trimmed();
    }
    QString integer = t, decimal;
    const int comma = int(t.indexOf(QLatin1Char(',')));
    if (comma >= 0) {
        integer = t.left(comma).trimmed();
        decimal = t.mid(comma).trimmed();
    }
    QString rebuilt;
    int kept = 0;
    for (int i = int(integer.size()) - 1; i >= 0; --i) {
        const QChar c = integer.at(i);
        if (!isDigit(c))
            continue;
        rebuilt.prepend(c);
        // In "a123" the third digit still has "a" before it, so a dot goes in front; the check
        // after the loop takes it off.
        if (++kept % 3 == 0 && i > 0)
            rebuilt.prepend(QLatin1Char('.'));
    }
    if (rebuilt.startsWith(QLatin1Char('.')))
        rebuilt.remove(0, 1);
    return sign + rebuilt + decimal;
}
