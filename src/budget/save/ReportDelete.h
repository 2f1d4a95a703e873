#pragma once

#include <QString>

// "&Xoá" in view mode: deletes report `id` of a register with its lines
// and, for the working unit's own settlement, its closing vouchers of the
// period, and stamps the finance file; one transaction on the session's
// data set. The report's type, unit and period are read from its stored
// header. Returns false (error set) when anything failed: then nothing is
// deleted. A report another machine deleted already sets *gone, with the
// message to show as the error; so does a commit the disk failed, after
// which the report may be gone (the message says so).
bool Xoabaocao(const QString &book, qint64 id, const QString &workingUnit, QString *error = nullptr,
               bool *gone = nullptr);

// The question before a row of a horizontal report is deleted, from the
// texts of its first five columns.
QString cauhoiXoadong(const QStringList &columns);

// Deletes one row (by its work-table id) of the horizontal work table
// `table` of the report being entered.
bool Xoadongbaocao(const QString &table, qint64 rowId, QString *error = nullptr);
