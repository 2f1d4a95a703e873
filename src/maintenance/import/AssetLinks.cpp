#include "maintenance/import/AssetLinks.h"

#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/ImportDriver.h"
#include "maintenance/import/ImportRecord.h"
#include "maintenance/import/ImportRun.h"

#include <QFileInfo>

namespace {
const QString kCards = QStringLiteral("TSCD");

bool attachedHas(ImportRun &run, const QString &schema, const QString &table)
{
    return run.db()
               .scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ? "
                                      "COLLATE NOCASE")
                           .arg(schema),
                       {table})
               .toInt()
           > 0;
}

// Whether both assets files number their cards.
bool hasNumbers(ImportRun &run)
{
    return run.columns(QStringLiteral("srcts"), kCards).contains(QStringLiteral("sohieuts"), Qt::CaseInsensitive)
           && run.columns(QStringLiteral("tgtts"), kCards).contains(QStringLiteral("sohieuts"), Qt::CaseInsensitive);
}

// " AND <the cards s and t are one card>", "" when the files cannot tell.
QString sameCardCondition(ImportRun &run)
{
    const QString same = sameCardGuard(run.columns(QStringLiteral("srcts"), kCards),
                                       run.columns(QStringLiteral("tgtts"), kCards), QStringLiteral("s"), QStringLiteral("t"));
    return same.isEmpty() ? QString() : QStringLiteral(" AND ") + same;
}
} // namespace

bool rekeyImportedCards(ImportRun &run)
{
    const QString map = parentMap(kCards);
    return run.exec(kCards, QStringLiteral("DROP TABLE IF EXISTS temp.rekey"))
           && run.exec(kCards,
                       QStringLiteral("CREATE TEMP TABLE rekey AS SELECT n.id AS id, "
                                      "(SELECT max(coalesce(max(IDCTtang), 0), 9999) FROM main.TSCD) + row_number() OVER (ORDER BY n.id) AS k "
                                      "FROM main.TSCD AS n JOIN temp.%1 AS m ON m.new = n.id "
                                      "WHERE coalesce(n.IDCTtang, 0) <> 0 AND EXISTS (SELECT 1 FROM main.TSCD AS o "
                                      "WHERE o.IDCTtang = n.IDCTtang AND o.id NOT IN (SELECT new FROM temp.%1))")
                           .arg(map))
           && run.exec(kCards, QStringLiteral("UPDATE main.TSCD SET IDCTtang = r.k FROM temp.rekey AS r WHERE r.id = TSCD.id"))
           && run.exec(kCards, QStringLiteral("DROP TABLE temp.rekey"));
}

bool attachAssetFiles(ImportRun &run, const QString &source, const QString &target)
{
    const QString from = findInFolder(QFileInfo(source).absolutePath(), QStringLiteral("VTTS.MDB"));
    const QString to = findInFolder(QFileInfo(target).absolutePath(), QStringLiteral("VTTS.MDB"));
    // Without a readable assets file on either side no key can be carried: the keys are cleared.
    if (from.isEmpty() || to.isEmpty() || !importSourceProblem(from).isEmpty() || !importSourceProblem(to).isEmpty())
        return true;
    return run.attachReadOnly(from, QStringLiteral("srcts")) && run.attachReadOnly(to, QStringLiteral("tgtts"));
}

