#include "maintenance/import/CardAccounts.h"

#include "ledger/CardGuard.h"
#include "ledger/Savepoint.h"
#include "ledger/TwinText.h"
#include "maintenance/import/CardHistory.h"
#include "maintenance/import/ImportRecord.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/WaitingAssetLinks.h"

#include <QSqlQuery>

namespace {

const QString kCards = QStringLiteral("TSCD");

// The line tables whose lines may wait for a card.
const QStringList &waitingTables()
{
    static const QStringList t = {QStringLiteral("chitietct"), QStringLiteral("chitietUNC")};
    return t;
}

QString shown(qint64 thousandths)
{
    const QString t = twinText0(thousandths);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

QString onAccounts(const QString &alias, const QString &accounts, bool debitAdds)
{
    const QString no = QStringLiteral("CASE WHEN substr(%1.Matkno, 1, 3) IN (%2) THEN coalesce(%1.Sotienvnd, 0) ELSE 0 END")
                           .arg(alias, accounts);
    const QString co = QStringLiteral("CASE WHEN substr(%1.Matkco, 1, 3) IN (%2) THEN coalesce(%1.Sotienvnd, 0) ELSE 0 END")
                           .arg(alias, accounts);
    return debitAdds ? QStringLiteral("(%1 - %2)").arg(no, co) : QStringLiteral("(%1 - %2)").arg(co, no);
}

bool hasAll(ImportRun &run, const QString &schema, const QString &table, const QStringList &names)
{
    const QStringList there = run.columns(schema, table);
    for (const QString &n : names)
        if (!there.contains(n, Qt::CaseInsensitive))
            return false;
    return true;
}

// Source vouchers the accounting step appends (alias of a line's voucher id
// given): in the source, not held here in any form nor refused.
QString importedVoucher(ImportRun &run, const QString &idct)
{
    QString cond = QStringLiteral("%1 IN (SELECT id FROM src.chungtu)").arg(idct);
    for (const QString &set : {heldRows(QStringLiteral("chungtu")), changedRows(QStringLiteral("chungtu")),
                               refusedRows(QStringLiteral("chungtu"))})
        if (run.db()
                .scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name = ?"), {set})
                .toInt()
            > 0)
            cond += QStringLiteral(" AND %1 NOT IN (SELECT old FROM temp.%2)").arg(idct, set);
    return cond;
}

// Lines here that wait for a card of the source (temp.waitingsource: the
// waiting record, the line's table and row, the card's key in the source and
// what the line posts; a payment order's line posts nothing): with the lines
// the import brings they may together match the card.
bool waitingOfSource(ImportRun &run)
{
    const QString waiting = QStringLiteral("pendingassetlinks");
    if (!run.exec(kCards, QStringLiteral("DROP TABLE IF EXISTS temp.waitingsource"))
        || !run.exec(kCards, QStringLiteral("CREATE TEMP TABLE waitingsource (rec INTEGER PRIMARY KEY, tbl TEXT, line INTEGER, "
                                            "key INTEGER, cost INTEGER, dep INTEGER)")))
        return false;
    if (!run.targetHas(waiting)
        || !hasAll(run, QStringLiteral("main"), waiting,
                   {QStringLiteral("tablename"), QStringLiteral("idct"), QStringLiteral("chitietctid"), QStringLiteral("linekey"),
                    QStringLiteral("source"), QStringLiteral("oldid")})
        || !hasAll(run, QStringLiteral("srcts"), kCards, {QStringLiteral("id")}))
        return true;
    QStringList identities;
    if (!cardFileIdentities(run, QStringLiteral("srcts"), &identities))
        return false;
    if (identities.isEmpty())
        return true;
    // The line still as the import stored it, without its card.
    const QString stored = waitingLineKey(QStringLiteral("x"));
    for (const QString &t : waitingTables()) {
        if (!run.targetHas(t) || !hasAll(run, QStringLiteral("main"), t, {QStringLiteral("chitietctid")}))
            continue;
        const bool posts = t == QLatin1String("chitietct");
        if (!run.exec(kCards, QStringLiteral("INSERT INTO temp.waitingsource (rec, tbl, line, key, cost, dep) SELECT p.rowid, ?, "
                                             "l.rowid, d.IDCTtang, %1, %2 FROM main.%3 AS p JOIN srcts.TSCD AS d ON d.id = p.oldid "
                                             "JOIN main.%6 AS l ON l.rowid = (SELECT x.rowid FROM main.%6 AS x WHERE "
                                             "x.idct = p.idct AND x.chitietctid = p.chitietctid AND coalesce(x.IDTSCD, 0) = 0 "
                                             "AND %4 = p.linekey ORDER BY x.rowid LIMIT 1) WHERE p.tablename = ? "
                                             "AND p.source IN (%5) AND d.IDCTtang IN (SELECT old FROM temp.assetkeys)")
                                  .arg(posts ? postedCostOf(QStringLiteral("l")) : QStringLiteral("0"),
                                       posts ? postedDepOf(QStringLiteral("l")) : QStringLiteral("0"), waiting, stored,
                                       identityList(identities), t),
                      {t, t}))
            return false;
    }
    return true;
}

// "nguyên giá trên thẻ ..., trên tài khoản 211 (213, 005) ...; hao mòn ..." for the figures that differ.
QString gapText(qint64 cost, qint64 postedCost, qint64 dep, qint64 postedDep)
{
    QStringList figures;
    if (cost != postedCost)
        figures << QStringLiteral("nguyên giá trên thẻ %1, trên tài khoản 211 (213, 005) %2").arg(shown(cost), shown(postedCost));
    if (dep != postedDep)
        figures << QStringLiteral("hao mòn trên thẻ %1, trên tài khoản 214 %2").arg(shown(dep), shown(postedDep));
    return figures.join(QStringLiteral("; "));
}

// The card here of key `key` (id `card`) judged by the card guard on a
// trial of the lines the import brings it (and, `together`, its lines that
// wait here), with `rows` the source's rows those lines take.
bool trialOfCard(ImportRun &run, qint64 key, qint64 card, bool together,
                 const QPair<std::optional<qint64>, std::optional<qint64>> &allowed, LinesTrialOutcome *outcome,
                 const RowsToCome &rows = {})
{
    const QStringList src = run.columns(QStringLiteral("src"), QStringLiteral("chitietct")),
                      here = run.columns(QStringLiteral("main"), QStringLiteral("chitietct"));
    const auto col = [&](const QString &c, const QString &none) {
        return src.contains(c, Qt::CaseInsensitive) ? QStringLiteral("l.") + c : none;
    };
    // The columns of an older layout here that lacks some take nothing.
    QStringList targets = {QStringLiteral("idct"), QStringLiteral("chitietctid"), QStringLiteral("Matkno"), QStringLiteral("Matkco"),
                           QStringLiteral("Sotienvnd"), QStringLiteral("IDTSCD")},
                values = {QStringLiteral("0"), col(QStringLiteral("chitietctid"), QStringLiteral("0")), QStringLiteral("l.Matkno"),
                          QStringLiteral("l.Matkco"), QStringLiteral("l.Sotienvnd"), QStringLiteral("?")};
    const QList<QPair<QString, QString>> optional = {{QStringLiteral("LoaibuttoanTS"), QStringLiteral("''")},
                                                     {QStringLiteral("soluong"), QStringLiteral("0")},
                                                     {QStringLiteral("linkCTTS"), QStringLiteral("NULL")}};
    for (const auto &[c, none] : optional)
        if (here.contains(c, Qt::CaseInsensitive)) {
            targets << c;
            values << col(c, none);
        }
    const bool links = here.contains(QStringLiteral("linkCTTS"), Qt::CaseInsensitive);
    const auto write = [&](bool *wrote) {
        if (!run.exec(kCards, QStringLiteral("INSERT INTO main.chitietct (%1) SELECT %2 FROM src.chitietct AS l WHERE l.IDTSCD IN "
                                             "(SELECT old FROM temp.assetkeys WHERE new = ?) AND %3")
                                      .arg(targets.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                                           importedVoucher(run, QStringLiteral("l.idct"))),
                      {key, key}))
            return false;
        *wrote = run.changes() > 0;
        if (!together)
            return true;
        // The lines that wait for the card come with the new ones.
        if (!run.exec(kCards, QStringLiteral("UPDATE main.chitietct SET IDTSCD = ?%1 WHERE rowid IN (SELECT w.line FROM "
                                             "temp.waitingsource AS w WHERE w.tbl = 'chitietct' AND w.key IN (SELECT old FROM "
                                             "temp.assetkeys WHERE new = ?))")
                                      .arg(links ? QStringLiteral(", linkCTTS = coalesce((SELECT a.link FROM temp.asidelinks AS a "
                                                                  "WHERE a.line = chitietct.rowid), linkCTTS)")
                                                 : QString()),
                      {key, key}))
            return false;
        *wrote = *wrote || run.changes() > 0;
        return true;
    };
    return linesOnTrial(run, QStringLiteral("tgtts"), card, write, outcome, allowed, rows);
}

} // namespace

bool linesOnTrial(ImportRun &run, const QString &assets, qint64 card, const std::function<bool(bool *wrote)> &write,
                  LinesTrialOutcome *outcome, const QPair<std::optional<qint64>, std::optional<qint64>> &allowed,
                  const RowsToCome &rows)
{
    *outcome = LinesTrialOutcome();
    // Without the link column (an older layout) no line here names a row: the
    // card is judged on its accounts and its saved tables.
    const bool links = run.columns(QStringLiteral("main"), QStringLiteral("chitietct")).contains(QStringLiteral("linkCTTS"),
                                                                                                Qt::CaseInsensitive);
    Savepoint trial(run.db(), "linestrial");
    if (!trial.isActive())
        return run.fail(kCards, run.db().lastError());
    // A line that waits is linked to no card: it posts to no card's row.
    const QString waiting = QStringLiteral("pendingassetlinks");
    if (!run.exec(kCards, QStringLiteral("DROP TABLE IF EXISTS temp.asidelinks"))
        || !run.exec(kCards, QStringLiteral("CREATE TEMP TABLE asidelinks (line INTEGER PRIMARY KEY, link TEXT)")))
        return false;
    if (links && run.targetHas(waiting)
        && hasAll(run, QStringLiteral("main"), waiting, {QStringLiteral("tablename"), QStringLiteral("idct"),
                                                                                 QStringLiteral("chitietctid")})) {
        if (!run.exec(kCards, QStringLiteral("INSERT INTO temp.asidelinks (line, link) SELECT l.rowid, l.linkCTTS FROM "
                                             "main.chitietct AS l WHERE coalesce(l.IDTSCD, 0) = 0 AND coalesce(l.linkCTTS, '') "
                                             "<> '' AND EXISTS (SELECT 1 FROM main.%1 AS p WHERE p.tablename = 'chitietct' AND "
                                             "p.idct = l.idct AND p.chitietctid = l.chitietctid)")
                                      .arg(waiting))
            || !run.exec(kCards, QStringLiteral("UPDATE main.chitietct SET linkCTTS = NULL WHERE rowid IN (SELECT line FROM "
                                                "temp.asidelinks)")))
            return false;
    }
    CardGuard guard(run.db(), CardGuard::Writer::Import, assets);
    guard.allowGap(card, allowed.first, allowed.second);
    QString error;
    if (!guard.beforeLinesOnly({card}, &error))
        return run.fail(kCards, error);
    bool wrote = false;
    if (!write(&wrote))
        return false;
    if (wrote && (!guard.linesOnlyRefusal(&outcome->faults, &error) || !guard.linesOnlyAccounts(card, &outcome->accounts, &error)))
        return run.fail(kCards, error);
    // The rows the lines take, as the source wrote them, under the card's saved tables.
    if (wrote && rows.card > 0) {
        if (!rowsToCome(run, rows.schema, rows.card, assets, card, QStringLiteral("rowstocome")))
            return false;
        if (!guard.linesOnlyTables(card, QStringLiteral("temp.rowstocome"), &outcome->reduced, &outcome->tables, &error))
            return run.fail(kCards, error);
    }
    return true;   // the trial's lines and rows go back with the savepoint
}

QString tabledWhy(const QString &card, const QString &named, const LinesTrialOutcome &outcome)
{
    if (outcome.tables.isEmpty())
        return {};
    return tabledText(card, named, outcome.reduced + QLatin1Char('/') + outcome.tables.join(QLatin1Char(',')));
}

QString rowsApartText(const QString &card, const QStringList &faults)
{
    return QStringLiteral("liên kết vào tài sản %1 ở đây thì sổ tài sản không khớp với các dòng chứng từ: %2 (nếu đó là tài "
                          "sản khác, đổi số hiệu của nó trong file nguồn rồi nhập lại; nếu là cùng một tài sản, sửa ở file "
                          "nguồn các dòng chứng từ cho khớp với sổ tài sản ở đây, xoá ở đây chứng từ đã nhập đó rồi nhập lại)")
        .arg(card, faults.join(QStringLiteral("; ")));
}

QString postedCostOf(const QString &alias)
{
    return onAccounts(alias, QStringLiteral("'211', '213', '005'"), true);
}

QString postedDepOf(const QString &alias)
{
    return onAccounts(alias, QStringLiteral("'214'"), false);
}

QString apartText(const QString &card, qint64 cost, qint64 postedCost, qint64 dep, qint64 postedDep)
{
    // The way out: another card gets a number of its own there; the same card is made to hold
    // one history in both places (what only one of them wrote goes, or is written in the other).
    return QStringLiteral("liên kết vào tài sản %1 ở đây thì tài sản đó lệch với tài khoản: %2 (nếu đó là tài sản khác, "
                          "đổi số hiệu của nó trong file nguồn rồi nhập lại; nếu là cùng một tài sản, xoá ở đây các chứng từ "
                          "ghi tài sản này mà file nguồn không có, hoặc nhập chúng vào file nguồn, rồi nhập lại)")
        .arg(card, gapText(cost, postedCost, dep, postedDep));
}

QString sourceVouchersText(const QString &card, qint64 cost, qint64 postedCost, qint64 dep, qint64 postedDep)
{
    return QStringLiteral("liên kết vào tài sản %1 ở đây thì tài sản đó lệch với tài khoản: %2, cho đến khi có các chứng từ "
                          "ghi tài sản này của file nguồn (nhập file chứng từ cùng thư mục với file nguồn thì các dòng này "
                          "được liên kết cùng các chứng từ đó)")
        .arg(card, gapText(cost, postedCost, dep, postedDep));
}

QString sourceRowsText(const QString &card, qint64 cost, qint64 postedCost, qint64 dep, qint64 postedDep)
{
    return QStringLiteral("liên kết vào tài sản %1 ở đây thì tài sản đó lệch với tài khoản: %2, cho đến khi tài sản này có các "
                          "dòng sổ tài sản file nguồn mới ghi (nhập dữ liệu tài sản của file nguồn thì các dòng này được liên "
                          "kết; nếu được báo không nhập được các dòng sổ tài sản đó, sửa lại ở file nguồn như được báo rồi nhập "
                          "lại)")
        .arg(card, gapText(cost, postedCost, dep, postedDep));
}

QString apartWhy(const QString &key)
{
    return QStringLiteral("(SELECT a.why FROM temp.apartkeys AS a WHERE a.old = %1)").arg(key);
}

bool keepCardsWithTheirAccounts(ImportRun &run)
{
    if (!run.exec(kCards, QStringLiteral("DROP TABLE IF EXISTS temp.apartkeys"))
        || !run.exec(kCards, QStringLiteral("CREATE TEMP TABLE apartkeys (old INTEGER PRIMARY KEY, new INTEGER, why TEXT)")))
        return false;
    const QStringList lineCols = {QStringLiteral("idct"), QStringLiteral("IDTSCD"), QStringLiteral("Matkno"),
                                  QStringLiteral("Matkco"), QStringLiteral("Sotienvnd")};
    const QStringList cardCols = {QStringLiteral("IDCTtang"), QStringLiteral("Nguyengia"), QStringLiteral("Sotienhaomonluyke")};
    if (!run.sourceHas(QStringLiteral("chungtu")) || !hasAll(run, QStringLiteral("src"), QStringLiteral("chitietct"), lineCols)
        || !hasAll(run, QStringLiteral("main"), QStringLiteral("chitietct"), lineCols)
        || !hasAll(run, QStringLiteral("srcts"), kCards, cardCols) || !hasAll(run, QStringLiteral("tgtts"), kCards, cardCols))
        return true;
    const QString cost = postedCostOf(QStringLiteral("l")), dep = postedDepOf(QStringLiteral("l"));
    // What the lines post per key, in one pass over each file's lines: in the
    // source, and what the import brings.
    const auto sums = [&](const QString &name, const QString &schema, const QString &keys, const QString &only) {
        return run.exec(kCards, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(name))
               && run.exec(kCards, QStringLiteral("CREATE TEMP TABLE %1 (key INTEGER PRIMARY KEY, cost INTEGER, dep INTEGER)").arg(name))
               && run.exec(kCards, QStringLiteral("INSERT INTO temp.%1 (key, cost, dep) SELECT l.IDTSCD, sum(%2), sum(%3) FROM %4.chitietct "
                                                  "AS l WHERE l.IDTSCD IN (SELECT %5 FROM temp.assetkeys)%6 GROUP BY l.IDTSCD")
                                       .arg(name, cost, dep, schema, keys, only));
    };
    if (!sums(QStringLiteral("postedsource"), QStringLiteral("src"), QStringLiteral("old"), QString())
        || !sums(QStringLiteral("postedimport"), QStringLiteral("src"), QStringLiteral("old"),
                 QStringLiteral(" AND ") + importedVoucher(run, QStringLiteral("l.idct")))
        || !waitingOfSource(run))
        return false;
    // Per card here: what the imported lines add, and the gap the source's
    // card had (one source card only).
    const QString figures = QStringLiteral(
        "SELECT g.new, g.sources, g.old, g.addcost, g.adddep, trim(coalesce(t.sohieuts, '') || ' ' || coalesce(t.tents, '')), "
        "(SELECT coalesce(s.Nguyengia, 0) FROM srcts.TSCD AS s WHERE s.IDCTtang = g.old) - coalesce(p.cost, 0), "
        "(SELECT coalesce(s.Sotienhaomonluyke, 0) FROM srcts.TSCD AS s WHERE s.IDCTtang = g.old) - coalesce(p.dep, 0), "
        "%1, trim(coalesce(t.tents, '') || ' ' || coalesce(t.sohieuts, '')), "
        "(SELECT coalesce(sum(w.cost), 0) FROM temp.waitingsource AS w WHERE w.key IN (SELECT k.old FROM temp.assetkeys AS k "
        "WHERE k.new = g.new)), (SELECT coalesce(sum(w.dep), 0) FROM temp.waitingsource AS w WHERE w.key IN (SELECT k.old FROM "
        "temp.assetkeys AS k WHERE k.new = g.new)), %2, t.id "
        "FROM (SELECT k.new AS new, count(*) AS sources, min(k.old) AS old, coalesce(sum(i.cost), 0) AS addcost, "
        "coalesce(sum(i.dep), 0) AS adddep FROM temp.assetkeys AS k LEFT JOIN temp.postedimport AS i ON i.key = k.old "
        "GROUP BY k.new) AS g JOIN tgtts.TSCD AS t ON t.id = (SELECT min(c.id) FROM tgtts.TSCD AS c WHERE c.IDCTtang = g.new) "
        "LEFT JOIN temp.postedsource AS p ON p.key = g.old")
        .arg(hasAll(run, QStringLiteral("srcts"), kCards, {QStringLiteral("id")})
                 ? QStringLiteral("(SELECT min(s.id) FROM srcts.TSCD AS s WHERE s.IDCTtang = g.old)")
                 : QStringLiteral("NULL"),
             lacksSourceRows(run, QStringLiteral("srcts"),
                             QStringLiteral("(SELECT min(s.id) FROM srcts.TSCD AS s WHERE s.IDCTtang = g.old)"),
                             QStringLiteral("tgtts"), QStringLiteral("t.id")));
    QSqlQuery q = run.db().query(figures);
    if (!q.isActive())
        return run.fail(kCards, run.db().lastError());
    struct Apart {
        qint64 key;
        QString why;
    };
    QList<Apart> apart;
    QList<qint64> together;
    // The cards the lines may go to, each judged by the guard on a trial.
    struct Judged {
        qint64 key, card;
        QString name;
        QPair<std::optional<qint64>, std::optional<qint64>> allowed;   // the gaps the source's card had
        bool waits, lacksRows;
        QString turned;      // its name turned, for the refusal's words
        RowsToCome rows;     // the source's card whose rows the lines take
    };
    QList<Judged> judged;
    while (q.next()) {
        const qint64 addCost = q.value(3).toLongLong(), addDep = q.value(4).toLongLong();
        // The source's rows the lines take are judged with them under the card's saved tables.
        const RowsToCome rows = addCost != 0 || addDep != 0 ? RowsToCome{QStringLiteral("srcts"), q.value(8).toLongLong()}
                                                            : RowsToCome{};
        const bool oneSource = q.value(1).toLongLong() == 1;
        const auto allowed = [&](const QVariant &gap) {
            return oneSource && !gap.isNull() ? std::optional<qint64>(gap.toLongLong()) : std::nullopt;
        };
        judged << Judged{q.value(0).toLongLong(), q.value(13).toLongLong(), q.value(5).toString(),
                         {allowed(q.value(6)), allowed(q.value(7))}, q.value(10).toLongLong() != 0 || q.value(11).toLongLong() != 0,
                         oneSource && q.value(12).toBool(), q.value(9).toString(), rows};
    }
    q.finish();
    for (const Judged &j : std::as_const(judged)) {
        LinesTrialOutcome alone;
        if (!trialOfCard(run, j.key, j.card, false, j.allowed, &alone, j.rows))
            return false;
        // Lines on a card whose source history takes off it under a year's table here wait for the table.
        if (const QString why = tabledWhy(j.name, j.turned, alone); !why.isEmpty()) {
            apart << Apart{j.key, why};
            continue;
        }
        LinesTrialOutcome judgedBy = alone;
        // Its lines that wait here (a purchase kept out before, say) and the new ones together match it: both come.
        if (alone.accounts.apart && j.waits) {
            LinesTrialOutcome with;
            if (!trialOfCard(run, j.key, j.card, true, j.allowed, &with))
                return false;
            if (!with.accounts.apart) {
                judgedBy = with;
                if (with.faults.isEmpty())
                    together << j.key;
            }
        }
        const CardAccountsGap &a = judgedBy.accounts;
        if (a.apart)
            // A card that lacks the source's later rows takes them by the assets' import first.
            apart << Apart{j.key, j.lacksRows ? sourceRowsText(j.name, a.cost, a.postedCost, a.dep, a.postedDep)
                                              : apartText(j.name, a.cost, a.postedCost, a.dep, a.postedDep)};
        else if (!judgedBy.faults.isEmpty())
            apart << Apart{j.key, rowsApartText(j.name, judgedBy.faults)};
    }
    for (const Apart &a : std::as_const(apart))
        if (!run.exec(kCards, QStringLiteral("INSERT INTO temp.apartkeys (old, new, why) SELECT old, new, ? FROM temp.assetkeys "
                                             "WHERE new = ?"),
                      {a.why, a.key})
            || !run.exec(kCards, QStringLiteral("DELETE FROM temp.assetkeys WHERE new = ?"), {a.key}))
            return false;
    // The waiting lines of a card that takes the new ones take its key with them, and wait no more.
    qint64 linked = 0;
    for (qint64 key : std::as_const(together)) {
        const QString ofCard = QStringLiteral("(SELECT %1 FROM temp.waitingsource WHERE %2key IN (SELECT old FROM temp.assetkeys "
                                              "WHERE new = ?))");
        for (const QString &t : waitingTables()) {
            if (!run.targetHas(t))
                continue;
            if (!run.exec(t, QStringLiteral("UPDATE main.%1 SET IDTSCD = ? WHERE rowid IN %2")
                                 .arg(t, ofCard.arg(QStringLiteral("line"), QStringLiteral("tbl = ? AND "))),
                          {key, t, key}))
                return false;
            linked += run.changes();
        }
        if (!run.exec(QStringLiteral("pendingassetlinks"),
                      QStringLiteral("DELETE FROM main.pendingassetlinks WHERE rowid IN %1")
                          .arg(ofCard.arg(QStringLiteral("rec"), QString())),
                      {key}))
            return false;
    }
    if (!together.isEmpty()) {
        bool ok = false;
        const qint64 left = run.scalar(kCards, QStringLiteral("SELECT count(*) FROM main.pendingassetlinks"), {}, &ok).toLongLong();
        if (!ok || (left == 0 && !run.exec(kCards, QStringLiteral("DROP TABLE main.pendingassetlinks"))))
            return false;
    }
    if (linked > 0)
        run.note(QStringLiteral("%1 dòng chứng từ ghi tài sản đang chờ tài sản đã được liên kết cùng các chứng từ nhập lần này.")
                     .arg(linked));
    return run.exec(kCards, QStringLiteral("DROP TABLE temp.waitingsource"));
}
