#pragma once

#include <QString>

#include <array>

// The F6 memories of voucher entry: the header memory, the line memory with
// its tag (slot 25), the bank-and-budget memory and the backups. They last
// for the run of the program, across closing and reopening the window.
struct NapMemories {
    std::array<QString, 11> Nhodauphieu;
    std::array<QString, 26> Bangnhodong;
    std::array<QString, 10> Nhophu, Nhophucu;
    std::array<QString, 25> Dongnhocu;
};

// State of the voucher subsystem shared by its windows (voucher entry,
// the voucher search and its results).
struct VoucherState {
    qint64 IDhientai = 0;   // voucher to return to after the list is reopened; 0 = none
    QString Chedotracuu;    // mode of the search: "timkiem-nap" from voucher entry, "kiemtra", ""
    QString Manvtruoc;      // business code of the voucher shown when the last entry started
    NapMemories memories;   // kept by the voucher window when it closes
};

VoucherState &vouchers();
