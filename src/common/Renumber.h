#pragma once

#include <QString>

class Database;

// Makes room for a row stored at a typed position of an ordered short list
// (khoidonvi, loaidonvi, loaict, loaitien) and renumbers all rows 1..n by
// position, equal positions in their previous order. The position must be a
// number; otherwise nothing changes. One transaction.
void Danhlaimatt(int id, const QString &position, const QString &table, const QString &databasePath);

// The same on an open connection, inside the caller's transaction (it opens
// none): false when a step failed, the caller then rolls back.
bool Danhlaimatt(Database &db, qint64 id, double position, const QString &table);
