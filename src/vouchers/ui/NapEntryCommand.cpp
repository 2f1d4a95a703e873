/*
 * Switches the window between viewing and the entry of a new voucher; the caption of cmdAdd tells
 * which way a click goes. start() remembers the voucher shown, empties the work tables, sets mode
 * and buttons, and fills a blank header with a proposed date and number. It leaves the list's
 * query in m_savedList and the voucher's id in IDhientai, and cancel() uses both to return to
 * where the entry began.
 */
#include "vouchers/ui/NapEntryCommand.h"

#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/LineMemory.h"
#include "vouchers/NapRules.h"
#include "vouchers/NewVoucher.h"
#include "vouchers/Numbering.h"
#include "vouchers/PaymentOrderPick.h"
#include "vouchers/VoucherEdit.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/VoucherState.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapCommandBar.h"
#include "vouchers/ui/NapHeaderBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kCancelCaption = QStringLiteral("&Huỷ nhập");
const QString kAddCaption = QStringLiteral("&Nhập mới");
} // namespace

NapEntryCommand::NapEntryCommand(FrmNap *window) : QObject(window), m_w(window) {}

void NapEntryCommand::cmdAdd_Click()
{
    QPushButton *add = m_w->m_commands->button("cmdAdd");
    // For such a list no entry starts; the first click just turns the button off.
    if (isMarkedListOrigin(m_w->m_state.Txtkiemtra)) {
        add->setEnabled(false);
        return;
    }
    if (add->text().compare(kCancelCaption, Qt::CaseInsensitive) == 0)
        cancel();
    else
        start();
}

void NapEntryCommand::start()
{
    AppState &s = app();
    NapState &st = m_w->m_state;
    // The flag is set only once a warning was shown. While there is nothing to warn of, the year
    // is checked again at each start.
    if (!st.Dacanhbaonam) {
        const QString warning = yearWarning(s.Niendo, QDate::currentDate());
        if (!warning.isEmpty()) {
            Hienthongbao(warning);
            st.Dacanhbaonam = true;
        }
    }
    // The voucher shown, read before the work table is emptied and the grid
    // reloaded: where the cancel returns, and what F6 repeats.
    const qint64 shownId = m_w->m_list.count() > 0 ? m_w->m_list.currentId() : 0;
    VoucherHeader shown;
    const bool hasShown = m_w->m_list.count() > 0 && m_w->m_list.current(&shown);
    const QVector<VoucherLine> shownLines = hasShown ? m_w->m_lines->lines() : QVector<VoucherLine>();
    // The work tables first: without them emptied the entry does not start.
    QString error;
    if (!prepareEntryTables(s.DulieuTCCD, s.DulieuHT, &error)) {
        Hienthongbao(dataAccessMessage(error));
        return;
    }
    st.Dachonloaict = false;
    st.Bangsodutien.reset();
    m_w->m_balance->clear();
    m_w->setMode(QStringLiteral("nap"));
    m_w->showStateLabel();
    m_w->m_stateLabel->setText(QStringLiteral("Nhập chứng từ"));
    NapCommandBar *bar = m_w->m_commands;
    bar->button("cmdAdd")->setText(kCancelCaption);
    bar->button("cmdUpdate")->setEnabled(true);
    for (const char *name : {"cmdsua", "cmdclose", "Cmdin", "cmdtracuu"})
        bar->button(name)->setEnabled(false);
    bar->button("cmdAdd")->setEnabled(true);
    // In entry "&Xoá" deletes the current line (the business panels of the
    // simplified entry disable it again).
    bar->button("cmdDelete")->setEnabled(true);
    m_w->Datchedochungtu(QStringLiteral("nap"));

    vouchers().IDhientai = shownId;
    if (hasShown) {
        st.Nhodauphieu = headerMemory(shown);
        vouchers().Manvtruoc = shown.manv;
        if (!shownLines.isEmpty())
            prepareLineMemory(st, shownLines.last());
    }
    // Kept so that cancel() can reopen the same selection of vouchers.
    m_savedList = m_w->m_list.query();

    // A fresh header and no lines.
    m_w->m_header->showHeader(VoucherHeader());
    m_w->m_lines->setLines({});
    auto box = [this](const char *name) { return m_w->findChild<QLineEdit *>(QLatin1String(name)); };
    // Both dates get the same proposal; without this setting they stay as the blank header left
    // them.
    if (s.Nhapngayct) {
        const QString date = proposedDate(s.Niendo, QDate::currentDate());
        box("Txtngaynhap")->setText(date);
        box("Txtngayct")->setText(date);
    }
    const QString type = m_w->m_header->chosenType().trimmed();
    // An empty choice or kTatcaCT names no type to number by, so the type and number boxes keep
    // what the blank header gave them.
    if (!type.isEmpty() && type.compare(kTatcaCT, Qt::CaseInsensitive) != 0) {
        box("Mloaict")->setText(type);
        const ProposedNumber p = Taosohieuct(s.DulieuTCCD, -1, type);
        // When no number could be proposed the boxes stay as they are and the entry goes on.
        if (p.ok) {
            box("Txtsoct")->setText(QString::number(p.soct));
            box("txtSohieuct")->setText(p.sohieuct);
        }
    }
    m_w->Datcontro();
    box("Txtngayct")->setFocus();
    // Must stay after the button setup above, which would otherwise turn cmdDelete back on for the
    // simplified entry.
    m_w->startBusinessEntry();
}

void NapEntryCommand::cancel()
{
    AppState &s = app();
    NapState &st = m_w->m_state;
    QString error;
    // A failed release is reported and the cancel goes on. The holder is dereferenced, so it must
    // be set.
    if (!releasePaymentOrderPicks(s.DulieuTCCD, st.DachonUNC, *st.paymentOrderHolder, st.UNCdalay, &error))
        Hienthongbao(dataAccessMessage(error));
    const bool reopened = m_w->openList(m_savedList);
    m_w->setMode(QStringLiteral("xem"));
    // IDhientai is 0 when the entry began on an empty list, and then nothing is searched. An id
    // that the reopened list no longer holds, say 25 deleted meanwhile, leads to the last voucher
    // instead.
    if (reopened && m_w->m_list.count() > 0 && vouchers().IDhientai >= 1) {
        if (!m_w->m_list.findId(vouchers().IDhientai))
            m_w->m_list.moveLast();
    }
    m_w->m_commands->button("cmdAdd")->setText(kAddCaption);
    m_w->Datchedochungtu(QStringLiteral("xem"));
    // Read after the switch to viewing, so the chosen type follows the header then in the boxes
    // and not the abandoned entry.
    m_w->m_header->setChosenType(m_w->findChild<QLineEdit *>(QStringLiteral("Mloaict"))->text());
}
