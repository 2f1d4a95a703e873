#pragma once

#include "vouchers/VoucherRecords.h"

#include <QAbstractTableModel>
#include <QVector>

// The lines of the voucher shown, one row per line, the grid's columns by
// LineColumn. Read only while viewing.
class VoucherLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VoucherLinesModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setLines(QVector<VoucherLine> lines);
    const QVector<VoucherLine> &lines() const { return m_lines; }
    const VoucherLine *line(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<VoucherLine> m_lines;
};
