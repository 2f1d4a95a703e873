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
    // False when the window did not open; `rights` is the user's,
    // `doubleEntry` whether the working unit keeps double-entry accounts.
    bool open(const QString &rights = QStringLiteral("QKs-Ts-Ns"), bool doubleEntry = true);
    // A data set's seed: three reports (two B07-, one B15-), a chart of
    // items 01, 22 and 31 with their indicators, two units and a district
    // office as the working unit.
    static bool seedReports();
    // Back to viewing, closes the window, frees the area and the messages,
    // removes the command's opener.
    void close();

    // The window's controls by objectName.
    template <class T> T *child(const char *name) const { return window->findChild<T *>(QLatin1String(name)); }
    QLineEdit *box(const char *name) const { return child<QLineEdit>(name); }
    QString text(const char *name) const { return box(name)->text(); }

    // What a user does, sent as the keyboard or the mouse sends it:
    // a key (Alt+letter too) to the focus widget, text typed there,
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) const;
    void typeKeys(const QString &text) const;
    // the caret put in a box with the mouse (false when it did not get the keyboard),
    bool clickInto(QWidget *box) const;
    bool clickInto(const char *name) const { return clickInto(child<QWidget>(name)); }
    // the text of a box replaced by typing (selected with Ctrl+A, then typed),
    void retype(const char *name, const QString &typed) const;
    // a button pressed by its access key, or with the mouse when it has none;
    // false when it was not pressed (off, or its key reached another).
    bool press(const char *name) const;
    // Types a position into the record box mrecnum and Enter.
    void typeRecord(const QString &position) const;
    // Picks `entry` in a drop-down list from the keyboard: the list is reached
    // with Tab from the box before it (an editable one with the mouse), opened
    // with Alt+Down and the entry taken with the arrows and Enter; false when
    // it is not listed or the list cannot be reached.
    bool choose(const char *combo, const QString &entry) const;
    // Types a unit name into Mtxttendonvi and Enter.
    void typeUnit(const QString &typed) const;
    // The report grid on show (null when none).
    QTableView *shownReportGrid() const;
    // Puts the report grid's current cell on (row, column) with the mouse.
    bool clickCell(int row, int column) const;
    // Types `typed` into that cell and Enter.
    bool typeCell(int row, int column, const QString &typed) const;
    // The row of a vertical report's item and sub-item in the grid on show (-1 none).
    int itemRow(const QString &item, const QString &subItem = QStringLiteral("00")) const;

    MessageRecorder *messages = nullptr;
    QMdiArea *area = nullptr;
    QPointer<FrmNSCD> window;
};
