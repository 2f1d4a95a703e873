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
        return {{QStringLiteral("sohieuts"), QStringLiteral("tents")}, {QStringLiteral("sohieuts"), QStringLiteral("tents")}, {}};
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
    return ensureImportMap(run)
           && run.exec(QStringLiteral("importmap"),
                       QStringLiteral("INSERT OR REPLACE INTO main.importmap (source, tablename, oldid, newid) "
                                      "SELECT ?, ?, old, new FROM temp.%1")
                           .arg(parentMap(parentTable)),
                       {identity, parentTable.toLower()});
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

bool countHeld(ImportRun &run, const QString &table, HeldCount *count)
{
    *count = {};
    const QString source = rowKey(run, table, QStringLiteral("s"), QStringLiteral("src"));
    const QString target = rowKey(run, table, QStringLiteral("t"), QStringLiteral("main"));
    if (source.isEmpty() || target.isEmpty())
        return run.fail(table, QStringLiteral("không có cột để kiểm tra dữ liệu đã nhập trước đây chưa"));
    const QString t = dbfile::quoteIdent(table);
    bool ok = false;
    if (!run.exec(table, QStringLiteral("DROP TABLE IF EXISTS temp.heldkeys"))
        || !run.exec(table, QStringLiteral("CREATE TEMP TABLE heldkeys (k TEXT COLLATE VN)"))
        || !run.exec(table, QStringLiteral("INSERT INTO temp.heldkeys (k) SELECT %1 FROM main.%2 AS t%3")
                                .arg(target, t, sameFirstColumn(run, table)))
        || !run.exec(table, QStringLiteral("CREATE INDEX temp.heldkeys_k ON heldkeys (k)")))
        return false;
    count->rows = run.scalar(table, QStringLiteral("SELECT count(*) FROM src.%1").arg(t), {}, &ok).toLongLong();
    if (!ok)
        return false;
    count->held = run.scalar(table,
                             QStringLiteral("SELECT count(*) FROM src.%1 AS s WHERE EXISTS "
                                            "(SELECT 1 FROM temp.heldkeys AS h WHERE h.k = %2)")
                                 .arg(t, source),
                             {}, &ok)
                      .toLongLong();
    return ok && run.exec(table, QStringLiteral("DROP TABLE temp.heldkeys"));
}

QString alreadyImportedText(const HeldPart &part, const HeldCount &count)
{
    return QStringLiteral("%1 (%2 %3): %4 %3 đã có trong dữ liệu %5, dữ liệu này đã được nhập trước đây, không nhập lại.")
        .arg(part.what)
        .arg(count.rows)
        .arg(part.unit)
        .arg(count.held)
        .arg(part.likeness);
}

bool decideHeldPart(const HeldPart &part, bool ask, StepOutcome &outcome)
{
    const HeldCount &c = part.count;
    if (c.held * 2 > c.rows) {
        outcome.alreadyImported = true;
        outcome.notes << alreadyImportedText(part, c);
        return false;
    }
    if (c.held == 0 || (!ask && !part.heldAddedAgain))
        return !ask || askYes(part.question);
    return askYes(QStringLiteral("%1 (%2 %3): %4 %3 đã có trong dữ liệu %5.%6\n%7")
                      .arg(part.what)
                      .arg(c.rows)
                      .arg(part.unit)
                      .arg(c.held)
                      .arg(part.likeness, part.whenSome, part.question));
}

bool stillToImport(const HeldPart &part, const HeldCount &now, StepOutcome &outcome)
{
    if (now.held <= part.count.held)
        return true;
    if (now.held * 2 > now.rows) {
        outcome.alreadyImported = true;
        outcome.notes << alreadyImportedText(part, now);
        return false;
    }
    outcome.notes << QStringLiteral("%1: trong lúc chờ trả lời, dữ liệu đã có thêm %2 của file nguồn (có %3 trong số %4 %2), "
                                    "phần này chưa nhập. Có thể nhập lại.")
                         .arg(part.what, part.unit)
                         .arg(now.held)
                         .arg(now.rows);
    return false;
}
