#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

class Database;

// The year's voucher lines as the carry needs them, from one read of the
// line table: every account spelling the lines hold, and the lines' signed
// sums (debit positive) by account spelling, cash-exchange test and the
// detail texts that any key of the account could keep.

constexpr int kCarryDetailCount = 8;

// A detail column of sodudaunam, the chart flag that keeps it and its
// columns on a voucher line (debit side, credit side).
struct CarryDetailColumn {
    const char *name;
    int flag;
    const char *debit, *credit;
};
extern const CarryDetailColumn kCarryDetails[kCarryDetailCount];

struct CarryLineSum {
    std::string account;                     // as stored
    int exchange = 0;                        // the cash-exchange test: 1, 0, or -1 without a value
    std::string texts[kCarryDetailCount];    // kept details as read ('' for the others and NULL)
    qint64 v = 0, f = 0;                     // VND and foreign-currency sums
};

struct CarryLines {
    std::vector<std::string> spellings;      // every account of every line, binary distinct
    std::vector<CarryLineSum> sums;          // of the lines of the year's vouchers
};

// Reads the lines of the finance file once. detailsOf gives the detail
// flags any key could keep for an account spelling (asked once each);
// chartDetails, the flags the chart holds at all. False with the reason
// when the lines cannot be read.
bool readCarryLines(Database &finance, const QString &year, int chartDetails,
                    const std::function<int(const QString &account)> &detailsOf, CarryLines &out,
                    QString *error = nullptr);
