#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QAbstractItemModel;
class QSqlQuery;
class Recordset;

namespace report {

// The rows a report runs over, in order, with their column names
// (looked up without regard to case).
class ReportRows {
public:
    ReportRows() = default;
    ReportRows(const QStringList &columns, QVector<QVariantList> rows);

    static ReportRows fromQuery(QSqlQuery &query);           // reads the active query to its end
    // SQL that reads only the given columns (none: all) of a query's rows, in its order.
    static QString narrowedSql(const QString &sql, const QStringList &columns);
    static ReportRows fromRecordset(const Recordset &rs);
    // Header texts name the columns; a model that fetches lazily is read to its end.
    static ReportRows fromModel(QAbstractItemModel &model);

    int count() const { return int(m_rows.size()); }
    const QStringList &columns() const { return m_columns; }
    int column(const QString &name) const { return m_index.value(name.toLower(), -1); }
    QVariant value(int row, int column) const;
    // Puts the rows in the order of `order` (old row indexes).
    void reorder(const QVector<int> &order);

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    QVector<QVariantList> m_rows;
};

} // namespace report
