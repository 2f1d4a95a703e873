#pragma once

#include "search/SearchQuery.h"

struct AppState;

// The accounting data check: repairs of known defects of the year's data,
// then every voucher line through the posting checks; the faulty lines go
// to the problem list (chitietcttemp of the work file, table "temp" of the
// finance file) and become the result list.
struct CheckOutcome {
    enum class Status { NoVoucher, NoFault, Listed, Failed };
    Status status = Status::Failed;
    QString message;   // shown to the user (every status but Listed)
    Qrtracuu query;    // the faulty lines (Listed)
};

CheckOutcome Kiemtradulieuketoan(AppState &s);

// Drops the finance file's problem table once its vouchers are marked.
void dropProblemTable(AppState &s);
