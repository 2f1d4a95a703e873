/*
 * Rebuilds the stock rows of one voucher inside a savepoint: the old rows are deleted, receipts
 * and then issues are inserted by one shared statement, and the item list gathered along the way
 * drives the recomputation of stock cards before the summary.
 */
#include "ledger/GhivattuHH.h"

#include "ledger/LaptonghopvattuHH.h"
#include "ledger/Savepoint.h"
#include "ledger/Tinhthekho.h"
#include "platform/db/Database.h"

// A line that debits 1521 and credits 1561 passes both filters, so it gives a receipt under 152
// and an issue under 156. The three texts are put in by a single arg() call, so a %1 within where
// would not be replaced.
QString stockPostingSql(bool receipt, const QString &where)
{
    const QString side = receipt ? QStringLiteral("no") : QStringLiteral("co");
    const QString dir = receipt ? QStringLiteral("nhap") : QStringLiteral("xuat");
    return QStringLiteral(
        "INSERT INTO vattuHH (idct, IDchitietct, loaict, sohieuct, ngayct, ngayctchuan, ngaynhap, ngaynhapchuan,"
        " tenkho, diengiai, tenvtts, masovtts, donvitinh, dongia, strdongia, matk,"
        " soluong%2, strsoluong%2, SotienVND%2, StrsotienVND%2)"
        " SELECT h.id, c.chitietctid, h.loaict, h.sohieuct, h.ngayct, h.ngayctchuan, h.Ngaynhap, h.ngaynhapchuan,"
        " c.Tendoituong%1, c.Diengiai, c.TenVTTS, c.MasoVTTS, c.Donvitinh, c.dongia, c.StrDongia,"
        " substr(c.Matk%1, 1, 3), c.soluong, c.StrSoluong, c.Sotienvnd, c.Strsotienvnd"
        " FROM chungtu AS h JOIN chitietct AS c ON c.idct = h.id"
        " WHERE (%3) AND substr(c.Matk%1, 1, 2) = '15' AND c.soluong > 0 AND c.dongia > 0"
        " ORDER BY h.ngayctchuan COLLATE BINARY, c.idct, c.chitietctid")
        .arg(side, dir, where);
}

bool GhivattuHH(Database &tc, qint64 idct, const QString &niendo, QString *error)
{
    Savepoint sp(tc, "ghivattu");
    QList<StockItem> items;
    // The items are read before the DELETE as well as after the inserts, because an item taken off
    // the voucher can be found only through its former rows.
    const bool ok = sp.isActive() && itemsOfVoucher(tc, idct, &items, error)
        && tc.exec(QStringLiteral("DELETE FROM vattuHH WHERE idct = ?"), {idct})
        && tc.exec(stockPostingSql(true, QStringLiteral("h.id = ?")), {idct})
        && tc.exec(stockPostingSql(false, QStringLiteral("h.id = ?")), {idct})
        && itemsOfVoucher(tc, idct, &items, error);
    if (!ok) {
        if (error && error->isEmpty())
            *error = tc.lastError();
        return false;
    }
    if (!Tinhthekho(tc, items, error)
        || !LaptonghopvattuHH(tc, niendo, QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"),
                              QString(), error))
        return false;
    if (sp.release())
        return true;
    if (error)
        *error = tc.lastError();
    return false;
}
