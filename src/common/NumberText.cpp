#include "common/NumberText.h"

#include <cmath>

namespace {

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

} // namespace

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const long double scale = std::pow(10.0L, decimals);
    const long double scaled = static_cast<long double>(value) * scale;
    return static_cast<double>(std::nearbyintl(scaled) / scale);   // default mode: to even
}

QString Dinhdangso(double value, int decimals)
{
    const int d = qBound(0, decimals < 100 ? decimals : decimals - 100, 99);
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
        const double f = roundHalfEven(v - i, d);
        QString digits = QString::number(f, 'f', d).mid(2);   // after "0."
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (decimals < 100)
            digits = digits.leftJustified(d, QLatin1Char('0'));
        bool nonZero = false;
        for (QChar c : digits)
            nonZero = nonZero || c != QLatin1Char('0');
        if (nonZero)
            result += QLatin1Char(',') + digits;
    }
    return result == QLatin1String("0") ? QString() : result;
}

double Docso(const QString &text, int multiplier)
{
    QString t;
    for (QChar c : text)
        if (!c.isSpace())
            t += c;
    while (t.startsWith(QLatin1Char('+')))
        t = t.mid(1);
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1);
    }
    QString integer = t, decimal;
    const int comma = int(t.indexOf(QLatin1Char(',')));
    if (comma >= 0) {
        integer = t.left(comma);
        decimal = t.mid(comma + 1);
    }
    integer.remove(QLatin1Char('.'));
    const QString intDigits = leadingDigits(integer);
    double result = intDigits.isEmpty() ? 0.0 : intDigits.toDouble();
    if (!decimal.isEmpty()) {
        // leading digits over 10^(length of the whole decimal text)
        const QString decDigits = leadingDigits(decimal);
        double fraction = 0.0;
        if (!decDigits.isEmpty()) {
            const QString plain = QStringLiteral("0.") + QString(decimal.size() - decDigits.size(), QLatin1Char('0'))
                                  + decDigits;
            fraction = roundHalfEven(plain.toDouble(), 3);
        }
        result += fraction;
    }
    result *= multiplier;
    return negative ? -result : result;
}

BoxText DinhdangsoText(const BoxText &box)
{
    const QString &text = box.text;
    const int length = int(text.size());
    const int caret = qBound(0, box.caret, length);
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
        for (int i = 0; i < body.size(); ++i) {
            if (!isDigitOrDot(body.at(i))) {
                suffix = body.mid(i);
                body = body.left(i).trimmed();
                break;
            }
        }
    }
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
        if (box.text.size() <= 3 || noRegroup)
            return true;
        box = DinhdangsoText(box);
        const QString &t = box.text;
        if (key == Qt::Key_Backspace && box.caret > 0 && t.at(box.caret - 1) == QLatin1Char('.'))
            --box.caret;
        else if (key == Qt::Key_Delete && box.caret < t.size() && t.at(box.caret) == QLatin1Char('.'))
            ++box.caret;
        return true;
    }
    if ((key == Qt::Key_Period || key == Qt::Key_Comma) && !keypad) {
        noRegroup = true;
        return true;
    }
    noRegroup = false;
    return false;
}
