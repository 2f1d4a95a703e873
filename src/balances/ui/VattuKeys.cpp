/*
 * Serves the window's keys from an event filter on the whole application. Enter and F4 act on the
 * key press and can swallow it, while F5, F8 and the regrouping of amounts act on the release,
 * when the typed text is already in the editor. Changes to the stock go through VattuDaunamEdit,
 * either as a typed cell that runs the cell rules or as picked cells written as they are.
 */
#include "balances/ui/VattuKeys.h"

#include "balances/ui/FrmVattu.h"
#include "balances/ui/VattuDaunamEdit.h"
#include "common/Dieukien.h"
#include "common/FormState.h"
#include "common/NumberText.h"
#include "common/SortKey.h"
#include "common/ui/AmountBox.h"
#include "common/ui/CellCommitDelegate.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/Maytinh.h"
#include "common/ui/SelectOnEntry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace {
const QString kNone = QStringLiteral("frmthamkhaodat");

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

VattuKeys::VattuKeys(FrmVattu *window, VattuDaunamEdit *edit) : QObject(window), m_w(window), m_edit(edit)
{
    // The filter sees the events of every widget in the application, so each branch first compares
    // the watched object with this window's own widgets.
    qApp->installEventFilter(this);
    for (QTableView *grid : {window->summaryGrid(), window->detailGrid()})
        connect(grid, &QTableView::doubleClicked, this, [this, grid](const QModelIndex &at) {
            if (grid == m_w->summaryGrid() && m_w->laChon())
                m_w->chonDong();
            else
                Momaytinh(at.data().toString());
        });
}

VattuKeys::~VattuKeys()
{
    qApp->removeEventFilter(this);
}

bool VattuKeys::inGrid(const QWidget *w, const QTableView *grid) const
{
    return w && (w == grid || grid->isAncestorOf(w));
}

bool VattuKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the record box selects its whole text (again after a click has placed the caret).
    if (event->type() == QEvent::FocusIn && watched == m_w->recordBox())
        selectWholeOnEntry(m_w->recordBox(), event);
    if (event->type() == QEvent::KeyPress)
        return pressed(watched, static_cast<QKeyEvent *>(event));
    // A key release that is not accepted travels on to the parent widgets and passes this filter
    // again; testing for the focus widget handles it once. It also makes the cast to QWidget
    // valid.
    if (event->type() == QEvent::KeyRelease && watched == QApplication::focusWidget()
        && m_w->isAncestorOf(static_cast<QWidget *>(watched)))
        released(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    return false;
}

bool VattuKeys::pressed(QObject *watched, QKeyEvent *k)
{
    const bool enter = isEnter(k->key());
    QLineEdit *recnum = m_w->recordBox();
    if (watched == recnum && enter) {
        // A negative target or the current row moves nothing; hienVitri then refreshes the
        // position on show.
        if (const int row = recordBoxTarget(recnum->text(), m_w->dongHientai(), m_w->rows().recordCount());
            row >= 0 && row != m_w->dongHientai())
            m_w->diDen(row);
        m_w->hienVitri();
        m_w->grid()->setFocus();
        return true;
    }
    QTableView *grid = m_w->summaryGrid();
    if (watched != grid || m_w->delegate()->editor())
        return false;
    if (enter && m_w->laChon()) {
        m_w->chonDong();
        return true;
    }
    // Enter walks right up to column 7. In that column it is left to the grid.
    if (enter && grid->currentIndex().column() < 7) {
        const QModelIndex at = grid->currentIndex();
        grid->setCurrentIndex(grid->model()->index(at.row(), at.column() + 1));
        return true;
    }
    if (k->key() == Qt::Key_F4 && m_w->editing()) {
        const QModelIndex at = grid->currentIndex();
        // F4 counts as an empty text typed into the cell, so the cell rules run: emptying a price
        // also empties the value.
        if (at.isValid())
            m_edit->nhapO(at.row(), at.column(), QString());
        return true;
    }
    return false;
}

void VattuKeys::released(QWidget *focus, QKeyEvent *k)
{
    FormState &f = forms();
    QTableView *grid = m_w->summaryGrid();
    const int column = grid->currentIndex().column();
    if (inGrid(focus, grid) && m_w->editing() && column >= 5 && column <= 7 && !isEnter(k->key())) {
        GosoText(focus, k->modifiers(), k->key(), f.Khongdinhdang);
        // A key already dealt with by the regrouping must not reach F8 or F5 below.
        if (f.Daxulyphim)
            return;
    }
    if (k->key() == Qt::Key_F8) {
        if (qobject_cast<QLineEdit *>(focus) || inGrid(focus, grid) || inGrid(focus, m_w->detailGrid()))
            Copymomaytinh(focus);
    } else if (k->key() == Qt::Key_F5) {
        phimF5(focus);
    }
}

void VattuKeys::phimF5(QWidget *focus)
{
    // Runs for F5 anywhere in the window, before the column test: the cursor is again held on a
    // row being added.
    m_edit->quenXoa();
    QTableView *grid = m_w->summaryGrid();
    const QModelIndex at = grid->currentIndex();
    if (!inGrid(focus, grid) || !at.isValid() || at.column() > 2)
        return;
    const int row = at.row(), column = at.column();
    // The text being typed stands for its cell.
    auto *editor = qobject_cast<QLineEdit *>(m_w->delegate()->editor());
    const QString typed = editor ? editor->text() : QString();
    const auto cell = [&](int c) {
        return (editor && c == column ? typed : grid->model()->index(row, c).data().toString()).trimmed();
    };
    // Closed without a commit, so a half-typed name is not written before the pick. Its text was
    // copied beforehand, and editor now serves only as a flag.
    if (editor)
        m_w->delegate()->closeOpenEditor(false);
    Dieukien c1, c2;
    QString key;
    if (column == 0) {
        key = QStringLiteral("Bangdoituong");
        if (!cell(0).isEmpty())
            c1 = Dieukien::chua(QStringLiteral("tendoituong"), Chuanhoachuoi(cell(0)));
    } else {
        // The name goes before the code: with any text in column 1 the catalog is filtered by
        // names containing it, and only an empty name lets the code in column 2 filter by its
        // beginning. With both empty there is no filter.
        key = QStringLiteral("BangloaiVT");
        if (!cell(1).isEmpty())
            c1 = Dieukien::chua(QStringLiteral("tenvt"), Chuanhoachuoi(cell(1)));
        else if (!cell(2).isEmpty())
            c2 = Dieukien::batdau(QStringLiteral("mavt"), Chuanhoachuoi(cell(2)));
    }
    Chonthamkhao(key, QStringLiteral("bangthamkhao"), c1, c2, {}, m_w, grid);
    const FormState &f = forms();
    // Ketqua1 still holding kNone means nothing was chosen. The edit state is tested again, since
    // it may have changed while the list was open.
    if (f.Ketqua1 != kNone && m_w->editing()) {
        if (column == 0)
            m_edit->datCac(row, {{0, f.Ketqua1}});
        else
            m_edit->datCac(row, {{1, f.Ketqua1}, {2, f.Ketqua2}, {3, f.Ketqua5}});
    } else if (editor) {
        m_edit->nhapO(row, column, typed);   // nothing chosen: the typed text is kept
    }
    grid->setFocus();
    m_w->update();
}
