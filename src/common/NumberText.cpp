/*
 * Converts between Vietnamese number notation and numeric values, and keeps amount boxes grouped
 * during typing. Reading starts in readTyped, which splits a text into sign and digit strings;
 * wholeThousandths turns these into an integer count, and Docso and readAmount build on it. Docso
 * reads what it can, while readAmount first checks the form of the whole text. Dinhdangso goes the
 * other way. DinhdangsoText and GosoText move separators and caret without converting the text to
 * a number.
 */
#include "common/NumberText.h"

#include "platform/text/Val.h"

#include <QRegularExpression>
#include <QtNumeric>

#include <cmath>
#include <limits>

namespace {

// Accepts ASCII digits only, whereas QChar::isDigit also takes those of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The leading digits of a text ("" when it starts with no digit).
QString leadingDigits(const QString &text)
{
    int n = 0;
    while (n < text.size() && isDigit(text.at(n)))
        ++n;
    return text.left(n);
}

bool isDigitOrDot(QChar c)
{
    return isDigit(c) || c == QLatin1Char('.');
}

// A typed number as Docso reads it: blanks and leading "+" dropped, the
// leading digits of the integer part ("." separators removed), and the
// decimals as digits after the point (the leading digits of the text after
// ",", over ten to the power of that text's length).
struct TypedNumber {
    bool negative = false;
    QString integer;
    QString fraction;
};

TypedNumber readTyped(const QString &text)
{
    QString t;
    for (QChar c : text)
        if (!c.isSpace())
            t += c;
    // Plus signs go before the minus test, so "+-5" is -5, while "-+5" has no leading digits after
    // its minus and reads as 0.
    while (t.startsWith(QLatin1Char('+')))
        t = t.mid(1);
    TypedNumber n;
    if (t.startsWith(QLatin1Char('-'))) {
        n.negative = true;
        t = t.mid(1);
    }
    QString integer = t, decimal;
    const int comma = int(t.indexOf(QLatin1Char(',')));
    if (comma >= 0) {
        integer = t.left(comma);
        decimal = t.mid(comma + 1);
    }
    // Points are dropped only before the comma; after it a point ends the digits.
    integer.remove(QLatin1Char('.'));
    n.integer = leadingDigits(integer);
    const QString decDigits = leadingDigits(decimal);
    // Zeros stand in for the characters that are not leading digits: "1,5x" has a two-character
    // tail and gives "05", that is 0.05.
    if (!decDigits.isEmpty())
        n.fraction = QString(decimal.size() - decDigits.size(), QLatin1Char('0')) + decDigits;
    return n;
}

// Digits after the point rounded to three, halves to the even neighbour:
// 0 to 1000 thousandths.
qint64 fractionThousandths(const QString &digits)
{
    // Padding makes "36" count as 360, and an empty text as 0.
    qint64 q = digits.left(3).leftJustified(3, QLatin1Char('0')).toLongLong();
    const QString rest = digits.mid(3);
    if (rest.isEmpty())
        return q;
    bool beyondHalf = false;
    for (int i = 1; i < rest.size(); ++i)
        beyondHalf = beyondHalf || rest.at(i) != QLatin1Char('0');
    const QChar first = rest.at(0);
    // "2345" stays at 234 because 234 is even, "2355" goes up to 236, and "23451" is past the half
    // and gives 235. "9996" gives 1000, which carries into the integer part when the caller adds
    // it.
    if (first > QLatin1Char('5') || (first == QLatin1Char('5') && (beyondHalf || q % 2 == 1)))
        ++q;
    return q;
}

} // namespace

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const long double scale = std::pow(10.0L, decimals);
    // An exact half goes to the even side: 0.125 at two decimals is 12.5 hundredths and becomes
    // 0.12.
    const long double scaled = static_cast<long double>(value) * scale;
    return static_cast<double>(std::nearbyintl(scaled) / scale);   // default mode: to even
}

