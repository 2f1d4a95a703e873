#pragma once

#include "vouchers/VoucherRecords.h"

#include <QAbstractTableModel>
#include <QVector>

// The lines of the voucher shown, one row per line, the grid's columns by
// LineColumn. Read only while viewing; in entry a new-line row follows
// the lines and the cells are editable.
class VoucherLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VoucherLinesModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setLines(QVector<VoucherLine> lines);
    const QVector<VoucherLine> &lines() const { return m_lines; }
    const VoucherLine *line(int row) const;
    void setEntry(bool entry);
    bool entry() const { return m_entry; }
    // Replaces the line of a row; the new-line row gets a line of its own.
    void setLine(int row, const VoucherLine &line);
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // In entry: a cell written as it is (a pick's write-back); the window
    // then runs the cell rules on the line.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<VoucherLine> m_lines;
    bool m_entry = false;
};
