/*
 * Prints lists through the report templates of the program folder. printList drives a
 * ReportControl of its own: it prepares it, checks the template and runs it, and announces only a
 * failed run, since a missing template has been told by then. prepareListReport does the set-up
 * alone and can serve a caller that holds its own control.
 */
#include "catalogs/ListPrint.h"

#include "platform/report/ReportControl.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDir>

namespace {
QString reportFolder()
{
    return app().Thumucchuongtrinh + QStringLiteral("/report");
}
} // namespace

void prepareListReport(ReportControl &report, const QString &templateName, Database &db, const QString &sql,
                       const QVariantList &params)
{
    report.reset();
    // templateName comes without folder or extension: brphongban becomes report/brphongban.rpt.
    report.setReportFileName(reportFolder() + QLatin1Char('/') + templateName + QStringLiteral(".rpt"));
    report.bindQuery(db, sql, params);
}

bool printList(const QString &templateName, Database &db, const QString &sql, const QVariantList &params)
{
    ReportControl report;
    prepareListReport(report, templateName, db, sql, params);
    if (!report.testTemplate())
        return false;   // the control has told the user
    if (report.run())
        return true;
    Hienthongbao(QStringLiteral("Không in được danh sách: ") + report.lastError());
    return false;
}

QString unitsPrintSource(bool byCode)
{
    return QStringLiteral("select maphongban as chutat,matt,Khoidonvi,Loaidonvi,Tenphongban from phongban")
           + (byCode ? QStringLiteral(" order by maphongban") : QStringLiteral(" order by matt"));
}

QStringList paymentOrderTemplates()
{
    QStringList names;
    const QFileInfoList files = QDir(reportFolder()).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The names keep their extension, which prepareListReport adds by itself, so it must be cut
    // off before a name is passed there.
    for (const QFileInfo &f : files)
        if (f.fileName().startsWith(QLatin1String("brunc"), Qt::CaseInsensitive))
            names << f.fileName();
    return names;
}
