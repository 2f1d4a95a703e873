/*
 * Turns what is typed into search boxes into SQL conditions with "?" placeholders and a matching
 * list of values. The three public builders split the text into items, translate each one and
 * append the bracketed result through appendCondition, which also keeps the count. Placeholders
 * and values are matched by order alone, so whatever adds a test must add its values in the same
 * sequence.
 */
#include "common/SearchCondition.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "common/SortKey.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// A caller whose SQL already ends in a condition passes a count above 0 to get the leading " and
// ".
void appendCondition(const QString &piece, QString &condition, int &count)
{
    if (count > 0)
        condition += QStringLiteral(" and ");
    condition += piece;
    ++count;
}

// Lets "[soluong]" and "soluong" compare as the same column name.
QString withoutBrackets(const QString &field)
{
    QString f = field.trimmed();
    if (f.startsWith(QLatin1Char('[')) && f.endsWith(QLatin1Char(']')))
        f = f.mid(1, f.size() - 2);
    return f;
}

bool isAmountColumn(const QString &field)
{
    static const QStringList amounts = {
        QStringLiteral("sotienvnd"), QStringLiteral("tsovnd"),  QStringLiteral("sotienngoaite"),
        QStringLiteral("tygia"),     QStringLiteral("nguyengia"), QStringLiteral("giatriconlai"),
        QStringLiteral("soluong"),   QStringLiteral("dongia")};
    return amounts.contains(withoutBrackets(field), Qt::CaseInsensitive);
}

// A number in Vietnamese notation: optional sign, digits and "." groups,
// optional "," and decimals; blanks ignored.
bool isNumberText(const QString &text)
{
    // The pattern also accepts an empty text, "+" or ".", hence the separate test for at least one
    // digit. "1.500,5" passes, "1,5,2" does not.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9.]*(,[0-9]*)?$"));
    QString t = text;
    t.remove(QLatin1Char(' '));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return re.match(t).hasMatch() && t.contains(digit);
}

// The typed number to bind: for an amount column the whole thousandths the
// column stores, so that equal amounts compare equal.
QVariant numberValue(const QString &text, bool amount)
{
    if (amount)
        return QVariant::fromValue<qint64>(wholeThousandths(text));
    const double v = Docso(text, 1);
    // Whole numbers are bound as integers. The limit stays below 2^53, up to which a double holds
    // every integer exactly.
    if (v == std::trunc(v) && std::fabs(v) < 9.0e15)
        return QVariant::fromValue<qint64>(qint64(v));
    return v;
}

// One item of the number language as " <op> ?" after the field; false when
// its number text is no number.
bool numberComparison(const QString &item, bool amount, QString &comparison, QVariantList &itemValues)
{
    // The dash is looked for before any operator, so it makes the item a range wherever it stands:
    // "100-200" gives " between ? and ?" with 100 and 200, while ">-5" is refused because ">" is
    // no number text. The bounds are bound in the order typed.
    const int dash = int(item.indexOf(QLatin1Char('-')));
    if (dash >= 0) {
        const QString from = item.left(dash).trimmed(), to = item.mid(dash + 1).trimmed();
        // An empty bound reads as 0 ("-5" is the range 0 to 5).
        if ((from.isEmpty() && to.isEmpty()) || (!from.isEmpty() && !isNumberText(from))
            || (!to.isEmpty() && !isNumberText(to)))
            return false;
        comparison = QStringLiteral(" between ? and ?");
        itemValues = {numberValue(from, amount), numberValue(to, amount)};
        return true;
    }
    // Items come from nonEmptyTrimmed, so there is a first character to read. L and N are the
    // one-letter forms Taodieukienso puts in place of ">=" and "<=".
    const QChar first = item.at(0).toUpper();
    QString op, number = item.mid(1);
    if (first == QLatin1Char('>') || first == QLatin1Char('<'))
        op = first;
    else if (first == QLatin1Char('!') || first == QLatin1Char('#'))
        op = QStringLiteral(" <> ");
    else if (first == QLatin1Char('L'))
        op = QStringLiteral(" >= ");
    else if (first == QLatin1Char('N'))
        op = QStringLiteral(" <= ");
    else {
        // Without an operator the first character belongs to the number, so the whole item is
        // taken.
        op = QStringLiteral("=");
        number = item;
    }
    if (!isNumberText(number))
        return false;
    comparison = QLatin1Char(' ') + op.trimmed() + QStringLiteral(" ?");
    itemValues = {numberValue(number, amount)};
    return true;
}

