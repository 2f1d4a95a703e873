/*
 * Prints the report on which the register stands: an unfinished cell is settled first, then
 * horizontal types go to Insotonghop() and the others are gathered into a BaocaoIn for
 * Inbaocaodoc(). Without a current row nothing is printed.
 */
#include "budget/ui/NSCDPrintButton.h"

#include "budget/NSCDEntryChecks.h"
#include "budget/print/NSCDFormulas.h"
#include "budget/ReportTypes.h"
#include "budget/print/NSCDPrint.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDBookPrintCommand.h"
#include "common/ui/MousePointer.h"
#include "common/ui/RuleRefusal.h"
#include "platform/report/ReportControl.h"

#include <QLineEdit>
#include <QPushButton>

double Lemargin(FrmNSCD *w)
{
    const auto *box = w->findChild<QLineEdit *>(QStringLiteral("Txtmargin"));
    // A window without the box passes an empty text, so printedMargin() decides in that case as
    // well.
    return printedMargin(box ? box->text() : QString());
}

QPushButton *makeNSCDPrintButton(FrmNSCD *window)
{
    auto *b = new QPushButton(QStringLiteral("&In"), window);
    b->setObjectName(QStringLiteral("Cmdin"));
    QObject::connect(b, &QPushButton::clicked, window, [window] { Cmdin_Click(window); });
    return b;
}

void Cmdin_Click(FrmNSCD *w)
{
    if (!finishCellBeingTyped())
        return;
    const Recordset &row = w->reports();
    if (!row.isOpen() || row.recordCount() == 0 || row.bof() || row.eof())
        return;
    const NSCDContext &ctx = w->context();
    if (laNgang(ctx.Txtloaibaocao))
        return Insotonghop(w);
    BaocaoIn bc;
    // Type and book come from the window's context; id, unit, period and notes come from the
    // register row.
    bc.type = ctx.Txtloaibaocao;
    bc.book = ctx.Txtkieudulieu;
    bc.id = row.value(QStringLiteral("id")).toLongLong();
    auto text = [&](const char *column) { return row.value(QLatin1String(column)).toString(); };
    bc.tendonvi = text("tendonvi");
    bc.tencaptrenTT = text("TencaptrenTT");
    bc.kybaocao = text("kybaocao");
    bc.madonvi = text("madonvi");
    bc.loaidonvi = text("loaidonvi");
    bc.thuyetminh = text("thuyetminh");
    bc.nhanxet = text("nhanxet");
    bc.margin = Lemargin(w);
    // Made at the first print and kept for the later ones, so it outlives this call.
    static ReportControl report;
    setHourglass();
    Inbaocaodoc(report, bc);
    setNormalPointer();
}
