#include "budget/ui/NSCDPrintButton.h"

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
#include <QRegularExpression>

namespace {
// The margin box's leading number, 10 when the window has none.
double margin(FrmNSCD *w)
{
    const auto *box = w->findChild<QLineEdit *>(QStringLiteral("Txtmargin"));
    if (!box)
        return 10;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*(\\d+)")).match(box->text());
    return m.hasMatch() ? m.captured(1).toDouble() : 10;
}
} // namespace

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
    bc.margin = margin(w);
    static ReportControl report;
    setHourglass();
    Inbaocaodoc(report, bc);
    setNormalPointer();
}
