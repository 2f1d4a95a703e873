#pragma once

#include <QString>

class Database;

// Merges the rows of a summary book per unit, in table (its rows as the
// builder left them): the "(T)- " mark goes to every row of a unit that has a
// marked row; rows naming a unit of the unit list (alone or behind "CĐCS-",
// "CĐTCS-", "CĐTN-", "(T)- ") take its code, sort key and block; then one row
// per level code, block, code, display name and sort key with the amounts
// summed, in the order the book is printed. units is "schema.table" of the
// unit list (tenphongban, maphongban, matt, khoidonvi); run inside the
// caller's transaction.
bool Gopdongdonvi(Database &db, const QString &table, const QString &units);

// The f-columns a summary book sums per unit.
QStringList cotGopSocai();
