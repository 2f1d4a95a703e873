#pragma once

#include "DataSetFixture.h"
#include "TestFolder.h"
#include "assets/ui/FrmTSCD.h"

#include <QPointer>
#include <QtCore/qnamespace.h>

class QAbstractItemView;
class QMdiArea;
class QTableView;
class QWidget;

// What the asset window tests share: a temporary data set, a user with the
// asset rights, recorded messages and a work area of the main window's size.
struct AssetWindowHarness {
    // False when the data set could not be made.
    bool start();
    // Closes the window (leaving any editing first) and frees everything.
    void finish();

    // The keyboard as a user has it: each key goes to the focus widget.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void command(Qt::Key letter);
    static void typeKeys(const QString &text);
    // A box clicked into, its text selected and typed over (emptied for "").
    static void typeOver(QWidget *box, const QString &typed);
    // The mouse as a user has it: a box clicked, or a cell of a grid.
    static void clickInto(QWidget *box);
    static void clickCell(QAbstractItemView *grid, int row, int column);
    // A cell clicked, typed over through its editor (F2, Ctrl+A) and
    // committed with Enter; "" empties it.
    static void typeCell(QTableView *grid, int row, int column, const QString &text);
    // A row selected by its record selector (the grid's row header).
    static void clickRowSelector(QTableView *grid, int row);
    // The window's work area made the active window (keys reach it only then).
    bool activate();

    DataSetFixture *data = nullptr;
    MessageRecorder *messages = nullptr;
    QMdiArea *area = nullptr;
    QPointer<FrmTSCD> window;
};
