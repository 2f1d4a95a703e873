#pragma once

#include <QVariant>

struct sqlite3_stmt;

// Values between a statement run on the engine directly and QVariants, the
// way the Qt SQL driver moves them, so that such a statement reads and
// writes what the same statement through QSqlQuery would.

// Binds parameter `at` (from 1): a null text, byte array or date and an
// invalid variant as NULL. The engine's result code.
int bindQtValue(sqlite3_stmt *s, int at, const QVariant &v);

// Column `column` of the current row: NULL as a null text.
QVariant columnQtValue(sqlite3_stmt *s, int column);
