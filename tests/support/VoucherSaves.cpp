/*
 * Sets the shared application state and fills the open databases for voucher saves, stopping at
 * the first account that cannot be inserted; the reference lists are read last, after the new
 * accounts are in.
 */
#include "VoucherSaves.h"

#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "session/AppState.h"

bool startVoucherSaves(const QStringList &accounts)
{
    AppState &s = app();
    s.Dungtaikhoan = true;
    s.DonviDNHCSN = false;
    s.Ngaykhoaso = QStringLiteral(" ");
    s.Nguonmacdinh = QStringLiteral("Kinh phí CĐ");
    for (const QString &account : accounts)
        if (!DataSetFixture::run(s.DulieuHTTK,
                                 "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) VALUES (?, ?, 'CT')",
                                 {account, account}))
            return false;
    return DataSetFixture::run(s.DulieuHT, "DELETE FROM chitietcttemp") && Mobangthamkhao();
}
