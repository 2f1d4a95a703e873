#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The key scheme of the voucher-entry window: what a key release does, by
// the key, its Shift state, the edit state and the focused control.

// What a key release leads to.
enum class NapKeyAction {
    None,
    ChoosePostingType,   // Enter in the posting-type list
    Copy,                // F8
    Paste,               // F9
    PickPaymentOrders,   // F7
    DeleteLine,          // Ctrl+Shift+D
    FocusGrid,           // Esc in the posting-type list
    HideLookupGrid,      // Esc in a look-up grid
    FocusPickTarget,     // Esc after an unanswered pick
    ClearTypeBox,        // F4 in the unlocked voucher-type box
    Clear,               // F4 on a box or the grid
    Lookup,              // F5
    Fill,                // F6
    PreviousVoucher,     // PgUp
    NextVoucher,         // PgDn
    MoveLineUp,          // Ctrl+L
    MoveLineDown,        // Ctrl+X
    Expand,              // Enter, Space, comma
};

// Shift state as the sum of 1 (Shift), 2 (Ctrl) and 4 (Alt).
enum NapShift { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

struct NapKeyInput {
    int key = 0;                 // Qt key code
    int shift = 0;               // NapShift sum
    bool keypad = false;         // the key came from the keypad
    QString mode;                // Txtchedorieng
    QString control;             // objectName of the focused control
    bool textBox = false;        // the focused control is a text box
    bool locked = false;         // ... and it is locked
    int gridColumn = -1;         // current column of the line grid
    bool noRegroup = false;      // Khongdinhdang
    bool paymentOrderType = false;   // the voucher type is "Lập phiếu UNC"
    bool pickPending = false;        // Ketqua1 holds the open-list marker
    bool gridReady = false;          // the line grid can take the cursor
};

struct NapKeyDecision {
    bool enterToGrid = false;    // second Enter in a header box: grid, column "TK nợ"
    bool amountStep = false;     // hand the key to the amount regrouping first
    NapKeyAction action = NapKeyAction::None;
};

// The dispatch of one key release. Tenoentertruoc is the header box in
// which Enter was released last; it is kept here.
NapKeyDecision napKeyAction(const NapKeyInput &in, QString &Tenoentertruoc);

// Controls the table names.
bool isLineGrid(const QString &control);
bool isLookupGrid(const QString &control);   // another "DBGrid*" control
bool isHeaderBox(const QString &control);    // the thirteen header boxes

// F4: the grid columns emptied with the current one (itself included)
// and the line boxes emptied with it.
struct ClearGroup {
    QList<int> columns;
    QStringList boxes;
};
ClearGroup gridClearGroup(int column);
// F4 on a box of the line strip or the business panel: the boxes and grid
// columns of its group; empty for a box without a group.
ClearGroup boxClearGroup(const QString &box);
