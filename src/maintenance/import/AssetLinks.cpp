/*
 * Decides which asset card a voucher line names after its link key has crossed from one data set
 * to another, mostly by building SQL text and letting SQLite do the matching. In the asset step
 * the appended cards are rekeyed first, and the source's shared keys are reported after. In the
 * accounting step the assets files are attached, then prepareAssetKeys fills temp.assetkeys from
 * them, and assetKeyExpression reads that table while lines are copied. The guard functions return
 * conditions, not answers: they work only inside a statement that uses the same schemas and
 * aliases. The steps share their results through temp tables and attached schemas, so they must
 * run on one connection.
 */
#include "maintenance/import/AssetLinks.h"

#include "maintenance/import/CardAccounts.h"
#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/ImportDriver.h"
#include "maintenance/import/ImportRecord.h"
#include "maintenance/import/ImportRun.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {
const QString kCards = QStringLiteral("TSCD");
// The source card s is the only card of the source holding its key.
const QString kOneSourceCard =
    QStringLiteral(" AND (SELECT count(*) FROM srcts.TSCD AS d WHERE d.IDCTtang = s.IDCTtang) = 1");

bool attachedHas(ImportRun &run, const QString &schema, const QString &table)
{
    // A schema name cannot be a bound value in SQL, so it is put into the text, while the table
    // name is bound. NOCASE lets a file that spells the table "tscd" count as having TSCD.
    return run.db()
               .scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ? "
                                      "COLLATE NOCASE")
                           .arg(schema),
                       {table})
               .toInt()
           > 0;
}

// The card t is still the card s by what they hold (recordedCardGuard).
QString likenessGuard(ImportRun &run, const QString &sourceSchema, const QString &s, const QString &targetSchema,
                      const QString &t, bool vouched);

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
    // The empty result matters to prepareAssetKeys: its condition then equals kOneSourceCard
    // alone, which is how it knows that a key held here cannot be checked against the source's
    // card and skips that pass.
    return same.isEmpty() ? QString() : QStringLiteral(" AND ") + same;
}
} // namespace

// The new keys are worked out in temp.rekey before any card is changed, so both the highest key
// and the test for duplicates see the table as the copy left it. Numbering starts above the larger
// of 9999 and the highest key in use: with a highest key of 120 the cards get 10000, 10001 and so
// on; with 12000 they get 12001 onward. If new cards 51, 52 and 53 share key 7 and no earlier card
// holds it, 51 keeps it; if an earlier card does, all three are renumbered. A card with key 0 or
// none is left alone.
bool rekeyImportedCards(ImportRun &run)
{
    // The map pairs each source id (old) with the id its copy received here (new). It must still
    // hold this copy's rows, since it is what tells the appended cards from those that were here
    // before.
    const QString map = parentMap(kCards);
    // A key an earlier card holds, or a card appended before it in this copy
    // (two cards of the source sharing one key): the first keeps it.
    return run.exec(kCards, QStringLiteral("DROP TABLE IF EXISTS temp.rekey"))
           && run.exec(kCards,
                       QStringLiteral("CREATE TEMP TABLE rekey AS SELECT n.id AS id, "
                                      "(SELECT max(coalesce(max(IDCTtang), 0), 9999) FROM main.TSCD) + row_number() OVER (ORDER BY n.id) AS k "
                                      "FROM main.TSCD AS n JOIN temp.%1 AS m ON m.new = n.id "
                                      "WHERE coalesce(n.IDCTtang, 0) <> 0 AND EXISTS (SELECT 1 FROM main.TSCD AS o "
                                      "WHERE o.IDCTtang = n.IDCTtang AND (o.id NOT IN (SELECT new FROM temp.%1) OR o.id < n.id))")
                           .arg(map))
           && run.exec(kCards, QStringLiteral("UPDATE main.TSCD SET IDCTtang = r.k FROM temp.rekey AS r WHERE r.id = TSCD.id"))
           && run.exec(kCards, QStringLiteral("DROP TABLE temp.rekey"));
}

bool noteSharedCardKeys(ImportRun &run)
{
    QStringList named;
    // The IN test gives 1 or 0 for each card and max takes the best of the group, so a shared key
    // is reported when at least one of its cards was appended now. A repeated import that appends
    // none of them stays silent.
    if (!sharedKeysNamed(run, QStringLiteral("src"),
                         QStringLiteral("max(s.id IN (SELECT old FROM temp.%1))").arg(parentMap(kCards)), &named))
        return false;
    for (const QString &n : std::as_const(named))
        run.note(QStringLiteral("Trong file nguồn, các tài sản %1 cùng một số liên kết với chứng từ: mỗi tài sản được nhận "
                                "một số liên kết riêng; các dòng chứng từ ghi số liên kết này không được liên kết với tài sản "
                                "nào (chọn tài sản cho các dòng này khi sửa chứng từ nếu cần).")
                     .arg(n));
    return true;
}

