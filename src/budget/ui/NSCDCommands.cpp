#include "budget/ui/NSCDCommands.h"

#include "budget/NSCDEntryChecks.h"
#include "budget/consolidation/Tonghopbaocao.h"
#include "budget/lines/LineEngine.h"
#include "budget/save/ReportSave.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDExchangeCommands.h"
#include "budget/ui/NSCDSaveCommands.h"
#include "main/MainCommands.h"
#include "session/AppState.h"

void installNSCDCommands()
{
    setCommandOpener(QStringLiteral("NSCD"), [](const QString &) { FrmNSCD::open(); });
    nscdSaveHooks().Kiemtratrungbaocao = [](const NSCDContext &ctx) {
        return trungBaocaoTrenManhinh(app().DulieuTCCD, ctx);
    };
    installLineEngine();
    installConsolidation();
    // The window's commands that live in their own classes.
    NSCDHooks &h = nscdHooks();
    h.Guifilebaocao = [](NSCDContext &) {
        if (FrmNSCD *w = FrmNSCD::current())
            w->exchangeCommands()->Cmdxuatfile_Click();
        return true;
    };
    h.Nhapfilebaocao = [](NSCDContext &) {
        if (FrmNSCD *w = FrmNSCD::current())
            w->exchangeCommands()->Cmdnhapfile_Click();
        return true;
    };
    h.Ghilaitatca = [](NSCDContext &) {
        if (FrmNSCD *w = FrmNSCD::current())
            w->saveCommands()->Ghilaitatca();
        return true;
    };
    // A row of a horizontal report being edited; never a whole report.
    h.Xoadongbaocao = [](NSCDContext &, int) {
        if (FrmNSCD *w = FrmNSCD::current(); w && !w->context().viewing())
            w->saveCommands()->cmdDelete_Click();
    };
}
