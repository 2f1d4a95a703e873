#include "maintenance/import/WaitingAssetLinks.h"

#include "maintenance/import/AssetLinks.h"
#include "maintenance/import/ImportRecord.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/StepFinish.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <QDir>
#include <QFileInfo>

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

// A line's accounts and amount under `alias`: the line that waits is
// linked only while it is still the line the import stored.
QString lineKey(const QString &alias)
{
    return QStringLiteral("coalesce(%1.Matkno, '') || '/' || coalesce(%1.Matkco, '') || '/' || coalesce(%1.Sotienvnd, 0)")
        .arg(alias);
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

// Inside the run's transaction on a finance file (its assets file attached
// as "src"): the waiting lines whose card an import brought take its key;
// records of lines that no longer wait (linked here since, changed or
// deleted) go. `left`: the lines still waiting.
bool linkIn(ImportRun &run, qint64 *linked, qint64 *left)
{
    *linked = 0;
    const bool recorded = !run.columns(QStringLiteral("src"), QStringLiteral("importmap")).isEmpty()
                          && run.columns(QStringLiteral("src"), kCards).contains(QStringLiteral("IDCTtang"), Qt::CaseInsensitive);
    QStringList stillWaiting;
    for (const QString &t : {QStringLiteral("chitietct"), QStringLiteral("chitietUNC")}) {
        if (!run.targetHas(t) || !hasAll(run.columns(QStringLiteral("main"), t), lineColumns()))
            continue;
        if (recorded
            && !run.exec(t, QStringLiteral("UPDATE main.%1 SET IDTSCD = w.k FROM (SELECT p.idct AS idct, p.chitietctid AS n, "
                                           "p.linekey AS lk, c.IDCTtang AS k FROM main.%2 AS p JOIN src.importmap AS i "
                                           "ON i.source = p.source AND i.tablename = 'tscd' AND i.oldid = p.oldid "
                                           "JOIN src.TSCD AS c ON c.id = i.newid WHERE p.tablename = ? "
                                           "AND coalesce(c.IDCTtang, 0) <> 0) AS w WHERE %1.idct = w.idct "
                                           "AND %1.chitietctid = w.n AND coalesce(%1.IDTSCD, 0) = 0 AND %3 = w.lk")
                                .arg(t, kWaiting, lineKey(t)),
                            {t}))
            return false;
        *linked += recorded ? run.changes() : 0;
        stillWaiting << QStringLiteral("(p.tablename = '%1' AND EXISTS (SELECT 1 FROM main.%1 AS l WHERE l.idct = p.idct "
                                       "AND l.chitietctid = p.chitietctid AND coalesce(l.IDTSCD, 0) = 0 AND %2 = p.linekey))")
                            .arg(t, lineKey(QStringLiteral("l")));
    }
    const QString waits = stillWaiting.isEmpty() ? QStringLiteral("0") : stillWaiting.join(QStringLiteral(" OR "));
    bool ok = false;
    if (!run.exec(kWaiting, QStringLiteral("DELETE FROM main.%1 AS p WHERE NOT (%2)").arg(kWaiting, waits)))
        return false;
    *left = run.scalar(kWaiting, QStringLiteral("SELECT count(*) FROM main.%1").arg(kWaiting), {}, &ok).toLongLong();
    return ok && (*left > 0 || run.exec(kWaiting, QStringLiteral("DROP TABLE main.%1").arg(kWaiting)));
}

} // namespace

