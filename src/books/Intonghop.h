#pragma once

#include "books/Inso.h"

// Template and preview title of a summary book (7, 13, 14, 15, 22, 28, 44)
// for the choices made; *dinhdang receives the section formats the choice
// sets (slots 0 to 3, empty when none).
struct MauTonghop {
    QString tep, tieude;
    QStringList dinhdang;
};
MauTonghop Chonmautonghop(const DieukienSo &dk, const LuachonIn &lc);

// "1111 : <name of 111> - <name of 1111>" from the chart of accounts.
QString Tentaikhoanin(const QString &taikhoan);

// Sets the report control for one print of a summary book and binds its
// rows. False, with the reason told to the user, when the template is missing.
bool Datbaocaotonghop(ReportControl &report, const DieukienSo &dk, const ThongtinIn &tt, const LuachonIn &lc);
