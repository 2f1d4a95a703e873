/*
 * Fills blank funding sources and currencies in voucher lines and composes the questions put to
 * the user before a save. The defaults come in three forms, for line structs, for raw rows and as
 * SQL for the work table, and all three take their values from the same rule. The warnings walk
 * two parallel views of the same lines, structs and a recordset, and the posting check hands its
 * text back through the session's Noidungthongbao. An empty string means there is nothing to ask.
 */
#include "vouchers/save/SaveWarnings.h"

#include "ledger/Ktradinhkhoan.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "vouchers/save/SaveChecks.h"

namespace {
const QString kBreak = QStringLiteral("\r\n");
const QString kCheckAgain = QStringLiteral("Có muốn kiểm tra lại trước khi ghi đĩa không ?");
const QString kDong = QStringLiteral("Đồng Việt Nam");
// The cells that get a default when blank.
const LineColumn kDefaulted[] = {LineColumn::KPno, LineColumn::KPco, LineColumn::Loaitien};

QString defaultOf(LineColumn c, const QString &Nguonmacdinh)
{
    return c == LineColumn::Loaitien ? kDong : Nguonmacdinh;
}
} // namespace

bool fillLineDefaults(QVector<VoucherLine> &lines, const QString &Nguonmacdinh)
{
    // Ghichungtu uses this result to decide whether the raw rows and the work table need the same
    // defaults.
    bool changed = false;
    for (VoucherLine &l : lines)
        for (LineColumn c : kDefaulted)
            if (l.cell(c).trimmed().isEmpty()) {
                l.cell(c) = defaultOf(c, Nguonmacdinh);
                changed = true;
            }
    return changed;
}

void fillRowDefaults(const QStringList &columns, QVector<QVariantList> &rows, const QString &Nguonmacdinh)
{
    for (LineColumn c : kDefaulted) {
        qsizetype at = 0;
        // The name is matched without regard to case. A column that is not found leaves `at` at
        // columns.size(), past the end of rows as wide as the column list, so nothing is filled.
        while (at < columns.size() && columns.at(at).compare(QLatin1String(lineColumn(c).field), Qt::CaseInsensitive) != 0)
            ++at;
        for (QVariantList &row : rows)
            if (at < row.size() && row.at(at).toString().trimmed().isEmpty())
                row[at] = defaultOf(c, Nguonmacdinh);
    }
}

QString lineDefaultsAssignments()
{
    // The ELSE branches let a line with one blank cell keep its other two. The placeholders run
    // debit source, credit source, currency, and lineDefaultsValues must return its values in that
    // order.
    return QStringLiteral(
        "tennguonkinhphino = CASE WHEN trim(ifnull(tennguonkinhphino, '')) = '' THEN ? ELSE tennguonkinhphino END, "
        "Tennguonkinhphico = CASE WHEN trim(ifnull(Tennguonkinhphico, '')) = '' THEN ? ELSE Tennguonkinhphico END, "
        "Loaitien = CASE WHEN trim(ifnull(Loaitien, '')) = '' THEN ? ELSE Loaitien END");
}

QString lineDefaultsSql()
{
    // One statement: all or nothing without a transaction of its own.
    return QStringLiteral("UPDATE ht.chitietcttemp SET ") + lineDefaultsAssignments()
         + QStringLiteral(" WHERE trim(ifnull(tennguonkinhphino, '')) = '' OR trim(ifnull(Tennguonkinhphico, '')) = '' "
                          "OR trim(ifnull(Loaitien, '')) = ''");
}

QVariantList lineDefaultsValues(const QString &Nguonmacdinh)
{
    return {defaultOf(LineColumn::KPno, Nguonmacdinh), defaultOf(LineColumn::KPco, Nguonmacdinh),
            defaultOf(LineColumn::Loaitien, Nguonmacdinh)};
}

VoucherKindFlags voucherKindFlags(const QVector<VoucherLine> &lines)
{
    // One matching line is enough to set a flag for the whole voucher. Accounts match by prefix,
    // so 1111 counts as 111 and 1521 as 15.
    VoucherKindFlags f;
    for (const VoucherLine &l : lines) {
        const QString no = l.cell(LineColumn::TKno), co = l.cell(LineColumn::TKco);
        f.no111 |= no.startsWith(QLatin1String("111"), Qt::CaseInsensitive);
        f.co111 |= co.startsWith(QLatin1String("111"), Qt::CaseInsensitive);
        f.no15 |= no.startsWith(QLatin1String("15"), Qt::CaseInsensitive);
        f.co15 |= co.startsWith(QLatin1String("15"), Qt::CaseInsensitive);
    }
    return f;
}

