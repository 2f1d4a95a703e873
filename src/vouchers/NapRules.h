#pragma once

#include <QString>

// What the voucher window decides, without the window.

// The user may change vouchers: the rights hold "Ks" and the books are not
// locked to 31 December of the fiscal year (*yearLocked tells the latter).
bool Duocsua(const QString &rights, const QString &Ngaykhoaso, const QString &Niendo, bool *yearLocked = nullptr);
QString yearLockedMessage(const QString &Niendo);

// A voucher may be edited or deleted: undated, or dated after the lock date.
bool afterLockDate(const QString &ngayct, const QString &Ngaykhoaso);

// Edit states (Txtchedorieng), compared without regard to case.
bool isViewing(const QString &mode);
bool isEntering(const QString &mode);   // "nap"
bool isEditing(const QString &mode);    // "sua"
bool isInEntry(const QString &mode);    // either of these
bool isSummaryEdit(const QString &mode);   // the summary's descriptions: ends in "suatonghopct"
// A list of marked vouchers: "kiemtra" (the data check) or "tracuu" (the search).
bool isMarkedListOrigin(const QString &origin);

// What the window shows of the list and the voucher in view.
struct BrowseView {
    QString mode = QStringLiteral("xem");
    QString origin;                // Txtkiemtra
    int count = 0;                 // vouchers listed
    bool duocSua = false;
    QString ngayct;                // date of the voucher shown
    QString Ngaykhoaso = QStringLiteral(" ");
};

struct CommandStates {
    bool add = false, edit = false, save = false, remove = false, print = false, search = false,
         close = false, summary = false;
};

// The buttons in viewing: the mode switch and then the voucher shown.
CommandStates viewingCommands(const BrowseView &v);

// Caption of the state label in viewing, by the list's origin.
QString viewingCaption(const QString &origin);

// "5/20": the record box (position 0-based, -1 for an empty list).
QString recordBoxText(int position, int count);
// The leading digits of the record box as a number (0 without any).
int recordBoxNumber(const QString &text);

// The line label: "Dòng : n" or "Dòng mới" on the new-line row (row -1).
QString lineLabel(int row);

// A reduction box clicked on a line: the box stays ticked only on a line
// with a budget item (numeric value above 0); then the flag follows it.
struct ReductionBox {
    bool ticked = false;
    bool writeFlag = false;
    int flag = 0;
};
ReductionBox reductionBox(const QString &budgetItem, bool ticked);
