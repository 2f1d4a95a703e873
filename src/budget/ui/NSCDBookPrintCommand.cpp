/*
 * Prints the report on the register's current row: its fields and the window's header context go
 * into one request, and the print engine gets a callback for its yes/no questions.
 */
#include "budget/ui/NSCDBookPrintCommand.h"

#include "budget/print/BookPrint.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDPrintButton.h"
#include "common/ui/MousePointer.h"
#include "platform/report/ReportControl.h"
#include "session/Thongbao.h"

void Insotonghop(FrmNSCD *w)
{
    const Recordset &row = w->reports();
    if (!row.isOpen() || row.recordCount() == 0 || row.bof() || row.eof())
        return;
    const NSCDContext &ctx = w->context();
    SotonghopIn in;
    in.type = ctx.Txtloaibaocao;
    in.book = ctx.Txtkieudulieu;
    in.id = row.value(QStringLiteral("id")).toLongLong();
    in.kybaocao = row.value(QStringLiteral("kybaocao")).toString();
    in.tendonvi = row.value(QStringLiteral("tendonvi")).toString();
    in.tencaptrenTT = row.value(QStringLiteral("TencaptrenTT")).toString();
    in.optionmadonvi = ctx.Optionmadonvi;
    in.margin = Lemargin(w);
    // Static, so the report control outlives this call and the next print uses the same one.
    static ReportControl report;
    setHourglass();
    Insotonghop(report, in, [](const QString &question) {
        // The hourglass is lifted while the question waits and comes back for the rest of the
        // printing.
        setNormalPointer();
        const bool yes = Hienthongbao(question, QStringLiteral("yesno")).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
        setHourglass();
        return yes;
    });
    setNormalPointer();
}
