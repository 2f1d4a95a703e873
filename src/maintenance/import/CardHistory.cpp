#include "maintenance/import/CardHistory.h"

#include "ledger/CardGuard.h"
#include "ledger/TinhlaiTSCD.h"
#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/ImportRecord.h"
#include "maintenance/import/ImportRun.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

const QString kHistory = QStringLiteral("chitietNGHM");

// The columns a history row is compared on: its date, units and amounts.
const QStringList &rowColumns()
{
    static const QStringList c = {QStringLiteral("ngayctchuan"),   QStringLiteral("soluongtang"),  QStringLiteral("Soluonggiam"),
                                  QStringLiteral("Nguyengiatang"), QStringLiteral("Nguyengiagiam"), QStringLiteral("Sohaomontang"),
                                  QStringLiteral("Sohaomongiam")};
    return c;
}

bool hasAll(const QStringList &there, const QStringList &names)
{
    for (const QString &n : names)
        if (!there.contains(n, Qt::CaseInsensitive))
            return false;
    return true;
}

QString rowText(const QString &alias)
{
    QStringList parts;
    for (const QString &c : rowColumns())
        parts << QStringLiteral("coalesce(%1.%2, '')").arg(alias, c);
    return parts.join(QStringLiteral(" || '/' || "));
}

// The records of the source's history rows an import brought here: an SQL
// table of (oldid: the source row, newid: the row here), "" when the files
// cannot tell (no record table here, a file of no identity).
QString rowRecords(ImportRun &run, const QString &sourceSchema, const QString &hereSchema)
{
    QStringList identities;
    const QStringList record = {QStringLiteral("source"), QStringLiteral("tablename"), QStringLiteral("oldid"), QStringLiteral("newid")};
    if (!hasAll(run.columns(hereSchema, QStringLiteral("importmap")), record)
        || !hasAll(run.columns(sourceSchema, kHistory), {QStringLiteral("id")})
        || !hasAll(run.columns(hereSchema, kHistory), {QStringLiteral("id")}) || !cardFileIdentities(run, sourceSchema, &identities)
        || identities.isEmpty())
        return {};
    return QStringLiteral("(SELECT oldid, newid FROM %1.importmap WHERE tablename = 'chitietnghm' AND source IN (%2))")
        .arg(hereSchema, identityList(identities));
}

// Which side of a match a row is on.
struct Sides {
    QString records;   // rowRecords(), "" for none
    bool rowIsSource = true;
};

// Whether the row `row` of one side came, by a record, from (or as) a row of
// the card `other` of `otherSchema`; with `alike`, one that still reads as it does.
QString paired(const Sides &sides, const QString &row, const QString &otherSchema, const QString &other, bool alike)
{
    const QString mine = sides.rowIsSource ? QStringLiteral("oldid") : QStringLiteral("newid"),
                  theirs = sides.rowIsSource ? QStringLiteral("newid") : QStringLiteral("oldid");
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 AS rr JOIN %2.chitietNGHM AS rx ON rx.id = rr.%3 WHERE rr.%4 = %5.id AND "
                          "rx.IDTSCD = %6%7)")
        .arg(sides.records, otherSchema, theirs, mine, row, other,
             alike ? QStringLiteral(" AND %1 = %2").arg(rowText(QStringLiteral("rx")), rowText(row)) : QString());
}

// A row (alias `row`) of the card `card` of `schema` that the card `other` of
// `otherSchema` lacks. A row an import brought is matched by the record of
// the source row it came from: lacked when that row reads otherwise (a
// correction on either side). Rows without a record (brought before rows
// were recorded, or written on either side) are matched by their date,
// units and amounts, rows alike told apart by their count, so that a second
// sale of the same day, units and cost is a row of its own: the n-th such
// row of one card is lacked when the other holds fewer than n.
QString lackedIn(const QString &schema, const QString &card, const QString &row, const QString &otherSchema,
                 const QString &other, const Sides &sides = {})
{
    const bool records = !sides.records.isEmpty();
    Sides back = sides;
    back.rowIsSource = !sides.rowIsSource;
    const QString free1 = records ? QStringLiteral(" AND NOT ") + paired(sides, QStringLiteral("r1"), otherSchema, other, false)
                                  : QString(),
                  free2 = records ? QStringLiteral(" AND NOT ") + paired(back, QStringLiteral("r2"), schema, card, false)
                                  : QString();
    const QString byCount =
        QStringLiteral("(SELECT count(*) FROM %1.chitietNGHM AS r1 WHERE r1.IDTSCD = %2 AND %3 = %4 AND r1.rowid <= %5.rowid%9) > "
                       "(SELECT count(*) FROM %6.chitietNGHM AS r2 WHERE r2.IDTSCD = %7 AND %8 = %4%10)")
            .arg(schema, card, rowText(QStringLiteral("r1")), rowText(row), row, otherSchema, other, rowText(QStringLiteral("r2")))
            .arg(free1, free2);
    if (!records)
        return byCount;
    return QStringLiteral("(CASE WHEN %1 THEN NOT %2 ELSE %3 END)")
        .arg(paired(sides, row, otherSchema, other, false), paired(sides, row, otherSchema, other, true), byCount);
}

