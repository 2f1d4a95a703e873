#pragma once

#include "budget/lines/LineTable.h"

struct NSCDContext;

// The line builder: regroups the raw lines of report type t per item and
// sub-item, names, classes and orders them from the budget-item chart
// (qrMLNSCD), applies the total rules and writes the text twins; for
// "B20-" names and orders the asset-category lines (QrloaiTS) and computes
// their year-end columns. Runs inside the caller's transaction. `dropped`
// receives the figures of the lines the chart does not name, which leave the
// report ("Mục 25, tiểu mục 01: 2.000.000").
bool Taodongchitieu(NSCDContext &ctx, LineTable &lines, const QString &t, QStringList *dropped = nullptr);

// The one message that names the figures left out of a report, "" when none:
// those without a chart line, and those booked on an item line that is the
// sum of its sub-items (`onItemLine`).
QString droppedFiguresMessage(const QStringList &dropped, const QStringList &onItemLine = {});

// The amount-sum list (" coalesce(sum(x),0) as sumx, ...") and the re-sum
// list (the sum columns summed back into the amount columns).
QString amountSumList();
QString amountReSumList();
// The twelve amount columns and the twelve sum columns, joined by ",".
QString amountColumns();
QString sumColumns();
