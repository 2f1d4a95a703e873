#include "vouchers/ui/VoucherCommands.h"

#include "app/MainCommands.h"
#include "vouchers/print/ui/VoucherPrintCommand.h"
#include "vouchers/ui/FrmNap.h"

void installVoucherCommands()
{
    // A view-only right opens the window too; the window keeps the user from changes.
    setCommandOpener(QStringLiteral("nap"), [](const QString &) { FrmNap::open(); });
    installVoucherPrint();
}
