/*
 * Runs action 1 of the control and, on failure, shows its last error unless that is the
 * missing-template text.
 */
#include "platform/report/ReportRun.h"

#include "platform/report/ReportControl.h"

bool runReportOrTell(ReportControl &report)
{
    if (report.setAction(1))
        return true;
    const QString why = report.lastError();
    if (why != ReportControl::missingTemplateText(report.reportFileName()))
        ReportControl::tellUser(QStringLiteral("Không in được báo cáo:\n") + why);
    return false;
}
