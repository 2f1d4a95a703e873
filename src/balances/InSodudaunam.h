#pragma once

#include "balances/Sodudaunam.h"

class ReportControl;

// Prepares the printout of the balances shown: the template
// brsodudaunam.rpt, the title, the unit and its superior body, and the rows.
void chuanbiInSodu(ReportControl &report, const QVector<DongSodu> &rows);
