#include "vouchers/save/SaveSummary.h"

#include "common/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/QtValues.h"
#include "vouchers/DbFailed.h"
#include "vouchers/PairSummary.h"
#include "vouchers/RowCopy.h"
#include "vouchers/save/SaveStatements.h"

#include <QVector>

bool rebuildSavedSummary(KeptStatements &kept, Database &db, QString *error)
{
    QVector<PairSummaryRow> rows;
    const bool grouped = kept.run(db,
                                  QStringLiteral("SELECT idct, matkno, matkco, sum(Sotienvnd) FROM \"chitietcttemp\" "
                                                 "GROUP BY idct, matkno, matkco ORDER BY idct, matkno, matkco"),
                                  {}, [&](sqlite3_stmt *s) {
                                      PairSummaryRow r;
                                      r.idct = columnQtValue(s, 0);
                                      r.matkno = columnQtValue(s, 1);
                                      r.matkco = columnQtValue(s, 2);
                                      r.SotienVND = columnQtValue(s, 3).toLongLong();
                                      rows << r;
                                  });
    if (!grouped)
        return dbFailed(db, error);
    const QString lines = QStringLiteral("SELECT diengiai FROM \"chitietcttemp\" WHERE idct IS ? AND matkno IS ? "
                                         "AND matkco IS ? ORDER BY chitietctid, rowid");
    for (PairSummaryRow &r : rows) {
        QStringList descriptions;
        if (!kept.run(db, lines, {r.idct, r.matkno, r.matkco},
                      [&](sqlite3_stmt *s) { descriptions << columnQtValue(s, 0).toString(); }))
            return dbFailed(db, error);
        r.diengiai = joinDescriptions(descriptions);
    }
    if (!kept.run(db, QStringLiteral("DELETE FROM tonghopchitietcttemp")))
        return dbFailed(db, error);
    const QString insert = QStringLiteral("INSERT INTO \"tonghopchitietcttemp\" (matkno, matkco, idct, tylehaomon, "
                                          "SotienVND, StrsotienVND, diengiai) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const PairSummaryRow &r : rows)
        if (!kept.run(db, insert, {r.matkno, r.matkco, r.idct, r.SotienVND, r.SotienVND,
                                   Dinhdangso(double(r.SotienVND) / 1000.0, 0), r.diengiai}))
            return dbFailed(db, error);
    return true;
}

bool storeSavedSummary(KeptStatements &kept, Database &db, qint64 idct, bool closingVoucher, QString *error)
{
    // The columns both tables have, copied in line order; the id bound as ?1.
    const QString copy = kept.text(closingVoucher ? QStringLiteral("summary closing") : QStringLiteral("summary"), [&] {
        const QString from = QStringLiteral("tonghopchitietcttemp"), to = QStringLiteral("tonghopchitietct");
        const QStringList columns = sharedColumns(db, from, db, to);
        if (columns.isEmpty())
            return QString();
        QStringList names, values;
        for (const QString &c : columns) {
            names << dbfile::quoteIdent(c);
            values << (c.compare(QLatin1String("idct"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?1")
                       : closingVoucher && c.compare(QLatin1String("IDnganhangno"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("9999")
                           : dbfile::quoteIdent(c));
        }
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY chitietctid, rowid")
            .arg(dbfile::quoteIdent(to), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                 dbfile::quoteIdent(from));
    });
    if (copy.isEmpty()) {
        if (error)
            *error = QStringLiteral("tonghopchitietcttemp: no columns to copy into tonghopchitietct");
        return false;
    }
    return (kept.run(db, QStringLiteral("DELETE FROM tonghopchitietct WHERE idct = ?"), {idct})
            && kept.run(db, copy, {idct}))
        || dbFailed(db, error);
}
