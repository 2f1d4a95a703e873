/*
 * Shows a Recordset as a Qt table, reading each cell from it on demand instead of copying rows.
 * The recordset has one current row, so data moves it for a read and then puts it back. Changes
 * made to the recordset reach the views when reset or rowChanged is called.
 */
#include "common/RecordsetModel.h"

void RecordsetModel::setSource(Recordset *rs, const QList<CotThamkhao> &columns)
{
    beginResetModel();
    // Only the pointer is kept, so the recordset must outlive its use here; null gives an empty
    // table.
    m_rs = rs;
    m_columns = columns;
    endResetModel();
}

void RecordsetModel::reset()
{
    beginResetModel();
    endResetModel();
}

void RecordsetModel::rowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rs ? 0 : m_rs->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!m_rs || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Without saving and restoring the position, merely painting a view would move the recordset's
    // current row.
    const int saved = m_rs->bookmark();
    m_rs->setBookmark(index.row());
    // textCot is given column numbers counted from 1, the model counts from 0.
    const QString text = textCot(*m_rs, m_columns, index.column() + 1);
    m_rs->setBookmark(saved);
    return text;
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns.at(section).heading;
}

bool RecordsetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if ((role != Qt::EditRole && role != Qt::DisplayRole) || orientation != Qt::Horizontal || section < 0
        || section >= m_columns.size())
        return false;
    m_columns[section].heading = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}
