#pragma once

#include "maintenance/import/ImportSteps.h"

class ImportRun;

// Counts one change in the target's stamp row when the run changed rows.
void countChange(ImportRun &run, const QString &stampTable);

// Counts one change in the target's stamp row (khoa or thongtinchung),
// commits, closes the step's connections and compacts the target; fills
// the outcome (the run's notes after a commit) and sets done to -1 after a commit.
void finishStep(ImportRun &run, const QString &stampTable, StepOutcome &outcome, int &done);

// Asks a yes/no question; true for "yes".
bool askYes(const QString &question);
