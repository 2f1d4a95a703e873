/*
 * Ends an import step and words its results for the user. The change is counted before the commit
 * so that it is stored together with the imported rows, and the target is compacted only after a
 * commit and once the run is closed.
 */
#include "maintenance/import/StepFinish.h"

#include "app/ActivityLog.h"
#include "app/DataFileRepair.h"
#include "maintenance/import/ImportRun.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDate>

// The UPDATE has no WHERE, so it covers every row of the stamp table; a NULL counter becomes 1.
// Without a solanupdate column nothing is written, not even the date.
void countChange(ImportRun &run, const QString &stampTable)
{
    if (!run.changedRows() || !run.targetHas(stampTable))
        return;
    const QStringList cols = run.columns(QStringLiteral("main"), stampTable);
    QString set = QStringLiteral("solanupdate = coalesce(solanupdate, 0) + 1");
    QVariantList params;
    if (cols.contains(QStringLiteral("ngaycapnhatchuan"), Qt::CaseInsensitive)) {
        set += QStringLiteral(", ngaycapnhatchuan = ?");
        params << QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    }
    if (cols.contains(QStringLiteral("solanupdate"), Qt::CaseInsensitive))
        run.exec(stampTable, QStringLiteral("UPDATE main.%1 SET %2").arg(stampTable, set), params);
}

void finishStep(ImportRun &run, const QString &stampTable, StepOutcome &outcome, int &done)
{
    countChange(run, stampTable);
    const bool committed = run.commit();
    // The results are copied out before close, for a failed commit as well, so the caller can
    // report the failure.
    outcome.leftOut = run.leftOutRows();
    outcome.failure = run.failure();
    outcome.mayBeStored = run.mayBeStored();
    const QString target = run.targetPath();
    run.close();
    if (!committed)
        return;
    outcome.imported = true;
    outcome.notes << run.notes();
    compactMDB(target, QString());
    // Compacting signals failure through this shared text. It is logged and cleared, and the step
    // still counts as imported because the data is already committed.
    if (app().Noidungthongbao == QLatin1String("loicompact")) {
        Ghilog(QStringLiteral("Khong nen duoc file ") + target + QStringLiteral(" sau khi nhap du lieu"));
        app().Noidungthongbao.clear();
    }
    done = -1;
}

bool askYes(const QString &question)
{
    return Hienthongbao(question, QStringLiteral("yesno")).compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
}

// Returns an empty string when nothing was left out; otherwise the tables follow in key order, as
// in "a: 2, b: 5".
QString leftOutText(const QMap<QString, qint64> &leftOut)
{
    if (leftOut.isEmpty())
        return {};
    QStringList parts;
    for (auto it = leftOut.cbegin(); it != leftOut.cend(); ++it)
        parts << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    return QStringLiteral("\nKhông nhập các dòng chi tiết không có dòng gốc đi kèm trong file nguồn (")
           + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The leading line break lets the notes be appended directly to another message.
QString notesText(const StepOutcome &outcome)
{
    if (outcome.notes.isEmpty())
        return {};
    return QLatin1Char('\n') + outcome.notes.join(QLatin1Char('\n'));
}
