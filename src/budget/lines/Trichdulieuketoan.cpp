/*
 * Replaces a report's lines with amounts from the books. bookPlan settles the period, item range
 * and target column; Tonghopsachketoan passes them to Laptonghoptaikhoan to build the summary;
 * Trichdulieuketoan then reads tonghoptaikhoan into chitieuNSCDtemp and puts the form's own lines
 * back beside the booked ones. Those calls belong in that order, and a summary serves one run
 * only, because its reduction rows have their signs turned in place.
 */
#include "budget/lines/Trichdulieuketoan.h"

#include "budget/NSCDContext.h"
#include "budget/lines/LineColumns.h"
#include "budget/lines/LineTable.h"
#include "budget/lines/Thamchieu.h"
#include "common/DateText.h"
#include "common/NumberText.h"
#include "ledger/Laptonghoptaikhoan.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

const QString kKyKhongHopLe = QStringLiteral("Cần chọn kỳ báo cáo hợp lệ!");

namespace {

const QString kFromSummary = QStringLiteral(" FROM tonghoptaikhoan WHERE ");

// One book-line statement: item (and sub-item or '00') with its amount.
bool bookLines(LineTable &lines, const QString &column, bool bySubItem, const QString &where, bool summed = true)
{
    // Without sub-items the lines are booked on '00'. Summed, an item (or item and sub-item) gives
    // one line; unsummed, a summary row gives a line of its own, so keys can repeat.
    const QString sub = bySubItem ? QStringLiteral("tieumucNSCD") : QStringLiteral("'00'");
    const QString amount = summed ? QStringLiteral("coalesce(sum(sophatsinhvndno), 0)")
                                  : QStringLiteral("coalesce(sophatsinhvndno, 0)");
    QString group;
    if (summed)
        group = bySubItem ? QStringLiteral(" GROUP BY mucNSCD, tieumucNSCD") : QStringLiteral(" GROUP BY mucNSCD");
    // The condition stands alone after WHERE, so its OR terms need no brackets; adding a further
    // AND would change that.
    return lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp (masomuc, masotieumuc, %1) SELECT mucNSCD, %2, %3")
                          .arg(column, sub, amount)
                      + kFromSummary + where + group);
}

// The cells of "B09-" taken from other lines, then every line's total from
// its three activity cells; the sub-item lines of items 72 and up go.
bool derivedCells(LineTable &lines)
{
    struct Cell {
        const char *muc, *tieumuc, *source[3];
    };
    static const Cell kCells[] = {
        {"01", "01", {"masomuc IN ('54', '26')", "masomuc = '64'", "masomuc = '67'"}},
        {"01", "02", {"masomuc IN ('51', '25')", "masomuc = '65'", "masomuc = '68'"}},
        {"02", "00",
         {"(masomuc >= '27' AND masomuc <= '37') OR (masomuc >= '56' AND masomuc <= '60')", "masomuc = '66'",
          "masomuc = '69'"}},
        {"72", "00", {nullptr, nullptr, nullptr}},
        {"73", "00", {nullptr, nullptr, nullptr}},
        {"75", "00", {nullptr, nullptr, nullptr}},
        {"76", "00", {nullptr, nullptr, nullptr}},
    };
    static const char *const kColumns[] = {"Soquyettoancoso", "Soquyettoancqqh", "Soquyettoancqtn"};
    Database &db = lines.db();
    // The sources read Soquyettoan and the updates touch the three activity columns, so the order
    // of the cells does not matter. The totals overwrite Soquyettoan and so must wait until the
    // loop ends.
    for (int c = 0; c < 3; ++c)
        for (const Cell &cell : kCells) {
            QString source = cell.source[c] ? QString::fromLatin1(cell.source[c]) : QString();
            QVariantList params;
            // With no condition the column number picks a sub-item of the same item: 72/01, 72/02
            // and 72/03 fill the three activity cells of 72/00.
            if (source.isEmpty()) {
                source = QStringLiteral("masomuc = ? AND masotieumuc = ?");
                params << QString::fromLatin1(cell.muc) << QStringLiteral("0%1").arg(c + 1);
            }
            const QVariant v = db.scalar(
                QStringLiteral("SELECT coalesce(sum(Soquyettoan), 0) FROM chitieuNSCDtemp WHERE ") + source, params);
            if (!v.isValid())
                return lines.fail(db.lastError());
            const qint64 tong = v.toLongLong();
            // A booked line and a form line can share a key; min(id) puts the sum on one of them,
            // so it is not counted twice. A zero sum is not written.
            if (tong != 0
                && !lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 = ? WHERE id = (SELECT min(id) FROM "
                                              "chitieuNSCDtemp WHERE masomuc = ? AND masotieumuc = ?)")
                                   .arg(QLatin1String(kColumns[c])),
                               {tong, QString::fromLatin1(cell.muc), QString::fromLatin1(cell.tieumuc)}))
                return false;
        }
    // A line with no activity cells gets 0 here, so a booked amount remains just where the loop
    // carried it. The sub-item lines are deleted last because the loop reads them.
    return lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET Soquyettoan = coalesce(Soquyettoancoso, 0) + "
                                     "coalesce(Soquyettoancqqh, 0) + coalesce(Soquyettoancqtn, 0)"))
           && lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp WHERE masomuc >= '72' AND masotieumuc > '00'"));
}

