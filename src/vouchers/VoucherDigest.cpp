/*
 * Boils the stored rows of a voucher down to one digest and compares it with the digest taken when
 * the edit began, so that a save can detect a change made elsewhere. Header, lines and summary
 * rows go into the same hash one after the other. An empty digest stands for a voucher whose
 * header is gone, which is why it is kept apart from a read error.
 */
#include "vouchers/VoucherDigest.h"

#include "platform/db/Database.h"
#include "platform/db/RowDigest.h"
#include "vouchers/DbFailed.h"

namespace {

// Every row of a query into the hash, but the marks of the search and the
// data check (idcu), which are not an edit.
bool addRows(Database &db, RowDigest &hash, char tag, const QString &sql, qint64 id, int *rows, QString *error,
             const DigestStatements &kept)
{
    const QStringList skipped{QStringLiteral("idcu")};
    if (!kept)
        return hash.addRows(db, tag, sql, {id}, rows, skipped) || dbFailed(db, error);
    *rows = 0;
    // The count gets a defined value even when no statement can be had and the hash is not
    // reached.
    sqlite3_stmt *st = kept(sql);
    return (st && hash.addRows(db, st, tag, {id}, rows, skipped)) || dbFailed(db, error);
}

} // namespace

bool storedVoucherDigest(Database &db, const QString &schema, bool paymentOrder, qint64 id, QByteArray *digest,
                         QString *error, const DigestStatements &kept)
{
    // Cleared at the start, so a failed read leaves no old digest behind. The caller must check
    // the return value before taking empty as deleted.
    digest->clear();
    const QString s = dbfile::quoteIdent(schema) + QLatin1Char('.');
    const QString header = s + (paymentOrder ? QStringLiteral("UNC") : QStringLiteral("chungtu"));
    const QString lines = s + (paymentOrder ? QStringLiteral("chitietUNC") : QStringLiteral("chitietct"));
    RowDigest hash;
    int rows = 0;
    if (!addRows(db, hash, 'H', QStringLiteral("SELECT * FROM ") + header + QStringLiteral(" WHERE id = ?"), id, &rows,
                 error, kept))
        return false;
    if (rows == 0)
        return true;
    // The fixed order matters: the same rows read in another order could give another digest and
    // look like an edit.
    if (!addRows(db, hash, 'L', QStringLiteral("SELECT * FROM ") + lines + QStringLiteral(" WHERE idct = ? ORDER BY rowid"),
                 id, &rows, error, kept))
        return false;
    // Payment orders have no summary rows here, so their digest ends with the lines.
    if (!paymentOrder
        && !addRows(db, hash, 'S',
                    QStringLiteral("SELECT * FROM ") + s + QStringLiteral("tonghopchitietct WHERE idct = ? ORDER BY rowid"),
                    id, &rows, error, kept))
        return false;
    *digest = hash.result();
    return true;
}

QString voucherGoneMessage()
{
    return QStringLiteral("Chứng từ đang sửa đã bị xoá trên máy khác nên không ghi được, dữ liệu không thay đổi. "
                          "Cần huỷ sửa chứng từ này.");
}

QString voucherChangedMessage()
{
    return QStringLiteral("Chứng từ đang sửa vừa được máy khác sửa nên không ghi được, dữ liệu không thay đổi. "
                          "Cần huỷ sửa, xem lại chứng từ rồi sửa lại.");
}

// The base must have been taken with the same paymentOrder, since that picks the tables. The
// reason pointer is written without a check and must not be null.
bool voucherUnchanged(Database &db, const QString &schema, bool paymentOrder, qint64 id, const QByteArray &base,
                      QString *reason, const DigestStatements &kept)
{
    QByteArray now;
    if (!storedVoucherDigest(db, schema, paymentOrder, id, &now, reason, kept))
        return false;
    // Tested before the comparison, because an empty digest would also differ from the base and a
    // deleted voucher would be reported as changed.
    if (now.isEmpty()) {
        *reason = voucherGoneMessage();
        return false;
    }
    if (now != base) {
        *reason = voucherChangedMessage();
        return false;
    }
    return true;
}
