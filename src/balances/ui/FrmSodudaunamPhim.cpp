// The opening-balance window: its keys (F4, F5, F6, F8, F9, Esc, Enter,
// Space and comma) and the amount typing.
#include "balances/ui/FrmSodudaunam.h"

#include "common/ui/CellCommitDelegate.h"
#include "common/Dieukien.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/SortKey.h"
#include "common/Thaychutat.h"
#include "common/ui/AmountBox.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/KeyWrite.h"
#include "common/ui/Maytinh.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "session/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>

namespace {
// The two modes that allow changes. phim, phimF4, phimF5 and phimEnter all test it before touching
// a balance.
bool editing(const QString &mode)
{
    return mode == QLatin1String("nap") || mode == QLatin1String("sua");
}

// Gives the key code that Thaychutat and phimEnter work with. Return and the keypad's Enter become
// one code, and 0 stands for a key without one, which phim does not pass on.
int keyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return PhimEnter;
    case Qt::Key_Space: return PhimSpace;
    case Qt::Key_Comma: return PhimComma;
    default: return 0;
    }
}

// Value of Ketqua1 when a reference list closed with nothing chosen. Handling Esc empties it, so
// an empty Ketqua1 must be read the same way.
const QString kNone = QStringLiteral("frmthamkhaodat");
} // namespace

// Also true for the grid's child widgets, since the focus sits in the cell editor and not in the
// grid while a cell is being typed in. A null widget gives false.
bool FrmSodudaunam::laLuoi(QWidget *w) const
{
    return w && (w == m_grid || m_grid->isAncestorOf(w));
}

// The open editor wins over the model, because its text has not been committed yet and the model
// still holds the old value.
QString FrmSodudaunam::textLuoi() const
{
    if (auto *ed = qobject_cast<QLineEdit *>(m_delegate->editor()))
        return ed->text();
    return m_grid->currentIndex().data().toString();
}

// Called from eventFilter on key release. Amount typing is tried first and may use up the key; the
// rest goes to one handler per key.
void FrmSodudaunam::phim(QKeyEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    const int key = event->key();
    const QString mode = chedo();
    FormState &f = forms();
    // A range test, so the amount columns must stay adjacent in the column enum, with CotVndno
    // first and CotNgoaiteco last.
    const bool amountCell = laLuoi(focus) && m_grid->currentIndex().column() >= CotVndno
                            && m_grid->currentIndex().column() <= CotNgoaiteco;
    // Return and Enter are left out so that they reach phimEnter even from an amount.
    // Khongdinhdang switches this typing off.
    if ((amountCell || focus == m_sotien) && key != Qt::Key_Return && key != Qt::Key_Enter && !f.Khongdinhdang
        && editing(mode)) {
        GosoText(focus, event->modifiers(), key, f.Khongdinhdang);
        // GosoText reports through the shared form state that it has dealt with the key, so the
        // key must not run a second rule below.
        if (f.Daxulyphim)
            return;
    }
    switch (key) {
    case Qt::Key_F8:
        Copymomaytinh(focus);
        break;
    case Qt::Key_F9:
        if (editing(mode) && (qobject_cast<QLineEdit *>(focus) || laLuoi(focus))) {
            // Set before the paste, so the test above skips the amount typing for the keys that
            // follow while it stays on.
            f.Khongdinhdang = true;
            // The paste goes into the cell's editor, so one has to be opened when the cell is only
            // selected.
            if (laLuoi(focus) && !m_delegate->editor() && m_model->editable())
                m_grid->edit(m_grid->currentIndex());
            keyInsert(laLuoi(focus) ? m_delegate->editor() : focus, QApplication::clipboard()->text());
            update();
        }
        break;
    case Qt::Key_Escape:
        if (f.Ketqua1 == kNone)
            f.Ketqua1.clear();
        break;
    case Qt::Key_F4:
        phimF4(focus);
        break;
    case Qt::Key_F5:
        phimF5(focus);
        break;
    case Qt::Key_F6:
        // phimF6 has no mode test of its own, unlike phimF4 and phimF5, so it must be made here.
        if (editing(mode))
            phimF6(focus);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Comma:
        phimEnter(focus, keyCode(key));
        break;
    default:
        break;
    }
}

