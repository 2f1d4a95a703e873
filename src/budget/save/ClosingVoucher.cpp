/*
 * Writes the voucher that closes a unit's own spending for a period, debit 461 and credit 661, and
 * removes such vouchers. Ghichungtuketchuyen leaves an existing voucher of a longer covering
 * period alone; otherwise it deletes the vouchers it replaces, takes the amount from the report
 * with ownSpending, splits it by source with closedBySource and writes header, detail lines and
 * summary line. Vouchers are recognised by their type and description text, so writing and
 * deleting must build that text the same way. Nothing here opens a transaction: the caller must
 * hold one, so that a failure halfway can be undone.
 */
#include "budget/save/ClosingVoucher.h"

#include "budget/ReportTypes.h"
#include "budget/lines/LineColumns.h"
#include "budget/save/NSCDConnection.h"
#include "common/NumberText.h"
#include "ledger/OwnLineDefaults.h"
#include "ledger/VoucherNumberLimit.h"
#include "platform/db/StoredText.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QSqlQuery>

#include <map>
#include <utility>

// Must stay above kIsClosing, which is built from it when the program starts; constants in one
// source file are initialised from top to bottom.
const QString kChungtuketchuyen = QStringLiteral("Chứng từ kết chuyển");
const QString kKetchuyenchidonvi = QStringLiteral("Kết chuyển chi của đơn vị");