// A row of the source's card (alias sh, its card `sourceCard` of
// `sourceSchema`) that the card `card` of `schema` lacks.
QString lackedIn(ImportRun &run, const QString &sourceSchema, const QString &sourceCard, const QString &schema,
                 const QString &card)
{
    return lackedIn(sourceSchema, sourceCard, QStringLiteral("sh"), schema, card, {rowRecords(run, sourceSchema, schema), true});
}

QString lackedHere(ImportRun &run)
{
    return lackedIn(run, QStringLiteral("src"), QStringLiteral("f.old"), QStringLiteral("main"), QStringLiteral("f.new"));
}

// The years of a tabled value ("2026/2026,2027"): the reduction's, and
// the tables' in order.
QString reducedIn(const QString &tabled)
{
    return tabled.section(QLatin1Char('/'), 0, 0);
}

QStringList tablesOf(const QString &tabled)
{
    QStringList years = tabled.section(QLatin1Char('/'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &y : years)
        y = y.trimmed();
    years.removeDuplicates();
    std::sort(years.begin(), years.end());
    if (years.isEmpty())
        years << reducedIn(tabled);
    return years;
}

// "<named> đã tính hao mòn năm ... trước đã" and the way in, every table that
// holds the card named, the latest to go first and the earliest built first.
QString tablesWayIn(const QString &named, const QString &tabled, const QString &between)
{
    const QStringList years = tablesOf(tabled);
    const QStringList latestFirst(years.crbegin(), years.crend());
    const QString all = years.join(QStringLiteral(", năm ")), down = latestFirst.join(QStringLiteral(", năm "));
    return QStringLiteral("%1 đã tính hao mòn năm %2 nên không được phép ghi giảm. Nếu muốn ghi giảm tài sản này, cần phải xoá "
                          "bảng tính hao mòn năm %3 trước đã%4xoá bảng tính hao mòn năm %3 ở đây, nhập lại, rồi tính và ghi "
                          "lại bảng tính hao mòn năm %2")
        .arg(named, all, down, between);
}

// Both files' history rows carry what the rule reads.
bool tellsTables(ImportRun &run, const QString &sourceSchema, const QString &hereSchema)
{
    const QStringList needed = QStringList(rowColumns()) << QStringLiteral("IDTSCD") << QStringLiteral("nam")
                                                         << QStringLiteral("LoaichitietNGHM");
    return hasAll(run.columns(sourceSchema, kHistory), needed) && hasAll(run.columns(hereSchema, kHistory), needed);
}

// Makes temp.followcards (old, new): the source's cards of an earlier import
// whose card here holds no history row the source lacks, while the source
// holds rows it lacks, none of them taking off it under a year's table here
// as the card guard judges rows still to come; with `tabled`, those that
// would but for such rows, with the years (temp.tabledcards). False (step
// failed) when it cannot be read; no table rows when the files cannot tell.
bool findFollowed(ImportRun &run, bool *any, bool tabled = false)
{
    *any = false;
    const QString made = tabled ? QStringLiteral("tabledcards") : QStringLiteral("followcards");
    if (!run.exec(kHistory, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(made))
        || !run.exec(kHistory, QStringLiteral("CREATE TEMP TABLE %1 (old INTEGER PRIMARY KEY, new INTEGER, year TEXT)").arg(made))
        || !run.exec(kHistory, QStringLiteral("DROP TABLE IF EXISTS temp.followmaybe"))
        || !run.exec(kHistory, QStringLiteral("CREATE TEMP TABLE followmaybe (old INTEGER PRIMARY KEY, new INTEGER)")))
        return false;
    const bool tables = run.db()
                            .scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name IN (?, ?)"),
                                    {sameCards(), changedRows(QStringLiteral("TSCD"))})
                            .toInt()
                        == 2;
    const QStringList needed = QStringList(rowColumns()) << QStringLiteral("IDTSCD");
    if (!tables || !hasAll(run.columns(QStringLiteral("src"), kHistory), needed)
        || !hasAll(run.columns(QStringLiteral("main"), kHistory), needed))
        return run.exec(kHistory, QStringLiteral("DROP TABLE temp.followmaybe"));
    if (!run.exec(kHistory,
                  QStringLiteral("INSERT OR IGNORE INTO temp.followmaybe (old, new) SELECT f.old, f.new FROM (SELECT old, new "
                                 "FROM temp.%1 UNION ALL SELECT old, new FROM temp.%5) AS f WHERE "
                                 "f.old IN (SELECT old FROM temp.%2) AND f.new IS NOT NULL "
                                 "AND NOT EXISTS (SELECT 1 FROM main.chitietNGHM AS th WHERE th.IDTSCD = f.new AND %3) "
                                 "AND EXISTS (SELECT 1 FROM src.chitietNGHM AS sh WHERE sh.IDTSCD = f.old AND %4)")
                      .arg(changedRows(QStringLiteral("TSCD")), sameCards(),
                           lackedIn(QStringLiteral("main"), QStringLiteral("f.new"), QStringLiteral("th"), QStringLiteral("src"),
                                    QStringLiteral("f.old"), {rowRecords(run, QStringLiteral("src"), QStringLiteral("main")), false}),
                           lackedHere(run), heldRows(QStringLiteral("TSCD")))))
        return false;
    QList<QPair<qint64, qint64>> maybe;
    QSqlQuery q = run.db().query(QStringLiteral("SELECT old, new FROM temp.followmaybe ORDER BY new"));
    if (!q.isActive())
        return run.fail(kHistory, run.db().lastError());
    while (q.next())
        maybe.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    q.finish();
    // Each card's rows still to come, judged under its saved tables by the
    // card guard, as a voucher's own rows are.
    CardGuard guard(run.db(), CardGuard::Writer::Import);
    for (const auto &[old, card] : std::as_const(maybe)) {
        QString reduced, error;
        QStringList years;
        if (!rowsToCome(run, QStringLiteral("src"), old, QStringLiteral("main"), card, QStringLiteral("followrowstocome")))
            return false;
        if (!guard.linesOnlyTables(card, QStringLiteral("temp.followrowstocome"), &reduced, &years, &error))
            return run.fail(kHistory, error);
        if (years.isEmpty() == tabled)
            continue;
        const QVariant year = tabled ? QVariant(reduced + QLatin1Char('/') + years.join(QLatin1Char(','))) : QVariant();
        if (!run.exec(kHistory, QStringLiteral("INSERT OR IGNORE INTO temp.%1 (old, new, year) VALUES (?, ?, ?)").arg(made),
                      {old, card, year}))
            return false;
    }
    if ((!maybe.isEmpty() && !run.exec(kHistory, QStringLiteral("DROP TABLE IF EXISTS temp.followrowstocome")))
        || !run.exec(kHistory, QStringLiteral("DROP TABLE temp.followmaybe")))
        return false;
    *any = run.db().scalar(QStringLiteral("SELECT count(*) FROM temp.%1").arg(made)).toLongLong() > 0;
    return true;
}

} // namespace

