/*
 * Rebuilds the voucher's summary in the work table and copies it into the stored table under the
 * voucher's id. rebuildSavedSummary derives the rows from chitietcttemp, and storeSavedSummary
 * copies what it finds in tonghopchitietcttemp, so the rebuild has to come first. Both go through
 * KeptStatements on one connection, and neither opens a transaction here.
 */
#include "vouchers/save/SaveSummary.h"

#include "platform/db/Database.h"
#include "platform/db/QtValues.h"
#include "vouchers/DbFailed.h"
#include "vouchers/PairSummary.h"
#include "vouchers/RowCopy.h"
#include "vouchers/save/SaveStatements.h"

#include <QVector>

#include <sqlite3.h>

bool rebuildSavedSummary(KeptStatements &kept, Database &db, QString *error)
{
    // Adapts kept statements to the form the pair summary functions take: each row becomes a list
    // of values in column order.
    const SummaryRun run = [&](const QString &sql, const QVariantList &values,
                               const std::function<void(const QVariantList &)> &row) {
        return kept.run(db, sql, values, [&](sqlite3_stmt *s) {
            if (!row)
                return;
            QVariantList v;
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                v << columnQtValue(s, i);
            row(v);
        });
    };
    QVector<PairSummaryRow> rows;
    // The rows are in memory before the old summary is deleted, and a failed step skips the rest
    // and leads to dbFailed.
    return (buildPairSummary(run, QStringLiteral("chitietcttemp"), nullptr, &rows)
            && kept.run(db, QStringLiteral("DELETE FROM tonghopchitietcttemp"))
            && insertPairSummary(run, QStringLiteral("tonghopchitietcttemp"), rows))
        || dbFailed(db, error);
}

bool storeSavedSummary(KeptStatements &kept, Database &db, qint64 idct, bool closingVoucher, QString *error)
{
    // The columns both tables have, copied in line order and numbered 1, 2,
    // ... in that order; the id bound as ?1.
    const QString copy = kept.text(closingVoucher ? QStringLiteral("summary closing") : QStringLiteral("summary"), [&] {
        // The closing text has a key of its own because it puts 9999 in IDnganhangno; under one
        // key, the first kind saved would fix the text for both.
        const QString from = QStringLiteral("tonghopchitietcttemp"), to = QStringLiteral("tonghopchitietct");
        const QStringList columns = sharedColumns(db, from, db, to);
        if (columns.isEmpty())
            return QString();
        QStringList names, values;
        for (const QString &c : columns) {
            names << dbfile::quoteIdent(c);
            // Lines with chitietctid 4, 4 and 9 are stored as 1, 2 and 3, with rowid deciding
            // between equals.
            values << (c.compare(QLatin1String("idct"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?1")
                       : c.compare(QLatin1String("chitietctid"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("row_number() OVER (ORDER BY chitietctid, rowid)")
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
    // The voucher's old rows go first, so saving it again replaces its summary instead of adding
    // to it.
    return (kept.run(db, QStringLiteral("DELETE FROM tonghopchitietct WHERE idct = ?"), {idct})
            && kept.run(db, copy, {idct}))
        || dbFailed(db, error);
}
