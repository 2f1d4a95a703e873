/*
 * Fills the voucher window from remembered data on F6 and brings picked payment-order lines into
 * the entry on F7. Both run only while Txtchedorieng counts as entry. F6 tries its targets in a
 * fixed order, header box, panel box, line box, then grid, and stops at the first that handles the
 * key; the line memory is refreshed only after header and panel have passed. The fill functions
 * only decide, returning pairs of target and text, and the methods here write those into boxes or,
 * through the line entry object, into the lines.
 */
#include "vouchers/ui/NapMemoryKeys.h"

#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/KeyWrite.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/LineMemory.h"
#include "vouchers/NapRules.h"
#include "vouchers/Numbering.h"
#include "vouchers/PaymentOrderPick.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapHeaderBoxes.h"
#include "vouchers/ui/NapKeys.h"
#include "vouchers/ui/NapLineEntry.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QLineEdit>

NapMemoryKeys::NapMemoryKeys(FrmNap *window) : QObject(window), m_w(window)
{
    m_w->keys()->setFillHook([this](QWidget *focus) { f6(focus); });
    m_w->keys()->setPaymentOrderHook([this] { f7(); });
}

void NapMemoryKeys::f7()
{
    AppState &s = app();
    NapState &st = m_w->m_state;
    if (isPaymentOrderType(m_w->m_header->chosenType()) || !isInEntry(st.Txtchedorieng))
        return;
    QString error;
    // Lines whose entry is gone are offered again.
    if (!freeAbandonedPaymentOrderLines(s.DulieuTCCD, &error))
        Hienthongbao(dataAccessMessage(error));
    // Ketqua1 is shared with other picks, so it is emptied first: an old "dachonUNC" would make a
    // cancelled pick look like a choice.
    forms().Ketqua1.clear();
    Chonthamkhao(QStringLiteral("UNC"), {}, {}, {}, {}, m_w, m_w->m_grid);
    if (forms().Ketqua1 == QLatin1String("dachonUNC")) {
        error.clear();
        if (!takePickedPaymentOrderLines(s.DulieuTCCD, s.DulieuHT, *st.paymentOrderHolder, &st.UNCdalay, &error)) {
            Hienthongbao(dataAccessMessage(error));
        } else {
            // A successful take can still carry a message. Clearing error before the call keeps a
            // failure from freeing the abandoned lines from showing here a second time.
            if (!error.isEmpty())
                Hienthongbao(error);
            st.DachonUNC = true;
            m_w->m_lineEntry->begin();
            m_w->m_grid->setCurrentIndex(m_w->m_lines->index(0, int(LineColumn::SotienVND)));
            // The taken lines were never typed, so the rules of the amount cell on row 0 are run
            // explicitly.
            m_w->m_lineEntry->runCellRules(int(LineColumn::SotienVND));
        }
    }
    m_w->m_grid->setFocus();
}

void NapMemoryKeys::f6(QWidget *focus)
{
    NapState &st = m_w->m_state;
    if (!isInEntry(st.Txtchedorieng))
        return;
    // A locked box takes nothing; a box filled brings the rest of its group.
    if (qobject_cast<QLineEdit *>(focus) && !m_w->m_grid->isAncestorOf(focus) && !keyMayWrite(focus))
        return;
    const QString name = focus ? focus->objectName() : QString();
    if (f6Header(name) || f6Panel(name))
        return;
    const int row = m_w->m_grid->currentIndex().row();
    const int n = int(m_w->m_lines->lines().size());
    QString error;
    // A row at or past the line count has no stored line and is passed as -1. With 3 lines, rows 0
    // to 2 go through unchanged and row 3 becomes -1.
    if (!refreshLineMemory(st, app().DulieuHT, row >= n ? -1 : row, n, &error)) {
        Hienthongbao(dataAccessMessage(error));
        return;
    }
    if (f6LineBoxes(name))
        return;
    // While a cell is being edited the focus sits on a child of the grid, so descendants count as
    // the grid too.
    if (focus == m_w->m_grid || (focus && m_w->m_grid->isAncestorOf(focus)))
        f6Grid();
}

bool NapMemoryKeys::f6Header(const QString &focus)
{
    NapState &st = m_w->m_state;
    bool number = false;
    const QVector<Fill> fills = f6HeaderFill(st, focus, &number);
    // For a number box a new number is proposed instead of remembered text. The key counts as
    // handled even when no proposal could be made, so nothing further is tried.
    if (number) {
        const ProposedNumber p = Taosohieuct(app().DulieuTCCD, 0, m_w->m_header->chosenType(), st.Nhodauphieu[8]);
        if (p.ok) {
            keySetText(m_w->findChild<QLineEdit *>(QStringLiteral("Txtsoct")), QString::number(p.soct));
            keySetText(m_w->findChild<QLineEdit *>(QStringLiteral("txtSohieuct")), p.sohieuct);
        }
        return true;
    }
    for (const Fill &f : fills)
        keySetText(m_w->findChild<QLineEdit *>(f.target), f.text);
    return !fills.isEmpty();
}

