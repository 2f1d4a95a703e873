#pragma once

#include <QList>
#include <QString>

class Database;

// The figures and texts the asset check's messages are made of.
namespace assetaccount {

// Amounts in a message: whole đồng, "0" for nothing.
QString shown(qint64 thousandths);
// An amount to type: its decimals too, where the card holds part of a đồng.
QString exact(qint64 thousandths);
QString quantityShown(qint64 thousandths);
// What a finance file's lines post to a card's link key: on its cost
// accounts and on 214; lines: any line carries the key.
bool postedTo(Database &db, const QString &schema, qint64 key, qint64 *cost, qint64 *dep, bool *lines);
// The units a line posts to its history row, by its kind and accounts.
qint64 unitsPosted(const QString &kind, const QString &no, const QString &co, qint64 units);
bool isCostAccount(const QString &account);
// yyyymmdd as dd/mm/yyyy.
QString dateShown(const QString &key);
// "dòng 3" or "các dòng 3, 4".
QString lineList(const QList<qint64> &lines);

} // namespace assetaccount
