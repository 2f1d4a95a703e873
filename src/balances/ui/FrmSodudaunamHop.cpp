// The opening-balance window: the current row, the cell rules, the boxes
// beside the grid and the guided panel.
#include "balances/ui/FrmSodudaunam.h"

#include "balances/SoduQuytac.h"
#include "common/Dsthamkhao.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/CellCommitDelegate.h"
#include "common/ui/KeyWrite.h"
#include "common/ui/RuleRefusal.h"
#include "common/Thaychutat.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "common/ui/WindowCall.h"
#include "ledger/Timmuclucns.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>

#include <utility>

namespace {
const QColor kGrey(128, 128, 128);

// Opening a box takes its background from the application's default palette, not from what the box
// had before, so a custom colour set elsewhere is lost after one grey and open cycle.
void greyed(QLineEdit *box, bool open)
{
    box->setEnabled(open);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, open ? QPalette().color(QPalette::Base) : kGrey);
    box->setPalette(p);
}

// True in the two modes in which balances may be changed, "nap" and "sua". The viewing mode "xem"
// and any other text give false.
bool editing(const QString &mode)
{
    return mode == QLatin1String("nap") || mode == QLatin1String("sua");
}
} // namespace

// Works on a copy of the row: nhapOSodu applies the cell rules to the copy and returns a message
// when it refuses the entry, then datDong puts the copy back. The row is written back in both
// cases, so a refusal does not skip the refresh of the budget boxes.
void FrmSodudaunam::nhapO(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    DongSodu r = m_model->dong(row);
    const QString message = nhapOSodu(r, column, text, m_enterO);
    // The Enter mark set in eventFilter counts for one commit only. Left on, a later commit made
    // by a click would be treated as made by Enter.
    m_enterO = false;
    // Kept in a member because app().Timthay is shared and later lookups overwrite it, while
    // phimEnter needs this commit's result when the key is released.
    m_timthayO = app().Timthay;
    m_model->datDong(row, r);
    m_dieukhienhientai = m_grid;
    hienHopNganSach();
    if (message.isEmpty())
        return;
    // A refused cell: a command finishing it (the save) stops and shows the
    // message at once; otherwise it is shown once the grid is done.
    noteRefusal();
    m_tuchoi = message;
    m_tuchoiDong = row;
    m_tuchoiCot = column;
    // Queued, so the grid finishes its own commit first. If baoTuchoi has already been called
    // directly by then, the message is gone and the queued call does nothing.
    queueOnWindow(this, [this] { baoTuchoi(); });
}

// Returns true when a refusal was waiting, even if showForWindow gave false, so a caller can stop
// its command. Returns false when there was nothing to report.
bool FrmSodudaunam::baoTuchoi()
{
    if (m_tuchoi.isEmpty())
        return false;
    // Emptied before the message is shown, so a second call arriving meanwhile finds nothing and
    // the same refusal is not shown twice.
    const QString message = std::exchange(m_tuchoi, QString());
    if (!showForWindow(this, message))
        return true;
    // The caret back on the refused cell, wherever a click had put it.
    if (m_tuchoiDong >= 0 && m_tuchoiDong < m_model->rowCount())
        diDenDong(m_tuchoiDong, m_tuchoiCot);
    m_grid->setFocus();
    return true;
}

