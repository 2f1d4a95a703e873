/*
 * Fills the stock summary table for a period within one year from the goods movements and the
 * year's opening stock. After the dates and grouping columns are checked, one INSERT computes
 * opening, received and issued sums per group, an UPDATE derives the closing figures and the
 * formatted texts, and a DELETE removes groups with nothing left. These steps share a savepoint
 * that is released when they have all succeeded.
 */
#include "ledger/LaptonghopvattuHH.h"

#include "ledger/NumberTextSql.h"
#include "ledger/Savepoint.h"
#include "platform/db/Database.h"

#include <QRegularExpression>

namespace {

// The columns that identify an item and at the same time the permitted grouping columns. The
// spelling given here is what reaches the SQL.
const QStringList kKey = {QStringLiteral("tenkho"), QStringLiteral("tenvtts"), QStringLiteral("masovtts"),
                          QStringLiteral("dongia"), QStringLiteral("strdongia"), QStringLiteral("donvitinh"),
                          QStringLiteral("matk")};

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The group columns, each one of the item key; empty on a bad list.
QStringList groupColumns(const QString &cot)
{
    // One unknown or empty name rejects the whole list, so "tenkho," gives no columns. Case and
    // blanks are ignored and repeats dropped: "DonGia, dongia" gives dongia once. The default list
    // leaves out strdongia.
    QStringList out;
    const QString list = cot.trimmed().isEmpty() ? QStringLiteral("tenkho,tenvtts,masovtts,dongia,donvitinh,matk") : cot;
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        const auto hit = std::find_if(kKey.begin(), kKey.end(), [&](const QString &k) {
            return k.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (hit == kKey.end())
            return {};
        if (!out.contains(*hit))
            out << *hit;
    }
    return out;
}

} // namespace

bool LaptonghopvattuHH(Database &tc, const QString &niendo, const QString &tu, const QString &den,
                       const QString &dieukien, const QString &cot, QString *error, const QVariantList &thamso)
{
    static const QRegularExpression digits4(QStringLiteral("^\\d{4}$"));
    // The three texts are pasted into SQL literals further down, so this digit test must come
    // before them.
    if (!digits4.match(niendo).hasMatch() || !digits4.match(tu).hasMatch() || !digits4.match(den).hasMatch())
        return failWith(error, QStringLiteral("Ngày không hợp lệ: ") + tu + QStringLiteral(", ") + den);
    const QStringList cols = groupColumns(cot);
    if (cols.isEmpty())
        return failWith(error, QStringLiteral("Cột không hợp lệ: ") + cot);
    // The parentheses keep an OR inside the condition from breaking up the AND terms around it.
    const QString cond = dieukien.trimmed().isEmpty() ? QStringLiteral("1") : QLatin1Char('(') + dieukien + QLatin1Char(')');
    const QString key = kKey.join(QStringLiteral(", "));
    const QString group = cols.join(QStringLiteral(", "));
    // Year 2024 with 0401 gives 20240401, text that sorts in date order.
    const QString start = niendo + tu, end = niendo + den;

    // One pass over vattuHH gives, per item key, the lines before the period
    // and those in it (grouped apart by the date); the opening stock of the
    // year joins the former.
    const QString before = QStringLiteral("ngayctchuan < '%1'").arg(start);
    const QString during = QStringLiteral("ngayctchuan >= '%1' AND ngayctchuan <= '%2'"
                                          " AND NOT jetlike(diengiai, 'T?n ??u n?m')").arg(start, end);
    // dong sums the movements per item and date mark, dauky joins the net of the earlier ones with
    // the year's opening stock, and ky sets openings beside period sums. Opening stock 10, earlier
    // receipts 5 and issues 3 give 12 at the start of the period; receipts 4 and issues 6 then
    // lead to a closing 10. The condition is also applied to dauky, so it can name just the item
    // key columns besides the two opening sums.
    const QString sql = QStringLiteral(
        "WITH dong AS MATERIALIZED ("
        " SELECT %1, %3 AS truoc, sum(soluongnhap) AS n, sum(SotienVNDnhap) AS tn, sum(soluongxuat) AS x,"
        "  sum(SotienVNDxuat) AS tx"
        "  FROM vattuHH NOT INDEXED WHERE %2 AND ((%3 AND (soluongnhap > 0 OR soluongxuat > 0)) OR (%4))"
        "  GROUP BY %1, %3),"
        " dauky (%1, qrsoluongtondauky, qrsotienvndtondauky) AS ("
        " SELECT %1, n - x, tn - tx FROM dong WHERE truoc"
        " UNION ALL"
        " SELECT %1, sum(soluongton), sum(sotienvndton) FROM vattuHHdaunam WHERE %2 GROUP BY %1),"
        " ky (%1, a, b, n, tn, x, tx) AS ("
        " SELECT %1, 0, 0, n, tn, x, tx FROM dong WHERE NOT truoc"
        " UNION ALL"
        " SELECT %1, sum(qrsoluongtondauky), sum(qrsotienvndtondauky), 0, 0, 0, 0 FROM dauky WHERE %2 GROUP BY %1)"
        " INSERT INTO tonghopvattuHH (%5, soluongtondauky, sotienvndtondauky, sumsoluongnhap, sumsotienvndnhap,"
        "  sumsoluongxuat, sumsotienvndxuat)"
        " SELECT %5, sum(a), sum(b), sum(n), sum(tn), sum(x), sum(tx) FROM ky GROUP BY %5")
        .arg(key, cond, before, during, group);
    QVariantList params;
    // The condition occurs three times in the statement, and its values are bound once for each.
    for (int i = 0; i < 3; ++i)
        params += thamso;

    // The UPDATE below calls dinhdangso, so the function must be registered first.
    if (!registerNumberText(tc))
        return failWith(error, QStringLiteral("dinhdangso cannot be registered"));
    Savepoint sp(tc, "tonghopvattu");
    // An UPDATE reads the values from before the change, so the closing texts repeat the sum and
    // do not read soluongton. Amounts are divided by 1000: 12500 is formatted as 12.5 with two
    // decimals. The DELETE needs both closing figures to be 0, so a group left with a value but no
    // quantity stays, while one that received 5 and issued 5 at equal value from nothing goes.
    const bool ok = sp.isActive() && tc.exec(QStringLiteral("DELETE FROM tonghopvattuHH")) && tc.exec(sql, params)
        && tc.exec(QStringLiteral(
            "UPDATE tonghopvattuHH SET"
            " soluongton = ifnull(soluongtondauky, 0) + ifnull(sumsoluongnhap, 0) - ifnull(sumsoluongxuat, 0),"
            " sotienvndton = ifnull(sotienvndtondauky, 0) + ifnull(sumsotienvndnhap, 0) - ifnull(sumsotienvndxuat, 0),"
            " strsoluongtondauky = dinhdangso(soluongtondauky / 1000.0, 2),"
            " strsotienvndtondauky = dinhdangso(sotienvndtondauky / 1000.0, 0),"
            " strsoluongton = dinhdangso((ifnull(soluongtondauky, 0) + ifnull(sumsoluongnhap, 0)"
            "   - ifnull(sumsoluongxuat, 0)) / 1000.0, 2),"
            " strsotienvndton = dinhdangso((ifnull(sotienvndtondauky, 0) + ifnull(sumsotienvndnhap, 0)"
            "   - ifnull(sumsotienvndxuat, 0)) / 1000.0, 0),"
            " strdongia = dinhdangso(dongia / 1000.0, 0)"))
        && tc.exec(QStringLiteral("DELETE FROM tonghopvattuHH WHERE soluongton = 0 AND sotienvndton = 0"));
    if (!ok)
        return failWith(error, tc.lastError());
    return sp.release() || failWith(error, tc.lastError());
}
