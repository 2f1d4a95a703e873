/*
 * Turns the raw figure rows in chitieuNSCDtemp into the finished lines of a report. Taodongchitieu
 * sums the rows through the scratch table chitieuNSCDtemp2, names and orders them from the chart,
 * removes those left without a name, works out totals and finally writes the text twins. "B20-"
 * takes its names from the asset categories instead and skips the chart and total steps, while
 * "B09-" skips the summing. The steps build on each other's rows, so their order matters. No
 * transaction is opened here, and a false return can leave the work tables partly rebuilt.
 */
#include "budget/lines/LineBuilder.h"

#include "budget/NSCDContext.h"
#include "budget/ReportTypes.h"
#include "budget/lines/TotalRules.h"
#include "common/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// Repeats the pattern for each amount column, in the order of cotTien(). The INSERT and SELECT
// lists below pair up by position, which holds because they are all built here.
QString joined(const QString &pattern)
{
    // The pattern is copied on each round because replace() edits in place and would use up the
    // %c.
    QStringList parts;
    for (int i = 0; i < kSoCotTien; ++i)
        parts << QString(pattern).replace(QLatin1String("%c"), cotTien()[size_t(i)]);
    return parts.join(QLatin1Char(','));
}

// The chart column that orders and filters the lines of a type ("" none).
QString chartColumn(const QString &t)
{
    // The first matching row decides. The column name ends up in SQL text, so it must come from
    // this fixed table.
    static const struct {
        const char *code1, *code2, *column;
    } table[] = {{"B15-", "B15c", "THdutoan"}, {"B05-", "", "khoanchi"},      {"B08b", "", "B08b"},
                 {"B07-", "B25-", "quyettoan"}, {"B07b", "", "B07b"},         {"B08-", "B08c", "THquyettoan"},
                 {"B09-", "", "BCketquaSNCT"}};
    for (const auto &row : table)
        if (laMotLoai(t, {row.code1, row.code2}))
            return QString::fromLatin1(row.column);
    return QString();
}

// The amount columns whose twins the builder writes for a type.
QStringList twinColumns(const QString &t)
{
    // A type not named here gets an empty list, so writeTwins is given no columns for it.
    if (laMotLoai(t, {"B15-", "B15c"}))
        return {"Sodutoan", "Sodutoancoso", "Sodutoancqqh", "Sodutoancqtn", "SouocTHnamtruoc", "Soduyetdutoan"};
    if (laMotLoai(t, {"B07-", "B07b", "B25-", "B08b", "B08-", "B08c", "B09-", "B05-"}))
        return {"Soquyettoan", "Soquyettoancoso", "Soquyettoancqqh", "Soquyettoancqtn", "Soluyke", "Sodutoan",
                "Soduyetquyettoan"};
    if (laLoai(t, QStringLiteral("B20-")))
        return {"Sodutoan", "Sodutoancoso", "Sodutoancqqh", "Sodutoancqtn", "Soquyettoan", "Soquyettoancoso",
                "Soquyettoancqqh", "Soquyettoancqtn"};
    return {};
}

// The item lines the chart did not name that carry a figure (a subtotal
// line is worked out again from its items), one text apiece:
// "Mục 25, tiểu mục 01: 2.000.000". The figure shown is the settlement (its
// total, else the sum of its levels), else the estimate, else the others.
bool unnamedFigures(Database &db, QStringList *dropped)
{
    // nullif turns 0 into null so that coalesce moves on: a total of 0 with levels of 30 and 20
    // gives 50, while a total of 70 is taken as it is.
    const QString settlement = QStringLiteral(
        "coalesce(nullif(coalesce(soquyettoan,0),0), coalesce(soquyettoancoso,0) + coalesce(soquyettoancqqh,0) + "
        "coalesce(soquyettoancqtn,0) + coalesce(soduyetquyettoan,0))");
    const QString estimate = QStringLiteral(
        "coalesce(nullif(coalesce(sodutoan,0),0), coalesce(sodutoancoso,0) + coalesce(sodutoancqqh,0) + "
        "coalesce(sodutoancqtn,0) + coalesce(soduyetdutoan,0))");
    // An empty chitieu is the mark of a line the chart did not name, so this must run after the
    // chart step and before those lines are deleted. The GLOB keeps items whose code begins with a
    // digit.
    QSqlQuery q = db.query(
        QStringLiteral("SELECT masomuc, masotieumuc, coalesce(nullif(%1,0), nullif(%2,0), nullif(coalesce(soluyke,0),0), "
                       "coalesce(souocthnamtruoc,0)) AS figure FROM chitieuNSCDtemp WHERE coalesce(chitieu, '') = '' "
                       "AND masomuc GLOB '[0-9]*' ORDER BY masomuc, masotieumuc")
            .arg(settlement, estimate));
    if (!q.isActive())
        return false;
    while (q.next()) {
        const qint64 figure = q.value(2).toLongLong();
        if (figure == 0)
            continue;
        // Sub-item "00", or none, stands for the item line itself, so the item alone is named. The
        // amount is shown in thousands: a stored 2000000000 reads 2.000.000.
        const QString sub = q.value(1).toString().trimmed();
        *dropped << QStringLiteral("Mục %1%2: %3")
                        .arg(q.value(0).toString().trimmed(),
                             sub.isEmpty() || sub == QLatin1String("00") ? QString() : QStringLiteral(", tiểu mục ") + sub,
                             Dinhdangso(double(figure) / 1000.0, 0));
    }
    return true;
}

