/*
 * Copies one group of linked tables (vouchers, payment orders, asset cards or reports) from the
 * attached source database src into main, giving each parent row a new id and pointing its child
 * rows at that id. Chepbangdoiid drives it: it picks the group, fills a temp skip table with the
 * parents that must not come, appends the rest, then copies the child tables in their listed
 * order. Two temp tables carry the state between steps: skip_ holds the source ids left out, map_
 * pairs each source id with its new one. Both must be filled before any child is copied, because
 * the child copy joins on the map and leaves the skipped parents out of its count.
 */
#include "maintenance/import/Chepbangdoiid.h"

#include "maintenance/import/AssetLinks.h"
#include "maintenance/import/ImportRecord.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/OlderData.h"
#include "maintenance/import/SourceValues.h"
#include "maintenance/import/WaitingAssetLinks.h"

namespace {

// Horizontal: the lines of the horizontal reports, which are refused when
// these lines cannot come; AfterHorizontal: only when those lines came.
enum class When { Always, IfInSource, Horizontal, AfterHorizontal };

// A table of rows belonging to a parent, under the same name in both files. The link column holds
// the parent's id and is looked up without regard to case, since the two files may spell it
// differently.
struct Child {
    const char *table;
    const char *link;
    When when;
};

// A parent table with its children. The order of children matters: the first one is treated
// specially, both for groups with lines (a parent without a row there is not appended) and for
// older budget reports (its rows are staged and converted).
struct Group {
    const char *name;
    const char *parent;
    QList<Child> children;
    bool lines = false;     // vouchers and payment orders: only those with lines, lines only with their voucher
    bool reports = false;
};

// The list is static and handed out by reference, so a child's address stays the same for the
// whole run; copyChild and Chepbangdoiid compare addresses to recognise a group's first child. A
// Horizontal child has to stand before its AfterHorizontal one, which is copied only if the loop
// has already passed the former.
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

// Gives the column in the source's own spelling, or an empty string when the source lacks it:
// asked for "id", it returns "ID" if that is how the source writes it. Callers test for empty
// before they build SQL with it.
QString sourceColumn(ImportRun &run, const QString &table, const QString &name)
{
    for (const QString &c : run.columns(QStringLiteral("src"), table))
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

// Parents left out on purpose (refused or already held): their rows are
// neither appended nor counted as left out.
QString skipTable(const QString &parentTable)
{
    return skippedParents(parentTable);
}

// Whether the lines of a child table can be copied: both files have it
// with its link column.
bool canCome(ImportRun &run, const Child &child)
{
    const QString c = QLatin1String(child.table);
    return run.sourceHas(c) && run.targetHas(c) && !sourceColumn(run, c, QLatin1String(child.link)).isEmpty()
           && run.columns(QStringLiteral("main"), c).contains(QLatin1String(child.link), Qt::CaseInsensitive);
}

// Parents the target holds with the same key, or with the same voucher or
// card number and other content, and vouchers whose number no save takes,
// are never added (the caller's count under the write lock, else counted here).
bool skipHeldParents(ImportRun &run, const QString &p)
{
    // OR IGNORE is needed because one source id may be in several of these lists, or already in
    // the skip table from the refused horizontal reports, and old is its primary key.
    const auto skip = [&](const QString &rows) {
        return run.exec(p, QStringLiteral("INSERT OR IGNORE INTO temp.%1 (old) SELECT old FROM temp.%2").arg(skipTable(p), rows));
    };
    // Rows no save would store are never added, whether or not held rows can be known.
    if (!canKnowHeld(run, p))
        return markRefusedRows(run, p) && (!carriesVoucherNumbers(p) || skip(refusedRows(p)));
    // The existence of the temp table of held rows is the sign that the count was already made; it
    // is then used as it stands instead of being made again.
    const bool counted = run.db()
                             .scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name = ?"),
                                     {heldRows(p)})
                             .toInt()
                         > 0;
    HeldCount held;
    return (counted || countHeld(run, p, &held)) && skip(heldRows(p)) && skip(changedRows(p))
           && (!carriesVoucherNumbers(p) || skip(refusedRows(p)));
}

// Horizontal reports whose lines cannot come are not imported: said, and skipped.
bool refuseHorizontalWithoutLines(ImportRun &run, const Group &g)
{
    // Must run before the parents are appended: it only puts source ids in the skip table, and
    // appendParents reads that table to leave them out.
    const QString p = QLatin1String(g.parent);
    for (const Child &child : g.children) {
        if (child.when != When::Horizontal || canCome(run, child))
            continue;
        // The types whose lines are kept one row per unit (the horizontal layout).
        const QString codes = QStringLiteral("'B12-','B13-','B19-','B21-','S83-','S84-'");
        // The first four characters are compared in upper case, so a type "b13-x" gives "B13-" and
        // is refused, while "B14-x" is kept.
        if (!run.exec(p, QStringLiteral("INSERT OR IGNORE INTO temp.%1 (old) SELECT id FROM src.%2 "
                                        "WHERE upper(substr(loaibaocao, 1, 4)) IN (%3)")
                             .arg(skipTable(p), p, codes)))
            return false;
        // Ids already in the skip table are ignored by the insert and so do not add to this
        // number.
        const qint64 n = run.changes();
        if (n > 0)
            run.note(QStringLiteral("Không nhập %1 báo cáo dạng ngang của bảng %2: file nguồn không chuyển được các dòng "
                                    "chi tiết của chúng (bảng %3).")
                         .arg(n)
                         .arg(p, QLatin1String(child.table)));
    }
    return true;
}

// Received reports the target already holds for the same unit, type and
// period (or that an earlier report of this import holds) are taken back.
bool dropDuplicateReports(ImportRun &run, const QString &p, qint64 before)
{
    // A new report is a duplicate when a row with a lower id has the same unit, type and period.
    // With before = 40 and new reports 41 and 42 alike, 41 stays and 42 goes, unless an older row
    // matches both. The comparison uses "=", so a report with NULL in one of the three never
    // counts as a duplicate, and those marked BCsai are left out on both sides.
    const QString map = parentMap(p);
    if (!run.exec(p, QStringLiteral("DROP TABLE IF EXISTS temp.dupreports"))
        || !run.exec(p, QStringLiteral("CREATE TEMP TABLE dupreports AS SELECT n.id AS new, n.idcu AS old, n.loaibaocao AS "
                                       "loaibaocao, n.tendonvi AS tendonvi, n.kybaocao AS kybaocao FROM main.%1 AS n "
                                       "WHERE n.id > ? AND n.loaibaocao IS NOT 'BCsai' AND EXISTS (SELECT 1 FROM main.%1 AS o "
                                       "WHERE o.id < n.id AND o.loaibaocao IS NOT 'BCsai' AND o.tendonvi = n.tendonvi "
                                       "AND o.loaibaocao = n.loaibaocao AND o.kybaocao = n.kybaocao) ORDER BY n.id")
                             .arg(p),
                         {before}))
        return false;
    QSqlQuery q = run.db().query(QStringLiteral("SELECT loaibaocao, tendonvi, kybaocao FROM temp.dupreports ORDER BY new"));
    if (!q.isActive())
        return run.fail(p, run.db().lastError());
    QStringList names;
    while (q.next())
        names << QStringLiteral("%1 - %2 - %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    q.finish();
    if (!names.isEmpty()) {
        // The full number is taken before the list is cut: for 8 duplicates the note says 8 and
        // names five, followed by "...".
        const qsizetype n = names.size();
        if (n > 5)
            names = names.mid(0, 5) << QStringLiteral("...");
        run.note(QStringLiteral("%1 báo cáo đã có trong dữ liệu (cùng đơn vị, loại báo cáo và kỳ báo cáo), không nhập lại: ")
                     .arg(n)
                 + names.join(QStringLiteral("; ")));
    }
    // The source ids go into the skip table so that the lines of these reports are not counted as
    // left out, and they leave the map so that no line is linked to a deleted report. The helper
    // table is dropped last because the three statements before it read it.
    return run.exec(p, QStringLiteral("INSERT OR IGNORE INTO temp.%1 (old) SELECT old FROM temp.dupreports").arg(skipTable(p)))
           && run.exec(p, QStringLiteral("DELETE FROM main.%1 WHERE id IN (SELECT new FROM temp.dupreports)").arg(p))
           && run.exec(p, QStringLiteral("DELETE FROM temp.%1 WHERE new IN (SELECT new FROM temp.dupreports)").arg(map))
           && run.exec(p, QStringLiteral("DROP TABLE temp.dupreports"));
}

// Appends the parents; fills the map; returns the highest id before.
bool appendParents(ImportRun &run, const Group &g, bool withoutHistory, qint64 *before)
{
    // The idcu column carries the source id through the insert, which is how old and new ids are
    // paired afterwards. With a highest id of 120 before, source rows 7 and 9 that become 121 and
    // 122 give the map (7, 121), (9, 122).
    const QString p = QLatin1String(g.parent);
    const QString map = parentMap(p);
    const QString sourceId = sourceColumn(run, p, QStringLiteral("id"));
    if (sourceId.isEmpty())
        return run.fail(p, QStringLiteral("bảng nguồn không có cột ID"));
    // An empty table gives 0, so the later test id > before then takes in every row.
    bool ok = false;
    *before = run.scalar(p, QStringLiteral("SELECT coalesce(max(id), 0) FROM main.%1").arg(p), {}, &ok).toLongLong();
    if (!ok)
        return false;
    QMap<QString, QString> overrides;
    if (g.lines) {
        overrides.insert(QStringLiteral("idloaict"), QStringLiteral("1"));   // vouchers take their own id below
        // The rows appended hold a voucher number (the others were refused above).
        if (!sourceColumn(run, p, QStringLiteral("soct")).isEmpty())
            overrides.insert(QStringLiteral("soct"), QStringLiteral("CAST(s.soct AS INTEGER)"));
    }
    // Cards from a source without history rows come with a zero unit price;
    // buildHistoryOfOlderCards works on them at the end of the import.
    if (withoutHistory) {
        overrides.insert(QStringLiteral("dongia"), QStringLiteral("0"));
        overrides.insert(QStringLiteral("strdongia"), QStringLiteral("''"));
    }
    // idcu is kept out of the copied columns because the insert below fills it itself with the
    // source id.
    const ImportRun::ColumnCopy cols = run.columnCopy(p, p, QStringLiteral("s"), overrides, {QStringLiteral("idcu")});
    QString where = QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM temp.%1 AS k WHERE k.old = s.%2)")
                        .arg(skipTable(p), dbfile::quoteIdent(sourceId));
    if (g.lines) {
        const Child &first = g.children.first();
        where += QStringLiteral(" AND EXISTS (SELECT 1 FROM src.%1 AS c WHERE c.%2 = s.%3)")
                     .arg(QLatin1String(first.table), QLatin1String(first.link), dbfile::quoteIdent(sourceId));
    }
    // The number check comes first, so a refusal leaves main unchanged by this function. Old idcu
    // values are then reset to 0, leaving source ids only on the rows about to be added. Inserting
    // in source id order also decides which of two equal reports survives dropDuplicateReports,
    // since that keeps the lower new id.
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
    // This compares addresses, not contents, so child must be a reference into the group's own
    // list; a copy would never be taken for the first child.
    const bool lines = g.lines && &child == &g.children.first();
    // Keys of the overrides are in lower case, whatever spelling the file uses. The link column
    // receives the parent's new id from the map in place of the source's id.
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
    // Lines of vouchers and payment orders name their asset card by its key.
    QString assetKey = g.lines ? sourceColumn(run, c, QStringLiteral("IDTSCD")) : QString();
    // Without an IDTSCD column in the target there is nowhere to put a card link; clearing the key
    // also turns off keepWaitingLinks below.
    if (!run.columns(QStringLiteral("main"), c).contains(QStringLiteral("IDTSCD"), Qt::CaseInsensitive))
        assetKey.clear();
    if (!assetKey.isEmpty())
        overrides.insert(QStringLiteral("idtscd"), assetKeyExpression(assetKey));
    ImportRun::ColumnCopy cols = run.columnCopy(c, c, QStringLiteral("c"), overrides);
    // Lines of a file made before the funding-source mark still get it.
    if (lines && !cols.targets.contains(QStringLiteral("IDnguonkinhphino"), Qt::CaseInsensitive)
        && run.columns(QStringLiteral("main"), c).contains(QStringLiteral("IDnguonkinhphino"), Qt::CaseInsensitive)) {
        cols.targets << QStringLiteral("IDnguonkinhphino");
        cols.values << QStringLiteral("1");
    }
    // An inner join: a row whose parent is not in the map is not inserted. It shows up only as the
    // difference between the rows counted and the rows added.
    const QString map = parentMap(p);
    QString join = QStringLiteral(" JOIN temp.%1 AS m ON m.old = c.%2").arg(map, dbfile::quoteIdent(link));
    // Reports marked BCsai are still in main and in the map at this point, so this second join is
    // what keeps their lines from being copied.
    if (dropObsolete)
        join += QStringLiteral(" JOIN main.%1 AS pr ON pr.id = m.new AND pr.loaibaocao IS NOT 'BCsai'").arg(p);
    // Rows of parents left out on purpose are neither copied nor counted.
    const QString notSkipped = QStringLiteral("NOT EXISTS (SELECT 1 FROM temp.%1 AS k WHERE k.old = c.%2)")
                                   .arg(skipTable(p), dbfile::quoteIdent(link));
    bool ok = false;
    if (!checkWholeNumbers(run, c, from, QStringLiteral("c"), cols))
        return false;
    // Of 100 source rows, 10 belonging to skipped parents, total is 90; if 87 are then inserted, 3
    // are told as left out.
    const qint64 total =
        run.scalar(c, QStringLiteral("SELECT count(*) FROM %1 AS c WHERE %2").arg(from, notSkipped), {}, &ok).toLongLong();
    if (!ok
        || !run.exec(c, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4 AS c%5 ORDER BY c.rowid")
                            .arg(c, quotedList(cols.targets), cols.values.join(QStringLiteral(", ")), from, join)))
        return false;
    // Has to be read straight after the insert, before keepWaitingLinks can run statements of its
    // own and change the number.
    const qint64 added = run.changes();
    if (!assetKey.isEmpty() && !keepWaitingLinks(run, c, from, link, assetKey, map))
        return false;
    if (!dropObsolete) {
        run.leftOut(c, total - added);
        return true;
    }
    // Here total minus added would also count the lines of BCsai reports, which are dropped on
    // purpose. Only rows whose parent is missing from the map are told; BCsai reports are still in
    // the map, so their lines are not among them.
    const qint64 orphans = run.scalar(c, QStringLiteral("SELECT count(*) FROM %1 AS c WHERE NOT EXISTS "
                                                        "(SELECT 1 FROM temp.%2 AS m WHERE m.old = c.%3) AND %4")
                                             .arg(from, map, dbfile::quoteIdent(link), notSkipped),
                                      {}, &ok)
                               .toLongLong();
    run.leftOut(c, orphans);
    return ok;
}

} // namespace

