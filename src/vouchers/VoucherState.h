#pragma once

#include <QString>

// State of the voucher subsystem shared by its windows (voucher entry,
// the voucher search and its results).
struct VoucherState {
    qint64 IDhientai = 0;   // voucher to return to after the list is reopened; 0 = none
    QString Chedotracuu;    // mode of the search: "timkiem-nap" from voucher entry, "kiemtra", ""
    QString Manvtruoc;      // business code of the voucher shown when the last entry started
};

VoucherState &vouchers();
