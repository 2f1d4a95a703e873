#include "budget/ui/NSCDCommands.h"

#include "budget/lines/LineEngine.h"
#include "budget/ui/FrmNSCD.h"
#include "main/MainCommands.h"

void installNSCDCommands()
{
    setCommandOpener(QStringLiteral("NSCD"), [](const QString &) { FrmNSCD::open(); });
    installLineEngine();
}
