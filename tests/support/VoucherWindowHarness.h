#pragma once

#include "DataSetFixture.h"

#include "vouchers/VoucherRecords.h"
#include "vouchers/ui/FrmNap.h"

#include <QPointer>
#include <QSize>

#include <functional>

class NapLineGrid;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QWidget;

// What a voucher-window test asks of its set-up.
struct VoucherWindowSetup {
    // Reference rows the loaded lists must hold: run on the fresh data set
    // before the lists are read.
    std::function<bool()> seed = {};
    QSize area{1200, 700};
    bool activeArea = false;   // wait until the work area is the active window
    bool thisYear = false;     // the fiscal year is the current year
};

// The common ground of the tests that drive the voucher window: a fresh
// data set with its reference lists loaded, a user who may enter vouchers,
// a message recorder and a shown work area; the window once opened.
// A test class takes it as a second base (after QObject), calls start() in
// init() and finish() in cleanup().
class VoucherWindowHarness {
protected:
    // Fails (with a warning that says the step) when any step fails.
    bool start(const VoucherWindowSetup &setup = {});
    // Closes the window, drops the work area, the recorder and the data set,
    // and resets the voucher state and the hooks the windows' tests replace.
    void finish();
    // The user and the unit's options the tests work with (again after a
    // year switch, which reads the unit's options).
    static void useTestSettings();

    FrmNap *openWindow();
    // Three payment vouchers, PC 1 to PC 3, one line each; the window
    // opened viewing PC 2. False on failure.
    [[nodiscard]] bool openOnSecondOfThreePayments();
    // The window opened entering a voucher ("nap") whose work table holds
    // one line: 6612 / 1111, "Chi", 2.000. Its line grid, null on failure.
    NapLineGrid *openEnteringOneLine();
    template <class T> T *child(const char *name) const
    {
        return m_window ? m_window->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    QString text(const char *name) const;
    QPushButton *button(const char *name) const;
    // The box of the business panel now shown.
    QLineEdit *panelBox(const char *name) const;
    // A command pressed by its Alt+letter from whatever has the keyboard, as
    // a user presses it; true once the button was pressed and its command ran.
    [[nodiscard]] bool pressCommand(const char *name, Qt::Key letter);
    static void enter(QWidget *w);
    // The next pick list that opens takes the row it stands on (*chose tells).
    static void chooseInNextPickList(bool *chose);
    // The box left: the keyboard goes to another control of its window (one
    // with no rules of its own), as a user's click or Tab sends it.
    static void leave(QWidget *w, Qt::FocusReason reason = Qt::MouseFocusReason);

    // Line grid cells: the editor of a cell, and a text typed into it with Enter.
    NapLineGrid *lineGrid() const;
    QLineEdit *openEditor(int row, LineColumn column);
    bool type(int row, LineColumn column, const QString &text);
    // A click (a press and a release) on a cell of the line grid: true when
    // the cell is then current and the grid has the keyboard. typeCell: then
    // the text typed key by key and Enter.
    bool clickCell(int row, LineColumn column);
    bool typeCell(int row, LineColumn column, const QString &text);

    DataSetFixture *m_data = nullptr;
    MessageRecorder *m_messages = nullptr;
    QMdiArea *m_area = nullptr;
    QPointer<FrmNap> m_window;
};
