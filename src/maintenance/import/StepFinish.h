#pragma once

#include "maintenance/import/ImportSteps.h"

#include <QVariantList>

class ImportRun;

// Counts one change in the target's stamp row (khoa or thongtinchung),
// commits, closes the step's connections and compacts the target; fills
// the outcome and sets done to -1 after a commit.
void finishStep(ImportRun &run, const QString &stampTable, StepOutcome &outcome, int &done);

// Whether the target already holds a row equal on the columns given to the
// source's first row (by id) of the table; *found false when the source
// table has no row. False (step failed) when a query failed.
bool firstRowPresent(ImportRun &run, const QString &table, const QStringList &columns, bool *found,
                     bool *sourceHasRows);

// Asks a yes/no question; true for "yes".
bool askYes(const QString &question);
