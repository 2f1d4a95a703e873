/*
 * Looks for the first source row holding a value that does not fit a whole-number column of the
 * target. One query tests all the columns concerned, and only when it finds a row is the column
 * worked out and the run failed with a message for the user.
 */
#include "maintenance/import/SourceValues.h"

#include "common/NumberText.h"

#include <QSqlQuery>

// `cols.targets` and `cols.values` are parallel lists: the expression at an index fills the target
// column at that index.
bool checkWholeNumbers(ImportRun &run, const QString &table, const QString &from, const QString &alias,
                       const ImportRun::ColumnCopy &cols)
{
    Database &db = run.db();
    QStringList whole;
    QSqlQuery types = db.query(QStringLiteral("SELECT lower(name) FROM pragma_table_info(?, 'main') "
                                              "WHERE upper(type) LIKE '%INT%'"),
                               {table});
    while (types.next())
        whole << types.value(0).toString();
    // Only the columns copied as they are; a value the copy sets itself is its own.
    QStringList checked, conditions;
    const QString limit = QString::number(kAmountLimit);
    for (int i = 0; i < cols.targets.size(); ++i) {
        const QString value = alias + QLatin1Char('.') + dbfile::quoteIdent(cols.targets.at(i));
        if (!whole.contains(cols.targets.at(i).toLower()) || cols.values.at(i) != value)
            continue;
        checked << cols.targets.at(i);
        // NULL passes: its type is listed, and NOT BETWEEN on NULL is not true. Both limits
        // themselves are allowed.
        conditions << QStringLiteral("typeof(%1) NOT IN ('integer', 'null') OR %1 NOT BETWEEN -%2 AND %2").arg(value, limit);
    }
    if (checked.isEmpty())
        return true;
    QSqlQuery q = db.query(QStringLiteral("SELECT %1.rowid, %2 FROM %3 AS %1 WHERE %4 ORDER BY %1.rowid LIMIT 1")
                               .arg(alias, quotedList(checked, alias + QLatin1Char('.')), from,
                                    conditions.join(QStringLiteral(" OR "))));
    if (!q.isActive())
        return run.fail(table, db.lastError());
    if (!q.next())
        return true;
    const qint64 rowid = q.value(0).toLongLong();
    QString column, shown;
    // The query does not tell which column failed, so the same test is repeated here. Values start
    // at index 1 because the rowid is at 0.
    for (int i = 0; i < checked.size() && column.isEmpty(); ++i) {
        const QVariant v = q.value(i + 1);
        bool isWhole = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
        isWhole = isWhole && v.toLongLong() >= -kAmountLimit && v.toLongLong() <= kAmountLimit;
        if (!v.isNull() && !isWhole) {
            column = checked.at(i);
            shown = v.toString().left(40);
        }
    }
    q.finish();
    // Rowids can have gaps: with rows 1, 5 and 9, rowid 9 is reported as the third row.
    const qint64 row = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE rowid <= ?").arg(from), {rowid}).toLongLong();
    return run.fail(table, QStringLiteral("dòng thứ %1 (mã dòng %2) của file nguồn, cột %3 có giá trị '%4', không phải "
                                          "số nguyên hợp lệ. Cần sửa lại số liệu này ở máy nguồn rồi nhập lại.")
                               .arg(row)
                               .arg(rowid)
                               .arg(column, shown));
}
