#include "maintenance/import/AssetLinks.h"
#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/ImportRecord.h"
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
    const QString cards = QStringLiteral("TSCD");
    QString identity;
    // Recorded as imported, or the source's first card already here; asked
    // before the question and again under the write lock.
    auto checkBefore = [&](bool *found) {
        QString held;
        if (!sourceIdentity(run, QStringLiteral("src"), cards, &identity) || !importedBefore(run, identity, cards, found)
            || (!identity.isEmpty() && !*found && !firstRowHeld(run, cards, found, &held)))
            return false;
        if (*found) {
            outcome.alreadyImported = true;
            outcome.notes << alreadyImportedText(QStringLiteral("Dữ liệu tài sản cố định"), sourceRowCount(run, cards),
                                                 QStringLiteral("tài sản"), held);
            if (ask)
                Hienthongbao(outcome.notes.join(QLatin1Char('\n')), QStringLiteral("ok"));
        }
        return true;
    };
    auto failed = [&] {
        outcome.failure = run.failure();
        if (ask)
            Hienthongbao(outcome.failure, QStringLiteral("ok"));
        return outcome;
    };
    bool found = false;
    if (!checkBefore(&found))
        return failed();
    if (identity.isEmpty() || found)
        return outcome;
    if (ask && !askYes(QStringLiteral("Có nhập dữ liệu tài sản cố định không?")))
        return outcome;
    if (run.begin()) {
        if (!checkBefore(&found))
            return failed();
        if (identity.isEmpty() || found)
            return outcome;
        if (Chepbangdoiid(run, QStringLiteral("tscd")) && rekeyImportedCards(run))
            recordImport(run, identity, cards);
    }
    finishStep(run, QStringLiteral("khoa"), outcome, done);
    if (ask)
        Hienthongbao(outcome.imported ? QStringLiteral("Đã nhập xong dữ liệu tài sản cố định!") + leftOutText(outcome.leftOut)
                                            + notesText(outcome)
                                      : outcome.failure,
                     QStringLiteral("ok"));
    return outcome;
}
