#include "vouchers/VoucherLinesModel.h"

void VoucherLinesModel::setLines(QVector<VoucherLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

const VoucherLine *VoucherLinesModel::line(int row) const
{
    return row >= 0 && row < m_lines.size() ? &m_lines.at(row) : nullptr;
}

int VoucherLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int VoucherLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kLineColumns;
}

QVariant VoucherLinesModel::data(const QModelIndex &index, int role) const
{
    const VoucherLine *l = line(index.row());
    if (!l || index.column() < 0 || index.column() >= kLineColumns)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return l->cells[size_t(index.column())];
    if (role == Qt::TextAlignmentRole) {
        switch (LineColumn(index.column())) {
        case LineColumn::SotienVND: case LineColumn::Tygia: case LineColumn::Sotienngoaite:
        case LineColumn::Soluong: case LineColumn::Dongia:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    return {};
}

QVariant VoucherLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kLineColumns)
        return QString::fromUtf8(lineColumn(section).caption);
    return QAbstractTableModel::headerData(section, orientation, role);
}
