/*
 * Supplies simplified entry with its template groups, the templates themselves and the panel
 * layout of each business code. A group's position in the name list selects its text of codes,
 * which filters the rows read from table nghiepvu. A layout comes from a fixed table, filled once
 * by small builders that each cover one kind of panel. The name and code lists run in parallel, so
 * a group added to one needs its counterpart at the same position in the other.
 */
#include "vouchers/BusinessPanels.h"

#include "platform/db/Database.h"

#include <QSqlRecord>

#include <map>

const QStringList &businessGroupNames()
{
    static const QStringList names = {
        QStringLiteral("--- Tất cả nghiệp vụ ---"), QStringLiteral("Thu tiền mặt"), QStringLiteral("Chi tiền mặt"),
        QStringLiteral("Thu tiền gửi ngân hàng, kho bạc"), QStringLiteral("Chi tiền gửi ngân hàng, kho bạc"),
    };
    return names;
}

QString businessGroupCodes(int entry)
{
    // Each code needs a dash on both sides, also the first and last, because the filter looks for
    // the code together with its dashes.
    static const QStringList codes = {
        QStringLiteral("*"),
        QStringLiteral("-tkptm-nkptm-tcdtm-GCTM-tqxhtm-rt-tdttctm-ttgtm-ttutm-"),
        QStringLiteral("-ckptm-nopnstm-ccdtm-gt-cqxhtm-gttm-cdttctm-ctgtm-tutm-"),
        QStringLiteral("-tkptg-nkptg-tcdtg-GCTG-tqxhtg-tdttctg-ttgtg-ttutg-"),
        QStringLiteral("-ckptg-nopnstg-ccdtg-cqxhtg-gttg-cdttctg-ctgtg-ctg-tutg-"),
    };
    // An entry out of range gives an empty text, in which the filter finds no code, so no template
    // is listed.
    return entry >= 0 && entry < codes.size() ? codes.at(entry) : QString();
}

bool readBusinessTemplates(Database &finance, int groupEntry, QVector<BusinessTemplate> *rows, QString *error)
{
    // Cleared before the query, so a failed read leaves an empty list and no old rows. rows must
    // not be null; error may be.
    rows->clear();
    // The column order is tied to the value() indexes in the loop below.
    QString sql = QStringLiteral("SELECT manv, tennv, loaict, tkno, tkco, mucNSCD, tieumucNSCD FROM nghiepvu");
    QVariantList params;
    // Entry 0 adds no condition, so its "*" never reaches the query.
    if (groupEntry > 0) {
        // A code counts when it stands between two dashes of the group's text.
        sql += QStringLiteral(" WHERE instr(lower(?), '-' || lower(manv) || '-') > 0");
        // Both sides are put in lower case, so GCTM in the group text fits gctm in the table. The
        // dashes keep apart codes that contain each other: '-ctg-' is not found inside '-ctgtg-'.
        params << businessGroupCodes(groupEntry);
    }
    // id settles the order of rows with the same stt, which also fixes which one templateByCode
    // finds first.
    sql += QStringLiteral(" ORDER BY stt, id");
    QSqlQuery q = finance.query(sql, params);
    if (!q.isActive()) {
        if (error)
            *error = finance.lastError();
        return false;
    }
    while (q.next()) {
        BusinessTemplate t;
        t.manv = q.value(0).toString();
        t.tennv = q.value(1).toString();
        t.loaict = q.value(2).toString();
        t.tkno = q.value(3).toString();
        t.tkco = q.value(4).toString();
        t.mucNSCD = q.value(5).toString();
        t.tieumucNSCD = q.value(6).toString();
        rows->append(t);
    }
    return true;
}

