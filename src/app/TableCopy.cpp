/*
 * Copies a table's structure by taking the stored CREATE statements of the source database,
 * swapping the names in their text and running them in the target. All statements are collected
 * and checked before the transaction starts, so a definition that cannot be parsed stops the work
 * before any change. Dsachtruong is independent of this and lists field names.
 */
#include "app/TableCopy.h"

#include "platform/db/Database.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// Matches a name in double quotes, brackets, backquotes or bare. It is exactly one capturing
// group, and the group numbers used below depend on that.
const QString identifier = QStringLiteral("(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|`[^`]+`|[^\\s(]+)");
}

bool Copycautrucbang(Database &source, Database &target, const QString &sourceTable, const QString &newTable)
{
    if (!source.isOpen() || !target.isOpen() || newTable.trimmed().isEmpty() || target.hasTable(newTable))
        return false;
    const QString createSql = source.tableSql(sourceTable);
    if (createSql.isEmpty())
        return false;
    static const QRegularExpression tableHead(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+") + identifier,
                                              QRegularExpression::CaseInsensitiveOption);
    const auto m = tableHead.match(createSql);
    if (!m.hasMatch())
        return false;
    QStringList statements;
    // Only the name is exchanged; the text before and after it is kept, so the field definitions
    // carry over word for word.
    statements << createSql.left(m.capturedStart(1)) + dbfile::quoteIdent(newTable) + createSql.mid(m.capturedEnd(1));

    static const QRegularExpression indexHead(
        QStringLiteral("^\\s*(CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+)") + identifier + QStringLiteral("(\\s+ON\\s+)")
            + identifier,
        QRegularExpression::CaseInsensitiveOption);
    // Indexes without SQL text are those SQLite makes itself for UNIQUE or PRIMARY KEY, and they
    // come with the table.
    QSqlQuery q = source.query(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND lower(tbl_name)=lower(?) "
                       "AND sql IS NOT NULL"),
        {sourceTable});
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QString sql = q.value(1).toString();
        const auto im = indexHead.match(sql);
        if (!im.hasMatch())
            return false;
        // An index named after its table is named after the new table.
        QString newName = name;
        const QString prefix = sourceTable + QLatin1Char('_');
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            newName = newTable + QLatin1Char('_') + name.mid(prefix.size());
        // Copying ct to ct2 turns ct_ngay into ct2_ngay; if that is taken, the name becomes
        // ct2_ct_ngay.
        if (target.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE lower(name)=lower(?)"), {newName})
                .toInt() > 0)
            newName = newTable + QLatin1Char('_') + name;
        statements << im.captured(1) + dbfile::quoteIdent(newName) + im.captured(3) + dbfile::quoteIdent(newTable)
                          + sql.mid(im.capturedEnd(4));
    }
    Transaction t(target);
    if (!t.isActive())
        return false;
    for (const QString &s : statements)
        if (!target.exec(s))
            return false;
    return t.commit();
}

QString Dsachtruong(const QString &table, Database &db)
{
    // A closed database, a missing table and a table with only "id" all give an empty string.
    if (!db.isOpen() || !db.hasTable(table))
        return {};
    QStringList names;
    for (const FieldDef &f : db.fields(table))
        if (f.name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            names << f.name;
    return names.join(QLatin1Char(','));
}
