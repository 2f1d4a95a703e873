#include "balances/ui/MaterialsCommands.h"

#include "app/MainCommands.h"
#include "assets/ui/FrmTSCD.h"
#include "balances/AssetCheck.h"
#include "common/ui/FrmTbao.h"
#include "common/ui/MousePointer.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {
// The main window drawn again behind the notice: the check does not yield.
void showMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().compare(QLatin1String("frmmain"), Qt::CaseInsensitive) == 0) {
            w->show();
            w->repaint();
        }
}
} // namespace

void mnuktraTS_Click()
{
    AppState &s = app();
    const QString checking = QStringLiteral("Đang kiểm tra sửa lỗi dữ liệu tài sản...");
    Hienthongbao(checking, QStringLiteral("thong bao"));
    setHourglass();
    // The notice names the asset being checked: shown again in front of the
    // main window every hundred assets, its text brought up to date at most
    // every 100 ms between.
    QElapsedTimer clock;
    const auto progress = [&](int position, int) {
        const QString text = checking + QStringLiteral("\r\n\r\nTài sản ") + QString::number(position)
            + QStringLiteral("...");
        if ((position - 1) % 100 == 0) {
            closeNotice();
            showMainWindow();
            Hienthongbao(text, QStringLiteral("thong bao"));
        } else if (clock.elapsed() < 100) {
            return;
        } else {
            FrmTbao::setNoticeText(text);
        }
        clock.restart();
    };
    const AssetCheckResult r = Kiemtradulieutaisan(s.DulieuVTTS, s.DulieuHTTK, progress);
    setNormalPointer();
    closeNotice();
    if (!r.ok) {
        Hienthongbao(QStringLiteral("Có lỗi khi kiểm tra dữ liệu tài sản, dữ liệu được giữ nguyên.\n") + r.error,
                     QStringLiteral("ok"));
        return;
    }
    Hienthongbao(r.message, QStringLiteral("ok"));
    if (r.faulty.isEmpty())
        return;
    FrmTSCD *w = FrmTSCD::open(QStringLiteral("tscd"));
    if (!w)
        return;
    s.DangmoTSCD = true;
    w->showChosenAssets();
}

void installMaterialsCommands()
{
    setCommandOpener(QStringLiteral("mnuktraTS"), [](const QString &) { mnuktraTS_Click(); });
}
