#pragma once

#include "common/Dieukien.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>

// One column of a pick-list grid: heading and the field it shows.
struct CotThamkhao {
    QString heading;
    QString field;
};

// What a pick list shows: the grid (by its name), caption, columns and the
// rows. Whole-catalog lists are the shared lists themselves, so moving in
// the list moves their current row; the other lists own their rows.
struct DanhsachThamkhao {
    QString grid;
    QString caption;
    QList<CotThamkhao> columns;
    Recordset *shared = nullptr;
    Recordset owned;
    Recordset *rows() { return shared ? shared : &owned; }
};

// Grid names of the pick-list window, in the order Enter tests them.
QStringList luoiThamkhao();
// Columns of a grid (empty for an unknown grid and the assets-in-use grid).
QList<CotThamkhao> cotCuaLuoi(const QString &grid);

bool laKhoaDoituongPhongban(const QString &key);

// Prepares the list of a key and scope for the pick-list window; false for
// the parties and units keys (their own pickers) and unknown keys. The
// target's name picks the revenue or expenditure part of the budget index
// for voucher-line boxes. For "UNC" it clears the marks of earlier picks.
bool chuanbiDanhsach(DanhsachThamkhao &list, const QString &key, const QString &scope,
                     const QString &targetName);

// Positions the list on the first row that meets the first non-empty
// criterion and sets Dieukientim (see the pick-list service).
void dinhviDanhsach(Recordset &rs, const Dieukien &c1, const Dieukien &c2, const Dieukien &c3);

// F3: the next row that meets Dieukientim; the row stays when none does.
void timTiep(Recordset &rs);

// The text a grid shows in the current row's column (1-based).
QString textCot(const Recordset &rs, const QList<CotThamkhao> &columns, int column);

// A choice in a grid. Writes the result slots and returns true when the
// window closes; false with *refusal set when the row is refused (leaf
// check), or false with no refusal for the payment-order marks.
bool chonHang(const QString &grid, Recordset &rs, const QString &callerState, QString *refusal);

// Height in twips of a pick-list grid showing whole rows in at most 2390
// twips (rowHeight in twips, headLines the number of heading lines).
int chieucaoLuoi(int rowHeight, int headLines);