QString Dinhdangso(double value, int decimals)
{
    const int d = qBound(0, decimals < 100 ? decimals : decimals - 100, 99);
    // Rounding before the split lets a carry reach the integer part: 1.999 at two decimals becomes
    // 2.
    double v = roundHalfEven(value, d);
    QString sign;
    if (v < 0) {
        sign = QStringLiteral("-");
        v = -v;
    }
    const double i = std::trunc(v);
    const QString grouped = Phancachnghin(QString::number(i, 'f', 0));
    QString result = sign + grouped;
    if (d > 0) {
        // The subtraction can leave a binary remainder slightly off the decimal value, so the
        // fraction is rounded again before its digits are taken.
        const double f = roundHalfEven(v - i, d);
        QString digits = QString::number(f, 'f', d).mid(2);   // after "0."
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (decimals < 100)
            digits = digits.leftJustified(d, QLatin1Char('0'));
        // Decimals that are all zero are left out in both modes. With two decimals 5 gives "5" and
        // 5.5 gives "5,50"; with 102 the latter is "5,5".
        bool nonZero = false;
        for (QChar c : digits)
            nonZero = nonZero || c != QLatin1Char('0');
        if (nonZero)
            result += QLatin1Char(',') + digits;
    }
    return result == QLatin1String("0") ? QStringLiteral("") : result;
}

qint64 wholeThousandths(const QString &text, bool *ok)
{
    const TypedNumber n = readTyped(text);
    qint64 result = 0;
    bool fits = true;
    for (QChar c : n.integer)
        if (qMulOverflow(result, qint64(10), &result) || qAddOverflow(result, qint64(c.digitValue()), &result)) {
            fits = false;
            break;
        }
    // The chain stops at the first overflow, since result holds no usable value after it.
    fits = fits && !qMulOverflow(result, qint64(1000), &result)
           && !qAddOverflow(result, fractionThousandths(n.fraction), &result);
    // The sign is applied afterwards, so a negative number gets minus the maximum, which qint64
    // can hold.
    if (!fits)
        result = std::numeric_limits<qint64>::max();
    if (ok)
        *ok = fits;
    return n.negative ? -result : result;
}

AmountReading readAmount(const QString &text, qint64 *thousandths)
{
    static const QRegularExpression form(
        QStringLiteral("^[+-]?(?:[0-9]+|[0-9]{1,3}(?:\\.[0-9]{3})+)?(?:,([0-9]*))?$"));
    // Cleared up front, so a refused text leaves 0 in the output.
    if (thousandths)
        *thousandths = 0;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return AmountReading::Ok;
    const QRegularExpressionMatch m = form.match(t);
    // Both the integer part and the decimals are optional in the form, so "-" and "," match it.
    // This test refuses them, while ",5" still passes.
    bool digit = false;
    for (QChar c : t)
        digit = digit || isDigit(c);
    if (!m.hasMatch() || !digit)
        return AmountReading::NotANumber;
    // Looks past the third decimal: "1,5000" passes and "1,2345" is refused, so the conversion
    // below has nothing to round away.
    for (QChar c : m.captured(1).mid(3))
        if (c != QLatin1Char('0'))
            return AmountReading::TooManyDecimals;
    bool fits = false;
    const qint64 value = wholeThousandths(t, &fits);
    if (!fits || value > kAmountLimit || value < -kAmountLimit)
        return AmountReading::TooLarge;
    if (thousandths)
        *thousandths = value;
    return AmountReading::Ok;
}

QString amountProblem(const QString &text)
{
    const QString shown = QLatin1Char('\'') + text.trimmed() + QLatin1Char('\'');
    switch (readAmount(text)) {
    case AmountReading::Ok:
        return {};
    case AmountReading::NotANumber:
        return shown + QStringLiteral(" không phải là số! Cần nhập số với dấu chấm ngăn cách hàng nghìn và dấu phẩy "
                                      "trước phần thập phân, ví dụ 1.250.000,5.");
    case AmountReading::TooManyDecimals:
        return shown + QStringLiteral(" có quá 3 chữ số thập phân!");
    case AmountReading::TooLarge:
        break;
    }
    return shown + QStringLiteral(" quá lớn! Không được nhập số vượt quá ")
         + Dinhdangso(double(kAmountLimit / 1000), 0) + QLatin1Char('.');
}

