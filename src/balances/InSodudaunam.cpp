/*
 * Fills a report control with the opening balances on screen. chuanbiInSodu reads the unit's names
 * from the reference database, sets the template and its three formulas, then hands over the table
 * that rowsOf builds from the caller's rows, in the caller's order.
 */
#include "balances/InSodudaunam.h"

#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QSqlQuery>

namespace {
report::ReportRows rowsOf(const QVector<DongSodu> &rows)
{
    // Names and values are paired by position: the 17 names here must keep the order of the 17
    // values appended below. Amounts go in twice, as numbers and as the texts of the str columns.
    const QStringList columns = {
        QStringLiteral("matk"), QStringLiteral("tenphongban"), QStringLiteral("tendoituong"),
        QStringLiteral("loaitien"), QStringLiteral("sodudaunamvndno"), QStringLiteral("sodudaunamvndco"),
        QStringLiteral("sodudaunamngoaiteno"), QStringLiteral("sodudaunamngoaiteco"),
        QStringLiteral("tennganhang"), QStringLiteral("SHtaikhoannganhang"), QStringLiteral("tennguonkinhphi"),
        QStringLiteral("mucNSCD"), QStringLiteral("tieumucNSCD"), QStringLiteral("strsodudaunamvndno"),
        QStringLiteral("strsodudaunamvndco"), QStringLiteral("strsodudaunamngoaiteno"),
        QStringLiteral("strsodudaunamngoaiteco")};
    QVector<QVariantList> out;
    for (const DongSodu &r : rows)
        out.append({r.matk, r.tenphongban, r.tendoituong, r.loaitien, r.vndno, r.vndco, r.ngoaiteno,
                    r.ngoaiteco, r.tennganhang, r.SHtaikhoannganhang, r.tennguonkinhphi, r.mucNSCD,
                    r.tieumucNSCD, r.strvndno, r.strvndco, r.strngoaiteno, r.strngoaiteco});
    return report::ReportRows(columns, out);
}
} // namespace

void chuanbiInSodu(ReportControl &report, const QVector<DongSodu> &rows)
{
    AppState &s = app();
    QString tendonvi, captren;
    QSqlQuery q = s.DulieuHTTK.query(QStringLiteral("select tendonvi, TencaptrenTT from thongtinchung"));
    // If the query fails or finds no row, both names stay empty and the report is still prepared.
    if (q.isActive() && q.next()) {
        tendonvi = q.value(0).toString();
        captren = q.value(1).toString();
    }
    report.reset();
    report.setReportFileName(s.Thumucchuongtrinh + QStringLiteral("/report/brsodudaunam.rpt"));
    // The value is a quoted literal within the formula text: for 2024 it reads tieudebang = 'Số dư
    // đầu năm 2024'.
    report.setFormula(0, QStringLiteral("tieudebang = 'Số dư đầu năm ") + s.Niendo + QLatin1Char('\''));
    report.setFormula(1, QStringLiteral("tencaptrenTT = '") + captren + QLatin1Char('\''));
    report.setFormula(2, QStringLiteral("tendonvi = '") + tendonvi + QLatin1Char('\''));
    report.setRows(rowsOf(rows));
}
