/*
 * Shows an AssetList as a flat grid of two columns, reading each cell from the list on demand, so
 * reset() has to follow a reopening of the list.
 */
#include "assets/AssetListModel.h"

#include "assets/AssetList.h"

void AssetListModel::reset()
{
    beginResetModel();
    endResetModel();
}

int AssetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_list->count();
}

int AssetListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant AssetListModel::data(const QModelIndex &index, int role) const
{
    // A view may still ask for a row of the longer list it showed before; such a row gets an empty
    // value.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_list->count())
        return {};
    const AssetListRow &r = m_list->row(index.row());
    return index.column() == 0 ? r.tents : r.sohieuts;
}

QVariant AssetListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Tên Tài sản") : QStringLiteral("Số hiệu Tài sản");
    return QAbstractTableModel::headerData(section, orientation, role);
}
