#pragma once

#include <QString>

class Database;

// What the saved lines of a voucher move (each flag only ever set).
struct PostingFlags {
    bool Cotangtaisan = false;   // debits 211/213/005 with an item and a quantity
    bool Cogiamtaisan = false;   // credits 211/213/005 with an asset link
    bool Covattu = false;        // debits or credits 15x with an item, price and quantity
    bool Lanhapvattu = false;    // the last such line is a receipt
    bool Cothutienmat = false;   // debits 111
    bool Cochitienmat = false;   // credits 111
};

// Scans the lines of voucher idct in chitietct of the finance file. A
// payment order (loaict "Lập phiếu UNC") is not scanned.
bool KtrabuttoanVTTS(Database &tc, qint64 idct, const QString &loaict, PostingFlags *flags,
                     QString *error = nullptr);

// An account on the asset side: 211, 213 or 005.
bool isAssetAccount(const QString &account);