// The amounts booked on the item lines 22/00 and 24/00, which the roll-up
// of their sub-items replaces.
bool bookedOnItemLine(LineTable &lines, const QString &column, QStringList *out)
{
    // Amounts that cancel out to zero are not reported. The stored thousandths are divided for
    // show: 1,500,000 is passed to Dinhdangso as 1500.
    QSqlQuery q = lines.db().query(QStringLiteral("SELECT masomuc, sum(%1) FROM chitieuNSCDtemp WHERE masomuc IN "
                                                  "('22', '24') AND masotieumuc = '00' GROUP BY masomuc "
                                                  "HAVING sum(%1) <> 0 ORDER BY masomuc")
                                       .arg(column));
    if (!q.isActive())
        return lines.fail(lines.db().lastError());
    while (q.next())
        *out << QStringLiteral("Mục %1, tiểu mục 00: %2")
                    .arg(q.value(0).toString(), Dinhdangso(double(q.value(1).toLongLong()) / 1000.0, 0));
    return true;
}

} // namespace

BookPlan bookPlan(const NSCDContext &ctx, const QString &year)
{
    BookPlan p;
    const PeriodDates d = Ngaydaucuoiky(ctx.Txtkybaocao, year);
    if (d.firstKey.size() == 8 && d.lastKey.size() == 8) {
        p.from = d.firstKey;
        p.to = d.lastKey;
    }
    p.column = QStringLiteral("Soquyettoan");
    p.itemFrom = QStringLiteral("22");
    p.itemTo = QStringLiteral("49");
    const QString &t = ctx.Txtloaibaocao;
    if (laMotLoai(t, {"B05-"})) {
        p.itemFrom = QStringLiteral("27");
        p.itemTo = QStringLiteral("35");
        p.closingOut = true;
    } else if (laMotLoai(t, {"B09-"})) {
        p.itemTo = QStringLiteral("76");
    } else if (laMotLoai(t, {"B08-", "B08c"})) {
        p.column = cotCapTheoLoaidonvi(ctx.header.Txtloaidonvi);
    }
    return p;
}

bool Tonghopsachketoan(const BookPlan &plan, QString *error)
{
    // The two item bounds bind to the placeholders in order. IDNSCD has to stay among the columns,
    // as Trichdulieuketoan picks the rows to negate by it.
    return Laptonghoptaikhoan(plan.from, plan.to, {}, {}, {}, {}, {}, {},
                              QStringLiteral(" AND mucNSCD >= ? AND mucNSCD <= ?"),
                              QStringLiteral("IDNSCD, mucNSCD, tieumucNSCD, chitieuNSCD"), plan.closingOut ? -1 : 0,
                              error, {plan.itemFrom, plan.itemTo});
}

