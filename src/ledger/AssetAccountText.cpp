/*
 * Reads a card's history and its postings from the database, and turns figures and dates into the
 * wording that messages quote. Amounts and quantities stay integer thousandths until shown, exact
 * or quantityShown renders them. The two readers put the schema name into the SQL text and bind
 * the card or key, and they report a failed query through their return value. The remaining
 * functions work only on the values passed in, and the account tests exist both as SQL fragments
 * and as C++ checks.
 */
#include "ledger/AssetAccountText.h"

#include "common/NumberText.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// %1 takes a column name. isCostAccount makes the same test in C++, so the two prefix lists must
// change together.
const QString kCost = QStringLiteral("substr(%1, 1, 3) IN ('211', '213', '005')");
const QString kDep = QStringLiteral("substr(%1, 1, 3) = '214'");

// An account on the asset's side (its cost or 214), as the history rows take units.
bool assetSide(const QString &account)
{
    // Wider than the cost test: 214 and any other account starting with 21 match too.
    return matchesPattern(account, QStringLiteral("21*")) || matchesPattern(account, QStringLiteral("005*"));
}

} // namespace

namespace assetaccount {

// Appends to rows without clearing them. A card with no history gives true and adds nothing; false
// means the query failed.
bool readHistory(Database &db, const QString &schema, qint64 card, QList<HistoryRow> *rows)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT id, ifnull(linkCTTS, ''), trim(ifnull(sohieuct, '')), trim(ifnull(ngayct, '')),"
                                          " ifnull(ngayctchuan, ''), ifnull(LoaichitietNGHM, ''),"
                                          " ifnull(soluongtang, 0) - ifnull(Soluonggiam, 0),"
                                          " ifnull(Nguyengiatang, 0) - ifnull(Nguyengiagiam, 0),"
                                          " ifnull(Sohaomontang, 0) - ifnull(Sohaomongiam, 0), ifnull(Soluongcuoinam, 0),"
                                          " ifnull(Nguyengiacuoinam, 0), ifnull(Sohaomonluyke, 0)"
                                          " FROM %1.chitietNGHM WHERE IDTSCD = ? ORDER BY ngayctchuan, id")
                               .arg(schema),
                           {card});
    if (!q.isActive())
        return false;
    while (q.next()) {
        HistoryRow r;
        r.id = q.value(0).toLongLong();
        r.link = q.value(1).toString();
        r.code = q.value(2).toString();
        r.date = q.value(3).toString();
        r.key = q.value(4).toString();
        r.kind = q.value(5).toString();
        r.units = q.value(6).toLongLong();
        r.cost = q.value(7).toLongLong();
        r.dep = q.value(8).toLongLong();
        r.held = q.value(9).toLongLong();
        r.costAfter = q.value(10).toLongLong();
        r.depAfter = q.value(11).toLongLong();
        *rows << r;
    }
    return true;
}

QString shown(qint64 thousandths)
{
    const QString t = twinText0(thousandths);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

QString exact(qint64 thousandths)
{
    if (thousandths % 1000 == 0)
        return shown(thousandths);
    return Dinhdangso(double(thousandths) / 1000.0, 103);
}

QString quantityShown(qint64 thousandths)
{
    const QString t = twinTextQuantity(thousandths);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

// Cost counts debit minus credit, depreciation credit minus debit: a line of 1000 with debit 214
// and credit 211 gives -1000 for both. The line count tells postings that net to zero from no
// postings at all. On failure the outputs are left untouched.
bool postedTo(Database &db, const QString &schema, qint64 key, qint64 *cost, qint64 *dep, bool *lines)
{
    QSqlQuery p = db.query(QStringLiteral("SELECT ifnull(sum(CASE WHEN %1 THEN Sotienvnd ELSE 0 END), 0)"
                                          " - ifnull(sum(CASE WHEN %2 THEN Sotienvnd ELSE 0 END), 0),"
                                          " ifnull(sum(CASE WHEN %3 THEN Sotienvnd ELSE 0 END), 0)"
                                          " - ifnull(sum(CASE WHEN %4 THEN Sotienvnd ELSE 0 END), 0), count(*)"
                                          " FROM %5.chitietct WHERE IDTSCD = ?")
                               .arg(kCost.arg(QStringLiteral("Matkno")), kCost.arg(QStringLiteral("Matkco")),
                                    kDep.arg(QStringLiteral("Matkco")), kDep.arg(QStringLiteral("Matkno")), schema),
                           {key});
    if (!p.isActive() || !p.next())
        return false;
    *cost = p.value(0).toLongLong();
    *dep = p.value(1).toLongLong();
    *lines = p.value(2).toLongLong() > 0;
    return true;
}

qint64 unitsPosted(const QString &kind, const QString &no, const QString &co, qint64 units)
{
    if (matchesPattern(kind, QStringLiteral("Ghi t?ng TS*")))
        return units;
    if (matchesPattern(kind, QStringLiteral("Ghi gi?m GT c?n l?i")))
        return -units;
    // Here the accounts give the sign, and the debit is tested first: a line with asset accounts
    // on both sides counts as plus units.
    if (matchesPattern(kind, QStringLiteral("?C * s? l??ng*")))
        return assetSide(no) ? units : assetSide(co) ? -units : 0;
    return 0;
}

bool isCostAccount(const QString &account)
{
    return QStringList{QStringLiteral("211"), QStringLiteral("213"), QStringLiteral("005")}.contains(account.left(3));
}

// 20240315 becomes 15/03/2024; a key of any other length comes back unchanged.
QString dateShown(const QString &key)
{
    return key.size() == 8 ? key.mid(6, 2) + QLatin1Char('/') + key.mid(4, 2) + QLatin1Char('/') + key.left(4) : key;
}

QString lineList(const QList<qint64> &lines)
{
    QStringList t;
    for (qint64 l : lines)
        t << QString::number(l);
    return (lines.size() > 1 ? QStringLiteral("các dòng ") : QStringLiteral("dòng ")) + t.join(QStringLiteral(", "));
}

// Needs rows already in recompute order and i a valid index.
qsizetype leftUnderLaterUnits(const QList<RunningFigures> &rows, qsizetype i)
{
    if (rows[i].units >= 0 || rows[i].held != 0)
        return -1;
    // Later rows of the same date may still clear the cost or depreciation, so the figures are
    // judged at the last of them; a row that moves units ends the run.
    qsizetype j = i;
    while (j + 1 < rows.size() && rows[j + 1].date == rows[i].date && rows[j + 1].units == 0)
        ++j;
    if (rows[j].cost == 0 && rows[j].dep == 0)
        return -1;
    // If row 1 takes the last units, row 2 of that date leaves cost 300 and row 3 holds 4 units,
    // the result is 2. Without such a later row it is -1.
    for (qsizetype k = j + 1; k < rows.size(); ++k)
        if (rows[k].held > 0)
            return j;
    return -1;
}

} // namespace assetaccount
