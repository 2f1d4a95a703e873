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

// A card's history row as its recompute reads them (by date, then id).
struct HistoryRow {
    qint64 id = 0;
    QString link;                    // its link key, as stored
    QString code, date;              // the voucher's number and date as shown, trimmed
    QString key;                     // its date, yyyymmdd
    QString kind;                    // LoaichitietNGHM
    qint64 units = 0, cost = 0, dep = 0;            // what it moves
    qint64 held = 0, costAfter = 0, depAfter = 0;   // the running figures after it
    bool below() const { return held < 0 || costAfter < 0 || depAfter < 0; }
    bool yearly() const { return kind.startsWith(QLatin1String("haomonnam"), Qt::CaseInsensitive); }
};
// The card's history rows in the fixed-assets file of schema, in that order.
bool readHistory(Database &db, const QString &schema, qint64 card, QList<HistoryRow> *rows);

// A history row in the order a card's recompute reads them: its date
// (yyyymmdd), the units it moves, and the units, cost and depreciation after it.
struct RunningFigures {
    QString date;
    qint64 units = 0, held = 0, cost = 0, dep = 0;
};
// Where row i takes the card's last units and the card, once the rows of
// that date that move no units are read too, holds cost or depreciation
// while units come back later: the row whose figures it then holds; else -1.
qsizetype leftUnderLaterUnits(const QList<RunningFigures> &rows, qsizetype i);

} // namespace assetaccount
