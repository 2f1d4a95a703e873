#include "ledger/AssetBooks.h"

#include "platform/db/Database.h"

#include <QSqlQuery>

namespace {

// The net of an amount column on the cost accounts (debit adds) and on 214
// (credit adds), by the accounts' first three characters.
QString costNet(const QString &no, const QString &co, const QString &amount)
{
    return QStringLiteral("total(CASE WHEN substr(%1, 1, 3) IN ('211', '213', '005') THEN %3 ELSE 0 END"
                          " - CASE WHEN substr(%2, 1, 3) IN ('211', '213', '005') THEN %3 ELSE 0 END)")
        .arg(no, co, amount);
}

QString depNet(const QString &no, const QString &co, const QString &amount)
{
    return QStringLiteral("total(CASE WHEN substr(%2, 1, 3) = '214' THEN %3 ELSE 0 END"
                          " - CASE WHEN substr(%1, 1, 3) = '214' THEN %3 ELSE 0 END)")
        .arg(no, co, amount);
}

bool two(Database &db, const QString &sql, const QVariantList &values, qint64 *a, qint64 *b)
{
    QSqlQuery q = db.query(sql, values);
    if (!q.isActive() || !q.next())
        return false;
    *a = qRound64(q.value(0).toDouble());
    *b = qRound64(q.value(1).toDouble());
    return true;
}

// Lines the import keeps waiting for their card (no card is linked to them
// yet; its record names the line as it was kept) are left out of the
// accounts' side: no card holds them, and deleting one is how the import's
// note brings its card's lines in.
QString notWaiting(Database &db, const QString &assets)
{
    if (db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = 'pendingassetlinks'"))
            .toInt()
        == 0)
        return QString();
    return QStringLiteral(" AND NOT (ifnull(chitietct.IDTSCD, 0) NOT IN (SELECT IDCTtang FROM %1.TSCD WHERE ifnull(IDCTtang, 0) > 0)"
                          " AND EXISTS (SELECT 1 FROM main.pendingassetlinks p WHERE p.tablename = 'chitietct'"
                          " AND p.idct = chitietct.idct AND p.chitietctid = chitietct.chitietctid"
                          " AND p.linekey = coalesce(chitietct.Matkno, '') || '/' || coalesce(chitietct.Matkco, '') || '/'"
                          " || coalesce(chitietct.Sotienvnd, 0)))")
        .arg(assets);
}

} // namespace

bool readAssetBooks(Database &db, const QString &assets, const QString &year, AssetBooks *b)
{
    *b = AssetBooks();
    // The cards as they stand, less what rows after the year move.
    qint64 cost = 0, dep = 0, laterCost = 0, laterDep = 0;
    qint64 openCost = 0, openDep = 0, lineCost = 0, lineDep = 0;
    if (!two(db, QStringLiteral("SELECT total(ifnull(Nguyengia, 0)), total(ifnull(Sotienhaomonluyke, 0)) FROM %1.TSCD")
                     .arg(assets),
             {}, &cost, &dep)
        || !two(db, QStringLiteral("SELECT total(ifnull(h.Nguyengiatang, 0) - ifnull(h.Nguyengiagiam, 0)),"
                                   " total(ifnull(h.Sohaomontang, 0) - ifnull(h.Sohaomongiam, 0)) FROM %1.chitietNGHM h"
                                   " WHERE h.IDTSCD IN (SELECT id FROM %1.TSCD) AND ifnull(h.ngayctchuan, '') > ?")
                        .arg(assets),
                {year + QStringLiteral("1231")}, &laterCost, &laterDep)
        || !two(db, QStringLiteral("SELECT total(CASE WHEN substr(matk, 1, 3) IN ('211', '213', '005')"
                                   " THEN ifnull(sodudaunamvndno, 0) - ifnull(sodudaunamvndco, 0) ELSE 0 END),"
                                   " total(CASE WHEN substr(matk, 1, 3) = '214'"
                                   " THEN ifnull(sodudaunamvndco, 0) - ifnull(sodudaunamvndno, 0) ELSE 0 END)"
                                   " FROM main.sodudaunam"),
                {}, &openCost, &openDep)
        || !two(db, QStringLiteral("SELECT %1, %2 FROM main.chitietct WHERE 1")
                            .arg(costNet(QStringLiteral("Matkno"), QStringLiteral("Matkco"), QStringLiteral("ifnull(Sotienvnd, 0)")),
                                 depNet(QStringLiteral("Matkno"), QStringLiteral("Matkco"), QStringLiteral("ifnull(Sotienvnd, 0)")))
                        + notWaiting(db, assets),
                {}, &lineCost, &lineDep))
        return false;
    b->cardCost = cost - laterCost;
    b->cardDep = dep - laterDep;
    b->accountCost = openCost + lineCost;
    b->accountDep = openDep + lineDep;
    return true;
}

bool readUnlinkedPosting(Database &db, const QString &assets, qint64 voucher, UnlinkedPosting *p)
{
    *p = UnlinkedPosting();
    const QString unlinked = QStringLiteral(" FROM main.chitietct WHERE idct = ? AND ifnull(IDTSCD, 0) NOT IN"
                                            " (SELECT IDCTtang FROM %1.TSCD WHERE ifnull(IDCTtang, 0) > 0)"
                                            " AND (substr(Matkno, 1, 3) IN ('211', '213', '005', '214')"
                                            " OR substr(Matkco, 1, 3) IN ('211', '213', '005', '214'))")
                                 .arg(assets)
        + notWaiting(db, assets);
    QSqlQuery q = db.query(QStringLiteral("SELECT count(*), %1, %2")
                               .arg(costNet(QStringLiteral("Matkno"), QStringLiteral("Matkco"), QStringLiteral("ifnull(Sotienvnd, 0)")),
                                    depNet(QStringLiteral("Matkno"), QStringLiteral("Matkco"), QStringLiteral("ifnull(Sotienvnd, 0)")))
                               + unlinked,
                           {voucher});
    if (!q.isActive() || !q.next())
        return false;
    p->any = q.value(0).toLongLong() > 0;
    p->cost = qRound64(q.value(1).toDouble());
    p->dep = qRound64(q.value(2).toDouble());
    return true;
}
