#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Database;
class QAbstractItemModel;
class Recordset;

namespace report {

// The rows a report runs over, in order, with their column names
// (looked up without regard to case).
class ReportRows {
public:
    ReportRows() = default;
    ReportRows(const QStringList &columns, QVector<QVariantList> rows);

    // The rows of a query, read straight from the engine, with only the
    // columns whose lower-case names are in `used` (the first when none
    // is). Values come as the Qt driver gives them (NULL as a null text).
    static bool fromSql(Database &db, const QString &sql, const QVariantList &params, const QSet<QString> &used,
                        ReportRows *out, QString *error);
    // SQL that reads only the given columns (none: all) of a query's rows, in its order.
    static QString narrowedSql(const QString &sql, const QStringList &columns);
    static ReportRows fromRecordset(const Recordset &rs);
    // Header texts name the columns; a model that fetches lazily is read to its end.
    static ReportRows fromModel(QAbstractItemModel &model);

    int count() const { return m_count; }
    const QStringList &columns() const { return m_columns; }
    int column(const QString &name) const { return m_index.value(name.toLower(), -1); }
    const QVariant &value(int row, int column) const;
    // Puts the rows in the order of `order` (old row indexes).
    void reorder(const QVector<int> &order);

private:
    void setWidth(int width);
    QVariant *append();   // a new row's cells
    void index();

    QStringList m_columns;
    QHash<QString, int> m_index;
    // Row after row, m_width cells each, in blocks of 2^m_shift rows, so
    // that many rows are read without moving the ones before.
    QVector<QVector<QVariant>> m_blocks;
    int m_width = 0;
    int m_shift = 0;
    int m_count = 0;
};

} // namespace report
