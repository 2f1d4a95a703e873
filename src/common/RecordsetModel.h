#pragma once

#include "common/Thamkhao.h"

#include <QAbstractTableModel>

// A read-only table model over a recordset: one column per list column.
// The recordset is not owned; reset() after it changed.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setSource(Recordset *rs, const QList<CotThamkhao> &columns);
    Recordset *source() const { return m_rs; }
    void reset();
    void rowChanged(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column's heading (horizontal, display role).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    Recordset *m_rs = nullptr;
    QList<CotThamkhao> m_columns;
};
