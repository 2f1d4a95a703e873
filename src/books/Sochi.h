#pragma once

#include "books/Soquy.h"

#include <QStringList>

// Book codes of the spending and revenue books analysed by budget sub-item.
namespace maso {
constexpr qint16 ChiNSNN = 21, Chiduan = 23, Chikinhdoanh = 24, ChiNSCD = 27, Thusunghiep = 31;
}

bool laSochi(qint16 maso);
// State-budget books (21, 23) analyse by the state sub-item, the others by
// the union sub-item.
bool laSochiNSNN(qint16 maso);

// Builds book 21, 23, 24, 27 or 31 in soquytienmat of the work database: one
// opening row per budget item (and unit/party when those boxes are ticked)
// with the opening amount of each of the 15 analysis columns in TMnn and
// SODUTMnn, then the period's lines of the book's account, each signed
// amount in sotienvndno and in the column of its sub-item. The opening
// covers the year's opening balances and, for 27 and 31, the lines from
// 1 January to the day before the period. Amounts in thousandths.
// *cot receives the sub-item of each column ("01" to "15" for the union
// books; for 21 and 23 the first 15 state sub-items in order, "" past the
// last). One transaction; false with *loi on failure, nothing changed.
bool Lapsochi(const DieukienSo &dk, QStringList *cot, qint64 *sodong, QString *loi);

// The statement the report of the book reads, in print order.
QString Nguonsochi();
