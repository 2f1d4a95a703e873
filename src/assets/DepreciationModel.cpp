/*
 * Loads depreciation rows through one fixed column list, shows them as nine columns and writes
 * typed cells back to the work table. showSaved and showWork set m_work first and then share load,
 * which swaps the rows inside a model reset and keeps the database pointer that setData writes
 * through later. That database must therefore stay alive until clear or another load. An edit
 * passes the gate in flags, then a transaction, and only after the commit reaches m_rows and the
 * signals.
 */
#include "assets/DepreciationModel.h"

#include "assets/AssetList.h"
#include "common/NumberText.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

namespace {
const char *kHeadings[] = {"Tên, đặc điểm TS", "Số hiệu TS", "Nguyên giá", "Giá trị còn lại", "Tỷ lệ hao mòn",
                           "Số hao mòn", "Ghi chú", "nguyengia", "giatriconlai"};
// Must equal the number of entries in kHeadings, because headerData uses it as the bound of that
// array.
constexpr int kColumns = 9;
// load reads the result by position: 0 is the rowid, 1 to 7 fill texts[0] to texts[6], 8 to 11 are
// the numbers. A column added or moved here must be followed there.
const char *kSelect = "SELECT rowid, tents, sohieuts, strnguyengia, strgiatriconlai, strtylehaomon, strsohaomonnam, "
                      "Ghichu, nguyengia, giatriconlai, tylehaomon, sohaomonnam FROM ";
} // namespace

bool DepreciationModel::showSaved(Database &vtts, const QString &year)
{
    m_work = false;
    const AssetListQuery q = depreciationListQuery(year);
    QString sql = q.sql;
    // Swaps the star for the fixed column list, so that load finds the rowid and every value at
    // its expected position whatever the table's own column order.
    sql.replace(QLatin1String("select * from "), QString::fromLatin1(kSelect), Qt::CaseInsensitive);
    return load(vtts, sql, q.values);
}

bool DepreciationModel::showWork(Database &work)
{
    // Set before load, because flags combines it with m_editable to decide whether cells open for
    // typing.
    m_work = true;
    return load(work, QString::fromLatin1(kSelect) + QStringLiteral("haomontscdtemp ORDER BY maloaits, rowid"), {});
}

// Also drops the database pointer, so setData refuses until the next load.
void DepreciationModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_db = nullptr;
    endResetModel();
}

bool DepreciationModel::load(Database &db, const QString &sql, const QVariantList &values)
{
    beginResetModel();
    m_rows.clear();
    m_db = &db;
    QSqlQuery q = db.query(sql, values);
    // A failed query leaves the model empty with m_error set; the reset is still closed below, as
    // every beginResetModel needs its endResetModel.
    const bool ok = q.isActive();
    m_error = ok ? QString() : db.lastError();
    while (ok && q.next()) {
        DepreciationRow r;
        r.rowid = q.value(0).toLongLong();
        for (int i = 0; i < DepreciationRow::kTexts; ++i)
            r.texts[i] = q.value(1 + i).toString();
        r.nguyengia = q.value(8).toLongLong();
        r.giatriconlai = q.value(9).toLongLong();
        r.tylehaomon = q.value(10).toLongLong();
        r.sohaomonnam = q.value(11).toLongLong();
        m_rows.push_back(r);
    }
    endResetModel();
    return ok;
}

int DepreciationModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DepreciationModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant DepreciationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DepreciationRow &r = m_rows.at(index.row());
    const int c = index.column();
    // Columns 2 to 5 are the texts of cost, residual, rate and amount, lined up on the right like
    // numbers.
    if (role == Qt::TextAlignmentRole && c >= 2 && c <= 5)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (c < DepreciationRow::kTexts)
        return r.texts[c];
    // Reached only by columns 7 and 8, which return the stored numbers and not the texts.
    return c == 7 ? r.nguyengia : r.giatriconlai;
}

QVariant DepreciationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return QString::fromUtf8(kHeadings[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DepreciationModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && m_work && index.column() < DepreciationRow::kTexts)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DepreciationModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_db)
        return false;
    // The edit works on a copy, so a failed write leaves the shown rows as they were.
    QVector<DepreciationRow> rows = m_rows;
    const DepreciationCellEdit e = depreciationCellEdited(rows[index.row()], index.column(), value.toString());
    // The edited row is written, and every row's stored rate and amount
    // follow their texts.
    Transaction t(*m_db);
    bool ok = t.isActive();
    for (int i = 0; ok && i < rows.size(); ++i) {
        DepreciationRow &r = rows[i];
        const qint64 rate = wholeThousandths(r.texts[4]), amount = wholeThousandths(r.texts[5]);
        // Rows whose numbers already agree with their texts are skipped; the edited row is written
        // regardless, since its change may be in a name or note.
        if (i != index.row() && rate == r.tylehaomon && amount == r.sohaomonnam)
            continue;
        r.tylehaomon = rate;
        r.sohaomonnam = amount;
        ok = m_db->exec(QStringLiteral("UPDATE haomontscdtemp SET tents = ?, sohieuts = ?, strnguyengia = ?, "
                                       "strgiatriconlai = ?, strtylehaomon = ?, strsohaomonnam = ?, Ghichu = ?, "
                                       "tylehaomon = ?, sohaomonnam = ? WHERE rowid = ?"),
                        {r.texts[0], r.texts[1], r.texts[2], r.texts[3], r.texts[4], r.texts[5], r.texts[6],
                         r.tylehaomon, r.sohaomonnam, r.rowid});
    }
    // Returning here ends the transaction without a commit, and m_rows has not been touched yet.
    if (!ok || !t.commit()) {
        emit writeFailed(m_db->lastError());
        return false;
    }
    m_rows = rows;
    // Covers the whole grid, as the loop may have changed rows other than the edited one.
    emit dataChanged(this->index(0, 0), this->index(int(m_rows.size()) - 1, kColumns - 1));
    // The row is already stored at this point; the signal only brings the message to the user.
    if (e.overResidual)
        emit refused(kOverResidual);
    // Read from the table after the commit, so the total includes the new amount.
    emit totalChanged(Tinhtonghaomon(*m_db, QStringLiteral("haomontscdtemp"), QString()));
    return true;
}

