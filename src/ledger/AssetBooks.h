#pragma once

#include <QString>

class Database;

// The asset register against the finance file's accounts at the end of a
// year: every card's cost and depreciation then, and the balances of 211
// (213, 005) and 214 in the finance file (the connection's main schema),
// opening balances and lines together. Amounts in thousandths.
struct AssetBooks {
    qint64 cardCost = 0, cardDep = 0;
    qint64 accountCost = 0, accountDep = 0;
    bool costMatches() const { return cardCost == accountCost; }
    bool depMatches() const { return cardDep == accountDep; }
};
bool readAssetBooks(Database &db, const QString &assets, const QString &year, AssetBooks *books);

// What a voucher's lines that no card is linked to post to 211 (213, 005)
// and to 214; any: it has such a line on those accounts.
struct UnlinkedPosting {
    qint64 cost = 0, dep = 0;
    bool any = false;
    bool operator==(const UnlinkedPosting &o) const { return cost == o.cost && dep == o.dep; }
};
bool readUnlinkedPosting(Database &db, const QString &assets, qint64 voucher, UnlinkedPosting *posting);
