#pragma once

#include <QString>

// Small file helpers shared by the session dialogs.

bool fileExists(const QString &path);
bool sameFileName(const QString &a, const QString &b);
// The folder of a data set: the finance file's path less "/TCCD<yyyy>.MDB".
QString dataFolderOf(const QString &financeFile);
// The reference file beside a finance file: HT<yyyy>.MDB in its folder.
QString referenceFileOf(const QString &financeFile);
// Copies source over target through a temporary file beside the target that
// is renamed over it, so a failed copy leaves the target whole.
bool copyOver(const QString &source, const QString &target);
// Reopens the five databases on the paths of the state; then the unit's
// options and the shared reference recordsets. False when opening failed.
bool reopenDataSet();
// Rewrites sysmem with the active finance file, the backup map and the year.
void saveSysmem();
