#include "maintenance/import/Chepbangdoiid.h"

#include "maintenance/import/ImportRun.h"
#include "maintenance/import/OlderData.h"
#include "maintenance/import/SourceValues.h"

namespace {

enum class When { Always, IfInSource, Horizontal, AfterHorizontal };

struct Child {
    const char *table;
    const char *link;
    When when;
};

struct Group {
    const char *name;
    const char *parent;
    QList<Child> children;
    bool lines = false;     // vouchers and payment orders: only those with lines, lines only with their voucher
    bool reports = false;
};

const QList<Group> &groups()
{
    static const QList<Group> g = {
        {"chungtu", "chungtu", {{"chitietct", "idct", When::Always}, {"tonghopchitietct", "idct", When::IfInSource}},
         true, false},
        {"UNC", "UNC", {{"chitietUNC", "idct", When::Always}}, true, false},
        {"tscd", "TSCD",
         {{"haomonTSCD", "idtscd", When::IfInSource},
          {"ChuyengiaoTSCD", "IDTSCD", When::IfInSource},
          {"SuachuaTSCD", "IDTSCD", When::IfInSource},
          {"chitietNGHM", "IDTSCD", When::IfInSource}},
         false, false},
        {"baocaonscd", "baocaoNSCD",
         {{"chitieuNSCD", "IDdonvi", When::Always}, {"chitietTHSNCT", "IDdonvi", When::Horizontal}}, false, true},
        {"tonghopbaocaonscd", "TonghopbaocaoNSCD",
         {{"chitieutonghopNSCD", "IDdonvi", When::Always},
          {"tonghopchitietTHSNCT", "IDdonvi", When::Horizontal},
          {"TonghopchitietTHNSCD", "IDdonvi", When::AfterHorizontal}},
         false, true},
    };
    return g;
}

QString sourceColumn(ImportRun &run, const QString &table, const QString &name)
{
    for (const QString &c : run.columns(QStringLiteral("src"), table))
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

// Horizontal report lines are copied only from files whose line table has
// the older layout (no item columns such as f01).
bool horizontalLinesWanted(ImportRun &run)
{
    return run.sourceHas(QStringLiteral("chitietTHSNCT"))
           && !run.columns(QStringLiteral("src"), QStringLiteral("chitietTHSNCT"))
                   .join(QLatin1Char(','))
                   .contains(QLatin1String("f01"), Qt::CaseInsensitive);
}

// Appends the parents; fills the map; returns the highest id before.
bool appendParents(ImportRun &run, const Group &g, bool withoutHistory, qint64 *before)
{
    const QString p = QLatin1String(g.parent);
    const QString map = parentMap(p);
    const QString sourceId = sourceColumn(run, p, QStringLiteral("id"));
    if (sourceId.isEmpty())
        return run.fail(p, QStringLiteral("bảng nguồn không có cột ID"));
    bool ok = false;
    *before = run.scalar(p, QStringLiteral("SELECT coalesce(max(id), 0) FROM main.%1").arg(p), {}, &ok).toLongLong();
    if (!ok)
        return false;
    QMap<QString, QString> overrides;
    if (g.lines)
        overrides.insert(QStringLiteral("idloaict"), QStringLiteral("1"));   // vouchers take their own id below
    if (withoutHistory) {
        overrides.insert(QStringLiteral("dongia"), QStringLiteral("0"));
        overrides.insert(QStringLiteral("strdongia"), QStringLiteral("''"));
    }
    const ImportRun::ColumnCopy cols = run.columnCopy(p, p, QStringLiteral("s"), overrides, {QStringLiteral("idcu")});
    QString where;
    if (g.lines) {
        const Child &first = g.children.first();
        where = QStringLiteral(" WHERE EXISTS (SELECT 1 FROM src.%1 AS c WHERE c.%2 = s.%3)")
                    .arg(QLatin1String(first.table), QLatin1String(first.link), dbfile::quoteIdent(sourceId));
    }
    return checkWholeNumbers(run, p, QStringLiteral("src.") + dbfile::quoteIdent(p), QStringLiteral("s"), cols)
           && run.exec(p, QStringLiteral("UPDATE main.%1 SET idcu = 0 WHERE idcu IS NOT 0").arg(p))
           && run.exec(p, QStringLiteral("INSERT INTO main.%1 (%2, idcu) SELECT %3, s.%4 FROM src.%1 AS s%5 ORDER BY s.%4")
                              .arg(p, quotedList(cols.targets), cols.values.join(QStringLiteral(", ")), dbfile::quoteIdent(sourceId),
                                   where))
           && run.exec(p, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(map))
           && run.exec(p, QStringLiteral("CREATE TEMP TABLE %1 (old INTEGER PRIMARY KEY, new INTEGER NOT NULL)").arg(map))
           && run.exec(p, QStringLiteral("INSERT INTO temp.%1 (old, new) SELECT idcu, id FROM main.%2 WHERE id > ?")
                              .arg(map, p),
                       {*before});
}

// One child table: rows re-linked to their new parent; rows without one
// left out. `from` is the source table or a staged copy of it.
bool copyChild(ImportRun &run, const Group &g, const Child &child, const QString &from, bool dropObsolete)
{
    const QString c = QLatin1String(child.table);
    const QString p = QLatin1String(g.parent);
    const QString link = sourceColumn(run, c, QLatin1String(child.link));
    if (link.isEmpty())
        return run.fail(c, QStringLiteral("bảng nguồn không có cột %1").arg(QLatin1String(child.link)));
    if (!run.columns(QStringLiteral("main"), c).contains(link, Qt::CaseInsensitive))
        return run.fail(c, QStringLiteral("file đích không có cột %1").arg(link));
    const bool lines = g.lines && &child == &g.children.first();
    QMap<QString, QString> overrides{{link.toLower(), QStringLiteral("m.new")}};
    if (lines) {
        overrides.insert(QStringLiteral("idnguonkinhphino"), QStringLiteral("1"));
        const QString muc = sourceColumn(run, c, QStringLiteral("mucNSCD"));
        const QString tieumuc = sourceColumn(run, c, QStringLiteral("tieumucNSCD"));
        if (!muc.isEmpty() && !tieumuc.isEmpty())
            overrides.insert(QStringLiteral("tieumucnscd"),
                             subItemExpression(QStringLiteral("c.") + dbfile::quoteIdent(muc),
                                               QStringLiteral("c.") + dbfile::quoteIdent(tieumuc)));
    }
    ImportRun::ColumnCopy cols = run.columnCopy(c, c, QStringLiteral("c"), overrides);
    // Lines of a file made before the funding-source mark still get it.
    if (lines && !cols.targets.contains(QStringLiteral("IDnguonkinhphino"), Qt::CaseInsensitive)
        && run.columns(QStringLiteral("main"), c).contains(QStringLiteral("IDnguonkinhphino"), Qt::CaseInsensitive)) {
        cols.targets << QStringLiteral("IDnguonkinhphino");
        cols.values << QStringLiteral("1");
    }
    const QString map = parentMap(p);
    QString join = QStringLiteral(" JOIN temp.%1 AS m ON m.old = c.%2").arg(map, dbfile::quoteIdent(link));
    if (dropObsolete)
        join += QStringLiteral(" JOIN main.%1 AS pr ON pr.id = m.new AND pr.loaibaocao IS NOT 'BCsai'").arg(p);
    bool ok = false;
    if (!checkWholeNumbers(run, c, from, QStringLiteral("c"), cols))
        return false;
    const qint64 total = run.scalar(c, QStringLiteral("SELECT count(*) FROM %1").arg(from), {}, &ok).toLongLong();
    if (!ok
        || !run.exec(c, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4 AS c%5 ORDER BY c.rowid")
                            .arg(c, quotedList(cols.targets), cols.values.join(QStringLiteral(", ")), from, join)))
        return false;
    const qint64 added = run.changes();
    if (!dropObsolete) {
        run.leftOut(c, total - added);
        return true;
    }
    const qint64 orphans = run.scalar(c, QStringLiteral("SELECT count(*) FROM %1 AS c WHERE NOT EXISTS "
                                                        "(SELECT 1 FROM temp.%2 AS m WHERE m.old = c.%3)")
                                             .arg(from, map, dbfile::quoteIdent(link)),
                                      {}, &ok)
                               .toLongLong();
    run.leftOut(c, orphans);
    return ok;
}

} // namespace

QString parentMap(const QString &parentTable)
{
    return QStringLiteral("map_") + parentTable.toLower();
}

bool Chepbangdoiid(ImportRun &run, const QString &group)
{
    const Group *g = nullptr;
    for (const Group &candidate : groups())
        if (group.compare(QLatin1String(candidate.name), Qt::CaseInsensitive) == 0)
            g = &candidate;
    if (!g)
        return true;
    const QString p = QLatin1String(g->parent);
    if (!run.sourceHas(p))
        return true;
    const bool tscd = p == QLatin1String("TSCD");
    const bool withoutHistory = tscd && !run.sourceHas(QStringLiteral("chitietNGHM"));
    bool current = true;
    if (g->reports && !reportsAreCurrent(run, p, &current))
        return false;
    qint64 before = 0;
    if (!appendParents(run, *g, withoutHistory, &before))
        return false;
    if (g->lines && p == QLatin1String("chungtu")
        && !run.exec(p, QStringLiteral("UPDATE main.chungtu SET IDloaict = id WHERE IDloaict IS NOT id")))
        return false;
    if (g->reports && !current && !convertReportNames(run, p, before))
        return false;
    bool horizontalRan = false;
    for (const Child &child : g->children) {
        const QString c = QLatin1String(child.table);
        switch (child.when) {
        case When::Always:
            break;
        case When::IfInSource:
            if (!run.sourceHas(c))
                continue;
            break;
        case When::Horizontal:
            if (!horizontalLinesWanted(run))
                continue;
            horizontalRan = true;
            break;
        case When::AfterHorizontal:
            if (!horizontalRan || !run.sourceHas(c))
                continue;
            break;
        }
        if (!run.sourceHas(c))
            return run.fail(c, QStringLiteral("không có trong file nguồn"));
        QString from = QStringLiteral("src.") + dbfile::quoteIdent(c);
        const bool olderLines = g->reports && !current && &child == &g->children.first()
                                && p == QLatin1String("baocaoNSCD");
        if (olderLines) {
            if (!run.exec(c, QStringLiteral("DROP TABLE IF EXISTS temp.temp2"))
                || !run.exec(c, QStringLiteral("CREATE TEMP TABLE temp2 AS SELECT * FROM %1 ORDER BY rowid").arg(from))
                || !convertBudgetLines(run, p, parentMap(p)))
                return false;
            from = QStringLiteral("temp.temp2");
        }
        if (!copyChild(run, *g, child, from, g->reports && !current))
            return false;
        if (olderLines && !run.exec(c, QStringLiteral("DROP TABLE temp.temp2")))
            return false;
    }
    if (g->reports && !current
        && !run.exec(p, QStringLiteral("DELETE FROM main.%1 WHERE id > ? AND loaibaocao = 'BCsai'").arg(p), {before}))
        return false;
    if (withoutHistory && !buildHistoryOfOlderCards(run, before))
        return false;
    return true;
}
