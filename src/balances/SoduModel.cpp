/*
 * Keeps the grid's rows in memory with a parallel dirty flag for each row and a list of ids to
 * delete, so that luu hands just the pending work to ghiSodu. A successful nap replaces all of
 * this. Cell edits go through setData into datDong, which marks the row and emits the signals.
 * m_rows and m_dirty must change together, since a row and its flag share one index.
 */
#include "balances/SoduModel.h"

#include "platform/db/Database.h"

SoduModel::SoduModel(QObject *parent) : QAbstractTableModel(parent) {}

bool SoduModel::nap(Database &db, const Boloc &loc, QString *error)
{
    // Read into a local list first: a failed read returns before the reset and leaves the rows and
    // pending changes as they were.
    QVector<DongSodu> rows;
    if (!docSodu(db, loc, &rows, error))
        return false;
    beginResetModel();
    m_rows = rows;
    m_dirty = QVector<bool>(m_rows.size(), false);
    m_deleted.clear();
    m_loc = loc;
    endResetModel();
    emit tongThaydoi();
    return true;
}

int SoduModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SoduModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : SoCotSodu;
}

QVariant SoduModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows.at(index.row()).cot(index.column());
    if (role == Qt::TextAlignmentRole && index.column() >= CotVndno && index.column() <= CotNgoaiteco)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant SoduModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return tieudeCotSodu(section);
    return {};
}

Qt::ItemFlags SoduModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SoduModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size())
        return false;
    DongSodu r = m_rows.at(index.row());
    r.datCot(index.column(), value.toString());
    datDong(index.row(), r);
    return true;
}

void SoduModel::datDong(int row, const DongSodu &value)
{
    // Writing back an equal row marks nothing and emits nothing.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row) == value)
        return;
    m_rows[row] = value;
    m_dirty[row] = true;
    emit dataChanged(index(row, 0), index(row, SoCotSodu - 1));
    emit tongThaydoi();
}

int SoduModel::themDong(const DongSodu &value)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(value);
    // A copied row may carry the id of its source; 0 makes luu insert it instead of overwriting
    // that source.
    m_rows.last().id = 0;
    m_dirty.append(true);
    endInsertRows();
    emit tongThaydoi();
    return row;
}

void SoduModel::xoaDong(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    // A row with id 0 is not in the file yet, so removing it leaves nothing to delete there.
    if (m_rows.at(row).id != 0)
        m_deleted.append(m_rows.at(row).id);
    m_rows.removeAt(row);
    m_dirty.removeAt(row);
    endRemoveRows();
    emit tongThaydoi();
}

QList<int> SoduModel::dongThaydoi() const
{
    QList<int> rows;
    for (int i = 0; i < m_dirty.size(); ++i)
        if (m_dirty.at(i))
            rows << i;
    return rows;
}

bool SoduModel::luu(Database &db, QString *error)
{
    const QList<int> rows = dongThaydoi();
    QVector<DongSodu> changed;
    for (int r : rows)
        changed << m_rows.at(r);
    if (!ghiSodu(db, changed, m_deleted, error))
        return false;
    // ghiSodu gave the inserted rows their ids in the copies, and changed.at(i) belongs to row
    // rows.at(i). Without copying the ids back, a later edit of a new row would insert it a second
    // time.
    for (int i = 0; i < rows.size(); ++i)
        m_rows[rows.at(i)].id = changed.at(i).id;
    m_dirty.fill(false);
    m_deleted.clear();
    return true;
}

int SoduModel::timDong(const QString &matk, const QString &strno, const QString &strco) const
{
    // Whole texts are compared, the amounts as text and not as numbers, so the same amount grouped
    // differently does not match.
    auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (int i = 0; i < m_rows.size(); ++i) {
        const DongSodu &r = m_rows.at(i);
        if (same(r.matk, matk) && same(r.strvndno, strno) && same(r.strvndco, strco))
            return i;
    }
    return -1;
}
