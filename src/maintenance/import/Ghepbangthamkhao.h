#pragma once

#include <QString>

class ImportRun;

// Merges one catalog of the attached source into the target by its natural
// key: a source row is appended when no target row equals it on every key
// column (null key parts never match), one source row per key (the first),
// with the columns both tables have; plus the per-table and year rules of
// the charts (accounts, budget indexes, asset types, units). Sets *found
// when the source table has rows. Inside the caller's transaction.
bool Ghepbangthamkhao(ImportRun &run, const QString &table, const QString &targetYear, bool *found);

// The year of a reference file from its name (HT2010.MDB gives "2010").
QString referenceYearOf(const QString &path);
