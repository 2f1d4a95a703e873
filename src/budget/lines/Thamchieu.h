#pragma once

#include <QString>

class Database;
class LineTable;
class Muc4344ByUnit;
struct NSCDContext;

// The message that stops a reference fill of the report on show ("" when
// unit, type and period are all given and the period is known).
QString kiemtraThamchieu(const NSCDContext &ctx, const QString &year);

// The level column a unit type's own figures go to in "B08-" forms.
QString cotCapTheoLoaidonvi(const QString &unitType);

// The reference columns of a request ("muc4344", "dutoan" words): items 43
// and 44 from the books, the approved estimate (the unit's first estimate
// report by id), the "B08-"/"B15-" totals from their four level columns,
// then the total rows when figures were written. `batch`: items 43 and 44
// of every unit, made for a batch of reports (used when it covers the period).
bool Trichsolieukytruoc(NSCDContext &ctx, LineTable &lines, Database &finance, const QString &year,
                        const QString &request, const Muc4344ByUnit *batch = nullptr);
