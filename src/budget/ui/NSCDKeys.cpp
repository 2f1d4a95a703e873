/*
 * Filters the application's key events and turns those meant for the focused control of the budget
 * window into commands. A press goes to Form_KeyDown(), where true uses the key up and false lets
 * the control have it; a release goes to Form_KeyUp(), which regroups typed amounts and is never
 * used up. Form_KeyDown() deals with Ctrl+S and an open cell editor first, then with new rows, and
 * last with the single keys, handing F4, F5 and F6 to their own methods. Cell changes by F4 and F6
 * go through the grid model's setData(), so the window's cell rules still apply. The Khongdinhdang
 * flag in the shared form state links the two halves: while it is set, a release leaves the cell
 * text alone.
 */
#include "budget/ui/NSCDKeys.h"

#include "budget/NSCDSession.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDEntryCommands.h"
#include "budget/ui/NSCDHeader.h"
#include "budget/ui/NSCDReportGrids.h"
#include "budget/ui/NSCDSaveCommands.h"
#include "budget/ui/NSCDUnitBox.h"
#include "budget/ui/NSCDUnitLists.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/Thaychutat.h"
#include "common/ui/AmountBox.h"
#include "common/ui/KeyWrite.h"
#include "common/ui/Maytinh.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "session/Thongbao.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

namespace {
bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The boxes from which Return moves on to the report-type condition in view mode; the names are
// compared without regard to case.
bool filterBox(const QString &name)
{
    for (const char *box : {"Comboloaibaocaodanhap", "Combokybaocaodanhap", "Mtendonvidanhap", "Comboloaidonvidanhap",
                            "Combokhoidonvidanhap", "Mtentinhnganhdanhap", "Mtenquanhuyendanhap"})
        if (same(name, box))
            return true;
    return false;
}
} // namespace

NSCDKeys::NSCDKeys(FrmNSCD *window)
    : QObject(window), m_w(window), m_ctx(window->context()), m_register(window->registerRows()),
      m_header(window->header()), m_grids(window->grids())
{
    // The filter sits on the application because a key event goes straight to the focused child
    // and would not pass a filter on the window. Qt drops the filter when this object is
    // destroyed.
    qApp->installEventFilter(this);
}

bool NSCDKeys::eventFilter(QObject *o, QEvent *e)
{
    // The keys of the window's controls come here first.
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return false;
    auto *target = qobject_cast<QWidget *>(o);
    // A key the control ignores is offered again to its parents, and each delivery passes this
    // filter. Testing for the focus widget lets the command run once, and the ancestor test keeps
    // out the keys of other windows.
    if (!target || target != QApplication::focusWidget() || !m_w->isAncestorOf(target))
        return false;
    const auto *k = static_cast<QKeyEvent *>(e);
    if (e->type() == QEvent::KeyRelease) {
        // A held key sends repeated releases; only the last, real one regroups the amount.
        if (!k->isAutoRepeat())
            Form_KeyUp(target, k->key(), k->modifiers());
        return false;
    }
    return Form_KeyDown(target, k->key(), k->modifiers());
}

