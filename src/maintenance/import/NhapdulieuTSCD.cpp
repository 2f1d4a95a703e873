#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/StepFinish.h"
#include "session/Thongbao.h"

StepOutcome NhapdulieuTSCD(const QString &source, const QString &target, int ask, int &done)
{
    StepOutcome outcome;
    ImportRun run(QStringLiteral("dữ liệu tài sản"));
    if (!run.open(source, target)) {
        outcome.failure = run.failure();
        if (ask)
            Hienthongbao(QStringLiteral("Gặp lỗi, không nhập được dữ liệu tài sản! Có thể chọn file VTTS.MDB để nhập lại! ")
                             + QLatin1Char('\n') + outcome.failure,
                         QStringLiteral("ok"));
        return outcome;
    }
    if (!run.sourceHas(QStringLiteral("tscd")))
        return outcome;
    bool found = false, rows = false;
    if (!firstRowPresent(run, QStringLiteral("TSCD"), {QStringLiteral("tents"), QStringLiteral("sohieuts")}, &found,
                         &rows)) {
        outcome.failure = run.failure();
        if (ask)
            Hienthongbao(outcome.failure, QStringLiteral("ok"));
        return outcome;
    }
    outcome.alreadyImported = found;
    if (!rows || found)
        return outcome;
    if (ask && !askYes(QStringLiteral("Có nhập dữ liệu tài sản cố định không?")))
        return outcome;
    if (run.begin())
        Chepbangdoiid(run, QStringLiteral("tscd"));
    finishStep(run, QStringLiteral("khoa"), outcome, done);
    if (ask)
        Hienthongbao(outcome.imported ? QStringLiteral("Đã nhập xong dữ liệu tài sản cố định!") + leftOutText(outcome.leftOut)
                                      : outcome.failure,
                     QStringLiteral("ok"));
    return outcome;
}