namespace {
const QString kIsClosing = QStringLiteral("jetlike(loaict, '") + kChungtuketchuyen + QStringLiteral("')");

QString own(const QString &what)
{
    return kKetchuyenchidonvi + QLatin1Char(' ') + what;
}

bool same(const QString &a, const char *b)
{
    return a.trimmed().compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// "dd/mm" of the last day of a period, "" when none.
QString lastDay(const QString &period)
{
    if (same(period, "Quý I"))
        return QStringLiteral("31/03");
    if (same(period, "Quý II") || same(period, "6 tháng đầu năm"))
        return QStringLiteral("30/06");
    if (same(period, "Quý III"))
        return QStringLiteral("30/09");
    if (same(period, "Quý IV") || same(period, "6 tháng cuối năm") || same(period, "Cả năm"))
        return QStringLiteral("31/12");
    return {};
}

// One item's lines: its own line, and per sub-item its line and its
// three-digit lines.
struct SpentItem {
    qint64 own = 0;
    std::map<QString, std::pair<qint64, qint64>> under;
};

// The own spending of a report's stored lines: row II-A; in a layout that
// has none (B08b, B15b: one row II) what II-A holds in the others, items 27
// to 35, each item once: its own line where that holds a figure, else its
// sub-item lines (each where it holds one, else its three-digit lines).
// *found false: no such row (no line at all), no amount.
bool ownSpending(NSCDConnection &c, qint64 reportId, bool *found, qint64 *value)
{
    QSqlQuery type = c.db().query(QStringLiteral("SELECT loaibaocao FROM main.baocaoNSCD WHERE id = ?"), {reportId});
    if (!type.isActive())
        return false;
    // A report id with no row counts as an ordinary layout, so the search below is for row II-A.
    const bool single = type.next() && ruleFamily(type.value(0).toString()) == RuleFamily::SingleSubtotal;
    type.finish();
    QSqlQuery q = c.db().query(QStringLiteral("SELECT trim(ifnull(masomuc, '')), trim(ifnull(masotieumuc, '')), "
                                              "ifnull(Soquyettoan, 0) FROM main.chitieuNSCD WHERE IDdonvi = ? ORDER BY rowid"),
                               {reportId});
    if (!q.isActive())
        return false;
    std::map<int, SpentItem> items;
    *found = false;
    *value = 0;
    while (q.next()) {
        const QString m = q.value(0).toString().toUpper(), t = q.value(1).toString().toUpper();
        const qint64 v = q.value(2).toLongLong();
        if (!single) {
            // The first such row in stored order gives the amount, and the remaining lines are not
            // read.
            if (m == QLatin1String("II") && t == QLatin1String("A")) {
                *found = true;
                *value = v;
                return true;
            }
            continue;
        }
        *found = true;
        bool number = false;
        const int n = m.toInt(&number);
        // Skips Roman headings, which do not convert to a number, and codes outside 27 to 35. The
        // row still counts as found, so a report with lines but no spending gives 0 with *found
        // true.
        if (!number || m.size() != 2 || n < 27 || n > 35)
            continue;
        SpentItem &it = items[n];
        // Repeated lines of the same code add up. Code 01 goes to the sub-item's own sum, while
        // 011 and 012 are gathered under 01.
        if (t.isEmpty() || t == QLatin1String("00"))
            it.own += v;
        else if (t.size() <= 2)
            it.under[t].first += v;
        else
            it.under[t.left(2)].second += v;
    }
    // Choosing one level per item keeps an amount from being counted twice. If item 27 has 0 on
    // its own line, 01 has 0 with 011 = 300 and 012 = 200, and 02 has 100, the item gives 600;
    // with 650 on its own line it gives 650 and the rest is ignored.
    for (const auto &[n, it] : items) {
        qint64 v = it.own;
        if (v == 0)
            for (const auto &[sub, lines] : it.under)
                v += lines.first != 0 ? lines.first : lines.second;
        *value += v;
    }
    return true;
}

} // namespace

// Gives the first day as a yyyymmdd text, for example 20240401 for "Quý II" of 2024, in the form
// compared with ngayctchuan. An unknown period gives an empty text.
QString periodStartKey(const QString &period, const QString &year)
{
    static const std::pair<const char *, const char *> firsts[] = {
        {"Quý I", "0101"},           {"Quý II", "0401"},          {"6 tháng đầu năm", "0101"}, {"Quý III", "0701"},
        {"9 tháng đầu năm", "0101"}, {"Quý IV", "1001"},          {"6 tháng cuối năm", "0701"}, {"Cả năm", "0101"}};
    for (const auto &[name, first] : firsts)
        if (same(period, name))
            return year + QLatin1String(first);
    return {};
}

// Appends parts whose amounts add up to total. The replaced closing vouchers must already be
// deleted, since they credit 661 on the last day of the period and would cancel the movement
// measured here.
bool closedBySource(NSCDConnection &c, const QString &from, const QString &to, qint64 total,
                    QList<ClosedSourcePart> *parts)
{
    const QString fallback = app().Nguonmacdinh.trimmed();
    // One grouped read of what the period moved on 661 per source: its
    // debits less its credits, by the vouchers' dates.
    QSqlQuery q = c.db().query(
        QStringLiteral("SELECT src, sum(v) FROM ("
                       "SELECT trim(ifnull(l.tennguonkinhphino, '')) AS src, ifnull(l.Sotienvnd, 0) AS v "
                       "FROM main.chungtu h JOIN main.chitietct l ON l.idct = h.id "
                       "WHERE h.ngayctchuan BETWEEN ? AND ? AND substr(l.Matkno, 1, 3) = '661' "
                       "UNION ALL SELECT trim(ifnull(l.Tennguonkinhphico, '')), -ifnull(l.Sotienvnd, 0) "
                       "FROM main.chungtu h JOIN main.chitietct l ON l.idct = h.id "
                       "WHERE h.ngayctchuan BETWEEN ? AND ? AND substr(l.Matkco, 1, 3) = '661') "
                       "GROUP BY src COLLATE VN HAVING sum(v) <> 0 ORDER BY src COLLATE VN"),
        {from, to, from, to});
    if (!q.isActive())
        return false;
    // Each other source closes what it moved, a net credit by a negative
    // line; the default takes the rest: what it moved itself and whatever
    // the total differs from what the period moved.
    qint64 rest = total;
    while (q.next()) {
        const ClosedSourcePart o{q.value(0).toString(), q.value(1).toLongLong()};
        if (o.source.compare(fallback, Qt::CaseInsensitive) == 0)
            continue;
        parts->append(o);
        rest -= o.amount;
    }
    // The default line is left out when nothing remains for it, unless it would be the sole line:
    // a voucher gets at least one.
    if (rest != 0 || parts->isEmpty())
        parts->prepend({fallback, rest});
    return true;
}

// A full year is worded as "năm 2024", which the search for a covering yearly voucher relies on;
// other periods keep their own name without the year.
QString tenKyKetchuyen(const QString &period, const QString &year)
{
    return same(period, "Cả năm") ? QStringLiteral("năm ") + year : period.trimmed();
}

// The years are compared as text, which is right for four-digit years. The check for an empty unit
// is needed because two empty names would otherwise count as the same unit.
bool laQuyettoanDonvi(const QString &book, const QString &year, const QString &type, const QString &unit,
                      const QString &workingUnit)
{
    return laSoNhan(book) && year > QLatin1String("2011")
        && (laLoai(type, QStringLiteral("B08")) || laLoai(type, QStringLiteral("B07")))
        && unit.trimmed().compare(workingUnit.trimmed(), Qt::CaseInsensitive) == 0 && !unit.trimmed().isEmpty();
}

bool nextClosingNumber(NSCDConnection &c, qint64 *n)
{
    // The aggregate returns a row even when no voucher fits, with 0 as the highest number. An
    // invalid value therefore means that the query failed.
    const QVariant highest = c.scalar(QStringLiteral("SELECT ifnull(max(soct), 0) FROM main.chungtu WHERE ") + kIsClosing
                                      + QStringLiteral(" AND ") + validVoucherNumberSql());
    if (!highest.isValid())
        return false;
    return numberAfter(highest, n) || c.refuse(numbersUsedUpMessage(kChungtuketchuyen));
}

// The detail and summary lines go first because they are found through the voucher headers; with
// the headers deleted first, the inner select would find no ids and the lines would be left
// behind. The same bound values serve all three statements, so where must use each of them once.
bool xoaChungtu(NSCDConnection &c, const QString &where, const QVariantList &params)
{
    const QString ids = QStringLiteral(" WHERE idct IN (SELECT id FROM main.chungtu WHERE ") + where + QLatin1Char(')');
    return c.exec(QStringLiteral("DELETE FROM main.chitietct") + ids, params)
        && c.exec(QStringLiteral("DELETE FROM main.tonghopchitietct") + ids, params)
        && c.exec(QStringLiteral("DELETE FROM main.chungtu WHERE ") + where, params);
}

// Removes the voucher of exactly this period wording. It does not touch vouchers of shorter or
// longer periods, unlike the replacement in Ghichungtuketchuyen.
bool Xoachungtuketchuyendonvi(NSCDConnection &c, const QString &period, const QString &year)
{
    return xoaChungtu(c, kIsClosing + QStringLiteral(" AND jetlike(noidunggiaodich, ?)"),
                      {own(tenKyKetchuyen(period, year))});
}

bool Ghichungtuketchuyen(NSCDConnection &c, const QString &period, const QString &year, qint64 reportId)
{
    const QString p = period.trimmed();
    const QString day = lastDay(p);
    if (day.isEmpty())
        return true;
    // A longer period's voucher covers this one.
    QStringList covering;
    // A quarter is covered by its half year or by the full year, a half year by the full year, and
    // the full year by nothing. For "Quý III" the patterns are those of "6 tháng cuối năm" and
    // "năm".
    if (matchesPattern(p, QStringLiteral("Qu? *")))
        covering << own(same(p, "Quý I") || same(p, "Quý II") ? QStringLiteral("6 tháng đầu năm*")
                                                                : QStringLiteral("6 tháng cuối năm*"));
    if (!same(p, "Cả năm"))
        covering << own(QStringLiteral("năm*"));
    for (const QString &pattern : covering) {
        const QVariant found = c.scalar(QStringLiteral("SELECT 1 FROM main.chungtu WHERE ") + kIsClosing
                                            + QStringLiteral(" AND jetlike(noidunggiaodich, ?) LIMIT 1"),
                                        {pattern});
        // Leaving here counts as success and keeps the ledger as it is; a second voucher for the
        // quarter would close the same spending twice.
        if (found.isValid())
            return true;
    }
    // The vouchers it replaces.
    QStringList replaced;
    // The full year replaces every closing voucher whose description begins with the common text,
    // and a half year replaces its own voucher and those of its two quarters.
    if (same(p, "Cả năm"))
        replaced << kKetchuyenchidonvi + QLatin1Char('*');
    else
        replaced << own(p);
    if (same(p, "6 tháng đầu năm"))
        replaced << own(QStringLiteral("Quý I")) << own(QStringLiteral("Quý II"));
    if (same(p, "6 tháng cuối năm"))
        replaced << own(QStringLiteral("Quý III")) << own(QStringLiteral("Quý IV"));
    QStringList tests;
    QVariantList params;
    for (const QString &pattern : replaced) {
        tests << QStringLiteral("jetlike(noidunggiaodich, ?)");
        params << pattern;
    }
    // Deleting comes before the amounts and the number are read: closedBySource must not see the
    // old credits on 661, and the number of a deleted voucher is free again if it was the highest.
    if (!xoaChungtu(c, kIsClosing + QStringLiteral(" AND (") + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
                    params))
        return false;

    const QString description = own(tenKyKetchuyen(p, year));
    const QString date = day + QLatin1Char('/') + year;
    // Turns "31/03" and 2024 into 20240331, the sortable form that serves both as the upper end of
    // the source query and as the stored voucher date.
    const QString key = year + day.mid(3, 2) + day.left(2);
    const QString from = periodStartKey(p, year);
    bool hasAmount = false;
    qint64 value = 0;
    if (!ownSpending(c, reportId, &hasAmount, &value))
        return false;
    const QString text = hasAmount ? Dinhdangso(value / 1000.0, 0) : QString();
    // Without a spending row the voucher is still written, with one line for the default source,
    // amount 0 and an empty amount text.
    QList<ClosedSourcePart> parts;
    if (!hasAmount)
        parts.append({app().Nguonmacdinh.trimmed(), 0});
    else if (!closedBySource(c, from, key, value, &parts))
        return false;
    // The number follows the last closing voucher, read inside the transaction.
    qint64 n = 0;
    if (!nextClosingNumber(c, &n))
        return false;
    // The header carries the whole amount; the detail lines written below divide the same amount
    // among the sources.
    if (!c.exec(QStringLiteral("INSERT INTO main.chungtu (loaict, soct, sohieuct, Ngaynhap, ngayct, ngaynhapchuan, "
                               "ngayctchuan, noidunggiaodich, tsovnd, Strtsovnd, nguoigiaodich, SoCTgoc, "
                               "Diachidienthoai, tennganhang, taikhoan, makhobac, masonsnn, manv, tennv) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', '', '', '', '', '', '')"),
                {kChungtuketchuyen, n, QStringLiteral("KC ") + QString::number(n), date, date, key, key, description,
                 value, storedText(text)}))
        return false;
    const qint64 voucher = c.lastInsertId();
    const QString lineColumns = QStringLiteral("(id, idct, chitietctid, Diengiai, Matkno, Matkco, IDnganhangno, "
                                               "Sotienvnd, Strsotienvnd) ");
    qint64 lineNo = 0;
    for (const ClosedSourcePart &part : std::as_const(parts)) {
        const QString shown = hasAmount ? Dinhdangso(part.amount / 1000.0, 0) : QString();
        // chopped(2) removes the closing bracket and space, so that the source columns can be
        // added before a new bracket. Those columns and ownLineValues must both supply three
        // entries to match the last three placeholders. The id is one above the highest in the
        // table, or 1 when it is empty.
        if (!c.exec(QStringLiteral("INSERT INTO main.chitietct ") + lineColumns.chopped(2) + ownLineColumns()
                        + QStringLiteral(") SELECT ifnull(max(id), 0) + 1, ?, ?, ?, '461', '661', 9999, ?, ?, ?, ?, ? "
                                         "FROM main.chitietct"),
                    QVariantList{voucher, ++lineNo, description, part.amount, storedText(shown)}
                        + ownLineValues(part.source)))
            return false;
    }
    // The summary holds one line with the undivided total, whatever the number of sources, and is
    // written when that total is above zero.
    if (value > 0
        && !c.exec(QStringLiteral("INSERT INTO main.tonghopchitietct ") + lineColumns
                       + QStringLiteral("SELECT ifnull(max(id), 0) + 1, ?, 1, ?, '461', '661', 9999, ?, ? "
                                        "FROM main.tonghopchitietct"),
                   {voucher, description, value, storedText(text)}))
        return false;
    return true;
}
