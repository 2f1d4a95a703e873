#pragma once

class Database;

// Materials movements of finance files made before they were numbered:
// the table vattuHH without its own key ID.
bool needsMaterialsId(Database &db);
// Rebuilds vattuHH with ID INTEGER PRIMARY KEY AUTOINCREMENT first, each
// movement keeping its row number as ID, in one transaction. The indexes
// are made again by the data-file check from the template.
bool addMaterialsId(Database &db);
