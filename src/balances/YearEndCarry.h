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
    bool loaitienNull = false;
    qint64 vndno = 0, vndco = 0, ngoaiteno = 0, ngoaiteco = 0;
};

// Builds the account summary of the whole year once (every account, every
// detail column a key needs) and groups it by the plan's keys into the
// closing balances to carry: the rows whose VND balance is not zero.
bool closingBalances(const CarryPlan &plan, const QString &year, QList<CarriedBalance> &rows,
                     QString *error = nullptr);

// Writes the next year's opening balances in one transaction: the rows it
// replaces (when there are any) go to sodudaunamluu first. False with the
// reason when anything failed; the file is then as it was.
bool writeCarriedBalances(Database &next, const QList<CarriedBalance> &rows, QString *error = nullptr);

// The main window's carry: "taikhoan" carries the account balances.
void chuyensodu(const QString &kind);

// Exchanges sodudaunam and sodudaunamluu of a finance file in one
// transaction.
bool swapSavedBalances(Database &finance, QString *error = nullptr);

// The main window's restore of the previous opening balances.
void Khoiphucsodu();