// Keeps the position-dependent state in step with the grid: the row being entered, the entry text,
// the record counter, the budget boxes and, in the guided layout, the panel.
void FrmSodudaunam::dongHientaiDoi(const QModelIndex &current, const QModelIndex &previous)
{
    const QString mode = chedo();
    if (m_luoi && current.isValid()) {
        // While a new row is being entered, the current cell may move only within it. The index is
        // put back in the same column and m_dongdangnhap stays as it was, so a repeated call for
        // the restored index passes this test.
        if (mode == QLatin1String("nap") && m_dongdangnhap >= 0 && current.row() != m_dongdangnhap) {
            baoSau(QStringLiteral("Phải nhập xong dòng hiện này và ghi đĩa mới chuyển sang dòng khác!"));
            m_grid->setCurrentIndex(m_model->index(m_dongdangnhap, current.column()));
            return;
        }
        // The account is checked on leaving its column. The message does not undo the move, unlike
        // the row guard above.
        if (editing(mode) && previous.isValid() && previous.column() == CotMatk) {
            const QString message = ktraTaikhoanKhiRoi(m_model->dong(current.row()).matk);
            if (!message.isEmpty())
                baoSau(message);
        }
        m_dongdangnhap = current.row();
        m_timthayO = false;
        // The same form as hopVao stores, object name followed by text, so one member serves the
        // grid and the boxes.
        m_noidungkhivao = m_grid->objectName() + current.data().toString();
    }
    const int n = m_model->rowCount();
    // Rows count from 0 and the display from 1: index 4 of 12 rows shows "5/12". An empty list or
    // no current row shows "0/0".
    m_recnum->setText(n == 0 || !current.isValid() ? QStringLiteral("0/0")
                                                   : QStringLiteral("%1/%2").arg(current.row() + 1).arg(n));
    // The boxes and the panel depend on the row alone, so a move between columns needs no refill.
    if (previous.isValid() && previous.row() == current.row())
        return;
    hienHopNganSach();
    // While the counter is 0 the move is only counted. The guided panel is refilled from the next
    // row change on.
    if (m_solanchuyendong < 1)
        ++m_solanchuyendong;
    else if (!m_luoi)
        Hienthitheoloaisodu();
}

// Fills the six budget boxes from the current row, or from a blank DongSodu when there is none.
// Each box finds its field by object name through hopNganSach, whose result is used without a
// check, so these names must stay ones it knows.
void FrmSodudaunam::hienHopNganSach()
{
    const int row = dongHientai();
    // Tells hopNganSachDoi that the text comes from the row. Without it each setText during an
    // edit could write back into the row it was read from.
    m_napHop = true;
    for (QLineEdit *b : {m_mucNSNN, m_tieumucNSNN, m_chitieuNSNN, m_mucNSCD, m_tieumucNSCD, m_chitieuNSCD}) {
        DongSodu r = row >= 0 ? m_model->dong(row) : DongSodu{};
        b->setText(*r.hopNganSach(b->objectName()));
    }
    m_napHop = false;
}

void FrmSodudaunam::hopNganSachDoi(QLineEdit *box)
{
    // The budget boxes are bound to the current row.
    const int row = dongHientai();
    // Ignores texts set by hienHopNganSach, and leaves the row alone outside the editing modes or
    // when the box may not be written.
    if (m_napHop || row < 0 || !editing(chedo()) || !keyMayWrite(box))
        return;
    DongSodu r = m_model->dong(row);
    *r.hopNganSach(box->objectName()) = box->text();
    m_model->datDong(row, r);
}

// Opens the three name and bank boxes first, then greys those the chosen kind does not use.
// Opening must come first, since the kind shown before may have greyed a box this one needs.
void FrmSodudaunam::Hienthitheoloaisodu()
{
    for (QLineEdit *b : {m_ten, m_SHtaikhoan, m_tennganhang})
        greyed(b, true);
    if (chedo() != QLatin1String("xem")) {
        for (QLineEdit *b : {m_ten, m_SHtaikhoan, m_tennganhang, m_sotien})
            b->setReadOnly(false);
    } else {
        // Cleared before the row is looked up, so an empty list leaves blank boxes instead of the
        // last balance's values. Outside "xem" the texts are kept, as they may be the user's
        // input.
        for (QLineEdit *b : {m_ten, m_SHtaikhoan, m_tennganhang, m_sotien})
            b->clear();
        const int row = dongHientai();
        if (row >= 0) {
            const DongSodu &r = m_model->dong(row);
            const int kind = loaiCuaTaikhoan(r.matk);
            // The kind number is used as the list's row, so the items of m_list1 must stand in the
            // order of the numbers loaiCuaTaikhoan returns. A negative kind means no match and
            // selects nothing.
            m_lblff->setText(kind >= 0 ? m_list1->item(kind)->text() : QString());
            // The selection here follows the row and is not a choice by the user, so the list's
            // signals are held back while it is set.
            m_list1->blockSignals(true);
            m_list1->setCurrentRow(kind);
            if (kind < 0)
                m_list1->clearSelection();
            m_list1->blockSignals(false);
            const HopTheoLoai h = hopCuaDong(r, kind);
            m_ten->setText(h.ten);
            m_SHtaikhoan->setText(h.SHtaikhoan);
            m_tennganhang->setText(h.tennganhang);
            m_sotien->setText(h.sotien);
        }
    }
    const int kind = loaiDangChon();
    if (!loaiCoTen(kind))
        greyed(m_ten, false);
    if (!loaiCoNganhang(kind)) {
        greyed(m_SHtaikhoan, false);
        greyed(m_tennganhang, false);
    }
}