// Works on any attached schema whose TSCD has the key column; without that column the list is
// empty and the call still succeeds. The condition in `having` is placed in the text as it stands,
// so it must be valid for a group of rows under alias s.
bool sharedKeysNamed(ImportRun &run, const QString &schema, const QString &having, QStringList *named)
{
    named->clear();
    const QStringList cols = run.columns(schema, kCards);
    if (!cols.contains(QStringLiteral("IDCTtang"), Qt::CaseInsensitive))
        return true;
    // Without a number column the cards are named by their ids, so the message can still tell them
    // apart.
    const QString name = cols.contains(QStringLiteral("sohieuts"), Qt::CaseInsensitive)
                             ? QStringLiteral("trim(coalesce(s.sohieuts, '') || ' ' || coalesce(s.tents, ''))")
                             : QStringLiteral("CAST(s.id AS TEXT)");
    // Key 0 means no link and is left out, otherwise all unlinked cards would appear as one shared
    // group. The inner ordering is there to list the cards of a group by id, and the groups follow
    // their first card.
    QSqlQuery q = run.db().query(QStringLiteral("SELECT s.IDCTtang, group_concat(%1, ', ') FROM (SELECT * FROM %2.TSCD ORDER BY id) "
                                                "AS s WHERE coalesce(s.IDCTtang, 0) <> 0 GROUP BY s.IDCTtang "
                                                "HAVING count(*) > 1 AND %3 ORDER BY min(s.id)")
                                     .arg(name, schema, having));
    if (!q.isActive())
        return run.fail(kCards, run.db().lastError());
    while (q.next())
        *named << QStringLiteral("%1 (số liên kết %2)").arg(q.value(1).toString(), q.value(0).toString());
    return true;
}

// Success does not mean that anything was attached: a missing or unreadable assets file is an
// accepted case, and false is returned only when attaching fails. Later steps therefore have to
// ask which schemas are there.
bool attachAssetFiles(ImportRun &run, const QString &source, const QString &target)
{
    const QString from = findInFolder(QFileInfo(source).absolutePath(), QStringLiteral("VTTS.MDB"));
    const QString to = findInFolder(QFileInfo(target).absolutePath(), QStringLiteral("VTTS.MDB"));
    // Without a readable assets file beside the source no key can be carried: the keys are
    // cleared. Without one here, the lines whose card the source holds wait for it.
    if (from.isEmpty() || !importSourceProblem(from).isEmpty())
        return true;
    return run.attachReadOnly(from, QStringLiteral("srcts"))
           && (to.isEmpty() || !importSourceProblem(to).isEmpty() || run.attachReadOnly(to, QStringLiteral("tgtts")));
}

