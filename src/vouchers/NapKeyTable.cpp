/*
 * Decides what a key release does in voucher entry, without touching a control. napKeyAction first
 * settles Enter and amount typing, then picks an action from the key, the mode and the focused
 * control; carrying it out is left to the caller. Tenoentertruoc is the only state that lasts
 * between releases, so the same string must be passed each time. The two clear-group functions
 * tell which cells and boxes F4 empties together.
 */
#include "vouchers/NapKeyTable.h"

#include "vouchers/AmountCells.h"
#include "vouchers/NameIn.h"
#include "vouchers/NapRules.h"

#include <QStringList>

namespace {
bool is(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Top-row digits count only without Shift, which turns them into other characters; keypad digits
// count whatever the Shift state.
bool isAmountKey(const NapKeyInput &in)
{
    const int k = in.key;
    return (k >= Qt::Key_0 && k <= Qt::Key_9 && (in.keypad || !(in.shift & ShiftKey))) || k == Qt::Key_Delete
        || k == Qt::Key_Backspace || k == Qt::Key_Period || k == Qt::Key_Comma;
}

// The prefix test also accepts names with more text after MtxtStrsotienvnd; in the line grid the
// current column decides.
bool amountStepApplies(const NapKeyInput &in)
{
    if (in.noRegroup || !isInEntry(in.mode))
        return false;
    if (in.control.startsWith(QLatin1String("MtxtStrsotienvnd"), Qt::CaseInsensitive))
        return true;
    return isLineGrid(in.control) && isAmountColumn(in.gridColumn);
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

bool isLineGrid(const QString &control)
{
    return is(control, "DBGridchitietct");
}

bool isLookupGrid(const QString &control)
{
    return control.startsWith(QLatin1String("DBGrid"), Qt::CaseInsensitive) && !isLineGrid(control);
}

bool isHeaderBox(const QString &control)
{
    static const QStringList names = {"TxtloaiCT", "Txtsoct", "txtSohieuct", "Txtngayct", "Txtngaynhap",
                                      "Txtsoctgoc", "Txtnguoigiaodich", "Txtnoidunggiaodich", "Txtdiachidienthoai",
                                      "Txttennganhang", "Txttaikhoan", "Txtmasonsnn", "Txtmakhobac"};
    return names.contains(control, Qt::CaseInsensitive);
}

NapKeyDecision napKeyAction(const NapKeyInput &in, QString &Tenoentertruoc)
{
    NapKeyDecision d;
    const QString &mode = in.mode;
    if (isEnter(in.key)) {
        if (is(in.control, "ListloaibuttoanTS")) {
            d.action = NapKeyAction::ChoosePostingType;
            return d;
        }
        if (isHeaderBox(in.control)) {
            // The first Enter only remembers the box; a second one in the same box asks for the
            // grid, provided the grid can take the cursor. Either way the switch below still sets
            // Expand.
            if (Tenoentertruoc.compare(in.control, Qt::CaseInsensitive) == 0 && in.gridReady)
                d.enterToGrid = true;
            else
                Tenoentertruoc = in.control;
        }
    } else {
        d.amountStep = amountStepApplies(in);
        // Returning here leaves the action at None, so a comma typed in an amount never reaches
        // Expand below. Other keys, such as F4, go on to the switch with amountStep still set.
        if (d.amountStep && isAmountKey(in))
            return d;   // the regrouping ends the handling
        // A key that gets this far breaks the pair, so the next Enter in a header box counts as a
        // first one again.
        Tenoentertruoc.clear();
    }

    switch (in.key) {
    case Qt::Key_F8:
        d.action = NapKeyAction::Copy;
        break;
    case Qt::Key_F9:
        // The prefix covers the line grid and the look-up grids alike.
        if ((in.textBox || in.control.startsWith(QLatin1String("dbgrid"), Qt::CaseInsensitive)) && isInEntry(mode))
            d.action = NapKeyAction::Paste;
        break;
    case Qt::Key_F7:
        if (isInEntry(mode) && !in.paymentOrderType)
            d.action = NapKeyAction::PickPaymentOrders;
        break;
    case Qt::Key_D:
        // An equality, not a bit test: with Alt held as well the sum is 7 and no line is deleted.
        if (in.shift == (ShiftKey | CtrlKey) && isInEntry(mode))
            d.action = NapKeyAction::DeleteLine;
        break;
    case Qt::Key_Escape:
        // The order is a priority: a pending pick is answered only when neither the posting-type
        // list nor a look-up grid has the focus.
        if (is(in.control, "ListloaibuttoanTS"))
            d.action = NapKeyAction::FocusGrid;
        else if (isLookupGrid(in.control))
            d.action = NapKeyAction::HideLookupGrid;
        else if (in.pickPending)
            d.action = NapKeyAction::FocusPickTarget;
        break;
    case Qt::Key_F4:
        // The unlocked type box is cleared in any mode; once locked it falls to the second test,
        // which needs entry or a summary edit.
        if (is(in.control, "TxtloaiCT") && !in.locked)
            d.action = NapKeyAction::ClearTypeBox;
        else if (isInEntry(mode) || mode.endsWith(QLatin1String("suatonghopct"), Qt::CaseInsensitive))
            d.action = NapKeyAction::Clear;
        break;
    case Qt::Key_F5:
        d.action = NapKeyAction::Lookup;
        break;
    case Qt::Key_F6:
        if (isInEntry(mode))
            d.action = NapKeyAction::Fill;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // In a look-up grid the page keys give no action, so paging there does not change the
        // voucher.
        if (isViewing(mode) && !isLookupGrid(in.control))
            d.action = in.key == Qt::Key_PageUp ? NapKeyAction::PreviousVoucher : NapKeyAction::NextVoucher;
        break;
    case Qt::Key_L:
    case Qt::Key_X:
        // Any mode but viewing will do, which is wider than isInEntry: a summary edit passes too.
        if (!isViewing(mode) && in.shift == CtrlKey)
            d.action = in.key == Qt::Key_L ? NapKeyAction::MoveLineUp : NapKeyAction::MoveLineDown;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Comma:
        d.action = NapKeyAction::Expand;
        break;
    default:
        break;
    }
    return d;
}

// Cells that belong together are emptied as one: F4 in column 4 gives columns 3 and 4 with both of
// their bank boxes. A column without a group gives just itself and no boxes.
ClearGroup gridClearGroup(int column)
{
    switch (column) {
    case 13: case 17:
        return {{13, 17}, {QStringLiteral("Txttygia")}};
    case 3: case 4:
        return {{3, 4}, {QStringLiteral("TxtTennganhangno"), QStringLiteral("TxtSHtaikhoannganhangno")}};
    case 10: case 11:
        return {{10, 11}, {QStringLiteral("TxtTennganhangco"), QStringLiteral("TxtSHtaikhoannganhangco")}};
    case 15: case 16:
        return {{15, 16},
                {QStringLiteral("TxtmucNSCD"), QStringLiteral("TxttieumucNSCD"), QStringLiteral("TxtchitieuNSCD")}};
    default:
        return {{column}, {}};
    }
}

// The three groups with grid columns repeat those of gridClearGroup, so F4 empties the same set
// from a box as from a cell; change both together. The other groups hold boxes only.
ClearGroup boxClearGroup(const QString &box)
{
    if (nameIn(box, {"TxtTennganhangco", "TxtSHtaikhoannganhangco"}))
        return {{10, 11}, {QStringLiteral("TxtTennganhangco"), QStringLiteral("TxtSHtaikhoannganhangco")}};
    if (nameIn(box, {"TxtTennganhangno", "TxtSHtaikhoannganhangno"}))
        return {{3, 4}, {QStringLiteral("TxtTennganhangno"), QStringLiteral("TxtSHtaikhoannganhangno")}};
    if (nameIn(box, {"TxtmucNSCD", "TxttieumucNSCD", "TxtchitieuNSCD"}))
        return {{15, 16},
                {QStringLiteral("TxtmucNSCD"), QStringLiteral("TxttieumucNSCD"), QStringLiteral("TxtchitieuNSCD")}};
    if (nameIn(box, {"TxtmucNSNN", "TxttieumucNSNN", "TxtchitieuNSNN"}))
        return {{}, {QStringLiteral("TxtmucNSNN"), QStringLiteral("TxttieumucNSNN"), QStringLiteral("TxtchitieuNSNN")}};
    if (nameIn(box, {"Txtloai", "Txtkhoan", "Txtchitieuloaikhoan"}))
        return {{}, {QStringLiteral("Txtloai"), QStringLiteral("Txtkhoan"), QStringLiteral("Txtchitieuloaikhoan")}};
    if (nameIn(box, {"MtxtmucNSCD", "MtxttieumucNSCD", "MtxtchitieuNSCD"}))
        return {{}, {QStringLiteral("MtxtmucNSCD"), QStringLiteral("MtxttieumucNSCD"), QStringLiteral("MtxtchitieuNSCD")}};
    if (nameIn(box, {"MtxtSHtaikhoannganhangnoco", "Mtxttennganhangnoco"}))
        return {{}, {QStringLiteral("MtxtSHtaikhoannganhangnoco"), QStringLiteral("Mtxttennganhangnoco")}};
    return {};
}
