/*
 * Builds the rows of the book chosen by dk and runs its report when there are any.
 */
#include "books/ui/InSovattu.h"

#include "books/ui/Lapsoin.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportRun.h"

void inSovattu(ReportControl &report, const DieukienSo &dk, const LuachonIn &lc)
{
    // Only the Sokho build fills kq; the other books are judged by sodong.
    KetquaSo kq;
    qint64 sodong = 0;
    const bool kho = dk.maso == maso::Sokho;
    if (!Lapsoin([&](QString *loi) { return kho ? Lapsokho(dk, &kq, loi) : Lapsovattu(dk, &sodong, loi); },
                 [&] { return kho ? kq.rong() : sodong == 0; }))
        return;
    if (Datbaocaosovattu(report, dk, kq, Docthongtinin(), lc))
        runReportOrTell(report);
}
