#pragma once

#include "vouchers/VoucherRecords.h"

#include <QString>

class LineCatalogs;

// What the cell rules read besides the line.
struct CellContext {
    QString loaict;            // voucher type text
    QString mode;              // edit state (Txtchedorieng)
    QString mucNSNN;           // state-budget item of the line
    bool ghigiamNSCD = false;  // "Ghi giảm NSCĐ" ticked
    QString Nguonmacdinh;
    bool DonviDNHCSN = false, DonviSNCT = false;
    QString Niendo;
    bool lastKeyF5 = false;    // the last key released was F5
    QString Tonkhochon;        // stock of the material picked last, "" when none
    qint64 voucherId = 0;      // the voucher edited (balance check)
    QString ngayctchuan;       // its date, "yyyymmdd"
    bool quantityPicked = false;  // a pick set the quantity: no price keeps the amount
};

struct CellOutcome {
    QString notice;         // shown first: a name that could not be completed
    QString message;        // to show, kind "ok"
    bool refused = false;   // the cell takes its previous value back
    bool ended = false;     // a rule ended the pass before the amounts
    // The pass reached the cash and bank balance step.
    bool reachedBalance() const { return !refused && !ended; }
};

// The line checks on budget items; "" when the line passes.
QString lineBudgetCheck(const VoucherLine &line, const CellContext &ctx);

// The catalogue, asset and material checks of a changed cell (units,
// parties, bank accounts, assets in use, materials, asset groups).
// Asset whose depreciation of the year is recorded: the message, the
// material and asset cells emptied, not refused.
CellOutcome catalogCheck(VoucherLine &line, int column, const CellContext &ctx, LineCatalogs &look);

// Longest text of a cell: the text is cut (columns 5 and 6 trimmed first);
// returns the message when cut, else "".
QString lengthLimit(VoucherLine &line, int column);

// All rules of a changed cell, in order, on the line as the grid holds it
// (the cell already holds its new text). The numeric twins always follow
// the texts, also when a warning ends the pass early.
CellOutcome Kiemtraoluoi(VoucherLine &line, int column, const CellContext &ctx, LineCatalogs &look);
