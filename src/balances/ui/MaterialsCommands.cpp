/*
 * Runs the fixed-asset data check from the main menu and, when it reports faulty assets, opens the
 * asset register on them. While the check runs it feeds its position into a notice, with the
 * hourglass on. A failed check ends with a message, and the register is left closed.
 */
#include "balances/ui/MaterialsCommands.h"

#include "app/MainCommands.h"
#include "assets/ui/FrmTSCD.h"
#include "balances/AssetCheck.h"
#include "common/ui/CountingNotice.h"
#include "common/ui/MousePointer.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

void mnuktraTS_Click()
{
    AppState &s = app();
    const QString checking = QStringLiteral("Đang kiểm tra sửa lỗi dữ liệu tài sản...");
    Hienthongbao(checking, QStringLiteral("thong bao"));
    setHourglass();
    // The notice names the asset being checked.
    CountingNotice notice(checking, QStringLiteral("..."));
    const auto progress = [&notice](int position, int) { notice.reach(position); };
    const AssetCheckResult r = Kiemtradulieutaisan(s.DulieuVTTS, s.DulieuHTTK, progress);
    // Pointer and notice are restored before the result is looked at, so the failure and success
    // messages both appear without them.
    setNormalPointer();
    closeNotice();
    if (!r.ok) {
        Hienthongbao(failedChangeText(s.DulieuVTTS,
                                      QStringLiteral("Có lỗi khi kiểm tra dữ liệu tài sản, dữ liệu được giữ nguyên.\n"),
                                      QStringLiteral("dấu kiểm tra dữ liệu tài sản"), r.error),
                     QStringLiteral("ok"));
        return;
    }
    Hienthongbao(r.message, QStringLiteral("ok"));
    if (r.faulty.isEmpty())
        return;
    FrmTSCD *w = FrmTSCD::open(QStringLiteral("tscd"));
    if (!w)
        return;
    // Marked only once the register really opened; a null window leaves the flag alone.
    s.DangmoTSCD = true;
    w->showChosenAssets();
}

void installMaterialsCommands()
{
    setCommandOpener(QStringLiteral("mnuktraTS"), [](const QString &) { mnuktraTS_Click(); });
}
