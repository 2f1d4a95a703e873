/*
 * Runs the list query once, keeps the resulting ids and moves m_pos among them; the header of the
 * current id is fetched through readHeader on request. The ids are those found by open, so
 * vouchers added or removed later show in the list only after it is opened again. Reading a
 * voucher's lines does not depend on an open list: the payment-order flag alone picks the table.
 */
#include "vouchers/VoucherList.h"

#include "platform/db/Database.h"
#include "session/AppState.h"
#include "vouchers/VoucherEdit.h"

#include <QSqlRecord>

bool VoucherList::open(Database &db, const VoucherListQuery &query)
{
    QString sql = QStringLiteral("SELECT id FROM ") + dbfile::quoteIdent(query.table);
    if (!query.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + query.where;
    if (!query.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + query.orderBy;
    QSqlQuery q = db.query(sql, query.params);
    // A failed query returns before anything but m_error is changed, so a list opened earlier
    // stays usable.
    if (!q.isActive()) {
        m_error = db.lastError();
        return false;
    }
    q.setForwardOnly(true);
    QVector<qint64> ids;
    while (q.next())
        ids.append(q.value(0).toLongLong());
    // Only the address is kept, so the database must outlive the use of this list.
    m_db = &db;
    m_query = query;
    m_ids = std::move(ids);
    m_pos = 0;
    m_error.clear();
    return true;
}

bool VoucherList::isPaymentOrders() const
{
    return m_query.table.compare(QLatin1String("UNC"), Qt::CaseInsensitive) == 0;
}

void VoucherList::moveTo(int position)
{
    // The empty list is handled first because its upper bound would be -1, below the lower one.
    // With 5 ids, 7 becomes 4 and -1 becomes 0, so moving past either end stays on the last or
    // first voucher.
    m_pos = m_ids.isEmpty() ? 0 : qBound(0, position, int(m_ids.size()) - 1);
}

bool VoucherList::findId(qint64 id)
{
    const int at = int(m_ids.indexOf(id));
    if (at < 0)
        return false;
    m_pos = at;
    return true;
}

bool VoucherList::current(VoucherHeader *header)
{
    *header = VoucherHeader();
    if (!m_db || m_ids.isEmpty())
        return false;
    return readHeader(*m_db, m_query.table, currentId(), header, &m_error);
}

QString lineQuery(bool paymentOrder)
{
    return QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid")
        .arg(dbfile::quoteIdent(paymentOrder ? QStringLiteral("chitietUNC") : app().Tenbangchitiet));
}

bool readLines(Database &db, bool paymentOrder, qint64 idct, QVector<VoucherLine> *lines, QString *error)
{
    lines->clear();
    QSqlQuery q = db.query(lineQuery(paymentOrder), {idct});
    if (!q.isActive()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    while (q.next())
        lines->append(VoucherLine::fromRecord(q.record()));
    return true;
}