// Clears the focused box or cell together with the values that belong to it. The filter boxes can
// be cleared only while viewing, everything else only during an edit.
void FrmSodudaunam::phimF4(QWidget *focus)
{
    const QString mode = chedo();
    if (focus == m_phongban || focus == m_doituong) {
        if (mode == QLatin1String("xem"))
            static_cast<QLineEdit *>(focus)->clear();
        return;
    }
    if (!editing(mode))
        return;
    if (laLuoi(focus)) {
        const int row = dongHientai();
        if (row < 0 || !m_model->editable())
            return;
        // Closed before the row changes, so no open editor is left over the cell with the old
        // text.
        m_delegate->closeOpenEditor(false);
        const int column = m_grid->currentIndex().column();
        DongSodu r = m_model->dong(row);
        r.datCot(column, QString());
        // The bank name and its account number are cleared as a pair from either column. Clearing
        // CotMucNSCD also empties tieumucNSCD, which depends on it, while clearing CotTieumucNSCD
        // leaves mucNSCD in place.
        if (column == CotNganhang || column == CotSHtaikhoan) {
            r.tennganhang.clear();
            r.SHtaikhoannganhang.clear();
        } else if (column == CotMucNSCD) {
            r.tieumucNSCD.clear();
        }
        m_model->datDong(row, r);
        // Runs the cell rules as for a committed empty entry. The row has to be stored first,
        // because nhapO reads it again from the model and would otherwise bring the cleared
        // partner values back.
        nhapO(row, column, QString());
        return;
    }
    auto *box = qobject_cast<QLineEdit *>(focus);
    if (!box || !keyMayWrite(box))
        return;
    box->clear();
    // In the boxes all three budget texts go together, whichever has the focus, unlike the grid,
    // where the column decides.
    if (box == m_mucNSCD || box == m_tieumucNSCD || box == m_chitieuNSCD) {
        m_mucNSCD->clear();
        m_tieumucNSCD->clear();
        m_chitieuNSCD->clear();
    } else if (box == m_mucNSNN || box == m_tieumucNSNN || box == m_chitieuNSNN) {
        m_mucNSNN->clear();
        m_tieumucNSNN->clear();
        m_chitieuNSNN->clear();
    }
}

