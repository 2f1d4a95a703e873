/*
 * Tells the user what an import would add, what the target already holds and what is refused, and
 * decides from those counts whether to go on. countPart fills the figures and sample names of a
 * HeldPart; the other functions only read them. decideHeldPart uses them before the copy and may
 * ask, stillToImport checks a new count without asking, and noteHeldLeftOut reports on the run
 * afterwards. The text builders share their wording between question, outcome note and run note,
 * so the figures must come from a countPart that returned true.
 */
#include "maintenance/import/HeldParts.h"

#include "common/NumberText.h"
#include "ledger/VoucherNumberLimit.h"
#include "maintenance/import/AssetLinks.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/ImportSteps.h"
#include "maintenance/import/StepFinish.h"

#include <functional>

// sameCount is not summed apart, since those cards are already within the changed rows.
HeldCount HeldPart::total() const
{
    HeldCount all;
    for (const HeldTable &t : tables)
        all += t.count;
    return all;
}

// Clears earlier figures first, so the same part can be counted again. On false the tables are
// only partly filled and must not be used for a decision.
bool countPart(ImportRun &run, HeldPart *part)
{
    for (HeldTable &t : part->tables) {
        t.count = {};
        t.fresh.clear();
        t.held.clear();
        t.changed.clear();
        t.refused.clear();
        t.sameCount = 0;
        t.same.clear();
        // A table the source lacks keeps its zero count, and the text builders then pass it over.
        if (!run.sourceHas(t.table))
            continue;
        if (!countHeld(run, t.table, &t.count) || !nameRows(run, t.table, RowSet::Fresh, &t.fresh)
            || !nameRows(run, t.table, RowSet::Held, &t.held) || !nameRows(run, t.table, RowSet::Changed, &t.changed)
            || !nameRows(run, t.table, RowSet::Refused, &t.refused) || !nameRows(run, t.table, RowSet::SameCard, &t.same))
            return false;
        if (!t.same.isEmpty()) {
            bool ok = false;
            // Restricted to the changed rows because changedText subtracts this figure from
            // count.changed.
            t.sameCount = run.scalar(t.table, QStringLiteral("SELECT count(*) FROM temp.%1 WHERE old IN (SELECT old FROM temp.%2)")
                                                  .arg(sameCards(), changedRows(t.table)), {}, &ok).toLongLong();
            if (!ok)
                return false;
            // Pairs each such card with its target card through old and new, and counts those
            // whose histories do not match. changedText reads the result only when sameCount is
            // above zero, so it has been set here by then.
            t.sameOtherwise =
                run.scalar(t.table, QStringLiteral("SELECT count(*) FROM temp.%1 AS c JOIN src.TSCD AS s ON s.id = c.old JOIN main.TSCD "
                                                   "AS t ON t.id = c.new WHERE c.old IN (SELECT old FROM temp.%2) AND NOT %3")
                                        .arg(changedRows(t.table), sameCards(),
                                             sameHistoryCondition(run, QStringLiteral("src"), QStringLiteral("s"),
                                                                  QStringLiteral("main"), QStringLiteral("t"))),
                           {}, &ok)
                    .toLongLong();
            if (!ok)
                return false;
        }
    }
    return true;
}

