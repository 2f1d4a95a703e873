#pragma once

#include "balances/Vattu.h"

class Recordset;
class ReportControl;

// The print of the materials window: the opening stock or the stock
// summary (brsochitietvattuhhtondaunam with its title), or the stock-book
// lines (brsochitietvattuhh, or brsochitietvattuhhtach with one part per
// item), over the rows the window shows.
void chuanbiInVattu(ReportControl &report, VattuView view, bool tach, const Recordset &rows);
