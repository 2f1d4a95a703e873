#include "vouchers/PairSummary.h"

#include "common/NumberText.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "vouchers/DbFailed.h"

namespace {
constexpr int kLongest = 250;

bool pairsOf(Database &db, const QString &table, const QString &where, const QVariantList &params,
             QVector<PairSummaryRow> *rows, QString *error)
{
    const QString t = dbfile::quoteIdent(table);
    QSqlQuery q = db.query(QStringLiteral("SELECT idct, matkno, matkco, sum(Sotienvnd) FROM ") + t + where
                               + QStringLiteral(" GROUP BY idct, matkno, matkco ORDER BY idct, matkno, matkco"),
                           params);
    if (!q.isActive())
        return dbFailed(db, error);
    QVector<PairSummaryRow> found;
    while (q.next()) {
        PairSummaryRow r;
        r.idct = q.value(0);
        r.matkno = q.value(1);
        r.matkco = q.value(2);
        r.SotienVND = q.value(3).toLongLong();
        found << r;
    }
    const QString lines = QStringLiteral("SELECT diengiai FROM ") + t
                        + QStringLiteral(" WHERE idct IS ? AND matkno IS ? AND matkco IS ? ORDER BY chitietctid, rowid");
    for (PairSummaryRow &r : found) {
        QSqlQuery d = db.query(lines, {r.idct, r.matkno, r.matkco});
        if (!d.isActive())
            return dbFailed(db, error);
        QStringList descriptions;
        while (d.next())
            descriptions << d.value(0).toString();
        r.diengiai = joinDescriptions(descriptions);
    }
    *rows += found;
    return true;
}
} // namespace

QString joinDescriptions(const QStringList &descriptions)
{
    QString joined;
    for (const QString &d : descriptions) {
        const QString t = d.trimmed();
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

bool buildPairSummary(Database &db, const QString &linesTable, const QVector<qint64> *ids,
                      QVector<PairSummaryRow> *rows, QString *error)
{
    rows->clear();
    if (!ids)
        return pairsOf(db, linesTable, {}, {}, rows, error);
    for (qint64 id : *ids)
        if (!pairsOf(db, linesTable, QStringLiteral(" WHERE idct = ?"), {id}, rows, error))
            return false;
    return true;
}

bool insertPairSummary(Database &db, const QString &table, const QVector<PairSummaryRow> &rows, QString *error)
{
    const QString sql = QStringLiteral("INSERT INTO ") + dbfile::quoteIdent(table)
                      + QStringLiteral(" (matkno, matkco, idct, tylehaomon, SotienVND, StrsotienVND, diengiai)"
                                       " VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const PairSummaryRow &r : rows)
        if (!db.exec(sql, {r.matkno, r.matkco, r.idct, r.SotienVND, r.SotienVND,
                           Dinhdangso(double(r.SotienVND) / 1000.0, 0), r.diengiai}))
            return dbFailed(db, error);
    return true;
}

bool rebuildSummaries(Database &finance, const QVector<qint64> &ids, QString *error)
{
    QVector<PairSummaryRow> rows;
    Transaction t(finance);
    if (!t.isActive())
        return dbFailed(finance, error);
    if (!buildPairSummary(finance, app().Tenbangchitiet, &ids, &rows, error))
        return false;
    for (qint64 id : ids)
        if (!finance.exec(QStringLiteral("DELETE FROM tonghopchitietct WHERE idct = ?"), {id}))
            return dbFailed(finance, error);
    if (!insertPairSummary(finance, QStringLiteral("tonghopchitietct"), rows, error))
        return false;
    return t.commit() || dbFailed(finance, error);
}
