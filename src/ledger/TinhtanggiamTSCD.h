#pragma once

#include <QString>

class Database;

// Movement figures of year nam ("yyyy") for each asset of TSCDtemp in the
// work database ht, from the history (chitietNGHM) of the fixed-assets file
// vtts: nam1/nam2 quantity and cost at the start, nam3..nam6 added and
// removed, nam7/nam8 at the end, quycach the voucher references and phukien
// the reasons of the year's cost movements. nam10 1 takes the year-end
// figures alone. Assets with nothing to report are removed from TSCDtemp.
// On a failure TSCDtemp is left as it was and the reason is in *error.
bool TinhtanggiamTSCD(Database &ht, Database &vtts, const QString &nam, QString *error = nullptr);
