#pragma once

#include "assets/Depreciation.h"

#include <QAbstractTableModel>
#include <QVector>

class Database;

// The rows of one depreciation table for the grid DBGridhaomon: the saved
// table of a year (read only) or the work table haomontscdtemp, whose
// cells can be typed over while a table is added or edited. Columns 7 and 8
// hold the numbers of cost and residual.
class DepreciationModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DepreciationModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    bool showSaved(Database &vtts, const QString &year);
    bool showWork(Database &work);
    void clear();
    QString lastError() const { return m_error; }
    bool isWork() const { return m_work; }
    void setEditable(bool editable) { m_editable = editable; }
    const DepreciationRow &row(int i) const { return m_rows.at(i); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A typed cell: the grid's rule, then the row is written to the work table.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The amount would exceed the residual; the message to show.
    void refused(const QString &message);
    // The row could not be written.
    void writeFailed(const QString &error);
    // The work table's total changed.
    void totalChanged(const QString &total);

private:
    bool load(Database &db, const QString &sql, const QVariantList &values);
    Database *m_db = nullptr;
    QVector<DepreciationRow> m_rows;
    bool m_work = false;
    bool m_editable = false;
    QString m_error;
};
