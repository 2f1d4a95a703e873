/*
 * Folds the rows of a summary table into one row per unit, using temporary tables in a single
 * chain of statements. The unit list is first copied with a flag for names that hold pattern
 * characters, then marks and unit data are brought into line, and only then are the rows grouped,
 * deleted and put back in printing order. The chain stops at the first failed statement, so the
 * table may already be changed or emptied when false comes back.
 */
#include "budget/consolidation/Gopdongdonvi.h"

#include "platform/db/Database.h"

#include <QStringList>

namespace {

// The unit name a display name carries behind a level or temporary prefix
// (NULL when it has none).
const char *const kTenGoc = "CASE WHEN tendonvibc LIKE '(T)- %' THEN substr(tendonvibc, 6) "
                            "WHEN jetlike(tendonvibc, 'C?CS-*') THEN substr(tendonvibc, 6) "
                            "WHEN jetlike(tendonvibc, 'C?TCS-*') THEN substr(tendonvibc, 7) "
                            "WHEN jetlike(tendonvibc, 'C?TN-*') THEN substr(tendonvibc, 6) END";

} // namespace

// Gopdongdonvi sums these columns and puts back only these and the five key columns. Another
// column of the table loses its values, because the old rows are deleted; a new amount column
// therefore has to be added here.
QStringList cotGopSocai()
{
    QStringList cols;
    // Three items by five suffixes give fifteen names, from f01011 to f11023.
    for (const char *m : {"01", "05", "11"})
        for (const char *s : {"011", "012", "021", "022", "023"})
            cols << QStringLiteral("f") + QLatin1String(m) + QLatin1String(s);
    for (const char *m : {"24", "25", "37"})
        for (const char *s : {"01", "02"})
            cols << QStringLiteral("f") + QLatin1String(m) + QLatin1String(s);
    cols << QStringLiteral("f22021") << QStringLiteral("f22022") << QStringLiteral("f22023");
    for (int i : {18, 19, 20, 21})
        cols << QStringLiteral("f%1").arg(i);
    for (int i = 26; i <= 36; ++i)
        cols << QStringLiteral("f%1").arg(i);
    for (int i = 43; i <= 49; ++i)
        cols << QStringLiteral("f%1").arg(i);
    cols << QStringLiteral("f22") << QStringLiteral("f2201") << QStringLiteral("f23");
    return cols;
}

// A row finds its unit by the full display name first, then by the name behind its prefix, then by
// pattern, the lowest id winning within a step. "CĐCS-Abc" thus prefers a unit of exactly that
// name to the unit "Abc". Rows that find no unit keep the code, sort key and block they had.
bool Gopdongdonvi(Database &db, const QString &table, const QString &units)
{
    const QStringList cols = cotGopSocai();
    QStringList sums;
    // The alias repeats the column's name, so one column list serves both the insert and the
    // select from temp.gop.
    for (const QString &c : cols)
        sums << QStringLiteral("sum(%1) AS %1").arg(c);
    // Rows merge only when all five agree, which is why the mark and the unit data are set before
    // grouping: "Abc" beside "(T)- Abc" becomes "(T)- Abc" too, and would otherwise stay a second
    // row.
    const QString keys = QStringLiteral("PloaiBC, quanhuyen, tendonvi, tendonvibc, tinhnganh");
    // Units by name (case folded); names holding pattern characters are
    // matched as patterns, as names always were.
    return db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.donvigop"))
           && db.exec(QStringLiteral("CREATE TEMP TABLE donvigop (id INTEGER PRIMARY KEY, ten TEXT COLLATE VN, ma TEXT, "
                                     "matt TEXT, khoi TEXT, mau INTEGER)"))
           && db.exec(QStringLiteral("INSERT INTO temp.donvigop (id, ten, ma, matt, khoi, mau) SELECT id, tenphongban, "
                                     "coalesce(maphongban, ''), coalesce(matt, ''), coalesce(khoidonvi, ''), "
                                     "instr(tenphongban, '*') + instr(tenphongban, '?') + instr(tenphongban, '#') "
                                     "+ instr(tenphongban, '[') > 0 FROM %1 "
                                     "WHERE tenphongban IS NOT NULL")
                          .arg(units))
           && db.exec(QStringLiteral("CREATE INDEX temp.donvigop_ten ON donvigop (ten)"))
           && db.exec(QStringLiteral("CREATE INDEX temp.donvigop_mau ON donvigop (mau)"))
           && db.exec(QStringLiteral("UPDATE %1 SET tendonvibc = '(T)- ' || tendonvibc WHERE tendonvibc IN "
                                     "(SELECT substr(tendonvibc, 6) FROM %1 WHERE tendonvibc LIKE '(T)-%')")
                          .arg(table))
           && db.exec(QStringLiteral("UPDATE %1 SET tendonvi = u.ma, tinhnganh = substr(u.matt, 1, 99), "
                                     "quanhuyen = substr(u.khoi, 1, 99) FROM (SELECT n.id AS nid, coalesce("
                                     "(SELECT min(d.id) FROM temp.donvigop d WHERE d.ten = n.tendonvibc), "
                                     "(SELECT min(d.id) FROM temp.donvigop d WHERE d.ten = n.tengoc), "
                                     "(SELECT min(d.id) FROM temp.donvigop d WHERE d.mau = 1 AND "
                                     "(jetlike(n.tendonvibc, d.ten) OR jetlike(n.tendonvibc, 'C?CS-' || d.ten) OR "
                                     "jetlike(n.tendonvibc, 'C?TCS-' || d.ten) OR jetlike(n.tendonvibc, 'C?TN-' || d.ten) "
                                     "OR jetlike(n.tendonvibc, '(T)- ' || d.ten)))) AS did "
                                     "FROM (SELECT id, tendonvibc, %2 AS tengoc FROM %1) n) m "
                                     "JOIN temp.donvigop u ON u.id = m.did WHERE %1.id = m.nid")
                          .arg(table, QLatin1String(kTenGoc)))
           && db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.gop"))
           && db.exec(QStringLiteral("CREATE TEMP TABLE gop AS SELECT %1, %2 FROM %3 GROUP BY %1")
                          .arg(keys, sums.join(QStringLiteral(", ")), table))
           && db.exec(QStringLiteral("DELETE FROM %1").arg(table))
           && db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, %3 FROM temp.gop ORDER BY PloaiBC, "
                                     "quanhuyen COLLATE VN, tinhnganh COLLATE VN, tendonvi COLLATE VN, "
                                     "tendonvibc COLLATE VN")
                          .arg(table, keys, cols.join(QStringLiteral(", "))))
           && db.exec(QStringLiteral("DROP TABLE temp.gop")) && db.exec(QStringLiteral("DROP TABLE temp.donvigop"));
}
