/*
 * Removes a stored report from the finance file and single rows from the horizontal work table. A
 * report goes in one transaction: its stored header names the type, unit and period, which in turn
 * select the line table and decide whether closing vouchers go too. Row deletion is separate and
 * runs directly on the session's work data set.
 */
#include "budget/save/ReportDelete.h"

#include "budget/ReportTypes.h"
#include "budget/save/ClosingVoucher.h"
#include "budget/save/NSCDConnection.h"
#include "budget/save/ReportDigest.h"
#include "budget/save/ReportSave.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"

#include <QSqlQuery>

bool Xoabaocao(const QString &book, qint64 id, const QString &workingUnit, QString *error, bool *gone)
{
    if (gone)
        *gone = false;
    NSCDConnection c;
    auto fail = [&] {
        if (error)
            *error = c.lastError();
        // The error text is taken before the rollback, so it describes the step that failed.
        c.rollback();
        return false;
    };
    // The name is spliced into the statements below, since a table name cannot be bound; only a
    // register name gets through.
    if (!laSoNhan(book) && book.compare(kTonghopbaocaoNSCD, Qt::CaseInsensitive) != 0) {
        if (error)
            *error = book;
        return false;
    }
    if (!c.open() || !c.begin())
        return fail();
    QSqlQuery q = c.db().query(QStringLiteral("SELECT loaibaocao, tendonvi, kybaocao FROM main.%1 WHERE id = ?").arg(book),
                               {id});
    if (!q.isActive())
        return fail();
    if (!q.next()) {
        q.finish();
        c.rollback();
        if (gone)
            *gone = true;
        if (error)
            *error = reportDeletedMessage();
        return false;
    }
    const QString type = q.value(0).toString(), unit = q.value(1).toString(), period = q.value(2).toString();
    q.finish();
    const QString year = app().Niendo;
    // Only a vertical report can own closing vouchers.
    const bool ownVouchers = !laNgang(type) && laQuyettoanDonvi(book, year, type, unit, workingUnit);
    // The header is deleted last of the report's rows because changes() counts the latest
    // statement: it must give 1 for the header itself. The stamp has to follow that count. The
    // chain stops at the first step that fails.
    const bool ok = (!ownVouchers || Xoachungtuketchuyendonvi(c, period, year))
                 && c.exec(QStringLiteral("DELETE FROM main.%1 WHERE IDdonvi = ?").arg(bangDong(book, type)), {id})
                 && c.exec(QStringLiteral("DELETE FROM main.%1 WHERE id = ?").arg(book), {id})
                 && c.scalar(QStringLiteral("SELECT changes()")).toLongLong() == 1 && c.stamp() && c.commit();
    if (!ok && lastCommitMayHaveStored(c.db())) {
        if (gone)
            *gone = true;
        if (error)
            *error = mayBeStoredText(QStringLiteral("việc xoá báo cáo ") + unit.trimmed() + QStringLiteral(" kỳ ")
                                         + period.trimmed(),
                                     c.lastError());
        return false;
    }
    return ok || fail();
}

// Columns that are missing give empty text, so a row with fewer than five texts still makes a
// question.
QString cauhoiXoadong(const QStringList &columns)
{
    auto at = [&](int i) { return i < columns.size() ? columns.at(i).trimmed() : QString(); };
    return QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n(") + at(0) + QLatin1Char('-') + at(1)
         + QStringLiteral(" ; ") + at(2) + QStringLiteral(" ; ") + at(3) + QStringLiteral(" ; ") + at(4)
         + QStringLiteral("... )");
}

// The number of deleted rows is not looked at: an id that matches no row also returns true.
bool Xoadongbaocao(const QString &table, qint64 rowId, QString *error)
{
    Database &work = app().DulieuHT;
    if (work.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(dbfile::quoteIdent(table)), {rowId}))
        return true;
    if (error)
        *error = work.lastError();
    return false;
}
