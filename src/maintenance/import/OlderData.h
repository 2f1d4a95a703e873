#pragma once

#include <QString>

class ImportRun;

// Conversions of data written by older versions, applied by the table copy.

// Voucher and payment-order lines: the value of tieumucNSCD for a line
// posted to union budget item 22 or 24 itself ("00" becomes "01" / "02").
QString subItemExpression(const QString &muc, const QString &tieumuc);

// Whether the source's report headers are of the current layout: one of
// them has a type code ("B07-..."). A failed check fails the step.
bool reportsAreCurrent(ImportRun &run, const QString &parentTable, bool *current);

// Older report names of the headers appended after id `before`: type code
// added, obsolete types marked "BCsai", unit types renamed.
bool convertReportNames(ImportRun &run, const QString &parentTable, qint64 before);

// Older budget lines staged in temp.temp2 (IDdonvi still the source's):
// items 14-16 and subtotal rows dropped, items renumbered, and the
// sub-items of summary reports (B08-, B15-) corrected.
bool convertBudgetLines(ImportRun &run, const QString &parentTable, const QString &map);

// Asset cards appended after id `before` from a file without history:
// unit price, increase, yearly depreciation and decrease rows, then the
// cards recomputed from their history and negative remainders cleared.
bool buildHistoryOfOlderCards(ImportRun &run, qint64 before);