bool keepWaitingLinks(ImportRun &run, const QString &table, const QString &from, const QString &link,
                      const QString &column, const QString &map)
{
    const QString key = QStringLiteral("c.") + dbfile::quoteIdent(column);
    const QString unmatched = QStringLiteral(" FROM %1 AS c JOIN temp.%2 AS m ON m.old = c.%3 WHERE coalesce(%4, 0) <> 0 "
                                             "AND NOT EXISTS (SELECT 1 FROM temp.assetkeys AS k WHERE k.old = %4)")
                                  .arg(from, map, dbfile::quoteIdent(link), key);
    bool ok = false;
    const qint64 n = run.scalar(table, QStringLiteral("SELECT count(*)") + unmatched, {}, &ok).toLongLong();
    if (!ok || n == 0)
        return ok;
    qint64 shared = 0, waiting = 0;
    QStringList sharedNames;
    const QStringList sourceCards = run.columns(QStringLiteral("srcts"), kCards);
    if (hasAll(sourceCards, {QStringLiteral("id"), QStringLiteral("IDCTtang")})) {
        const QString cardsOfKey = QStringLiteral("(SELECT count(*) FROM srcts.TSCD AS d WHERE d.IDCTtang = %1)").arg(key);
        shared = run.scalar(table, QStringLiteral("SELECT count(*)%1 AND %2 > 1").arg(unmatched, cardsOfKey), {}, &ok).toLongLong();
        if (!ok
            || (shared > 0
                && !sharedKeysNamed(run, QStringLiteral("srcts"),
                                    QStringLiteral("s.IDCTtang IN (SELECT %1%2)").arg(key, unmatched), &sharedNames)))
            return false;
        // The card that did not come, when it is the only one of its key and no import brought it here.
        QString identity;
        if (!sourceIdentity(run, QStringLiteral("srcts"), kCards, &identity))
            return false;
        const bool lines = hasAll(run.columns(QStringLiteral("src"), table), {QStringLiteral("chitietctid")})
                           && hasAll(run.columns(QStringLiteral("main"), table), lineColumns());
        if (!identity.isEmpty() && lines) {
            const QString card = QStringLiteral("(SELECT d.id FROM srcts.TSCD AS d WHERE d.IDCTtang = %1)").arg(key);
            QString waits = QStringLiteral("%1 AND %2 = 1").arg(unmatched, cardsOfKey);
            QVariantList params;
            if (!run.columns(QStringLiteral("tgtts"), QStringLiteral("importmap")).isEmpty()) {
                waits += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM tgtts.importmap AS i WHERE i.source = ? "
                                        "AND i.tablename = 'tscd' AND i.oldid = %1)")
                             .arg(card);
                params << identity;
            }
            waiting = run.scalar(table, QStringLiteral("SELECT count(*)") + waits, params, &ok).toLongLong();
            if (!ok)
                return false;
            if (waiting > 0
                && (!run.exec(kWaiting, QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (tablename VARCHAR(20), idct INTEGER, "
                                                       "chitietctid INTEGER, linekey TEXT, source VARCHAR(40), oldid INTEGER, "
                                                       "PRIMARY KEY (tablename, idct, chitietctid, linekey))")
                                            .arg(kWaiting))
                    || !run.exec(kWaiting,
                                 QStringLiteral("INSERT OR REPLACE INTO main.%1 (tablename, idct, chitietctid, linekey, source, "
                                                "oldid) SELECT ?, m.new, c.chitietctid, (SELECT %2 FROM main.%3 AS l WHERE "
                                                "l.idct = m.new AND l.chitietctid = c.chitietctid LIMIT 1), ?, %4%5")
                                     .arg(kWaiting, lineKey(QStringLiteral("l")), table, card, waits),
                                 QVariantList{table, identity} + params)))
                return false;
        }
    }
    if (waiting > 0)
        run.note(QStringLiteral("Bảng %1: %2 dòng ghi tài sản có tài sản trong file tài sản nguồn nhưng tài sản chưa được nhập "
                                "vào dữ liệu này, nên chưa có liên kết tài sản; các dòng này sẽ được liên kết với tài sản "
                                "khi nhập dữ liệu tài sản từ file đó (file VTTS.MDB cùng thư mục).")
                     .arg(table)
                     .arg(waiting));
    if (shared > 0)
        run.note(QStringLiteral("Bảng %1: %2 dòng ghi tài sản mang số liên kết mà nhiều tài sản của file tài sản nguồn cùng có "
                                "(%3), không liên kết các dòng này với tài sản nào.")
                     .arg(table)
                     .arg(shared)
                     .arg(sharedNames.join(QStringLiteral("; "))));
    if (n - shared - waiting > 0)
        run.note(QStringLiteral("Bảng %1: %2 dòng ghi tài sản không có tài sản tương ứng trong dữ liệu tài sản đã nhập "
                                "từ máy khác, đã bỏ liên kết tài sản của các dòng này.")
                     .arg(table)
                     .arg(n - shared - waiting));
    return true;
}

void linkWaitingLines(const QString &assets, QStringList *notes)
{
    const QDir dir = QFileInfo(assets).absoluteDir();
    for (const QString &e : dir.entryList(QDir::Files, QDir::Name)) {
        if (!matchesPattern(e.toLower(), QStringLiteral("tccd????.mdb")) || waitingIn(dir.filePath(e)) == 0)
            continue;
        ImportRun run(QStringLiteral("liên kết tài sản của các dòng chứng từ"));
        qint64 linked = 0, left = 0;
        if (run.open(assets, dir.filePath(e)) && run.begin() && linkIn(run, &linked, &left)) {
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
        if (linked > 0)
            *notes << QStringLiteral("%1 dòng chứng từ ghi tài sản của file %2 đã được liên kết với tài sản đã nhập.")
                          .arg(linked)
                          .arg(e);
        if (left > 0)
            *notes << QStringLiteral("%1 dòng chứng từ ghi tài sản của file %2 vẫn chờ tài sản chưa được nhập vào dữ liệu này.")
                          .arg(left)
                          .arg(e);
    }
}
