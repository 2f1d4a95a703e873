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

// The closing amount `total` split by funding source, by what 661 holds open
// for each up to the date key "yyyymmdd": a source other than the default
// whose 661 is a credit closes it whole (a negative part), one whose 661 is
// a debit closes it as far as the total goes; the default source takes the
// rest. One part with the whole total when 661 holds no other source.
bool closedBySource(NSCDConnection &c, const QString &key, qint64 total, QList<ClosedSourcePart> *parts);

// Deletes the closing vouchers that match `where` (a condition on chungtu,
// with its bound values) with their lines and summary rows.
bool xoaChungtu(NSCDConnection &c, const QString &where, const QVariantList &params);

// The closing voucher of the unit's own settlement of a period: skipped when
// a longer period's voucher covers it; replaces the vouchers of the period
// and of the shorter periods it covers; 461/661 by the own spending of report
// `reportId` (row II-A; in a layout without it, items 27 to 35), one line per
// funding source that 661 holds open up to the period's end. Runs inside the
// caller's transaction.
bool Ghichungtuketchuyen(NSCDConnection &c, const QString &period, const QString &year, qint64 reportId);

// Removes the unit's own closing vouchers of a period (a deleted report).
bool Xoachungtuketchuyendonvi(NSCDConnection &c, const QString &period, const QString &year);
