#pragma once

#include <QString>

class Database;

// Creates in target an empty table with the definition (fields, types,
// defaults, keys, indexes) of a source table under a new name. False on any
// error, leaving the target unchanged; an existing table is never touched.
// An index "<source>_x" becomes "<new>_x"; another index keeps its name, or
// is prefixed with "<new>_" when the name is taken.
bool Copycautrucbang(Database &source, Database &target, const QString &sourceTable, const QString &newTable);

// Field names of a table joined by ",", without the key field "id".
QString Dsachtruong(const QString &table, Database &db);
