/*
 * Sends the summary button either to a rebuild over the whole voucher list or to the edit command
 * started in summary mode. The state label and Ketqua6 together decide which, and payment-order
 * types get neither.
 */
#include "vouchers/ui/NapSummaryCommand.h"

#include "common/FormState.h"
#include "common/ui/MousePointer.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/Numbering.h"
#include "vouchers/PairSummary.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapCommandBar.h"
#include "vouchers/ui/NapEditCommand.h"
#include "vouchers/ui/NapHeaderBoxes.h"

#include <QLabel>

NapSummaryCommand::NapSummaryCommand(FrmNap *window) : QObject(window), m_w(window)
{
    // The handler captures nothing and looks up the current window at each press, so it does not
    // depend on the life of the object that set it.
    NapCommandBar::setSummaryHandler([] {
        if (FrmNap *w = FrmNap::current())
            if (auto *c = w->findChild<NapSummaryCommand *>())
                c->Cmdsuabangtonghop_Click();
    });
}

void NapSummaryCommand::Cmdsuabangtonghop_Click()
{
    if (isPaymentOrderType(m_w->m_header->chosenType()))
        return;
    const bool listedWithout =
        matchesPattern(m_w->m_stateLabel->text(), QStringLiteral("Xem ch?ng t? đ? ch?n"))
        && forms().Ketqua6.compare(QLatin1String("Lapbangtonghop"), Qt::CaseInsensitive) == 0;
    if (listedWithout) {
        rebuildListed();
        return;
    }
    if (auto *edit = m_w->findChild<NapEditCommand *>())
        edit->start(true);
}

void NapSummaryCommand::rebuildListed()
{
    // The request is used up before the work starts, so a click after a failed rebuild goes to the
    // edit unless Ketqua6 is set again.
    forms().Ketqua6.clear();
    Hienthongbao(QStringLiteral("Đang lập bảng tổng hợp cho các chứng từ này..."), QStringLiteral("thong bao"));
    setHourglass();
    QVector<qint64> ids;
    for (int i = 0; i < m_w->m_list.count(); ++i)
        ids << m_w->m_list.idAt(i);
    QString error;
    const bool built = rebuildSummaries(app().DulieuTCCD, ids, &error);
    // Pointer and notice are put back before the result is tested, so that the failure path is
    // covered too.
    setNormalPointer();
    closeNotice();
    if (!built) {
        Hienthongbao(dataAccessMessage(error));
        return;
    }
    m_w->closeWindow();
}
