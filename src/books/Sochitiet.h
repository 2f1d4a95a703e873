#pragma once

#include "books/Soquy.h"

// Book codes of the detail books of one account.
namespace maso {
constexpr qint16 Chitiettaikhoan = 8, Chitietngoaite = 9, ChitietMLNSCD = 10, ChitietMLNSNN = 11, ChiNSCQCD = 30;
}

bool laSochitiet(qint16 maso);

// What a built detail book gives the print besides its rows; in thousandths.
struct KetquaChitiet {
    qint64 sodong = 0;
    qint64 Tongluykeno = 0, Tongluykeco = 0;   // book 8: cumulative totals of the year
};

// Builds book 8, 9, 10, 11 or 30 of the account dk.taikhoan in soquytienmat
// of the work database: the period's lines of the account (debit side in
// sotienvndno, credit side in sotienvndco, the counter account in
// sohieuctco), labelled by unit and party (8, 9) or by budget item and
// sub-item (10, 11, 30), and an opening row "Số dư đầu kỳ" per group from
// the account summary (none for 30). A line is labelled and filtered by the
// party and unit of its side of the account: a party or unit text keeps the
// lines whose party (unit) on that side contains it, and the opening rows of
// that party (unit). Amounts stay in thousandths. One transaction: on failure
// nothing is kept, the reason is in *loi and the result is false.
bool Lapsochitiet(const DieukienSo &dk, KetquaChitiet *kq, QString *loi);

// The statement the report reads: the rows by group, the opening row first,
// then by date, with the running balance of the group on its side (soduno,
// soduco) and the rows numbered 1, 2, 3 ... in chitietctid.
QString Nguonsochitiet();