// Picks the list and its conditions from the focused box or column, opens the list, then reads the
// result from the shared form state. The text, column and row are taken before the list opens,
// because the editor closes and the focus moves.
void FrmSodudaunam::phimF5(QWidget *focus)
{
    if (!focus)
        return;
    const bool grid = laLuoi(focus);
    const QString text = grid ? textLuoi() : (qobject_cast<QLineEdit *>(focus) ? static_cast<QLineEdit *>(focus)->text() : QString());
    // For a cell the grid itself is the target, since the editor that had the focus is closed
    // below.
    QWidget *target = grid ? static_cast<QWidget *>(m_grid) : focus;
    m_noidungkhivao = target->objectName() + text;
    m_dieukhienhientai = target;
    // The text being typed in a cell stands for it; a list closed with nothing
    // chosen leaves it in the cell.
    const bool typing = grid && qobject_cast<QLineEdit *>(m_delegate->editor());
    if (grid)
        m_delegate->closeOpenEditor(false);

    auto clean = [](const QString &t) { return Chuanhoachuoi(t); };
    // An empty text gives an empty Dieukien, so a blank box does not narrow the list.
    auto begins = [&](const char *field, const QString &t) {
        return t.isEmpty() ? Dieukien() : Dieukien::batdau(QLatin1String(field), clean(t));
    };
    auto contains = [&](const char *field, const QString &t, bool cleaned = true) {
        return t.isEmpty() ? Dieukien() : Dieukien::chua(QLatin1String(field), cleaned ? clean(t) : t);
    };
    QString key;
    Dieukien c1, c2, c3;
    // Says what this method has to write back after the choice. With Ghi it writes no chosen value
    // itself.
    enum { Ghi, Phongban, Doituong } writeBack = Ghi;
    const int column = grid ? m_grid->currentIndex().column() : -1;
    const int row = dongHientai();
    const DongSodu cur = row >= 0 ? m_model->dong(row) : DongSodu{};

    if (focus == m_mucNSNN || focus == m_tieumucNSNN || focus == m_chitieuNSNN) {
        key = QStringLiteral("BangMLNSNN");
        // A search from the chitieu box goes by that text alone. The codes in the other two boxes
        // are left out, so they cannot hide an entry under another code.
        if (focus == m_chitieuNSNN) {
            c3 = contains("chitieu", m_chitieuNSNN->text(), false);
        } else {
            c1 = begins("muc", m_mucNSNN->text());
            c2 = begins("tieumuc", m_tieumucNSNN->text());
        }
    } else if (focus == m_mucNSCD || focus == m_tieumucNSCD || focus == m_chitieuNSCD) {
        key = QStringLiteral("BangMLNSCD");
        if (focus == m_chitieuNSCD) {
            c3 = contains("chitieu", m_chitieuNSCD->text());
        } else {
            c1 = begins("muc", m_mucNSCD->text());
            c2 = begins("tieumuc", m_tieumucNSCD->text());
        }
    } else if (focus == m_tennganhang || focus == m_SHtaikhoan) {
        key = QStringLiteral("Bangnganhang");
        c1 = contains("tennganhang", m_tennganhang->text());
        c2 = contains("sohieutaikhoannganhang", m_SHtaikhoan->text());
    } else if (focus == m_ten) {
        // Row 6 of the kind list takes its names from Bangphongban, every other row from
        // Bangdoituong. Reordering the list's items would break this.
        if (m_list1->currentRow() == 6) {
            key = QStringLiteral("Bangphongban");
            c1 = contains("tenphongban", text);
            writeBack = Phongban;
        } else {
            key = QStringLiteral("Bangdoituong");
            c1 = contains("tendoituong", text);
            writeBack = Doituong;
        }
    } else if (grid) {
        switch (column) {
        case CotMatk: key = QStringLiteral("Bangtaikhoan"); c1 = begins("mataikhoan", text); break;
        case CotPhongban: key = QStringLiteral("Bangphongban"); c1 = contains("tenphongban", text); writeBack = Phongban; break;
        case CotDoituong: key = QStringLiteral("Bangdoituong"); c1 = contains("tendoituong", text); writeBack = Doituong; break;
        case CotLoaitien: key = QStringLiteral("Bangloaitien"); c1 = contains("loaitien", text); break;
        case CotNganhang:
        case CotSHtaikhoan:
            key = QStringLiteral("Bangnganhang");
            // The column being edited contributes its live text and its partner the value stored
            // in the row. The budget columns below do the same: with "12" typed in CotTieumucNSCD
            // and "6" stored in mucNSCD, the list opens on muc starting with 6 and tieumuc
            // starting with 12.
            c1 = contains("tennganhang", column == CotNganhang ? text : cur.tennganhang);
            c2 = contains("sohieutaikhoannganhang", column == CotSHtaikhoan ? text : cur.SHtaikhoannganhang);
            break;
        case CotNguonkp: key = QStringLiteral("Bangnguonkp"); c1 = contains("nguonkp", text); break;
        case CotMucNSCD:
        case CotTieumucNSCD:
            key = QStringLiteral("BangMLNSCD");
            c1 = begins("muc", column == CotMucNSCD ? text : cur.mucNSCD);
            c2 = begins("tieumuc", column == CotTieumucNSCD ? text : cur.tieumucNSCD);
            break;
        default: break;
        }
    }
    // Columns without a reference list, such as the amounts, leave the key empty and open nothing.
    if (key.isEmpty())
        return;
    Chonthamkhao(key, QStringLiteral("bangthamkhao"), c1, c2, c3, this, target);

    FormState &f = forms();
    // Esc, its release handled as the list closes, empties the marker.
    const bool nothingChosen = f.Ketqua1 == kNone || f.Ketqua1.isEmpty();
    // Closing the editor dropped the typed text from the cell, so it is committed here through
    // nhapO and goes through the same rules as an ordinary entry.
    if (typing && nothingChosen && row >= 0 && m_model->editable() && editing(chedo()))
        nhapO(row, column, text);
    if (writeBack != Ghi && f.Ketqua1 != kNone && chedo() != QLatin1String("xem")) {
        // The two lists deliver the name in different results: Ketqua2 for Phongban, Ketqua1 for
        // Doituong.
        const QString chosen = writeBack == Phongban ? f.Ketqua2 : f.Ketqua1;
        if (grid && row >= 0 && m_model->editable()) {
            // Read again from the model and not taken from cur, which was copied before the list
            // opened and misses later changes to the row.
            DongSodu r = m_model->dong(row);
            r.datCot(column, chosen);
            m_model->datDong(row, r);
        } else if (!grid) {
            keySetText(m_ten, chosen);
        }
    }
    // A request to refresh the grid, cleared as it is served so that it does not repeat on the
    // next F5.
    if (f.Capnhatluoi == QLatin1String("cancapnhatdbgrid")) {
        f.Capnhatluoi.clear();
        hienHopNganSach();
        m_grid->viewport()->update();
    }
    update();
}