bool NapMemoryKeys::f6Panel(const QString &focus)
{
    if (!focus.startsWith(QLatin1String("Mtxt"), Qt::CaseInsensitive))
        return false;
    const QVector<Fill> fills = f6PanelFill(m_w->m_state, focus, m_w->m_state.Manghiepvu);
    // Several boxes can share one object name, so the chiso property picks the one to fill. With
    // Chisodong 2, a box whose chiso is 1 keeps its text; a box without the property reads as 0.
    for (const Fill &f : fills)
        for (QLineEdit *box : m_w->findChildren<QLineEdit *>(f.target))
            if (box->property("chiso").toInt() == forms().Chisodong)
                box->setText(f.text);
    return !fills.isEmpty();
}

bool NapMemoryKeys::f6LineBoxes(const QString &focus)
{
    QVector<Fill> cells;
    const QVector<Fill> boxes = f6LineBoxFill(m_w->m_state, focus, &cells);
    if (boxes.isEmpty())
        return false;
    const int row = m_w->m_grid->currentIndex().row();
    const VoucherLine *current = m_w->m_lines->line(row);
    // The box was recognised, so F6 ends here even though there is no line to write to.
    if (!current)
        return true;
    VoucherLine line = *current;
    // A cell fill carries its column number as text in target, while a box fill carries an object
    // name. Both kinds are gathered in one copy so that a single writeLine stores them together.
    for (const Fill &c : cells)
        line.cell(c.target.toInt()) = c.text;
    for (const Fill &b : boxes) {
        if (b.target == QLatin1String("TxtmucNSNN"))
            line.MucNSNN = b.text;
        else if (b.target == QLatin1String("TxttieumucNSNN"))
            line.TieumucNSNN = b.text;
        else if (b.target == QLatin1String("TxtchitieuNSNN"))
            line.ChitieuNSNN = b.text;
        else if (b.target == QLatin1String("TxtchitieuNSCD"))
            line.ChitieuNSCD = b.text;
    }
    m_w->m_lineEntry->writeLine(row, line);
    return true;
}

void NapMemoryKeys::f6Grid()
{
    // The cell F6 was pressed in is kept, because the depreciation step may move the cursor while
    // later steps still go by this row and column.
    const QModelIndex at = m_w->m_grid->currentIndex();
    const int row = at.row();
    const VoucherLine *current = m_w->m_lines->line(row);
    VoucherLine line = current ? *current : VoucherLine();
    const GridFill g = f6GridFill(m_w->m_state, line, at.column());
    for (const Fill &c : g.cells)
        line.cell(c.target.toInt()) = c.text;
    if (!g.cells.isEmpty()) {
        // A rulesFirst of 0 or more names a column whose rules must run before those of the
        // cursor's column. With the cursor in column 5, rulesFirst 3 applies the line at column 3
        // and then runs column 5; rulesFirst 5 or -1 applies it at column 5 only. A refusal at
        // either step ends the fill.
        const bool first = g.rulesFirst >= 0 && g.rulesFirst != at.column();
        if (!m_w->m_lineEntry->applyLine(row, first ? g.rulesFirst : at.column(), line))
            return;
        if (first && !m_w->m_lineEntry->runCellRules(at.column()))
            return;
    }
    // The line is read again because the rules may have changed it, and a row that was blank
    // before has no usable rowid in the local copy.
    const VoucherLine *written = m_w->m_lines->line(row);
    if (g.setAsset && written)
        app().DulieuHT.exec(QStringLiteral("UPDATE chitietcttemp SET IDTSCD = ? WHERE rowid = ?"),
                            {g.assetId.toLongLong(), written->rowid});
    if (g.depreciationLookup) {
        bool found = false;
        const QString amount = accumulatedDepreciation(app().DulieuVTTS, g.lookupId, &found);
        if (found) {
            m_w->m_grid->setCurrentIndex(m_w->m_lines->index(row, int(LineColumn::SotienVND)));
            m_w->m_lineEntry->commitCell(row, int(LineColumn::SotienVND), amount);
        }
    }
    for (const Fill &b : g.boxes)
        if (auto *box = m_w->findChild<QLineEdit *>(b.target))
            box->setText(b.text);
    // The budget boxes are the line's own fields: the line stores the item
    // they now show, also one the unit's index does not hold.
    const int column = at.column();
    const VoucherLine *now = m_w->m_lines->line(row);
    if ((column == int(LineColumn::MucCD) || column == int(LineColumn::TieumucCD)) && now) {
        VoucherLine shown = *now;
        for (const Fill &b : g.boxes) {
            if (b.target == QLatin1String("TxtmucNSCD"))
                shown.cell(LineColumn::MucCD) = b.text;
            else if (b.target == QLatin1String("TxttieumucNSCD"))
                shown.cell(LineColumn::TieumucCD) = b.text;
            else if (b.target == QLatin1String("TxtchitieuNSCD"))
                shown.ChitieuNSCD = b.text;
        }
        // The line is written only when one of the three budget fields differs, so filling in the
        // same item again causes no write.
        if (shown.cell(LineColumn::MucCD) != now->cell(LineColumn::MucCD)
            || shown.cell(LineColumn::TieumucCD) != now->cell(LineColumn::TieumucCD)
            || shown.ChitieuNSCD != now->ChitieuNSCD)
            m_w->m_lineEntry->writeLine(row, shown);
    }
}
