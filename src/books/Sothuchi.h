#pragma once

#include "books/Soquy.h"

namespace maso {
constexpr qint16 Thuchicdcs = 29;
}

// Builds the receipts-and-payments book of a grassroots union in
// soquytienmat of the work database: the period's voucher lines of union
// budget items 22 to 39 (reducing lines negated), receipts (mucnsnn '1',
// items 22 to 26) and payments ('2', items 27 to 39) numbered separately in
// chitietctid, and one opening row of item 26 worth A + B - C: the year's
// opening of item 26, the receipts of items 22 to 25 and the payments of
// items 27 to 37 but 30, 32 and 34 from 1 January to the day before the
// period. A, B and C land in kq->Dunodauvnd, Ducodauvnd and Ducodaunt.
// A ticked unit filter with a name keeps the lines where either side carries
// that unit. One transaction; false with *loi on failure, nothing changed.
bool Lapsothuchi(const DieukienSo &dk, KetquaSo *kq, QString *loi);

// The statement the report of the book reads, in print order.
QString Nguonsothuchi();
