#pragma once

#include "platform/db/Recordset.h"

#include <QString>

#include <functional>

// The shared read-only reference lists, opened once per data set.
struct Dsthamkhao {
    Recordset Dschutat, Dsphongban, Dsloaidoituong, Dsdoituong, Dsnguonkp, Dsloaict, Dsloaitien,
        Dsnganhang, Dstaikhoan, DsMLNSNN, Dsloaikhoan, DsMLNSCD, Dsloaidonvi, Dskhoidonvi,
        Dsloaivattu, Dsloaits, Dsqhetaikhoan;
};

Dsthamkhao &ds();

// The list of a key ("Bangdoituong", ... compared without regard to case),
// or nullptr for a key without a shared list.
Recordset *dsTheoKhoa(const QString &key);

// SQL of the budget index kept for the unit's kind.
QString sqlMLNSCD(bool donvichung, bool donviSNCT, bool donviDNHCSN);

// Opens all lists from the current data set and prepares the pickers of
// the units and parties used in voucher lines. A list that fails to open
// keeps what it held; false when any failed (the reason in *error).
bool Mobangthamkhao(QString *error = nullptr);

// Re-binds the voucher-type list of an open voucher-entry window.
void Naplaidanhmuc(const QString &key);
// Installed by voucher entry: re-binds its voucher-type list to Dsloaict.
void setLoaictRebinder(std::function<void()> rebinder);
