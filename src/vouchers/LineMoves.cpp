/*
 * Moves a work-table line by trading order keys with its neighbour. Chuyendong reads the line's
 * own key, looks up the nearest row before or after it in display order, and writes both keys at
 * once.
 */
#include "vouchers/LineMoves.h"

#include "platform/db/Database.h"

#include <QSqlQuery>

std::optional<qint64> Chuyendong(Database &db, qint64 rowid, bool up, QString *error)
{
    const auto fail = [&](const QString &why) -> std::optional<qint64> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QVariant own = db.scalar(QStringLiteral("SELECT chitietctid FROM chitietcttemp WHERE rowid = ?"), {rowid});
    if (!own.isValid())
        return fail(db.lastError().isEmpty() ? QStringLiteral("no such line") : db.lastError());
    const qint64 key = own.toLongLong();
    // Lines are shown in (chitietctid, rowid) order.
    QSqlQuery q = db.query(
        up ? QStringLiteral("SELECT rowid, chitietctid FROM chitietcttemp WHERE chitietctid < ? "
                            "OR (chitietctid = ? AND rowid < ?) ORDER BY chitietctid DESC, rowid DESC LIMIT 1")
           : QStringLiteral("SELECT rowid, chitietctid FROM chitietcttemp WHERE chitietctid > ? "
                            "OR (chitietctid = ? AND rowid > ?) ORDER BY chitietctid, rowid LIMIT 1"),
        {key, key, rowid});
    if (!q.isActive())
        return fail(db.lastError());
    // The first or last line has no neighbour that way, so it stays where it is.
    if (!q.next())
        return key;
    const qint64 otherRow = q.value(0).toLongLong(), otherKey = q.value(1).toLongLong();
    // Rows with equal keys are ordered by rowid alone, so trading keys would not move them.
    if (otherKey == key)
        return key;
    // With keys 3 and 4, the moved row takes 4 and the other takes 3; a single statement cannot
    // leave just one of them written.
    if (!db.exec(QStringLiteral("UPDATE chitietcttemp SET chitietctid = CASE rowid WHEN ? THEN ? ELSE ? END "
                                "WHERE rowid IN (?, ?)"),
                 {rowid, otherKey, key, rowid, otherRow}))
        return fail(db.lastError());
    return otherKey;
}
