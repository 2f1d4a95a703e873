#pragma once

#include <QStringList>

class Database;

// The last two steps of the account summary, on the work database: the
// raw rows of tonghoptaikhoantemp summed into tonghoptaikhoan by the
// grouping columns (matk taken from matktmp), then the balances at the
// start and the end of the period, each on the side of the larger VND total.
bool groupSummary(Database &work, const QStringList &grouping);
bool computeBalances(Database &work);
