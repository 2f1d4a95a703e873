#pragma once

#include "common/BoundQuery.h"

#include <QString>

class Database;

// The horizontal summary of type (B12-, B13-, B19-, B21-, S83-, S84-) into
// the work table `table` of the work database: the rows built from the input
// reports that phamvi takes (a where clause over baocaoNSCD without the
// type), the stored rows of same-type input reports (not for the books), the
// books grouped per unit with their totals, then numbered with their text
// twins. Runs inside the caller's transaction with the finance file attached
// as "tc", the reference file as "dm" and temp.cand filled. Reports whether
// any row came out.
bool tonghopNgang(Database &work, const QString &type, const BoundQuery &phamvi, const QString &table, bool &anyRow,
                  QString &error);
