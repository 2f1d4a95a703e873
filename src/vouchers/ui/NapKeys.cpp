/*
 * Turns keys pressed and released in the voucher window into actions on its grid and boxes. An
 * event filter on the application watches them: it swallows or replays a few presses and leaves
 * the main work to the release. Form_KeyUp then gathers the window's state into a NapKeyInput,
 * napKeyAction chooses the action, and perform carries it out or passes it to a hook. m_target
 * remembers the control that a lookup or pick goes back to. Changes to a voucher line are made on
 * a copy, which NapLineEntry then writes.
 */
#include "vouchers/ui/NapKeys.h"

#include "common/FormState.h"
#include "common/Thaychutat.h"
#include "common/ui/AmountBox.h"
#include "common/ui/KeyWrite.h"
#include "common/ui/Maytinh.h"
#include "session/AppState.h"
#include "vouchers/NapRules.h"
#include "vouchers/Numbering.h"
#include "vouchers/NapState.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineEntry.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {
using C = LineColumn;

const QString kOpenList = QStringLiteral("frmthamkhaodat");

int shiftSum(Qt::KeyboardModifiers m)
{
    return (m.testFlag(Qt::ShiftModifier) ? ShiftKey : 0) | (m.testFlag(Qt::ControlModifier) ? CtrlKey : 0)
         | (m.testFlag(Qt::AltModifier) ? AltKey : 0);
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

int thaychutatKey(int key)
{
    return isEnter(key) ? PhimEnter : key == Qt::Key_Space ? PhimSpace : PhimComma;
}

} // namespace

NapKeys::NapKeys(FrmNap *window, NapLineGrid *grid, NapLineEntry *lines)
    : QObject(window), m_w(window), m_grid(grid), m_lines(lines)
{
    // Otherwise the target stays null until the grid takes the focus or a lookup starts, so
    // perform tests it before each use.
    if (app().Dungtaikhoan)
        m_target = grid;
    if (auto *list = window->findChild<QListWidget *>(QStringLiteral("ListloaibuttoanTS")))
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { choosePostingType(); });
    // A filter on the window alone would not see the keys sent to its child controls. On the
    // application it gets the events of other windows too, which eventFilter has to sort out.
    qApp->installEventFilter(this);
}

NapKeys::~NapKeys()
{
    qApp->removeEventFilter(this);
}

bool NapKeys::inWindow(QWidget *w) const
{
    return w && (w == m_w || m_w->isAncestorOf(w));
}

// Gives the name the key table works with: a cell editor answers with the grid's name, and the
// edit inside a combo box with the combo's, since neither inner widget is a control of its own
// there.
QString NapKeys::controlName(QWidget *focused) const
{
    if (!focused)
        return {};
    if (focused == m_grid || m_grid->isAncestorOf(focused))
        return m_grid->objectName();
    if (auto *combo = qobject_cast<QComboBox *>(focused->parentWidget()))
        return combo->objectName();
    return focused->objectName();
}

