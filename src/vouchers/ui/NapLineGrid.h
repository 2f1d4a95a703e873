#pragma once

#include "vouchers/GridRules.h"
#include "vouchers/NapState.h"

#include <QTableView>

class VoucherLinesModel;

// The line grid DBGridchitietct over the lines of the voucher shown.
class NapLineGrid : public QTableView {
    Q_OBJECT
public:
    explicit NapLineGrid(VoucherLinesModel *lines, QWidget *parent = nullptr);
    VoucherLinesModel *lines() const { return m_lines; }
    // Column widths of a load (twips); hidden columns get 0.
    void applyWidths(const GridWidths &widths);
    // Makes a column of the current line current (a new-line row when empty).
    void goToColumn(LineColumn column);
    void setEditable(bool editable);

    // Brings the current column's group of columns into view.
    void Hiennhomcot();
    // Not while a press on the grid waits for its cell (see pressWaiting).
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    // The current line changed; -1 for none.
    void currentLineChanged(int row);
    // The current cell moved (rows and columns, -1 for none).
    void cellMoved(int previousRow, int previousColumn, int row, int column);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void storeWidths();
    // A press on the grid is under way and has not reached the grid yet:
    // the keyboard moving to the grid ran a box's leave rule first. The
    // view stays as the user saw it, so the press takes the cell under it.
    bool pressWaiting() const;

    VoucherLinesModel *m_lines;
    ColumnGroups m_groups;
    bool m_applyingWidths = false;   // the widths of a load, not a user's resize
    bool m_clicking = false;
};
