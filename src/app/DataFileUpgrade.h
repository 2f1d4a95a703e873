#pragma once

class Database;

// Materials movements of finance files made before they were numbered:
// the table vattuHH without its own key ID.
bool needsMaterialsId(Database &db);
// Rebuilds vattuHH with ID INTEGER PRIMARY KEY AUTOINCREMENT first, each
// movement keeping its row number as ID, in one transaction. The indexes
// are made again by the data-file check from the template.
bool addMaterialsId(Database &db);

// A fixed-assets file without its identity (khoa.madulieu): a new data set,
// or one made before files carried it.
bool needsDataSetIdentity(Database &db);
// Gives it one, random, in one transaction (a khoa row is added when the
// file has none); an identity already there is kept.
bool giveDataSetIdentity(Database &db);