// Merges the rows per category for consolidated data, then names them from QrloaiTS and works out
// the closing columns. Lines without a category stay in the table, since the caller's clean-up of
// unnamed lines does not run for this type.
bool assetBranch(NSCDContext &ctx, LineTable &lines)
{
    // Consolidated rows are summed by category code into the scratch table, the work table is
    // emptied, and the sums are put back, leaving one row per code. For other kinds of data the
    // rows are used as they stand.
    if (ctx.Txtkieudulieu.compare(kTonghopbaocaoNSCD, Qt::CaseInsensitive) == 0) {
        if (!lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp2 (masomuc, %1) SELECT masomuc, %2 FROM chitieuNSCDtemp "
                                       "GROUP BY masomuc")
                            .arg(sumColumns(), amountSumList()))
            || !lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp"))
            || !lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp (masomuc, masotieumuc, %1) SELECT masomuc, masotieumuc, "
                                          "%2 FROM chitieuNSCDtemp2 GROUP BY masomuc, masotieumuc")
                               .arg(amountColumns(), amountReSumList())))
            return false;
    }
    // Shared by the SELECT and the EXISTS below so that both look at the same category row. With a
    // repeated code, the row of the lowest id wins.
    const QString pick = QStringLiteral("FROM QrloaiTS q WHERE q.maloaits = chitieuNSCDtemp.masomuc ORDER BY q.id LIMIT 1");
    // The EXISTS keeps lines without a category from being overwritten with nulls. In this type
    // masotieumuc receives the category's donvitinh, not a sub-item code. The second statement
    // derives each fourth column from the other three: 100 + 30 - 20 gives 110.
    return lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET (chitieu, masotieumuc, stt) = (SELECT "
                                     "coalesce(q.tenloaits, ''), coalesce(q.donvitinh, ''), q.tscd %1) "
                                     "WHERE EXISTS (SELECT 1 %1)")
                          .arg(pick))
           && lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET "
                                        "sodutoancqtn = coalesce(sodutoan,0) + coalesce(sodutoancoso,0) - coalesce(sodutoancqqh,0), "
                                        "soquyettoancqtn = coalesce(soquyettoan,0) + coalesce(soquyettoancoso,0) "
                                        "- coalesce(soquyettoancqqh,0)"));
}

} // namespace

// Builds one block of text per non-empty list, one figure to a line; with both lists empty the
// result is "", so there is nothing to show.
QString droppedFiguresMessage(const QStringList &dropped, const QStringList &onItemLine)
{
    QStringList parts;
    if (!dropped.isEmpty())
        parts << QStringLiteral("Các số liệu sau không có dòng trong mục lục NSCĐ của loại báo cáo này nên không được "
                                "đưa vào báo cáo (cần bổ sung mục, tiểu mục vào mục lục NSCĐ rồi lấy lại số liệu):\n")
                     + dropped.join(QLatin1Char('\n'));
    if (!onItemLine.isEmpty())
        parts << QStringLiteral("Các số liệu sau được hạch toán vào dòng mục, dòng này của báo cáo là tổng các tiểu mục "
                                "nên không được đưa vào báo cáo (cần hạch toán lại vào tiểu mục rồi lấy lại số liệu):\n")
                     + onItemLine.join(QLatin1Char('\n'));
    return parts.join(QLatin1Char('\n'));
}

// First summing, from raw rows; goes with sumColumns() as the target list. The coalesce is needed
// because SUM over nothing but nulls is null.
QString amountSumList()
{
    return joined(QStringLiteral("coalesce(sum(%c),0)"));
}

// Second summing, over the sum columns of chitieuNSCDtemp2; goes with amountColumns() as the
// target list.
QString amountReSumList()
{
    return joined(QStringLiteral("coalesce(sum(sum%c),0)"));
}

QString amountColumns()
{
    return joined(QStringLiteral("%c"));
}

QString sumColumns()
{
    return joined(QStringLiteral("sum%c"));
}

