#include "AssetRows.h"

#include "DataSetFixture.h"

#include "common/NumberText.h"
#include "session/AppState.h"

namespace {
qint64 k(double v)
{
    return qint64(v * 1000 + (v < 0 ? -0.5 : 0.5));
}
QString t(double v)
{
    return Dinhdangso(v, 102);
}
// Texts are stored as '' when empty, never NULL.
QString e(const QString &s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}
} // namespace

bool addAsset(const AssetCard &c)
{
    return DataSetFixture::run(
        app().DulieuVTTS,
        QStringLiteral("INSERT INTO tscd (id, sohieuts, tents, maloaits, tenloaits, tenphongban, bophan, soluong, "
                       "strsoluong, soluonggiam, strsoluonggiam, nguyengia, strnguyengia, giatriconlai, "
                       "strgiatriconlai, tylehaomon, strtylehaomon, ngaycttangchuan, ngayctgiamchuan, IDchitietctgiam) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {c.id, e(c.sohieuts), e(c.tents), e(c.maloaits), e(c.tenloaits), e(c.tenphongban), e(c.bophan), k(c.soluong), t(c.soluong),
         k(c.soluonggiam), t(c.soluonggiam), k(c.nguyengia), t(c.nguyengia), k(c.giatriconlai), t(c.giatriconlai),
         k(c.tylehaomon), t(c.tylehaomon), e(c.ngaycttangchuan), e(c.ngayctgiamchuan), c.namnhapso});
}

bool addHistory(qint64 idtscd, const QString &ngayctchuan, double soluongcuoinam, double nguyengiacuoinam,
                double giatriconlai, double soluongtang, double nguyengiatang, const QString &kind,
                const QString &sohieuct)
{
    const QString ngayct = ngayctchuan.mid(6, 2) + QLatin1Char('/') + ngayctchuan.mid(4, 2) + QLatin1Char('/')
                           + ngayctchuan.left(4);
    return DataSetFixture::run(
        app().DulieuVTTS,
        QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, sohieuct, ngayct, ngayctchuan, nam, LoaichitietNGHM, "
                       "soluongtang, strsoluongtang, nguyengiatang, strnguyengiatang, soluongcuoinam, "
                       "strsoluongcuoinam, nguyengiacuoinam, strnguyengiacuoinam, giatriconlai, strgiatriconlai) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {idtscd, e(sohieuct), ngayct, ngayctchuan, ngayctchuan.left(4), e(kind), k(soluongtang), t(soluongtang),
         k(nguyengiatang), t(nguyengiatang), k(soluongcuoinam), t(soluongcuoinam), k(nguyengiacuoinam),
         t(nguyengiacuoinam), k(giatriconlai), t(giatriconlai)});
}

bool addRepair(qint64 idtscd, const QString &ngaysuachuan, const QString &ghichu, double sotiensua)
{
    return DataSetFixture::run(app().DulieuVTTS,
                               QStringLiteral("INSERT INTO SuachuaTSCD (IDTSCD, ngaysuachuan, Ghichu, sotiensua, "
                                              "StrSotiensua) VALUES (?,?,?,?,?)"),
                               {idtscd, ngaysuachuan, ghichu, k(sotiensua), t(sotiensua)});
}

bool addTransfer(qint64 idtscd, const QString &ngaygiaochuan, const QString &giao, const QString &nhan)
{
    return DataSetFixture::run(app().DulieuVTTS,
                               QStringLiteral("INSERT INTO ChuyengiaoTSCD (IDTSCD, ngaygiaochuan, Tenphongbangiao, "
                                              "Tenphongbannhan) VALUES (?,?,?,?)"),
                               {idtscd, ngaygiaochuan, giao, nhan});
}

bool addSavedDepreciation(const QString &year, qint64 idtscd, const QString &maloaits, double rate, double amount)
{
    return DataSetFixture::run(app().DulieuVTTS,
                               QStringLiteral("INSERT INTO haomonTSCD (namhaomon, idtscd, maloaits, tylehaomon, "
                                              "strtylehaomon, sohaomonnam, strsohaomonnam) VALUES (?,?,?,?,?,?,?)"),
                               {year, idtscd, maloaits, k(rate), t(rate), k(amount), t(amount)});
}
