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

// A line linked to no card: its link number is no card's.
QString noCard(const QString &assets)
{
    return QStringLiteral("ifnull(chitietct.IDTSCD, 0) NOT IN (SELECT IDCTtang FROM %1.TSCD WHERE ifnull(IDCTtang, 0) > 0)")
        .arg(assets);
}

bool hasRecords(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = 'pendingassetlinks'"))
               .toInt()
        > 0;
}

// A line the import recorded as kept waiting for its card, as it was kept
// (keyed: its figures as the record names them).
QString recorded(bool keyed)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM main.pendingassetlinks p WHERE p.tablename = 'chitietct'"
                          " AND p.idct = chitietct.idct AND p.chitietctid = chitietct.chitietctid%1)")
        .arg(keyed ? QStringLiteral(" AND p.linekey = coalesce(chitietct.Matkno, '') || '/' || coalesce(chitietct.Matkco, '')"
                                    " || '/' || coalesce(chitietct.Sotienvnd, 0)")
                   : QString());
}

// A line shaped as the import keeps one waiting, kept before it recorded
// them: a card's link text, link number 0, no row of any card with it, and
// no record of its place (a line changed since it was recorded is not).
QString waitingShape(Database &db, const QString &assets)
{
    return QStringLiteral("ifnull(chitietct.IDTSCD, 0) = 0 AND ifnull(chitietct.linkCTTS, '') <> ''"
                          " AND NOT EXISTS (SELECT 1 FROM %1.chitietNGHM h WHERE h.linkCTTS = chitietct.linkCTTS)%2")
        .arg(assets, hasRecords(db) ? QStringLiteral(" AND NOT ") + recorded(false) : QString());
}

// Lines the import keeps waiting for their card (no card is linked to them
// yet; its record names the line as it was kept) are left out of the
// accounts' side: no card holds them, and deleting one is how the import's
// note brings its card's lines in. unrecorded: lines of the waiting shape
// without a record are left out too.
QString notWaiting(Database &db, const QString &assets, bool unrecorded)
{
    QStringList waiting;
    if (hasRecords(db))
        waiting << recorded(true);
    if (unrecorded)
        waiting << QStringLiteral("(%1)").arg(waitingShape(db, assets));
    if (waiting.isEmpty())
        return QString();
    return QStringLiteral(" AND NOT (%1 AND (%2))").arg(noCard(assets), waiting.join(QStringLiteral(" OR ")));
}

} // namespace

bool readAssetBooks(Database &db, const QString &assets, const QString &year, AssetBooks *b, bool unrecorded)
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
                        + notWaiting(db, assets, unrecorded),
                {}, &lineCost, &lineDep))
        return false;
    b->cardCost = cost - laterCost;
    b->cardDep = dep - laterDep;
    b->accountCost = openCost + lineCost;
    b->accountDep = openDep + lineDep;
    return true;
}

bool readUnlinkedPosting(Database &db, const QString &assets, qint64 voucher, UnlinkedPosting *p, bool unrecorded)
{
    *p = UnlinkedPosting();
    const QString unlinked = QStringLiteral(" FROM main.chitietct WHERE idct = ? AND ifnull(IDTSCD, 0) NOT IN"
                                            " (SELECT IDCTtang FROM %1.TSCD WHERE ifnull(IDCTtang, 0) > 0)"
                                            " AND (substr(Matkno, 1, 3) IN ('211', '213', '005', '214')"
                                            " OR substr(Matkco, 1, 3) IN ('211', '213', '005', '214'))")
                                 .arg(assets)
        + notWaiting(db, assets, unrecorded);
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

bool unrecordedWaitingCancel(Database &db, const QString &assets, bool *cancel)
{
    *cancel = false;
    QSqlQuery q = db.query(QStringLiteral("SELECT count(*), %1, %2 FROM main.chitietct WHERE %3 AND %4")
                               .arg(costNet(QStringLiteral("Matkno"), QStringLiteral("Matkco"), QStringLiteral("ifnull(Sotienvnd, 0)")),
                                    depNet(QStringLiteral("Matkno"), QStringLiteral("Matkco"), QStringLiteral("ifnull(Sotienvnd, 0)")),
                                    noCard(assets), waitingShape(db, assets)));
    if (!q.isActive() || !q.next())
        return false;
    *cancel = q.value(0).toLongLong() > 0 && qRound64(q.value(1).toDouble()) == 0 && qRound64(q.value(2).toDouble()) == 0;
    return true;
}