bool prepareAssetKeys(ImportRun &run)
{
    // The primary key on old, together with INSERT OR IGNORE below, sets the precedence: the first
    // pass to give a source key its card wins. The order of the passes (import record, then same
    // key, then same number and name) is therefore part of the rule and cannot be changed freely.
    if (!run.exec(kCards, QStringLiteral("DROP TABLE IF EXISTS temp.assetkeys"))
        || !run.exec(kCards, QStringLiteral("CREATE TEMP TABLE assetkeys (old INTEGER PRIMARY KEY, new INTEGER NOT NULL)")))
        return false;
    // Leaving here keeps the table empty but existing, so assetKeyExpression still runs and turns
    // each key into 0.
    if (!run.db().isAttached(QStringLiteral("srcts")) || !attachedHas(run, QStringLiteral("srcts"), kCards)
        || !attachedHas(run, QStringLiteral("tgtts"), kCards))
        return true;
    // A key two cards of the source share names neither: its lines stay unlinked.
    const QString same = sameCardCondition(run) + kOneSourceCard;
    // A card here found by its key or number is the source's card only with
    // the same figures and history: another card's lines would part it from
    // its accounts.
    QString ours;
    // This condition limits only the two passes that find a card by what it holds. The pass
    // through the import record does without it, having a record to go by.
    if (!sourceCardsOnly(run, QStringLiteral("srcts"), QStringLiteral("tgtts"), QStringLiteral("t"), &ours))
        return false;
    const QString history = QStringLiteral(" AND ")
                            + sameHistoryCondition(run, QStringLiteral("srcts"), QStringLiteral("s"), QStringLiteral("tgtts"),
                                                   QStringLiteral("t"))
                            + QStringLiteral(" AND ") + ours;
    // First the card an earlier import made of the source's card, or found it to be.
    if (attachedHas(run, QStringLiteral("tgtts"), QStringLiteral("importmap"))) {
        QStringList identities;
        bool vouched = false;
        // Whether the file is vouched for must be known before the guard is built, because it
        // decides whether a matching increase row may stand in for a matching number or name.
        if (!cardFileIdentities(run, QStringLiteral("srcts"), &identities)
            || !recordVouched(run, QStringLiteral("srcts"), QStringLiteral("tgtts"), identities, &vouched))
            return false;
        // The last argument is the alias of importmap in the statement below; the two must stay
        // the same, or the condition refers to a table that is not in the join.
        const QString recordedGuard = recordedCardGuard(run, QStringLiteral("srcts"), QStringLiteral("s"), QStringLiteral("tgtts"),
                                                        QStringLiteral("t"), vouched, QStringLiteral("m"));
        if (!identities.isEmpty() && !recordedGuard.isEmpty()
            && !run.exec(kCards,
                         QStringLiteral("INSERT OR IGNORE INTO temp.assetkeys (old, new) SELECT s.IDCTtang, t.IDCTtang "
                                        "FROM srcts.TSCD AS s JOIN tgtts.importmap AS m ON m.source IN (%2) AND m.tablename = ? "
                                        "AND m.oldid = s.id JOIN tgtts.TSCD AS t ON t.id = m.newid "
                                        "WHERE coalesce(s.IDCTtang, 0) <> 0 AND coalesce(t.IDCTtang, 0) <> 0 AND %1%3 ORDER BY s.id")
                             .arg(recordedGuard, identityList(identities), kOneSourceCard),
                         {kCards.toLower()}))
            return false;
    }
    // A key a card here holds stays with that card when it is the source's
    // card (renumbered, renamed or redated here, its figures and history
    // those of the source's); a key held by another card is that card's only.
    if (same != kOneSourceCard
        && !run.exec(kCards, QStringLiteral("INSERT OR IGNORE INTO temp.assetkeys (old, new) SELECT s.IDCTtang, s.IDCTtang "
                                            "FROM srcts.TSCD AS s WHERE coalesce(s.IDCTtang, 0) <> 0 AND EXISTS "
                                            "(SELECT 1 FROM tgtts.TSCD AS t WHERE t.IDCTtang = s.IDCTtang%1%2) ORDER BY s.id")
                                 .arg(same, history)))
        return false;
    // A key no card here holds: the card held here with the same number and
    // name, figures and history; a card without a number is known by none.
    if (!hasNumbers(run))
        return keepCardsWithTheirAccounts(run);
    // Example: the source's card has key 7, nothing here holds 7, and a card here with the same
    // number, name, figures and history has key 31, so the pair (7, 31) is stored. If any card
    // here holds 7, even an unrelated one, this pass adds nothing and the key stays unmapped. When
    // several cards fit, the one with the lowest id is taken. The account check comes last because
    // it removes pairs, and must see those of all passes.
    return run.exec(kCards, QStringLiteral("INSERT OR IGNORE INTO temp.assetkeys (old, new) SELECT s.IDCTtang, "
                                           "(SELECT t.IDCTtang FROM tgtts.TSCD AS t WHERE coalesce(t.IDCTtang, 0) <> 0 "
                                           "AND trim(coalesce(t.sohieuts, '')) <> '' AND t.sohieuts = s.sohieuts COLLATE VN "
                                           "AND coalesce(t.tents, '') = coalesce(s.tents, '') COLLATE VN%1 ORDER BY t.id LIMIT 1) AS n "
                                           "FROM srcts.TSCD AS s WHERE coalesce(s.IDCTtang, 0) <> 0 AND n IS NOT NULL AND NOT EXISTS "
                                           "(SELECT 1 FROM tgtts.TSCD AS o WHERE o.IDCTtang = s.IDCTtang)%2 ORDER BY s.id")
                                .arg(history, kOneSourceCard))
           && keepCardsWithTheirAccounts(run);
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
        // A blank number or name proves nothing, so two cards without a number do not match by it.
        // VN is not a collation built into SQLite: the connection running this text must have it
        // registered.
        parts << QStringLiteral("(trim(coalesce(%1.%3, '')) <> '' AND %1.%3 = %2.%3 COLLATE VN)").arg(s, t, q);
    }
    // One match is enough: a card renamed on one side is still known by its number, and a
    // renumbered one by its name.
    return parts.isEmpty() ? QString() : QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// One recorded card that still has its number or name vouches for the whole file. If cards 5 and 6
