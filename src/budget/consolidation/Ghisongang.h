#pragma once

#include <QHash>
#include <QString>

class Database;

// The text twins of a horizontal summary's amounts, by report type: twin
// column (lower case, "strf05") -> SQL expression over the row's columns that
// gives its new text (its own text where the rule leaves it). dinhdangso must
// be registered on the connection.
QHash<QString, QString> Ghisongang(const QString &type);

// Writes the twins of every row of table (one UPDATE); columns the table lacks
// are skipped.
bool Ghisongang(Database &db, const QString &table, const QString &type);
