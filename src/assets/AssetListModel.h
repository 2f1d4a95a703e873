#pragma once

#include <QAbstractTableModel>

class AssetList;

// The asset list grid's model: "Tên Tài sản" and "Số hiệu Tài sản" of the
// rows of an AssetList (not owned; reset() after it was reopened).
class AssetListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AssetListModel(const AssetList *list, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_list(list) {}
    void reset();
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const AssetList *m_list;
};