bool rowsToCome(ImportRun &run, const QString &sourceSchema, qint64 sourceCard, const QString &hereSchema, qint64 hereCard,
                const QString &into)
{
    const QString moves = QStringList(rowColumns()).join(QStringLiteral(", "));
    if (!run.exec(kHistory, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(into))
        || !run.exec(kHistory, QStringLiteral("CREATE TEMP TABLE %1 (id INTEGER PRIMARY KEY, IDTSCD INTEGER, linkCTTS TEXT, nam TEXT, "
                                              "LoaichitietNGHM TEXT, %2)")
                                   .arg(into, moves)))
        return false;
    if (sourceCard <= 0 || hereCard <= 0 || !tellsTables(run, sourceSchema, hereSchema))
        return true;
    QStringList from;
    for (const QString &c : rowColumns())
        from << QStringLiteral("sh.") + c;
    const QString there = QString::number(sourceCard), here = QString::number(hereCard);
    return run.exec(kHistory, QStringLiteral("INSERT INTO temp.%1 (IDTSCD, nam, LoaichitietNGHM, %2) SELECT %3, sh.nam, "
                                             "sh.LoaichitietNGHM, %4 FROM %5.chitietNGHM AS sh WHERE sh.IDTSCD = %6 AND "
                                             "coalesce(sh.LoaichitietNGHM, '') NOT LIKE 'haomonnam%' AND %7 ORDER BY "
                                             "sh.ngayctchuan, sh.rowid")
                                  .arg(into, moves, here, from.join(QStringLiteral(", ")), sourceSchema, there,
                                       lackedIn(run, sourceSchema, there, hereSchema, here)));
}

