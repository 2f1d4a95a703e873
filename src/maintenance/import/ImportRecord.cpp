#include "maintenance/import/ImportRecord.h"

#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/ImportSteps.h"
#include "maintenance/import/StepFinish.h"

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

// The columns a row is known by; those required must be in both files.
struct KeyColumns {
    QStringList columns, required;
    QString lines;   // a voucher's line table, "" for none
};

KeyColumns keyColumns(const QString &table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("chungtu") || t == QLatin1String("unc"))
        return {{QStringLiteral("sohieuct"), QStringLiteral("ngayct")},
                {QStringLiteral("id"), QStringLiteral("sohieuct"), QStringLiteral("ngayct")},
                t == QLatin1String("unc") ? QStringLiteral("chitietUNC") : QStringLiteral("chitietct")};
    if (t == QLatin1String("tscd"))
        return {{QStringLiteral("sohieuts"), QStringLiteral("tents"), QStringLiteral("Ngaycttangchuan")},
                {QStringLiteral("sohieuts"), QStringLiteral("tents")},
                {}};
    if (t == QLatin1String("sodudaunam"))
        return {{QStringLiteral("matk"), QStringLiteral("tenphongban"), QStringLiteral("tendoituong"), QStringLiteral("loaitien"),
                 QStringLiteral("tennguonkinhphi"), QStringLiteral("tennganhang"), QStringLiteral("SHtaikhoannganhang"),
                 QStringLiteral("mucNSCD"), QStringLiteral("tieumucNSCD"), QStringLiteral("mucNSNN"), QStringLiteral("tieumucNSNN")},
                {QStringLiteral("matk")},
                {}};
    if (t == QLatin1String("vattuhhdaunam"))
        return {{QStringLiteral("tenkho"), QStringLiteral("tenvtts"), QStringLiteral("masovtts"), QStringLiteral("donvitinh")},
                {QStringLiteral("tenvtts")},
                {}};
    return {{QStringLiteral("tendonvi"), QStringLiteral("kybaocao"), QStringLiteral("loaibaocao")},
            {QStringLiteral("tendonvi"), QStringLiteral("kybaocao"), QStringLiteral("loaibaocao")},
            {}};
}

// The columns a row is named by in a message.
QStringList nameColumns(const QString &table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("chungtu") || t == QLatin1String("unc"))
        return {QStringLiteral("sohieuct"), QStringLiteral("ngayct")};
    if (t == QLatin1String("tscd"))
        return {QStringLiteral("sohieuts"), QStringLiteral("tents")};
    if (t == QLatin1String("sodudaunam"))
        return {QStringLiteral("matk"), QStringLiteral("tendoituong")};
    if (t == QLatin1String("vattuhhdaunam"))
        return {QStringLiteral("tenkho"), QStringLiteral("tenvtts")};
    return {QStringLiteral("loaibaocao"), QStringLiteral("tendonvi"), QStringLiteral("kybaocao")};
}

bool hasColumn(const QStringList &columns, const QString &name)
{
    return columns.contains(name, Qt::CaseInsensitive);
}

