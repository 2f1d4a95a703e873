#include "platform/report/ReportRows.h"

#include "platform/db/Recordset.h"

#include <QAbstractItemModel>
#include <QSqlQuery>
#include <QSqlRecord>

namespace report {

ReportRows::ReportRows(const QStringList &columns, QVector<QVariantList> rows)
    : m_columns(columns), m_rows(std::move(rows))
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_index.contains(m_columns[i].toLower()))
            m_index.insert(m_columns[i].toLower(), i);
}

QVariant ReportRows::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    const QVariantList &r = m_rows[row];
    return column < r.size() ? r[column] : QVariant();
}

void ReportRows::reorder(const QVector<int> &order)
{
    QVector<QVariantList> rows;
    rows.reserve(order.size());
    for (int i : order)
        rows << m_rows.value(i);
    m_rows = std::move(rows);
}

QString ReportRows::narrowedSql(const QString &sql, const QStringList &columns)
{
    QString inner = sql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    QStringList quoted;
    for (QString c : columns)
        quoted << QLatin1Char('"') + c.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    const QString list = quoted.isEmpty() ? QStringLiteral("*") : quoted.join(QStringLiteral(", "));
    return QStringLiteral("SELECT ") + list + QStringLiteral(" FROM (") + inner + QStringLiteral("\n)");
}

ReportRows ReportRows::fromQuery(QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    QStringList cols;
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    QVector<QVariantList> rows;
    while (query.next()) {
        QVariantList r;
        r.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i)
            r << query.value(i);
        rows << r;
    }
    return ReportRows(cols, std::move(rows));
}

ReportRows ReportRows::fromRecordset(const Recordset &rs)
{
    const QStringList cols = rs.fieldNames();
    Recordset copy = rs;   // leaves the caller's position alone
    QVector<QVariantList> rows;
    rows.reserve(copy.recordCount());
    for (copy.moveFirst(); !copy.eof(); copy.moveNext()) {
        QVariantList r;
        r.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i)
            r << copy.value(i);
        rows << r;
    }
    return ReportRows(cols, std::move(rows));
}

ReportRows ReportRows::fromModel(QAbstractItemModel &model)
{
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    QStringList cols;
    for (int c = 0; c < model.columnCount(); ++c)
        cols << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QVector<QVariantList> rows;
    rows.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < cols.size(); ++c)
            row << model.data(model.index(r, c), Qt::DisplayRole);
        rows << row;
    }
    return ReportRows(cols, std::move(rows));
}

} // namespace report
