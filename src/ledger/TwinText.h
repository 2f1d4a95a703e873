#pragma once

#include <QString>

// The text twins of stored thousandths, as Dinhdangso(v / 1000.0, 0) and
// Dinhdangso(v / 1000.0, 2) give them, built without its general steps
// (the ledger passes write one or two per row).
QString twinText0(qint64 thousandths);
QString twinText2(qint64 thousandths);
