#pragma once

#include <QStringList>

// The open data set made ready for voucher saves: the unit keeps double
// entry, no book lock, the default funding source "Kinh phí CĐ"; the
// accounts given are added to the chart, the work lines emptied and the
// shared lists read again. False on a failure (the test's message shown).
bool startVoucherSaves(const QStringList &accounts = {});
