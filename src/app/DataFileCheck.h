#pragma once

#include <QString>

class Database;

// Whether a data file may be used: it exists and is writable, opens, carries
// the columns later versions added, and holds the tables of its kind ("TC",
// "VTTS", "HT", "HTTK"). A file that does not open or cannot be upgraded is
// compacted once and checked again; a second failure is logged.
// Leaves "loicompact" in Noidungthongbao after a failed compaction.
bool KiemtraMDB(const QString &path, const QString &kind, const QString &context);

// Whether an open file holds the tables of a kind ("TC", "VTTS", "HT", "HTTK").
bool dataFileHoldsKind(Database &db, const QString &kind);

bool Cobang(const QString &table, Database &db);
bool Coquery(const QString &query, Database &db);
// Non-empty when a file or folder exists at the path ("name;" per match).
QString Timfile(const QString &path);
