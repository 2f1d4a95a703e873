/*
 * Edits the opening stock directly in the database, with a copy to fall back on. An add or an edit
 * takes the copy first; each committed cell is then written at once and the rows are read again. A
 * cancel puts the copy back, while a save checks the rows and stores them. The window's state
 * (\"nap\", \"sua\" or \"xem\") and the id of the added row tell the row-change handler when the
 * cursor must stay put.
 */
#include "balances/ui/VattuDaunamEdit.h"

#include "balances/OpeningStockCell.h"
#include "balances/Vattu.h"
#include "balances/ui/FrmVattu.h"
#include "common/Expression.h"
#include "common/FormState.h"
#include "common/ui/CellCommitDelegate.h"
#include "common/ui/WindowCall.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QPushButton>
#include <QTableView>

namespace {

const QString kLoi = QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");

// The columns of vattuHHdaunam behind the grid's eight columns.
const char *const kEditColumns[] = {"tenkho", "tenvtts", "masovtts", "donvitinh", "matk", "strdongia",
                                    "strsoluongton", "strsotienvndton"};

QPushButton *button(FrmVattu *w, const char *name)
{
    return w->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

VattuDaunamEdit::VattuDaunamEdit(FrmVattu *window) : QObject(window), m_w(window)
{
    connect(window, &FrmVattu::dongDoi, this, &VattuDaunamEdit::dongDoi);
}

void VattuDaunamEdit::dongDoi(int row)
{
    // While adding, the cursor stays on the added row until it is saved.
    if (m_w->state() != QLatin1String("nap") || m_idthem <= 0 || row < 0 || m_w->idDong(row) == m_idthem || m_daxoa
        || m_w->reading())
        return;
    Hienthongbao(QStringLiteral("Phải nhập xong dòng hiện này và ghi đĩa mới chuyển sang dòng khác!"), QStringLiteral("ok"));
    // The way back is queued, so the grid is not moved from inside its own row-change signal. The
    // added row is sought by id because its position may differ after a reread; if it is not
    // found, the first row is taken.
    queueOnWindow(m_w, [this] {
        for (int r = 0; r < m_w->rows().recordCount(); ++r)
            if (m_w->idDong(r) == m_idthem) {
                m_w->diDen(r);
                return;
            }
        m_w->diDen(0);
    });
}

// The row is remembered by warehouse, item and price, not by id. Trolaivitricu stops at the first
// row where all three texts match, so of two rows alike in these, the upper one gets the cursor.
void VattuDaunamEdit::nhoDong()
{
    const int row = m_w->dongHientai();
    m_nhoKho = m_w->giatri(row, QStringLiteral("tenkho"));
    m_nhoTen = m_w->giatri(row, QStringLiteral("tenvtts"));
    m_nhoGia = m_w->giatri(row, QStringLiteral("strdongia"));
}

void VattuDaunamEdit::Trolaivitricu()
{
    for (int r = 0; r < m_w->rows().recordCount(); ++r)
        if (m_w->giatri(r, QStringLiteral("tenvtts")) == m_nhoTen && m_w->giatri(r, QStringLiteral("tenkho")) == m_nhoKho
            && m_w->giatri(r, QStringLiteral("strdongia")) == m_nhoGia) {
            m_w->diDen(r);
            return;
        }
    m_w->diDen(0);
}

void VattuDaunamEdit::cmdAddClick()
{
    // One button serves both the add and its cancel, and its caption decides which. The text
    // compared must stay identical to the caption the window sets, ampersand included.
    if (button(m_w, "cmdAdd")->text() == QStringLiteral("&Huỷ nhập")) {
        huy();
        return;
    }
    nhoDong();
    QString error;
    if (!Taobangluu(app().DulieuTCCD, &error)) {
        Hienthongbao(kLoi + QLatin1Char('\n') + error, QStringLiteral("ok"));
        return;
    }
    // The copy must exist before the row is inserted: the failure branch below and a later cancel
    // both rely on it to get back to the stock without the new row.
    const qint64 id = Themdongvattu(app().DulieuTCCD, &error);
    if (id <= 0) {
        Undodata1(app().DulieuTCCD);
        Hienthongbao(kLoi + QLatin1Char('\n') + error, QStringLiteral("ok"));
        return;
    }
    m_w->Datchedosua(true);
    m_daxoa = false;
    m_w->requery(id);
    // The state becomes \"nap\" only after the rows are read again, so row changes during that
    // reading do not raise the warning in dongDoi.
    m_w->setState(QStringLiteral("nap"));
    m_idthem = id;
    m_w->summaryGrid()->setFocus();
}

void VattuDaunamEdit::cmdsuaClick()
{
    if (button(m_w, "cmdsua")->text() == QStringLiteral("&Huỷ sửa")) {
        huy();
        return;
    }
    if (m_w->rows().recordCount() == 0)
        return;
    QString error;
    if (!Taobangluu(app().DulieuTCCD, &error)) {
        Hienthongbao(kLoi + QLatin1Char('\n') + error, QStringLiteral("ok"));
        return;
    }
    m_w->Datchedosua(false);
    m_daxoa = false;
    m_w->setState(QStringLiteral("sua"));
    m_w->summaryGrid()->setFocus();
}

bool VattuDaunamEdit::huy()
{
    m_w->delegate()->closeOpenEditor(false);
    // Position and mode are taken before the undo, since the state and rows change below. A
    // cancelled edit returns to this row and column; a cancelled add has lost its row and goes
    // back to the one remembered by nhoDong.
    const int row = m_w->dongHientai();
    const int column = m_w->summaryGrid()->currentIndex().column();
    const bool them = m_w->state() == QLatin1String("nap");
    QString error;
    if (!Undodata1(app().DulieuTCCD, &error)) {
        // A commit the disk failed may have put the copy back: the grid
        // shows what the file holds.
        const bool disk = lastCommitMayHaveStored(app().DulieuTCCD);
        Hienthongbao(failedChangeText(disk, QString(), QStringLiteral("việc huỷ sửa vật tư tồn đầu năm"), error),
                     QStringLiteral("ok"));
        if (!disk)
            return false;
    }
    m_w->setState(QStringLiteral("xem"));
    m_idthem = -1;
    m_w->requery();
    if (them)
        Trolaivitricu();
    else
        m_w->diDen(row, column);
    m_w->Datchedovattu();
    m_w->summaryGrid()->setFocus();
    return true;
}

void VattuDaunamEdit::cmdDeleteClick()
{
    const int row = m_w->dongHientai();
    if (m_w->editing() && row >= 0) {
        QString error;
        if (Xoadongvattu(app().DulieuTCCD, m_w->idDong(row), &error)) {
            // Set before the rows are read again: from here dongDoi lets the cursor leave the
            // added row, which may be the one just deleted.
            m_daxoa = true;
            m_w->requery();
            // The cursor stays at the same position, or moves up when the last row went: deleting
            // row 4 of five leaves four rows, and qMin(4, 3) gives 3.
            m_w->diDen(qMin(row, m_w->rows().recordCount() - 1));
        } else {
            const bool disk = lastCommitMayHaveStored(app().DulieuTCCD);
            Hienthongbao(failedChangeText(disk, QString(), QStringLiteral("việc xoá dòng vật tư tồn đầu năm"), error),
                         QStringLiteral("ok"));
            if (disk)
                m_w->requery();
        }
    }
    m_w->summaryGrid()->setFocus();
}

void VattuDaunamEdit::cmdUpdateClick()
{
    nhoDong();
    // The open editor is committed first, so the text still being typed is part of what is checked
    // and saved.
    m_w->delegate()->closeOpenEditor(true);
    Database &tc = app().DulieuTCCD;
    const QString missing = Kiemtravattudaunam(tc);
    // A non-empty text lists what is wrong. Nothing is saved then, and the entry goes on with its
    // copy and state unchanged.
    if (!missing.isEmpty()) {
        Hienthongbao(QStringLiteral("(căn trái)") + missing, QStringLiteral("ok"));
        m_w->summaryGrid()->setFocus();
        return;
    }
    QString error;
    if (!Ghivattudaunam(tc, app().Niendo, &error)) {
        // The edits stay, and the copy: the change can still be cancelled.
        // A commit the disk failed may have stored them and dropped the
        // copy: the entry ends, showing what the file holds.
        const bool disk = lastCommitMayHaveStored(tc);
        Hienthongbao(failedChangeText(disk, kLoi + QLatin1Char('\n'), QStringLiteral("vật tư tồn đầu năm"), error),
                     QStringLiteral("ok"));
        if (!disk) {
            m_w->summaryGrid()->setFocus();
            return;
        }
    }
    m_w->setState(QStringLiteral("xem"));
    m_idthem = -1;
    m_w->requery();
    Trolaivitricu();
    m_w->Napdslocvattu();
    m_w->Datchedovattu();
}

// The column indexes kEditColumns and is not checked here, so callers must pass 0 to 7. The write
// goes to the database immediately, not to the rows on show, which stay old until the next
// requery.
bool VattuDaunamEdit::ghi(qint64 id, int column, const QString &text)
{
    QString error;
    if (Ghiovattu(app().DulieuTCCD, id, QLatin1String(kEditColumns[column]), text, &error))
        return true;
    Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
    return false;
}

void VattuDaunamEdit::xong(qint64 id, int row, int column, int nextColumn)
{
    // Writing an empty account brings in the default. The account column itself is left out
    // because the rows on show are still the old ones: after \"156\" is typed into an empty
    // account, giatri would still return empty and the new value would be overwritten.
    if (column != 4 && m_w->giatri(row, QStringLiteral("matk")).isEmpty())
        ghi(id, 4, QString());
    // The rows are read again once the grid has closed its editor.
    queueOnWindow(m_w, [this, id, nextColumn] {
        m_w->requery(id);
        m_w->diDen(m_w->dongHientai(), nextColumn);
    });
}

void VattuDaunamEdit::nhapO(int row, int column, const QString &typed)
{
    if (!m_w->daunam() || !m_w->editing() || column < 0 || column > 7)
        return;
    const qint64 id = m_w->idDong(row);
    if (id < 0)
        return;
    forms().Khongdinhdang = false;
    QString text = typed;
    QList<std::pair<int, QString>> more;
    QString refusal;
    if (column <= 1) {
        // A warehouse or item left: its abbreviation completed from the lists.
        const StockCellCompletion c = completeStockCell(column, typed);
        text = c.text;
        refusal = c.message;
        // Null and empty differ here: a null code or unit leaves its cell as it is, while an empty
        // one is written and clears the cell.
        if (!c.code.isNull())
            more.append({2, c.code});
        if (!c.unit.isNull())
            more.append({3, c.unit});
    } else if (column == 4) {
        // For example, \" 1521 \" is stored as \"152\".
        text = text.trimmed().left(3);
    } else if (column >= 5) {
        text = amountCellText(text);
    }
    bool ok = ghi(id, column, text);
    // The first failed write stops the rest, so the user gets one message; cells already written
    // stay.
    for (const auto &[c, t] : more)
        ok = ok && ghi(id, c, t);
    if (ok && (column == 5 || column == 6)) {
        // The amount just typed comes from text, because the rows on show do not hold it yet; the
        // other factor is read from the row. A price of 2000 typed beside a quantity of 3
        // evaluates \"2000 * 3\" into column 7.
        const QString price = column == 5 ? text : m_w->giatri(row, QStringLiteral("strdongia"));
        const QString qty = column == 6 ? text : m_w->giatri(row, QStringLiteral("strsoluongton"));
        // An emptied price or quantity leaves no product: the value empties too.
        ghi(id, 7, price.isEmpty() || qty.isEmpty() ? QString() : Tinhbieuthuc(price + QStringLiteral(" * ") + qty, 0));
    }
    if (!refusal.isEmpty())
        queueOnWindow(m_w, [w = m_w, refusal] { (void)showForWindow(w, refusal); });
    // After a refusal the cursor returns to the same cell for another try. Otherwise it moves one
    // column right and stops at 7.
    xong(id, row, column, refusal.isEmpty() ? qMin(column + 1, 7) : column);
}

void VattuDaunamEdit::datCac(int row, const QList<std::pair<int, QString>> &cells)
{
    if (!m_w->daunam() || !m_w->editing())
        return;
    const qint64 id = m_w->idDong(row);
    if (id < 0 || cells.isEmpty())
        return;
    for (const auto &[c, t] : cells)
        if (!ghi(id, c, t))
            break;
    // Passing -1 as the written column keeps the account rule active. The cursor goes to the first
    // cell of the list, even when a write failed and the remaining cells were skipped.
    xong(id, row, -1, cells.first().first);
}