// Copies from the row above into the focused place. Values that belong together are copied
// together, so a code never arrives without its partner.
void FrmSodudaunam::phimF6(QWidget *focus)
{
    // A locked box takes nothing from the row above, nor does the row behind it.
    if (!laLuoi(focus) && !keyMayWrite(focus))
        return;
    const int row = dongHientai();
    const int top = m_grid->rowAt(0);
    // The current row must lie below the first visible one. With row 10 at the top, row 10 gives 0
    // and nothing is copied, while row 11 gives 1 and takes row 10. rowAt gives -1 when no row is
    // there, which counts as 0.
    if (row < 0 || row - qMax(0, top) < 1)
        return;
    Laymamuclucns(row - 1);
    auto hop = [this](QLineEdit *b) { b->setText(m_dongtrenHop.value(b->objectName())); };
    if (focus == m_mucNSNN || focus == m_tieumucNSNN || focus == m_chitieuNSNN) {
        hop(m_mucNSNN);
        hop(m_tieumucNSNN);
        hop(m_chitieuNSNN);
    } else if (focus == m_mucNSCD || focus == m_tieumucNSCD || focus == m_chitieuNSCD) {
        hop(m_mucNSCD);
        hop(m_tieumucNSCD);
        hop(m_chitieuNSCD);
        // Read after the three boxes are set, so the copy keeps what their change handling stored,
        // and the two grid codes are then set from the row above.
        DongSodu r = m_model->dong(row);
        r.mucNSCD = m_dongtrenCot.at(CotMucNSCD);
        r.tieumucNSCD = m_dongtrenCot.at(CotTieumucNSCD);
        m_model->datDong(row, r);
    } else if (laLuoi(focus) && m_model->editable()) {
        m_delegate->closeOpenEditor(false);
        const int column = m_grid->currentIndex().column();
        DongSodu r = m_model->dong(row);
        r.datCot(column, m_dongtrenCot.at(column));
        // If the current column is one of the two, both are copied, so F6 on the bank name also
        // brings the account number.
        auto pair = [&](int a, int b) {
            if (column == a || column == b) {
                r.datCot(a, m_dongtrenCot.at(a));
                r.datCot(b, m_dongtrenCot.at(b));
            }
        };
        pair(CotPhongban, CotDoituong);
        pair(CotNganhang, CotSHtaikhoan);
        pair(CotMucNSCD, CotTieumucNSCD);
        // The chitieu text comes from the budget box store, since it goes with both code columns
        // and must match the codes just copied.
        if (column == CotMucNSCD || column == CotTieumucNSCD)
            r.chitieuNSCD = m_dongtrenHop.value(QStringLiteral("TxtchitieuNSCD"));
        m_model->datDong(row, r);
        // The row was changed directly in the model, so the boxes are refilled to show it.
        hienHopNganSach();
        // Moves one cell to the right, ready for the next F6, except from CotTieumucNSCD, which
        // goes back to CotMucNSCD.
        m_grid->setCurrentIndex(m_model->index(row, column == CotTieumucNSCD ? CotMucNSCD : column + 1));
    }
}

