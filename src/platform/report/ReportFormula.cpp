/*
 * Reads formula texts into name and value, and turns values into the text a report shows.
 * asNumber() is the common test for what counts as a number, and parseFormula(), vnNumber() and
 * formatValue() build on it. formatValue() chooses between dates, number notation, words from the
 * installed speller and plain text.
 */
#include "platform/report/ReportFormula.h"

#include "platform/text/Phancachnghin.h"

#include <QDate>

#include <cmath>

namespace report {

bool parseFormula(const QString &text, FormulaValue *out, QString *error)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    const QString name = eq > 0 ? text.left(eq).trimmed() : QString();
    // An apostrophe in the name means that the first "=" came after a quote had begun, so it does
    // not end a name.
    if (name.isEmpty() || name.contains(QLatin1Char('\''))) {
        *error = QStringLiteral("công thức không có tên: %1").arg(text);
        return false;
    }
    out->name = name.toLower();
    const QString rest = text.mid(eq + 1);
    const QString trimmed = rest.trimmed();
    if (trimmed.startsWith(QLatin1Char('\''))) {
        const qsizetype open = rest.indexOf(QLatin1Char('\''));
        // Closing at the last apostrophe keeps those inside: 'it's' gives it's.
        const qsizetype close = rest.lastIndexOf(QLatin1Char('\''));
        if (close <= open || !rest.mid(close + 1).trimmed().isEmpty()) {
            *error = QStringLiteral("công thức thiếu dấu ' đóng: %1").arg(text);
            return false;
        }
        out->value = rest.mid(open + 1, close - open - 1);
        return true;
    }
    const QVariant n = asNumber(trimmed);
    if (!n.isValid()) {
        *error = QStringLiteral("giá trị công thức không hợp lệ: %1").arg(text);
        return false;
    }
    out->value = n;
    return true;
}

QVariant asNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Below 9e15 a double still holds whole numbers exactly, so 3.0 becomes qint64 3 without
        // loss.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
            return qint64(d);
        return d;
    }
    default:
        break;
    }
    QString s = value.toString().trimmed();
    if (s.isEmpty())
        return {};
    bool ok = false;
    const qint64 whole = s.toLongLong(&ok);
    if (ok)
        return whole;
    // A comma is a decimal sign only when there is no dot: "12,5" gives 12.5 and "1.234,5" is
    // refused. "1.500" gives 1.5, so grouped output of vnNumber() does not read back.
    if (!s.contains(QLatin1Char('.')))
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return {};
    return d;
}


QString vnNumber(const QVariant &value, qint64 divide, int decimals)
{
    const QVariant n = asNumber(value);
    if (!n.isValid())
        return value.toString();
    if (divide < 1)
        divide = 1;
    QString intPart, fracPart;
    bool negative = false;
    if (n.typeId() == QMetaType::LongLong) {
        // Exact: value * 10^decimals / divide, half away from zero.
        __int128 v = n.toLongLong();
        negative = v < 0;
        if (negative)
            v = -v;
        __int128 scale = 1;
        for (int i = 0; i < decimals; ++i)
            scale *= 10;
        // Adding half the divisor before the cut rounds halves up, which is away from zero because
        // the sign is off. 12345 with divide 1000 and 2 decimals: (2469000 + 1000) / 2000 = 1235,
        // shown as 12,35. The 128 bits leave room for the scaling.
        __int128 q = (v * scale * 2 + divide) / (2 * __int128(divide));
        const qint64 ip = qint64(q / scale);
        const qint64 fp = qint64(q % scale);
        intPart = QString::number(ip);
        if (decimals > 0)
            fracPart = QStringLiteral("%1").arg(fp, decimals, 10, QLatin1Char('0'));
        // No minus before a zero: -400 divided by 1000 rounds to 0.
        negative = negative && q != 0;
    } else {
        const double d = n.toDouble() / double(divide);
        QString s = QString::number(std::fabs(d), 'f', decimals);
        negative = d < 0 && s.toDouble() != 0;
        const qsizetype dot = s.indexOf(QLatin1Char('.'));
        intPart = dot < 0 ? s : s.left(dot);
        fracPart = dot < 0 ? QString() : s.mid(dot + 1);
    }
    QString out = Phancachnghin(intPart);
    if (!fracPart.isEmpty())
        out += QLatin1Char(',') + fracPart;
    return negative ? QLatin1Char('-') + out : out;
}

namespace {
std::function<QString(const QString &)> &speller()
{
    static std::function<QString(const QString &)> s;
    return s;
}

QString asDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString s = v.toString().trimmed();
    bool digits = s.size() == 8;
    for (const QChar c : s)
        digits = digits && c.isDigit();
    // The digits are rearranged without a calendar check: 20240315 gives 15/03/2024.
    if (digits)   // yyyymmdd
        return s.mid(6, 2) + QLatin1Char('/') + s.mid(4, 2) + QLatin1Char('/') + s.left(4);
    // Ten characters leave out a time part; text that is no ISO date comes back trimmed.
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : s;
}
} // namespace

void setAmountSpeller(std::function<QString(const QString &)> s)
{
    speller() = std::move(s);
}

// The order of the tests matters: a null value gives an empty text even when a zero text is set,
// and date overrides the number settings.
QString formatValue(const QVariant &v, const ValueFormat &f)
{
    if (v.isNull())
        return {};
    if (f.date)
        return asDate(v);
    // decimals alone does not ask for notation; it counts only along with amount, divide or
    // brackets.
    const bool numeric = f.amount || f.hasZeroText || f.divide != 1 || f.brackets || f.words;
    const QVariant n = numeric ? asNumber(v) : QVariant();
    if (n.isValid()) {
        // Tests the value before division: 400 with divide 1000 shows 0, not the zero text.
        if (f.hasZeroText && n.toDouble() == 0)
            return f.zeroText;
        if (f.words) {
            const QString whole = vnNumber(n, f.divide, 0);
            return speller() ? speller()(whole) : whole;
        }
        if (f.amount || f.divide != 1 || f.brackets) {
            QString s = vnNumber(n, f.divide, f.decimals);
            if (f.brackets && s.startsWith(QLatin1Char('-')))
                s = QLatin1Char('(') + s.mid(1) + QLatin1Char(')');
            return s;
        }
    }
    // Fifteen digits hide binary noise: 0.1 + 0.2 shows as 0.3.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace report
