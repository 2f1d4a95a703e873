/*
 * Brings catalog rows from the database attached as src into main, with SQL built from a small
 * table of rules and run through ImportRun. catalogOf gives a table's key and row filter, and
 * Ghepbangthamkhao turns them into one INSERT. Deletions come before that INSERT, because it skips
 * keys main still holds; the later changes to units and accounts come after it, so they reach the
 * new rows too. Account pairs take their own path through mergePairs. A failed statement ends the
 * merge with false and leaves earlier changes for the caller's transaction to undo.
 */
#include "maintenance/import/Ghepbangthamkhao.h"

#include "maintenance/import/ImportRun.h"

#include <QFileInfo>

namespace {

// One merge rule. A null table means the name has no rule; filter must write source columns with
// the s. prefix.
struct Catalog {
    const char *table;
    QStringList key;
    const char *filter;   // source rows that are candidates
};

// A null cothesua counts as '', so such a row stays a candidate.
const char *kUserRows = "coalesce(s.cothesua, '') <> 'K'";

// Finds the rule whatever the letter case of the name and returns the list's own spelling, which
// the caller's later exact comparisons rely on.
Catalog catalogOf(const QString &table, bool before2009)
{
    // A filter is joined to other conditions with AND, so an OR in it needs its own brackets. In
    // the MLNSCD sum one null column makes the whole sum null, and the row is left out.
    static const QList<Catalog> list = {
        {"doituong", {QStringLiteral("Tendoituong"), QStringLiteral("Tenphongban"), QStringLiteral("Loaidoituong")}, ""},
        {"khoidonvi", {QStringLiteral("khoidonvi")}, ""},
        {"loaict", {QStringLiteral("LoaiCT")}, kUserRows},
        {"loaidoituong", {QStringLiteral("Loaidoituong")}, ""},
        {"loaidonvi", {QStringLiteral("loaidonvi")}, kUserRows},
        {"loaitien", {QStringLiteral("loaitien")}, kUserRows},
        {"loaits", {QStringLiteral("maloaits")}, kUserRows},
        {"loaivattu", {QStringLiteral("mavt")}, ""},
        {"MLNSCD",
         {QStringLiteral("muc"), QStringLiteral("tieumuc"), QStringLiteral("ketoan"), QStringLiteral("ketoansnct")},
         "coalesce(s.cothesua, '') <> 'K' AND s.dutoan + s.quyettoan + s.thdutoan + s.thquyettoan + s.dutoansnct "
         "+ s.bcketquasnct + s.kddv + s.dn = 0 AND (s.ketoan > 0 OR s.ketoansnct > 0)"},
        {"MLNSNN", {QStringLiteral("muc"), QStringLiteral("tieumuc")}, "length(s.muc) > 3"},
        {"loaikhoan", {QStringLiteral("loai"), QStringLiteral("khoan")}, ""},
        {"nganhang", {QStringLiteral("tennganhang"), QStringLiteral("Sohieutaikhoannganhang")}, ""},
        {"nguonkp", {QStringLiteral("nguonkp")}, kUserRows},
        {"phongban", {QStringLiteral("tenphongban")}, ""},
        {"taikhoan", {QStringLiteral("Mataikhoan")}, kUserRows},
    };
    // c is a copy, so clearing its filter leaves the static list unchanged for the next call.
    for (Catalog c : list)
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0) {
            // Before 2009 the source's whole asset-type and state-budget charts replace the target's built-in ones.
            if (before2009 && (c.key.first() == QLatin1String("maloaits") || table.compare(QLatin1String("MLNSNN"), Qt::CaseInsensitive) == 0))
                c.filter = "";
            return c;
        }
    return {nullptr, {}, ""};
}

// Account pairs: cut to three-character prefixes, each new pair once.
bool mergePairs(ImportRun &run)
{
    const QString t = QStringLiteral("qhetaikhoan");
    const ImportRun::ColumnCopy cols = run.columnCopy(
        t, t, QStringLiteral("s"),
        {{QStringLiteral("matkno"), QStringLiteral("substr(s.matkno, 1, 3)")}, {QStringLiteral("matkco"), QStringLiteral("substr(s.matkco, 1, 3)")}});
    // Source pairs 1111/5111 and 1112/5112 both become 111/511; the lower rowid supplies the row
    // with its other columns. Null codes fail the length test just as short ones do.
    return run.exec(t, QStringLiteral("INSERT INTO main.qhetaikhoan (%1) SELECT %2 FROM src.qhetaikhoan AS s "
                                      "WHERE length(s.matkno) >= 3 AND length(s.matkco) >= 3 AND s.rowid IN "
                                      "(SELECT min(rowid) FROM src.qhetaikhoan GROUP BY substr(matkno, 1, 3) COLLATE VN, "
                                      "substr(matkco, 1, 3) COLLATE VN) AND NOT EXISTS (SELECT 1 FROM main.qhetaikhoan AS t "
                                      "WHERE t.matkno = substr(s.matkno, 1, 3) AND t.matkco = substr(s.matkco, 1, 3)) ORDER BY s.rowid")
                           .arg(quotedList(cols.targets), cols.values.join(QStringLiteral(", "))));
}

