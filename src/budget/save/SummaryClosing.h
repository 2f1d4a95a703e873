#pragma once

#include "budget/NSCDContext.h"

#include <QList>

class Database;
class NSCDConnection;

// "CT kết chuyển": the closing vouchers of a summary settlement book ("S84-").

// The refusal of closing the book of `type` for `period` ("" when it may be
// closed): another type, nine months, or closing vouchers of another kind of
// period already made this year. The unit's own settlement vouchers never count.
QString KiemtraCTketchuyen(Database &db, const QString &type, const QString &period, const QString &year);

// The closing vouchers of the period (the unit's own left out); the period
// is matched as a whole ("Quý I" is not part of "Quý II").
QList<qint64> chungtuKetchuyenKy(Database &db, const QString &period, const QString &year);

// The question before they are replaced.
QString cauhoiThayCTketchuyen(const QString &period, const QString &year);

// Deletes those vouchers and runs the generator (kinds 1, 3 before 2012,
// 5 to 9) inside the caller's transaction.
bool TaoCTketchuyen(NSCDConnection &c, const NSCDContext &ctx, const QList<qint64> &replaced, const QString &year);

// Makes the period's closing vouchers in one transaction of c, replacing
// the period's vouchers read again under the lock, and returns what the
// user is told: done, the generator's refusal, or the failure (a commit
// the disk failed tells that the vouchers may be stored).
QString lapCTketchuyen(NSCDConnection &c, const NSCDContext &ctx, const QString &year);

// Tests the generator's kinds in the order they are asked for.
QList<int> kindsCTketchuyen(const QString &year);