bool NSCDKeys::Form_KeyDown(QWidget *focus, int key, Qt::KeyboardModifiers mods)
{
    const bool editing = !m_ctx.viewing();
    const QString name = focus->objectName();
    // An open cell editor belongs to the report grid.
    QTableView *grid = m_grids->shown();
    // isAncestorOf() is false for the grid itself, so both tests are needed: the grid has the
    // focus while no cell is open, a child of it while one is.
    const bool onGrid = grid && (focus == grid || grid->isAncestorOf(focus));
    const bool inCellEditor = onGrid && focus != grid;
    // Leaves out the keypad modifier, so Down or Insert on the number pad still equals NoModifier
    // below.
    const Qt::KeyboardModifiers shift = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);

    if (key == Qt::Key_S && shift == Qt::ControlModifier) {
        // Not while a report is entered: the re-save edits every report in the work tables.
        if (!editing && m_register.recordCount() > 0 && m_ctx.Duocsua
            && Hienthongbao(QStringLiteral("Có muốn sửa lại các báo cáo vừa nhập từ dữ liệu cũ không ?"),
                            QStringLiteral("yesno"))
                   == QLatin1String("yes"))
            m_w->saveCommands()->Ghilaitatca();
        // Used up even when the command is refused or answered with no, so Ctrl+S never reaches
        // the control.
        return true;
    }
    // F4 and F6 drop what is being typed in a cell, F8 takes it in first:
    // each then acts on the cell as on the grid.
    if (inCellEditor && (key == Qt::Key_F4 || key == Qt::Key_F6 || key == Qt::Key_F8)) {
        dongO(focus, key == Qt::Key_F8);
        focus = grid;
    } else if (inCellEditor && key != Qt::Key_F9 && !(key == Qt::Key_Down && shift == Qt::NoModifier)) {
        // Typing, Return and Escape keep their usual meaning inside an open cell.
        return false;
    }
    // A horizontal report takes a new row at its end: Down on the last row, or Insert.
    if (onGrid && (key == Qt::Key_Insert || key == Qt::Key_Down) && shift == Qt::NoModifier
        && m_w->session().acceptsNewRow()) {
        // With 5 lines the last row is 4. An empty grid has no current cell, so -1 equals 0 - 1
        // and Down adds the first row.
        const bool last = grid->currentIndex().row() == grid->model()->rowCount() - 1;
        if (key == Qt::Key_Insert || last) {
            // The typed value is taken in before the new row is made, while its own cell is still
            // the current one.
            if (inCellEditor)
                dongO(focus, true);
            m_w->themDong();
            return true;
        }
    }
    if (inCellEditor)
        return false;
    switch (key) {
    case Qt::Key_F8:
        Copymomaytinh(onGrid ? static_cast<QWidget *>(grid) : focus);
        m_w->activateWindow();
        return true;
    case Qt::Key_F9:
        // Pasting starts at column 4; without a current cell the column is -1 and nothing is
        // pasted.
        if (onGrid && editing && grid->currentIndex().column() >= 4) {
            // The release of F9 arrives at the newly opened editor; with the flag set,
            // Form_KeyUp() leaves the pasted text as it came.
            forms().Khongdinhdang = true;
            const QString pasted = QApplication::clipboard()->text();
            if (!inCellEditor)
                grid->edit(grid->currentIndex());
            // Into the cell's editor only: a cell that opens none is locked.
            if (QWidget *editor = QApplication::focusWidget(); editor && grid->isAncestorOf(editor))
                keyInsert(editor, pasted);
        }
        return true;
    case Qt::Key_D:
        // A plain D must go on to the control as a letter, so only exactly Ctrl+Shift+D counts.
        if (shift != (Qt::ControlModifier | Qt::ShiftModifier))
            return false;
        // A row of a horizontal report being edited; never a whole report.
        if (editing && laNgang(m_ctx.Txtloaibaocao)) {
            m_w->ghiTieudetam();
            m_w->saveCommands()->cmdDelete_Click();
            m_w->entry()->showWorkLines();
        }
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // One report back or forward in the register, in view mode only; while editing, the key
        // scrolls as usual. DBGridtinhnganh keeps it for its own scrolling in both modes.
        if (m_ctx.viewing() && !same(name, "DBGridtinhnganh")) {
            const int at = m_register.bookmark();
            const int to = key == Qt::Key_PageUp ? at - 1 : at + 1;
            // The move stops at both ends: with 3 reports and the register on 2, PageDown gives 3,
            // which is not below the count, and the report stays. The key is still used up.
            if (at >= 0 && to >= 0 && to < m_register.recordCount())
                m_w->moveTo(to);
            return true;
        }
        return false;
    case Qt::Key_F3:
        m_w->unitBox()->timTiep();
        return true;
    case Qt::Key_F4:
        return xoaO(focus, onGrid);
    case Qt::Key_F5:
        // Noted on each F5, whether or not a list opens. The pointer turns null if the control is
        // destroyed, so the Escape branch can test it.
        m_Dieukhientruoc = focus;
        return phimF5(name, onGrid);
    case Qt::Key_Escape:
        // Back to the control a pick list left without a choice.
        if (m_Dieukhientruoc && forms().Ketqua1 == QLatin1String("frmthamkhaodat"))
            m_Dieukhientruoc->setFocus();
        return false;
    case Qt::Key_F6:
        if (editing)
            laySocu(focus, onGrid);
        // In view mode F6 is left to the control.
        return editing;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // From a filter box on to the report-type condition.
        if (!editing && filterBox(name)) {
            if (auto *next = m_w->findChild<QWidget *>(QStringLiteral("Checkloaibaocao")))
                next->setFocus();
            return true;
        }
        if (editing && same(name, "Txtkhoidonvi")) {
            Thaychutat(focus, PhimTaicho, ds().Dskhoidonvi, QStringLiteral("khoidonvi"), {});
            return true;
        }
        // The note boxes take their line break themselves, only while editing.
        return !editing && qobject_cast<QPlainTextEdit *>(focus);
    default:
        return false;
    }
}