QString lacksSourceRows(ImportRun &run, const QString &sourceSchema, const QString &sourceCard, const QString &hereSchema,
                        const QString &hereCard)
{
    const QStringList needed = QStringList(rowColumns()) << QStringLiteral("IDTSCD");
    if (!hasAll(run.columns(sourceSchema, kHistory), needed) || !hasAll(run.columns(hereSchema, kHistory), needed))
        return QStringLiteral("0");
    return QStringLiteral("(EXISTS (SELECT 1 FROM %1.chitietNGHM AS sh WHERE sh.IDTSCD = %2 AND %3) AND NOT EXISTS (SELECT 1 "
                          "FROM %4.chitietNGHM AS th WHERE th.IDTSCD = %5 AND %6))")
        .arg(sourceSchema, sourceCard, lackedIn(run, sourceSchema, sourceCard, hereSchema, hereCard), hereSchema, hereCard,
             lackedIn(hereSchema, hereCard, QStringLiteral("th"), sourceSchema, sourceCard,
                      {rowRecords(run, sourceSchema, hereSchema), false}));
}

QString rowsLackedThere(ImportRun &run, const QString &sourceSchema, const QString &sourceCard, const QString &hereSchema,
                        const QString &hereCard)
{
    const QStringList needed = QStringList(rowColumns()) << QStringLiteral("IDTSCD");
    const QStringList named = {QStringLiteral("sohieuct"), QStringLiteral("ngayct"), QStringLiteral("LoaichitietNGHM")};
    if (!hasAll(run.columns(sourceSchema, kHistory), needed) || !hasAll(run.columns(hereSchema, kHistory), needed + named))
        return QStringLiteral("NULL");
    return QStringLiteral("(SELECT group_concat(n, '; ') FROM (SELECT CASE WHEN trim(coalesce(th.sohieuct, '')) <> '' THEN "
                          "trim(th.sohieuct) || ' ' || coalesce(th.ngayct, '') ELSE trim(coalesce(th.LoaichitietNGHM, '') || ' ' "
                          "|| coalesce(th.ngayct, '')) END AS n FROM %1.chitietNGHM AS th WHERE th.IDTSCD = %2 AND %3 GROUP BY n "
                          "ORDER BY min(th.ngayctchuan), min(th.id) LIMIT 6))")
        .arg(hereSchema, hereCard,
             lackedIn(hereSchema, hereCard, QStringLiteral("th"), sourceSchema, sourceCard,
                      {rowRecords(run, sourceSchema, hereSchema), false}));
}

QString tabledText(const QString &card, const QString &named, const QString &tabled)
{
    return QStringLiteral("liên kết vào tài sản %1 ở đây thì tài sản đó bị ghi giảm trong năm %2: %3)")
        .arg(card, reducedIn(tabled), tablesWayIn(named, tabled, QStringLiteral(" (")));
}

