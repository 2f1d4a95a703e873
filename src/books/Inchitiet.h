#pragma once

#include "books/Inso.h"
#include "books/Sochitiet.h"

// Template and preview title of a detail book (8, 9, 10, 11, 30) for the
// choices made.
struct MauChitiet {
    QString tep, tieude;
};
MauChitiet Chonmauchitiet(const DieukienSo &dk, const LuachonIn &lc);

// Sets the report control for one print of a detail book and binds its rows.
// False, with the reason told to the user, when the template is missing.
bool Datbaocaochitiet(ReportControl &report, const DieukienSo &dk, const KetquaChitiet &kq, const ThongtinIn &tt,
                      const LuachonIn &lc);
