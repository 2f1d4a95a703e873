#pragma once

#include "books/Inso.h"
#include "books/Sotaisan.h"

// Template file name and preview title of an asset book's volume (tap 1,
// or 2 for the second volume of book 35); for book 37 the template follows
// rieng (separately for each room or section).
QString Tenmautaisan(qint16 maso, int tap, bool rieng);
QString Tieudetaisan(qint16 maso, int tap);

// Some row of book 37 has a room or section: the user may print it
// separately for each.
bool Cobophansotaisan();

// Sets the report control for one volume of an asset book and binds its
// rows. False, with the reason told to the user, when the first volume's
// template is missing.
bool Datbaocaotaisan(ReportControl &report, const DieukienTaisan &dk, int tap, bool rieng, const ThongtinIn &tt,
                     const LuachonIn &lc);
