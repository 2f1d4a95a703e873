/*
 * Decides what becomes of a text typed into a report grid cell, and adds up parent rows in the
 * work table. chapnhanO picks the rules by grid name and returns either a refusal with the old row
 * or a new row with its dependent cells computed. The result's after field names the follow-up due
 * once the row is written. In a row, cell 1 holds the item and cell 2 the subitem. The summing
 * functions at the end work on ChitieuNSCDtemp instead, through ghiTong.
 */
#include "budget/NSCDCellRules.h"

#include "budget/ReportTypes.h"
#include "common/Expression.h"
#include "common/NumberText.h"
#include "platform/db/Database.h"
#include "platform/text/Val.h"
#include "platform/text/Wildcard.h"

#include <QSqlQuery>

#include <sqlite3.h>

#include <optional>

const QString kNhapDongChitiet = QStringLiteral("Phải nhập số liệu vào dòng chi tiết ở dưới.");

namespace {
const QString kKhongNhapO = QStringLiteral("Không nhập số liệu vào ô này!");
const QString kKhongNhapDong = QStringLiteral("Không nhập số liệu vào dòng này!");

bool is(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool la(const QString &type, const char *code)
{
    return laLoai(type, QLatin1String(code));
}

bool laDong(const QStringList &row, const char *item, const char *subItem)
{
    return is(row.value(1), item) && is(row.value(2), subItem);
}

// A formula over cells of the row, 0 decimals.
QString congThuc(const QStringList &row, std::initializer_list<int> columns, const char *ops)
{
    // ops holds one sign fewer than there are columns, each placed before the next cell. Columns
    // {4, 6, 8} with "+-" and cells 10, 5 and 3 give "10+5-3", so 12.
    QString e;
    int i = 0;
    for (int c : columns) {
        if (i > 0)
            e += QLatin1Char(ops[i - 1]);
        e += row.value(c).trimmed();
        ++i;
    }
    return Tinhbieuthuc(e, 0);
}

// The F5 hint of items 25 and 37 ("" when not due).
QString goiyF5(const QString &item)
{
    const QString two = item.left(2);
    if (two != QLatin1String("25") && two != QLatin1String("37"))
        return {};
    return QStringLiteral("Cần bấm phím F5 để tự động nhập đúng số liệu mục ") + two
           + QStringLiteral(" đã có trong phần kế toán!");
}

// Hands back the row as it was before typing, so a refused text never reaches the caller's data.
NSCDCellResult tuChoi(const QStringList &row, const QString &message)
{
    NSCDCellResult r;
    r.accepted = false;
    r.message = message;
    r.row = row;
    return r;
}

void soTien(NSCDCellResult &r, int column, const QString &typed)
{
    bool evaluated = false;
    // The cell is written by index, so r.row must already hold the row and reach this column. The
    // value() calls elsewhere accept a short row; this does not.
    r.row[column] = quytacSotien(typed, &evaluated);
    if (evaluated)
        r.noRegroup = false;
}

// The consolidated grids (B15-, B15c, B08-, B08c).
NSCDCellResult tonghop(const NSCDCellContext &c, const QStringList &row, int column, const QString &typed, bool settlement)
{
    const int item = giatriMuc(row.value(1));
    QString message;
    // The tests run from the general to the special, and the first that applies gives the message.
    // Items below 22 take their basic figures in the total column, so columns 5 to 8 refuse them.
    if (item == 0)
        message = kKhongNhapDong;
    else if (item < 22 && column >= 5 && column <= 8)
        message = settlement ? QStringLiteral("Phải nhập số liệu cơ bản vào cột tổng hợp quyết toán, không nhập số "
                                              "liệu vào cột này!")
                             : QStringLiteral("Phải nhập số liệu cơ bản vào cột tổng hợp dự toán, không nhập số liệu "
                                              "vào cột này!");
    else if (settlement && item == 49 && column >= 4 && column <= 8) {
        const QString &t = c.unitType;
        // A unit type matching one of these patterns may enter item 49 in a single column of 4 to
        // 8: column 8, 7 or 6 respectively. Other unit types are not restricted here.
        if ((matchesPattern(t, QStringLiteral("Varonia *")) && column != 8)
            || (matchesPattern(t, QStringLiteral("C? quan L?L? t?nh*")) && column != 7)
            || (matchesPattern(t, QStringLiteral("C? quan L?L? qu?n*")) && column != 6))
            message = QStringLiteral("Phải nhập số liệu mục 49 vào cột tương ứng với loại đơn vị");
    }
    if (!message.isEmpty())
        return tuChoi(row, message);
    NSCDCellResult r;
    r.row = row;
    // Only a reminder: the amount is still written below.
    if (settlement && c.received && row.value(2).left(2) == QLatin1String("01") && column >= 5 && column <= 7)
        r.message = goiyF5(row.value(1));
    soTien(r, column, typed);
    // From item 22 on, column 4 is the sum of columns 5 to 8, taken after the typed amount is in
    // r.row. Cells 100, 50, 20 and 30 give 200; a sum of 0 is shown as an empty cell.
    if (item > 21 && column >= 5 && column <= 8) {
        QString total = congThuc(r.row, {5, 6, 7, 8}, "+++");
        if (settlement)
            total = Phancachnghin(total);
        r.row[4] = total == QLatin1String("0") ? QString() : total;
    }
    // A blank unit type does not refuse the amount; it only adds a message for the row.
    if (c.unitType.trimmed().isEmpty())
        r.rowMessage = settlement
                           ? QStringLiteral("Cần nhập ngay loại đơn vị để có căn cứ xử lý cột tổng hợp quyết toán.")
                           : QStringLiteral("Cần nhập ngay loại đơn vị để có căn cứ xử lý cột tổng hợp dự toán.");
    // These are text comparisons, so they rely on two-digit codes: "05" is basic, while "5" sorts
    // after "47" and is neither. Item 49 is outside both ranges and asks for no recalculation.
    const QString m = row.value(1).trimmed();
    const bool basic = m >= QLatin1String("01") && m <= QLatin1String("21");
    const bool detail = m >= QLatin1String("22") && m <= QLatin1String("47");
    if ((basic && (column == 3 || column == 4)) || (detail && column <= 8))
        r.after = AfterRowWrite::RecalcRow;
    return r;
}
} // namespace

int giatriMuc(const QString &item)
{
    // Any fraction is dropped. Callers take 0 to mean a row without an item number, which accepts
    // no amounts.
    return int(Val(item));
}

QString quytacSotien(const QString &typed, bool *evaluated)
{
    // The caret is placed at the end of the text with nothing selected, as if the user had just
    // finished typing.
    BoxText box{typed, int(typed.size()), 0};
    bool noRegroup = true;
    const bool done = TinhbieuthucText(box, noRegroup);
    if (evaluated)
        *evaluated = done;
    // Grouping is applied whether or not a formula was evaluated; `evaluated` may be null when the
    // caller does not need to know.
    return Phancachnghin(box.text);
}

QString khoaDongTong(const QString &type, const QString &item, const QString &subItem)
{
    if (!la(type, "B08-") && !la(type, "B15-") && !la(type, "B15c") && !la(type, "B08c"))
        return {};
    // Item and subitem are joined after trimming, so item "22" with subitem "02" gives "2202" and
    // is locked. The returned text is both the answer and the message: empty means the row is
    // open.
    const QString key = item.trimmed() + subItem.trimmed();
    for (const char *k : {"2200", "2202", "2400", "2500", "3700"})
        if (key == QLatin1String(k))
            return kNhapDongChitiet;
    return {};
}

bool laOGo(const NSCDCellContext &c, const QStringList &row, int column)
{
    // The first editable column depends on the grid, because the leading cells are codes and names
    // in some grids and typed data in others.
    const QString &g = c.grid;
    if (is(g, "DBGridTSCDdoc"))
        return column >= 4;
    if (is(g, "DBGridchitietSNCT") || is(g, "DBGridchitietDN") || is(g, "DBGridsotonghopQTNSCD"))
        return column >= 1;
    if (is(g, "DBGridchitietTSCD"))
        return column >= 1;
    // The totals of the consolidated parent rows refuse what is typed (chapnhanO).
    Q_UNUSED(row);
    return column >= 3;
}

bool xoaThongbaoTruoc(const QString &grid)
{
    return is(grid, "DBGridquyettoanDVSN") || is(grid, "DBGridtonghopdutoan") || is(grid, "DBGridtonghopquyettoan");
}

NSCDCellResult chapnhanO(const NSCDCellContext &c, const QStringList &row, int column, const QString &typed)
{
    const QString &g = c.grid;
    // Checked before any grid rule, so a locked total row refuses amounts whichever grid shows it.
    // Columns before 3 and types for which laNgang is true are exempt.
    if (const QString locked = khoaDongTong(c.type, row.value(1), row.value(2));
        !locked.isEmpty() && column >= 3 && !laNgang(c.type))
        return tuChoi(row, locked);
    NSCDCellResult r;
    r.row = row;
    const int item = giatriMuc(row.value(1));
    if (is(g, "DBGriddutoan") || is(g, "DBGridquyettoan")) {
        // The note column is handled before the item test, so a row without an item number can
        // still carry a note. It is cut to 20 characters and needs no recalculation.
        const int note = is(g, "DBGriddutoan") ? 5 : 6;
        if (column == note) {
            r.row[column] = typed.left(20);
            return r;
        }
        if (item == 0)
            return tuChoi(row, kKhongNhapO);
        if (is(g, "DBGridquyettoan") && c.received && column == 4
            && c.unit.compare(c.workingUnit, Qt::CaseInsensitive) != 0) {
            const QString hint = goiyF5(row.value(1));
            // The hint is not repeated while the last message already contains the same two
            // digits, for example "25".
            if (!hint.isEmpty() && !matchesPattern(c.lastMessage, QStringLiteral("*") + row.value(1).left(2) + "*"))
                r.message = hint;
        }
        soTien(r, column, typed);
        r.after = AfterRowWrite::RecalcRow;
    } else if (is(g, "DBGridkhoanchi")) {
        BoxText box{typed, int(typed.size()), 0};
        bool noRegroup = true;
        if (TinhbieuthucText(box, noRegroup))
            r.noRegroup = false;
        // Written before column 4 is tested, so an amount just typed there counts at once. Only
        // when column 4 is above zero is the text grouped and column 6 recomputed: 500 less 200
        // gives 300. Otherwise column 6 keeps its old value.
        r.row[column] = box.text;
        if (Val(r.row.value(4).trimmed()) > 0) {
            r.row[column] = Phancachnghin(box.text);
            r.row[6] = congThuc(r.row, {4, 5}, "-");
        }
        r.after = AfterRowWrite::SubItems29;
    } else if (is(g, "DBGridquyettoanDVSN")) {
        if (laDong(row, "02", "01") || laDong(row, "01", "00"))
            return tuChoi(row, kKhongNhapDong);
        // These two rows hold just a total, typed straight into column 3. On other rows column 3
        // is the sum of columns 4 to 6, so a figure typed there is replaced: with 10, 20 and 5 it
        // becomes 35.
        const bool totalOnly = laDong(row, "05", "00") || laDong(row, "77", "00");
        if (totalOnly && column > 3)
            return tuChoi(row, QStringLiteral("Phải nhập số liệu của chỉ tiêu này vào cột 'Tổng cộng'. "));
        soTien(r, column, typed);
        if (!totalOnly)
            r.row[3] = congThuc(r.row, {4, 5, 6}, "++");
        r.after = AfterRowWrite::RecalcRow;
    } else if (is(g, "DBGridTSCDdoc")) {
        soTien(r, column, typed);
        // Two parallel series, even and odd columns: column 10 is 4 plus 6 less 8, and column 11
        // is 5 plus 7 less 9. Both are recomputed after any entry, so text typed into them does
        // not stay.
        r.row[10] = congThuc(r.row, {4, 6, 8}, "+-");
        r.row[11] = congThuc(r.row, {5, 7, 9}, "+-");
        r.after = AfterRowWrite::AssetRollup;
    } else if (is(g, "DBGridtonghopdutoan") || is(g, "DBGridtonghopquyettoan")) {
        return tonghop(c, row, column, typed, is(g, "DBGridtonghopquyettoan"));
    } else if (is(g, "DBGridchitietSNCT")) {
        if (column >= 2)
            soTien(r, column, typed);
        else
            r.row[column] = typed;
        if (column >= 3 && column <= 12) {
            // The order matters, as each result feeds the next. With 100 and 20 in columns 3 and
            // 4, column 5 is 120; less 30 in column 6, column 7 is 90; less 10 in each of columns
            // 8 to 11, column 12 is 50.
            r.row[5] = congThuc(r.row, {3, 4}, "+");
            r.row[7] = congThuc(r.row, {5, 6}, "-");
            r.row[12] = congThuc(r.row, {7, 8, 9, 10, 11}, "----");
        }
    } else if (is(g, "DBGridchitietDN")) {
        // Columns outside 2 to 12 are kept as plain text, with no formula or grouping.
        if (column >= 2 && column <= 12)
            soTien(r, column, typed);
        else
            r.row[column] = typed;
    } else if (is(g, "DBGridchitietTSCD")) {
        // The asset code and the unit of measure are texts.
        if (column >= 4)
            soTien(r, column, typed);
        else
            r.row[column] = typed;
        r.row[10] = congThuc(r.row, {4, 6, 8}, "+-");
        r.row[11] = congThuc(r.row, {5, 7, 9}, "+-");
    } else if (is(g, "DBGridsotonghopQTNSCD")) {
        // Columns 1 and 2 are the unit's code and name.
        if (column >= 3)
            soTien(r, column, typed);
        else
            r.row[column] = typed;
    } else {
        // A grid without rules of its own keeps the text exactly as typed.
        r.row[column] = typed;
    }
    return r;
}

namespace {
// Each name stands for a pair of columns, the number and its text twin with "Str" in front. The
// order links the selected columns, the sums and the assignments in ghiTong.
const char *const kAmounts[] = {"Sodutoan",        "Sodutoancoso",    "Sodutoancqqh",     "Sodutoancqtn",
                                "Soquyettoan",     "Soquyettoancoso", "Soquyettoancqqh",  "Soquyettoancqtn",
                                "Soluyke",         "Soduyetdutoan",   "Soduyetquyettoan", "SouocTHnamtruoc"};

// Writes the sums of the amount texts of the rows meeting `from` into the row meeting `to`.
bool ghiTong(Database &work, const QString &to, const QVariantList &toValues, const QString &from,
             const QVariantList &fromValues, QString *error)
{
    QString cols;
    for (const char *a : kAmounts)
        cols += (cols.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Str") + QLatin1String(a);
    QSqlQuery q = work.query(QStringLiteral("select ") + cols + QStringLiteral(" from ChitieuNSCDtemp where ") + from,
                             fromValues);
    if (!q.isActive()) {
        if (error)
            *error = work.lastError();
        return false;
    }
    // Sums are whole thousandths in integers, so adding many rows gathers no rounding error.
    qint64 sums[std::size(kAmounts)] = {};
    bool any = false;
    while (q.next()) {
        any = true;
        for (int i = 0; i < int(std::size(kAmounts)); ++i)
            sums[i] += wholeThousandths(q.value(i).toString());
    }
    // With no source rows the target is left alone, so amounts entered directly on a parent
    // without children are not wiped with zeros.
    if (!any)
        return true;
    QString set;
    QVariantList values;
    for (int i = 0; i < int(std::size(kAmounts)); ++i) {
        set += (set.isEmpty() ? QString() : QStringLiteral(", "))
               + QStringLiteral("%1 = ?, Str%1 = ?").arg(QLatin1String(kAmounts[i]));
        // The number column takes the thousandths, its twin the formatted amount: a sum of 2500 is
        // stored as 2500 and written out as 2.5 units.
        values << sums[i] << Dinhdangso(sums[i] / 1000.0, 103);
    }
    // The set placeholders come before those of the condition, so the values must be joined in
    // this order.
    if (!work.exec(QStringLiteral("update ChitieuNSCDtemp set ") + set + QStringLiteral(" where ") + to,
                   values + toValues)) {
        if (error)
            *error = work.lastError();
        return false;
    }
    return true;
}
} // namespace

bool congTieumuc29(Database &work, QString *error)
{
    // Only two-character subitems above '00' are added, which keeps the total row out of its own
    // sum and leaves longer codes uncounted.
    return ghiTong(work, QStringLiteral("masomuc = '29' and masotieumuc = '00'"), {},
                   QStringLiteral("masomuc = '29' and length(masotieumuc) = 2 and masotieumuc > '00'"), {}, error);
}

bool congTSCD(Database &work, const QString &code, QString *error)
{
    // A code this short has no parent to bring up to date.
    if (code.size() <= 2)
        return true;
    // A transaction of its own unless the caller holds one.
    std::optional<Transaction> t;
    // SQLite does not nest plain transactions. Autocommit is off while one is open, and the
    // caller's commit then covers these updates too.
    if (sqlite3_get_autocommit(work.handle()) != 0)
        t.emplace(work);
    // Five, three, then one character: each parent from its children one level longer.
    for (int len : {5, 3, 1}) {
        // A code of exactly five or three characters passes for its own length, so that row is
        // itself summed again from its children, if it has any.
        if (code.size() <= (len == 1 ? 2 : len - 1))
            continue;
        const QString parent = code.left(len);
        if (!ghiTong(work, QStringLiteral("masomuc = ?"), {parent},
                     QStringLiteral("substr(masomuc, 1, ?) = ? and length(masomuc) = ?"), {len, parent, len + 2},
                     error))
            return false;
    }
    // A failed level returns earlier and never reaches this commit. Inside a caller's transaction
    // there is nothing to commit here.
    return !t || t->commit();
}