void NSCDKeys::Form_KeyUp(QWidget *focus, int key, Qt::KeyboardModifiers mods)
{
    // Amounts typed in a cell are regrouped as they are typed.
    QTableView *grid = m_grids->shown();
    auto *editor = qobject_cast<QLineEdit *>(focus);
    if (m_ctx.viewing() || !grid || !editor || !grid->isAncestorOf(focus) || key == Qt::Key_Return
        || key == Qt::Key_Enter)
        return;
    // A reference into the shared form state: what is set here, or by GosoText() through its last
    // argument, outlasts this call.
    bool &noRegroup = forms().Khongdinhdang;
    if (noRegroup)
        return;
    const int column = grid->currentIndex().column();
    const QString &t = m_ctx.Txtloaibaocao;
    // These columns are not regrouped: 0 to 2 of a B21- report, 0 and 1 of a horizontal one. With
    // the flag clear, column 3 of a B21- report goes on to GosoText().
    if ((laLoai(t, QStringLiteral("B21-")) && column <= 2) || (laNgang(t) && column <= 1)) {
        noRegroup = true;
        return;
    }
    GosoText(editor, mods, key, noRegroup);
}

// Needs a shown grid with the edited cell as its current one, since the delegate is looked up from
// that cell.
void NSCDKeys::dongO(QWidget *editor, bool keep)
{
    QTableView *grid = m_grids->shown();
    // The focus may be on a part inside the editor, but the delegate's signals must carry the
    // widget it created, the direct child of the viewport.
    while (editor->parentWidget() && editor->parentWidget() != grid->viewport())
        editor = editor->parentWidget();
    QAbstractItemDelegate *d = grid->itemDelegateForIndex(grid->currentIndex());
    // The commit must come before the close, which gives the editor up together with its text.
    if (keep)
        emit d->commitData(editor);
    // NoHint keeps the current cell where it is instead of opening a neighbour.
    emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
    grid->setFocus();
}

// Empties the focused box or the current cell for F4; false means there was nothing here to empty
// and the key goes on.
bool NSCDKeys::xoaO(QWidget *focus, bool onGrid)
{
    const QString name = focus->objectName();
    // These boxes are emptied in both modes and without a read-only test; what follows the loop
    // needs edit mode.
    for (const char *box : {"Mtendonvidanhap", "Comboloaibaocaodanhap", "Combokybaocaodanhap", "Comboloaidonvidanhap",
                            "Combokhoidonvidanhap", "Mtentinhnganhdanhap", "Mtenquanhuyendanhap", "Mtxttendonvi"})
        if (same(name, box)) {
            if (auto *combo = qobject_cast<QComboBox *>(focus))
                combo->setCurrentIndex(-1);
            if (auto *edit = qobject_cast<QLineEdit *>(focus))
                edit->clear();
            else if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->isEditable())
                combo->clearEditText();
            return true;
        }
    if (m_ctx.viewing())
        return false;
    // Txtloaibaocao is passed over, so F4 does not take the type from a report being edited.
    if (auto *edit = qobject_cast<QLineEdit *>(focus); edit && !edit->isReadOnly() && !same(name, "Txtloaibaocao")) {
        edit->clear();
        return true;
    }
    if (auto *note = qobject_cast<QPlainTextEdit *>(focus); note && !note->isReadOnly()) {
        note->clear();
        return true;
    }
    if (onGrid) {
        QTableView *g = m_grids->shown();
        const QModelIndex at = g->currentIndex();
        // An empty value goes through the model's writer as a typed one would. A locked cell keeps
        // its value, yet the key is used up.
        if (at.isValid() && (g->model()->flags(at) & Qt::ItemIsEditable))
            g->model()->setData(at, QString());
        return true;
    }
    return false;
}

