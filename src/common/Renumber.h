#pragma once

#include <QString>

// Makes room for a row stored at a typed position of an ordered short list
// (khoidonvi, loaidonvi, loaict, loaitien) and renumbers all rows 1..n by
// position, equal positions in their previous order. The position must be a
// number; otherwise nothing changes. One transaction.
void Danhlaimatt(int id, const QString &position, const QString &table, const QString &databasePath);
