#pragma once

#include "budget/print/NSCDPrintTable.h"

class Database;
class ReportControl;
struct BaocaoIn;
struct Hosodonvi;

// The approval notice that follows a report received from another unit.

// Whether a notice follows the printed report.
bool Cothongbao(const BaocaoIn &bc, const Hosodonvi &profile);

// Adapts the printed rows for the notice: the consolidated summaries print
// from item 22 on; a settlement (B07-) folds item 46 into item 26 in the
// work table (one transaction). `source` is the report's row query on entry
// and the notice's on return. False with the engine's text in *error.
bool Chuanbithongbao(Database &work, const QString &type, QString *source, QString *error);

// The notice template of a type; invalid for a type outside the six, whose
// notice runs on the report's own template.
MauBaocao Mauthongbao(const QString &type);

// The period wording and kind word of a notice.
QString Thoigianthongbao(const QString &type, const QString &period, const QString &niendo);

// Every formula of the notice: slots 0 to 60 cleared, the window 30 lower
// and 40 further right, the signature block, the heading and opening
// sentence, the remarks and, for a public-service unit (B09-, B17-), its
// figures from the report's lines and its union budget report's figures,
// read from `finance` with bound values.
void Datcongthucthongbao(ReportControl &report, const BaocaoIn &bc, const Hosodonvi &profile, const QString &niendo,
                         Database &finance);
