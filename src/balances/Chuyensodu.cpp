/*
 * Carries the closing balances of the current year, of accounts or of stock, into the finance file
 * of the next year. chuyensodu has that file checked, opens it as a second database and passes it
 * on: to carryStock for stock, or for accounts through makeCarryPlan, confirmCarry,
 * closingBalances and writeCarriedBalances in that order. The source is the set of open databases
 * in AppState, so these must be open again after the check. The account questions come between
 * planning and writing, and a "no" ends the run with the next year as it was.
 */
#include "balances/YearEndCarry.h"

#include "app/DataFileCheck.h"
#include "app/DataSetFiles.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QFileInfo>

namespace {

const QString kLeft = QStringLiteral("(căn trái)");
const QString kBreak = QStringLiteral("\r\n");

// The questions of the carry, all asked before anything is written. False
// when the user answered "no" to one of them.
bool confirmCarry(Database &next, const QString &nextYear, const CarryPlan &plan)
{
    // An empty opening table makes the count 0, and the && then skips the question: there is
    // nothing to lose.
    if (next.scalar(QStringLiteral("SELECT count(*) FROM sodudaunam")).toLongLong() > 0
        && Hienthongbao(QStringLiteral("Năm ") + nextYear + QStringLiteral(" đã có số dư đầu năm!") + kBreak
                            + QStringLiteral("Thủ tục chuyển số dư sẽ xoá các số dư này!") + kBreak
                            + QStringLiteral(" Có tiếp tục chuyển số dư không ?"),
                        QStringLiteral("yesno")) != QLatin1String("yes"))
        return false;
    // The plan's text starts with its own line break, as in "\r\n- 331, 3311", so the list follows
    // the colon directly. Only the break after it has to be added here.
    if (!plan.unevenPairs.isEmpty()
        && Hienthongbao(kLeft + QStringLiteral("Có một số tài khoản sử dụng không thống nhất, sẽ gây lỗi khi chuyển số dư : ")
                            + plan.unevenPairs + kBreak + kBreak
                            + QStringLiteral("Cần kiểm tra bảng số dư đầu năm và các chứng từ để sửa lại, ")
                            + QStringLiteral("đảm bảo sử dụng thống nhất các tài khoản có chi tiết TK.") + kBreak + kBreak
                            + QStringLiteral("Có muốn tiếp tục chuyển số dư cho năm sau không? "),
                        QStringLiteral("yesno")) != QLatin1String("yes"))
        return false;
    if (!plan.shortenedNotes.isEmpty()
        && Hienthongbao(kLeft + QStringLiteral("Chú ý : Cột 'chuyển số dư' trong bảng tài khoản đã xác lập : ")
                            + plan.shortenedNotes + kBreak + kBreak
                            + QStringLiteral("Có muốn tiếp tục chuyển số dư cho năm sau theo xác lập trên không?"),
                        QStringLiteral("yesno")) != QLatin1String("yes"))
        return false;
    return true;
}

// next: the next year's file; a commit the disk failed on it may have stored the carry.
void carryFailed(const Database &next, const QString &nextYear, const QString &reason)
{
    Hienthongbao(failedChangeText(next,
                                  QStringLiteral("Có lỗi khi chuyển số dư sang năm ") + nextYear
                                      + QStringLiteral(", số dư đầu năm của năm này không thay đổi.") + kBreak,
                                  QStringLiteral("số dư đầu năm ") + nextYear, reason),
                 QStringLiteral("ok"));
}

} // namespace

