#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The report grids of the budget report window as data: the columns of
// each grid, the grid of each type with its hidden columns, and colours.

struct GridColumn {
    QString caption;   // a run of blanks breaks the header into two lines
    QString field;     // bound column (the text twin of an amount)
};

struct GridDef {
    QString name;               // objectName of the grid
    QList<GridColumn> columns;
};

// The eleven report grids in design order.
const QList<GridDef> &reportGrids();
// The grid of that name (case ignored), nullptr when none.
const GridDef *gridDef(const QString &name);

// The grid that shows a type and the columns it hides for that type.
struct GridChoice {
    QString grid;          // "" for no type
    QList<int> hidden;     // column numbers counted from 0
    bool isValid() const { return !grid.isEmpty(); }
};
GridChoice Hienluoibaocao(const QString &type);

// Whether a grid is bound to the horizontal rows (DatachitietTHSNCT).
bool laLuoiNgang(const QString &grid);

// Background of the report grid by register; of the status labels by register.
QColor mauLuoi(const QString &book);
QColor mauTrangthai(const QString &book);
