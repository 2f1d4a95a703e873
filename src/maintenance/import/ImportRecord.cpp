#include "maintenance/import/ImportRecord.h"

#include "ledger/TwinText.h"
#include "ledger/VoucherNumberLimit.h"
#include "maintenance/import/AssetLinks.h"
#include "maintenance/import/CardHistory.h"
#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/ImportSteps.h"
#include "maintenance/import/StepFinish.h"
#include "maintenance/import/WaitingAssetLinks.h"
#include "platform/text/Phancachnghin.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Columns that name the first row of a table; an older file may lack some.
QStringList identityColumns(const QString &table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("chungtu") || t == QLatin1String("unc"))
        return {QStringLiteral("id"), QStringLiteral("sohieuct"), QStringLiteral("ngayct"), QStringLiteral("strtsovnd")};
    // A card file by its first card's id, key and date, not its number or name: the
    // file stays the one of its earlier import once that card is renumbered or renamed.
    if (t == QLatin1String("tscd"))
        return {QStringLiteral("id"), QStringLiteral("IDCTtang"), QStringLiteral("Ngaycttangchuan")};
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

// The columns that make a row the same row whatever else changed here: a
// voucher's number, a card's number (the saves refuse either twice,
// whatever the dates). None for the tables whose key is all they are known by.
QStringList sameRowColumns(const QString &table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("chungtu") || t == QLatin1String("unc"))
        return {QStringLiteral("sohieuct")};
    if (t == QLatin1String("tscd"))
        return {QStringLiteral("sohieuts")};
    return {};
}