bool holdFollowedCards(ImportRun &run)
{
    bool any = false;
    if (!findFollowed(run, &any) || !any)
        return !run.failed();
    const QString cards = QStringLiteral("TSCD");
    const QString there = rowKey(run, cards, QStringLiteral("s"), QStringLiteral("src")),
                  here = rowKey(run, cards, QStringLiteral("t"), QStringLiteral("main"));
    if (there.isEmpty() || here.isEmpty())
        return false;
    const QString alike = QStringLiteral("(SELECT f.old FROM temp.followcards AS f JOIN src.TSCD AS s ON s.id = f.old JOIN main.TSCD "
                                         "AS t ON t.id = f.new WHERE (%1) = (%2) COLLATE VN)")
                              .arg(there, here);
    return run.exec(kHistory, QStringLiteral("INSERT OR REPLACE INTO temp.%1 (old, new) SELECT old, new FROM temp.followcards "
                                             "WHERE old IN %2")
                                  .arg(heldRows(cards), alike))
           && run.exec(kHistory, QStringLiteral("DELETE FROM temp.%1 WHERE old IN (SELECT old FROM temp.%2)")
                                     .arg(changedRows(cards), heldRows(cards)))
           && run.exec(kHistory, QStringLiteral("DROP TABLE temp.followcards"));
}

bool countFollowedCards(ImportRun &run, qint64 *cards, QStringList *names)
{
    *cards = 0;
    names->clear();
    bool any = false;
    if (!findFollowed(run, &any) || !any)
        return !run.failed();
    QSqlQuery q = run.db().query(
        QStringLiteral("SELECT trim(coalesce(t.sohieuts, '') || ' ' || coalesce(t.tents, '')), (SELECT count(*) FROM "
                       "src.chitietNGHM AS sh WHERE sh.IDTSCD = f.old AND %1) FROM temp.followcards AS f JOIN main.TSCD AS t "
                       "ON t.id = f.new ORDER BY t.id")
            .arg(lackedHere(run)));
    if (!q.isActive())
        return run.fail(kHistory, run.db().lastError());
    while (q.next()) {
        ++*cards;
        if (names->size() < 5)
            *names << QStringLiteral("%1 (%2 dòng)").arg(q.value(0).toString()).arg(q.value(1).toLongLong());
        else if (names->size() == 5)
            *names << QStringLiteral("...");
    }
    return true;
}

bool tabledCards(ImportRun &run, QStringList *named)
{
    named->clear();
    bool any = false;
    if (!findFollowed(run, &any, true) || !any)
        return !run.failed();
    QSqlQuery q = run.db().query(
        QStringLiteral("SELECT trim(coalesce(t.sohieuts, '') || ' ' || coalesce(t.tents, '')), trim(coalesce(t.tents, '') || ' ' "
                       "|| coalesce(t.sohieuts, '')), f.year FROM temp.tabledcards AS f JOIN main.TSCD AS t ON t.id = f.new "
                       "ORDER BY t.id"));
    if (!q.isActive())
        return run.fail(kHistory, run.db().lastError());
    while (q.next())
        *named << QStringLiteral("%1 (%2)").arg(q.value(0).toString(),
                                                tablesWayIn(q.value(1).toString(), q.value(2).toString(), QStringLiteral(": ")));
    q.finish();
    return run.exec(kHistory, QStringLiteral("DROP TABLE temp.tabledcards"));
}

