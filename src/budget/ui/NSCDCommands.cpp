#include "budget/ui/NSCDCommands.h"

#include "budget/NSCDEntryChecks.h"
#include "budget/save/ReportSave.h"
#include "budget/ui/FrmNSCD.h"
#include "session/AppState.h"
#include "main/MainCommands.h"

void installNSCDCommands()
{
    setCommandOpener(QStringLiteral("NSCD"), [](const QString &) { FrmNSCD::open(); });
    nscdSaveHooks().Kiemtratrungbaocao = [](const NSCDContext &ctx) {
        return trungBaocaoTrenManhinh(app().DulieuTCCD, ctx);
    };
}