// Answers F5 by the box or by the grid, type and column. The header's TxtTendonvicap2 comes first
// because it works in both modes and without a grid.
bool NSCDKeys::phimF5(const QString &name, bool onGrid)
{
    if (same(name, "TxtTendonvicap2")) {
        m_w->unitBox()->clearSearch();
        m_w->unitLists()->Chondonvicap2(m_header->findChild<QLineEdit *>(QStringLiteral("TxtTendonvicap2"))->text());
        return true;
    }
    if (same(name, "TxtloaiTS"))
        return true;
    if (!onGrid)
        return false;
    m_w->unitBox()->clearSearch();
    // Emptied before the reference figures are asked for again with capnhatThamchieu().
    m_ctx.Khoathamchieu.clear();
    const QString grid = m_ctx.Tenluoihientai;
    const int column = m_grids->shown()->currentIndex().column();
    const QString &t = m_ctx.Txtloaibaocao;
    auto la = [&](const char *code) { return laLoai(t, QLatin1String(code)); };
    // These two grids ask with an empty key in both modes and for any column; the others need a
    // report being edited and receivedBook().
    if (same(grid, "DBGriddutoan") || same(grid, "DBGridtonghopdutoan")) {
        m_w->entry()->capnhatThamchieu(QString(), true);
        return true;
    }
    if (m_ctx.viewing() || !m_ctx.receivedBook())
        return true;
    // The column picks the figures. For a B07- report in DBGridquyettoan, column 4 asks for
    // "dutoan-sodu-muc4344", column 5 for "luyke", and column 6 for nothing.
    if ((same(grid, "DBGridquyettoan") && column < 5 && (la("B07-") || la("B08b")))
        || (same(grid, "DBGridquyettoanDVSN") && column < 4 && la("B09-"))
        || (same(grid, "DBGridtonghopquyettoan") && column < 8 && la("B08-")))
        m_w->entry()->capnhatThamchieu(QStringLiteral("dutoan-sodu-muc4344"), true);
    else if (same(grid, "DBGridquyettoan") && column == 5 && (la("B07-") || la("B07b")))
        m_w->entry()->capnhatThamchieu(QStringLiteral("luyke"), true);
    return true;
}

void NSCDKeys::laySocu(QWidget *focus, bool onGrid)
{
    const QString name = focus->objectName();
    if (onGrid) {
        QTableView *g = m_grids->shown();
        const QModelIndex at = g->currentIndex();
        // From column 4 on, F6 repeats the cell to the left: column 6 takes the text of column 5
        // in the same row. A locked cell is left alone.
        if (at.isValid() && at.column() >= 4) {
            if (g->model()->flags(at) & Qt::ItemIsEditable)
                g->model()->setData(at, at.sibling(at.row(), at.column() - 1).data().toString());
            return;
        }
    }
    const NSCDEntryCommands *entry = m_w->entry();
    const NSCDHeaderText &rem = entry->rememberedHeader();
    const std::pair<const char *, QString> remembered[] = {
        {"Txtkhoidonvi", rem.Txtkhoidonvi},   {"Txtkybaocao", entry->rememberedPeriod()},
        {"Txtloaibaocao", entry->rememberedType()},    {"Txtloaidonvi", rem.Txtloaidonvi},
        {"Mtxttendonvi", rem.Txttendonvi},    {"TxttencaptrenTT", rem.TxttencaptrenTT},
        {"TxtTendonvicap2", rem.TxtTendonvicap2}, {"TxtTendonvicap3", rem.TxtTendonvicap3}};
    // Stays empty for a box not named in the table above, so such a box is given an empty text.
    QString value;
    for (const auto &[box, v] : remembered)
        if (same(name, box))
            value = v;
    // A locked box keeps its text (the type and the period of a report
    // are chosen in their lists, which build its lines).
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)) {
        if (!keySetText(focus, value))
            return;
    } else if (onGrid) {
        QTableView *g = m_grids->shown();
        // Reached for columns 0 to 3, which have no remembered value: the cell is emptied if it
        // can be edited.
        if (g->model()->flags(g->currentIndex()) & Qt::ItemIsEditable)
            g->model()->setData(g->currentIndex(), QString());
    }
    if (!same(name, "Mtxttendonvi"))
        return;
    // The rest of the unit follows, then the unit is applied.
    NSCDHeaderText h = m_header->values();
    // The values were read after the name was written, so the other boxes go back as they are and
    // only these four are replaced.
    h.Txtloaidonvi = rem.Txtloaidonvi;
    h.TxttencaptrenTT = rem.TxttencaptrenTT;
    h.txtmatt = rem.txtmatt;
    h.Txtmadonvi = rem.Txtmadonvi;
    m_header->setValues(h);
    // Must follow setValues(), so that the unit is applied with its remembered code and type
    // already in the boxes.
    m_w->unitBox()->Mtxttendonvi_LostFocus();
    m_ctx.Khoathamchieu.clear();
    m_w->entry()->capnhatThamchieu(QStringLiteral("dutoan-sodu-muc4344"), true);
}
