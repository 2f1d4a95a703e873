#pragma once

#include "vouchers/VoucherRecords.h"

#include <QString>

// The five amount cells of a line and their numeric twins (thousandths).

bool isAmountColumn(int column);

// Entry rules of the current amount cell: an expression is replaced by its
// value, the digits are regrouped, and a quantity issued from stock (credit
// 15*) is held to the stock on hand of the material picked (Tonkhochon,
// "" when none). Returns the message to show, else "".
QString amountEntry(VoucherLine &line, int column, const QString &Tonkhochon);

// The arithmetic after an amount cell changed: its twin, and the amount in
// đồng from rate × foreign amount or quantity × price, or the foreign
// amount from the đồng amount and the rate. Other columns: nothing.
// keepWithoutPrice: a quantity a pick set on a line without a unit price
// leaves the đồng amount as it stands (it is not emptied).
void amountCompute(VoucherLine &line, int column, bool keepWithoutPrice = false);

// Why the entry of an amount cell is refused: its text (once an expression
// is replaced by its value) does not read as an amount within range, or an
// amount its entry computes (the đồng amount from rate × foreign amount or
// quantity × price, the foreign amount) is out of range. "" when it stands.
QString amountCellProblem(const VoucherLine &line, int column, const QString &Tonkhochon,
                          bool keepWithoutPrice = false);

// Every twin read again from its cell's text.
void syncTwins(VoucherLine &line);
