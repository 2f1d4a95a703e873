/*
 * Keeps voucher numbers within their range through an SQL condition, a next-number step and a
 * message for when none is left.
 */
#include "ledger/VoucherNumberLimit.h"

#include "common/NumberText.h"

QString validVoucherNumberSql(const QString &column)
{
    return QStringLiteral("%1 BETWEEN 1 AND %2").arg(column).arg(kHighestVoucherNumber);
}

bool numberAfter(const QVariant &highest, qint64 *next)
{
    const qint64 n = highest.isNull() ? 0 : highest.toLongLong();
    // Tested before adding, leaving *next unset on false; null or a negative gives 1.
    if (n >= kHighestVoucherNumber)
        return false;
    *next = qMax<qint64>(n, 0) + 1;
    return true;
}

QString numbersUsedUpMessage(const QString &loaict)
{
    return QStringLiteral("Loại chứng từ %1 đã dùng hết số chứng từ (đến %2), không đánh số được chứng từ mới!")
        .arg(loaict.trimmed(), Dinhdangso(double(kHighestVoucherNumber), 0));
}
