/*
 * Fills a report's reference columns from the finance books, the approved estimate and earlier
 * reports. Trichsolieukytruoc runs the parts its request string names, then takes earlier reports
 * from this year's or last year's file. The steps share ctx.Trangthai: it is cleared at the start,
 * set by items4344 when it writes, and read at the end to decide whether level totals and total
 * rows are recalculated. kiemtraThamchieu tests the unit, type and period such a fill depends on.
 */
#include "budget/lines/Thamchieu.h"

#include "budget/NSCDContext.h"
#include "app/DataFileCheck.h"
#include "budget/consolidation/Chonbaocaodauvao.h"
#include "budget/lines/Kytruoc.h"
#include "budget/lines/LineColumns.h"
#include "budget/lines/LineTable.h"
#include "budget/lines/Tongmuc4344.h"
#include "budget/lines/TotalRules.h"
#include "common/DateText.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {

bool asks(const QString &request, const char *word)
{
    return request.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// Must stay the exact text Tinhlaidongtong tests for; with any other value it returns without
// recalculating.
const QString kRecalc = QStringLiteral("tinhlaidong40");

bool items4344(NSCDContext &ctx, LineTable &lines, Database &finance, const PeriodDates &d, const Muc4344ByUnit *batch)
{
    const QString &t = ctx.Txtloaibaocao;
    if (!laMotLoai(t, {"B07-", "B08b", "B08-", "B09-"}))
        return true;
    Muc4344 m;
    QString error;
    // The batch sums serve only when made for exactly these dates; otherwise the books are queried
    // for this one unit.
    const bool summed = batch && batch->covers(d.firstKey, d.lastKey)
                            ? batch->unit(ctx.Mtxttendonvi, &m, &error)
                            : Tongmuc4344(finance, ctx.Mtxttendonvi, d.firstKey, d.lastKey, &m, &error);
    if (!summed)
        return lines.fail(error);
    // With nothing positive in either item the form keeps its figures and no recalculation is
    // asked for; one positive item is enough for both to be written.
    if (m.muc43 <= 0 && m.muc44 <= 0)
        return true;
    const bool b08 = laMotLoai(t, {"B08-"}), b09 = laMotLoai(t, {"B09-"});
    const QString col = b08 ? cotCapTheoLoaidonvi(ctx.header.Txtloaidonvi) : QStringLiteral("Soquyettoan");
    auto write = [&](qint64 v, const char *item, const char *itemB09) {
        const QString sql = QStringLiteral("UPDATE chitieuNSCDtemp SET %1 = ? WHERE masomuc = ?").arg(col)
                            + (b08 ? QStringLiteral(" AND masotieumuc = '01'") : QString());
        return lines.exec(sql, {v, QString::fromLatin1(b09 ? itemB09 : item)});
    };
    if (!write(m.muc43, "25", "52") || !write(m.muc44, "37", "73") || !lines.writeTwins({col}))
        return false;
    ctx.Trangthai = kRecalc;
    return true;
}

bool approvedEstimate(NSCDContext &ctx, LineTable &lines, Database &finance)
{
    const QString &t = ctx.Txtloaibaocao;
    // Pairs a settlement type with its estimate type: a "B08c" report looks for a stored type
    // beginning "B15c".
    const char *code = laMotLoai(t, {"B07-", "B07b"}) ? "B14-"
                       : laMotLoai(t, {"B08b"})        ? "B15b"
                       : laMotLoai(t, {"B08c"})        ? "B15c"
                       : laMotLoai(t, {"B08-"})        ? "B15-"
                                                       : nullptr;
    if (!code)
        return true;
    QSqlQuery head = finance.query(QStringLiteral("SELECT id FROM baocaoNSCD WHERE tendonvi = ? AND loaibaocao LIKE ? "
                                                  "ORDER BY id LIMIT 1"),
                                   {ctx.Mtxttendonvi, QString::fromLatin1(code) + QLatin1Char('%')});
    if (!head.isActive())
        return lines.fail(finance.lastError());
    // A unit without such an estimate keeps its Sodutoan column; that is no failure.
    if (!head.next())
        return true;
    QSqlQuery q = finance.query(QStringLiteral("SELECT Sodutoan, StrSodutoan, masomuc, masotieumuc FROM chitieuNSCD "
                                               "WHERE iddonvi = ? ORDER BY rowid"),
                                {head.value(0)});
    if (!q.isActive())
        return lines.fail(finance.lastError());
    // Rows come in rowid order, so where item and sub-item repeat, the last row's values stay. A
    // null text is stored as empty.
    while (q.next())
        if (!lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET Sodutoan = ?, StrSodutoan = coalesce(?, '') "
                                       "WHERE masomuc = ? AND masotieumuc = ? AND STT > 0"),
                        {q.value(0), q.value(1), q.value(2), q.value(3)}))
            return false;
    return true;
}

