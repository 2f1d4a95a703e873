/*
 * Sets up the print of the materials window: the view picks the template and the first formula,
 * and the rows the caller passes go in unchanged. Opening stock and summary share one template and
 * differ in title.
 */
#include "balances/InVattu.h"

#include "books/Inso.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

void chuanbiInVattu(ReportControl &report, VattuView view, bool tach, const Recordset &rows)
{
    AppState &s = app();
    const ThongtinIn tt = Docthongtinin();
    QString file, first;
    switch (view) {
    case VattuView::Daunam:
        file = QStringLiteral("brsochitietvattuhhtondaunam");
        first = QStringLiteral("tieudebang = 'Bảng kê vật tư hàng hoá tồn đầu năm ") + s.Niendo + QLatin1Char('\'');
        break;
    case VattuView::Chitiet:
        // tach matters in this view only; the other two ignore it. This template also takes its
        // title under another formula name, lbltenso instead of tieudebang.
        file = tach ? QStringLiteral("brsochitietvattuhhtach") : QStringLiteral("brsochitietvattuhh");
        first = QStringLiteral("lbltenso = 'Bảng kê chi tiết vật tư hàng hoá' ");
        break;
    case VattuView::Tonghop:
        file = QStringLiteral("brsochitietvattuhhtondaunam");
        first = QStringLiteral("tieudebang = 'Bảng tổng hợp vật tư hàng hoá' ");
        break;
    }
    report.reset();
    report.setReportFileName(s.Thumucchuongtrinh + QStringLiteral("/report/") + file + QStringLiteral(".rpt"));
    report.setFormula(0, first);
    // Formulas 1 and 2 are common to the three views; only formula 0 varies.
    report.setFormula(1, QStringLiteral("tendonvi = '") + tt.Tendonviin + QStringLiteral("' "));
    report.setFormula(2, QStringLiteral("tencaptrenTT = '") + tt.Tencaptrenin + QLatin1Char('\''));
    report.setRows(report::ReportRows::fromRecordset(rows));
}