namespace {

// The rows the card of temp.followcards (one) lacks, as the source wrote
// them, on the card here (id `card`), with the years of its table it lacks,
// and the card computed again.
bool followOne(ImportRun &run, qint64 card, const QString &identity)
{
    const ImportRun::ColumnCopy rows = run.columnCopy(kHistory, kHistory, QStringLiteral("sh"),
                                                      {{QStringLiteral("idtscd"), QStringLiteral("f.new")}},
                                                      {QStringLiteral("id")});
    // Each added row is recorded as the source row it came from: a later import knows it
    // by that row, whatever rows alike either side writes or corrects since.
    bool ok = false;
    if (!run.exec(kHistory, QStringLiteral("DROP TABLE IF EXISTS temp.followrows"))
        || !run.exec(kHistory, QStringLiteral("CREATE TEMP TABLE followrows (seq INTEGER PRIMARY KEY, old INTEGER, card INTEGER)"))
        || !run.exec(kHistory, QStringLiteral("INSERT INTO temp.followrows (old, card) SELECT sh.id, f.new FROM temp.followcards AS f "
                                              "JOIN src.chitietNGHM AS sh ON sh.IDTSCD = f.old WHERE %1 ORDER BY f.new, "
                                              "sh.ngayctchuan, sh.id")
                                   .arg(lackedHere(run))))
        return false;
    const qint64 before =
        run.scalar(kHistory, QStringLiteral("SELECT coalesce(max(rowid), 0) FROM main.chitietNGHM"), {}, &ok).toLongLong();
    if (!ok
        || !run.exec(kHistory, QStringLiteral("INSERT INTO main.chitietNGHM (%1) SELECT %2 FROM temp.followrows AS fr JOIN "
                                              "temp.followcards AS f ON f.new = fr.card JOIN src.chitietNGHM AS sh ON sh.id = fr.old "
                                              "ORDER BY fr.seq")
                                   .arg(quotedList(rows.targets), rows.values.join(QStringLiteral(", "))))
        || (!identity.isEmpty() && hasAll(run.columns(QStringLiteral("main"), kHistory), {QStringLiteral("id")})
            && (!ensureImportMap(run)
                || !run.exec(QStringLiteral("importmap"),
                             QStringLiteral("INSERT OR REPLACE INTO main.importmap (source, tablename, oldid, newid) SELECT ?, "
                                            "'chitietnghm', fr.old, n.id FROM (SELECT old, row_number() OVER (ORDER BY seq) AS k "
                                            "FROM temp.followrows) AS fr JOIN (SELECT id, row_number() OVER (ORDER BY rowid) AS k "
                                            "FROM main.chitietNGHM WHERE rowid > ?) AS n ON n.k = fr.k"),
                             {identity, before})))
        || !run.exec(kHistory, QStringLiteral("DROP TABLE temp.followrows")))
        return false;
    // The years of its depreciation table it lacks, under its own number and name.
    const QString table = QStringLiteral("haomonTSCD");
    const QStringList yearly = {QStringLiteral("namhaomon"), QStringLiteral("idtscd")};
    if (run.sourceHas(table) && run.targetHas(table) && hasAll(run.columns(QStringLiteral("src"), table), yearly)
        && hasAll(run.columns(QStringLiteral("main"), table), yearly)) {
        QMap<QString, QString> overrides{{QStringLiteral("idtscd"), QStringLiteral("f.new")}};
        for (const QString &c : {QStringLiteral("tents"), QStringLiteral("sohieuts")})
            overrides.insert(c, QStringLiteral("(SELECT coalesce(t.%1, '') FROM main.TSCD AS t WHERE t.id = f.new)").arg(c));
        const ImportRun::ColumnCopy years =
            run.columnCopy(table, table, QStringLiteral("y"), overrides, {QStringLiteral("id")});
        if (!run.exec(table, QStringLiteral("INSERT INTO main.haomonTSCD (%1) SELECT %2 FROM temp.followcards AS f JOIN "
                                            "src.haomonTSCD AS y ON y.idtscd = f.old WHERE NOT EXISTS (SELECT 1 FROM "
                                            "main.haomonTSCD AS x WHERE x.idtscd = f.new AND x.namhaomon = y.namhaomon)")
                                 .arg(quotedList(years.targets), years.values.join(QStringLiteral(", ")))))
            return false;
    }
    QString error;
    if (!TinhlaiTSCDList(run.db(), {card}, &error, {}, QStringLiteral("main")))
        return run.fail(kHistory, error);
    return true;
}

} // namespace

