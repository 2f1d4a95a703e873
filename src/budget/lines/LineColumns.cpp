/*
 * Fixes the order of the twelve amount columns and holds the small rules that work on them and on
 * line codes. Column names, twin names and SumRow positions share one index, so changing the order
 * here changes what each position of a sum row means. Keys split by parseLineKey and codes tested
 * by LineFilter decide which lines the line table finds or adds up.
 */
#include "budget/lines/LineColumns.h"

#include "budget/ReportTypes.h"
#include "platform/db/JetFunctions.h"

const std::array<QString, kSoCotTien> &cotTien()
{
    static const std::array<QString, kSoCotTien> cols{
        QStringLiteral("Sodutoan"),         QStringLiteral("Sodutoancoso"),    QStringLiteral("Sodutoancqqh"),
        QStringLiteral("Sodutoancqtn"),     QStringLiteral("Soquyettoan"),     QStringLiteral("Soquyettoancoso"),
        QStringLiteral("Soquyettoancqqh"),  QStringLiteral("Soquyettoancqtn"), QStringLiteral("Soluyke"),
        QStringLiteral("Soduyetdutoan"),    QStringLiteral("Soduyetquyettoan"), QStringLiteral("SouocTHnamtruoc")};
    return cols;
}

QString cotChu(int i)
{
    return QStringLiteral("Str") + cotTien()[size_t(i)];
}

QString cotTong(int i)
{
    return QStringLiteral("sum") + cotTien()[size_t(i)];
}

SumRow operator-(const SumRow &a, const SumRow &b)
{
    SumRow d{};
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = a[i] - b[i];
    return d;
}

// Just two characters are taken from each end, so a key cannot name a three-digit sub-item:
// "17-011" would read as item 17, sub-item 11.
LineKey parseLineKey(const QString &key)
{
    LineKey k;
    if (key.contains(QLatin1Char('-'))) {
        k.muc = key.left(2).trimmed();
        k.tieumuc = key.right(2).trimmed();
        k.coTieumuc = true;
    } else {
        k.muc = key;
    }
    return k;
}

bool laMotLoai(const QString &type, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (laLoai(type, QString::fromUtf8(c)))
            return true;
    return false;
}

RuleFamily ruleFamily(const QString &type)
{
    if (laMotLoai(type, {"B15c", "B08c", "B15-", "B08-"}))
        return RuleFamily::Consolidated;
    if (laMotLoai(type, {"B17-", "B09-"}))
        return RuleFamily::PublicService;
    if (laMotLoai(type, {"B08b", "B15b"}))
        return RuleFamily::SingleSubtotal;
    return RuleFamily::General;
}

bool LineFilter::matches(const QString &muc, const QString &tieumuc) const
{
    // contains() finds an empty code in any text, so the null test keeps a filter without a list
    // from taking lines whose item is empty.
    bool item = !inList.isNull() && inList.contains(muc, Qt::CaseInsensitive);
    for (int i = 0; !item && i < ranges.size(); ++i)
        item = compareFolded(muc, ranges[i].first) >= 0 && compareFolded(muc, ranges[i].second) <= 0;
    if (!item)
        return false;
    switch (sub) {
    case AnySub:
        return true;
    case Exact:
        return compareFolded(tieumuc, subArg) == 0;
    // The lengths keep the two levels apart: "01" passes TwoAbove00 while "00" and "011" do not,
    // and "011" passes ThreeWithPrefix for "01".
    case TwoAbove00:
        return tieumuc.size() == 2 && compareFolded(tieumuc, QStringLiteral("00")) > 0;
    case ThreeWithPrefix:
        return tieumuc.size() == 3 && tieumuc.left(2).compare(subArg, Qt::CaseInsensitive) == 0;
    }
    return false;
}

LineFilter itemRange(const QString &from, const QString &to, LineFilter::Sub sub, const QString &subArg)
{
    LineFilter f;
    f.ranges.append({from, to});
    f.sub = sub;
    f.subArg = subArg;
    return f;
}
