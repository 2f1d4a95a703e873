#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class NSCDConnection;

// Closing vouchers ("Chứng từ kết chuyển") in the ledger of the finance file.
extern const QString kChungtuketchuyen;      // "Chứng từ kết chuyển"
extern const QString kKetchuyenchidonvi;     // "Kết chuyển chi của đơn vị"

// The period as the vouchers name it: "năm " + year for "Cả năm", else the period.
QString tenKyKetchuyen(const QString &period, const QString &year);

// Whether a report is the working unit's own settlement whose vouchers this
// program writes: received-reports register, year after 2011, type B07*/B08*,
// the unit is the working unit (case ignored).
bool laQuyettoanDonvi(const QString &book, const QString &year, const QString &type, const QString &unit,
                      const QString &workingUnit);

// One funding source's share of a 461/661 closing.
struct ClosedSourcePart {
    QString source;
    qint64 amount = 0;
};

// The date key "yyyymmdd" of a period's first day in `year`; "" when the
// period is none of the eight.
QString periodStartKey(const QString &period, const QString &year);

// The closing amount `total` split by funding source, by what 661 moved for
// each between the date keys `from` and `to` (the period's own vouchers,
// whatever other periods are closed): a source other than the default closes
// what it moved, a net credit by a negative part; the default source takes
// the rest, what it moved and whatever the total differs from what the
// period moved. One part with the whole total when 661 moved on no other
// source.
bool closedBySource(NSCDConnection &c, const QString &from, const QString &to, qint64 total,
                    QList<ClosedSourcePart> *parts);

// The number of a new closing voucher, read inside the caller's transaction:
// the one after the highest stored. False when it cannot be read, or (a
// refusal of the connection) when the highest a voucher may carry is taken.
bool nextClosingNumber(NSCDConnection &c, qint64 *n);

// Deletes the closing vouchers that match `where` (a condition on chungtu,
// with its bound values) with their lines and summary rows.
bool xoaChungtu(NSCDConnection &c, const QString &where, const QVariantList &params);

// The closing voucher of the unit's own settlement of a period: skipped when
// a longer period's voucher covers it; replaces the vouchers of the period
// and of the shorter periods it covers; 461/661 by the own spending of report
// `reportId` (row II-A; in a layout without it, items 27 to 35), one line per
// funding source by what 661 moved within the period. Runs inside the
// caller's transaction.
bool Ghichungtuketchuyen(NSCDConnection &c, const QString &period, const QString &year, qint64 reportId);

// Removes the unit's own closing vouchers of a period (a deleted report).
bool Xoachungtuketchuyendonvi(NSCDConnection &c, const QString &period, const QString &year);
