/*
 * Gives the depreciation table its keyboard commands by watching events of the whole application.
 * The filter picks out the key releases that belong to this window and hands them to Form_KeyUp,
 * which chooses an action from the key, the window's state and whether the focus is in the table.
 * Changes to the table go to the work table only, and only while entering or editing.
 */
#include "assets/ui/TSCDDepreciationKeys.h"

#include "assets/Depreciation.h"
#include "assets/DepreciationModel.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDDepreciationView.h"
#include "assets/ui/TSCDKeys.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/Thaychutat.h"
#include "common/ui/AmountBox.h"
#include "common/ui/Maytinh.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

TSCDDepreciationKeys::TSCDDepreciationKeys(FrmTSCD *window) : QObject(window), m_w(window)
{
    // A filter on the application also sees the keys of cell editors, which come and go as cells
    // are opened.
    qApp->installEventFilter(this);
}

TSCDDepreciationKeys::~TSCDDepreciationKeys()
{
    qApp->removeEventFilter(this);
}

bool TSCDDepreciationKeys::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *focused = nullptr;
    if (QKeyEvent *e = releasedKeyIn(m_w, watched, event, &focused))
        Form_KeyUp(e->key(), e->modifiers(), focused);
    // The event is never swallowed, so the focused widget still handles the release itself.
    return false;
}

void TSCDDepreciationKeys::Form_KeyUp(int key, Qt::KeyboardModifiers modifiers, QWidget *focused)
{
    const TSCDContext &ctx = m_w->context();
    const bool editing = ctx.isState(QStringLiteral("nap")) || ctx.isState(QStringLiteral("sua"));
    QTableView *grid = m_w->depreciation()->grid();
    const bool onGrid = m_w->depreciation()->holds(focused);
    const int column = grid->currentIndex().column();
    FormState &fs = forms();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Amount typing gets the first chance in columns 5 and 6. Daxulyphim is a shared flag, so it
    // is cleared first and then tells whether GosoText used the key; if not, the key goes on to
    // the commands below. Enter is left out so that it reaches the abbreviation branch.
    if (!enter && !fs.Khongdinhdang && onGrid && editing && (column == 5 || column == 6)) {
        fs.Daxulyphim = false;
        GosoText(focused, modifiers, key, fs.Khongdinhdang);
        if (fs.Daxulyphim)
            return;
    }
    if (key == Qt::Key_F5) {
        // The grid is remembered instead of its cell editor, which is gone once the cell closes.
        // Any other control may be destroyed too; the pointer is then null and Esc goes to the
        // grid.
        m_Oluctruoc = onGrid ? static_cast<QWidget *>(grid) : focused;
    } else if (key == Qt::Key_Escape) {
        QWidget *to = m_Oluctruoc ? m_Oluctruoc.data() : grid;
        if (m_w->depreciation()->years()->isAncestorOf(focused) || focused == m_w->depreciation()->years())
            to->setFocus();
    } else if (key == Qt::Key_F8) {
        Copymomaytinh(focused);
        m_w->activateWindow();
    } else if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && ctx.viewing()) {
        const int rows = grid->model()->rowCount(), at = grid->currentIndex().row();
        const int to = key == Qt::Key_PageDown ? at + 1 : at - 1;
        // The move stops at both ends: in a table of 4 rows PageDown on row 3 gives 4, which is
        // out of range, so nothing moves. Without a current row, at is -1 and the key is ignored.
        if (at >= 0 && to >= 0 && to < rows)
            grid->setCurrentIndex(grid->model()->index(to, std::max(0, column)));
    } else if (key == Qt::Key_D && (modifiers & Qt::ControlModifier) && (modifiers & Qt::ShiftModifier)) {
        if (editing && onGrid)
            deleteRow();
    } else if (key == Qt::Key_F6 && editing && onGrid && grid->currentIndex().isValid()) {
        // F6 writes the empty value straight through the model, while F4 below works in an opened
        // editor.
        grid->model()->setData(grid->currentIndex(), QString());
    } else if ((key == Qt::Key_F4 || key == Qt::Key_F9) && editing && onGrid) {
        // F4 empties the current cell, F9 types the clipboard into it.
        if (key == Qt::Key_F9)
            fs.Khongdinhdang = true;
        if (QLineEdit *cell = openCell(focused)) {
            if (key == Qt::Key_F4)
                cell->clear();
            else
                cell->insert(QApplication::clipboard()->text());
            // Marks the text as changed by the user, as if it had been typed.
            cell->setModified(true);
        }
    } else if ((enter || key == Qt::Key_Space || key == Qt::Key_Comma) && editing && onGrid) {
        // Thaychutat expects its own key codes, so the Qt key is translated first.
        const int code = enter ? PhimEnter : key == Qt::Key_Space ? PhimSpace : PhimComma;
        Thaychutat(focused, code, ds().Dschutat, QStringLiteral("chudu"), QString());
    }
}

QLineEdit *TSCDDepreciationKeys::openCell(QWidget *focused)
{
    if (auto *cell = qobject_cast<QLineEdit *>(focused))
        return cell;
    auto *pane = qobject_cast<QTableView *>(focused);
    if (!pane || !pane->currentIndex().isValid())
        return nullptr;
    pane->edit(pane->currentIndex());
    // A successful edit() gives the focus to the new editor, so it is found there. The ancestor
    // test rejects a line edit elsewhere that kept the focus because the cell did not open.
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return cell && pane->isAncestorOf(cell) ? cell : nullptr;
}

void TSCDDepreciationKeys::deleteRow()
{
    TSCDDepreciationView *view = m_w->depreciation();
    QTableView *grid = view->grid();
    DepreciationModel *model = view->model();
    // An open cell editor loses the focus here, before the selection and the texts for the
    // question are read.
    grid->setFocus();
    if (model->rowCount() == 0)
        return;
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        Hienthongbao(QStringLiteral("Phải chọn dòng định xoá trước."), QStringLiteral("ok"));
        return;
    }
    const int row = selected.first().row();
    QStringList texts;
    for (int c = 0; c < 5; ++c)
        texts << model->index(row, c).data().toString().trimmed();
    if (Hienthongbao(QStringLiteral("Có thực sự muốn xoá dòng này không ?") + QStringLiteral("\r\n") + QStringLiteral("( ")
                         + texts.join(QStringLiteral(", ")) + QStringLiteral(" )"),
                     QStringLiteral("yesno"))
        != QLatin1String("yes"))
        return;
    AppState &s = app();
    QString error;
    // The row is deleted by its rowid, not by its place in the view. The model and total are then
    // read again from the work table, since both still include the row.
    if (!deleteDepreciationRow(s.DulieuHT, model->row(row).rowid, &error)) {
        Hienthongbao(QStringLiteral("Không xoá được dòng này:") + QStringLiteral("\r\n") + error, QStringLiteral("ok"));
        return;
    }
    model->showWork(s.DulieuHT);
    view->totalBox()->setText(Tinhtonghaomon(s.DulieuHT, QStringLiteral("haomontscdtemp"), view->yearText().trimmed()));
    if (model->rowCount() > 0)
        grid->setCurrentIndex(model->index(0, 0));
}
