/*
 * Turns the voucher shown into an edit and back. start() copies its rows into work tables, keeps
 * the state it began from in editBase, fills the header and then switches mode, captions and
 * buttons; cancel() gives back the payment order picks and returns to viewing. The caption of
 * cmdsua decides which of the two a click runs. In the summary variant the grid gets a delegate
 * whose changes pass through commitSummaryCell().
 */
#include "vouchers/ui/NapEditCommand.h"

#include "common/ui/CellCommitDelegate.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/CellRules.h"
#include "vouchers/LineMemory.h"
#include "vouchers/NapRules.h"
#include "vouchers/Numbering.h"
#include "vouchers/PaymentOrderPick.h"
#include "vouchers/VoucherEdit.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/VoucherState.h"
#include "vouchers/WorkLines.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapBusinessPanels.h"
#include "vouchers/ui/NapCommandBar.h"
#include "vouchers/ui/NapHeaderBoxes.h"
#include "vouchers/ui/NapLineDetail.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
const QString kCancelCaption = QStringLiteral("&Huỷ sửa");
const QString kEditCaption = QStringLiteral("&Sửa");

QString editCaption(const QString &origin)
{
    if (origin.compare(QLatin1String("kiemtra"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Sửa chứng từ có lỗi");
    if (origin.compare(QLatin1String("tracuu"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Sửa chứng từ đã chọn");
    // Any other origin, the empty one included, gets the plain caption.
    return QStringLiteral("Sửa chứng từ");
}
} // namespace

NapEditCommand::NapEditCommand(FrmNap *window) : QObject(window), m_w(window)
{
    // Made once and owned by this object, so its callback cannot outlive it; the grid receives it
    // only when a summary edit starts.
    m_summaryCells = new CellCommitDelegate(
        [this](int r, int c, const QString &t) { commitSummaryCell(r, c, t); }, this);
    connect(m_w->m_commands->button("cmdsua"), &QPushButton::clicked, this, &NapEditCommand::cmdsua_Click);
}

void NapEditCommand::cmdsua_Click()
{
    // The caption is the state of this button. A caption changed without changing this constant
    // would make the click start an edit instead of cancelling one.
    if (m_w->m_commands->button("cmdsua")->text().compare(kCancelCaption, Qt::CaseInsensitive) == 0)
        cancel();
    else
        start(false);
}

bool NapEditCommand::start(bool summary)
{
    AppState &s = app();
    NapState &st = m_w->m_state;
    VoucherList &list = m_w->m_list;
    if (list.count() == 0)
        return false;
    // Outside viewing the request ends at Datcontro(), before the work tables are refilled.
    if (!isViewing(st.Txtchedorieng)) {
        m_w->Datcontro();
        return false;
    }
    VoucherHeader h;
    if (!list.current(&h)) {
        Hienthongbao(dataAccessMessage(list.lastError()));
        return false;
    }
    const bool paymentOrder = list.isPaymentOrders();
    QString error;
    // Only entry without accounts depends on a business code, and a summary edit does not open the
    // business panel, so both other cases skip the lookup.
    if (!summary && !s.Dungtaikhoan) {
        bool listed = false;
        const auto *groups = m_w->findChild<QListWidget *>(QStringLiteral("List1"));
        // With no group selected currentRow() is -1, and qMax turns it into group 0; a list that
        // is not found counts as group 0 too.
        if (!businessCodeListed(s.DulieuTCCD, groups ? qMax(0, groups->currentRow()) : 0, h.manv, &listed, &error)) {
            Hienthongbao(dataAccessMessage(error));
            return false;
        }
        if (!listed) {
            Hienthongbao(missingBusinessCodeMessage());
            return false;
        }
    }
    // The work rows first: the window stays in viewing when they cannot be made.
    // What the edit starts from, read with the rows and the header: the save
    // compares it, and the boxes show that header (another machine may have
    // changed the voucher since it was shown).
    const bool copied = summary ? loadSummaryForEdit(s.DulieuTCCD, s.DulieuHT, h.id, &error, &st.editBase, &h)
                                : copyLinesForEdit(s.DulieuTCCD, s.DulieuHT, h.id, paymentOrder, &error, &st.editBase, &h);
    if (!copied) {
        Hienthongbao(dataAccessMessage(error));
        return false;
    }
    m_w->m_header->showHeader(h);
    if (!s.Dungtaikhoan && !summary) {
        // Still viewing: the panel shows the lines just copied, as a voucher is shown.
        QVector<VoucherLine> copied;
        // This vector hides the flag of the same name above. A voucher without lines passes null,
        // because first() must not be called on an empty vector.
        if (readWorkLines(s.DulieuHT, &copied, &error))
            m_w->m_panels->showVoucher(h, copied.isEmpty() ? nullptr : &copied.first());
    }
    if (!summary) {
        st.Bangsodutien.reset();
        m_w->m_balance->clear();
        // F6: the header of the voucher before this one (itself when first), its own last line.
        VoucherHeader previous = h;
        const QString table = paymentOrder ? QStringLiteral("UNC") : s.Tenbangchungtu;
        // At position 3 the header of position 2 is read; at position 0 there is none before it
        // and h stays. After a failed read previous is set back to h, whatever the read left in
        // it.
        if (list.position() >= 1 && !readHeader(s.DulieuTCCD, table, list.idAt(list.position() - 1), &previous))
            previous = h;
        st.Nhodauphieu = headerMemory(previous);
        // Taken from the grid's model before the mode switch below.
        const QVector<VoucherLine> &stored = m_w->m_lines->lines();
        if (!stored.isEmpty())
            prepareLineMemory(st, stored.last());
    }
    vouchers().IDhientai = h.id;
    // For id 25 the text is a space followed by 25, so a comparison with it has to count the
    // space.
    st.IDctdangxem = QLatin1Char(' ') + QString::number(h.id);

    m_w->setMode(QStringLiteral("sua"));
    m_w->showStateLabel();
    m_w->m_stateLabel->setText(editCaption(st.Txtkiemtra));
    NapCommandBar *bar = m_w->m_commands;
    bar->button("cmdsua")->setText(kCancelCaption);
    bar->button("cmdsua")->setEnabled(true);
    bar->button("cmdUpdate")->setEnabled(true);
    for (const char *name : {"cmdAdd", "cmdclose", "Cmdin", "cmdtracuu"})
        bar->button(name)->setEnabled(false);
    // During an edit this button deletes a work line, which neither the business panels nor the
    // summary rows offer.
    if (!s.Dungtaikhoan || summary)
        bar->button("cmdDelete")->setEnabled(false);
    // Runs before the locks below, so that they have the last word for a summary edit.
    m_w->Datchedochungtu(QStringLiteral("sua"));
    if (summary) {
        // Only the descriptions of the summary rows are stored: nothing else is open.
        m_w->m_header->setLocked(true);
        m_w->m_detail->setLocked(true);
        // The voucher whose summary is edited stays the one shown.
        m_w->findChild<QLineEdit *>(QStringLiteral("Txtsoct"))->setReadOnly(true);
    }
    m_w->m_header->typeBox()->setReadOnly(true);
    // NapHeaderBoxes::setLocked(true) enables this list again, so it has to be disabled after the
    // summary branch, not before it.
    if (auto *types = m_w->findChild<QWidget *>(QStringLiteral("DBComboloaiCT")))
        types->setEnabled(false);
    if (summary) {
        QVector<VoucherLine> rows;
        if (!readWorkLines(app().DulieuHT, &rows, &error, QStringLiteral("tonghopchitietcttemp")))
            Hienthongbao(dataAccessMessage(error));
        m_w->m_lines->setLines(std::move(rows));
        m_w->m_grid->setItemDelegate(m_summaryCells);
        // The mode becomes "suasuatonghopct". It replaces the plain "sua" only here, after
        // Datchedochungtu() has run with that one.
        m_w->setMode(QStringLiteral("sua") + QStringLiteral("suatonghopct"));
        m_w->m_stateLabel->setText(QStringLiteral("Sửa diễn giải"));
        m_w->m_grid->setFocus();
        m_w->m_grid->goToColumn(LineColumn::Diengiai);
        return true;
    }
    m_w->Datcontro();
    return true;
}

// Stores one changed description of a summary row. The work table is written first and the model
// last, so a refused column or a failed UPDATE leaves the old text in the grid.
void NapEditCommand::commitSummaryCell(int row, int column, const QString &text)
{
    VoucherLinesModel *model = m_w->m_lines;
    const VoucherLine *current = model->line(row);
    // A row that is gone or a text that did not change ends here, without a message or a write.
    if (!current || current->cell(column) == text)
        return;
    if (column != int(LineColumn::Diengiai)) {
        Hienthongbao(QStringLiteral("Chỉ được sửa cột diễn giải !"));
        return;
    }
    VoucherLine line = *current;
    line.cell(column) = text;
    // Works on the copy, and the UPDATE reads its value from that copy, so a text shortened here
    // is also stored shortened.
    const QString cut = lengthLimit(line, column);
    if (!cut.isEmpty())
        Hienthongbao(cut);
    if (!app().DulieuHT.exec(QStringLiteral("UPDATE tonghopchitietcttemp SET Diengiai = ? WHERE rowid = ?"),
                             {line.cell(LineColumn::Diengiai), line.rowid})) {
        Hienthongbao(dataAccessMessage(app().DulieuHT.lastError()));
        return;
    }
    model->setLine(row, line);
}

// A failed release is reported but does not stop the cancel, so the user is not held in the edit.
// paymentOrderHolder must be set by then, as it is dereferenced.
void NapEditCommand::cancel()
{
    AppState &s = app();
    NapState &st = m_w->m_state;
    QString error;
    if (!releasePaymentOrderPicks(s.DulieuTCCD, st.DachonUNC, *st.paymentOrderHolder, st.UNCdalay, &error))
        Hienthongbao(dataAccessMessage(error));
    // With this caption back the next click starts an edit again.
    m_w->m_commands->button("cmdsua")->setText(kEditCaption);
    m_w->Datchedochungtu(QStringLiteral("xem"));
}
