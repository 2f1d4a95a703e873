#pragma once

#include <QString>
#include <QVariantList>

// A voucher line the program writes itself (a closing or depreciation
// voucher) fills these columns as the voucher save fills a typed line's
// empty ones: the unit's default funding source on both sides and the
// currency "Đồng Việt Nam", so ledger sums grouped by them still net.
// ownLineColumns() starts with ", " to follow a column list.
QString ownLineColumns();
QVariantList ownLineValues();
// The same with the funding source given (a closing line per source).
QVariantList ownLineValues(const QString &source);
