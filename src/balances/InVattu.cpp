#include "balances/InVattu.h"

#include "platform/db/Recordset.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QSqlQuery>

void chuanbiInVattu(ReportControl &report, VattuView view, bool tach, const Recordset &rows)
{
    AppState &s = app();
    QString tendonvi, captren;
    QSqlQuery q = s.DulieuHTTK.query(QStringLiteral("select tendonvi, TencaptrenTT from thongtinchung"));
    if (q.isActive() && q.next()) {
        tendonvi = q.value(0).toString();
        captren = q.value(1).toString();
    }
    QString file, first;
    switch (view) {
    case VattuView::Daunam:
        file = QStringLiteral("brsochitietvattuhhtondaunam");
        first = QStringLiteral("tieudebang = 'Bảng kê vật tư hàng hoá tồn đầu năm ") + s.Niendo + QLatin1Char('\'');
        break;
    case VattuView::Chitiet:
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
    report.setFormula(1, QStringLiteral("tendonvi = '") + tendonvi + QStringLiteral("' "));
    report.setFormula(2, QStringLiteral("tencaptrenTT = '") + captren + QLatin1Char('\''));
    report.setRows(report::ReportRows::fromRecordset(rows));
}
