/*
 * Condenses voucher lines into one row per voucher and account pair, and stores those rows. The
 * totals come from a grouped query; a second query per group fetches the descriptions, which are
 * joined in code. Building and inserting reach the database through the SummaryRun they are given,
 * and summaryRunOf makes one from a Database. The rebuild reads the lines, deletes the old rows
 * and inserts the new ones, in that order, inside one transaction.
 */
#include "vouchers/PairSummary.h"

#include "common/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"
#include "session/AppState.h"
#include "vouchers/DbFailed.h"

#include <QSqlRecord>

namespace {
constexpr int kLongest = 250;

bool pairsOf(const SummaryRun &run, const QString &table, const QString &where, const QVariantList &params,
             QVector<PairSummaryRow> *rows)
{
    const QString t = dbfile::quoteIdent(table);
    // Collected apart from *rows, so a read that fails halfway adds nothing of this call to the
    // caller's list.
    QVector<PairSummaryRow> found;
    const bool grouped = run(QStringLiteral("SELECT idct, matkno, matkco, sum(Sotienvnd) FROM ") + t + where
                                 + QStringLiteral(" GROUP BY idct, matkno, matkco ORDER BY idct, matkno, matkco"),
                             params, [&](const QVariantList &v) {
                                 PairSummaryRow r;
                                 r.idct = v.at(0);
                                 r.matkno = v.at(1);
                                 r.matkco = v.at(2);
                                 r.SotienVND = v.at(3).toLongLong();
                                 found << r;
                             });
    if (!grouped)
        return false;
    // GROUP BY puts lines with a null account into a group of their own. IS finds them again here,
    // where "= NULL" would match no line and leave that pair without descriptions.
    const QString lines = QStringLiteral("SELECT diengiai FROM ") + t
                        + QStringLiteral(" WHERE idct IS ? AND matkno IS ? AND matkco IS ? ORDER BY chitietctid, rowid");
    for (PairSummaryRow &r : found) {
        QStringList descriptions;
        auto add = [&](const QVariantList &v) { descriptions << v.at(0).toString(); };
        if (!run(lines, {r.idct, r.matkno, r.matkco}, add))
            return false;
        r.diengiai = joinDescriptions(descriptions);
    }
    *rows += found;
    return true;
}

// The statements of a Database.
SummaryRun summaryRunOf(Database &db)
{
    // The function returned keeps a reference to db, so it must not outlive it. An empty row
    // callback sends the statement through exec, with no result read.
    return [&db](const QString &sql, const QVariantList &values, const std::function<void(const QVariantList &)> &row) {
        if (!row)
            return db.exec(sql, values);
        QSqlQuery q = db.query(sql, values);
        if (!q.isActive())
            return false;
        const int columns = q.record().count();
        while (q.next()) {
            QVariantList v;
            for (int i = 0; i < columns; ++i)
                v << q.value(i);
            row(v);
        }
        return true;
    };
}
} // namespace

QString joinDescriptions(const QStringList &descriptions)
{
    QString joined;
    for (const QString &d : descriptions) {
        const QString t = d.trimmed();
        // The test is for contained text, so order matters: "Thu tiền" followed by "tiền" stays
        // "Thu tiền", but "tiền" followed by "Thu tiền" gives "tiền + Thu tiền".
        if (!t.isEmpty() && !joined.contains(t, Qt::CaseInsensitive)) {
            if (!joined.isEmpty())
                joined += QStringLiteral(" + ");
            joined += t;
        }
        if (joined.size() > kLongest)
            break;
    }
    if (joined.size() > kLongest)
        joined = joined.left(kLongest) + QStringLiteral("...");
    return joined;
}

bool buildPairSummary(const SummaryRun &run, const QString &linesTable, const QVector<qint64> *ids,
                      QVector<PairSummaryRow> *rows)
{
    rows->clear();
    if (!ids)
        return pairsOf(run, linesTable, {}, {}, rows);
    for (qint64 id : *ids)
        if (!pairsOf(run, linesTable, QStringLiteral(" WHERE idct = ?"), {id}, rows))
            return false;
    return true;
}

bool insertPairSummary(const SummaryRun &run, const QString &table, const QVector<PairSummaryRow> &rows)
{
    const QString sql = QStringLiteral("INSERT INTO ") + dbfile::quoteIdent(table)
                      + QStringLiteral(" (matkno, matkco, idct, chitietctid, tylehaomon, SotienVND, StrsotienVND, diengiai)"
                                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Each voucher's rows numbered 1, 2, ... in the order written.
    qint64 number = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const PairSummaryRow &r = rows.at(i);
        // Compares with the row before only, so a voucher's rows must stand together: idct 7, 7, 9
        // are numbered 1, 2, 1.
        number = i > 0 && rows.at(i - 1).idct == r.idct ? number + 1 : 1;
        if (!run(sql,
                 {r.matkno, r.matkco, r.idct, number, r.SotienVND, r.SotienVND,
                  storedText(Dinhdangso(double(r.SotienVND) / 1000.0, 0)), r.diengiai},
                 {}))
            return false;
    }
    return true;
}

bool rebuildSummaries(Database &finance, const QVector<qint64> &ids, QString *error)
{
    QVector<PairSummaryRow> rows;
    Transaction t(finance);
    if (!t.isActive())
        return dbFailed(finance, error);
    const SummaryRun run = summaryRunOf(finance);
    if (!buildPairSummary(run, app().Tenbangchitiet, &ids, &rows))
        return dbFailed(finance, error);
    // Deletes by the ids asked for, not by the rows built, so a voucher that has no lines left
    // loses its old summary too.
    for (qint64 id : ids)
        if (!finance.exec(QStringLiteral("DELETE FROM tonghopchitietct WHERE idct = ?"), {id}))
            return dbFailed(finance, error);
    if (!insertPairSummary(run, QStringLiteral("tonghopchitietct"), rows))
        return dbFailed(finance, error);
    return t.commit() || dbFailed(finance, error);
}
