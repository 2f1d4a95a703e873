#include "vouchers/ui/NapDeleteCommand.h"

#include "ledger/AssetPostings.h"
#include "ledger/KtrabuttoanVTTS.h"
#include "ledger/Xoachungtu.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/GridRules.h"
#include "vouchers/NapRules.h"
#include "vouchers/Numbering.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/WorkLines.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapCommandBar.h"
#include "vouchers/ui/NapHeaderBoxes.h"
#include "vouchers/ui/NapLineEntry.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kPlaceCursor = QStringLiteral(
    "Cần đưa con trỏ đánh máy vào dòng định xoá và bấm nút 'Xoá' hoặc gõ Ctrl+Shift+D để xoá.");
} // namespace

NapDeleteCommand::NapDeleteCommand(FrmNap *window) : QObject(window), m_w(window) {}

void NapDeleteCommand::cmdDelete_Click()
{
    const QString &mode = m_w->m_state.Txtchedorieng;
    if (isEntering(mode) || isEditing(mode))
        Xoadongchungtu();
    else
        Xoachungtu();
}

void NapDeleteCommand::Xoadongchungtu()
{
    NapLineGrid *grid = m_w->m_grid;
    VoucherLinesModel *model = m_w->m_lines;
    grid->setFocus();
    if (model->rowCount() == 0)
        return;
    const int row = grid->currentIndex().row();
    const VoucherLine *line = model->line(row);
    if (!line || line->rowid == 0) {
        Hienthongbao(kPlaceCursor);
        return;
    }
    Database &ht = app().DulieuHT;
    const QString link = ht.scalar(QStringLiteral("SELECT linkCTTS FROM chitietcttemp WHERE rowid = ?"), {line->rowid})
                             .toString();
    const AssetLine asset{line->cell(LineColumn::TKno), line->cell(LineColumn::TKco),
                          line->cell(LineColumn::MasoVTTS), line->cell(LineColumn::TenVTTS), link,
                          line->cell(LineColumn::LoaibuttoanTS)};
    // The history row of a saved asset line goes when the edit is saved.
    const bool assetSentence = isEditing(m_w->m_state.Txtchedorieng) && isAssetLine(asset)
        && !createsAsset(asset.loaibuttoanTS);
    const QString question = Cauhoixoadong(asset.matkno, asset.matkco, line->cell(LineColumn::Diengiai),
                                           line->cell(LineColumn::SotienVND), assetSentence);
    if (Hienthongbao(question, QStringLiteral("yesno")) != QLatin1String("yes"))
        return;
    if (!ht.exec(QStringLiteral("DELETE FROM chitietcttemp WHERE rowid = ?"), {line->rowid})) {
        Hienthongbao(QStringLiteral("Không xoá được dòng: ") + ht.lastError());
        return;
    }
    m_w->m_lineEntry->begin();
    const int count = model->rowCount();
    if (count > 0)
        grid->setCurrentIndex(model->index(qMin(row, count - 1), int(LineColumn::SotienVND)));
    const qint64 total = count > 0 ? workTotal(ht) : 0;
    if (auto *box = m_w->findChild<QLineEdit *>(QStringLiteral("TxtSoTsovnd")))
        box->setText(QString::number(total));
    if (auto *box = m_w->findChild<QLineEdit *>(QStringLiteral("TxtTsoVND")))
        box->setText(count > 0 ? totalText(total) : QString());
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
        Hienthongbao(message.startsWith(QStringLiteral("Không"))
                         ? message
                         : QStringLiteral("Không xoá được chứng từ: ") + message);
        focusCode();
        return;
    }
    if (m_w->openList(list.query())) {
        if (list.count() == 0)
            m_w->m_commands->button("cmdsua")->setEnabled(false);
        else
            list.moveTo(position < list.count() ? position : list.count() - 1);
    }
    state.Dangxoachungtu = false;
    m_w->Data1_Reposition();
    focusCode();
}
