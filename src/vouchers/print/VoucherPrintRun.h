#pragma once

#include "vouchers/print/VoucherPrint.h"

class ReportControl;

// Runs the forms of a plan, each into its own preview, the previews of one
// command staggered from left 80, top 120. A missing template ends the
// command with its message; a failing receipt or payment form ends it with
// the error message; a later form that fails is told and passed over.
// Returns the number of previews opened.
int Chayphieuin(ReportControl &report, const PrintSources &sources, const PrintPlan &plan);

// The voucher window's print command for the voucher idct of type loaict
// (0: no voucher is shown). busy(true) and busy(false) go round the reading
// of the voucher.
int Inchungtu(ReportControl &report, const PrintSources &sources, qint64 idct, const QString &loaict,
              const std::function<void(bool)> &busy = {});
