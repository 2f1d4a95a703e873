#pragma once

#include "maintenance/import/ImportRun.h"

// Whether the values a copy takes as they are from the source fit the
// target's whole-number columns (amounts, quantities, links): each a whole
// number within the amount limit, or empty. A text such as 'abc' would be
// stored as it is and sum as 0 in every book. `from` is the source table
// (or a staged copy) read under `alias`. False when a value does not fit:
// the step has failed, naming the table, the row and the column.
bool checkWholeNumbers(ImportRun &run, const QString &table, const QString &from, const QString &alias,
                       const ImportRun::ColumnCopy &cols);
