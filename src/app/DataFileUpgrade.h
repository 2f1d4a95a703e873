#pragma once

#include <QString>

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

// The identity the fixed-assets file at `path` carries; "" for none, or for a
// file that cannot be read.
QString dataSetIdentityOf(const QString &path);
// A file put in place of this data set's own (a restore of a backup made
// before files carried an identity) is this data set: it takes the identity
// of the file it replaces, in one transaction. True when it is written, or
// when there is none to take.
bool takeDataSetIdentity(const QString &path, const QString &identity);
