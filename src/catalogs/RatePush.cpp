/*
 * Pushes depreciation rates from the reference file's asset categories into the asset register.
 * The reference file is attached to the assets connection first, then a temporary view picks the
 * categories that count, and the register is updated from that view. The view is made before the
 * transaction starts, so it stays on the connection even when the updates fail.
 */
#include "catalogs/RatePush.h"

#include "platform/db/Database.h"


namespace {
bool attachReference(Database &assets, const QString &referenceFile, QString *error)
{
    if (assets.attach(referenceFile, QString::fromLatin1(kReferenceSchema)))
        return true;
    *error = assets.lastError();
    return false;
}
} // namespace

bool taoQrtylehaomon(Database &assets, const QString &referenceFile, QString *error)
{
    if (!attachReference(assets, referenceFile, error))
        return false;
    // The view lasts as long as the connection, so a second push would fail on CREATE without this
    // drop.
    const bool ok =
        assets.exec(QStringLiteral("DROP VIEW IF EXISTS temp.Qrtylehaomon"))
        && assets.exec(QStringLiteral(
            "CREATE TEMP VIEW Qrtylehaomon AS SELECT maloaits AS MaloaiTS, tenloaits AS TenloaiTS, "
            "strtylehaomon AS StrTylehaomon, tylehaomon AS Tylehaomon FROM ht.loaits "
            "WHERE tylehaomon > 0 AND cothesua = 'K'"));
    if (!ok)
        *error = assets.lastError();
    return ok;
}

bool Capnhattylehaomon(Database &assets, const QString &referenceFile, QString *error)
{
    if (!taoQrtylehaomon(assets, referenceFile, error))
        return false;
    Transaction tr(assets);
    // The order matters: reset, mark, then clear the mark on a match. An asset coded "2113" gets
    // 9999 and returns to 0 if a category matches; one coded "7..." stays at 0 throughout.
    const bool ok =
        tr.isActive() && assets.exec(QStringLiteral("UPDATE tscd SET nam9 = 0"))
        && assets.exec(QStringLiteral("UPDATE tscd SET nam9 = 9999 WHERE substr(MaloaiTS, 1, 1) <= '6'"))
        && assets.exec(QStringLiteral(
            "UPDATE tscd SET StrTylehaomon = q.StrTylehaomon, Tylehaomon = q.Tylehaomon, TenloaiTS = q.TenloaiTS, "
            "nam9 = 0 FROM Qrtylehaomon AS q WHERE tscd.MaloaiTS = q.MaloaiTS "
            "AND length(tscd.MaloaiTS) = length(q.MaloaiTS) AND tscd.TenloaiTS = q.TenloaiTS"))
        && tr.commit();
    if (!ok)
        *error = assets.lastError();
    return ok;
}

QString rateUpdatedText()
{
    return QStringLiteral("Đã cập nhật xong tỷ lệ hao mòn trong bảng này cho các tài sản "
                          "có trong phần dữ liệu tài sản. \r\n"
                          "Người dùng cần sử dụng chức năng tra cứu tài sản, đánh dấu điều kiện "
                          "'Tỷ lệ hao mòn sai' để xem và sửa trực tiếp những "
                          "tài sản đặt tỷ lệ hao mòn chưa đúng.");
}
