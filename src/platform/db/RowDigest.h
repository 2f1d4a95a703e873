#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
class QCryptographicHash;

// Adds every row of a query to a hash: a tag, then each value with its
// column name and type, so that any change of a stored row changes the
// hash. Columns named in `skipped` (case ignored) are left out. The number
// of rows read goes to *rows. False when the query cannot be read.
bool addRowsToDigest(Database &db, QCryptographicHash &hash, char tag, const QString &sql, const QVariantList &params,
                     int *rows, const QStringList &skipped = {});
