/*
 * Connects the print command of the voucher window to the print code, taking type and voucher id
 * from the window current at that moment.
 */
#include "vouchers/print/ui/VoucherPrintCommand.h"

#include "platform/report/ReportControl.h"
#include "vouchers/print/VoucherPrintRun.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapCommandBar.h"

#include <QApplication>
#include <QLineEdit>

void installVoucherPrint()
{
    NapCommandBar::setPrintHandler([] {
        FrmNap *w = FrmNap::current();
        if (!w)
            return;
        const auto *typeBox = w->findChild<QLineEdit *>(QStringLiteral("TxtloaiCT"));
        const QString type = typeBox ? typeBox->text().trimmed() : QString();
        // An empty list gives 0, which Inchungtu answers with its message that there is no
        // voucher.
        const qint64 id = w->list().count() > 0 ? w->list().currentId() : 0;
        ReportControl report;
        PrintSources sources = currentPrintSources();
        // The hourglass while the voucher is read; the question with the
        // normal pointer.
        const auto ask = sources.askA4;
        // Override cursors form a stack. The question is asked between busy(true) and busy(false),
        // so the one taken off here must be put back for the later restore to have its match.
        sources.askA4 = [ask] {
            QApplication::restoreOverrideCursor();
            const bool yes = ask();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return yes;
        };
        Inchungtu(report, sources, id, type, [](bool on) {
            if (on)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        });
    });
}
