/*
 * Opens the planned forms one after another in a single report control and tells the user what
 * went wrong. Inchungtu plans first and reports a failed plan itself; Chayphieuin then runs only
 * on a complete plan.
 */
#include "vouchers/print/VoucherPrintRun.h"

#include "app/DataFileCheck.h"
#include "platform/report/ReportControl.h"
#include "session/Thongbao.h"

int Chayphieuin(ReportControl &r, const PrintSources &s, const PrintPlan &plan)
{
    int left = 80, top = 120, shown = 0;
    for (int i = 0; i < plan.forms.size(); ++i) {
        const PrintForm &f = plan.forms.at(i);
        r.reset();
        r.setReportFileName(f.file);
        r.setWindowTitle(f.title);
        for (const auto &slot : f.formulas)
            r.setFormula(slot.first, slot.second);
        r.bindQuery(*s.tc, f.sql, f.params);
        // Moved before use, so the first preview stands at left 130, top 150 and the second at
        // 180, 180.
        left += 50;
        top += 30;
        r.setWindowLeft(left);
        r.setWindowTop(top);
        if (Timfile(r.reportFileName()).isEmpty()) {
            Hienthongbao(missingVoucherTemplateText(r.reportFileName(), s.programFolder), QStringLiteral("ok"));
            return shown;
        }
        if (r.setAction(1)) {
            ++shown;
            continue;
        }
        const QString text = QStringLiteral("Gặp lỗi khi đang ") + f.stage
                             + (r.lastError().isEmpty() ? QString() : QLatin1Char('\n') + r.lastError());
        Hienthongbao(text, QStringLiteral("ok"));
        // With one cash form, a failing goods form is passed over and the journal still opens. In
        // a plan without cash forms any failure ends the run.
        if (i < plan.cashForms || plan.cashForms == 0)
            return shown;
    }
    return shown;
}

int Inchungtu(ReportControl &r, const PrintSources &s, qint64 idct, const QString &loaict,
              const std::function<void(bool)> &busy)
{
    if (idct <= 0) {
        Hienthongbao(QStringLiteral("Chưa có chứng từ!"), QStringLiteral("ok"));
        return 0;
    }
    PrintPlan plan;
    QString error;
    if (busy)
        busy(true);
    const bool planned = Lapphieuin(s, idct, loaict, &plan, &error);
    // Called before the result is looked at, so busy(true) is matched on failure too and the
    // message appears afterwards.
    if (busy)
        busy(false);
    if (!planned) {
        Hienthongbao(error, QStringLiteral("ok"));
        return 0;
    }
    return Chayphieuin(r, s, plan);
}
