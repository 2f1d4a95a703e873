#include "main/ui/FrmMain.h"

#include "app/ActivityLog.h"
#include "main/MainCommands.h"
#include "main/Thongtinchung.h"
#include "main/ui/FrmThongtinchung.h"
#include "session/AppState.h"
#include "session/MainFrame.h"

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
    const bool landscape = caption.endsWith(QLatin1String("ngang"), Qt::CaseInsensitive);
    s.captionInchungtu = printOrientationCaption(landscape);
    s.InA5ngang = landscape;
    // A missing row leaves the stored value; the change then holds for this run.
    savePrintOrientation(s.DulieuHTTKlocal, landscape);
    refreshMainWindow();
}

void changeScreenFont()
{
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
