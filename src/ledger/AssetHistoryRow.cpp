#include "ledger/AssetHistoryRow.h"

#include "common/NumberText.h"
#include "platform/text/Wildcard.h"

#include <cmath>

namespace {

bool assetSide(const QString &account)
{
    return matchesPattern(account, QStringLiteral("21*")) || matchesPattern(account, QStringLiteral("005*"));
}

// An account that holds the cost of an asset: its side, depreciation (214) apart.
bool costAccount(const QString &account)
{
    return assetSide(account) && !matchesPattern(account, QStringLiteral("214*"));
}

qint64 unitPrice(qint64 amount, qint64 units)
{
    return amount > 0 && units > 0 ? qint64(std::nearbyint(double(amount) / double(units) * 1000.0)) : 0;
}

} // namespace

qint64 AssetHistoryRow::priceUp() const
{
    // A depreciation brought in with the units adds to their price.
    return depCostUp > 0 && slTang > 0 && dgTang > 0 ? unitPrice(costUp(), slTang) : dgTang;
}

void postToHistoryRow(AssetPostingLine &l, AssetHistoryRow &r)
{
    const bool depreciation = matchesPattern(l.loai, QStringLiteral("Ghi * hao m?n"));
    if (!depreciation) {
        r.kind = l.loai;
        r.reason = l.diengiai;
    } else if (r.reason.trimmed().isEmpty()) {
        r.reason = l.diengiai;
    } else {
        r.reason = (r.reason.trimmed() + QStringLiteral(" + ") + l.diengiai).left(250);
    }

    l.sotien = wholeThousandths(l.strsotien);
    l.soluong = wholeThousandths(l.strsoluong);
    if (l.soluong < 1000)
        l.soluong = 1000;
    const qint64 price = unitPrice(l.sotien, l.soluong);

    if (matchesPattern(l.loai, QStringLiteral("Ghi t?ng TS*"))) {
        r.slTang = l.soluong;
        r.strSlTang = l.strsoluong;
        r.dgTang = price;
        r.ngTang = l.sotien;   // the cost as bought, whatever the quantity
    } else if (matchesPattern(l.loai, QStringLiteral("Ghi gi?m GT c?n l?i"))) {
        r.slGiam = l.soluong;
        r.strSlGiam = l.strsoluong;
        r.ngGiam = l.sotien;   // the remaining value taken off the account
    } else if (matchesPattern(l.loai, QStringLiteral("?C * s? l??ng*"))) {
        if (assetSide(l.matkno)) {
            r.slTang = l.soluong;
            r.strSlTang = l.strsoluong;
            r.dgTang = price;      // the units added at the amount the line adds
            r.ngTang = l.sotien;
        } else if (assetSide(l.matkco)) {
            r.slGiam = l.soluong;
            r.strSlGiam = l.strsoluong;
            r.ngGiam = l.sotien;   // what the line takes off the account, in whole đồng
        }
    } else if (matchesPattern(l.loai, QStringLiteral("?C * nguy?n gi*"))) {
        (assetSide(l.matkno) ? r.ngTang : r.ngGiam) = l.sotien;
    } else if (matchesPattern(l.loai, QStringLiteral("Ghi * hao m*"))) {
        if (matchesPattern(l.matkno, QStringLiteral("214*"))) {
            r.hmGiam = l.sotien;
            r.strHmGiam = l.strsotien;
            r.depCostDown = costAccount(l.matkco) ? l.sotien : 0;
        } else {
            r.hmTang = l.sotien;
            r.strHmTang = l.strsotien;
            r.depCostUp = costAccount(l.matkno) ? l.sotien : 0;
        }
    }
}
