#pragma once

#include <QString>

class QSqlError;
struct sqlite3;

// What the user reads of a database engine error: Vietnamese words for the
// engine's result code (primary or extended), then the engine's own text in
// brackets for support. Code 0 (no engine error known) leaves the text as it is.
QString engineErrorText(int code, const QString &engineText);

// The same for the last error of a raw connection.
QString engineErrorText(sqlite3 *db);

// The same for an error the Qt driver reports.
QString engineErrorText(const QSqlError &error);
