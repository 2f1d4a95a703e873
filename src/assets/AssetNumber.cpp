/*
 * Builds the number of a new card from the highest sequence number its type has in TSCD, then
 * joins it to the type code as text.
 */
#include "assets/AssetNumber.h"

#include "platform/db/Database.h"

QString formatAssetNumber(const QString &maloaits, qint64 sots)
{
    return maloaits + QLatin1Char('-') + QStringLiteral("%1").arg(sots, 4, 10, QLatin1Char('0'));
}

qint64 nextAssetSequence(Database &vtts, const QString &tenloaits, const QString &maloaits, qint64 excludeId,
                         QString *error)
{
    const QVariant top = vtts.scalar(QStringLiteral("SELECT max(SoTS) FROM TSCD WHERE TenloaiTS = ? AND MaloaiTS = ? "
                                                    "AND id <> ?"),
                                     {tenloaits.trimmed(), maloaits.trimmed(), excludeId});
    // An invalid value means the read failed and gives 0, while a type without cards gives a NULL
    // maximum and so number 1.
    if (!top.isValid()) {
        if (error)
            *error = vtts.lastError();
        return 0;
    }
    const qint64 highest = top.isNull() ? 0 : qint64(top.toDouble());
    // Gaps are not filled: cards 1, 2 and 5 give 6.
    return highest > 0 ? highest + 1 : 1;
}

AssetNumber Taosohieuts(Database &vtts, const QString &tenloaits, const QString &maloaits)
{
    AssetNumber n;
    if (tenloaits.trimmed().isEmpty())
        return n;
    n.sots = nextAssetSequence(vtts, tenloaits, maloaits, 0, &n.error);
    if (n.sots > 0)
        n.sohieuts = formatAssetNumber(maloaits, n.sots);
    return n;
}
