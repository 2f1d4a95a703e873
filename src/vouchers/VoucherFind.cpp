/*
 * Finds a voucher by the number the user types, searching under the list's own table, filter and
 * order, so a hit is a voucher that list shows.
 */
#include "vouchers/VoucherFind.h"

#include "platform/db/Database.h"

qint64 typedVoucherNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

bool findVoucherNumber(Database &db, const VoucherListQuery &list, qint64 soct, qint64 *id, QString *error)
{
    QString sql = QStringLiteral("SELECT id FROM ") + dbfile::quoteIdent(list.table) + QStringLiteral(" WHERE ");
    // The brackets keep an OR inside the list's filter from swallowing the number condition joined
    // on after it.
    if (!list.where.isEmpty())
        sql += QLatin1Char('(') + list.where + QStringLiteral(") AND ");
    sql += QStringLiteral("soct = ?");
    if (!list.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + list.orderBy;
    sql += QStringLiteral(" LIMIT 1");
    // The number's placeholder comes after those of the filter, so its value has to be appended
    // last.
    QVariantList params = list.params;
    params << soct;
    QSqlQuery q = db.query(sql, params);
    if (!q.isActive()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // Clearing the error before looking for a row lets a caller tell "not listed" (false, empty
    // error) from a failed read.
    if (error)
        error->clear();
    if (!q.next())
        return false;
    *id = q.value(0).toLongLong();
    return true;
}
