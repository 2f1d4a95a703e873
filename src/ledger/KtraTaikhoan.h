#pragma once

#include <QString>

// Is the debit/credit pair a known posting pair? Searches the shared list
// Dsqhetaikhoan for a row whose prefixes begin with the first three
// characters of each code (case ignored; an empty code matches every
// prefix); the list is left on the row found.
bool KtraquanheTK(const QString &matkno, const QString &matkco);

// 0: a detail account of the chart (Dstaikhoan is left on its row);
// 1: no account with this code; 2: an account that has sub-accounts.
// The code is compared whole, case ignored, blanks kept.
qint16 KtraTKchitiet(const QString &mataikhoan);
