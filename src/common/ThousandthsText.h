#pragma once

#include <QString>

// The Vietnamese notation of an amount in whole thousandths, rounded to
// whole units (halves to the even neighbour): what
// Dinhdangso(thousandths / 1000.0, 0) writes ("" for zero), worked out on
// the integer.
QString thousandthsText(qint64 thousandths);
