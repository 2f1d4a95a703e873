#pragma once

#include "TestFolder.h"
#include "budget/ui/FrmNSCD.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class QMdiArea;
class QTableView;

// What the budget report window tests share: a user with the budget rights,
// recorded messages, a work area, and the window opened by its command
// (the caller installs the commands and any hooks first).
struct BudgetWindowHarness {
    // False when the window did not open; `rights` is the user's.
    bool open(const QString &rights = QStringLiteral("QKs-Ts-Ns"));
    // Back to viewing, closes the window, frees the area and the messages,
    // removes the command's opener.
    void close();

    // The window's controls by objectName.
    template <class T> T *child(const char *name) const { return window->findChild<T *>(QLatin1String(name)); }
    QLineEdit *box(const char *name) const { return child<QLineEdit>(name); }
    QString text(const char *name) const { return box(name)->text(); }
    void click(const char *name) const { child<QPushButton>(name)->click(); }
    // Types a position into the record box mrecnum and Enter.
    void typeRecord(const QString &position) const;
    // Picks `entry` in a combo box as the user does; false when it is not listed.
    bool choose(const char *combo, const QString &entry) const;
    // Types a unit name into Mtxttendonvi and Enter.
    void typeUnit(const QString &typed) const;
    // The report grid on show (null when none).
    QTableView *shownReportGrid() const;

    MessageRecorder *messages = nullptr;
    QMdiArea *area = nullptr;
    QPointer<FrmNSCD> window;
};