QStringList nonEmptyTrimmed(const QString &text, QChar separator)
{
    QStringList out;
    for (const QString &piece : text.split(separator)) {
        const QString t = piece.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// The condition, or the condition on the field or on the second field.
void appendOnFields(const QString &whole, const QVariantList &wholeValues, const QString &field,
                    const QString &secondField, QString &condition, int &count, QVariantList &values)
{
    if (secondField.isEmpty()) {
        appendCondition(whole, condition, count);
        values += wholeValues;
        return;
    }
    // The second test is made by replacing the field name in the finished text. This relies on the
    // name not occurring elsewhere in it, for instance inside "jetlike". Typed text cannot be hit,
    // as it is present only as "?".
    QString other = whole;
    other.replace(field, secondField, Qt::CaseInsensitive);
    appendCondition(QLatin1Char('(') + whole + QStringLiteral(" or ") + other + QLatin1Char(')'), condition, count);
    // The placeholders now occur twice, first for field and then for secondField, so the values
    // are appended twice in that order.
    values += wholeValues;
    values += wholeValues;
}

} // namespace

void Taodieukienngay(const QString &fromDate, const QString &toDate, const QString &field, QString &condition,
                     int &count, QVariantList &values)
{
    if (fromDate.isEmpty() && toDate.isEmpty())
        return;
    QString test;
    if (!fromDate.isEmpty() && !toDate.isEmpty()) {
        test = field + QStringLiteral(" between ? and ?");
        // The start date goes first because it fills the left "?" of between.
        values << Chuanhoangay(fromDate) << Chuanhoangay(toDate);
    } else if (!fromDate.isEmpty()) {
        test = field + QStringLiteral("  >= ?");
        values << Chuanhoangay(fromDate);
    } else {
        test = field + QStringLiteral("  <= ?");
        values << Chuanhoangay(toDate);
    }
    appendCondition(QLatin1Char('(') + test + QLatin1Char(')'), condition, count);
}

void Taodieukienso(const QString &text, const QString &field, QString &condition, int &count, QString &status,
                   QVariantList &values)
{
    // Amount columns hold whole thousandths and are compared as stored.
    const bool amount = isAmountColumn(field);
    // A blank text leaves status as the caller set it; "sai" is for a text that was typed but gave
    // no test.
    if (text.trimmed().isEmpty())
        return;
    // The two-character operators must be replaced before "=" is removed, otherwise ">=5" would
    // shrink to ">5". As it is, ">=5" becomes "L5" and ends as " >= ?" with 5, and "=5" becomes
    // plain "5".
    QString t = text;
    t.replace(QStringLiteral(">="), QStringLiteral("L"));
    t.replace(QStringLiteral("<="), QStringLiteral("N"));
    t.replace(QStringLiteral("<>"), QStringLiteral("!"));
    t.remove(QLatin1Char('='));

    QStringList tests;
    QVariantList testValues;
    // Items that cannot be read are skipped without spoiling the others: "5;abc" searches for 5
    // and still reports "dung".
    for (const QString &item : nonEmptyTrimmed(t.trimmed(), QLatin1Char(';'))) {
        QString comparison;
        QVariantList itemValues;
        if (numberComparison(item, amount, comparison, itemValues)) {
            tests << field + comparison;
            testValues += itemValues;
        }
    }
    if (tests.isEmpty()) {
        status = QStringLiteral("sai");
        return;
    }
    status = QStringLiteral("dung");
    appendCondition(QLatin1Char('(') + tests.join(QStringLiteral(" or ")) + QLatin1Char(')'), condition, count);
    // The values are collected apart and handed over together with the condition, so a refused
    // text leaves the caller's list unchanged.
    values += testValues;
}

// For "ab+!c;d" on field f the condition is ((jetlike(f, ?) and NOT jetlike(f, ?)) or (jetlike(f,
// ?))), with *ab*, *c* and *d* bound in that order.
void Taodieukienchuoi(const QString &text, const QString &field, const QString &secondField, QString &condition,
                      int &count, QVariantList &values, bool keepQuotes)
{
    const QString trimmed = text.trimmed();
    // Both signs are handled before the splitting, which would take them for ordinary patterns.
    // NULL and '' count alike as empty.
    if (trimmed == QLatin1String("!*") || trimmed == QLatin1String("*")) {
        const QString whole = trimmed == QLatin1String("!*")
            ? QStringLiteral("( ") + field + QStringLiteral(" IS NULL OR ") + field + QStringLiteral(" = '' )")
            : QStringLiteral("( ") + field + QStringLiteral(" IS NOT NULL AND ") + field + QStringLiteral(" <> '' )");
        appendOnFields(whole, {}, field, secondField, condition, count, values);
        return;
    }
    // A text of nothing but quotes and blanks is no condition.
    if (Chuanhoachuoi(text).isEmpty())
        return;
    const QString cleaned = keepQuotes ? collapseBlanks(text) : Chuanhoachuoi(text);

    const QString bare = withoutBrackets(field);
    // Account codes are matched from their start: "112" is bound as "112*" and finds 1121 but not
    // 5112, which "*112*" would find too.
    const bool accountColumn = bare.compare(QLatin1String("matkno"), Qt::CaseInsensitive) == 0
                               || bare.compare(QLatin1String("matkco"), Qt::CaseInsensitive) == 0;
    QStringList items;
    QVariantList itemValues;
    for (const QString &item : nonEmptyTrimmed(cleaned, QLatin1Char(';'))) {
        QStringList tests;
        for (QString part : nonEmptyTrimmed(item, QLatin1Char('+'))) {
            // A "#" in front is taken as the negation and cut off; further inside the part it
            // stays in the pattern.
            const bool negated = part.startsWith(QLatin1Char('!')) || part.startsWith(QLatin1Char('#'));
            if (negated)
                part = part.mid(1).trimmed();
            tests << (negated ? QStringLiteral("NOT ") : QString()) + QStringLiteral("jetlike(") + field
                         + QStringLiteral(", ?)");
            itemValues << (accountColumn ? part + QLatin1Char('*') : QLatin1Char('*') + part + QLatin1Char('*'));
        }
        if (!tests.isEmpty())
            items << QLatin1Char('(') + tests.join(QStringLiteral(" and ")) + QLatin1Char(')');
    }
    // A text of separators alone, such as ";" or "+", ends here without a condition.
    if (items.isEmpty())
        return;
    const QString whole = QLatin1Char('(') + items.join(QStringLiteral(" or ")) + QLatin1Char(')');
    appendOnFields(whole, itemValues, field, secondField, condition, count, values);
}
