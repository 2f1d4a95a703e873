#include "vouchers/PaymentOrderPick.h"

#include "ledger/Savepoint.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/Database.h"
#include "vouchers/DbFailed.h"
#include "vouchers/RowCopy.h"

namespace {
bool setMarks(Database &finance, const QVector<PaymentOrderKey> &keys, const QString &mark, QString *error)
{
    Savepoint sp(finance, "paymentordermarks");
    if (!sp.isActive())
        return dbFailed(finance, error);
    for (const PaymentOrderKey &key : keys)
        if (!finance.exec(QStringLiteral("UPDATE chitietUNC SET tenvtts = '', donvitinh = coalesce(?, '') "
                                         "WHERE idct = ? AND chitietctid = ? AND donvitinh = '2'"),
                          {mark, key.idct, key.chitietctid}))
            return dbFailed(finance, error);
    return sp.release() || dbFailed(finance, error);
}

// The last line of the voucher when it holds no account, amount or description.
bool dropEmptyLastLine(Database &work)
{
    return work.exec(QStringLiteral(
        "DELETE FROM chitietcttemp WHERE rowid = (SELECT rowid FROM chitietcttemp "
        "ORDER BY chitietctid DESC, rowid DESC LIMIT 1) AND coalesce(matkno, '') = '' AND coalesce(matkco, '') = '' "
        "AND coalesce(strsotienvnd, '') = '' AND coalesce(diengiai, '') = ''"));
}
} // namespace

bool takePickedPaymentOrderLines(Database &finance, Database &work, QVector<PaymentOrderKey> *taken, QString *error)
{
    taken->clear();
    const QString from = QStringLiteral("chitietUNC"), to = QStringLiteral("chitietcttemp");
    QStringList columns = sharedColumns(finance, from, work, to, {QStringLiteral("id")});
    QVector<QVariantList> rows;
    QStringList read = columns;
    read.prepend(QStringLiteral("rowid"));
    if (!readRows(finance, from, read, QStringLiteral("tenvtts = 'x' AND coalesce(donvitinh, '') = ''"), {}, &rows,
                  error))
        return false;
    Transaction marks(finance);
    if (!marks.isActive())
        return dbFailed(finance, error);
    const int voucherAt = columnIndex(columns, QStringLiteral("idct"));
    const int numberAt = columnIndex(columns, QStringLiteral("chitietctid"));
    const int nameAt = columnIndex(columns, QStringLiteral("tenvtts"));
    const int unitAt = columnIndex(columns, QStringLiteral("donvitinh"));
    QVector<QVariantList> copies;
    for (const QVariantList &row : rows) {
        if (!finance.exec(QStringLiteral("UPDATE chitietUNC SET donvitinh = '2' "
                                         "WHERE rowid = ? AND coalesce(donvitinh, '') = ''"),
                          {row.first()}))
            return dbFailed(finance, error);
        if (finance.scalar(QStringLiteral("SELECT changes()")).toInt() != 1)
            continue;   // taken by another machine meanwhile
        const QVariantList copy = row.mid(1);
        taken->append({voucherAt >= 0 ? copy.at(voucherAt).toLongLong() : 0,
                       numberAt >= 0 ? copy.at(numberAt).toLongLong() : 0});
        copies.append(copy);
    }
    Transaction lines(work);
    if (!lines.isActive() || !dropEmptyLastLine(work))
        return dbFailed(work, error);
    qint64 next = work.scalar(QStringLiteral("SELECT coalesce(max(chitietctid), 0) FROM chitietcttemp")).toLongLong();
    for (QVariantList &row : copies) {
        if (numberAt >= 0)
            row[numberAt] = ++next;
        if (nameAt >= 0)
            row[nameAt] = QStringLiteral("");
        if (unitAt >= 0)
            row[unitAt] = QStringLiteral("");
    }
    if (!insertRows(work, to, columns, copies, error))
        return false;
    if (!lines.commit())
        return dbFailed(work, error);
    if (!marks.commit()) {
        const QString failure = finance.lastError();
        if (lastCommitMayHaveStored(finance)) {
            if (error)
                *error = mayBeStoredText(QStringLiteral("dấu đã lấy của các dòng uỷ nhiệm chi"), failure);
            return true;
        }
        // The copies go again: the marks could not be kept.
        work.exec(QStringLiteral("DELETE FROM chitietcttemp WHERE chitietctid > ?"), {next - copies.size()});
        if (error)
            *error = failure;
        taken->clear();
        return false;
    }
    return true;
}

bool releasePaymentOrderLines(Database &finance, const QVector<PaymentOrderKey> &taken, QString *error)
{
    return setMarks(finance, taken, QString(), error);
}

bool releasePaymentOrderPicks(Database &finance, bool &DachonUNC, QVector<PaymentOrderKey> &taken, QString *error)
{
    if (!DachonUNC)
        return true;
    if (!releasePaymentOrderLines(finance, taken, error))
        return false;
    DachonUNC = false;
    taken.clear();
    return true;
}

bool usePaymentOrderLines(Database &finance, const QVector<PaymentOrderKey> &taken, QString *error)
{
    return setMarks(finance, taken, QStringLiteral("1"), error);
}
