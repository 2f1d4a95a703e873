/*
 * Connects the search to the toolbar, the menu and the voucher window. The toolbar leads to the
 * window for conditions, while the accounting check builds its own query, runs it at once and goes
 * straight to the result window. installSearchCommands() has to run before these commands can
 * reach this code.
 */
#include "search/ui/SearchCommands.h"

#include "app/MainCommands.h"
#include "common/ui/MousePointer.h"
#include "search/AccountingCheck.h"
#include "search/SearchRun.h"
#include "search/ui/FrmKetquatracuu.h"
#include "search/ui/FrmTracuu.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/ui/NapCommandBar.h"
#include "vouchers/VoucherState.h"

namespace {
void openFromToolbar()
{
    const QVariant n = app().DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM chungtu"));
    if (n.toLongLong() == 0) {
        Hienthongbao(QStringLiteral("Chưa có chứng từ nào của năm ") + app().Niendo, QStringLiteral("ok"));
        return;
    }
    // An empty mode makes closing the search window enable the main toolbar instead of returning
    // to the voucher window.
    vouchers().Chedotracuu.clear();
    app().Dangmohopthoai = true;
    FrmTracuu::open();
}
} // namespace

void mnukiemtra_Click()
{
    AppState &s = app();
    s.Noidungthongbao = QStringLiteral("Máy tính đang kiểm tra chứng từ...");
    Hienthongbao(s.Noidungthongbao, QStringLiteral("thongbao"));
    setHourglass();
    const CheckOutcome o = Kiemtradulieuketoan(s);
    // The notice and hourglass go before the outcome is examined, so no message appears under
    // them.
    closeNotice();
    setNormalPointer();
    if (o.status != CheckOutcome::Status::Listed) {
        Hienthongbao(o.message, QStringLiteral("ok"));
        return;
    }
    SearchRows rows;
    QString error;
    if (!Chaytracuu(s.DulieuTCCD, s.FileHTTK, o.query, &rows, &error)) {
        Hienthongbao(searchFailedMessage(error), QStringLiteral("ok"));
        return;
    }
    // Set only after the query succeeded; a failed check leaves the mode as it was.
    vouchers().Chedotracuu = QStringLiteral("kiemtra");
    s.Dangmohopthoai = true;
    FrmKetquatracuu::open(o.query, std::move(rows), QStringLiteral("Xem kết quả kiểm tra CT"));
}

void installSearchCommands()
{
    setCommandOpener(QStringLiteral("tracuu"), [](const QString &) { openFromToolbar(); });
    setCommandOpener(QStringLiteral("mnukiemtra"), [](const QString &) { mnukiemtra_Click(); });
    NapCommandBar::setSearchOpener([] { return FrmTracuu::open(); });
}
