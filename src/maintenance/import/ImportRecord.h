#pragma once

#include <QString>

class ImportRun;

// What a target file holds of other machines' files. Every import records
// in the target's table importmap, for each parent row it appended, the
// identity of the source table, the row's id there and its id here. A table
// of a source counts as imported before when the target holds a record of
// that identity: rows the target made itself never do, however alike.

// Identity of a table of an attached file (schema "src", ...): a digest of
// its first row (lowest id) on the columns that name it. "" when the table
// has no row; false (step failed) when it cannot be read.
bool sourceIdentity(ImportRun &run, const QString &schema, const QString &table, QString *identity);

// Whether the target holds a record of that identity for the table.
bool importedBefore(ImportRun &run, const QString &identity, const QString &table, bool *found);

// Records the parents a copy group just appended (the map of Chepbangdoiid).
bool recordImport(ImportRun &run, const QString &identity, const QString &parentTable);

// Rows of a table of the source.
qint64 sourceRowCount(ImportRun &run, const QString &table);

// "<what> (<rows> <unit>): dữ liệu này đã được nhập trước đây, không nhập lại."
QString alreadyImportedText(const QString &what, qint64 rows, const QString &unit);
