/*
 * Prepares texts for printed vouchers: splits over several lines, dates, amounts in figures and in
 * words, and lists that leave out repeats. Amounts stay integers in thousandths until the digits
 * are formed, so no floating-point error enters the rounding.
 */
#include "vouchers/print/PrintTexts.h"

#include "common/AmountWords.h"
#include "platform/text/Phancachnghin.h"

#include <QStringList>

TextCut cutAtBlank(const QString &text, int width, int least, int fallback)
{
    if (text.size() <= width)
        return {text, QString()};
    // The cut falls just after the last blank within the width, and that blank stays on the first
    // part. "Chi tien dien" at width 8 gives "Chi " and "tien dien". Without a blank p is 0, so
    // any positive `least` leads to the fallback.
    int p = int(text.left(width).lastIndexOf(QLatin1Char(' '))) + 1;
    if (p < least)
        p = fallback;
    return {text.left(p), text.mid(p)};
}

ThreeLines cutThreeLines(const QString &text, int width, int least, int fallback, int second)
{
    const TextCut a = cutAtBlank(text, width, least, fallback);
    ThreeLines out;
    out.line1 = a.first;
    // With no minimum here, a rest that has no blank within `second` leaves line2 empty and goes
    // whole to line3, which has no width limit.
    const TextCut b = cutAtBlank(a.rest, second, 0, 0);
    out.line2 = b.first;
    out.line3 = b.rest;
    return out;
}

QString printedDate(const QString &d, const QString &prefix)
{
    // Picks by fixed positions, so the text must have the form 05/03/2024, which gives "05 tháng
    // 03 năm 2024" after the prefix.
    return prefix + d.left(2) + QStringLiteral(" tháng ") + d.mid(3, 2) + QStringLiteral(" năm ") + d.right(4);
}

namespace {

// value / divisor rounded, halves to the even neighbour.
qint64 roundedQuotient(qint64 value, qint64 divisor)
{
    qint64 q = value / divisor, r = value % divisor;
    // Division truncates toward zero; this moves a negative value to the floor so one rule serves
    // both signs. For -2500 / 1000, -2 and -500 become -3 and 500; the tie is at an odd quotient,
    // so the result is -2.
    if (r < 0) {
        r += divisor;
        --q;
    }
    if (2 * r > divisor || (2 * r == divisor && (q % 2 != 0)))
        ++q;
    return q;
}

} // namespace

QString printedAmount(qint64 thousandths, int decimals)
{
    const qint64 scale = decimals >= 2 ? 100 : 1;
    const qint64 units = roundedQuotient(thousandths, 1000 / scale);
    // An amount that rounds to nothing prints blank: 400 thousandths without decimals, for
    // example.
    if (units == 0)
        return {};
    const bool negative = units < 0;
    // Adding 1 before negating keeps even the smallest qint64 from overflowing.
    const quint64 a = negative ? quint64(-(units + 1)) + 1 : quint64(units);
    QString s = QString::number(a / quint64(scale));
    // The fraction is padded and dropped when zero: 1205 hundredths give "12,05", 1200 give "12".
    if (scale > 1 && a % quint64(scale) != 0)
        s += QStringLiteral(",%1").arg(a % quint64(scale), 2, 10, QLatin1Char('0'));
    return Phancachnghin((negative ? QStringLiteral("-") : QString()) + s);
}

QString wordsInDong(const QString &amountText)
{
    return Sotienbangchu(amountText) + QStringLiteral(" đồng.");
}

QString wordsInCurrency(const QString &amountText, const QString &currency)
{
    const int comma = int(amountText.indexOf(QLatin1Char(',')));
    if (comma < 0)
        return Sotienbangchu(amountText) + QLatin1Char(' ') + currency;
    QString words = Sotienbangchu(amountText.left(comma)) + QLatin1Char(' ') + currency;
    const QString cents = amountText.mid(comma + 1);
    if (cents.toInt() > 0) {
        // These words continue the phrase, so their first letter is made small.
        QString c = Sotienbangchu(cents);
        if (!c.isEmpty())
            c[0] = c.at(0).toLower();
        words += QLatin1Char(' ') + c + QStringLiteral(" xu");
    }
    return words;
}

void addAccount(QString &list, const QString &account)
{
    if (list.isEmpty()) {
        list = account;
        return;
    }
    // Whole entries are compared, so 1121 is still added to a list that holds 11211.
    if (!list.split(QStringLiteral(", ")).contains(account))
        list += QStringLiteral(", ") + account;
}

void addDescription(QString &list, const QString &text, const QString &sep)
{
    // Unlike addAccount, this looks for the text anywhere in the list, so one contained in a
    // longer description is left out too, whatever its case.
    if (list.isEmpty())
        list = text;
    else if (!list.contains(text, Qt::CaseInsensitive))
        list += sep + text;
}
