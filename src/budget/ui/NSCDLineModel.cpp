/*
 * Leaves both editing decisions to the callbacks given to setEditing(): flags() asks whether a
 * cell takes typing, and setData() passes the text to the writer. Without them no cell is made
 * editable here.
 */
#include "budget/ui/NSCDLineModel.h"

void NSCDLineModel::setEditing(Typable typable, Writer writer)
{
    m_typable = std::move(typable);
    m_writer = std::move(writer);
}

Qt::ItemFlags NSCDLineModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = RecordsetModel::flags(index);
    if (index.isValid() && m_typable && m_typable(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool NSCDLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_writer)
        return false;
    // The writer may reload the lines: the model is told after it returns.
    const bool written = m_writer(index.row(), index.column(), value.toString());
    // One typed value may change other lines, so the whole grid is repainted.
    if (written && rowCount() > 0)
        emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1));
    return written;
}