// are recorded and 5 was both renumbered and renamed, an unchanged 6 is enough for 5 to be tried
// by its increase row in likenessGuard.
bool recordVouched(ImportRun &run, const QString &sourceSchema, const QString &targetSchema,
                   const QStringList &identities, bool *vouched)
{
    *vouched = false;
    const QString guard = sameCardGuard(run.columns(sourceSchema, kCards), run.columns(targetSchema, kCards),
                                        QStringLiteral("s"), QStringLiteral("t"));
    // With no identity, no column to compare or no record there is nothing to vouch with: the
    // answer is no, but the call succeeds.
    if (identities.isEmpty() || guard.isEmpty() || run.columns(targetSchema, QStringLiteral("importmap")).isEmpty())
        return true;
    // Tells a failed query from an honest "no", which would otherwise look alike in the result.
    bool ok = false;
    *vouched = run.scalar(kCards,
                          QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1.TSCD AS s JOIN %2.importmap AS m ON m.source IN (%3) "
                                         "AND m.tablename = 'tscd' AND m.oldid = s.id JOIN %2.TSCD AS t ON t.id = m.newid WHERE %4)")
                              .arg(sourceSchema, targetSchema, identityList(identities), guard),
                          {}, &ok)
                   .toBool();
    return ok;
}

QString recordedCardGuard(ImportRun &run, const QString &sourceSchema, const QString &s, const QString &targetSchema,
                          const QString &t, bool vouched, const QString &record)
{
    const QString guard = likenessGuard(run, sourceSchema, s, targetSchema, t, vouched);
    // The source's own identity is looked up only when the caller has an importmap row in its
    // statement. Without that row, or without an identity, likeness alone decides.
    const QString own = record.isEmpty() ? QString() : dataSetIdentity(run, sourceSchema);
    if (own.isEmpty())
        return guard;
    // A row recorded under this very identity settles the match by itself; rows under the source's
    // other identities still need the likeness test.
    const QString proof = QStringLiteral("%1.source = %2").arg(record, identityList({own}));
    return guard.isEmpty() ? QLatin1Char('(') + proof + QLatin1Char(')') : QStringLiteral("(%1 OR %2)").arg(proof, guard);
}

bool sourceCardsOnly(ImportRun &run, const QString &sourceSchema, const QString &targetSchema, const QString &t,
                     QString *condition)
{
    *condition = QStringLiteral("1");
    const QString there = dataSetIdentity(run, sourceSchema), here = dataSetIdentity(run, targetSchema);
    // A missing identity cannot show that the files belong to different data sets, so it restricts
    // nothing, just as equal identities do.
    if (there.isEmpty() || here.isEmpty() || there == here)
        return true;
    QStringList identities;
    if (!cardFileIdentities(run, sourceSchema, &identities))
        return false;
    *condition = run.columns(targetSchema, QStringLiteral("importmap")).isEmpty()
                     ? QStringLiteral("0")
                     : QStringLiteral("EXISTS (SELECT 1 FROM %1.importmap AS o WHERE o.tablename = 'tscd' AND o.newid = %2.id "
                                      "AND o.source IN (%3))")
                           .arg(targetSchema, t, identityList(identities));
    return true;
}

namespace {

// The result is widened only for a vouched file, and only when both history tables have all the
// columns needed; otherwise it is the plain number or name test.
QString likenessGuard(ImportRun &run, const QString &sourceSchema, const QString &s, const QString &targetSchema,
                      const QString &t, bool vouched)
{
    const QString guard = sameCardGuard(run.columns(sourceSchema, kCards), run.columns(targetSchema, kCards), s, t);
    if (!vouched)
        return guard;
    const QStringList wanted = {QStringLiteral("IDTSCD"), QStringLiteral("ngayctchuan"), QStringLiteral("soluongtang"),
                                QStringLiteral("Nguyengiatang")};
    const QStringList a = run.columns(sourceSchema, QStringLiteral("chitietNGHM")),
                      b = run.columns(targetSchema, QStringLiteral("chitietNGHM"));
    for (const QString &c : wanted)
        if (!a.contains(c, Qt::CaseInsensitive) || !b.contains(c, Qt::CaseInsensitive))
            return guard;
    // The earliest history row becomes one text, such as date/1/30000000 for one unit costing
    // 30000000. A card with no history row gives NULL, and NULL equals nothing in SQL, so two
    // cards without history are not taken for one card on this ground.
    const QString increase = QStringLiteral("(SELECT coalesce(h.ngayctchuan, '') || '/' || coalesce(h.soluongtang, 0) || '/' || "
                                            "coalesce(h.Nguyengiatang, 0) FROM %1.chitietNGHM AS h WHERE h.IDTSCD = %2.id "
                                            "ORDER BY h.ngayctchuan, h.id LIMIT 1)");
    QString same = QStringLiteral("%1 = %2").arg(increase.arg(sourceSchema, s), increase.arg(targetSchema, t));
    // and its increase date: a card of another date is another card.
    if (run.columns(sourceSchema, kCards).contains(QStringLiteral("Ngaycttangchuan"), Qt::CaseInsensitive)
        && run.columns(targetSchema, kCards).contains(QStringLiteral("Ngaycttangchuan"), Qt::CaseInsensitive))
        same += QStringLiteral(" AND coalesce(%1.Ngaycttangchuan, '') = coalesce(%2.Ngaycttangchuan, '')").arg(s, t);
    return guard.isEmpty() ? QLatin1Char('(') + same + QLatin1Char(')') : QStringLiteral("(%1 OR %2)").arg(guard, same);
}

} // namespace

