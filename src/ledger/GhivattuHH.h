#pragma once

#include <QString>

class Database;

// Materials ledger rows of a saved voucher (chungtu.id = idct): a line with
// quantity and unit price that debits a 15x account gives a receipt into the
// debit party's warehouse, one that credits 15x an issue from the credit
// party's. The voucher's former rows are replaced, the stock card of every
// item of the former and the new rows is recomputed and the stock summary of
// the fiscal year niendo rebuilt. Inside the caller's transaction when it
// has one; on a failure nothing changes and the reason is in *error.
bool GhivattuHH(Database &tc, qint64 idct, const QString &niendo, QString *error = nullptr);

// The INSERT of the vattuHH rows of voucher lines on one side: receipts
// (debit 15x) or issues (credit 15x) with a quantity and a unit price. where
// is a further condition on h (chungtu) and c (chitietct); "1" for all.
QString stockPostingSql(bool receipt, const QString &where);