bool prepareAssetKeys(ImportRun &run)
{
    if (!run.exec(kCards, QStringLiteral("DROP TABLE IF EXISTS temp.assetkeys"))
        || !run.exec(kCards, QStringLiteral("CREATE TEMP TABLE assetkeys (old INTEGER PRIMARY KEY, new INTEGER NOT NULL)")))
        return false;
    if (!run.db().isAttached(QStringLiteral("srcts")) || !attachedHas(run, QStringLiteral("srcts"), kCards)
        || !attachedHas(run, QStringLiteral("tgtts"), kCards))
        return true;
    const QString same = sameCardCondition(run);
    // First the card an earlier import made of the source's card, or took it for.
    if (attachedHas(run, QStringLiteral("tgtts"), QStringLiteral("importmap"))) {
        QString identity;
        if (!sourceIdentity(run, QStringLiteral("srcts"), kCards, &identity))
            return false;
        if (!identity.isEmpty()
            && !run.exec(kCards,
                         QStringLiteral("INSERT OR IGNORE INTO temp.assetkeys (old, new) SELECT s.IDCTtang, t.IDCTtang "
                                        "FROM srcts.TSCD AS s JOIN tgtts.importmap AS m ON m.source = ? AND m.tablename = ? "
                                        "AND m.oldid = s.id JOIN tgtts.TSCD AS t ON t.id = m.newid "
                                        "WHERE coalesce(s.IDCTtang, 0) <> 0 AND coalesce(t.IDCTtang, 0) <> 0%1 ORDER BY s.id")
                             .arg(same),
                         {identity, kCards.toLower()}))
            return false;
    }
    // A key a card here holds stays with that card when it is the source's
    // card (renumbered, renamed or redated here); a key held by another card
    // is that card's only.
    if (!same.isEmpty()
        && !run.exec(kCards, QStringLiteral("INSERT OR IGNORE INTO temp.assetkeys (old, new) SELECT s.IDCTtang, s.IDCTtang "
                                            "FROM srcts.TSCD AS s WHERE coalesce(s.IDCTtang, 0) <> 0 AND EXISTS "
                                            "(SELECT 1 FROM tgtts.TSCD AS t WHERE t.IDCTtang = s.IDCTtang%1) ORDER BY s.id")
                                 .arg(same)))
        return false;
    // A key no card here holds: the card held here with the same number,
    // whether or not an import brought it; a card without a number is known by none.
    if (!hasNumbers(run))
        return true;
    return run.exec(kCards, QStringLiteral("DROP TABLE IF EXISTS temp.cardshere"))
           && run.exec(kCards, QStringLiteral("CREATE TEMP TABLE cardshere (k TEXT PRIMARY KEY, key INTEGER NOT NULL)"))
           && run.exec(kCards, QStringLiteral("INSERT OR IGNORE INTO temp.cardshere (k, key) SELECT coalesce(t.sohieuts, ''), "
                                              "t.IDCTtang FROM tgtts.TSCD AS t WHERE coalesce(t.IDCTtang, 0) <> 0 "
                                              "AND trim(coalesce(t.sohieuts, '')) <> '' ORDER BY t.id"))
           && run.exec(kCards, QStringLiteral("INSERT OR IGNORE INTO temp.assetkeys (old, new) SELECT s.IDCTtang, h.key "
                                              "FROM srcts.TSCD AS s JOIN temp.cardshere AS h ON h.k = coalesce(s.sohieuts, '') "
                                              "WHERE coalesce(s.IDCTtang, 0) <> 0 AND NOT EXISTS "
                                              "(SELECT 1 FROM tgtts.TSCD AS o WHERE o.IDCTtang = s.IDCTtang) ORDER BY s.id"))
           && run.exec(kCards, QStringLiteral("DROP TABLE temp.cardshere"));
}

QString sameCardGuard(const QStringList &sourceColumns, const QStringList &targetColumns, const QString &s,
                      const QString &t)
{
    QStringList parts;
    // The increase date alone does not tell: unrelated cards are bought on one day.
    for (const QString &c : {QStringLiteral("sohieuts"), QStringLiteral("tents")}) {
        if (!sourceColumns.contains(c, Qt::CaseInsensitive) || !targetColumns.contains(c, Qt::CaseInsensitive))
            continue;
        const QString q = dbfile::quoteIdent(c);
        parts << QStringLiteral("(trim(coalesce(%1.%3, '')) <> '' AND %1.%3 = %2.%3 COLLATE VN)").arg(s, t, q);
    }
    return parts.isEmpty() ? QString() : QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString assetKeyExpression(const QString &column)
{
    const QString c = QStringLiteral("c.") + dbfile::quoteIdent(column);
    return QStringLiteral("CASE WHEN coalesce(%1, 0) = 0 THEN 0 ELSE "
                          "coalesce((SELECT k.new FROM temp.assetkeys AS k WHERE k.old = %1), 0) END")
        .arg(c);
}

bool noteUnmatchedKeys(ImportRun &run, const QString &table, const QString &from, const QString &link,
                       const QString &column, const QString &map)
{
    bool ok = false;
    const qint64 n = run.scalar(table,
                                QStringLiteral("SELECT count(*) FROM %1 AS c JOIN temp.%2 AS m ON m.old = c.%3 "
                                               "WHERE coalesce(c.%4, 0) <> 0 AND NOT EXISTS "
                                               "(SELECT 1 FROM temp.assetkeys AS k WHERE k.old = c.%4)")
                                    .arg(from, map, dbfile::quoteIdent(link), dbfile::quoteIdent(column)),
                                {}, &ok)
                         .toLongLong();
    if (ok && n > 0)
        run.note(QStringLiteral("Bảng %1: %2 dòng ghi tài sản không có tài sản tương ứng trong dữ liệu tài sản đã nhập "
                                "từ máy khác, đã bỏ liên kết tài sản của các dòng này.")
                     .arg(table)
                     .arg(n));
    return ok;
}
