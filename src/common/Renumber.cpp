/*
 * Keeps the matt column of a table numbered 1..n after one row was given a new position. The text
 * overload parses the position, opens the database and holds the transaction; the other one reads
 * the old positions, shifts the rows in the way and rewrites all rows in order. Row id must
 * already carry position p.
 */
#include "common/Renumber.h"

#include "platform/db/Database.h"

#include <QHash>
#include <QVector>

#include <algorithm>

void Danhlaimatt(int id, const QString &position, const QString &table, const QString &databasePath)
{
    bool ok = false;
    const double p = position.trimmed().toDouble(&ok);
    if (!ok)
        return;
    Database db;
    if (!db.open(databasePath) || !db.hasTable(table))
        return;
    Transaction tr(db);
    if (tr.isActive() && Danhlaimatt(db, id, p, table))
        tr.commit();
}

bool Danhlaimatt(Database &db, qint64 id, double p, const QString &table)
{
    const QString t = dbfile::quoteIdent(table);

    // Positions before the shift, to keep the order of rows that end up equal.
    QHash<qint64, double> before;
    QSqlQuery q = db.query(QStringLiteral("SELECT id, matt FROM %1").arg(t));
    if (!q.isActive())
        return false;
    while (q.next())
        before.insert(q.value(0).toLongLong(), q.value(1).toDouble());

    const QVariant counted = db.scalar(QStringLiteral("SELECT count(*) AS sobanghi FROM %1 WHERE matt < ?").arg(t), {p});
    if (!counted.isValid())
        return false;
    const int n = counted.toInt();
    // Rows 1, 2, 3 with the first moved to 3 give n = 1, below p - 1 = 2, so the other row at 3
    // drops to 2. A new row at 2 gives n = 1, not below 1, so 2 and 3 become 3 and 4.
    const bool shifted =
        n < p - 1 ? db.exec(QStringLiteral("UPDATE %1 SET matt = matt - 1 WHERE id <> ? AND matt = ?").arg(t), {id, p})
                  : db.exec(QStringLiteral("UPDATE %1 SET matt = matt + 1 WHERE id <> ? AND matt >= ?").arg(t), {id, p});
    if (!shifted)
        return false;

    struct Row { qint64 id; double matt; double old; };
    QVector<Row> rows;
    q = db.query(QStringLiteral("SELECT id, matt FROM %1").arg(t));
    if (!q.isActive())
        return false;
    while (q.next()) {
        const qint64 rid = q.value(0).toLongLong();
        rows.append({rid, q.value(1).toDouble(), before.value(rid)});
    }
    // After a drop two rows share a position; the one read before the shift as 2 stays ahead of
    // the former 3.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.matt != b.matt) return a.matt < b.matt;
        if (a.old != b.old) return a.old < b.old;
        return a.id < b.id;
    });
    for (int i = 0; i < rows.size(); ++i)
        if (!db.exec(QStringLiteral("UPDATE %1 SET matt = ? WHERE id = ?").arg(t), {i + 1, rows.at(i).id}))
            return false;
    return true;
}
