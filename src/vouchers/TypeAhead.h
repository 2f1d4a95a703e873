#pragma once

#include "vouchers/LineMemory.h"
#include "vouchers/VoucherRecords.h"

#include <QString>
#include <QVector>

// Tudongdien: completes the last word of a cell of the current line from
// the shared list of its column (app().Timthay and found tell a match) and
// fills the cells and line fields that go with it.
struct TypeAhead {
    bool found = false;
    QString message;        // a category that is not a leaf; to show, kind "ok"
    QVector<Fill> boxes;    // the line boxes that follow
};
TypeAhead Tudongdien(VoucherLine &line, int column);
