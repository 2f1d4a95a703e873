#pragma once

#include "common/BoundQuery.h"

#include <QString>
#include <QStringList>

class Database;

// The input report codes a horizontal builder reads for its input type
// ("S84-", "S83-", "B09-", "B17-", "B20-").
QStringList maDauvaoNgang(const QString &inputCode);

// Appends to stage (a table with the definition of the horizontal work
// table) the rows built from the input reports of one type: one row per
// report for the summary books, with the level rows of superior offices, and
// for the public-service summaries; one row per asset line of "B20-" reports.
// The reports are those of the input type in the finance file attached as
// "tc" that satisfy phamvi (a where clause over baocaoNSCD without the type);
// temp.cand gives the earliest/latest flags. Reports and lines are read in
// stored order. columns: the amount columns of the table (lower case).
// False with error set when a statement fails.
bool Taobangngang(Database &work, const QString &inputCode, const BoundQuery &phamvi, const QString &stage,
                  const QStringList &columns, QString &error);
