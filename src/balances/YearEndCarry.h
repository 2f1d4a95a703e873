#pragma once

#include "balances/CarryPlan.h"

#include <QString>

class Database;

// The carry of a year's closing balances into the next year's opening
// balances, and the restore of the balances a carry replaced.

// The next year's finance file: every "<year>.mdb" of the path (any letter
// case) with the next year, the extension as it was.
QString nextYearFinancePath(const QString &fileTCCD, const QString &niendo);

// One carried row of the next year's sodudaunam.
struct CarriedBalance {
    QString matk, tenphongban, tendoituong, loaitien, tennguonkinhphi, tennganhang, SHtaikhoannganhang,
        mucNSNN, tieumucNSNN;
    qint64 vndno = 0, vndco = 0, ngoaiteno = 0, ngoaiteco = 0;
};

// The closing balances to carry, from the plan's sums of the year's lines
// and the opening balances, grouped by the plan's keys and the detail
// columns each key keeps: the rows whose VND balance is not zero.
bool closingBalances(const CarryPlan &plan, QList<CarriedBalance> &rows, QString *error = nullptr);

// Writes the next year's opening balances in one transaction: the rows it
// replaces (when there are any) go to sodudaunamluu first. False with the
// reason when anything failed; the file is then as it was.
bool writeCarriedBalances(Database &next, const QList<CarriedBalance> &rows, QString *error = nullptr);

// Rebuilds the year's stock summary of the finance file, then replaces the
// next year's opening stock with the items left in stock (positive quantity
// and value) in one transaction. False with the reason when anything
// failed; the next year's file is then as it was.
bool carryStock(Database &finance, Database &next, const QString &year, QString *error = nullptr);

// The main window's carry: "taikhoan" carries the account balances, any
// other kind the materials stock.
void chuyensodu(const QString &kind);

// The carry of the materials stock.
void Chuyensoduvattu();

// Exchanges sodudaunam and sodudaunamluu of a finance file in one
// transaction.
bool swapSavedBalances(Database &finance, QString *error = nullptr);

// The main window's restore of the previous opening balances.
void Khoiphucsodu();
