#pragma once

#include "TestFolder.h"
#include "budget/ui/FrmNSCD.h"

#include <QPointer>

class QMdiArea;

// What the budget report window tests share: a user with the budget rights,
// recorded messages, a work area, and the window opened by its command
// (the caller installs the commands and any hooks first).
struct BudgetWindowHarness {
    // False when the window did not open; `rights` is the user's.
    bool open(const QString &rights = QStringLiteral("QKs-Ts-Ns"));
    // Back to viewing, closes the window, frees the area and the messages,
    // removes the command's opener.
    void close();

    MessageRecorder *messages = nullptr;
    QMdiArea *area = nullptr;
    QPointer<FrmNSCD> window;
};
