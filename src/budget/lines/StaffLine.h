#pragma once

#include "budget/lines/LineTable.h"

struct NSCDContext;

// Fills the header from the working unit's profile (read from the reference
// file) and writes the staff figure into line 17, 18 or 19 of the unit's own
// report (adding or editing only; a report of another unit is left alone).
bool Khoitaodongcanbo(NSCDContext &ctx, LineTable &lines, Database &reference);

// The staff line of a report type for a unit type ("" for none).
QString dongCanbo(const QString &type, const QString &unitType);