namespace {

// Tables without rows are not named: 5 rows of unit "chứng từ" and none in the next table give "5
// chứng từ".
QString rowsText(const HeldPart &part)
{
    QStringList parts;
    for (const HeldTable &t : part.tables)
        if (t.count.rows > 0)
            parts << QStringLiteral("%1 %2").arg(t.count.rows).arg(t.unit);
    return parts.join(QStringLiteral(", "));
}

// Gives counts without row names. The closing "không nhập lại" is left to knownText, so it is said
// once for all tables.
QString heldText(const HeldPart &part)
{
    QStringList parts;
    for (const HeldTable &t : part.tables)
        if (t.count.held > 0)
            parts << QStringLiteral("%1 %2 đã có trong dữ liệu %3").arg(t.count.held).arg(t.unit, t.likeness);
    return parts.join(QStringLiteral("; "));
}

// "<n> <unit> <why>, không nhập: <rows named>" for each table with rows of the kind.
QString notAddedText(const HeldPart &part, qint64 HeldCount::*n, QStringList HeldTable::*named,
                     const std::function<QString(const HeldTable &)> &why,
                     const std::function<QString(const HeldTable &)> &wayOut = {})
{
    // n and named are member pointers, so one loop can serve different counts with their lists of
    // names. The number goes in first and the texts together in a second arg call, so a percent
    // sign in a row name is not read as a placeholder.
    QStringList parts;
    for (const HeldTable &t : part.tables)
        if (t.count.*n > 0)
            parts << QStringLiteral("%1 %2 %3, không nhập: %4%5")
                         .arg(t.count.*n)
                         .arg(t.unit, why(t), (t.*named).join(QStringLiteral("; ")), wayOut ? wayOut(t) : QString());
    return parts.join(QStringLiteral("; "));
}

// How to bring in a row kept out for the number it shares with a row here.
QString changedWayOut(const HeldTable &t)
{
    // Advice exists only for tscd, chungtu and UNC; another table gets an empty text, which adds
    // nothing to its sentence.
    const QString table = t.table.toLower();
    if (table == QLatin1String("tscd"))
        return QStringLiteral(" (tài sản nào khác với tài sản đang có cùng số hiệu thì đổi số hiệu của nó trong file nguồn "
                              "rồi nhập lại)");
    if (table == QLatin1String("chungtu") || table == QLatin1String("unc"))
        return QStringLiteral(" (muốn nhập các %1 này: %1 khác chỉ trùng số thì đổi số %1 trong file nguồn rồi nhập lại; %1 "
                              "đã sửa ở file nguồn thì xoá %1 đang có ở đây rồi nhập lại)")
            .arg(t.unit);
    return {};
}

// "1 chứng từ đã có số nhưng khác số liệu, giữ nguyên như đang có, không nhập: PC01 02/02/2026 (đang có PC01 09/02/2026)"
// and how to bring it in.
// A card that is the source's card under another number, name or figures is told apart.
QString changedText(const HeldPart &part)
{
    QStringList parts;
    for (const HeldTable &t : part.tables) {
        // A changed row is counted in one of the two sentences: of 5 changed with 2 the same card,
        // 3 are told here and 2 below.
        if (const qint64 other = t.count.changed - t.sameCount; other > 0)
            parts << QStringLiteral("%1 %2 %3, giữ nguyên như đang có, không nhập: %4%5")
                         .arg(other)
                         .arg(t.unit, t.changedLike, t.changed.join(QStringLiteral("; ")), changedWayOut(t));
        // One whose figures or history differ comes as the source has it once what wrote it here goes.
        if (t.sameCount > 0)
            parts << QStringLiteral("%1 %2 là cùng một tài sản với tài sản đang có nhưng khác số hiệu, tên hoặc số liệu, giữ "
                                    "nguyên như đang có, không nhập: %3%4")
                         .arg(t.sameCount)
                         .arg(t.unit, t.same.join(QStringLiteral("; ")),
                              t.sameOtherwise > 0
                                  ? QStringLiteral(" (muốn có tài sản khác số liệu như ở file nguồn: xoá ở đây các chứng từ ghi "
                                                   "tài sản đó mà file nguồn không có hoặc đã sửa, chứng từ ghi tăng xoá cả tài "
                                                   "sản, rồi nhập lại)")
                                  : QString());
    }
    return parts.join(QStringLiteral("; "));
}

// "1 chứng từ có số chứng từ không phải số nguyên từ 1 đến 2.147.483.647, không nhập: PC99 05/01/2026 (số chứng từ 3.000.000.000)"
QString refusedText(const HeldPart &part)
{
    return notAddedText(
        part, &HeldCount::refused, &HeldTable::refused,
        [](const HeldTable &) {
            // The limit is printed from the constant, so the message follows it if it changes.
            return QStringLiteral("có số chứng từ không phải số nguyên từ 1 đến ") + Dinhdangso(double(kHighestVoucherNumber), 0);
        },
        [](const HeldTable &t) { return QStringLiteral(" (sửa số %1 trong file nguồn rồi nhập lại)").arg(t.unit); });
}

// What the target holds of the part, as it is and changed, and what it refuses.
QString knownText(const HeldPart &part)
{
    // The kinds come as separate sentences without a final stop, which the callers supply. The
    // result is empty when nothing is held, changed or refused.
    QStringList parts;
    if (const QString held = heldText(part); !held.isEmpty())
        parts << held + QStringLiteral(", không nhập lại");
    if (const QString changed = changedText(part); !changed.isEmpty())
        parts << changed;
    if (const QString refused = refusedText(part); !refused.isEmpty())
        parts << refused;
    return parts.join(QStringLiteral(". "));
}

} // namespace