// Columns that one of the files lacks are passed over rather than counted as a difference, so
// older layouts can still be compared on what they share.
QString sameHistoryCondition(ImportRun &run, const QString &sourceSchema, const QString &s, const QString &targetSchema,
                             const QString &t)
{
    // The result follows the order of `wanted`, not that of either table, so both sides build
    // their text from the same columns in the same order.
    const auto shared = [&](const QString &table, const QStringList &wanted) {
        const QStringList a = run.columns(sourceSchema, table), b = run.columns(targetSchema, table);
        QStringList both;
        for (const QString &c : wanted)
            if (a.contains(c, Qt::CaseInsensitive) && b.contains(c, Qt::CaseInsensitive))
                both << c;
        return both;
    };
    QStringList parts;
    // An empty figure counts as 0, so a card that never had depreciation entered equals one where
    // 0 was written.
    for (const QString &c : shared(kCards, {QStringLiteral("soluong"), QStringLiteral("Nguyengia"),
                                            QStringLiteral("Sotienhaomonluyke")}))
        parts << QStringLiteral("coalesce(%1.%3, 0) = coalesce(%2.%3, 0)").arg(s, t, c);
    const QStringList rows = shared(QStringLiteral("chitietNGHM"),
                                    {QStringLiteral("ngayctchuan"), QStringLiteral("soluongtang"), QStringLiteral("Soluonggiam"),
                                     QStringLiteral("Nguyengiatang"), QStringLiteral("Nguyengiagiam"),
                                     QStringLiteral("Sohaomontang"), QStringLiteral("Sohaomongiam")});
    const QStringList linked = shared(QStringLiteral("chitietNGHM"), {QStringLiteral("IDTSCD")});
    // The history is compared only when both files have all seven columns and the link to the
    // card. With fewer, the rows would be judged on part of their content, so the figures on the
    // card decide alone.
    if (rows.size() == 7 && !linked.isEmpty()) {
        QStringList row;
        for (const QString &c : rows)
            row << QStringLiteral("coalesce(h.%1, '')").arg(c);
        // The rows of a card are joined in date order into one text, so a row added, missing or
        // changed on either side makes the cards differ. The outer coalesce makes two cards
        // without history equal, unlike the increase test in likenessGuard. This first arg call
        // fills only %1; the schema and the card's alias take %2 and %3 below, once for each side.
        const QString history = QStringLiteral("coalesce((SELECT group_concat(x, ';') FROM (SELECT %1 AS x FROM %2.chitietNGHM "
                                               "AS h WHERE h.IDTSCD = %3.id ORDER BY h.ngayctchuan, h.id)), '')")
                                    .arg(row.join(QStringLiteral(" || '/' || ")));
        parts << QStringLiteral("%1 = %2").arg(history.arg(sourceSchema, s), history.arg(targetSchema, t));
    }
    // "1" keeps the condition valid after an AND when there is nothing to compare; an empty text
    // would break the statement.
    return parts.isEmpty() ? QStringLiteral("1") : QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// With the pair (7, 31) in temp.assetkeys, a line holding 7 is stored with 31, a line holding 8
// gets 0, and an empty or 0 key gives 0. The table must exist on the connection when the copy
// runs, so prepareAssetKeys has to come first.
QString assetKeyExpression(const QString &column)
{
    const QString c = QStringLiteral("c.") + dbfile::quoteIdent(column);
    return QStringLiteral("CASE WHEN coalesce(%1, 0) = 0 THEN 0 ELSE "
                          "coalesce((SELECT k.new FROM temp.assetkeys AS k WHERE k.old = %1), 0) END")
        .arg(c);
}