// Accounts present in both files take the source's settings (texts as the
// source spells them, letter case too).
bool takeAccountSettings(ImportRun &run)
{
    const QString t = QStringLiteral("taikhoan");
    QStringList sets, differs;
    const QStringList shared = run.sharedColumns(t, t);
    for (const char *c : {"chuyensodu", "chutat", "nganhang", "doituong", "phongban", "loaitien", "MLNSNN"})
        if (shared.contains(QLatin1String(c), Qt::CaseInsensitive)) {
            sets << QStringLiteral("%1 = s.%1").arg(QLatin1String(c));
            // IS NOT also compares nulls, and COLLATE BINARY makes a change of letter case count
            // as a difference. Accounts with no difference are not written.
            differs << QStringLiteral("main.taikhoan.%1 IS NOT s.%1 COLLATE BINARY").arg(QLatin1String(c));
        }
    // With no shared setting the SET list would be empty and the SQL invalid.
    if (sets.isEmpty())
        return true;
    // The inner query keeps the first source row of an account; with several matches UPDATE FROM
    // would take an arbitrary one.
    return run.exec(t, QStringLiteral("UPDATE main.taikhoan SET %1 FROM (SELECT * FROM src.taikhoan WHERE rowid IN "
                                      "(SELECT min(rowid) FROM src.taikhoan GROUP BY mataikhoan COLLATE VN)) AS s "
                                      "WHERE main.taikhoan.mataikhoan = s.mataikhoan AND (%2)")
                           .arg(sets.join(QStringLiteral(", ")), differs.join(QStringLiteral(" OR "))));
}

} // namespace

QString referenceYearOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // The name must end in four year digits, a dot and a three-letter extension: the last ten
    // characters of HT2010.MDB are the whole name, and four from index 2 give 2010. A longer
    // prefix is cut off by right(10).
    return name.right(10).mid(2, 4);
}

bool Ghepbangthamkhao(ImportRun &run, const QString &table, const QString &targetYear, bool *found)
{
    if (!run.sourceHas(table))
        return true;
    bool ok = false;
    // An invalid value means an empty table or a failed query; ok tells them apart. An empty table
    // returns true with *found untouched, so the caller must set it beforehand.
    if (!run.scalar(table, QStringLiteral("SELECT 1 FROM src.%1 LIMIT 1").arg(dbfile::quoteIdent(table)), {}, &ok).isValid())
        return ok;
    *found = true;
    if (table.compare(QLatin1String("qhetaikhoan"), Qt::CaseInsensitive) == 0)
        return mergePairs(run);
    const bool before2009 = targetYear < QLatin1String("2009");
    const Catalog cat = catalogOf(table, before2009);
    if (!cat.table)
        return true;
    const QString t = QLatin1String(cat.table);
    if (t == QLatin1String("taikhoan") && !takeAccountSettings(run))
        return false;
    // Without this the INSERT's NOT EXISTS would keep the old rows and skip the source's. Rows
    // whose muc has three characters or fewer stay, and keep out source rows of the same key.
    if (before2009 && t == QLatin1String("MLNSNN") && !run.exec(t, QStringLiteral("DELETE FROM main.MLNSNN WHERE length(muc) > 3")))
        return false;
    // Only the 'K' rows make room; another type stays and keeps out a source type with the same
    // key.
    if (before2009 && t == QLatin1String("loaits") && !run.exec(t, QStringLiteral("DELETE FROM main.loaits WHERE cothesua = 'K'")))
        return false;
    QStringList excluded;
    if (t == QLatin1String("MLNSCD"))   // a new item fills only these; its other columns take the defaults
        for (const QString &c : run.columns(QStringLiteral("main"), t))
            if (!QStringList{QStringLiteral("muc"), QStringLiteral("tieumuc"), QStringLiteral("chitieu"), QStringLiteral("ketoan"),
                             QStringLiteral("ketoansnct")}
                     .contains(c, Qt::CaseInsensitive))
                excluded << c;
    const ImportRun::ColumnCopy cols = run.columnCopy(t, t, QStringLiteral("s"), {}, excluded);
    QStringList notNull, same, groupBy;
    for (const QString &k : cat.key) {
        // An equality with null is never true, so without this test a row with a null key part
        // would pass NOT EXISTS and be appended again on every import.
        notNull << QStringLiteral("s.%1 IS NOT NULL").arg(k);
        same << QStringLiteral("t.%1 = s.%1").arg(k);
        groupBy << QStringLiteral("%1 COLLATE VN").arg(k);
    }
    QString filter = QString::fromUtf8(cat.filter);
    // The first row of a key must be picked among candidates only. If rows 4 ('K') and 9 share a
    // key, an unfiltered min(rowid) gives 4, the outer filter drops it and row 9 is lost. The
    // subquery has no alias s, hence the removed prefix.
    const QString innerFilter = filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + QString(filter).remove(QStringLiteral("s."));
    if (!filter.isEmpty())
        filter += QStringLiteral(" AND ");
    if (!run.exec(t, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM src.%1 AS s WHERE %4%5 AND s.rowid IN "
                                    "(SELECT min(rowid) FROM src.%1%6 GROUP BY %7) AND NOT EXISTS "
                                    "(SELECT 1 FROM main.%1 AS t WHERE %8) ORDER BY s.rowid")
                         .arg(t, quotedList(cols.targets), cols.values.join(QStringLiteral(", ")), filter,
                              notNull.join(QStringLiteral(" AND ")), innerFilter, groupBy.join(QStringLiteral(", ")),
                              same.join(QStringLiteral(" AND ")))))
        return false;
    // Covers the whole table, not just appended units. The last condition skips rows that are ''
    // and would get '' again, while a null is still turned into ''.
    if (t == QLatin1String("phongban")
        && !run.exec(t, QStringLiteral("UPDATE main.phongban SET maphongban = coalesce(chutat, '') WHERE coalesce(maphongban, '') = '' "
                                        "AND maphongban IS NOT coalesce(chutat, '')")))
        return false;
    // Runs after the INSERT so that 343 and 344 go even when the source has just supplied them.
    if (t == QLatin1String("taikhoan") && targetYear >= QLatin1String("2007"))
        return run.exec(t, QStringLiteral("DELETE FROM main.taikhoan WHERE mataikhoan = '343' OR mataikhoan = '344'"));
    return true;
}
