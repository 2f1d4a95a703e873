/*
 * Builds the rows of an asset book, asks about separate printing where that applies, then previews
 * its volumes one after another.
 */
#include "books/ui/Insotaisan.h"

#include "books/Intaisan.h"
#include "books/ui/Lapsoin.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportRun.h"
#include "session/Thongbao.h"

void Insotaisan(ReportControl &report, const DieukienTaisan &dk, const LuachonIn &lc)
{
    const bool kiemke = dk.maso == maso::KiemkeTSCD || dk.maso == maso::KiemkeDCLB;
    qint64 sodong = 0;
    // The two inventory codes never count as empty, so a zero row count does not stop them.
    if (!Lapsoin([&](QString *loi) { return Lapsotaisan(dk, &sodong, loi); }, [&] { return !kiemke && sodong == 0; }))
        return;
    // The question appears only when both tests before it hold, and after the rows were built.
    const bool rieng = dk.maso == maso::Taisancoquan && Cobophansotaisan()
                       && Hienthongbao(QStringLiteral("Có muốn in riêng cho từng phòng, bộ phận không ?"),
                                       QStringLiteral("yesno"))
                              == QLatin1String("yes");
    const ThongtinIn tt = Docthongtinin();
    const int sotap = dk.maso == maso::Taisancodinh ? 2 : 1;
    for (int tap = 1; tap <= sotap; ++tap) {
        // A failure in volume 1 also skips volume 2.
        if (!Datbaocaotaisan(report, dk, tap, rieng, tt, lc) || !runReportOrTell(report))
            return;
    }
}