// The result points into rows, so it is valid only until the vector is changed or destroyed. The
// code is compared untrimmed.
const BusinessTemplate *templateByCode(const QVector<BusinessTemplate> &rows, const QString &manv)
{
    for (const BusinessTemplate &t : rows)
        if (t.manv.compare(manv, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

namespace {

const QString kPayment = QStringLiteral("Người nhận tiền :");
const QString kPaymentContent = QStringLiteral("Nội dung chi :");
const QString kReceipt = QStringLiteral("Người nộp tiền :");
const QString kReceiptContent = QStringLiteral("Nội dung thu :");
const QString kIncome = QStringLiteral("Mục thu NSCĐ :");
const QString kSpending = QStringLiteral("Mục chi NSCĐ :");
const QString kLoan = QStringLiteral("Tên khoản cho vay, đầu tư :");
const QString kHeld = QStringLiteral("Tên khoản tạm giữ (phải trả):");

// Panel 0. The payment flag follows the direction of the cash, not the item: GTTM reduces an
// income item yet pays out, so it takes the payment captions, and GCTM the reverse.
PanelLayout cash(bool payment, const QString &item, const QString &counterpart = {}, bool budget = false)
{
    PanelLayout p;
    p.panel = 0;
    p.payerCaption = payment ? kPayment : kReceipt;
    p.contentCaption = payment ? kPaymentContent : kReceiptContent;
    p.itemCaption = item;
    p.counterpartCaption = counterpart;
    p.budgetRow = budget;
    return p;
}

PanelLayout bankReceipt(const QString &item, const QString &counterpart = {}, bool budget = false)
{
    PanelLayout p;
    p.panel = 2;
    p.payerCaption = QStringLiteral("Đơn vị chuyển tiền :");
    p.accountCaption = QStringLiteral("Tài khoản nhận tiền :");
    p.contentCaption = QStringLiteral("Nội dung nhận tiền :");
    p.itemCaption = item;
    p.counterpartCaption = counterpart;
    p.budgetRow = budget;
    return p;
}

// Panel 3 gets no payer, content or account caption; the empty payer caption leaves the label as
// it is.
PanelLayout bankPayment(const QString &item, const QString &counterpart = {}, bool budget = false)
{
    PanelLayout p;
    p.panel = 3;
    p.itemCaption = item;
    p.counterpartCaption = counterpart;
    p.budgetRow = budget;
    return p;
}

// Shares panel 2 with bankReceipt, but without an item caption or budget row, and its empty
// counterpart caption hides that row.
PanelLayout transfer(const QString &account, const QString &content)
{
    PanelLayout p;
    p.panel = 2;
    p.payerCaption = QStringLiteral("Người thực hiện :");
    p.accountCaption = account;
    p.contentCaption = content;
    return p;
}

PanelLayout fund(int panel, const QString &payer, const QString &content, const QString &fundCaption,
                 const QString &account = {})
{
    PanelLayout p;
    p.panel = panel;
    p.payerCaption = payer;
    p.contentCaption = content;
    p.accountCaption = account;
    // The fund row has no caption field of its own; its text travels in counterpartCaption.
    p.counterpartCaption = fundCaption;
    p.fundRow = true;
    return p;
}

// Built at the first call from the caption constants above, so it must not be reached from another
// file's static initializer, when those may not be constructed yet.
const std::map<QString, PanelLayout> &codeTable()
{
    // Keys are written in capitals because panelLayout looks codes up that way; a key in small
    // letters would never be found. Of two equal keys the map keeps just one.
    static const std::map<QString, PanelLayout> table = {
        {"GTTM", cash(true, QStringLiteral("Ghi giảm mục thu :"), {}, true)},
        {"GCTM", cash(false, QStringLiteral("Ghi giảm mục chi :"), {}, true)},
        {"TKPTM", cash(false, kIncome, {}, true)},
        {"NKPTM", cash(false, kIncome)},
        {"TCDTM", cash(false, kIncome, QStringLiteral("Tên đơn vị nộp tiền:"))},
        {"TUTM", cash(true, kSpending)},
        {"TTUTM", cash(false, kIncome)},
        {"NOPNSTM", cash(true, kSpending)},
        {"CKPTM", cash(true, kSpending, {}, true)},
        {"CCDTM", cash(true, kSpending, QStringLiteral("Tên đơn vị nhận tiền:"))},
        {"CDTTCTM", cash(true, kSpending, kLoan)},
        {"TDTTCTM", cash(false, kIncome, kLoan)},
        {"TTGTM", cash(false, kIncome, kHeld)},
        {"CTGTM", cash(true, kSpending, kHeld)},
        {"RT", transfer(QStringLiteral("Rút tiền từ tài khoản :"), QStringLiteral("Nội dung rút tiền :"))},
        {"GT", transfer(QStringLiteral("Nộp tiền vào tài khoản :"), QStringLiteral("Nội dung nộp tiền :"))},
        {"TKPTG", bankReceipt(kIncome, {}, true)},
        {"NKPTG", bankReceipt(kIncome)},
        {"GCTG", bankReceipt(QStringLiteral("Ghi giảm mục chi:"), {}, true)},
        {"TCDTG", bankReceipt(kIncome)},
        {"TDTTCTG", bankReceipt(kIncome, kLoan)},
        {"TTGTG", bankReceipt(kIncome, kHeld)},
        {"TTUTG", bankReceipt(kIncome, QStringLiteral("Tên người thanh toán tạm ứng :"))},
        {"CKPTG", bankPayment(kSpending, {}, true)},
        {"NOPNSTG", bankPayment(kSpending)},
        {"CCDTG", bankPayment(kSpending)},
        {"GTTG", bankPayment(QStringLiteral("Ghi giảm mục thu:"), {}, true)},
        {"CDTTCTG", bankPayment(kSpending, kLoan)},
        {"CTGTG", bankPayment(kSpending, kHeld)},
        {"TUTG", bankPayment(kSpending, QStringLiteral("Tên người nhận tạm ứng:"))},
        {"CTG", bankPayment(kSpending)},
        {"TQXHTM", fund(4, QStringLiteral("Đơn vị, cá nhân nộp tiền :"), QStringLiteral("Nội dung nộp tiền :"),
                        QStringLiteral("Nhập số tiền này vào quỹ :"))},
        {"CQXHTM", fund(4, QStringLiteral("Đơn vị, cá nhân nhận tiền :"), QStringLiteral("Nội dung chi :"),
                        QStringLiteral("Chi số tiền này từ quỹ :"))},
        {"TQXHTG", fund(5, QStringLiteral("Đơn vị, cá nhân nộp tiền :"), QStringLiteral("Nội dung nộp tiền :"),
                        QStringLiteral("Nhập số tiền này vào quỹ :"), QStringLiteral("Tài khoản nhận tiền :"))},
        {"CQXHTG", fund(6, {}, {}, QStringLiteral("Chi số tiền này từ quỹ :"))},
    };
    return table;
}

} // namespace

PanelLayout panelLayout(const QString &code)
{
    // "trang" has no entry in the table and gets panel 7 without captions.
    if (code.compare(QLatin1String("trang"), Qt::CaseInsensitive) == 0) {
        PanelLayout p;
        p.panel = 7;
        return p;
    }
    // Trimmed and in capitals, " tkptm " finds TKPTM. An unknown code gives the default layout
    // with panel -1.
    const auto it = codeTable().find(code.trimmed().toUpper());
    return it == codeTable().end() ? PanelLayout() : it->second;
}

bool hasCounterpart(int panel)
{
    // False for panels 1 and 7, and for the -1 of an unknown code.
    return panel == 0 || (panel >= 2 && panel <= 6);
}

QString emptyVoucherTitle()
{
    return QStringLiteral("Chưa có chứng từ.");
}
