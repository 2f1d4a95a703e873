#pragma once

#include <QString>

class ImportRun;

// What a target file holds of other machines' files. Every import records
// in the target's table importmap, for each parent row it appended, the
// identity of the source table, the row's id there and its id here. A table
// of a source counts as imported before when the target holds a record of
// that identity, or holds the source's first row (a copy of the target's own
// file, such as a backup generation, has no record but holds that row).

// Identity of a table of an attached file (schema "src", ...): a digest of
// its first row (lowest id) on the columns that name it. "" when the table
// has no row; false (step failed) when it cannot be read.
bool sourceIdentity(ImportRun &run, const QString &schema, const QString &table, QString *identity);

// Whether the target holds a record of that identity for the table.
bool importedBefore(ImportRun &run, const QString &identity, const QString &table, bool *found);

// Whether the target holds the source table's first row (lowest id), equal
// on the columns that name it: a voucher's number, date and amount text; a
// report's unit, unit type, period and type; a card's name and number. The
// row's values that are not empty, joined, in *row when it does.
bool firstRowHeld(ImportRun &run, const QString &table, bool *found, QString *row);

// Records the parents a copy group just appended (the map of Chepbangdoiid).
bool recordImport(ImportRun &run, const QString &identity, const QString &parentTable);

// Rows of a table of the source.
qint64 sourceRowCount(ImportRun &run, const QString &table);

// "<what> (<rows> <unit>): dữ liệu này đã được nhập trước đây, không nhập lại.",
// then " Đã có trong dữ liệu: <unit> <held>." when a first row was found held.
QString alreadyImportedText(const QString &what, qint64 rows, const QString &unit, const QString &held = {});
