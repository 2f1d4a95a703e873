#pragma once

#include <QString>

class Database;

// Fixed-asset rows of a saved voucher (chungtu.id = idct): its asset lines
// become increases or decreases of the asset cards, a line that records a new
// asset opens its card. The voucher's former rows are reversed and replaced,
// the asset figures recomputed for the fiscal year niendo. Inside the
// caller's transaction when it has one; on a failure nothing changes and the
// reason is in *error.
bool GhiTSCD(Database &tc, qint64 idct, const QString &niendo, QString *error = nullptr);