bool Trichdulieuketoan(NSCDContext &ctx, LineTable &lines, const BookPlan &plan, QStringList *onItemLine)
{
    const QString &t = ctx.Txtloaibaocao;
    const QString &col = plan.column;
    if (!lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp2")))
        return false;
    // Keeps the old Sodutoan and Soquyettoancqtn of a "B05-" report, which would be lost when the
    // lines are deleted below.
    if (laMotLoai(t, {"B05-"})
        && !(lines.exec(QStringLiteral("DROP TABLE IF EXISTS main.\"temp\""))
             && lines.exec(QStringLiteral("CREATE TABLE main.\"temp\" AS SELECT masomuc, masotieumuc, Sodutoan, "
                                          "Soquyettoancqtn FROM chitieuNSCDtemp"))))
        return false;
    // The form's keys are saved in line order before the lines go. Turning the sign of the marked
    // rows lets a plain sum subtract them: 5000 and a marked 2000 give 3000.
    if (!lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp2 (stt, masomuc, masotieumuc) "
                                   "SELECT STT, masomuc, masotieumuc FROM chitieuNSCDtemp ORDER BY id"))
        || !lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp"))
        || !lines.exec(QStringLiteral("UPDATE tonghoptaikhoan SET sophatsinhvndno = -sophatsinhvndno, "
                                      "soluykevndno = -soluykevndno WHERE IDNSCD = 1")))
        return false;
    bool ok = true;
    // The conditions in a branch do not overlap, so no summary row is booked twice. In "B08-" and
    // "B08c", items 22 and 24 keep their sub-items, while a sum on 25/00 moves to 25/01.
    if (laMotLoai(t, {"B05-"}))
        ok = bookLines(lines, col, false, QStringLiteral("mucNSCD < '29' OR (mucNSCD > '29' AND mucNSCD < '36')"))
             && bookLines(lines, col, true, QStringLiteral("mucNSCD = '29'"), false);
    else if (laMotLoai(t, {"B08-", "B08c"}))
        ok = bookLines(lines, col, false, QStringLiteral("mucNSCD <> '22' AND mucNSCD <> '24'"))
             && bookLines(lines, col, true, QStringLiteral("mucNSCD = '22' OR mucNSCD = '24'"))
             && (!onItemLine || bookedOnItemLine(lines, col, onItemLine))
             // 22/02 is rolled up from its three-digit lines: an amount booked
             // on 22/02 itself goes on 22/023, where the summaries put a 22/02
             // with nothing under it.
             && lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET masotieumuc = '023' "
                                          "WHERE masomuc = '22' AND masotieumuc = '02'"))
             && lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET masotieumuc = '01' "
                                          "WHERE masomuc = '25' OR masomuc = '37'"));
    else if (laMotLoai(t, {"B09-"}))
        ok = bookLines(lines, col, false, QStringLiteral("mucNSCD < '72' OR mucNSCD > '76'"))
             && bookLines(lines, col, true, QStringLiteral("mucNSCD >= '72' AND mucNSCD <= '76'"));
    else
        ok = bookLines(lines, col, false, QStringLiteral("1"));
    // The unit type is set before the form lines return, so it marks booked lines alone. The form
    // lines come back with keys and no amounts.
    if (!ok || !lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET loaidonvi = ?"), {ctx.profile.loaidonvi})
        || !lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp (STT, masomuc, masotieumuc) "
                                      "SELECT stt, masomuc, masotieumuc FROM chitieuNSCDtemp2")))
        return false;
    // derivedCells updates lines such as 01/01 that the form supplies, so it has to follow the
    // insert.
    return !laMotLoai(t, {"B09-"}) || derivedCells(lines);
}