bool NapKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn && watched == m_grid)
        m_target = m_grid;
    // The posting-type list hides itself when it loses the focus.
    if (type == QEvent::FocusOut && watched->objectName() == QLatin1String("ListloaibuttoanTS"))
        static_cast<QWidget *>(watched)->hide();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto *focused = qobject_cast<QWidget *>(watched);
    // The release just handled comes again only while it goes on to the
    // parents of its control: any other key event ends that.
    if (event != m_keyUpDone || type != QEvent::KeyRelease || static_cast<QKeyEvent *>(event)->key() != m_keyUpDoneKey
        || !focused || !focused->isAncestorOf(m_keyUpDoneAt))
        m_keyUpDone = nullptr;
    // Qt offers a key to the native window first and, if it is not accepted, to the parents of the
    // control. Only the delivery to the focused widget itself counts, so one key acts once.
    if (!focused || focused != QApplication::focusWidget() || !inWindow(focused))
        return false;
    auto *e = static_cast<QKeyEvent *>(event);
    const bool inGrid = focused == m_grid || m_grid->isAncestorOf(focused);
    if (type == QEvent::KeyPress) {
        // Enter never reaches a control; Ctrl+L and Ctrl+X in the grid are line moves.
        if (isEnter(e->key()))
            return true;
        // Tab and Shift+Tab leave the grid from a cell being typed as well.
        if (inGrid && focused != m_grid && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)) {
            // The editor has to go before the grid gets the key. The replayed Tab passes through
            // this filter again, but with the grid as receiver it misses this branch, and it
            // carries no text for typeIntoDescription to take.
            m_lines->closeEditor(true);
            QKeyEvent tab(QEvent::KeyPress, e->key(), e->modifiers());
            QApplication::sendEvent(m_grid, &tab);
            return true;
        }
        // Left and Right leave a cell being typed for the cell beside it,
        // once its text stood the cell rules.
        if (inGrid && focused != m_grid && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)
            && shiftSum(e->modifiers()) == 0) {
            if (m_lines->leaveCell()) {
                m_grid->setFocus();
                QKeyEvent arrow(QEvent::KeyPress, e->key(), Qt::NoModifier);
                QApplication::sendEvent(m_grid, &arrow);
            }
            return true;
        }
        // Ctrl+X would otherwise cut the text in an open cell editor on the press, before the
        // release moves the line. The release still gets to Form_KeyUp.
        if (inGrid && !isViewing(m_w->state().Txtchedorieng) && shiftSum(e->modifiers()) == CtrlKey
            && (e->key() == Qt::Key_L || e->key() == Qt::Key_X))
            return true;
        return focused == m_grid && typeIntoDescription(e);
    }
    // A key held down produces repeated releases as well, and each would run the action again.
    if (e->isAutoRepeat() || event == m_keyUpDone)
        return false;
    // The action can run hooks that end up destroying this object, so its members are written
    // afterwards only if it still exists.
    const QPointer<NapKeys> alive(this);
    Form_KeyUp(e->key(), e->modifiers(), focused);
    // A release no control takes goes on to the control's parents: once a
    // pick list has given the keyboard to the grid, the grid would run it again.
    if (alive) {
        // The address serves only for comparison and is not dereferenced. A later event may be
        // created at the same address, which is why the key and the control are kept beside it.
        m_keyUpDone = event;
        m_keyUpDoneKey = e->key();
        m_keyUpDoneAt = focused;
    }
    return false;
}

