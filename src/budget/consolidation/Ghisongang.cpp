/*
 * Builds the SQL that refreshes the text columns standing beside a summary's amounts. The first
 * Ghisongang picks the columns and their rule by report type and has bieuthuc write an expression
 * for each; the second keeps the pairs the table really has and sets them in a single UPDATE.
 */
#include "budget/consolidation/Ghisongang.h"

#include "budget/ReportTypes.h"
#include "platform/db/Database.h"

#include <QStringList>

namespace {

// Which amounts replace the text: those above zero, those other than zero, or those not NULL.
// Elsewhere the old text stays.
enum class Khi { Duong, Khac0, KhongNull };

QString bieuthuc(const QString &c, Khi khi, int decimals = 0)
{
    // Dividing by 1000.0 rather than 1000 keeps the fraction: 1500 becomes 1.5, not 1, before it
    // is formatted.
    const QString text = QStringLiteral("dinhdangso(%1 / 1000.0, %2)").arg(c).arg(decimals);
    switch (khi) {
    case Khi::Duong:
        return QStringLiteral("CASE WHEN %1 > 0 THEN %2 ELSE str%1 END").arg(c, text);
    case Khi::Khac0:
        return QStringLiteral("CASE WHEN %1 <> 0 THEN %2 ELSE str%1 END").arg(c, text);
    case Khi::KhongNull:
        break;
    }
    // Here zero clears the text, while under the other two rules it leaves the text as it was.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN str%1 WHEN %1 = 0 THEN '' ELSE %2 END").arg(c, text);
}

QStringList tu(int from, int to)
{
    QStringList l;
    // Pads to two digits, so 5 would give "f05".
    for (int i = from; i <= to; ++i)
        l << QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
    return l;
}

} // namespace

QHash<QString, QString> Ghisongang(const QString &type)
{
    QHash<QString, QString> out;
    auto put = [&](const QStringList &cols, Khi khi) {
        for (const QString &c : cols)
            out.insert(QStringLiteral("str") + c.toLower(), bieuthuc(c.toLower(), khi));
    };
    if (laLoai(type, QStringLiteral("S84-")) || laLoai(type, QStringLiteral("S83-"))) {
        QStringList kinds;
        for (const char *m : {"01", "05", "11"})
            for (const char *s : {"011", "012", "021", "022", "023"})
                kinds << QStringLiteral("f") + QLatin1String(m) + QLatin1String(s);
        put(kinds, Khi::Duong);
        put({"f2401", "f2402", "f2501", "f2502", "f3701", "f3702", "f22021", "f22022", "f22023", "f18", "f19", "f20",
             "f21"},
            Khi::Khac0);
        put(tu(26, 36) + tu(43, 49) + QStringList{"f22", "f23"}, Khi::Khac0);
        put({"f2201", "f01", "f05", "f11", "f17", "fIA", "fIB", "fIIA", "fIIB"}, Khi::KhongNull);
    } else if (laLoai(type, QStringLiteral("B13-")) || laLoai(type, QStringLiteral("B21-"))) {
        put(QStringList{"f55", "f62", "f65"} + tu(66, 76), Khi::KhongNull);
    } else {
        put(QStringList{"f05", "f50", "f52", "f55", "f62", "f65"} + tu(66, 76), Khi::KhongNull);
        out.insert(QStringLiteral("strchikddv"), bieuthuc(QStringLiteral("chikddv"), Khi::KhongNull, 2));
    }
    return out;
}

bool Ghisongang(Database &db, const QString &table, const QString &type)
{
    QSet<QString> have;
    for (const FieldDef &f : db.fields(table))
        have.insert(f.name.toLower());
    QStringList sets;
    const QHash<QString, QString> twins = Ghisongang(type);
    // Both columns must exist, the twin and the amount its expression reads; mid(3) cuts "str" off
    // "strf05" to get "f05".
    for (auto it = twins.constBegin(); it != twins.constEnd(); ++it)
        if (have.contains(it.key()) && have.contains(it.key().mid(3)))
            sets << it.key() + QStringLiteral(" = ") + it.value();
    // With no pair left there is nothing to write, which counts as success.
    return sets.isEmpty() || db.exec(QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))));
}