void chuyensodu(const QString &kind)
{
    AppState &s = app();
    // "taikhoan" in any letter case selects the accounts; whatever else is passed, an empty text
    // included, carries stock.
    const bool accounts = kind.compare(QLatin1String("taikhoan"), Qt::CaseInsensitive) == 0;
    const QString year = s.Niendo.trimmed();
    // Used in messages only: "2023" gives "2024", while the path comes from nextYearFinancePath. A
    // year that is not a number converts to 0 and would show as "1".
    const QString nextYear = QString::number(year.toInt() + 1);
    const QString path = nextYearFinancePath(s.FileTCCD, s.Niendo);
    // Absolute paths are compared, so a relative and a full spelling of one file count as the
    // same. A match skips the check and is treated as Unusable, which keeps the current year from
    // being opened as its own target.
    const bool sameFile = QFileInfo(path).absoluteFilePath() == QFileInfo(s.FileTCCD).absoluteFilePath();
    const DataFileState state =
        sameFile ? DataFileState::Unusable
                 : checkDataFile(path, QStringLiteral("TC"), QStringLiteral("Sub chuyensodu, kiem tra DB tai chinh nam sau"));
    // A check that compacted the file closed the five databases.
    if (!s.DulieuTCCD.isOpen())
        reopenDataSet();
    if (state == DataFileState::Busy) {
        // The user chose not to wait: the file is in use, not damaged.
        Hienthongbao(busyFileText(path) + kBreak + QStringLiteral("Chưa chuyển số dư sang năm ") + nextYear
                         + QStringLiteral(", số dư đầu năm của năm này không thay đổi."),
                     QStringLiteral("ok"));
        return;
    }
    if (state == DataFileState::ReadOnly)
        return;   // the check has told why the file cannot be written
    if (state == DataFileState::WriteFailed) {
        // The file reads whole: its upgrade could not be written.
        Hienthongbao(writeFailedFileText(path) + kBreak + QStringLiteral("Chưa chuyển số dư sang năm ") + nextYear
                         + QStringLiteral(", số dư đầu năm của năm này không thay đổi."),
                     QStringLiteral("ok"));
        return;
    }
    // Busy, ReadOnly and WriteFailed have returned above, so two cases remain. Without a separate
    // file for the next year the user is told to create that year; a file that exists but did not
    // pass the check is reported as damaged.
    if (state != DataFileState::Usable) {
        if (sameFile || Timfile(path).isEmpty())
            Hienthongbao(QStringLiteral("Cần tạo niên độ kế toán cho năm ") + nextYear
                             + QStringLiteral(" trước, sau đó mới chuyển số dư !"),
                         QStringLiteral("ok"));
        else
            Hienthongbao(QStringLiteral("File dữ liệu tài chính của năm ") + nextYear
                             + QStringLiteral(" bị lỗi, cần chuyển niên độ") + QStringLiteral(" kế toán về năm ")
                             + nextYear + QStringLiteral(" để phần mềm kiểm tra xử lý lỗi, sau đó")
                             + QStringLiteral(" chuyển về năm ") + year + QStringLiteral(" để thực hiện việc chuyển số dư !"),
                         QStringLiteral("ok"));
        return;
    }
    Database next;
    if (!next.open(path)) {
        carryFailed(next, nextYear, next.lastError());
        return;
    }
    QString error;
    // Stock needs neither plan nor questions: carryStock reads the current finance file and writes
    // to the next one in a single call.
    if (!accounts) {
        if (!carryStock(s.DulieuTCCD, next, year, &error)) {
            carryFailed(next, nextYear, error);
            return;
        }
        // Closed before the message, so the next year's file is not held open while the message
        // waits for the user.
        next.close();
        Hienthongbao(QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm ") + year
                         + QStringLiteral(" sang năm sau!"),
                     QStringLiteral("ok"));
        return;
    }
    CarryPlan plan;
    // Planning reads both the finance and the reference database and writes nothing to the next
    // file, so a failure here leaves that year's balances alone.
    if (!makeCarryPlan(s.DulieuTCCD, s.DulieuHTTK, year, plan, &error)) {
        carryFailed(next, nextYear, error);
        return;
    }
    // Returns without a further message, since the user has just declined.
    if (!confirmCarry(next, nextYear, plan))
        return;
    QList<CarriedBalance> rows;
    // The || keeps writeCarriedBalances from running on rows that closingBalances could not
    // finish. A plan without keys is no failure: rows stays empty and is still passed on to be
    // written.
    if (!closingBalances(plan, rows, &error) || !writeCarriedBalances(next, rows, &error)) {
        carryFailed(next, nextYear, error);
        return;
    }
    next.close();
    Hienthongbao(QStringLiteral("Đã chuyển xong số dư năm ") + year + QStringLiteral(" sang năm sau!"),
                 QStringLiteral("ok"));
}

void Chuyensoduvattu()
{
    // Takes the stock branch because the word differs from "taikhoan"; chuyensodu does not test
    // for this value itself.
    chuyensodu(QStringLiteral("vattuHH"));
}