void FrmSodudaunam::Capnhatdonvidoituong()
{
    if (!hopDoi(m_ten))
        return;
    Dsthamkhao &d = ds();
    // Dsphongban is tried first and Dsdoituong only if that finds nothing, so a text matching both
    // lists resolves to the first.
    if (!Thaychutat(m_ten, PhimTaicho, d.Dsphongban, QStringLiteral("tenphongban"), QStringLiteral("Maphongban")))
        Thaychutat(m_ten, PhimTaicho, d.Dsdoituong, QStringLiteral("tendoituong"), QString());
}

// Fills two stores for phimF6: budget texts keyed by box name and grid values by column number.
// m_dongtrenCot must already hold SoCotSodu entries, because assigning by index does not grow a
// list. A row out of range leaves both stores unchanged.
void FrmSodudaunam::Laymamuclucns(int row)
{
    // What the boxes and cells show on that row; the current row stays.
    if (row < 0 || row >= m_model->rowCount())
        return;
    DongSodu r = m_model->dong(row);
    for (QLineEdit *b : {m_mucNSCD, m_mucNSNN, m_tieumucNSCD, m_tieumucNSNN, m_chitieuNSCD, m_chitieuNSNN})
        m_dongtrenHop.insert(b->objectName(), *r.hopNganSach(b->objectName()));
    for (int c = 0; c < SoCotSodu; ++c)
        m_dongtrenCot[c] = r.cot(c);
}

// Compares name plus text with what was stored on entry, ignoring case: "abc" retyped as "ABC"
// counts as unchanged. If another control stored its text last, the names differ and the box
// counts as changed.
bool FrmSodudaunam::hopDoi(QLineEdit *box) const
{
    return (box->objectName() + box->text()).compare(m_noidungkhivao, Qt::CaseInsensitive) != 0;
}

void FrmSodudaunam::hopVao(QLineEdit *box)
{
    // These three boxes have leave rules in hopRa that do not ask hopDoi, so no entry text is
    // stored for them.
    if (box == m_phongban || box == m_doituong || box == m_sotien)
        return;
    m_noidungkhivao = box->objectName() + box->text();
    if (box == m_mucNSCD || box == m_tieumucNSCD || box == m_mucNSNN || box == m_tieumucNSNN)
        box->selectAll();
}

// Runs the lookup on copies of the three texts and puts the results back in the boxes. The write
// to the row goes to the NSCD fields, so ghiLuoi may be true only together with nscd.
void FrmSodudaunam::timNganSach(QLineEdit *muc, QLineEdit *tieumuc, QLineEdit *chitieu, bool nscd, bool ghiLuoi)
{
    QString a = muc->text(), b = tieumuc->text(), c = chitieu->text();
    int caret = chitieu->cursorPosition();
    Timmuclucns(a, muc->objectName(), b, c, caret, nscd ? ds().DsMLNSCD : ds().DsMLNSNN);
    // Saved before the boxes are set and restored afterwards, so that anything run by their text
    // changes cannot alter the result callers read from app().Timthay.
    const bool found = app().Timthay;
    muc->setText(a);
    tieumuc->setText(b);
    chitieu->setText(c);
    app().Timthay = found;
    const int row = dongHientai();
    if (found && ghiLuoi && row >= 0) {
        // Read only after the boxes are set, so the copy includes whatever their change handling
        // wrote to the row.
        DongSodu r = m_model->dong(row);
        r.mucNSCD = a;
        r.tieumucNSCD = b;
        m_model->datDong(row, r);
    }
}

void FrmSodudaunam::dienNganhang(QLineEdit *box)
{
    Recordset &rs = ds().Dsnganhang;
    if (!Thaychutat(box, PhimTaicho, rs, QStringLiteral("tennganhang"), QString()))
        return;
    // After a match the recordset stands on the entry found, so both boxes are filled from that
    // one record and stay a matching pair.
    m_tennganhang->setText(rs.value(QStringLiteral("tennganhang")).toString().trimmed());
    m_SHtaikhoan->setText(rs.value(QStringLiteral("sohieutaikhoannganhang")).toString().trimmed());
    m_SHtaikhoan->setFocus();
}

