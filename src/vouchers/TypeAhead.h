#pragma once

#include "vouchers/VoucherRecords.h"

#include <QString>

// Type-ahead in the line grid: the last word of a cell completed against
// the shared list its column holds, and the related cells filled.
struct TypeAheadResult {
    bool found = false;   // a list row matched (Timthay)
    QString message;      // to show, kind "ok"; the cell then keeps its text
};

// Tudongdien: completes the cell of `column` of the line (its last word,
// wherever the caret stood) and fills the cells that go with the row.
// Columns without a list: nothing.
TypeAheadResult Tudongdien(VoucherLine &line, int column);

// The description being typed, at its caret, after Enter, Space or comma
// (Thaychutat key codes): the abbreviations, then the parties, then the
// units. True when the word was replaced.
bool expandDescription(QString &text, int &caret, int keyCode);