// The total column of "B08-" and "B15-" from item 22 down: the sum of its
// four level parts.
bool levelTotals(NSCDContext &ctx, LineTable &lines)
{
    const bool b08 = laMotLoai(ctx.Txtloaibaocao, {"B08-"});
    if (!b08 && !laMotLoai(ctx.Txtloaibaocao, {"B15-"}))
        return true;
    // Lines before item 22 keep their totals. If there is no item 22 line, the comparison is with
    // null and no line changes.
    const QString total = b08 ? QStringLiteral("Soquyettoan") : QStringLiteral("Sodutoan");
    const QString parts = b08 ? QStringLiteral("Soquyettoancoso + Soquyettoancqqh + Soquyettoancqtn + Soduyetquyettoan")
                              : QStringLiteral("Sodutoancoso + Sodutoancqqh + Sodutoancqtn + Soduyetdutoan");
    // The first line of item 22 found once, not once per line.
    return lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 = %2 WHERE (STT, id) >= (SELECT STT, id FROM "
                                     "chitieuNSCDtemp WHERE masomuc = '22' ORDER BY STT, id LIMIT 1)")
                          .arg(total, parts))
           && lines.writeTwins({total});
}

} // namespace

QString cotCapTheoLoaidonvi(const QString &unitType)
{
    if (matchesPattern(unitType, QStringLiteral("Varonia *")))
        return QStringLiteral("Soduyetquyettoan");
    if (matchesPattern(unitType, QStringLiteral("C? quan L?L? qu?n*")))
        return QStringLiteral("Soquyettoancqqh");
    return QStringLiteral("Soquyettoancqtn");
}

QString kiemtraThamchieu(const NSCDContext &ctx, const QString &year)
{
    // A later test overwrites the message of an earlier one, so with all three blank the unit's
    // message is shown.
    QString m;
    if (ctx.Txtkybaocao.trimmed().isEmpty())
        m = QStringLiteral("Cần nhập kỳ báo cáo.");
    if (ctx.Txtloaibaocao.trimmed().isEmpty())
        m = QStringLiteral("Cần nhập loại báo cáo.");
    if (ctx.Mtxttendonvi.trimmed().isEmpty())
        m = QStringLiteral("Cần nhập tên đơn vị.");
    if (!m.isEmpty())
        return m;
    const PeriodDates d = Ngaydaucuoiky(ctx.Txtkybaocao, year);
    if (d.firstKey.size() != 8 || d.lastKey.size() != 8)
        return QStringLiteral("Cần chọn kỳ báo cáo hợp lệ!");
    return {};
}

bool Trichsolieukytruoc(NSCDContext &ctx, LineTable &lines, Database &finance, const QString &year,
                        const QString &request, const Muc4344ByUnit *batch)
{
    const PeriodDates d = Ngaydaucuoiky(ctx.Txtkybaocao, year);
    // Cleared so that a mark left from earlier work cannot start the recalculation at the end.
    ctx.Trangthai.clear();
    if (asks(request, "muc4344") && !items4344(ctx, lines, finance, d, batch))
        return false;
    if (asks(request, "dutoan") && !approvedEstimate(ctx, lines, finance))
        return false;
    // Earlier reports: last year's file for a period starting on 1 January.
    const bool startsYear = d.firstKey.endsWith(QLatin1String("0101"));
    // Declared outside the block because source may point to it until Trichkytruoc returns.
    Database previous;
    Database *source = &finance;
    if (startsYear) {
        const QString file = fileNamtruoc(finance.path(), year);
        // A missing, rejected or unopenable file gives a null source: the search for earlier
        // reports is skipped, found stays empty and Trichkytruoc still runs.
        source = !file.isEmpty() && QFileInfo::exists(file)
                         && KiemtraMDB(file, QStringLiteral("TC"),
                                       QStringLiteral("Sub Trich so lieu ky truoc, DB tai chinh nam truoc"))
                         && previous.open(file, Database::Mode::ReadOnly)
                     ? &previous
                     : nullptr;
    }
    EarlierReports found;
    QString error;
    if (source && !timBaocaotruoc(ctx, *source, startsYear ? QStringLiteral("1231")
                                                           : Mocthoigian(QStringLiteral("mutdau"), ctx.Txtkybaocao),
                                  &found, &error))
        return lines.fail(error);
    const bool ownUnit = ctx.header.Txttendonvi.compare(ctx.profile.tendonvi, Qt::CaseInsensitive) == 0;
    if (!Trichkytruoc(ctx, lines, finance, source, found, startsYear, request, ownUnit, ctx.profile.loaidonvi))
        return false;
    if (ctx.Trangthai != kRecalc)
        return true;
    // Level totals come first because the total rules add up the columns they write. r needs a
    // variable since Tinhlaidongtong takes it by reference and may change it.
    QString r = QStringLiteral("01");
    return levelTotals(ctx, lines) && Tinhlaidongtong(ctx, lines, QStringLiteral("tatca"), QStringLiteral("22"), r);
}
