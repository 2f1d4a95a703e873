#pragma once

#include "balances/Sodudaunam.h"

#include <QString>

// Rules of the opening-balance grid's cells and rows.

// What a typed cell becomes (abbreviations of units, parties, currencies,
// banks and funding sources; the union budget item look-up; arithmetic and
// thousands grouping of amounts; the account check). The row takes the
// cell and its companion cells. Returns the message to show (an account
// missing from the chart, whose cell is then emptied; an amount that does
// not read within range, which the row does not take), else "".
// app().Timthay tells whether an abbreviation or item was found. A party
// found on leaving the cell replaces the unit; on Enter (byEnter) it fills
// only an empty unit cell.
QString nhapOSodu(DongSodu &row, int column, const QString &text, bool byEnter = false);

// Looks up the union budget item of the row's item and sub-item (an empty
// sub-item becomes "00") and fills its name; true when found.
bool timMucNSCD(DongSodu &row);

// The check when the account column is left while adding or editing:
// "" for a detail account or an empty cell.
QString ktraTaikhoanKhiRoi(const QString &matk);

// The checks of a grid row before it is saved: the lines to show (each
// ended by CR LF), "" when the row may be saved. Fills the defaults of an
// empty currency and funding source.
QString ktraDongSodu(DongSodu &row);

// The message of a refused save: "(căn trái)" and the lines.
QString thongbaoKtra(const QString &lines);

// The defaults every written row gets.
void datMacdinhSodu(DongSodu &row);
