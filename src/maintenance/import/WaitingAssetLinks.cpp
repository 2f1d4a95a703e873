#include "maintenance/import/WaitingAssetLinks.h"

#include "maintenance/import/AssetLinks.h"
#include "maintenance/import/CardAccounts.h"
#include "maintenance/import/CardHistory.h"
#include "maintenance/import/ImportDriver.h"
#include "maintenance/import/ImportRecord.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/StepFinish.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QSqlQuery>

#include <functional>

namespace {

const QString kWaiting = QStringLiteral("pendingassetlinks");
const QString kCards = QStringLiteral("TSCD");

// The columns of a line the waiting record needs.
const QStringList &lineColumns()
{
    static const QStringList c = {QStringLiteral("idct"),   QStringLiteral("chitietctid"), QStringLiteral("IDTSCD"),
                                  QStringLiteral("Matkno"), QStringLiteral("Matkco"),      QStringLiteral("Sotienvnd")};
    return c;
}

bool hasAll(const QStringList &columns, const QStringList &names)
{
    for (const QString &n : names)
        if (!columns.contains(n, Qt::CaseInsensitive))
            return false;
    return true;
}

// The vouchers of a line table.
QString parentOf(const QString &table)
{
    return table.compare(QLatin1String("chitietUNC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("UNC")
                                                                                : QStringLiteral("chungtu");
}

// A card under `alias` named by its number and name.
QString cardName(const QString &alias)
{
    return QStringLiteral("trim(coalesce(%1.sohieuts, '') || ' ' || coalesce(%1.tents, ''))").arg(alias);
}

bool tempHas(ImportRun &run, const QString &name)
{
    return run.db()
               .scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name = ?"), {name})
               .toInt()
           > 0;
}

// A quantity or amount in thousandths as it is shown: "1.000.000", "2,5".
QString shown(const QString &thousandths)
{
    return QStringLiteral("CASE WHEN coalesce(%1, 0) % 1000 = 0 THEN replace(printf('%,d', coalesce(%1, 0) / 1000), ',', '.') "
                          "ELSE replace(printf('%.3f', %1 / 1000.0), '.', ',') END")
        .arg(thousandths);
}

// The condition that the card here of the same number and name (`same`
// gives an expression of it) is a card of this unit's data set while the
// source's card d is another unit's: the two files carry identities that
// differ and no import recorded the one as the other. "" when the files
// cannot tell.
QString foreignCard(ImportRun &run, const QString &sourceCards, const QString &hereCards, const QString &d,
                    const std::function<QString(const QString &)> &same)
{
    const QString there = dataSetIdentity(run, sourceCards), here = dataSetIdentity(run, hereCards);
    if (there.isEmpty() || here.isEmpty() || there == here)
        return {};
    QString recorded = QStringLiteral("0");
    QStringList identities;
    if (!run.columns(hereCards, QStringLiteral("importmap")).isEmpty() && cardFileIdentities(run, sourceCards, &identities)
        && !identities.isEmpty())
        recorded = QStringLiteral("EXISTS (SELECT 1 FROM %1.importmap AS m WHERE m.source IN (%2) AND m.tablename = 'tscd' AND "
                                  "m.oldid = %3.id AND m.newid = %4)")
                       .arg(hereCards, identityList(identities), d, same(QStringLiteral("o.id")));
    return QStringLiteral("%1 IS NOT NULL AND NOT %2").arg(same(QStringLiteral("o.id")), recorded);
}

// What the card here of the same number and name holds otherwise than the
// source's card d: its units and cost, its increase date, else its history.
QString whatDiffers(ImportRun &run, const QString &sourceCards, const QString &hereCards, const QString &d,
                    const std::function<QString(const QString &)> &same)
{
    const QString rows = QStringLiteral("'với các dòng sổ tài sản hoặc hao mòn khác file nguồn'");
    QStringList cases;
    const QStringList figures = {QStringLiteral("soluong"), QStringLiteral("Nguyengia")};
    if (hasAll(run.columns(sourceCards, kCards), figures) && hasAll(run.columns(hereCards, kCards), figures)) {
        const auto figure = [&](const QString &alias) {
            return QStringLiteral("'số lượng ' || %1 || ', nguyên giá ' || %2")
                .arg(shown(alias + QStringLiteral(".soluong")), shown(alias + QStringLiteral(".Nguyengia")));
        };
        cases << QStringLiteral("WHEN %1 THEN 'với ' || %2 || ' (file nguồn: ' || %3 || ')'")
                     .arg(same(QStringLiteral("coalesce(o.soluong, 0) <> coalesce(%1.soluong, 0) OR coalesce(o.Nguyengia, 0) <> "
                                              "coalesce(%1.Nguyengia, 0)")
                                   .arg(d)),
                          same(figure(QStringLiteral("o"))), figure(d));
    }
    const QString date = QStringLiteral("Ngaycttang");
    if (hasAll(run.columns(sourceCards, kCards), {date}) && hasAll(run.columns(hereCards, kCards), {date}))
        cases << QStringLiteral("WHEN %1 THEN 'với ngày ghi tăng ' || %2 || ' (file nguồn: ' || coalesce(%3.Ngaycttang, '') || ')'")
                     .arg(same(QStringLiteral("coalesce(o.Ngaycttang, '') <> coalesce(%1.Ngaycttang, '')").arg(d)),
                          same(QStringLiteral("coalesce(o.Ngaycttang, '')")), d);
    return cases.isEmpty() ? rows : QStringLiteral("CASE %1 ELSE %2 END").arg(cases.join(QLatin1Char(' ')), rows);
}

// Why the source's card under alias `d` (of schema `sourceCards`) has no
// card here for its lines, judged on the cards of `hereCards`: the card
// here its lines would part from its accounts; its number held here by
// another card (the way out: another number there); the card held here
// changed; or not imported yet.
QString whyWaiting(ImportRun &run, const QString &sourceCards, const QString &hereCards, const QString &d)
{
    QStringList cases;
    if (sourceCards == QLatin1String("srcts") && tempHas(run, QStringLiteral("apartkeys")))
        cases << QStringLiteral("WHEN %1 IS NOT NULL THEN %1").arg(apartWhy(d + QStringLiteral(".IDCTtang")));
    const QStringList named = {QStringLiteral("sohieuts"), QStringLiteral("tents"), QStringLiteral("IDCTtang")};
    if (hasAll(run.columns(sourceCards, kCards), named) && hasAll(run.columns(hereCards, kCards), named)) {
        const QString other = QStringLiteral("(SELECT coalesce(o.tents, '') FROM %1.TSCD AS o WHERE trim(coalesce(%2.sohieuts, '')) "
                                             "<> '' AND o.sohieuts = %2.sohieuts COLLATE VN AND coalesce(o.tents, '') <> "
                                             "coalesce(%2.tents, '') COLLATE VN ORDER BY o.id LIMIT 1)")
                                  .arg(hereCards, d);
        // The card here of the same number and name, as `what` of it.
        const auto same = [&](const QString &what) {
            return QStringLiteral("(SELECT %1 FROM %2.TSCD AS o WHERE coalesce(o.tents, '') = coalesce(%3.tents, '') COLLATE VN "
                                  "AND trim(coalesce(%3.sohieuts, '')) <> '' AND o.sohieuts = %3.sohieuts COLLATE VN ORDER BY "
                                  "o.id LIMIT 1)")
                .arg(what, hereCards, d);
        };
        const QString sameName = same(cardName(QStringLiteral("o")));
        cases << QStringLiteral("WHEN %1 IS NOT NULL THEN 'số hiệu ' || %2.sohieuts || ' ở đây là của tài sản khác (' || %1 || "
                                "'), nên tài sản này không được nhập; đổi số hiệu của nó trong file nguồn rồi nhập lại'")
                     .arg(other, d);
        if (const QString foreign = foreignCard(run, sourceCards, hereCards, d, same); !foreign.isEmpty())
            cases << QStringLiteral("WHEN %1 THEN 'số hiệu và tên ' || %2 || ' ở đây là của tài sản đơn vị này, còn file nguồn là "
                                    "dữ liệu của đơn vị khác, nên tài sản này không được nhập; đổi số hiệu của nó trong file "
                                    "nguồn rồi nhập lại'")
                         .arg(foreign, sameName);
        cases << QStringLiteral("WHEN %1 IS NOT NULL THEN 'tài sản này đã có ở đây (' || %1 || ') ' || %2 || ', giữ nguyên như "
                                "đang có; nếu đó là tài sản khác, đổi số hiệu của nó trong file nguồn rồi nhập lại'")
                     .arg(sameName, whatDiffers(run, sourceCards, hereCards, d, same));
    }
    const QString notYet = QStringLiteral("'tài sản chưa được nhập vào dữ liệu này; dòng sẽ được liên kết khi nhập dữ liệu tài "
                                          "sản của file nguồn (file VTTS.MDB cùng thư mục)'");
    return cases.isEmpty() ? notYet : QStringLiteral("CASE %1 ELSE %2 END").arg(cases.join(QLatin1Char(' ')), notYet);
}

bool ensureWaitingTable(ImportRun &run)
{
    if (!run.exec(kWaiting, QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (tablename VARCHAR(20), idct INTEGER, "
                                           "chitietctid INTEGER, linekey TEXT, source VARCHAR(40), oldid INTEGER, "
                                           "card TEXT DEFAULT '', why TEXT DEFAULT '', looseid VARCHAR(40) DEFAULT '', "
                                           "PRIMARY KEY (tablename, idct, chitietctid, linekey))")
                                .arg(kWaiting)))
        return false;
    // A table made before its lines were named.
    const QStringList there = run.columns(QStringLiteral("main"), kWaiting);
    for (const QString &c : {QStringLiteral("card"), QStringLiteral("why"), QStringLiteral("looseid")})
        if (!there.contains(c, Qt::CaseInsensitive)
            && !run.exec(kWaiting, QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2 TEXT DEFAULT ''").arg(kWaiting, c)))
            return false;
    return true;
}

// Lines named from a query of voucher number, date, line number, card and
// why: "PC05 09/01/2026 dòng 1, tài sản 2-0001 Máy vi tính: <why>". With
// `assets` (the assets file here), a sixth column gives the voucher's id
// here, and the cards that stand in the way of its delete are named too.
bool nameLines(ImportRun &run, const QString &sql, const QVariantList &params, QStringList *names,
               const QString &assets = {})
{
    names->clear();
    QSqlQuery q = run.db().query(sql, params);
    if (!q.isActive())
        return run.fail(kWaiting, run.db().lastError());
    QHash<qint64, QStringList> untied;
    while (q.next()) {
        if (names->size() == 10) {
            *names << QStringLiteral("...");
            break;
        }
        const QString voucher = (q.value(0).toString().trimmed() + QLatin1Char(' ') + q.value(1).toString().trimmed()).trimmed();
        QString why = q.value(4).toString().trimmed();
        if (!assets.isEmpty()) {
            const qint64 id = q.value(5).toLongLong();
            if (!untied.contains(id) && !untiedCards(run, assets, id, &untied[id]))
                return false;
            if (const QStringList &cards = untied.value(id); !cards.isEmpty())
                why += QLatin1Char(' ') + untiedCardsText(voucher, cards);
        }
        *names << QStringLiteral("%1 dòng %2, tài sản %3: %4").arg(voucher, q.value(2).toString(), q.value(3).toString().trimmed(), why);
    }
    return true;
}

// Lines of the finance file that wait for their card; 0 when it holds
// none or cannot be read.
qint64 waitingIn(const QString &finance)
{
    Database db;
    if (!db.open(finance, Database::Mode::ReadOnly)
        || db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {kWaiting}).toInt()
               == 0)
        return 0;
    return db.scalar(QStringLiteral("SELECT count(*) FROM main.%1").arg(kWaiting)).toLongLong();
}

// What linkIn did.
struct Linked {
    qint64 linked = 0;
    QStringList changed;   // lines changed since the import, named
    QStringList waiting;   // lines still waiting, named
    qint64 left = 0;
};

// Inside the run's transaction on a finance file (its assets file attached
// as "src", the assets file just imported as "srcts" when given, of
// `identities`, its current one first): the waiting lines whose card an import brought, or
// found to be the card, take its key where the card then stands with its
// accounts; a line changed since the import is named and waits no more;
// records of lines linked here since or deleted go.
bool linkIn(ImportRun &run, const QStringList &identities, Linked *out)
{
    *out = {};
    if (!ensureWaitingTable(run))
        return false;
    const QString source = identities.value(0);
    // Lines that wait on this file under an identity an earlier version gave it (its first card
    // renumbered there since, say) wait on it as it is known now.
    if (!source.isEmpty()
        && !run.exec(kWaiting, QStringLiteral("UPDATE main.%1 AS p SET source = ?, looseid = ? WHERE p.source <> ? AND "
                                              "(p.source IN (%2) OR p.looseid IN (%2))")
                                   .arg(kWaiting, identityList(identities.mid(1))),
                     {source, source, source}))
        return false;
    const bool recorded = !run.columns(QStringLiteral("src"), QStringLiteral("importmap")).isEmpty()
                          && run.columns(QStringLiteral("src"), kCards).contains(QStringLiteral("IDCTtang"), Qt::CaseInsensitive);
    QStringList tables;
    for (const QString &t : {QStringLiteral("chitietct"), QStringLiteral("chitietUNC")})
        if (run.targetHas(t) && hasAll(run.columns(QStringLiteral("main"), t), lineColumns()))
            tables << t;
    const auto line = [](const QString &t) {
        return QStringLiteral("(SELECT l.rowid FROM main.%1 AS l WHERE l.idct = p.idct AND l.chitietctid = p.chitietctid "
                              "AND coalesce(l.IDTSCD, 0) = 0 ORDER BY l.rowid LIMIT 1)")
            .arg(t);
    };
    // Lines changed since the import: the line stays as the user left it, without its card.
    for (const QString &t : std::as_const(tables)) {
        QStringList named;
        if (!nameLines(run, QStringLiteral("SELECT v.sohieuct, v.ngayct, p.chitietctid, p.card, 'dòng đã được sửa sau khi nhập "
                                           "(tài khoản hoặc số tiền khác dòng của file nguồn), nên không liên kết với tài sản; "
                                           "chọn tài sản cho dòng này nếu cần' FROM main.%1 AS p JOIN main.%2 AS v ON v.id = p.idct "
                                           "WHERE p.tablename = ? AND EXISTS (SELECT 1 FROM main.%3 AS l WHERE l.idct = p.idct "
                                           "AND l.chitietctid = p.chitietctid AND coalesce(l.IDTSCD, 0) = 0) AND NOT EXISTS "
                                           "(SELECT 1 FROM main.%3 AS l WHERE l.idct = p.idct AND l.chitietctid = p.chitietctid "
                                           "AND coalesce(l.IDTSCD, 0) = 0 AND %4 = p.linekey) ORDER BY v.id, p.chitietctid")
                                .arg(kWaiting, parentOf(t), t, waitingLineKey(QStringLiteral("l"))),
                       {t}, &named))
            return false;
        out->changed << named;
    }
    // The links an import recorded, with what each line posts to its card.
    if (!run.exec(kWaiting, QStringLiteral("DROP TABLE IF EXISTS temp.waitlinks"))
        || !run.exec(kWaiting, QStringLiteral("CREATE TEMP TABLE waitlinks (rec INTEGER, tablename TEXT, line INTEGER, "
                                              "k INTEGER, cost INTEGER, dep INTEGER, old INTEGER)")))
        return false;
    // The record of the file just imported (under any identity it had) names the card here only
    // while that card is still the source's card by its number or name.
    QString recordOf = QStringLiteral("i.source = p.source");
    if (!source.isEmpty()) {
        bool vouched = false;
        if (!recordVouched(run, QStringLiteral("srcts"), QStringLiteral("src"), identities, &vouched))
            return false;
        const QString guard =
            recordedCardGuard(run, QStringLiteral("srcts"), QStringLiteral("d"), QStringLiteral("src"), QStringLiteral("c"), vouched,
                              QStringLiteral("i"));
        recordOf = QStringLiteral("(i.source = p.source OR (p.source = %1 AND i.source IN (%2)))")
                       .arg(identityList({source}), identityList(identities.mid(1)));
        if (!guard.isEmpty())
            recordOf += QStringLiteral(" AND (p.source <> %1 OR EXISTS (SELECT 1 FROM srcts.TSCD AS d WHERE d.id = p.oldid AND %2))")
                            .arg(identityList({source}), guard);
    }
    for (const QString &t : std::as_const(tables)) {
        const bool posts = t.compare(QLatin1String("chitietct"), Qt::CaseInsensitive) == 0;
        if (recorded
            && !run.exec(kWaiting,
                         QStringLiteral("INSERT INTO temp.waitlinks (rec, tablename, line, k, cost, dep, old) SELECT p.rowid, ?, l.rowid, "
                                        "c.IDCTtang, "
                                        "%1, %2, p.oldid FROM main.%3 AS p JOIN src.importmap AS i ON i.tablename = 'tscd' AND i.oldid = p.oldid "
                                        "JOIN src.TSCD AS c ON c.id = i.newid JOIN main.%4 AS l ON l.rowid = %5 "
                                        "WHERE p.tablename = ? AND coalesce(c.IDCTtang, 0) <> 0 AND %6 = p.linekey AND %7 "
                                        "GROUP BY p.rowid")
                             .arg(posts ? postedCostOf(QStringLiteral("l")) : QStringLiteral("0"),
                                  posts ? postedDepOf(QStringLiteral("l")) : QStringLiteral("0"), kWaiting, t, line(t),
                                  waitingLineKey(QStringLiteral("l")), recordOf),
                         {t, t}))
            return false;
    }
    const bool posted = run.targetHas(QStringLiteral("chitietct"))
                        && hasAll(run.columns(QStringLiteral("main"), QStringLiteral("chitietct")), lineColumns());
    // What the source's own vouchers post on its card, when its finance file is attached ("srcfin"),
    // and only while every line here on the card is one of theirs (its voucher's number, accounts
    // and amount): a card here they bring to its figures waits for them, not for a change here.
    const bool sourceLines = !source.isEmpty() && posted
                             && hasAll(run.columns(QStringLiteral("srcfin"), QStringLiteral("chitietct")), lineColumns())
                             && hasAll(run.columns(QStringLiteral("srcfin"), QStringLiteral("chungtu")), {QStringLiteral("sohieuct")})
                             && hasAll(run.columns(QStringLiteral("main"), QStringLiteral("chungtu")), {QStringLiteral("sohieuct")})
                             && hasAll(run.columns(QStringLiteral("srcts"), kCards), {QStringLiteral("id"), QStringLiteral("IDCTtang")});
    const QString sourceKey = QStringLiteral("(SELECT d.IDCTtang FROM srcts.TSCD AS d WHERE d.id = (SELECT min(x.old) FROM "
                                             "temp.waitlinks AS x WHERE x.k = w.k))");
    const QString sourcePosts =
        QStringLiteral("CASE WHEN NOT EXISTS (SELECT 1 FROM main.chitietct AS l JOIN main.chungtu AS v ON v.id = l.idct WHERE "
                       "l.IDTSCD = w.k AND NOT EXISTS (SELECT 1 FROM srcfin.chitietct AS o JOIN srcfin.chungtu AS ov ON ov.id = "
                       "o.idct WHERE ov.sohieuct = v.sohieuct AND o.IDTSCD = %1 AND %4 = %5)) THEN (SELECT coalesce(sum(%2), 0) "
                       "|| '/' || coalesce(sum(%3), 0) FROM srcfin.chitietct AS l WHERE l.IDTSCD = %1 AND coalesce(l.IDTSCD, 0) "
                       "<> 0) END")
            .arg(sourceKey, postedCostOf(QStringLiteral("l")), postedDepOf(QStringLiteral("l")),
                 waitingLineKey(QStringLiteral("o")), waitingLineKey(QStringLiteral("l")));
    QSqlQuery g = run.db().query(
        QStringLiteral("SELECT w.k, sum(w.cost), sum(w.dep), %1, max(%2), trim(coalesce(c.tents, '') || ' ' || "
                       "coalesce(c.sohieuts, '')), %3, max(%4), c.id FROM temp.waitlinks AS w JOIN src.TSCD AS c ON c.id = "
                       "(SELECT min(x.id) FROM src.TSCD AS x WHERE x.IDCTtang = w.k) GROUP BY w.k")
            .arg(cardName(QStringLiteral("c")),
                 source.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("w.old"),
                 sourceLines ? sourcePosts : QStringLiteral("NULL"),
                 source.isEmpty() ? QStringLiteral("0")
                                  : lacksSourceRows(run, QStringLiteral("srcts"), QStringLiteral("w.old"), QStringLiteral("src"),
                                                    QStringLiteral("c.id"))));
    if (!g.isActive())
        return run.fail(kWaiting, run.db().lastError());
    QList<QPair<qint64, QString>> apart;
    // The cards the lines may go to, each judged by the card guard on a trial of the links.
    struct Judged {
        qint64 key, card;
        QString name;
        QVariant sourcePosts;   // what the source's vouchers post on it, "cost/dep"
        bool lacksRows;
        QString turned;         // its name turned, for the refusal's words
        RowsToCome rows;        // the source's card whose rows the lines take
    };
    QList<Judged> judged;
    while (g.next()) {
        const qint64 addCost = g.value(1).toLongLong(), addDep = g.value(2).toLongLong();
        // The source's rows the lines take are judged with them under the card's saved tables.
        const RowsToCome rows = (addCost != 0 || addDep != 0) && !g.value(4).isNull()
                                    ? RowsToCome{QStringLiteral("srcts"), g.value(4).toLongLong()}
                                    : RowsToCome{};
        judged << Judged{g.value(0).toLongLong(), g.value(8).toLongLong(), g.value(3).toString(), g.value(6), g.value(7).toBool(),
                         g.value(5).toString(), rows};
    }
    g.finish();
    const bool links = run.targetHas(QStringLiteral("chitietct"))
                       && run.columns(QStringLiteral("main"), QStringLiteral("chitietct"))
                              .contains(QStringLiteral("linkCTTS"), Qt::CaseInsensitive);
    for (const Judged &j : std::as_const(judged)) {
        LinesTrialOutcome trial;
        if (!linesOnTrial(run, QStringLiteral("src"), j.card, [&](bool *wrote) {
                if (!run.exec(kWaiting, QStringLiteral("UPDATE main.chitietct SET IDTSCD = ?%1 WHERE rowid IN (SELECT w.line "
                                                       "FROM temp.waitlinks AS w WHERE w.k = ? AND w.tablename = 'chitietct')")
                                            .arg(links ? QStringLiteral(", linkCTTS = coalesce((SELECT a.link FROM "
                                                                        "temp.asidelinks AS a WHERE a.line = chitietct.rowid), "
                                                                        "linkCTTS)")
                                                       : QString()),
                              {j.key, j.key}))
                    return false;
                *wrote = run.changes() > 0;
                return true;
            }, &trial, {}, j.rows))
            return false;
        // The source's card takes off this one under a year's table here: the table goes first.
        if (const QString why = tabledWhy(j.name, j.turned, trial); !why.isEmpty()) {
            apart << qMakePair(j.key, why);
            continue;
        }
        const CardAccountsGap &a = trial.accounts;
        if (!a.apart) {
            if (!trial.faults.isEmpty())
                apart << qMakePair(j.key, rowsApartText(j.name, trial.faults));
            continue;
        }
        // The source's vouchers of the card, not all here yet, bring it to its figures: the lines
        // wait for them, and come with them.
        if (!j.sourcePosts.isNull() && j.sourcePosts.toString() == QStringLiteral("%1/%2").arg(a.cost).arg(a.dep)) {
            apart << qMakePair(j.key, sourceVouchersText(j.name, a.cost, a.postedCost, a.dep, a.postedDep));
            continue;
        }
        apart << qMakePair(j.key, j.lacksRows ? sourceRowsText(j.name, a.cost, a.postedCost, a.dep, a.postedDep)
                                              : apartText(j.name, a.cost, a.postedCost, a.dep, a.postedDep));
    }
    for (const auto &[k, why] : std::as_const(apart))
        if (!run.exec(kWaiting, QStringLiteral("UPDATE main.%1 SET why = ? WHERE rowid IN (SELECT rec FROM temp.waitlinks "
                                               "WHERE k = ?)")
                                    .arg(kWaiting),
                      {why, k})
            || !run.exec(kWaiting, QStringLiteral("DELETE FROM temp.waitlinks WHERE k = ?"), {k}))
            return false;
    for (const QString &t : std::as_const(tables)) {
        if (!run.exec(t, QStringLiteral("UPDATE main.%1 SET IDTSCD = w.k FROM temp.waitlinks AS w WHERE w.tablename = ? "
                                        "AND w.line = %1.rowid")
                             .arg(t),
                      {t}))
            return false;
        out->linked += run.changes();
    }
    // Records of lines that no longer wait go: linked, changed, deleted.
    QStringList stillWaiting;
    for (const QString &t : std::as_const(tables))
        stillWaiting << QStringLiteral("(p.tablename = '%1' AND EXISTS (SELECT 1 FROM main.%1 AS l WHERE l.idct = p.idct "
                                       "AND l.chitietctid = p.chitietctid AND coalesce(l.IDTSCD, 0) = 0 AND %2 = p.linekey))")
                            .arg(t, waitingLineKey(QStringLiteral("l")));
    const QString waits = stillWaiting.isEmpty() ? QStringLiteral("0") : stillWaiting.join(QStringLiteral(" OR "));
    bool ok = false;
    if (!run.exec(kWaiting, QStringLiteral("DELETE FROM main.%1 AS p WHERE NOT (%2)").arg(kWaiting, waits))
        || !run.exec(kWaiting, QStringLiteral("DROP TABLE temp.waitlinks")))
        return false;
    // Why each line still waits, judged again on the assets file just imported.
    if (!source.isEmpty()
        && !run.exec(kWaiting, QStringLiteral("UPDATE main.%1 AS p SET why = (SELECT %2 FROM srcts.TSCD AS d WHERE d.id = p.oldid) "
                                              "WHERE p.source = ? AND p.why NOT LIKE 'liên kết vào tài sản %' AND EXISTS "
                                              "(SELECT 1 FROM srcts.TSCD AS d WHERE d.id = p.oldid)")
                                   .arg(kWaiting, whyWaiting(run, QStringLiteral("srcts"), QStringLiteral("src"), QStringLiteral("d"))),
                               {source}))
        return false;
    out->left = run.scalar(kWaiting, QStringLiteral("SELECT count(*) FROM main.%1").arg(kWaiting), {}, &ok).toLongLong();
    if (!ok)
        return false;
    for (const QString &t : std::as_const(tables)) {
        QStringList named;
        if (!nameLines(run, QStringLiteral("SELECT v.sohieuct, v.ngayct, p.chitietctid, p.card, p.why, v.id FROM main.%1 AS p "
                                           "JOIN main.%2 AS v ON v.id = p.idct WHERE p.tablename = ? ORDER BY v.id, p.chitietctid")
                                .arg(kWaiting, parentOf(t)),
                       {t}, &named, t == QLatin1String("chitietct") ? QStringLiteral("src") : QString()))
            return false;
        out->waiting << named;
    }
    return out->left > 0 || run.exec(kWaiting, QStringLiteral("DROP TABLE main.%1").arg(kWaiting));
}

// The finance file of the source's folder named as the file here, attached
// read-only as "srcfin" when it is there and reads whole; true without it.
bool sourceFinance(ImportRun &run, const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return true;
    const QString path = findInFolder(folder, name);
    if (path.isEmpty() || QFileInfo(path).canonicalFilePath() == QFileInfo(run.targetPath()).canonicalFilePath()
        || !importSourceProblem(path).isEmpty())
        return true;
    return run.attachReadOnly(path, QStringLiteral("srcfin"));
}

} // namespace

// The cards here (schema `assets`) that stand in the way of deleting the
// voucher here: a line of it posts to a card's accounts by its link number
// but no row of the card is the line's, so the delete would leave the card
// apart from its accounts.
bool untiedCards(ImportRun &run, const QString &assets, qint64 voucher, QStringList *cards)
{
    cards->clear();
    if (!hasAll(run.columns(QStringLiteral("main"), QStringLiteral("chitietct")),
                {QStringLiteral("IDTSCD"), QStringLiteral("linkCTTS"), QStringLiteral("Matkno"), QStringLiteral("Matkco")}))
        return true;
    QSqlQuery q = run.db().query(
        QStringLiteral("SELECT DISTINCT %2 FROM main.chitietct AS o JOIN %1.TSCD AS t ON t.IDCTtang = o.IDTSCD "
                       "WHERE o.idct = ? AND coalesce(o.IDTSCD, 0) > 0 AND (substr(o.Matkno, 1, 3) IN ('211', '213', '005', "
                       "'214') OR substr(o.Matkco, 1, 3) IN ('211', '213', '005', '214')) AND NOT EXISTS (SELECT 1 FROM "
                       "%1.chitietNGHM AS h WHERE h.IDTSCD = t.id AND coalesce(o.linkCTTS, '') <> '' AND h.linkCTTS = "
                       "o.linkCTTS) ORDER BY 1")
            .arg(assets, cardName(QStringLiteral("t"))),
        {voucher});
    if (!q.isActive())
        return run.fail(kWaiting, run.db().lastError());
    while (q.next())
        *cards << q.value(0).toString().trimmed();
    return true;
}

QString untiedCardsText(const QString &voucher, const QStringList &cards)
{
    return QStringLiteral("(muốn xoá %1 ở đây thì cần xoá trước thẻ tài sản %2 trong cửa sổ tài sản, vì chứng từ này ghi vào "
                          "tài sản đó nhưng thẻ không có dòng nào ghi theo chứng từ; rồi nhập lại cả dữ liệu tài sản)")
        .arg(voucher, cards.join(QStringLiteral(", ")));
}

QString waitingLineKey(const QString &alias)
{
    return QStringLiteral("coalesce(%1.Matkno, '') || '/' || coalesce(%1.Matkco, '') || '/' || coalesce(%1.Sotienvnd, 0)")
        .arg(alias);
}

bool keepWaitingLinks(ImportRun &run, const QString &table, const QString &from, const QString &link,
                      const QString &column, const QString &map)
{
    const QString key = QStringLiteral("c.") + dbfile::quoteIdent(column);
    const QString vouchers = parentOf(table);
    const QString joined = QStringLiteral(" FROM %1 AS c JOIN temp.%2 AS m ON m.old = c.%3 JOIN main.%4 AS v ON v.id = m.new")
                               .arg(from, map, dbfile::quoteIdent(link), vouchers);
    const QString unmatched = joined
                              + QStringLiteral(" WHERE coalesce(%1, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM temp.assetkeys AS k "
                                               "WHERE k.old = %1)")
                                    .arg(key);
    bool ok = false;
    const qint64 n = run.scalar(table, QStringLiteral("SELECT count(*)") + unmatched, {}, &ok).toLongLong();
    if (!ok || n == 0)
        return ok;
    qint64 shared = 0, waiting = 0;
    QStringList sharedNames, sharedLines, waitingNames, lostNames;
    const bool cards = hasAll(run.columns(QStringLiteral("srcts"), kCards), {QStringLiteral("id"), QStringLiteral("IDCTtang")});
    const QString cardsOfKey = QStringLiteral("(SELECT count(*) FROM srcts.TSCD AS d WHERE d.IDCTtang = %1)").arg(key);
    bool canWait = false;
    if (cards) {
        shared = run.scalar(table, QStringLiteral("SELECT count(*)%1 AND %2 > 1").arg(unmatched, cardsOfKey), {}, &ok).toLongLong();
        if (!ok
            || (shared > 0
                && (!sharedKeysNamed(run, QStringLiteral("srcts"),
                                     QStringLiteral("s.IDCTtang IN (SELECT %1%2)").arg(key, unmatched), &sharedNames)
                    || !nameLines(run,
                                  QStringLiteral("SELECT v.sohieuct, v.ngayct, c.chitietctid, 'số liên kết ' || %1, "
                                                 "'nhiều tài sản của file tài sản nguồn cùng mang số liên kết này'%2 AND %3 > 1 "
                                                 "ORDER BY m.new, c.chitietctid")
                                      .arg(key, unmatched, cardsOfKey),
                                  {}, &sharedLines))))
            return false;
        // The card that did not come, or that no card here could stand for, when it is the
        // only one of its key: its lines wait for it, each named with why.
        QString identity;
        if (!sourceIdentity(run, QStringLiteral("srcts"), kCards, &identity))
            return false;
        const QString loose = identity;
        canWait = !identity.isEmpty() && hasAll(run.columns(QStringLiteral("src"), table), {QStringLiteral("chitietctid")})
                  && hasAll(run.columns(QStringLiteral("main"), table), lineColumns());
        if (canWait) {
            const QString waits = QStringLiteral("%1 AND %2 = 1").arg(unmatched, cardsOfKey);
            const QString ofCard = QStringLiteral("(SELECT %1 FROM srcts.TSCD AS d WHERE d.IDCTtang = %2)");
            waiting = run.scalar(table, QStringLiteral("SELECT count(*)") + waits, {}, &ok).toLongLong();
            if (!ok
                || (waiting > 0
                    && (!ensureWaitingTable(run)
                        || !run.exec(kWaiting,
                                     QStringLiteral("INSERT OR REPLACE INTO main.%1 (tablename, idct, chitietctid, linekey, "
                                                    "source, oldid, card, why, looseid) SELECT ?, m.new, c.chitietctid, (SELECT %2 "
                                                    "FROM main.%3 AS l WHERE l.idct = m.new AND l.chitietctid = c.chitietctid "
                                                    "LIMIT 1), ?, %4, %5, %6, ?%7")
                                         .arg(kWaiting, waitingLineKey(QStringLiteral("l")), table, ofCard.arg(QStringLiteral("d.id"), key),
                                              ofCard.arg(cardName(QStringLiteral("d")), key),
                                              ofCard.arg(whyWaiting(run, QStringLiteral("srcts"), QStringLiteral("tgtts"),
                                                                    QStringLiteral("d")),
                                                         key),
                                              waits),
                                     {table, identity, loose})
                        || !nameLines(run,
                                      QStringLiteral("SELECT v.sohieuct, v.ngayct, p.chitietctid, p.card, p.why, v.id FROM main.%1 "
                                                     "AS p JOIN main.%2 AS v ON v.id = p.idct WHERE p.tablename = ? AND p.idct IN "
                                                     "(SELECT new FROM temp.%3) ORDER BY v.id, p.chitietctid")
                                          .arg(kWaiting, vouchers, map),
                                      {table}, &waitingNames,
                                      table == QLatin1String("chitietct")
                                              && hasAll(run.columns(QStringLiteral("tgtts"), kCards),
                                                        {QStringLiteral("id"), QStringLiteral("IDCTtang")})
                                          ? QStringLiteral("tgtts")
                                          : QString()))))
                return false;
        }
    }
    // The others lose their key, each named with why.
    const QString lost =
        QStringLiteral("SELECT v.sohieuct, v.ngayct, c.chitietctid, %1, %2%3%4 ORDER BY m.new, c.chitietctid")
            .arg(cards ? QStringLiteral("coalesce((SELECT %1 FROM srcts.TSCD AS d WHERE d.IDCTtang = %2 LIMIT 1), "
                                        "'số liên kết ' || %2)")
                             .arg(cardName(QStringLiteral("d")), key)
                       : QStringLiteral("'số liên kết ' || %1").arg(key),
                 cards ? QStringLiteral("CASE WHEN %1 = 0 THEN 'file tài sản nguồn không có tài sản mang số liên kết này' "
                                        "ELSE 'file tài sản nguồn không cho biết tài sản này thuộc dữ liệu nào' END")
                             .arg(cardsOfKey)
                       : QStringLiteral("'không có file tài sản VTTS.MDB đọc được cùng thư mục với file nguồn'"),
                 unmatched,
                 !cards ? QString() : QStringLiteral(" AND %1 %2").arg(cardsOfKey, canWait ? QStringLiteral("= 0") : QStringLiteral("< 2")));
    if (n - shared - waiting > 0 && !nameLines(run, lost, {}, &lostNames))
        return false;
    if (waiting > 0)
        run.note(QStringLiteral("Bảng %1: %2 dòng ghi tài sản chưa có liên kết tài sản, chờ tài sản của file tài sản nguồn: %3.")
                     .arg(table)
                     .arg(waiting)
                     .arg(waitingNames.join(QStringLiteral("; "))));
    if (shared > 0)
        run.note(QStringLiteral("Bảng %1: %2 dòng ghi tài sản mang số liên kết mà nhiều tài sản của file tài sản nguồn cùng có "
                                "(%3), không liên kết các dòng này với tài sản nào (chọn tài sản cho các dòng này khi sửa chứng từ "
                                "nếu cần): %4.")
                     .arg(table)
                     .arg(shared)
                     .arg(sharedNames.join(QStringLiteral("; ")), sharedLines.join(QStringLiteral("; "))));
    if (n - shared - waiting > 0)
        run.note(QStringLiteral("Bảng %1: %2 dòng ghi tài sản không có tài sản tương ứng, đã bỏ liên kết tài sản của các dòng "
                                "này (chọn tài sản cho các dòng này khi sửa chứng từ nếu cần): %3.")
                     .arg(table)
                     .arg(n - shared - waiting)
                     .arg(lostNames.join(QStringLiteral("; "))));
    return true;
}

void linkWaitingLines(const QString &assets, const QString &source, QStringList *notes)
{
    const QString sourceFolder = source.isEmpty() ? QString() : QFileInfo(source).absolutePath();
    const QDir dir = QFileInfo(assets).absoluteDir();
    for (const QString &e : dir.entryList(QDir::Files, QDir::Name)) {
        if (!matchesPattern(e.toLower(), QStringLiteral("tccd????.mdb")) || waitingIn(dir.filePath(e)) == 0)
            continue;
        ImportRun run(QStringLiteral("liên kết tài sản của các dòng chứng từ"));
        Linked done;
        // The assets file just imported tells again why a card has not come.
        QStringList identities;
        const bool judged = !source.isEmpty() && importSourceProblem(source).isEmpty();
        if (run.open(assets, dir.filePath(e)) && (!judged || run.attachReadOnly(source, QStringLiteral("srcts")))
            && (!judged || cardFileIdentities(run, QStringLiteral("srcts"), &identities))
            && (!judged || sourceFinance(run, sourceFolder, e)) && run.begin()
            && linkIn(run, identities, &done)) {
            countChange(run, QStringLiteral("khoa"));
            run.commit();
        }
        run.close();
        if (run.failed()) {
            *notes << QStringLiteral("Chưa liên kết được các dòng chứng từ ghi tài sản của file %1 với tài sản đã nhập; "
                                     "các dòng này sẽ được liên kết khi nhập lại dữ liệu tài sản.\n%2")
                          .arg(e, run.failure());
            continue;
        }
        if (done.linked > 0)
            *notes << QStringLiteral("%1 dòng chứng từ ghi tài sản của file %2 đã được liên kết với tài sản đã nhập.")
                          .arg(done.linked)
                          .arg(e);
        if (!done.changed.isEmpty())
            *notes << QStringLiteral("Các dòng chứng từ ghi tài sản sau của file %1 không còn chờ tài sản: %2.")
                          .arg(e, done.changed.join(QStringLiteral("; ")));
        if (done.left > 0)
            *notes << QStringLiteral("%1 dòng chứng từ ghi tài sản của file %2 vẫn chờ tài sản: %3.")
                          .arg(done.left)
                          .arg(e, done.waiting.join(QStringLiteral("; ")));
    }
}