QStringList reductionMarkWarnings(const VoucherLine &l)
{
    QStringList out;
    // Matches a source ending in a space, a C and one more character, such as "Kinh phí CĐ". One
    // side of the posting is enough for the checks below to apply.
    const QString ownFunds = QStringLiteral("* C?");
    if (!matchesPattern(l.cell(LineColumn::KPno), ownFunds) && !matchesPattern(l.cell(LineColumn::KPco), ownFunds))
        return out;
    const QString no = l.cell(LineColumn::TKno), co = l.cell(LineColumn::TKco);
    const QString spending = QStringLiteral("-661-341-353-"), income = QStringLiteral("-511-461-354-");
    // The four tests are independent, so a line can give two texts. Debit 661 against credit 511
    // with idNSCD 1 gives both "must not be marked" texts, and with 0 it gives none.
    if (prefixInList(no, spending) && l.idNSCD == 1)
        out << QStringLiteral("Không được đánh dấu ghi giảm NSCĐ với tài khoản nợ ") + no;
    if (prefixInList(co, income) && l.idNSCD == 1)
        out << QStringLiteral("Không được đánh dấu ghi giảm NSCĐ với tài khoản có ") + co;
    if (prefixInList(co, spending) && l.idNSCD == 0)
        out << QStringLiteral("Cần đánh dấu ghi giảm NSCĐ với tài khoản có ") + co;
    if (prefixInList(no, income) && l.idNSCD == 0)
        out << QStringLiteral("Cần đánh dấu ghi giảm NSCĐ với tài khoản nợ ") + no;
    return out;
}

QString warningQuestion(Recordset &rs, const QVector<VoucherLine> &lines)
{
    QString list;
    for (int i = 0; i < lines.size(); ++i) {
        const QString head = kBreak + QStringLiteral("- Dòng ") + QString::number(i + 1) + QStringLiteral(": ");
        for (const QString &w : reductionMarkWarnings(lines.at(i)))
            list += head + w;
        // Row i of the recordset must be line i, or a warning would carry another line's number.
        // Positions count from 0, the numbers shown from 1.
        if (rs.isOpen() && i < rs.recordCount()) {
            rs.setBookmark(i);
            Ktradinhkhoan(rs);
            if (!app().Noidungthongbao.isEmpty())
                list += head + app().Noidungthongbao;
        }
    }
    // The last posting text must not stay behind in the session after it has been copied into the
    // list.
    app().Noidungthongbao.clear();
    if (list.isEmpty())
        return {};
    return QStringLiteral("(căn trái)") + list + kBreak + kBreak + kCheckAgain;
}

QString voucherKindQuestion(const QString &loaict, const VoucherKindFlags &f, bool Dungtaikhoan)
{
    if (!Dungtaikhoan)
        return {};
    QString m;
    // The wildcards stand for the accented letters, so "Phi* thu" takes "Phiếu thu". The chain
    // yields at most one text.
    if (matchesPattern(loaict, QStringLiteral("Phi* thu")) && !f.no111)
        m = QStringLiteral("Đang dùng phiếu thu, phải có ít nhất 1 dòng có định khoản nợ 111.");
    else if (matchesPattern(loaict, QStringLiteral("Phi* chi")) && !f.co111)
        m = QStringLiteral("Đang dùng phiếu chi, phải có ít nhất 1 dòng có định khoản có 111.");
    else if (matchesPattern(loaict, QStringLiteral("Phi* nh*")) && !f.no15)
        m = QStringLiteral("Đang dùng phiếu nhập, phải có ít nhất 1 dòng có định khoản nợ là 152 hoặc 155.");
    else if (matchesPattern(loaict, QStringLiteral("Phi* xu*")) && !f.co15)
        m = QStringLiteral("Đang dùng phiếu xuất, phải có ít nhất 1 dòng có định khoản có là 152 hoặc 155.");
    return m.isEmpty() ? m : m + kBreak + kCheckAgain;
}
