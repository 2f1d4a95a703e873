#pragma once

#include "ledger/Mochungtu.h"

#include <QString>

class Database;

// The number typed in the voucher-number box while viewing: its value when
// the trimmed text is a whole number above 0, else 0.
qint64 typedVoucherNumber(const QString &text);

// The first voucher of a list (in list order) whose number is soct. False
// when none is listed or the read fails (*error tells which).
bool findVoucherNumber(Database &db, const VoucherListQuery &list, qint64 soct, qint64 *id,
                       QString *error = nullptr);