QString textOf(const QString &alias, const QString &column)
{
    const QString v = QStringLiteral("CAST(%1.%2 AS TEXT)").arg(alias, dbfile::quoteIdent(column));
    // An empty currency is the dong, as an imported balance gets it.
    if (column.compare(QLatin1String("loaitien"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("coalesce(nullif(%1, ''), 'Đồng Việt Nam')").arg(v);
    return QStringLiteral("coalesce(%1, '')").arg(v);
}

// The columns of a voucher's lines that its key joins (accounts and
// amount); empty when the files cannot give them.
QStringList lineParts(ImportRun &run, const QString &table)
{
    const QString lines = keyColumns(table).lines;
    if (lines.isEmpty() || !run.sourceHas(lines) || !run.targetHas(lines))
        return {};
    const QStringList src = run.columns(QStringLiteral("src"), lines), main = run.columns(QStringLiteral("main"), lines);
    if (!hasColumn(src, QStringLiteral("idct")) || !hasColumn(main, QStringLiteral("idct")))
        return {};
    QStringList parts;
    for (const QString &c : {QStringLiteral("Matkno"), QStringLiteral("Matkco")})
        if (hasColumn(src, c) && hasColumn(main, c))
            parts << textOf(QStringLiteral("l"), c);
    if (hasColumn(src, QStringLiteral("Sotienvnd")) && hasColumn(main, QStringLiteral("Sotienvnd")))
        parts << QStringLiteral("printf('%d', coalesce(l.Sotienvnd, 0))");
    return parts;
}

// Only the target's rows whose first key column a source row shares need
// their key made (a voucher's number, a card's number, ...).
QString sameFirstColumn(ImportRun &run, const QString &table)
{
    const QString first = keyColumns(table).columns.value(0);
    if (!hasColumn(run.columns(QStringLiteral("src"), table), first))
        return {};
    return QStringLiteral(" WHERE t.%1 IN (SELECT s.%1 FROM src.%2 AS s)").arg(dbfile::quoteIdent(first), dbfile::quoteIdent(table));
}

// Likewise only the source's rows whose first key column a row of the
// target shares: " WHERE ..." or "".
QString sharedFirstColumn(ImportRun &run, const QString &table)
{
    const QString first = keyColumns(table).columns.value(0);
    if (!hasColumn(run.columns(QStringLiteral("src"), table), first))
        return {};
    return QStringLiteral(" WHERE (s.%1 COLLATE VN) IN (SELECT t.%1 FROM main.%2 AS t)")
        .arg(dbfile::quoteIdent(first), dbfile::quoteIdent(table));
}

// Rows of a source table that an import can bring, under alias s: a
// voucher only with its lines. " WHERE ..." or "".
QString importable(ImportRun &run, const QString &table)
{
    const QString lines = keyColumns(table).lines;
    if (lines.isEmpty() || !run.sourceHas(lines) || !hasColumn(run.columns(QStringLiteral("src"), lines), QStringLiteral("idct")))
        return {};
    return QStringLiteral(" WHERE EXISTS (SELECT 1 FROM src.%1 AS c WHERE c.idct = s.id)").arg(dbfile::quoteIdent(lines));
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

bool recordImport(ImportRun &run, const QString &identity, const QString &parentTable)
{
    if (identity.isEmpty())
        return true;
    const bool held = run.db()
                          .scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name = ?"),
                                  {heldRows(parentTable)})
                          .toInt()
                      > 0;
    return ensureImportMap(run)
           && run.exec(QStringLiteral("importmap"),
                       QStringLiteral("INSERT OR REPLACE INTO main.importmap (source, tablename, oldid, newid) "
                                      "SELECT ?, ?, old, new FROM temp.%1")
                           .arg(parentMap(parentTable)),
                       {identity, parentTable.toLower()})
           && (!held
               || run.exec(QStringLiteral("importmap"),
                           QStringLiteral("INSERT OR IGNORE INTO main.importmap (source, tablename, oldid, newid) "
                                          "SELECT ?, ?, old, new FROM temp.%1 WHERE new IS NOT NULL")
                               .arg(heldRows(parentTable)),
                           {identity, parentTable.toLower()}));
}

QString rowKey(ImportRun &run, const QString &table, const QString &alias, const QString &schema)
{
    const KeyColumns key = keyColumns(table);
    const QStringList src = run.columns(QStringLiteral("src"), table), main = run.columns(QStringLiteral("main"), table);
    for (const QString &c : key.required)
        if (!hasColumn(src, c) || !hasColumn(main, c)) {
            run.fail(table, QStringLiteral("không có cột %1 để kiểm tra dữ liệu đã nhập trước đây chưa").arg(c));
            return {};
        }
    QStringList parts;
    for (const QString &c : key.columns)
        if (hasColumn(src, c) && hasColumn(main, c))
            parts << textOf(alias, c);
    // A voucher's lines, sorted and joined.
    const QStringList lines = lineParts(run, table);
    if (!lines.isEmpty())
        parts << QStringLiteral("coalesce((SELECT group_concat(x, ';') FROM (SELECT %1 AS x FROM %2.%3 AS l "
                                "WHERE l.idct = %4.id ORDER BY x)), '')")
                     .arg(lines.join(QStringLiteral(" || '/' || ")), schema, dbfile::quoteIdent(key.lines), alias);
    return parts.join(QStringLiteral(" || char(31) || "));
}

QString heldRows(const QString &table)
{
    return QStringLiteral("held_") + table.toLower();
}

bool canKnowHeld(ImportRun &run, const QString &table)
{
    const QStringList src = run.columns(QStringLiteral("src"), table), main = run.columns(QStringLiteral("main"), table);
    for (const QString &c : keyColumns(table).required)
        if (!hasColumn(src, c) || !hasColumn(main, c))
            return false;
    return true;
}

bool countHeld(ImportRun &run, const QString &table, HeldCount *count)
{
    *count = {};
    const QString source = rowKey(run, table, QStringLiteral("s"), QStringLiteral("src"));
    const QString target = rowKey(run, table, QStringLiteral("t"), QStringLiteral("main"));
    if (source.isEmpty() || target.isEmpty())
        return run.fail(table, QStringLiteral("không có cột để kiểm tra dữ liệu đã có chưa"));
    const QString t = dbfile::quoteIdent(table);
    const QString held = heldRows(table);
    const QString sourceId = hasColumn(run.columns(QStringLiteral("src"), table), QStringLiteral("id")) ? QStringLiteral("s.id")
                                                                                                     : QStringLiteral("s.rowid");
    const QString targetId = hasColumn(run.columns(QStringLiteral("main"), table), QStringLiteral("id")) ? QStringLiteral("t.id")
                                                                                                      : QStringLiteral("t.rowid");
    bool ok = false;
    if (!run.exec(table, QStringLiteral("DROP TABLE IF EXISTS temp.heldkeys"))
        || !run.exec(table, QStringLiteral("CREATE TEMP TABLE heldkeys (k TEXT COLLATE VN, id INTEGER)"))
        || !run.exec(table, QStringLiteral("INSERT INTO temp.heldkeys (k, id) SELECT %1, %2 FROM main.%3 AS t%4")
                                .arg(target, targetId, t, sameFirstColumn(run, table)))
        || !run.exec(table, QStringLiteral("CREATE INDEX temp.heldkeys_k ON heldkeys (k)"))
        || !run.exec(table, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(held))
        || !run.exec(table, QStringLiteral("CREATE TEMP TABLE %1 (old INTEGER PRIMARY KEY, new INTEGER)").arg(held))
        || !run.exec(table, QStringLiteral("INSERT OR IGNORE INTO temp.%1 (old, new) SELECT %2, min(h.id) FROM src.%3 AS s "
                                           "JOIN temp.heldkeys AS h ON h.k = %4%5 GROUP BY %2")
                                .arg(held, sourceId, t, source, sharedFirstColumn(run, table))))
        return false;
    const QString rows = importable(run, table);
    count->rows = run.scalar(table, QStringLiteral("SELECT count(*) FROM src.%1 AS s%2").arg(t, rows), {}, &ok).toLongLong();
    if (!ok)
        return false;
    count->held = run.scalar(table,
                             QStringLiteral("SELECT count(*) FROM src.%1 AS s%2%3 EXISTS "
                                            "(SELECT 1 FROM temp.%4 AS h WHERE h.old = %5)")
                                 .arg(t, rows, rows.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND"), held, sourceId),
                             {}, &ok)
                      .toLongLong();
    return ok && run.exec(table, QStringLiteral("DROP TABLE temp.heldkeys"));
}

bool nameRows(ImportRun &run, const QString &table, bool held, QStringList *names, int limit)
{
    names->clear();
    const QStringList there = run.columns(QStringLiteral("src"), table);
    QStringList cols;
    for (const QString &c : nameColumns(table))
        if (hasColumn(there, c))
            cols << textOf(QStringLiteral("s"), c);
    if (cols.isEmpty())
        return true;
    const QString sourceId = hasColumn(there, QStringLiteral("id")) ? QStringLiteral("s.id") : QStringLiteral("s.rowid");
    // A voucher by its number and date, a card by its number and name; other rows by their parts.
    const bool spaced = QStringList{QStringLiteral("chungtu"), QStringLiteral("unc"), QStringLiteral("tscd")}.contains(table.toLower());
    const QString rows = importable(run, table);
    QSqlQuery q = run.db().query(QStringLiteral("SELECT %1 FROM src.%2 AS s%3%4 %5 EXISTS (SELECT 1 FROM temp.%6 AS h "
                                                "WHERE h.old = %7) ORDER BY s.rowid LIMIT %8")
                                     .arg(cols.join(QStringLiteral(", ")), dbfile::quoteIdent(table), rows,
                                          rows.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND"),
                                          held ? QString() : QStringLiteral("NOT"), heldRows(table), sourceId)
                                     .arg(limit + 1));
    if (!q.isActive())
        return run.fail(table, run.db().lastError());
    while (q.next()) {
        if (names->size() == limit) {
            *names << QStringLiteral("...");
            break;
        }
        QStringList parts;
        for (int i = 0; i < cols.size(); ++i)
            if (const QString v = q.value(i).toString().trimmed(); !v.isEmpty())
                parts << v;
        *names << parts.join(spaced ? QStringLiteral(" ") : QStringLiteral(" - "));
    }
    return true;
}

HeldCount HeldPart::total() const
{
    HeldCount all;
    for (const HeldTable &t : tables)
        all += t.count;
    return all;
}

bool countPart(ImportRun &run, HeldPart *part)
{
    for (HeldTable &t : part->tables) {
        t.count = {};
        t.fresh.clear();
        t.held.clear();
        if (!run.sourceHas(t.table))
            continue;
        if (!countHeld(run, t.table, &t.count) || !nameRows(run, t.table, false, &t.fresh)
            || !nameRows(run, t.table, true, &t.held))
            return false;
    }
    return true;
}

namespace {

QString rowsText(const HeldPart &part)
{
    QStringList parts;
    for (const HeldTable &t : part.tables)
        if (t.count.rows > 0)
            parts << QStringLiteral("%1 %2").arg(t.count.rows).arg(t.unit);
    return parts.join(QStringLiteral(", "));
}

QString heldText(const HeldPart &part)
{
    QStringList parts;
    for (const HeldTable &t : part.tables)
        if (t.count.held > 0)
            parts << QStringLiteral("%1 %2 đã có trong dữ liệu %3").arg(t.count.held).arg(t.unit, t.likeness);
    return parts.join(QStringLiteral("; "));
}

} // namespace

QString allHeldText(const HeldPart &part)
{
    return QStringLiteral("%1 (%2): %3, không nhập lại.").arg(part.what, rowsText(part), heldText(part));
}

bool decideHeldPart(const HeldPart &part, bool ask, StepOutcome &outcome)
{
    const HeldCount c = part.total();
    if (c.rows == 0)
        return false;
    if (c.held == c.rows) {
        outcome.alreadyImported = true;
        outcome.notes << allHeldText(part);
        return false;
    }
    if (c.held == 0)
        return !ask || askYes(part.question);
    // A file mostly held may be a copy of ours: its other rows may be rows
    // deleted here since, so they come only when the user says so.
    if (!ask && c.held * 2 <= c.rows)
        return true;
    QStringList fresh;
    for (const HeldTable &t : part.tables)
        if (t.count.rows > t.count.held)
            fresh << QStringLiteral("%1 %2 (%3)").arg(t.count.rows - t.count.held).arg(t.unit, t.fresh.join(QStringLiteral("; ")));
    return askYes(QStringLiteral("%1 (%2): %3, không nhập lại. Chưa có trong dữ liệu: %4.\nCó nhập các dữ liệu chưa có này "
                                 "không?")
                      .arg(part.what, rowsText(part), heldText(part), fresh.join(QStringLiteral(", "))));
}

bool stillToImport(const HeldPart &now, StepOutcome &outcome)
{
    const HeldCount c = now.total();
    if (c.held < c.rows)
        return true;
    outcome.alreadyImported = c.rows > 0;
    if (c.rows > 0)
        outcome.notes << allHeldText(now);
    return false;
}

void noteHeldLeftOut(ImportRun &run, const HeldPart &part, const QString &added)
{
    QStringList held;
    for (const HeldTable &t : part.tables)
        if (t.count.held > 0)
            held << QStringLiteral("%1 %2 đã có trong dữ liệu %3: %4").arg(t.count.held).arg(t.unit, t.likeness,
                                                                                        t.held.join(QStringLiteral("; ")));
    QString text = QStringLiteral("%1: đã nhập %2").arg(part.what, added.isEmpty() ? QStringLiteral("0") : added);
    if (!held.isEmpty())
        text += QStringLiteral("; không nhập lại ") + held.join(QStringLiteral("; "));
    run.note(text + QLatin1Char('.'));
}