// Name of the temp table of source ids left out, in lower case: "TSCD" gives "skip_tscd".
// Chepbangdoiid makes it anew on each run for that parent table.
QString skippedParents(const QString &parentTable)
{
    return QStringLiteral("skip_") + parentTable.toLower();
}

// Name of the temp table pairing source ids (old) with new ids (new): "TSCD" gives "map_tscd". It
// is not dropped when Chepbangdoiid ends, so later steps on the same connection can still
// translate ids with it.
QString parentMap(const QString &parentTable)
{
    return QStringLiteral("map_") + parentTable.toLower();
}

// Returns true without doing anything for an unknown group or when the source lacks the parent
// table, and false as soon as a step fails. It begins no transaction and takes back nothing it has
// added, so undoing a failed import is up to the caller.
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
    // Stays true for groups that are not reports; only a report table found not current leads to
    // the conversion steps below.
    bool current = true;
    if (g->reports && !reportsAreCurrent(run, p, &current))
        return false;
    // The skip table has to exist and be complete before appendParents reads it. It is made anew,
    // whereas assetkeys is created only if absent, so pairs put there by an earlier step are kept.
    if (!run.exec(p, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(skipTable(p)))
        || !run.exec(p, QStringLiteral("CREATE TEMP TABLE %1 (old INTEGER PRIMARY KEY)").arg(skipTable(p)))
        || (g->lines && !run.exec(p, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS assetkeys "
                                                    "(old INTEGER PRIMARY KEY, new INTEGER NOT NULL)")))
        || (g->reports && !refuseHorizontalWithoutLines(run, *g)) || !skipHeldParents(run, p))
        return false;
    // Marks the border between the rows main already had and those of this import: the later steps
    // given it touch only ids above it.
    qint64 before = 0;
    if (!appendParents(run, *g, withoutHistory, &before))
        return false;
    if (g->lines && p == QLatin1String("chungtu")
        && !run.exec(p, QStringLiteral("UPDATE main.chungtu SET IDloaict = id WHERE IDloaict IS NOT id")))
        return false;
    // Names are converted before the duplicate check, because that check compares loaibaocao with
    // the reports already held.
    if (g->reports && !current && !convertReportNames(run, p, before))
        return false;
    if (p == QLatin1String("baocaoNSCD") && !dropDuplicateReports(run, p, before))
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
            if (!canCome(run, child))
                continue;   // its reports were refused
            horizontalRan = true;
            break;
        case When::AfterHorizontal:
            if (!horizontalRan || !run.sourceHas(c))
                continue;
            break;
        }
        // Reached only by children marked Always, as the other cases have already passed over a
        // missing table: an import without its main lines fails instead of bringing bare parents.
        if (!run.sourceHas(c))
            return run.fail(c, QStringLiteral("không có trong file nguồn"));
        QString from = QStringLiteral("src.") + dbfile::quoteIdent(c);
        const bool olderLines = g->reports && !current && &child == &g->children.first()
                                && p == QLatin1String("baocaoNSCD");
        if (olderLines) {
            // The rows are staged in a temp table so that they can be converted before copying.
            // ORDER BY rowid keeps the source's order, which copyChild then follows through the
            // rowids of the staged table.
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
    // Reports marked BCsai go only after the child loop, since copyChild needs them in the map to
    // tell their lines from true orphans. The id limit spares such reports that main held before.
    if (g->reports && !current
        && !run.exec(p, QStringLiteral("DELETE FROM main.%1 WHERE id > ? AND loaibaocao = 'BCsai'").arg(p), {before}))
        return false;
    // Comes last, when the new cards and those of their child tables found in the source are in
    // main; before tells it which cards are new.
    if (withoutHistory && !buildHistoryOfOlderCards(run, before))
        return false;
    return true;
}