QString allHeldText(const HeldPart &part)
{
    return QStringLiteral("%1 (%2): %3.").arg(part.what, rowsText(part), knownText(part));
}

// False means the part is not imported: it has no rows, the target lacks none it could take, or
// the user said no. Only the second case writes to outcome.
bool decideHeldPart(const HeldPart &part, bool ask, StepOutcome &outcome)
{
    const HeldCount c = part.total();
    if (c.rows == 0)
        return false;
    // Refused rows stay out of known: they are not in the target, so they count neither as
    // imported before nor towards the mostly-held test below.
    const qint64 known = c.held + c.changed;
    if (c.fresh() == 0) {
        outcome.alreadyImported = known > 0;
        outcome.notes << allHeldText(part);
        return false;
    }
    // Nothing needs explaining here, so the part's plain question is enough, and a step that does
    // not ask goes straight on.
    if (known + c.refused == 0)
        return !ask || askYes(part.question);
    // A file mostly held may be a copy of ours: its other rows may be rows
    // deleted here since, so they come only when the user says so.
    if (!ask && known * 2 <= c.rows)
        return true;
    // Reached when the step asks or when more than half the rows are known. Without ask, 5 known
    // of 10 has already gone on (10 <= 10), while 6 of 10 comes here (12 > 10).
    QStringList fresh;
    for (const HeldTable &t : part.tables)
        if (t.count.fresh() > 0)
            fresh << QStringLiteral("%1 %2 (%3)").arg(t.count.fresh()).arg(t.unit, t.fresh.join(QStringLiteral("; ")));
    return askYes(QStringLiteral("%1 (%2): %3. Chưa có trong dữ liệu: %4.\nCó nhập các dữ liệu chưa có này "
                                 "không?")
                      .arg(part.what, rowsText(part), knownText(part), fresh.join(QStringLiteral(", "))));
}

bool stillToImport(const HeldPart &now, StepOutcome &outcome)
{
    const HeldCount c = now.total();
    if (c.fresh() > 0)
        return true;
    // A part with no rows leaves the flag false and adds no note; one with only refused rows is
    // noted but not called already imported.
    outcome.alreadyImported = c.held + c.changed > 0;
    if (c.rows > 0)
        outcome.notes << allHeldText(now);
    return false;
}

// Needs the counts taken before the copy: counted after it, the rows just added would show as held
// too.
void noteHeldLeftOut(ImportRun &run, const HeldPart &part, const QString &added)
{
    QStringList held;
    // Unlike heldText, this lists the first held rows by name.
    for (const HeldTable &t : part.tables)
        if (t.count.held > 0)
            held << QStringLiteral("%1 %2 đã có trong dữ liệu %3: %4").arg(t.count.held).arg(t.unit, t.likeness,
                                                                                        t.held.join(QStringLiteral("; ")));
    // An empty added means no row came, and is written as 0.
    QString text = QStringLiteral("%1: đã nhập %2").arg(part.what, added.isEmpty() ? QStringLiteral("0") : added);
    if (!held.isEmpty())
        text += QStringLiteral("; không nhập lại ") + held.join(QStringLiteral("; "));
    if (const QString changed = changedText(part); !changed.isEmpty())
        text += QStringLiteral("; ") + changed;
    if (const QString refused = refusedText(part); !refused.isEmpty())
        text += QStringLiteral("; ") + refused;
    // With nothing left out, the note holds only what came, such as "Dữ liệu kế toán, vật tư: đã
    // nhập 2 chứng từ."
    run.note(text + QLatin1Char('.'));
}
