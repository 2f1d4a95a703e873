#pragma once

#include <QColor>
#include <QHash>
#include <QWidget>

#include <functional>

class QTableView;
class Recordset;
class RecordsetModel;

// The eleven report grids, one above the other in the same place; at most
// one shows. Each has its fixed columns; the lines come from a recordset
// the window owns.
class NSCDReportGrids : public QWidget {
    Q_OBJECT
public:
    explicit NSCDReportGrids(QWidget *parent = nullptr);
    // Shows the grid for a type over the report's lines (Hienluoibaocao); hides
    // every grid for a type without one. Returns the grid shown ("" none).
    QString show(const QString &type, Recordset *lines, const QColor &background);
    // Shows or hides the grid of that name (Lammoiluoi).
    void Lammoiluoi(const QString &grid, bool visible);
    QTableView *grid(const QString &name) const;
    QTableView *shown() const;
    // How the grids take typing: which cells, and what writes a typed value.
    void setEditing(std::function<bool(int row, int column)> typable,
                    std::function<bool(int row, int column, const QString &typed)> writer);

private:
    QHash<QString, QTableView *> m_grids;       // by lower-case name
    QHash<QTableView *, RecordsetModel *> m_models;
};
