/*
 * Ties four command names to what they run: closing the main window, opening the general
 * information form, switching the voucher print orientation and changing the screen font.
 * Registering runs nothing; handlers that need the main window ask for the current one when
 * called, so they hold no pointer to an old one.
 */
#include "main/ui/FrmMain.h"

#include "app/ActivityLog.h"
#include "app/MainCommands.h"
#include "main/Thongtinchung.h"
#include "main/ui/FrmThongtinchung.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "session/Thongbao.h"

#include <QAction>
#include <QFontDatabase>

namespace {
void toggleVoucherOrientation()
{
    AppState &s = app();
    QString caption = s.captionInchungtu;
    if (FrmMain *w = FrmMain::current())
        if (QAction *a = w->commandAction(QStringLiteral("mnuinchungtu")))
            caption = a->text();
    // The caption names the choice being made: an ending of "ngang", in capitals or not, turns
    // landscape on, and another ending turns it off. The menu's own text goes before the one kept
    // in the session.
    const bool landscape = caption.endsWith(QLatin1String("ngang"), Qt::CaseInsensitive);
    s.captionInchungtu = printOrientationCaption(landscape);
    s.InA5ngang = landscape;
    // Without a row the change holds for this run; a failed write is told.
    if (!savePrintOrientation(s.DulieuHTTKlocal, landscape))
        Hienthongbao(QStringLiteral("Không ghi được lựa chọn khổ in vào file ") + s.DulieuHTTKlocal.path()
                         + QStringLiteral(" (") + s.DulieuHTTKlocal.lastError()
                         + QStringLiteral(").\nLựa chọn này chỉ có hiệu lực đến khi kết thúc chương trình."),
                     QStringLiteral("ok"));
    refreshMainWindow();
}

void changeScreenFont()
{
    // Stays in force when the search below finds no matching installed family.
    QString face = QStringLiteral(".Vnarial");
    for (const QString &family : QFontDatabase::families()) {
        if (family.compare(QLatin1String("VK Sans Serif"), Qt::CaseInsensitive) == 0) {
            face = QStringLiteral("VK Sans Serif");
            break;
        }
    }
    Datfonthethong(face);
    FrmMain::rebuild();
}
} // namespace

void installMainWindowCommands()
{
    setCommandOpener(QStringLiteral("ketthuc"), [](const QString &) {
        if (FrmMain *w = FrmMain::current())
            w->close();
    });
    setCommandOpener(QStringLiteral("mnuttinchung"),
                     [](const QString &) { FrmThongtinchung::open(FrmMain::current()); });
    setCommandOpener(QStringLiteral("mnuinchungtu"), [](const QString &) { toggleVoucherOrientation(); });
    setCommandOpener(QStringLiteral("Mnusuafontmanhinh"), [](const QString &) { changeScreenFont(); });
}
