#include "budget/ui/NSCDCommands.h"

#include "budget/NSCDEntryChecks.h"
#include "budget/consolidation/Tonghopbaocao.h"
#include "budget/lines/LineEngine.h"
#include "budget/save/ReportSave.h"
#include "budget/ui/FrmNSCD.h"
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
}
