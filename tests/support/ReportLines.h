#pragma once

#include <QString>
#include <QStringList>

class Database;

// Report lines of chitieuNSCDtemp written and read as short texts:
// "22/00=1000;I/A=0" gives item/sub-item=amount in whole units of one
// amount column (its twin written to match). The lines are numbered
// (stt) in the order given.
bool putLines(Database &work, const QString &spec, const QString &column = QStringLiteral("Soquyettoan"));
// "item/sub-item=amount" of every line (amount in whole units, "null" for
// Null), in stt order, optionally only the keys listed.
QStringList readLines(Database &work, const QString &column = QStringLiteral("Soquyettoan"),
                      const QStringList &keys = {});
// The id of the first line of a key "item/sub-item".
qint64 lineId(Database &work, const QString &key);
