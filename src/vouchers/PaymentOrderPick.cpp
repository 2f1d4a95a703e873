#include "vouchers/PaymentOrderPick.h"

#include "ledger/Savepoint.h"
#include "platform/db/Database.h"
#include "vouchers/RowCopy.h"

namespace {
bool failed(Database &db, QString *error)
{
    if (error)
        *error = db.lastError();
    return false;
}

bool setMarks(Database &finance, const QVector<qint64> &keys, const QString &mark, QString *error)
{
    Savepoint sp(finance, "paymentordermarks");
    if (!sp.isActive())
        return failed(finance, error);
    for (qint64 key : keys)
        if (!finance.exec(QStringLiteral("UPDATE chitietUNC SET tenvtts = '', donvitinh = coalesce(?, '') "
                                         "WHERE rowid = ? AND donvitinh = '2'"),
                          {mark, key}))
            return failed(finance, error);
    return sp.release() || failed(finance, error);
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

bool takePickedPaymentOrderLines(Database &finance, Database &work, QVector<qint64> *taken, QString *error)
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
        return failed(finance, error);
    QVector<QVariantList> copies;
    for (const QVariantList &row : rows) {
        if (!finance.exec(QStringLiteral("UPDATE chitietUNC SET donvitinh = '2' "
                                         "WHERE rowid = ? AND coalesce(donvitinh, '') = ''"),
                          {row.first()}))
            return failed(finance, error);
        if (finance.scalar(QStringLiteral("SELECT changes()")).toInt() != 1)
            continue;   // taken by another machine meanwhile
        taken->append(row.first().toLongLong());
        copies.append(row.mid(1));
    }
    const int numberAt = columnIndex(columns, QStringLiteral("chitietctid"));
    const int nameAt = columnIndex(columns, QStringLiteral("tenvtts"));
    const int unitAt = columnIndex(columns, QStringLiteral("donvitinh"));
    Transaction lines(work);
    if (!lines.isActive() || !dropEmptyLastLine(work))
        return failed(work, error);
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
        return failed(work, error);
    if (!marks.commit()) {
        // The copies go again: the marks could not be kept.
        const QString failure = finance.lastError();
        work.exec(QStringLiteral("DELETE FROM chitietcttemp WHERE chitietctid > ?"), {next - copies.size()});
        if (error)
            *error = failure;
        taken->clear();
        return false;
    }
    return true;
}

bool releasePaymentOrderLines(Database &finance, const QVector<qint64> &taken, QString *error)
{
    return setMarks(finance, taken, QString(), error);
}

bool releasePaymentOrderPicks(Database &finance, bool &DachonUNC, QVector<qint64> &taken, QString *error)
{
    if (!DachonUNC)
        return true;
    if (!releasePaymentOrderLines(finance, taken, error))
        return false;
    DachonUNC = false;
    taken.clear();
    return true;
}

bool usePaymentOrderLines(Database &finance, const QVector<qint64> &taken, QString *error)
{
    return setMarks(finance, taken, QStringLiteral("1"), error);
}
