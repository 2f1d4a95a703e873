#pragma once

#include <QString>
#include <QVariant>

// Voucher numbers run from 1 to the highest the voucher window's save
// takes; every writer that numbers a voucher stays within them.
inline constexpr qint64 kHighestVoucherNumber = 2147483647;

// "soct BETWEEN 1 AND <highest>": a stored number a voucher may carry.
QString validVoucherNumberSql(const QString &column = QStringLiteral("soct"));

// The number after the highest stored (null: none stored): false when the
// highest allowed is taken.
bool numberAfter(const QVariant &highest, qint64 *next);

// The message when no number of a type is left.
QString numbersUsedUpMessage(const QString &loaict);