double Docso(const QString &text, int multiplier)
{
    bool fits = false;
    const qint64 thousandths = wholeThousandths(text, &fits);
    // A multiplier in whole thousands needs no division: "1,36" times 1000 is 1360 * 1. With
    // multiplier 1 it is 1360 / 1000.0.
    if (fits)
        return multiplier % 1000 == 0 ? double(thousandths) * (multiplier / 1000)
                                      : double(thousandths) * multiplier / 1000.0;
    // Too large for whole thousandths: the decimals no longer count.
    const TypedNumber n = readTyped(text);
    const double result = n.integer.toDouble() * multiplier;
    return n.negative ? -result : result;
}

BoxText DinhdangsoText(const BoxText &box)
{
    const QString &text = box.text;
    const int length = int(text.size());
    const int caret = qBound(0, box.caret, length);
    // Counting from the end keeps the caret between the same digits when points appear before it:
    // in "1234" with the caret after the 2, two characters follow, and in "1.234" it lands after
    // "1.2".
    const int after = length - caret;

    QString prefix, body = text, suffix;
    if (caret > 0) {
        for (int i = caret - 1; i >= 0; --i) {
            if (!isDigitOrDot(text.at(i))) {
                prefix = text.left(i + 1);
                body = text.mid(i + 1);
                break;
            }
        }
    }
    if (caret < length) {
        // What lies between the start of body and the caret is digits and points, so the first
        // other character is at or after the caret.
        for (int i = 0; i < body.size(); ++i) {
            if (!isDigitOrDot(body.at(i))) {
                suffix = body.mid(i);
                body = body.left(i).trimmed();
                break;
            }
        }
    }
    // A run starting with 0 is left alone, such as the decimals in "1,05"; caret and selection
    // stay as well.
    if (body.startsWith(QLatin1Char('0')))
        return box;

    BoxText out;
    out.text = prefix + Phancachnghin(body) + suffix;
    out.caret = qMax(0, int(out.text.size()) - after);
    out.selectionLength = 0;
    return out;
}

bool GosoText(BoxText &box, Qt::KeyboardModifiers shift, int key, bool &noRegroup)
{
    const bool keypad = shift.testFlag(Qt::KeypadModifier);
    const bool plain = !(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9 && (keypad || plain);

    if (key == Qt::Key_Delete || key == Qt::Key_Backspace || digit) {
        // Three characters need no separator. With noRegroup set the text stays as typed, but the
        // key still counts as handled.
        if (box.text.size() <= 3 || noRegroup)
            return true;
        box = DinhdangsoText(box);
        const QString &t = box.text;
        // Steps over a separator next to the caret, so that the next Backspace or Delete removes a
        // digit and not a point that regrouping would put back.
        if (key == Qt::Key_Backspace && box.caret > 0 && t.at(box.caret - 1) == QLatin1Char('.'))
            --box.caret;
        else if (key == Qt::Key_Delete && box.caret < t.size() && t.at(box.caret) == QLatin1Char('.'))
            ++box.caret;
        return true;
    }
    if ((key == Qt::Key_Period || key == Qt::Key_Comma) && !keypad) {
        // Digits typed next do not clear this flag, so the decimals after a comma stay ungrouped.
        noRegroup = true;
        return true;
    }
    noRegroup = false;
    return false;
}

int recordBoxTarget(const QString &text, int position, int count)
{
    const double n = Val(text);
    // Written as !(n > 0) so that a NaN is refused too. The upper bound keeps the row within the
    // list.
    if (!(n > 0) || n > count || n == position + 1)
        return -1;
    // nearbyint rounds halves to the even number in the default mode.
    const double row = std::nearbyint(n - 1);
    // 2.5 gives 1.5 and so row 2, and 3.5 gives 2.5 and also row 2. A number below 0.5 rounds to
    // -1 and moves nothing.
    return row < 0 ? -1 : int(row);
}
