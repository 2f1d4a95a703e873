#pragma once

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

signals:
    // The current line changed; -1 for none.
    void currentLineChanged(int row);

private:
    VoucherLinesModel *m_lines;
};
