#pragma once

#include "vouchers/VoucherRecords.h"

#include <QString>

#include <array>
#include <optional>

#include <QVector>

// What the line grid does as the cursor moves and after a cell changed.

// The message of leaving the debit or credit account cell: a code missing
// from the chart or an account with sub-accounts; "" otherwise.
QString accountLeftMessage(const QString &code);

// The cursor moved from column lastColumn to column; sameLine when it stayed
// on the line. Forms the account message and, once per pair in `warned`,
// the question about a debit/credit pair the register does not hold.
// pickListOpen drops the account message (and the question with it).
QString cellMoveMessage(const VoucherLine &line, int lastColumn, int column, bool sameLine, QString &warned,
                        bool pickListOpen = false);

// "Không cần áp mã mục ..." when a budget item is given on a line whose
// accounts need none (after the item or sub-item changed); "" otherwise.
QString budgetItemNotNeeded(const VoucherLine &line, int column);

// A cash or bank balance to bring up to date: the account, the currency
// and the bank account number passed to the balance check.
struct BalanceCall {
    QString account, currency, bank;
};
// While a cell changes: at most one cash and one bank call, by the column.
QVector<BalanceCall> liveBalanceCalls(const VoucherLine &line, int column);
// After an amount changed: the line's cash or bank account, if any.
std::optional<BalanceCall> lineBalanceCall(const VoucherLine &line);

// Completes a changed line: a blank currency becomes đồng; with several
// funding sources, one side's source is copied to an empty other side.
void completeLine(VoucherLine &line, int column, bool severalFundingSources);

// A saved line that posted to an asset's history (the test of a voucher
// delete): what it wrote there is taken back when the line is deleted in
// an edit and the edit saved.
bool isAssetPostingLine(const VoucherLine &line, const QString &linkCTTS);

// A change of this column changes the voucher total.
bool changesTotal(int column);

// The voucher total as shown: whole đồng grouped, "" for zero.
QString totalText(qint64 thousandths);

// The column groups in view: the first displayed column per group (-1 to
// work out again), the column current last time, and the design widths
// (0 for hidden) that a resize stores.
struct ColumnGroups {
    std::array<int, 4> first{-1, -1, -1, -1};
    int previous = -1;
    std::array<int, kLineColumns> widths{};
};
int columnGroup(int column);   // 1..4
// The first column to display when `column` becomes current, nullopt to
// leave the scrolling alone. gridWidth in twips.
std::optional<int> Hiennhomcot(ColumnGroups &g, int column, int firstShown, int gridWidth);
