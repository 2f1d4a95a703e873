#include "maintenance/import/ImportRecord.h"

#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/ImportRun.h"

#include <QCryptographicHash>
#include <QSqlQuery>

namespace {

// Columns that name the first row of a table; an older file may lack some.
QStringList identityColumns(const QString &table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("chungtu") || t == QLatin1String("unc"))
        return {QStringLiteral("id"), QStringLiteral("sohieuct"), QStringLiteral("ngayct"), QStringLiteral("strtsovnd")};
    if (t == QLatin1String("tscd"))
        return {QStringLiteral("id"), QStringLiteral("tents"), QStringLiteral("sohieuts"), QStringLiteral("IDCTtang"),
                QStringLiteral("Ngaycttangchuan")};
    return {QStringLiteral("id"), QStringLiteral("tendonvi"), QStringLiteral("loaidonvi"), QStringLiteral("kybaocao"),
            QStringLiteral("loaibaocao")};
}

// Columns on which the target holding the source's first row is tested.
QStringList heldColumns(const QString &table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("chungtu"))
        return {QStringLiteral("sohieuct"), QStringLiteral("ngayct"), QStringLiteral("strtsovnd")};
    if (t == QLatin1String("tscd"))
        return {QStringLiteral("tents"), QStringLiteral("sohieuts")};
    return {QStringLiteral("tendonvi"), QStringLiteral("loaidonvi"), QStringLiteral("kybaocao"), QStringLiteral("loaibaocao")};
}

bool ensureImportMap(ImportRun &run)
{
    return run.exec(QStringLiteral("importmap"),
                    QStringLiteral("CREATE TABLE IF NOT EXISTS main.importmap (source VARCHAR(40), tablename VARCHAR(50), "
                                   "oldid INTEGER, newid INTEGER, PRIMARY KEY (source, tablename, oldid))"));
}

} // namespace

bool sourceIdentity(ImportRun &run, const QString &schema, const QString &table, QString *identity)
{
    identity->clear();
    const QStringList there = run.columns(schema, table);
    QStringList used;
    for (const QString &c : identityColumns(table))
        for (const QString &t : there)
            if (t.compare(c, Qt::CaseInsensitive) == 0)
                used << t;
    if (used.isEmpty() || used.first().compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
        return run.fail(table, QStringLiteral("bảng nguồn không có cột ID"));
    QSqlQuery q = run.db().query(QStringLiteral("SELECT %1 FROM %2.%3 ORDER BY id, rowid LIMIT 1")
                                     .arg(quotedList(used), schema, dbfile::quoteIdent(table)));
    if (!q.isActive())
        return run.fail(table, run.db().lastError());
    if (!q.next())
        return true;
    QStringList parts{table.toLower()};
    for (int i = 0; i < used.size(); ++i)
        parts << used.at(i).toLower() + QLatin1Char('=') + q.value(i).toString();
    *identity = QString::fromLatin1(
        QCryptographicHash::hash(parts.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1).toHex());
    return true;
}

bool importedBefore(ImportRun &run, const QString &identity, const QString &table, bool *found)
{
    *found = false;
    if (identity.isEmpty() || !run.targetHas(QStringLiteral("importmap")))
        return true;
    bool ok = false;
    // Failing, the check is told as a failure on the table it was about.
    *found = run.scalar(table,
                        QStringLiteral("SELECT 1 FROM main.importmap WHERE source = ? AND tablename = ? LIMIT 1"),
                        {identity, table.toLower()}, &ok)
                 .isValid();
    return ok;
}

bool firstRowHeld(ImportRun &run, const QString &table, bool *found, QString *row)
{
    *found = false;
    row->clear();
    const QStringList columns = heldColumns(table);
    for (const QString &schema : {QStringLiteral("src"), QStringLiteral("main")}) {
        const QStringList there = run.columns(schema, table);
        for (const QString &c : columns)
            if (!there.contains(c, Qt::CaseInsensitive))
                return run.fail(table, QStringLiteral("không có cột %1 để kiểm tra dữ liệu đã nhập trước đây chưa").arg(c));
    }
    QSqlQuery first = run.db().query(QStringLiteral("SELECT %1 FROM src.%2 ORDER BY id, rowid LIMIT 1")
                                         .arg(quotedList(columns), dbfile::quoteIdent(table)));
    if (!first.isActive())
        return run.fail(table, run.db().lastError());
    if (!first.next())
        return true;
    QStringList tests, values;
    QVariantList params;
    for (int i = 0; i < columns.size(); ++i) {
        // An empty text is '' here and may be NULL in older files; letter case does not count.
        tests << QStringLiteral("coalesce(%1, '') COLLATE VN = coalesce(?, '')").arg(dbfile::quoteIdent(columns.at(i)));
        params << first.value(i);
        if (!first.value(i).toString().isEmpty())
            values << first.value(i).toString();
    }
    bool ok = false;
    *found = run.scalar(table,
                        QStringLiteral("SELECT 1 FROM main.%1 WHERE %2 LIMIT 1")
                            .arg(dbfile::quoteIdent(table), tests.join(QStringLiteral(" AND "))),
                        params, &ok)
                 .isValid();
    if (*found)
        *row = values.join(QStringLiteral(" - "));
    return ok;
}

bool recordImport(ImportRun &run, const QString &identity, const QString &parentTable)
{
    if (identity.isEmpty())
        return true;
    return ensureImportMap(run)
           && run.exec(QStringLiteral("importmap"),
                       QStringLiteral("INSERT OR REPLACE INTO main.importmap (source, tablename, oldid, newid) "
                                      "SELECT ?, ?, old, new FROM temp.%1")
                           .arg(parentMap(parentTable)),
                       {identity, parentTable.toLower()});
}

qint64 sourceRowCount(ImportRun &run, const QString &table)
{
    return run.db().scalar(QStringLiteral("SELECT count(*) FROM src.%1").arg(dbfile::quoteIdent(table))).toLongLong();
}

QString alreadyImportedText(const QString &what, qint64 rows, const QString &unit, const QString &held)
{
    QString text = QStringLiteral("%1 (%2 %3): dữ liệu này đã được nhập trước đây, không nhập lại.").arg(what).arg(rows).arg(unit);
    if (!held.isEmpty())
        text += QStringLiteral(" Đã có trong dữ liệu: %1 %2.").arg(unit, held);
    return text;
}
