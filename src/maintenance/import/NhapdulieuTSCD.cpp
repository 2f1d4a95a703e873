/*
 * Brings the asset cards of another file into the target, together with ledger lines the source
 * has since written for cards imported earlier. It counts new, held and followed cards, asks the
 * user, then begins the transaction and counts again, because only the second count is covered by
 * the write lock. Followed cards are extended first, then new cards are copied and recorded, and
 * finishStep ends the run. Waiting lines in the finance files are linked only once the run is
 * closed.
 */
#include "maintenance/import/AssetLinks.h"
#include "maintenance/import/CardHistory.h"
#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/HeldParts.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/StepFinish.h"
#include "maintenance/import/WaitingAssetLinks.h"
#include "session/Thongbao.h"

#include <QFileInfo>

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
    // A file of no cards (an empty template) brings nothing: said when the caller tells the outcome.
    const auto nothing = [&] {
        if (!ask)
            outcome.notes << QStringLiteral("Không có dữ liệu tài sản cố định trong file %1.").arg(QFileInfo(source).fileName());
        return outcome;
    };
    if (!run.sourceHas(QStringLiteral("tscd")))
        return nothing();
    const QString cards = QStringLiteral("TSCD");
    HeldPart part{QStringLiteral("Dữ liệu tài sản cố định"), QStringLiteral("Có nhập dữ liệu tài sản cố định không?"),
                  {{cards, QStringLiteral("tài sản"), QStringLiteral("(cùng số hiệu, tên và ngày ghi tăng)"),
                    QStringLiteral("đã có số hiệu nhưng khác số liệu"), {}, {}, {}, {}, {}}}};
    auto failed = [&] {
        outcome.failure = run.failure();
        if (ask)
            Hienthongbao(outcome.failure, QStringLiteral("ok"));
        return outcome;
    };
    // Lines of the finance files here that wait for cards an import has brought take them.
    auto linkLines = [&] {
        // linkWaitingLines gets the two paths and not this connection, so the run is closed first.
        // Closing an already closed run does nothing, and an open transaction is rolled back.
        run.close();
        linkWaitingLines(target, source, &outcome.notes);
    };
    // The ending when this step writes no cards. Lines are linked before the notes are shown,
    // since linking may add notes of its own.
    auto told = [&] {
        linkLines();
        if (ask && !outcome.notes.isEmpty())
            Hienthongbao(outcome.notes.join(QLatin1Char('\n')), QStringLiteral("ok"));
        return outcome;
    };
    // Cards the target holds never come again; the others when the user agrees. Cards an
    // earlier import of the file brought take the history the source wrote since.
    qint64 follow = 0;
    QStringList followed;
    QStringList tabled;
    if (!countPart(run, &part) || !countFollowedCards(run, &follow, &followed) || !tabledCards(run, &tabled))
        return failed();
    if (part.total().rows == 0)
        return nothing();
    if (!tabled.isEmpty())
        outcome.notes << QStringLiteral("%1 tài sản đã nhập từ file này trước đây không được thêm các dòng sổ tài sản file nguồn "
                                        "mới ghi vì các dòng đó ghi giảm tài sản: %2.")
                             .arg(tabled.size())
                             .arg(tabled.join(QStringLiteral("; ")));
    const bool fresh = part.total().fresh() > 0;
    bool take = decideHeldPart(part, ask, outcome);
    // With 4 new cards and a refusal the step ends here even if 3 others could be followed. With
    // no new cards and 3 to follow it goes on to the question below, or straight on when silent.
    if (!take && (fresh || follow == 0))
        return told();
    // Nothing new but the history of cards brought before: asked as the part is.
    if (!take && ask
        && !askYes(QStringLiteral("%1 tài sản đã nhập từ file này trước đây có thêm dòng sổ tài sản ở file nguồn: %2.\nCó nhập "
                                  "các dòng này không?")
                       .arg(follow)
                       .arg(followed.join(QStringLiteral("; ")))))
        return told();
    // If the lock cannot be had the whole block is skipped, and finishStep receives a run that
    // already failed.
    if (run.begin()) {
        // Counted again under the write lock: another machine may have imported them meanwhile.
        if (!countPart(run, &part) || !countFollowedCards(run, &follow, &followed))
            return failed();
        // The second count can only withdraw the consent, never give it: a refusal before stays a
        // refusal.
        take = take && stillToImport(part, outcome);
        if (!take && follow == 0) {
            // Rolls back and frees the write lock before told() links lines and shows its message.
            run.close();
            return told();
        }
        QString identity;
        bool ok = false;
        // Counted before anything is copied, so that the count after the copy shows what came: 10
        // before and 13 after is told as 3 cards.
        const qint64 before = run.scalar(cards, QStringLiteral("SELECT count(*) FROM main.TSCD"), {}, &ok).toLongLong();
        qint64 grown = 0;
        QStringList grownNames, waiting;
        if (ok && followRecordedCards(run, &grown, &grownNames, &waiting) && grown > 0)
            run.note(QStringLiteral("%1 tài sản đã nhập từ file này trước đây được thêm các dòng sổ tài sản file nguồn mới "
                                    "ghi: %2.")
                         .arg(grown)
                         .arg(grownNames.join(QStringLiteral("; "))));
        for (const QString &why : std::as_const(waiting))
            run.note(why);
        // The order matters: the source's identity is read first because both recordImport and
        // recordCopiedHistory need it, and the cards are copied before they are rekeyed and
        // recorded. A call that returns false skips those after it.
        if (take && !run.failed() && sourceIdentity(run, QStringLiteral("src"), cards, &identity)
            && Chepbangdoiid(run, QStringLiteral("tscd")) && rekeyImportedCards(run) && noteSharedCardKeys(run)
            && recordImport(run, identity, cards) && recordCopiedHistory(run, identity)) {
            const qint64 after = run.scalar(cards, QStringLiteral("SELECT count(*) FROM main.TSCD"), {}, &ok).toLongLong();
            // The added number is noted only beside cards that were left out; otherwise the
            // closing message is enough.
            if (ok && part.total().held + part.total().changed > 0)
                noteHeldLeftOut(run, part, QStringLiteral("%1 tài sản").arg(after - before));
        }
    }
    finishStep(run, QStringLiteral("khoa"), outcome, done);
    // Only cards that were really committed can be linked to, so a failed step leaves the waiting
    // lines alone.
    if (outcome.imported)
        linkLines();
    if (ask)
        Hienthongbao(outcome.imported ? QStringLiteral("Đã nhập xong dữ liệu tài sản cố định!") + leftOutText(outcome.leftOut)
                                            + notesText(outcome)
                                      : outcome.failure,
                     QStringLiteral("ok"));
    return outcome;
}
