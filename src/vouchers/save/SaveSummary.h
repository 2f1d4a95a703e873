#pragma once

#include <QString>

class Database;
class KeptStatements;

// The summary rows by account pair, written on the save's connection (the
// finance file main, the work file attached as "ht") with its kept
// statements, inside the save's transaction.

// The work table tonghopchitietcttemp rebuilt from the work lines.
bool rebuildSavedSummary(KeptStatements &kept, Database &db, QString *error);

// The voucher's rows of tonghopchitietct replaced by those of the work
// table, with its id, numbered 1, 2, ... in their order; a closing
// voucher's get IDnganhangno 9999.
bool storeSavedSummary(KeptStatements &kept, Database &db, qint64 idct, bool closingVoucher, QString *error);
