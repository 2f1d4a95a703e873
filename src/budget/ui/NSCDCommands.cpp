/*
 * Ties the command key "NSCD" to FrmNSCD::open, ignoring the opener's string argument.
 */
#include "budget/ui/NSCDCommands.h"

#include "app/MainCommands.h"
#include "budget/ui/FrmNSCD.h"

void installNSCDCommands()
{
    setCommandOpener(QStringLiteral("NSCD"), [](const QString &) { FrmNSCD::open(); });
}
