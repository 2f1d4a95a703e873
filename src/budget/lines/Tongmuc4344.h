#pragma once

#include <QString>

class Database;

// Items 43 and 44 of a unit over a period from the books: the voucher lines
// (chitietct with their voucher's date, "yyyymmdd", both ends included) that
// name the unit on either side under the item, less the lines of the item
// that carry the reduction mark (IDNSCD 1). Amounts in thousandths.
struct Muc4344 {
    qint64 muc43 = 0, muc44 = 0;
};

// One pass over the lines with four conditional sums; the unit name is bound.
// False with the reason in *error when the books cannot be read.
bool Tongmuc4344(Database &finance, const QString &unit, const QString &start, const QString &end, Muc4344 *out,
                 QString *error = nullptr);
