/*
 * Feeds the lines of a voucher to a grid and, in entry, adds one more row below them for a line
 * not made yet. An edit enters through setData, which changes one cell in a copy of the line and
 * hands it to setLine. That replaces an existing line, or turns the extra row into a real line
 * completed from m_typed. The row count, the flags and the shown values all depend on m_entry, so
 * a change of mode resets the whole model.
 */
#include "vouchers/VoucherLinesModel.h"

void VoucherLinesModel::setLines(QVector<VoucherLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

const VoucherLine *VoucherLinesModel::line(int row) const
{
    // The new-line row also answers nullptr, which is how setData and data recognise it. The
    // pointer leads into m_lines, so it must not be kept across setLines or a line being added.
    return row >= 0 && row < m_lines.size() ? &m_lines.at(row) : nullptr;
}

void VoucherLinesModel::setEntry(bool entry)
{
    // Setting the mode it already has must do nothing, since going on would throw away what was
    // typed for the new line.
    if (entry == m_entry)
        return;
    beginResetModel();
    m_entry = entry;
    m_typed = VoucherLine();
    endResetModel();
}

void VoucherLinesModel::setLine(int row, const VoucherLine &line)
{
    // With 3 lines in entry, rows 0 to 2 are replaced and row 3 becomes a fourth line. Other rows
    // are ignored, as is row 3 while viewing.
    if (row >= 0 && row < m_lines.size()) {
        m_lines[row] = line;
        emit dataChanged(index(row, 0), index(row, kLineColumns - 1));
    } else if (row == m_lines.size() && m_entry) {
        VoucherLine made = line;
        // The merge reads m_typed, so it has to come before the reset on the next line.
        takeTyped(made);
        m_typed = VoucherLine();
        // Views already count the new-line row as `row`, so the row announced as inserted is the
        // fresh blank one below it. The made line only changes the content of `row`, which the
        // dataChanged afterwards reports.
        beginInsertRows({}, row + 1, row + 1);
        m_lines.append(made);
        endInsertRows();
        emit dataChanged(index(row, 0), index(row, kLineColumns - 1));
    }
}

void VoucherLinesModel::setTyped(const VoucherLine &typed)
{
    if (!m_entry)
        return;
    m_typed = typed;
    const int row = newLineRow();
    emit dataChanged(index(row, 0), index(row, kLineColumns - 1));
}

void VoucherLinesModel::takeTyped(VoucherLine &line) const
{
    const auto take = [](QString &into, const QString &typed) {
        if (into.isEmpty())
            into = typed;
    };
    // Only an empty text or a zero id is filled in, so values the line brings itself win. Amounts,
    // description and accounting codes are not carried over.
    for (LineColumn c : {LineColumn::MucCD, LineColumn::TieumucCD, LineColumn::NHno, LineColumn::TaikhoanNHno,
                         LineColumn::NHco, LineColumn::TaikhoanNHco})
        take(line.cell(c), m_typed.cell(c));
    take(line.ChitieuNSCD, m_typed.ChitieuNSCD);
    take(line.MucNSNN, m_typed.MucNSNN);
    take(line.TieumucNSNN, m_typed.TieumucNSNN);
    take(line.ChitieuNSNN, m_typed.ChitieuNSNN);
    take(line.Loai, m_typed.Loai);
    take(line.Khoan, m_typed.Khoan);
    take(line.Chitieuloaikhoan, m_typed.Chitieuloaikhoan);
    if (!line.idNSCD)
        line.idNSCD = m_typed.idNSCD;
    if (!line.idNSNN)
        line.idNSNN = m_typed.idNSNN;
}

bool VoucherLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_entry || role != Qt::EditRole || !index.isValid() || index.column() >= kLineColumns)
        return false;
    const VoucherLine *current = line(index.row());
    // On the new-line row the edit starts from a blank line and setLine adds the typed values.
    // Writing an empty text into a bank or budget cell there therefore still ends with the typed
    // one.
    VoucherLine l = current ? *current : VoucherLine();
    l.cell(index.column()) = value.toString();
    setLine(index.row(), l);
    return true;
}

Qt::ItemFlags VoucherLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    return m_entry && index.isValid() ? f | Qt::ItemIsEditable : f;
}

int VoucherLinesModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0; the same holds for the columns.
    return parent.isValid() ? 0 : int(m_lines.size()) + (m_entry ? 1 : 0);
}

int VoucherLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kLineColumns;
}

QVariant VoucherLinesModel::data(const QModelIndex &index, int role) const
{
    if (index.column() < 0 || index.column() >= kLineColumns)
        return {};
    const VoucherLine *l = line(index.row());
    // The new-line row shows the typed values for display and editing only; it gets no alignment,
    // even in the amount columns.
    if (!l)
        return m_entry && index.row() == m_lines.size() && (role == Qt::DisplayRole || role == Qt::EditRole)
            ? QVariant(m_typed.cells[size_t(index.column())]) : QVariant();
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
