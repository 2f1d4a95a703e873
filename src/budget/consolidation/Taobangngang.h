#pragma once

#include "common/BoundQuery.h"

#include <QString>
#include <QStringList>

class Database;

// The condition on baocaoNSCD that takes the report types of the given
// codes ("B07-", "B08b", ...; letter case ignored); "0" for none.
QString dieukienMaLoai(const QStringList &codes);

// The input report codes a horizontal builder reads for its input type
// ("S84-", "S83-", "B09-", "B17-", "B20-").
QStringList maDauvaoNgang(const QString &inputCode);

// Appends to stage (a table with the definition of the horizontal work
// table) the rows built from the input reports of one type ("S84-", "S83-",
// "B09-", "B17-"): one row per report for the summary books, with the level
// rows of superior offices, and for the public-service summaries.
// The reports are those of the input type in the finance file attached as
// "tc" that satisfy phamvi (a where clause over baocaoNSCD without the type);
// temp.cand gives the earliest/latest flags. Reports and lines are read in
// stored order. columns: the amount columns of the table (lower case).
// False with error set when a statement fails.
bool Taobangngang(Database &work, const QString &inputCode, const BoundQuery &phamvi, const QString &stage,
                  const QStringList &columns, QString &error);

// The rows of the asset summary: one per line of the "B20-" reports that
// phamvi takes (src 0, ref the line's rowid, the row's names, codes and
// amounts f67..f74, t1/t2 the stored order).
QString chonDongTaisan(const BoundQuery &phamvi);
