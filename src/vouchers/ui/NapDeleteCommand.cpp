/*
 * Deletes either the current work line or the whole voucher, depending on the window's mode. The
 * voucher path looks at the postings, asks for confirmation, deletes, reopens the list and picks
 * the row to stand on. Dangxoachungtu is raised around the delete and the reload of the list, and
 * lowered before Data1_Reposition() runs.
 */
#include "vouchers/ui/NapDeleteCommand.h"

#include "ledger/AssetPostings.h"
#include "ledger/KtrabuttoanVTTS.h"
#include "ledger/Xoachungtu.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/NapRules.h"
#include "vouchers/Numbering.h"
#include "vouchers/save/VoucherSave.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapCommandBar.h"
#include "vouchers/ui/NapLineEntry.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

NapDeleteCommand::NapDeleteCommand(FrmNap *window) : QObject(window), m_w(window) {}

void NapDeleteCommand::cmdDelete_Click()
{
    const QString &mode = m_w->m_state.Txtchedorieng;
    if (isInEntry(mode))
        Xoadongchungtu();
    else
        Xoachungtu();
}

void NapDeleteCommand::Xoadongchungtu()
{
    m_w->m_lineEntry->Xoadongchungtu();
}

void NapDeleteCommand::Xoachungtu()
{
    VoucherList &list = m_w->m_list;
    auto focusCode = [this] {
        if (auto *code = m_w->findChild<QLineEdit *>(QStringLiteral("txtSohieuct")))
            code->setFocus();
    };
    VoucherHeader h;
    if (list.count() == 0 || !list.current(&h)) {
        focusCode();
        return;
    }
    AppState &s = app();
    const bool paymentOrder = list.isPaymentOrders() || isPaymentOrderType(h.loaict);
    PostingFlags flags;
    QString message;
    // Payment orders skip this check, so their question is worded from flags left at their
    // defaults.
    if (!paymentOrder && !KtrabuttoanVTTS(s.DulieuTCCD, h.id, h.loaict, &flags, &message)) {
        Hienthongbao(QStringLiteral("Không đọc được các dòng của chứng từ: ") + message);
        return;
    }
    if (Hienthongbao(Cauhoixoachungtu(flags), QStringLiteral("yesno")) != QLatin1String("yes"))
        return;
    NapState &state = m_w->m_state;
    state.Dangxoachungtu = true;
    const int position = list.position();
    if (!::Xoachungtu(s.DulieuTCCD, s.FileVTTS, h.id, paymentOrder, s.Niendo, &message)) {
        state.Dangxoachungtu = false;
        // A commit the disk failed may have deleted it: the list is read again.
        const bool disk = lastCommitMayHaveStored(s.DulieuTCCD);
        // The window may be destroyed while the message is open. This object is its child and list
        // and state are its members, so nothing of them may be touched once the pointer is null.
        const QPointer<FrmNap> window(m_w);
        Hienthongbao(deleteFailedMessage(disk, h.sohieuct, message));
        if (!window)
            return;
        if (!disk) {
            focusCode();
            return;
        }
        state.Dangxoachungtu = true;
    }
    if (m_w->openList(list.query())) {
        // The old position now holds the row that followed the deleted one. With five rows,
        // deleting position 2 stays on 2; deleting position 4 leaves a count of 4, so the move
        // goes to 3.
        if (list.count() == 0)
            m_w->m_commands->button("cmdsua")->setEnabled(false);
        else
            list.moveTo(position < list.count() ? position : list.count() - 1);
    }
    state.Dangxoachungtu = false;
    m_w->Data1_Reposition();
    focusCode();
}