bool hasColumn(const QStringList &columns, const QString &name)
{
    return columns.contains(name, Qt::CaseInsensitive);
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

QString textOf(const QString &alias, const QString &column)
{
    const QString v = QStringLiteral("CAST(%1.%2 AS TEXT)").arg(alias, dbfile::quoteIdent(column));
    // An empty currency is the dong, as an imported balance gets it.
    if (column.compare(QLatin1String("loaitien"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("coalesce(nullif(%1, ''), 'Đồng Việt Nam')").arg(v);
    return QStringLiteral("coalesce(%1, '')").arg(v);
}

// A card's increase date "dd/mm/yyyy" under `alias`, from its sortable twin
// where the shown one is empty; "" when the file has neither.
QString cardDateOf(const QStringList &columns, const QString &alias)
{
    const bool shown = hasColumn(columns, QStringLiteral("Ngaycttang"));
    QString sortable;
    if (hasColumn(columns, QStringLiteral("Ngaycttangchuan"))) {
        const QString c = alias + QStringLiteral(".Ngaycttangchuan");
        sortable = QStringLiteral("CASE WHEN length(%1) = 8 THEN substr(%1, 7, 2) || '/' || substr(%1, 5, 2) || '/' || "
                                  "substr(%1, 1, 4) ELSE '' END")
                       .arg(c);
    }
    if (shown && !sortable.isEmpty())
        return QStringLiteral("coalesce(nullif(%1, ''), %2)").arg(textOf(alias, QStringLiteral("Ngaycttang")), sortable);
    return shown ? textOf(alias, QStringLiteral("Ngaycttang")) : sortable;
}

// The parts a row of `table` under `alias` is named by; a card changed here
// also by its increase date.
QStringList nameParts(const QString &table, const QStringList &columns, const QString &alias, bool changed)
{
    QStringList parts;
    for (const QString &c : nameColumns(table))
        if (hasColumn(columns, c))
            parts << textOf(alias, c);
    if (changed && table.compare(QLatin1String("tscd"), Qt::CaseInsensitive) == 0)
        if (const QString date = cardDateOf(columns, alias); !date.isEmpty())
            parts << date;
    return parts;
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
// target shares: a condition on s, "1" when any row may.
QString sharedFirstColumn(ImportRun &run, const QString &table)
{
    const QString first = keyColumns(table).columns.value(0);
    if (!hasColumn(run.columns(QStringLiteral("src"), table), first))
        return QStringLiteral("1");
    return QStringLiteral("(s.%1 COLLATE VN) IN (SELECT t.%1 FROM main.%2 AS t)")
        .arg(dbfile::quoteIdent(first), dbfile::quoteIdent(table));
}

// The same-row condition between a target row t and a source row s; "" when
// the table has none or a file lacks one of them. The first column compares
// plainly, so that its index serves.
QString sameRowCondition(ImportRun &run, const QString &table)
{
    const QStringList columns = sameRowColumns(table);
    const QStringList src = run.columns(QStringLiteral("src"), table), main = run.columns(QStringLiteral("main"), table);
    QStringList parts;
    for (const QString &c : columns) {
        if (!hasColumn(src, c) || !hasColumn(main, c))
            return {};
        const QString q = dbfile::quoteIdent(c);
        parts << (parts.isEmpty() ? QStringLiteral("t.%1 = s.%1 COLLATE VN").arg(q)
                                  : QStringLiteral("%1 = %2 COLLATE VN").arg(textOf(QStringLiteral("t"), c), textOf(QStringLiteral("s"), c)));
    }
    return parts.join(QStringLiteral(" AND "));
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

// A card whose link key a card here holds, and that is that card by its
// number or name, is that card renumbered or changed here:
// known by the key before the number, and held in another form when no card
// here holds it as it is.
bool knowCardsByKey(ImportRun &run, const QString &held, const QString &changed, const QString &sourceId)
{
    if (!run.exec(QStringLiteral("TSCD"), QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(sameCards()))
        || !run.exec(QStringLiteral("TSCD"), QStringLiteral("CREATE TEMP TABLE %1 (old INTEGER PRIMARY KEY)").arg(sameCards())))
        return false;
    const QStringList src = run.columns(QStringLiteral("src"), QStringLiteral("TSCD"));
    const QStringList main = run.columns(QStringLiteral("main"), QStringLiteral("TSCD"));
    const QString guard = sameCardGuard(src, main, QStringLiteral("s"), QStringLiteral("t"));
    if (!hasColumn(src, QStringLiteral("IDCTtang")) || !hasColumn(main, QStringLiteral("IDCTtang")) || guard.isEmpty())
        return true;
    // A card here of the same key and number or name is the source's card
    // renumbered or renamed here only with its figures and history: another
    // card that shares them is not.
    QString ours;
    if (!sourceCardsOnly(run, QStringLiteral("src"), QStringLiteral("main"), QStringLiteral("t"), &ours))
        return false;
    QString card = QStringLiteral("(SELECT min(t.id) FROM main.TSCD AS t WHERE t.IDCTtang = s.IDCTtang AND %1 AND %2 AND %3)")
                       .arg(guard,
                            sameHistoryCondition(run, QStringLiteral("src"), QStringLiteral("s"), QStringLiteral("main"),
                                                 QStringLiteral("t")),
                            ours);
    QString keyed = QStringLiteral("coalesce(s.IDCTtang, 0) <> 0");
    // First the card an earlier import of this file made of it (its key may
    // have been given anew then), when it is still that card by its number or name.
    QStringList identities;
    if (!run.columns(QStringLiteral("main"), QStringLiteral("importmap")).isEmpty()) {
        bool vouched = false;
        if (!cardFileIdentities(run, QStringLiteral("src"), &identities)
            || !recordVouched(run, QStringLiteral("src"), QStringLiteral("main"), identities, &vouched))
            return false;
        if (!identities.isEmpty()) {
            const QString recorded = QStringLiteral("(SELECT min(t.id) FROM main.importmap AS m JOIN main.TSCD AS t ON t.id = m.newid "
                                                    "WHERE m.source IN (%1) AND m.tablename = 'tscd' AND m.oldid = %2 AND %3)")
                                         .arg(identityList(identities), sourceId,
                                              recordedCardGuard(run, QStringLiteral("src"), QStringLiteral("s"),
                                                                QStringLiteral("main"), QStringLiteral("t"), vouched,
                                                                QStringLiteral("m")));
            card = QStringLiteral("coalesce(%1, CASE WHEN coalesce(s.IDCTtang, 0) <> 0 THEN %2 END)").arg(recorded, card);
            keyed = QStringLiteral("1");
        }
    }
    for (const QString &set : {held, changed})
        if (!run.exec(QStringLiteral("TSCD"), QStringLiteral("UPDATE temp.%1 SET new = coalesce((SELECT %2 FROM src.TSCD AS s "
                                                              "WHERE %3 = %1.old AND %4), new)")
                                                   .arg(set, card, sourceId, keyed)))
            return false;
    // The cards held in another form that are the source's card: told as such, not as another card.
    return run.exec(QStringLiteral("TSCD"),
                    QStringLiteral("INSERT INTO temp.%1 (old, new) SELECT o, n FROM (SELECT %2 AS o, %3 AS n FROM src.TSCD AS s "
                                   "WHERE %4) WHERE n IS NOT NULL AND NOT EXISTS (SELECT 1 FROM temp.%5 AS h WHERE h.old = o) "
                                   "AND NOT EXISTS (SELECT 1 FROM temp.%1 AS c WHERE c.old = o)")
                        .arg(changed, sourceId, card, keyed, held))
           && run.exec(QStringLiteral("TSCD"), QStringLiteral("INSERT INTO temp.%1 (old) SELECT o FROM (SELECT %2 AS o, %3 AS n "
                                                              "FROM src.TSCD AS s WHERE %4) WHERE n IS NOT NULL AND o IN "
                                                              "(SELECT old FROM temp.%5)")
                                                   .arg(sameCards(), sourceId, card, keyed, changed));
}

// A card is held only with its figures and history: one of the same number,
// name and date with others is another card, or this one changed. A join on
// the target's row t of the key h; "" for other tables.
QString sameContentJoin(ImportRun &run, const QString &table)
{
    if (table.compare(QLatin1String("TSCD"), Qt::CaseInsensitive) != 0)
        return {};
    const QString targetId = hasColumn(run.columns(QStringLiteral("main"), table), QStringLiteral("id")) ? QStringLiteral("t.id")
                                                                                                      : QStringLiteral("t.rowid");
    // Another unit's card is never ours, whatever it holds.
    QString ours;
    if (!sourceCardsOnly(run, QStringLiteral("src"), QStringLiteral("main"), QStringLiteral("t"), &ours))
        ours = QStringLiteral("0");
    return QStringLiteral(" JOIN main.TSCD AS t ON %1 = h.id AND %2 AND %3")
        .arg(targetId,
             sameHistoryCondition(run, QStringLiteral("src"), QStringLiteral("s"), QStringLiteral("main"), QStringLiteral("t")),
             ours);
}

// Whether a table of temp exists.
bool tempHas(ImportRun &run, const QString &name)
{
    return run.db()
               .scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name = ?"), {name})
               .toInt()
           > 0;
}

} // namespace

bool ensureImportMap(ImportRun &run)
{
    return run.exec(QStringLiteral("importmap"),
                    QStringLiteral("CREATE TABLE IF NOT EXISTS main.importmap (source VARCHAR(40), tablename VARCHAR(50), "
                                   "oldid INTEGER, newid INTEGER, PRIMARY KEY (source, tablename, oldid))"));
}

namespace {

// A digest of the first row (lowest id) of a table on `columns` (those it
// has, "id" first), with `more` parts; "" when it has no row.
bool firstRowDigest(ImportRun &run, const QString &schema, const QString &table, const QStringList &columns,
                    QString *identity, qint64 *firstId = nullptr, const QStringList &more = {})
{
    identity->clear();
    const QStringList there = run.columns(schema, table);
    QStringList used;
    for (const QString &c : columns)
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
    if (firstId)
        *firstId = q.value(0).toLongLong();
    parts << more;
    *identity = QString::fromLatin1(
        QCryptographicHash::hash(parts.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1).toHex());
    return true;
}

// The increase row of a card (its first history row: date, units, cost), as
// parts of its file's identity; none for a file without history rows. Two
// units' files whose first cards share an id, key and date still differ here.
bool firstHistoryParts(ImportRun &run, const QString &schema, qint64 card, QStringList *parts)
{
    parts->clear();
    const QStringList wanted = {QStringLiteral("ngayctchuan"), QStringLiteral("soluongtang"), QStringLiteral("Nguyengiatang")};
    const QStringList there = run.columns(schema, QStringLiteral("chitietNGHM"));
    if (!hasColumn(there, QStringLiteral("IDTSCD")))
        return true;
    for (const QString &c : wanted)
        if (!hasColumn(there, c))
            return true;
    QSqlQuery q = run.db().query(QStringLiteral("SELECT coalesce(ngayctchuan, ''), coalesce(soluongtang, 0), "
                                                "coalesce(Nguyengiatang, 0) FROM %1.chitietNGHM WHERE IDTSCD = ? "
                                                "ORDER BY ngayctchuan, id LIMIT 1")
                                     .arg(schema),
                                 {card});
    if (!q.isActive())
        return run.fail(QStringLiteral("chitietNGHM"), run.db().lastError());
    if (q.next())
        *parts << QStringLiteral("tang=") + q.value(0).toString() + QLatin1Char('/') + q.value(1).toString()
                      + QLatin1Char('/') + q.value(2).toString();
    return true;
}

} // namespace

namespace {

// The identity of a card file drawn from its first card, as files without
// an identity of their own are known.
bool firstCardIdentity(ImportRun &run, const QString &schema, QString *identity)
{
    const QString table = QStringLiteral("TSCD");
    qint64 first = 0;
    QString bare;
    QStringList history;
    if (!firstRowDigest(run, schema, table, identityColumns(table), &bare, &first))
        return false;
    if (bare.isEmpty()) {
        identity->clear();
        return true;
    }
    return firstHistoryParts(run, schema, first, &history)
           && firstRowDigest(run, schema, table, identityColumns(table), identity, nullptr, history);
}

} // namespace

QString dataSetIdentity(ImportRun &run, const QString &schema)
{
    if (!run.columns(schema, QStringLiteral("khoa")).contains(QStringLiteral("madulieu"), Qt::CaseInsensitive))
        return {};
    const QString identity = run.db()
                                 .scalar(QStringLiteral("SELECT lower(madulieu) FROM %1.khoa WHERE length(coalesce(madulieu, '')) "
                                                        "= 40 LIMIT 1")
                                             .arg(schema))
                                 .toString();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{40}$"));
    return hex.match(identity).hasMatch() ? identity : QString();
}

bool sourceIdentity(ImportRun &run, const QString &schema, const QString &table, QString *identity)
{
    if (table.compare(QLatin1String("TSCD"), Qt::CaseInsensitive) != 0)
        return firstRowDigest(run, schema, table, identityColumns(table), identity);
    if (!firstCardIdentity(run, schema, identity))
        return false;
    // A file that carries its own identity is known by it, whatever it does to its cards.
    if (!identity->isEmpty())
        if (const QString own = dataSetIdentity(run, schema); !own.isEmpty())
            *identity = own;
    return true;
}

bool cardFileIdentities(ImportRun &run, const QString &schema, QStringList *identities)
{
    identities->clear();
    QString now, full, loose;
    const QStringList earlier = {QStringLiteral("id"), QStringLiteral("tents"), QStringLiteral("sohieuts"),
                                 QStringLiteral("IDCTtang"), QStringLiteral("Ngaycttangchuan")};
    QStringList withoutNumber = earlier;
    withoutNumber.removeAt(2);
    if (!firstCardIdentity(run, schema, &now)
        || !firstRowDigest(run, schema, QStringLiteral("TSCD"), earlier, &full)
        || !firstRowDigest(run, schema, QStringLiteral("TSCD"), withoutNumber, &loose))
        return false;
    if (now.isEmpty())
        return true;
    if (const QString own = dataSetIdentity(run, schema); !own.isEmpty())
        *identities << own;
    *identities << now << full << loose;
    return true;
}

QString identityList(const QStringList &identities)
{
    QStringList quoted;
    for (const QString &i : identities)
        // Digests are hex: quoted as they are.
        quoted << QLatin1Char('\'') + QString(i).remove(QRegularExpression(QStringLiteral("[^0-9a-f]"))) + QLatin1Char('\'');
    return quoted.isEmpty() ? QStringLiteral("''") : quoted.join(QStringLiteral(", "));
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
    if (!ensureImportMap(run)
        || !run.exec(QStringLiteral("importmap"),
                     QStringLiteral("INSERT OR REPLACE INTO main.importmap (source, tablename, oldid, newid) "
                                    "SELECT ?, ?, old, new FROM temp.%1")
                         .arg(parentMap(parentTable)),
                     {identity, parentTable.toLower()}))
        return false;
    if (!held)
        return true;
    // Rows held, as they are or changed here, are the target's rows they match;
    // a card only when it is the source's card with the same figures and
    // history: lines are linked through this record.
    const bool cards = parentTable.compare(QLatin1String("TSCD"), Qt::CaseInsensitive) == 0;
    const QString same = cards ? sameHistoryCondition(run, QStringLiteral("src"), QStringLiteral("s"), QStringLiteral("main"),
                                                      QStringLiteral("t"))
                               : QString();
    const QString sourceId = hasColumn(run.columns(QStringLiteral("src"), parentTable), QStringLiteral("id"))
                                 ? QStringLiteral("s.id")
                                 : QStringLiteral("s.rowid");
    const QString only = cards ? QStringLiteral(" AND EXISTS (SELECT 1 FROM src.TSCD AS s JOIN main.TSCD AS t ON t.id = h.new "
                                                "WHERE %1 = h.old AND %2)")
                                     .arg(sourceId, same)
                               : QString();
    const QStringList sets = cards ? QStringList{heldRows(parentTable)} : QStringList{heldRows(parentTable), changedRows(parentTable)};
    for (const QString &rows : sets)
        if (!run.exec(QStringLiteral("importmap"),
                      QStringLiteral("INSERT OR IGNORE INTO main.importmap (source, tablename, oldid, newid) "
                                     "SELECT ?, ?, h.old, h.new FROM temp.%1 AS h WHERE h.new IS NOT NULL%2")
                          .arg(rows, only),
                      {identity, parentTable.toLower()}))
            return false;
    return true;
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

QString sameCards()
{
    return QStringLiteral("samecards_tscd");
}

QString heldRows(const QString &table)
{
    return QStringLiteral("held_") + table.toLower();
}

QString changedRows(const QString &table)
{
    return QStringLiteral("changed_") + table.toLower();
}

QString refusedRows(const QString &table)
{
    return QStringLiteral("refused_") + table.toLower();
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
                                           "JOIN temp.heldkeys AS h ON h.k = %4%6 WHERE %5 GROUP BY %2")
                                .arg(held, sourceId, t, source, sharedFirstColumn(run, table), sameContentJoin(run, table)))
        || !run.exec(table, QStringLiteral("DROP TABLE temp.heldkeys")))
        return false;
    // Rows not held whose voucher number (card number) a row of the target
    // holds: the same row changed here since, or another that only shares
    // our number; never added beside ours.
    const QString changed = changedRows(table);
    const QString same = sameRowCondition(run, table);
    if (!run.exec(table, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(changed))
        || !run.exec(table, QStringLiteral("CREATE TEMP TABLE %1 (old INTEGER PRIMARY KEY, new INTEGER)").arg(changed))
        || (!same.isEmpty()
            && !run.exec(table, QStringLiteral("INSERT INTO temp.%1 (old, new) SELECT %2, (SELECT min(%3) FROM main.%4 AS t "
                                               "WHERE %5) AS n FROM src.%4 AS s WHERE n IS NOT NULL AND NOT EXISTS "
                                               "(SELECT 1 FROM temp.%6 AS x WHERE x.old = %2)")
                                    .arg(changed, sourceId, targetId, t, same, held)))
        || (table.compare(QLatin1String("TSCD"), Qt::CaseInsensitive) == 0
            && (!knowCardsByKey(run, held, changed, sourceId) || !holdFollowedCards(run))))
        return false;
    if (!markRefusedRows(run, table))
        return false;
    const QString rows = importable(run, table);
    count->rows = run.scalar(table, QStringLiteral("SELECT count(*) FROM src.%1 AS s%2").arg(t, rows), {}, &ok).toLongLong();
    if (!ok)
        return false;
    const auto within = [&](const QString &rowsOf) {
        return run.scalar(table,
                          QStringLiteral("SELECT count(*) FROM src.%1 AS s%2%3 EXISTS "
                                         "(SELECT 1 FROM temp.%4 AS h WHERE h.old = %5)")
                              .arg(t, rows, rows.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND"), rowsOf, sourceId),
                          {}, &ok)
            .toLongLong();
    };
    count->held = within(held);
    if (ok)
        count->changed = within(changed);
    if (ok && carriesVoucherNumbers(table))
        count->refused = within(refusedRows(table));
    return ok;
}

bool carriesVoucherNumbers(const QString &table)
{
    const QString t = table.toLower();
    return t == QLatin1String("chungtu") || t == QLatin1String("unc");
}

bool markRefusedRows(ImportRun &run, const QString &table)
{
    if (!carriesVoucherNumbers(table))
        return true;
    const QString refused = refusedRows(table);
    if (!run.exec(table, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(refused))
        || !run.exec(table, QStringLiteral("CREATE TEMP TABLE %1 (old INTEGER PRIMARY KEY)").arg(refused)))
        return false;
    const QStringList src = run.columns(QStringLiteral("src"), table);
    const QString sourceId = hasColumn(src, QStringLiteral("id")) ? QStringLiteral("s.id") : QStringLiteral("s.rowid");
    // A number the voucher window's save would refuse; a file without numbers has none to take.
    QString condition = hasColumn(src, QStringLiteral("soct"))
                            ? QStringLiteral("NOT (typeof(s.soct) = 'integer' AND %1)").arg(validVoucherNumberSql(QStringLiteral("s.soct")))
                            : QStringLiteral("1");
    for (const QString &set : {heldRows(table), changedRows(table)})
        if (tempHas(run, set))
            condition += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM temp.%1 AS h WHERE h.old = %2)").arg(set, sourceId);
    return run.exec(table, QStringLiteral("INSERT INTO temp.%1 (old) SELECT %2 FROM src.%3 AS s WHERE %4")
                               .arg(refused, sourceId, dbfile::quoteIdent(table), condition));
}

bool nameRows(ImportRun &run, const QString &table, RowSet which, QStringList *names, int limit)
{
    names->clear();
    const bool cards = table.compare(QLatin1String("TSCD"), Qt::CaseInsensitive) == 0;
    const bool sameApart = cards && tempHas(run, sameCards());
    if ((which == RowSet::Refused && !carriesVoucherNumbers(table)) || (which == RowSet::SameCard && !sameApart))
        return true;
    const bool changed = which == RowSet::Changed || which == RowSet::SameCard;
    const QStringList there = run.columns(QStringLiteral("src"), table);
    const QStringList cols = nameParts(table, there, QStringLiteral("s"), changed);
    if (cols.isEmpty())
        return true;
    const QString sourceId = hasColumn(there, QStringLiteral("id")) ? QStringLiteral("s.id") : QStringLiteral("s.rowid");
    // A row changed here is named with the row held here, when that reads otherwise.
    const QStringList here = run.columns(QStringLiteral("main"), table);
    const QStringList heldCols = changed ? nameParts(table, here, QStringLiteral("t"), true) : QStringList();
    const QString held =
        heldCols.isEmpty()
            ? QString()
            : QStringLiteral("(SELECT %1 FROM main.%2 AS t WHERE t.%3 = (SELECT h.new FROM temp.%4 AS h WHERE h.old = %5))")
                  .arg(heldCols.join(QStringLiteral(" || ' ' || ")), dbfile::quoteIdent(table),
                       hasColumn(here, QStringLiteral("id")) ? QStringLiteral("id") : QStringLiteral("rowid"),
                       changedRows(table), sourceId);
    // A voucher by its number and date, a card by its number and name; other rows by their parts.
    const bool spaced = QStringList{QStringLiteral("chungtu"), QStringLiteral("unc"), QStringLiteral("tscd")}.contains(table.toLower());
    const QString rows = importable(run, table);
    const auto in = [&](const QString &set) {
        return QStringLiteral("EXISTS (SELECT 1 FROM temp.%1 AS h WHERE h.old = %2)").arg(set, sourceId);
    };
    QString fresh = QStringLiteral("NOT %1 AND NOT %2").arg(in(heldRows(table)), in(changedRows(table)));
    if (carriesVoucherNumbers(table))
        fresh += QStringLiteral(" AND NOT ") + in(refusedRows(table));
    const QString chosen = which == RowSet::Held       ? in(heldRows(table))
                           : which == RowSet::SameCard ? in(sameCards()) + QStringLiteral(" AND ") + in(changedRows(table))
                           : which == RowSet::Changed  ? in(changedRows(table)) + (sameApart ? QStringLiteral(" AND NOT ") + in(sameCards()) : QString())
                           : which == RowSet::Refused  ? in(refusedRows(table))
                                                       : fresh;
    // A row refused for its number is named with it.
    const bool number = which == RowSet::Refused && hasColumn(there, QStringLiteral("soct"));
    QString extra = held.isEmpty() ? QString() : QStringLiteral(", ") + held;
    if (number)
        extra += QStringLiteral(", s.soct");
    // A card held with other figures under the same number, name and date is told with both.
    const QStringList figures = {QStringLiteral("soluong"), QStringLiteral("Nguyengia")};
    const bool withFigures = changed && !held.isEmpty() && cards
                             && hasColumn(there, figures.at(0)) && hasColumn(there, figures.at(1))
                             && hasColumn(here, figures.at(0)) && hasColumn(here, figures.at(1));
    const int figuresAt = cols.size() + 1;
    // A card of another unit's data set (both files carry identities, and they differ).
    const QString fromThere = withFigures ? dataSetIdentity(run, QStringLiteral("src")) : QString(),
                  fromHere = withFigures ? dataSetIdentity(run, QStringLiteral("main")) : QString();
    const bool foreign = !fromThere.isEmpty() && !fromHere.isEmpty() && fromThere != fromHere;
    const QString ourCard = QStringLiteral("(SELECT h.new FROM temp.%1 AS h WHERE h.old = %2)").arg(changedRows(table), sourceId);
    if (withFigures)
        extra += QStringLiteral(", coalesce(s.soluong, 0), coalesce(s.Nguyengia, 0), (SELECT coalesce(t.soluong, 0) || '/' || "
                                "coalesce(t.Nguyengia, 0) FROM main.TSCD AS t WHERE t.id = %1), %2")
                     .arg(ourCard, which == RowSet::SameCard ? rowsLackedThere(run, QStringLiteral("src"), sourceId,
                                                                                QStringLiteral("main"), ourCard)
                                                              : QStringLiteral("NULL"));
    // A voucher kept as it is here: the cards that stand in the way of its delete, the way in.
    const bool untiedNamed = which == RowSet::Changed && table.compare(QLatin1String("chungtu"), Qt::CaseInsensitive) == 0
                             && run.db().isAttached(QStringLiteral("tgtts"))
                             && !run.columns(QStringLiteral("tgtts"), QStringLiteral("TSCD")).isEmpty();
    if (untiedNamed)
        extra += QStringLiteral(", (SELECT h.new FROM temp.%1 AS h WHERE h.old = %2)").arg(changedRows(table), sourceId);
    QSqlQuery q = run.db().query(QStringLiteral("SELECT %1%7 FROM src.%2 AS s%3%4 %5 ORDER BY s.rowid LIMIT %6")
                                     .arg(cols.join(QStringLiteral(", ")), dbfile::quoteIdent(table), rows,
                                          rows.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND"), chosen)
                                     .arg(limit + 1)
                                     .arg(extra));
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
        QString name = parts.join(spaced ? QStringLiteral(" ") : QStringLiteral(" - "));
        if (!held.isEmpty()) {
            const QString ours = q.value(cols.size()).toString().simplified();
            if (!ours.isEmpty() && ours != name)
                name += QStringLiteral(" (đang có %1)").arg(ours);
            else if (withFigures) {
                const QStringList here = q.value(figuresAt + 2).toString().split(QLatin1Char('/'));
                const auto figure = [](qint64 units, qint64 cost) {
                    const QString shownCost = twinText0(cost);
                    return QStringLiteral("số lượng %1, nguyên giá %2")
                        .arg(units == 0 ? QStringLiteral("0") : twinTextQuantity(units),
                             shownCost.isEmpty() ? QStringLiteral("0") : shownCost);
                };
                const QString there = figure(q.value(figuresAt).toLongLong(), q.value(figuresAt + 1).toLongLong()),
                              ours = figure(here.value(0).toLongLong(), here.value(1).toLongLong());
                // Equal figures are not quoted as a difference: what differs is said.
                if (there != ours)
                    name += QStringLiteral(" (file nguồn %1; đang có %2)").arg(there, ours);
                else if (foreign)
                    name += QStringLiteral(" (tài sản của dữ liệu đơn vị khác)");
                else
                    name += QStringLiteral(" (khác các dòng sổ tài sản hoặc hao mòn)");
            }
            // The vouchers here whose rows the source lacks or corrected: what to delete to take its rows.
            if (const QString lacked = withFigures ? q.value(figuresAt + 3).toString() : QString(); !lacked.isEmpty())
                name += QStringLiteral(" (chứng từ ghi tài sản ở đây mà file nguồn không có hoặc đã sửa: %1)").arg(lacked);
        }
        if (untiedNamed) {
            QStringList untied;
            if (!untiedCards(run, QStringLiteral("tgtts"), q.value(q.record().count() - 1).toLongLong(), &untied))
                return false;
            if (!untied.isEmpty()) {
                const QString ours = held.isEmpty() ? QString() : q.value(cols.size()).toString().simplified();
                name += QLatin1Char(' ') + untiedCardsText(ours.isEmpty() ? parts.join(QLatin1Char(' ')) : ours, untied);
            }
        }
        if (number) {
            const QVariant v = q.value(cols.size());
            const bool whole = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
            name += QStringLiteral(" (số chứng từ %1)")
                        .arg(v.isNull() ? QStringLiteral("trống")
                             : whole    ? Phancachnghin(QString::number(v.toLongLong()))
                                        : QLatin1Char('\'') + v.toString().left(40) + QLatin1Char('\''));
        }
        *names << name;
    }
    return true;
}