bool followRecordedCards(ImportRun &run, qint64 *followed, QStringList *names, QStringList *waiting)
{
    *followed = 0;
    names->clear();
    waiting->clear();
    bool any = false;
    if (!findFollowed(run, &any) || !any)
        return !run.failed();
    // Each card with what the source wrote since: its name and row count.
    struct Followed {
        qint64 old = 0, card = 0;
        QString name;
        QList<qint64> figures;   // the source's card: units, cost, depreciation
    };
    const bool figured = hasAll(run.columns(QStringLiteral("src"), QStringLiteral("TSCD")),
                                {QStringLiteral("soluong"), QStringLiteral("Nguyengia"), QStringLiteral("Sotienhaomonluyke")});
    const QString figures = figured ? QStringLiteral("(SELECT CAST(round(coalesce(s.soluong, 0)) AS INTEGER) || '/' || "
                                                     "CAST(round(coalesce(s.Nguyengia, 0)) AS INTEGER) || '/' || CAST(round("
                                                     "coalesce(s.Sotienhaomonluyke, 0)) AS INTEGER) FROM src.TSCD AS s WHERE "
                                                     "s.id = f.old)")
                                    : QStringLiteral("NULL");
    QList<Followed> cards;
    QSqlQuery q = run.db().query(
        QStringLiteral("SELECT f.old, f.new, trim(coalesce(t.sohieuts, '') || ' ' || coalesce(t.tents, '')) || ' (' || (SELECT "
                       "count(*) FROM src.chitietNGHM AS sh WHERE sh.IDTSCD = f.old AND %1) || ' dòng)', %2 FROM "
                       "temp.followcards AS f JOIN main.TSCD AS t ON t.id = f.new ORDER BY f.new")
            .arg(lackedHere(run), figures));
    if (!q.isActive())
        return run.fail(kHistory, run.db().lastError());
    while (q.next()) {
        Followed f{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), {}};
        for (const QString &v : q.value(3).toString().split(QLatin1Char('/'), Qt::SkipEmptyParts))
            f.figures << v.toLongLong();
        cards << f;
    }
    q.finish();
    QString identity;
    if (!sourceIdentity(run, QStringLiteral("src"), QStringLiteral("TSCD"), &identity))
        return false;
    // One card at a time, judged by the guard of every writer of a card's rows: a card the
    // rows would part from its accounts takes none of them and waits, named with why.
    for (const Followed &f : std::as_const(cards)) {
        if (!run.exec(kHistory, QStringLiteral("SAVEPOINT followcard"))
            || !run.exec(kHistory, QStringLiteral("DELETE FROM temp.followcards"))
            || !run.exec(kHistory, QStringLiteral("INSERT INTO temp.followcards (old, new) VALUES (?, ?)"), {f.old, f.card}))
            return false;
        CardGuard guard(run.db(), CardGuard::Writer::Import);
        QString why, error;
        if (!guard.before({f.card}, &error))
            return run.fail(kHistory, error);
        if (f.figures.size() == 3)
            guard.expect(f.card, f.figures[0], f.figures[1], f.figures[2]);
        if (!followOne(run, f.card, identity))
            return false;
        guard.touched({f.card});
        if (!guard.refusal(&why, &error))
            return run.fail(kHistory, error);
        if (!why.isEmpty()) {
            if (!run.exec(kHistory, QStringLiteral("ROLLBACK TO followcard")))
                return false;
            *waiting << why;
        } else {
            ++*followed;
            if (names->size() < 5)
                *names << f.name;
            else if (names->size() == 5)
                *names << QStringLiteral("...");
        }
        if (!run.exec(kHistory, QStringLiteral("RELEASE followcard")))
            return false;
    }
    return run.exec(kHistory, QStringLiteral("DROP TABLE temp.followcards"));
}

bool recordCopiedHistory(ImportRun &run, const QString &identity)
{
    const QString map = QStringLiteral("temp.") + parentMap(QStringLiteral("tscd"));
    const QStringList needed = QStringList(rowColumns()) << QStringLiteral("IDTSCD") << QStringLiteral("id");
    if (identity.isEmpty() || !run.sourceHas(kHistory) || !run.targetHas(kHistory)
        || !hasAll(run.columns(QStringLiteral("src"), kHistory), needed) || !hasAll(run.columns(QStringLiteral("main"), kHistory), needed))
        return true;
    // A copied card holds its source's rows as they are: the n-th row alike of one is the n-th of the other.
    const auto ranked = [](const QString &alias) {
        return QStringLiteral("row_number() OVER (PARTITION BY %1.IDTSCD, %2 ORDER BY %1.id)").arg(alias, rowText(alias));
    };
    return ensureImportMap(run)
           && run.exec(QStringLiteral("importmap"),
                       QStringLiteral("INSERT OR REPLACE INTO main.importmap (source, tablename, oldid, newid) SELECT ?, "
                                      "'chitietnghm', a.id, b.id FROM (SELECT sh.id, m.new AS card, %1 AS k, %2 AS n FROM %5 AS m "
                                      "JOIN src.chitietNGHM AS sh ON sh.IDTSCD = m.old) AS a JOIN (SELECT th.id, th.IDTSCD AS card, "
                                      "%3 AS k, %4 AS n FROM main.chitietNGHM AS th WHERE th.IDTSCD IN (SELECT new FROM %5)) AS b "
                                      "ON b.card = a.card AND b.k = a.k AND b.n = a.n")
                           .arg(rowText(QStringLiteral("sh")), ranked(QStringLiteral("sh")), rowText(QStringLiteral("th")),
                                ranked(QStringLiteral("th")), map),
                       {identity});
}