void FrmSodudaunam::hopRa(QLineEdit *box)
{
    Dsthamkhao &d = ds();
    if (box == m_doituong) {
        Thaychutat(box, PhimTaicho, d.Dsdoituong, QStringLiteral("tendoituong"), QString());
        if (!box->text().isEmpty())
            tick(m_chkDoituong);
        return;
    }
    if (box == m_phongban) {
        Thaychutat(box, PhimTaicho, d.Dsphongban, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
        if (!box->text().isEmpty())
            Locsodu();
        return;
    }
    // The two filter boxes are handled above this test because they also work while viewing. The
    // boxes below belong to a balance and act only during an edit.
    if (!editing(chedo()) || !keyMayWrite(box))
        return;
    if (box == m_ten) {
        Capnhatdonvidoituong();
    } else if (box == m_tennganhang || box == m_SHtaikhoan) {
        if (hopDoi(box))
            dienNganhang(box);
    } else if (box == m_sotien) {
        // An amount of zero is shown as an empty box.
        if (!box->text().trimmed().isEmpty() && laSotienKhong(box->text()))
            box->clear();
    } else if (box == m_mucNSCD) {
        // An unchanged code is still looked up when m_tieumucNSCD is empty. m_chitieuNSCD is
        // cleared first, so the search goes by the codes and not by an old text.
        if (hopDoi(box) || m_tieumucNSCD->text().isEmpty()) {
            m_chitieuNSCD->clear();
            timNganSach(m_mucNSCD, m_tieumucNSCD, m_chitieuNSCD, true, true);
        }
    } else if (box == m_tieumucNSCD || box == m_tieumucNSNN) {
        if (hopDoi(box)) {
            const bool nscd = box == m_tieumucNSCD;
            (nscd ? m_chitieuNSCD : m_chitieuNSNN)->clear();
            timNganSach(nscd ? m_mucNSCD : m_mucNSNN, box, nscd ? m_chitieuNSCD : m_chitieuNSNN, nscd, false);
        }
    } else if (box == m_chitieuNSCD || box == m_chitieuNSNN) {
        // Here the typed text is itself part of the search, so it is not cleared as in the
        // branches for the codes.
        if (hopDoi(box)) {
            const bool nscd = box == m_chitieuNSCD;
            timNganSach(nscd ? m_mucNSCD : m_mucNSNN, nscd ? m_tieumucNSCD : m_tieumucNSNN, box, nscd, false);
        }
    } else if (box == m_mucNSNN) {
        if (hopDoi(box) || m_tieumucNSNN->text().isEmpty()) {
            m_chitieuNSNN->clear();
            timNganSach(m_mucNSNN, m_tieumucNSNN, m_chitieuNSNN, false, false);
        }
    }
}

bool FrmSodudaunam::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Only line edits lying directly in one of the three frames get the focus rules. Moving a
        // box into a nested container would silently switch its rules off.
        if (auto *b = qobject_cast<QLineEdit *>(watched); b && b->window() == window() && b->parentWidget()
            && (b->parentWidget() == m_frame2 || b->parentWidget() == m_frame3 || b->parentWidget() == m_frame4)) {
            const BoxFocus focus = boxFocus(b, event);
            if (focus == BoxFocus::Entered)
                hopVao(b);
            else if (focus == BoxFocus::Left && !m_dangDong)
                hopRa(b);
        } else if (watched == m_grid && event->type() == QEvent::FocusIn) {
            m_noidungkhivao = m_grid->objectName() + m_grid->currentIndex().data().toString();
        }
        break;
    case QEvent::KeyPress:
        // The cell editor commits after the press of Enter, before the key rules run.
        if (watched == m_delegate->editor()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            m_enterO = key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        break;
    case QEvent::KeyRelease:
        // Comparing with the focus widget first is what makes the cast valid, since watched may be
        // any object. Acting on release means a cell committed by the press of Enter has already
        // set m_timthayO.
        if (watched == QApplication::focusWidget() && isAncestorOf(static_cast<QWidget *>(watched)))
            phim(static_cast<QKeyEvent *>(event));
        break;
    default:
        break;
    }
    // The filter only observes: no branch consumes an event, so the controls still receive their
    // keys and focus changes.
    return QWidget::eventFilter(watched, event);
}
