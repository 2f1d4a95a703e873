#pragma once

#include "balances/Sodudaunam.h"

#include <QAbstractTableModel>

class Database;

// The balances of the list, held for editing: changes, added rows and
// deletions stay in memory until luu() writes them all in one
// transaction; huy() forgets them and reads the file again.
class SoduModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SoduModel(QObject *parent = nullptr);

    // Reads the rows of a filter (pending changes are forgotten).
    bool nap(Database &db, const Boloc &loc, QString *error = nullptr);
    const Boloc &boloc() const { return m_loc; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Stores the text as it stands (the cell rules run before).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void setEditable(bool on) { m_editable = on; }
    bool editable() const { return m_editable; }

    const QVector<DongSodu> &dong() const { return m_rows; }
    const DongSodu &dong(int row) const { return m_rows.at(row); }
    // Replaces a row (the budget boxes and the guided entry write this way).
    void datDong(int row, const DongSodu &value);
    int themDong(const DongSodu &value = {});
    void xoaDong(int row);

    bool coThaydoi() const { return m_dirty.contains(true) || !m_deleted.isEmpty(); }
    // Rows added or changed since the last read, in list order.
    QList<int> dongThaydoi() const;
    // Writes the pending changes; on failure they stay pending.
    bool luu(Database &db, QString *error = nullptr);
    bool huy(Database &db, QString *error = nullptr) { return nap(db, m_loc, error); }

    TongSodu tong() const { return tinhTongSodu(m_rows); }

    // The first row with the account and the two VND texts, -1 when none.
    int timDong(const QString &matk, const QString &strno, const QString &strco) const;

signals:
    void tongThaydoi();

private:
    QVector<DongSodu> m_rows;
    QVector<bool> m_dirty;
    QVector<qint64> m_deleted;
    Boloc m_loc;
    bool m_editable = false;
};
