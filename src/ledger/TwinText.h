#pragma once

#include <QString>

// The text twins of stored thousandths, as Dinhdangso(v / 1000.0, 0) and
// Dinhdangso(v / 1000.0, 2) give them, built without its general steps
// (the ledger passes write one or two per row).
QString twinText0(qint64 thousandths);
QString twinText2(qint64 thousandths);
// A quantity's twin, as Dinhdangso(v / 1000.0, 103) gives it: the
// decimals it holds, without trailing zeros ("2,5", "3").
QString twinTextQuantity(qint64 thousandths);

// The same as Latin-1 bytes at the end of buf[kTwinMax], returning where
// they start; they end at buf + kTwinMax, empty for a null text.
constexpr int kTwinMax = 48;
char *twinBytes0(qint64 thousandths, char *buf);
char *twinBytes2(qint64 thousandths, char *buf);
char *twinBytesQuantity(qint64 thousandths, char *buf);
