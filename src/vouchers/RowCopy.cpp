/*
 * Moves voucher lines from a table of one database file to a table of another by column name, so
 * the two tables need not have the same layout. The column list is worked out first and then
 * drives both the SELECT and the INSERT, which keeps each value at the position of its column. The
 * rows are held in memory between the two steps, so the source is fully read before the target is
 * touched.
 */
#include "vouchers/RowCopy.h"

#include "platform/db/Database.h"
#include "vouchers/DbFailed.h"

namespace {
QString columnList(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << dbfile::quoteIdent(c);
    return quoted.join(QStringLiteral(", "));
}
} // namespace

QStringList sharedColumns(Database &from, const QString &fromTable, Database &to, const QString &toTable,
                          const QStringList &excluded)
{
    QStringList source;
    for (const FieldDef &f : from.fields(fromTable))
        source << f.name.toLower();
    QStringList columns;
    for (const FieldDef &f : to.fields(toTable)) {
        // SQLite numbers an INTEGER PRIMARY KEY itself when the insert leaves it out. Copying the
        // source's key could collide with a row already in the target.
        const bool ownKey = f.primaryKey && f.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        if (ownKey || !source.contains(f.name.toLower()) || excluded.contains(f.name, Qt::CaseInsensitive))
            continue;
        columns << f.name;
    }
    return columns;
}

int columnIndex(const QStringList &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The condition goes into the SQL as it stands, so values belong in params. The table must have a
// chitietctid column; rows with equal chitietctid keep their rowid order. No matching row is a
// success with an empty list.
bool readRows(Database &from, const QString &table, const QStringList &columns, const QString &where,
              const QVariantList &params, QVector<QVariantList> *rows, QString *error)
{
    rows->clear();
    QSqlQuery q = from.query(QStringLiteral("SELECT ") + columnList(columns) + QStringLiteral(" FROM ")
                                 + dbfile::quoteIdent(table) + QStringLiteral(" WHERE ") + where
                                 + QStringLiteral(" ORDER BY chitietctid, rowid"),
                             params);
    if (!q.isActive())
        return dbFailed(from, error);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        rows->append(row);
    }
    return true;
}

bool insertRows(Database &to, const QString &table, const QStringList &columns, const QVector<QVariantList> &rows,
                QString *error)
{
    // Three columns give "?, " twice and then "?)", so one placeholder each. The list must not be
    // empty, and each row must hold its values in the order of columns.
    const QString sql = QStringLiteral("INSERT INTO ") + dbfile::quoteIdent(table) + QStringLiteral(" (")
                      + columnList(columns) + QStringLiteral(") VALUES (")
                      + QStringLiteral("?, ").repeated(int(columns.size()) - 1) + QStringLiteral("?)");
    for (const QVariantList &row : rows)
        if (!to.exec(sql, row))
            return dbFailed(to, error);
    return true;
}

bool replaceWorkRows(Database &from, const QString &fromTable, Database &work, const QString &workTable,
                     qint64 idct, QString *error)
{
    const QStringList columns = sharedColumns(from, fromTable, work, workTable);
    if (columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: no columns to copy into %2").arg(fromTable, workTable);
        return false;
    }
    QVector<QVariantList> rows;
    // Reading comes before the delete, so a failed read leaves the work table as it was. A voucher
    // without lines still empties it.
    if (!readRows(from, fromTable, columns, QStringLiteral("idct = ?"), {idct}, &rows, error))
        return false;
    Transaction t(work);
    if (!t.isActive())
        return dbFailed(work, error);
    if (!work.exec(QStringLiteral("DELETE FROM ") + dbfile::quoteIdent(workTable)))
        return dbFailed(work, error);
    if (!insertRows(work, workTable, columns, rows, error))
        return false;
    return t.commit() || dbFailed(work, error);
}
