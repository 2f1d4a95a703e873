#pragma once

#include "balances/CarryLines.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// How the closing balances of a year are grouped when they are carried into
// the next year: one key per account prefix, in the order of the accounts.

// Detail dimensions an account's balances are held by (chart flags).
enum CarryDetail {
    ByUnit = 1,        // tenphongban
    ByParty = 2,       // tendoituong
    ByBank = 4,        // tennganhang, SHtaikhoannganhang
    ByCurrency = 8,    // loaitien
    ByFunding = 16,    // tennguonkinhphi
    ByBudgetItem = 32  // mucNSNN, tieumucNSNN
};

struct CarryKey {
    QString prefix;    // first N characters of the account that opened the key
    int digits = 3;    // N: characters of the account kept in matk
    int details = 0;   // CarryDetail flags
};

struct CarryPlan {
    QStringList accounts;      // the year's accounts, in text order
    QStringList spellings;     // every spelling of them as stored (binary distinct)
    QString unevenPairs;       // "\r\n- 331, 3311" lines, empty when none
    QString shortenedNotes;    // "\r\n- Chuyển số dư 3 chữ số cho TK 3311" lines
    QList<CarryKey> keys;      // one per carried prefix, in account order
    CarryLines lines;          // the year's lines, summed as the keys may need them
};

// Reads the chart of the reference file, and the accounts and the year's
// lines of the finance file in one read of the line table, and makes the
// plan. False with the reason in *error when either cannot be read.
bool makeCarryPlan(Database &finance, Database &reference, const QString &year, CarryPlan &plan,
                   QString *error = nullptr);

// The key whose prefix begins the account (case-insensitive), -1 when none;
// the first such key in carry order wins, so no balance is carried twice.
int carryKeyFor(const QList<CarryKey> &keys, const QString &account);