// The parameter t steers the branches, while the hand-entered "B05-" figures depend on
// ctx.Txtloaibaocao. With a null dropped, unnamed lines are removed without being reported.
bool Taodongchitieu(NSCDContext &ctx, LineTable &lines, const QString &t, QStringList *dropped)
{
    const bool b09 = laLoai(t, QStringLiteral("B09-"));
    if (!b09) {
        // Rows left over from an earlier run would otherwise be added into the new sums.
        if (!lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp2")))
            return false;
        if (laLoai(t, QStringLiteral("B20-"))) {
            if (!assetBranch(ctx, lines))
                return false;
        } else {
            const bool regrouped = laMotLoai(t, {"B05-", "B07-", "B07b", "B08-", "B08b", "B08c", "B15-", "B15c", "B25-"});
            // Grouped by kind of unit as well, so item 25/01 with 40 and 60 from two kinds makes
            // two scratch rows; the refill below joins them into one line of 100.
            if (regrouped
                && !lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp2 (masomuc, masotieumuc, loaidonvi, %1) "
                                              "SELECT masomuc, masotieumuc, loaidonvi, %2 FROM chitieuNSCDtemp "
                                              "GROUP BY masomuc, masotieumuc, loaidonvi")
                                   .arg(sumColumns(), amountSumList())))
                return false;
            // Must follow the copy into the scratch table and precede the refill, or the raw rows
            // would either be lost unsummed or stand beside their own sums.
            if (!lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp")))
                return false;
            // The hand-entered figures of a "B05-" report, kept by the extraction.
            if (laLoai(ctx.Txtloaibaocao, QStringLiteral("B05-")) && lines.db().hasTable(QStringLiteral("temp"))
                && !lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp2 (sumsodutoan, sumsoquyettoancqtn, loaidonvi, "
                                              "masomuc, masotieumuc) SELECT coalesce(sodutoan,0), coalesce(soquyettoancqtn,0), "
                                              "?, masomuc, masotieumuc FROM main.\"temp\""),
                               {storedText(ctx.header.Txtloaidonvi.trimmed())}))
                return false;
            // Hand-entered rows must be in the scratch table by now, since this is where they
            // merge with the extracted sums of the same item and sub-item. Amount columns they did
            // not fill add nothing.
            if (!lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp (masomuc, masotieumuc, %1) "
                                           "SELECT masomuc, masotieumuc, %2 FROM chitieuNSCDtemp2 GROUP BY masomuc, masotieumuc")
                                .arg(amountColumns(), amountReSumList())))
                return false;
        }
    }
    if (!laLoai(t, QStringLiteral("B20-"))) {
        // Chart step: name, class and order from the first chart row of the
        // line's item and sub-item with an order above 0 for the type.
        const QString col = chartColumn(t);
        if (!col.isEmpty()) {
            // The same text serves the SELECT and the EXISTS, so a line is updated only when a
            // chart row with an order for this type exists. The lowest id wins among duplicates.
            const QString pick = QStringLiteral("FROM qrMLNSCD m WHERE m.muc = chitieuNSCDtemp.masomuc AND "
                                                "m.tieumuc = chitieuNSCDtemp.masotieumuc AND m.%1 > 0 ORDER BY m.id LIMIT 1")
                                     .arg(col);
            if (!lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET (chitieu, ploaibc, stt) = (SELECT "
                                           "coalesce(m.chitieu, ''), coalesce(m.ploaibc, ''), m.%1 %2) WHERE EXISTS (SELECT 1 %2)")
                                .arg(col, pick)))
                return false;
        }
        // The figures are collected before the DELETE that removes their lines. A chart row with
        // an empty name leaves chitieu empty, so its line goes too.
        if ((dropped && !unnamedFigures(lines.db(), dropped))
            || !lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp WHERE coalesce(chitieu, '') = ''")))
            return false;
        if (laLoai(t, QStringLiteral("B05-"))) {
            // The difference is taken after Congtieumuc so that it rests on the amounts that call
            // leaves. In this type soluyke holds soquyettoancqtn less soquyettoan: 120 less 100
            // gives 20.
            if (!Congtieumuc(lines, QStringLiteral("29"), QStringLiteral("01"), QStringLiteral("tatca"))
                || !lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET soluyke = coalesce(soquyettoancqtn,0) - "
                                              "coalesce(soquyettoan,0)")))
                return false;
        } else {
            // Set before Tinhlaidongtong, which receives ctx, and still in place when this
            // function returns.
            ctx.Trangthai = QStringLiteral("tinhlaidong40");
            QString r = QStringLiteral("00");
            if (!Tinhlaidongtong(ctx, lines, QStringLiteral("tatca"), QStringLiteral("22"), r))
                return false;
            // For these types the total column is rebuilt across the line from its four level
            // columns, replacing what it held: 10, 20, 30 and 5 give 65. Other types keep the
            // totals left by the step above.
            QString levelSum;
            if (laMotLoai(t, {"B15-", "B15c"}))
                levelSum = QStringLiteral("sodutoan = coalesce(sodutoancoso,0) + coalesce(sodutoancqqh,0) + "
                                          "coalesce(sodutoancqtn,0) + coalesce(soduyetdutoan,0)");
            else if (laMotLoai(t, {"B08-", "B08c"}))
                levelSum = QStringLiteral("soquyettoan = coalesce(soquyettoancoso,0) + coalesce(soquyettoancqqh,0) + "
                                          "coalesce(soquyettoancqtn,0) + coalesce(soduyetquyettoan,0)");
            // Runs after the total rules so that subtotal lines are covered with their final level
            // amounts. The item codes are compared as text, which takes in "22" and what sorts
            // after it.
            if (!levelSum.isEmpty()
                && !lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE masomuc > '21'").arg(levelSum)))
                return false;
        }
    }
    // Text twins of the type's columns.
    return lines.writeTwins(twinColumns(t));
}
