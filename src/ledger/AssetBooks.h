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
// unrecorded: lines shaped as the import keeps them waiting for their card
// (a link text, link number 0, no card's row of it) but without its record
// are left out of the accounts' side, as recorded ones always are.
bool readAssetBooks(Database &db, const QString &assets, const QString &year, AssetBooks *books, bool unrecorded = false);

// What a voucher's lines that no card is linked to post to 211 (213, 005)
// and to 214; any: it has such a line on those accounts.
struct UnlinkedPosting {
    qint64 cost = 0, dep = 0;
    bool any = false;
    bool operator==(const UnlinkedPosting &o) const { return cost == o.cost && dep == o.dep; }
};
bool readUnlinkedPosting(Database &db, const QString &assets, qint64 voucher, UnlinkedPosting *posting,
                         bool unrecorded = false);

// Whether the finance file holds lines of that shape without a record that,
// all together, post nothing to 211 (213, 005) and to 214: left out, they
// move neither total, so no card can hold what they post.
bool unrecordedWaitingCancel(Database &db, const QString &assets, bool *cancel);