bool NapKeys::typeIntoDescription(QKeyEvent *e)
{
    // A character typed on the description cell goes on from the end of the
    // description instead of replacing it.
    const QModelIndex at = m_grid->currentIndex();
    if (!at.isValid() || at.column() != int(C::Diengiai) || !isInEntry(m_w->state().Txtchedorieng)
        || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || e->text().isEmpty()
        || !e->text().at(0).isPrint() || m_lines->editor())
        return false;
    m_grid->edit(at);
    QLineEdit *editor = m_lines->editor();
    if (!editor)
        return false;
    // The editor may open with its text selected, and the replayed character would then replace
    // it. With "abc" in the cell, typing d gives "abcd".
    editor->deselect();
    editor->end(false);
    QKeyEvent typed(QEvent::KeyPress, e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
    QApplication::sendEvent(editor, &typed);
    return true;
}

void NapKeys::Form_KeyUp(int key, Qt::KeyboardModifiers modifiers, QWidget *focused)
{
    NapState &st = m_w->entryState();
    st.Maphimcuoi = key;
    st.Shiftcuoi = shiftSum(modifiers);
    NapKeyInput in;
    in.key = key;
    in.shift = st.Shiftcuoi;
    in.keypad = modifiers.testFlag(Qt::KeypadModifier);
    in.mode = st.Txtchedorieng;
    in.control = controlName(focused);
    auto *box = qobject_cast<QLineEdit *>(focused);
    const bool gridEditor = focused && m_grid->isAncestorOf(focused);
    // A cell editor is a QLineEdit too, so it is ruled out here; otherwise the table would take it
    // for a box.
    in.textBox = (box && !gridEditor) || qobject_cast<QPlainTextEdit *>(focused);
    in.locked = box && box->isReadOnly();
    in.gridColumn = m_grid->currentIndex().column();
    in.noRegroup = forms().Khongdinhdang;
    if (auto *type = m_w->findChild<QLineEdit *>(QStringLiteral("TxtloaiCT")))
        in.paymentOrderType = isPaymentOrderType(type->text());
    in.pickPending = forms().Ketqua1 == kOpenList;
    in.gridReady = m_grid->isVisible() && m_grid->model()->rowCount() > 0;

    const NapKeyDecision d = napKeyAction(in, st.Tenoentertruoc);
    if (d.amountStep) {
        // The flag is shared state: left set by an earlier key, it would look as if GosoText had
        // already dealt with this one.
        forms().Daxulyphim = false;
        GosoText(focused, modifiers, key, forms().Khongdinhdang);
        if (forms().Daxulyphim)
            return;
    }
    if (d.enterToGrid) {
        m_grid->setFocus();
        m_grid->goToColumn(C::TKno);
        focused = m_grid;
    }
    perform(d.action, focused, key);
}

void NapKeys::perform(NapKeyAction action, QWidget *focused, int key)
{
    const QString &mode = m_w->state().Txtchedorieng;
    const bool onGrid = controlName(focused) == m_grid->objectName();
    // Summary rows are not voucher lines, so summaryKey comes first, and true from it keeps the
    // key away from the line actions below. Actions it declines, such as Copy and Paste, still run
    // through the switch.
    if (onGrid && isSummaryEdit(mode) && summaryKey(action, key))
        return;
    switch (action) {
    case NapKeyAction::None:
        break;
    case NapKeyAction::ChoosePostingType:
        choosePostingType();
        break;
    case NapKeyAction::Copy:
        Copymomaytinh(onGrid && !m_lines->editor() ? m_grid : focused);
        break;
    case NapKeyAction::Paste:
        paste(focused);
        break;
    case NapKeyAction::PickPaymentOrders:
        if (m_paymentOrders)
            m_paymentOrders();
        break;
    case NapKeyAction::DeleteLine:
        m_lines->Xoadongchungtu();
        break;
    case NapKeyAction::FocusGrid:
        m_grid->setFocus();
        if (auto *list = m_w->findChild<QListWidget *>(QStringLiteral("ListloaibuttoanTS")))
            list->hide();
        break;
    case NapKeyAction::HideLookupGrid:
        if (focused)
            focused->hide();
        if (m_target)
            m_target->setFocus();
        break;
    case NapKeyAction::FocusPickTarget:
        if (m_target)
            m_target->setFocus();
        break;
    case NapKeyAction::ClearTypeBox:
        if (auto *box = qobject_cast<QLineEdit *>(focused))
            box->clear();
        break;
    case NapKeyAction::Clear:
        clear(focused);
        break;
    case NapKeyAction::Lookup:
        if (onGrid) {
            gridLookup();
        } else if (m_boxLookup) {
            // Set before the hook runs, because Odangnhap() tells the pick which control to fill.
            m_target = focused;
            m_boxLookup(focused);
        }
        break;
    case NapKeyAction::Fill:
        if (m_fill)
            m_fill(onGrid ? m_grid : focused);
        break;
    case NapKeyAction::PreviousVoucher:
    case NapKeyAction::NextVoucher:
        page(action == NapKeyAction::NextVoucher);
        break;
    case NapKeyAction::MoveLineUp:
    case NapKeyAction::MoveLineDown:
        if (onGrid)
            m_lines->moveLine(action == NapKeyAction::MoveLineUp);
        break;
    case NapKeyAction::Expand:
        if (onGrid) {
            if (isInEntry(mode))
                m_lines->expandKey(thaychutatKey(key));
        } else if (m_boxExpand) {
            m_boxExpand(focused, thaychutatKey(key));
        }
        break;
    }
}

void NapKeys::page(bool next)
{
    VoucherList &list = m_w->list();
    const int p = list.position(), n = list.count();
    // A step past either end does nothing. With 3 vouchers, position 2 has no next because 2 + 1 <
    // 3 fails, and position 0 has no previous because 0 >= 1 fails. Position -1 is refused both
    // ways.
    if (next ? (p >= 0 && p + 1 < n) : (p >= 1 && p < n)) {
        list.moveTo(next ? p + 1 : p - 1);
        m_w->Data1_Reposition();
    }
}

void NapKeys::paste(QWidget *focused)
{
    forms().Khongdinhdang = true;
    const QString text = QApplication::clipboard()->text();
    if (controlName(focused) == m_grid->objectName()) {
        if (!m_lines->editor() && m_grid->currentIndex().isValid())
            m_grid->edit(m_grid->currentIndex());
        focused = m_lines->editor();
    }
    keyInsert(focused, text);
    m_w->update();
}

void NapKeys::clear(QWidget *focused)
{
    const QString name = controlName(focused);
    if (name == m_grid->objectName()) {
        if (m_grid->currentIndex().isValid())
            clearGridCells(m_grid->currentIndex().column());
        return;
    }
    keySetText(qobject_cast<QLineEdit *>(focused), QString());
    // The summary's rows are all the summary state may change.
    if (!isSummaryEdit(m_w->state().Txtchedorieng))
        clearBoxGroup(name);
}

void NapKeys::clearGridCells(int column)
{
    int row = -1;
    m_lines->closeEditor(false);
    VoucherLine line = m_lines->currentLine(&row);
    if (!m_grid->lines()->line(row))
        return;   // the new-line row holds nothing yet
    const ClearGroup g = gridClearGroup(column);
    for (int c : g.columns)
        line.cell(c).clear();
    // Tygia and ChitieuNSCD are also fields of the line beside its cells, so emptying the listed
    // columns alone would leave their old values standing.
    if (g.boxes.contains(QStringLiteral("Txttygia")))
        line.Tygia = 0;
    if (g.boxes.contains(QStringLiteral("TxtchitieuNSCD")))
        line.ChitieuNSCD.clear();
    // For column 5 this is the grid's name followed by COT5COT. It is set first so that it is in
    // place when applyLine runs.
    m_w->entryState().Giatricu =
        m_grid->objectName() + QStringLiteral("COT") + QString::number(column) + QStringLiteral("COT");
    m_lines->applyLine(row, column, line);
}

void NapKeys::clearBoxGroup(const QString &name)
{
    const ClearGroup g = boxClearGroup(name);
    if (g.boxes.isEmpty())
        return;
    // Several boxes can share one of these names. The chiso property tells them apart, and only
    // those whose number equals the shared Chisodong are cleared; this branch leaves the voucher
    // lines alone.
    if (name.startsWith(QLatin1String("Mtxt"), Qt::CaseInsensitive)) {
        for (const QString &b : g.boxes)
            for (QLineEdit *box : m_w->findChildren<QLineEdit *>(b))
                if (box->property("chiso").toInt() == forms().Chisodong)
                    box->clear();
        return;
    }
    int row = -1;
    VoucherLine line = m_lines->currentLine(&row);
    // On the new-line row neither the line nor the rest of the group is emptied; the caller has
    // already cleared the focused box.
    if (!m_grid->lines()->line(row))
        return;
    for (int c : g.columns)
        line.cell(c).clear();
    // Field and box are emptied together so that the panel keeps agreeing with the line. A name
    // with no field in this chain only has its box cleared.
    for (const QString &b : g.boxes) {
        if (b == QLatin1String("TxtchitieuNSCD")) line.ChitieuNSCD.clear();
        else if (b == QLatin1String("TxtmucNSNN")) line.MucNSNN.clear();
        else if (b == QLatin1String("TxttieumucNSNN")) line.TieumucNSNN.clear();
        else if (b == QLatin1String("TxtchitieuNSNN")) line.ChitieuNSNN.clear();
        else if (b == QLatin1String("Txtloai")) line.Loai.clear();
        else if (b == QLatin1String("Txtkhoan")) line.Khoan.clear();
        else if (b == QLatin1String("Txtchitieuloaikhoan")) line.Chitieuloaikhoan.clear();
        if (auto *box = m_w->findChild<QLineEdit *>(b))
            box->clear();
    }
    m_lines->writeLine(row, line);
}