// Enter, Space and comma mean different things by mode: while viewing they apply the filter,
// during an edit they complete the text in the focused box.
void FrmSodudaunam::phimEnter(QWidget *focus, int code)
{
    const QString mode = chedo();
    if (mode == QLatin1String("xem")) {
        if (focus == m_phongban || focus == m_doituong) {
            const bool unit = focus == m_phongban;
            auto *box = static_cast<QLineEdit *>(focus);
            // A comma applies the filter with the text as typed. Enter and Space first try to
            // replace a short text by the full name.
            if (code != PhimComma) {
                Dsthamkhao &d = ds();
                const bool found = unit ? Thaychutat(box, code, d.Dsphongban, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"))
                                        : Thaychutat(box, code, d.Dsdoituong, QStringLiteral("tendoituong"), QString());
                if (found)
                    box->setText(box->text().trimmed());
            }
            tick(unit ? m_chkPhongban : m_chkDoituong);
        } else if (focus == m_taikhoan) {
            tick(m_chkTaikhoan);
        }
        // Runs for every one of these keys, whichever control has the focus, and after the tick,
        // so the filter sees the box's new state.
        Locsodu();
        return;
    }
    if (!editing(mode))
        return;
    if (laLuoi(focus)) {
        const int column = m_grid->currentIndex().column();
        // Columns whose text can be completed from a list: neither the account nor the amounts.
        const bool expands = column != CotMatk && (column < CotVndno || column > CotNgoaiteco);
        // Moves on only when the cell just committed found its entry, as recorded by nhapO.
        // Without a match the cell stays current so the text can be corrected.
        if (code == PhimEnter && expands && m_timthayO && column != CotTieumucNSCD)
            m_grid->setCurrentIndex(m_model->index(m_grid->currentIndex().row(), column + 1));
        // Used once: a further Enter without a new commit must not move on the strength of the old
        // match.
        m_timthayO = false;
    } else if (!laLuoi(focus) && !keyMayWrite(focus)) {
        return;
    } else if (code == PhimEnter && (focus == m_mucNSCD || focus == m_tieumucNSCD || focus == m_chitieuNSCD)) {
        // From the first box the search is skipped when its code is unchanged and m_tieumucNSCD is
        // already filled. From the other two boxes Enter searches each time.
        if (focus != m_mucNSCD || hopDoi(m_mucNSCD) || m_tieumucNSCD->text().isEmpty()) {
            m_chitieuNSCD->clear();
            timNganSach(m_mucNSCD, m_tieumucNSCD, m_chitieuNSCD, true, true);
        }
    } else if (code == PhimEnter && (focus == m_mucNSNN || focus == m_tieumucNSNN || focus == m_chitieuNSNN)) {
        if (focus != m_mucNSNN || hopDoi(m_mucNSNN) || m_tieumucNSNN->text().isEmpty()) {
            m_chitieuNSNN->clear();
            timNganSach(m_mucNSNN, m_tieumucNSNN, m_chitieuNSNN, false, false);
        }
    } else if (focus == m_ten) {
        // Reached by Space and comma as well as Enter. An unchanged name is left alone by the test
        // inside.
        Capnhatdonvidoituong();
    } else if (focus == m_tennganhang || focus == m_SHtaikhoan) {
        Recordset &rs = ds().Dsnganhang;
        // Fills both boxes from the matched record as dienNganhang does, but leaves the focus
        // where it is.
        if (Thaychutat(focus, PhimEnter, rs, QStringLiteral("tennganhang"), QString())) {
            m_tennganhang->setText(rs.value(QStringLiteral("tennganhang")).toString().trimmed());
            m_SHtaikhoan->setText(rs.value(QStringLiteral("sohieutaikhoannganhang")).toString().trimmed());
        }
    }
}
