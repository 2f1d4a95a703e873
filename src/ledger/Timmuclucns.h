#pragma once

#include <QString>

class Recordset;

// Completes a budget coordinate typed in three boxes: the first code (item
// or state-budget type; tenhop1 is that box's control name), the second
// code (sub-item or section) and the description, whose caret the
// abbreviation step uses. The list is DsMLNSCD or DsMLNSNN (codes muc,
// tieumuc) or Dsloaikhoan (codes loai, khoan); it is left on the row found.
// app().Timthay tells whether the boxes were filled from a row.
void Timmuclucns(QString &ma1, const QString &tenhop1, QString &ma2, QString &chitieu, int &caret,
                 Recordset &danhsach);
