#pragma once

#include "balances/Sodudaunam.h"

#include <QString>
#include <QStringList>

// The seven balance kinds of the guided entry, for a unit that keeps no
// double-entry accounts. A kind is its position in the list, -1 for none.

QStringList dsLoaiSodu();
// The kind a stored row shows as, by its account; -1 when none fits.
int loaiCuaTaikhoan(const QString &matk);
// Does the list's row of a kind in view mode meet the kind's criterion?
bool dongThuocLoai(const DongSodu &row, int kind);

bool loaiCoTen(int kind);        // the name box is open
bool loaiCoNganhang(int kind);   // the two bank boxes are open
bool loaiBenCo(int kind);        // the amount is a credit balance

// What the four boxes of the guided entry hold.
struct HopTheoLoai {
    QString ten, tennganhang, SHtaikhoan, sotien;
};

// The boxes of a stored row in view mode.
HopTheoLoai hopCuaDong(const DongSodu &row, int kind);

// The checks of a guided save: the lines (each ended by CR LF), "" when
// it may be saved. The kind must be chosen (>= 0).
QString ktraTheoLoai(int kind, const HopTheoLoai &hop);

// Writes the boxes into a row of the kind; a new row also gets the kind's
// account, currency and funding source. A new row's amount goes on its
// kind's side, an edited row's back on the side it was shown from.
void ghiTheoLoai(DongSodu &row, int kind, const HopTheoLoai &hop, bool moi);

// A typed amount that reads as zero ("0", "0,5", "-0", "abc") or blank.
bool laSotienKhong(const QString &text);
