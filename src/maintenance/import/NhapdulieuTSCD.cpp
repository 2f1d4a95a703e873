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
    HeldPart part{QStringLiteral("Dữ liệu tài sản cố định"), QStringLiteral("tài sản"), QStringLiteral("(cùng số hiệu và tên)"),
                  QStringLiteral("Có nhập dữ liệu tài sản cố định không?"),
                  QStringLiteral(" Nhập thì các tài sản này có hai lần trong dữ liệu."), true, {}};
    auto failed = [&] {
        outcome.failure = run.failure();
        if (ask)
            Hienthongbao(outcome.failure, QStringLiteral("ok"));
        return outcome;
    };
    auto told = [&] {
        if (ask && !outcome.notes.isEmpty())
            Hienthongbao(outcome.notes.join(QLatin1Char('\n')), QStringLiteral("ok"));
        return outcome;
    };
    // Decided by how many of the source's cards are here; counted again under the write lock.
    if (!countHeld(run, cards, &part.count))
        return failed();
    if (part.count.rows == 0)
        return outcome;
    if (!decideHeldPart(part, ask, outcome))
        return told();
    if (run.begin()) {
        HeldCount now;
        if (!countHeld(run, cards, &now))
            return failed();
        if (!stillToImport(part, now, outcome)) {
            run.close();
            return told();
        }
        QString identity;
        if (sourceIdentity(run, QStringLiteral("src"), cards, &identity) && Chepbangdoiid(run, QStringLiteral("tscd"))
            && rekeyImportedCards(run))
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
