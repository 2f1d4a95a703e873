/*
 * Builds the rows of an "S84-" book in memory and compares them with rows read from a book table.
 * bookS84 takes the loaded reports, the units from loadUnits and the column names from columnsOf;
 * a report with lines gives one row of its own and up to three more for lower levels, and the rows
 * are then matched to units, grouped and given their derived totals. loadRows reads a table into
 * the same Row form, and compareRows sets two such lists side by side. Both sides must use
 * lower-case column names, as a missing name reads as 0.
 */
#pragma once

// The literal (H) check: the rows of an "S84-" book, row by row.

#include "ConsolidationLiteral.h"

namespace literal {

// One book row, computed or read back. PloaiBC stays 0 until a level is known; it is part of the
// grouping key and of the comparison key, so a different value makes a different row.
struct Row {
    QString tendonvi, tendonvibc, tinhnganh, quanhuyen;
    qint64 PloaiBC = 0;
    QHash<QString, qint64> f;  // lower-case column names
};

// A unit of the reference data. tenphongban is matched against the row names, and the other three
// fields then replace the row's tendonvi, tinhnganh and quanhuyen.
struct Unit {
    QString tenphongban, maphongban, matt, khoidonvi;
};

inline QList<Unit> loadUnits(Database &reference)
{
    // The order by id matters: bookS84 stops at the first unit whose name fits a row, so another
    // order could give the row another unit's code.
    QList<Unit> out;
    QSqlQuery q = reference.query(QStringLiteral("SELECT tenphongban, maphongban, matt, khoidonvi FROM phongban ORDER BY id"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

// The columns of a table, lower case.
inline QSet<QString> columnsOf(Database &db, const QString &table)
{
    // Field 1 of table_info is the column name. A table that does not exist gives an empty set,
    // and bookS84 then drops every amount that goes through write or add.
    QSet<QString> out;
    QSqlQuery q = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        out.insert(q.value(1).toString().toLower());
    return out;
}

// The level code of a unit type.
inline QString levelCode(const QString &loaidonvi)
{
    // The first pattern that fits wins, and "?" takes any one character, accented letters
    // included. "*V?T*" is loose, so the rows above it are tried first. A type that fits none
    // gives an empty code, which bookS84 treats as neither "cq", "coso" nor "dvtt".
    static const char *const table[][2] = {{"??n v? tr?c thu?c*", "dvtt"},   {"Varonia*", "cqvrn"},
                                           {"C? quan L?L? t?nh*", "cqtn"},    {"C? quan L?L? qu?n*", "cqqh"},
                                           {"Doanh nghi?p Nh? n??c", "cosocty"}, {"*V?T*", "cosovdt"},
                                           {"Doanh nghi?p kh?c", "cosodnk"},  {"C? s? HCSN TW", "cosohctw"},
                                           {"C? s? HCSN ??a ph??ng", "cosohcdp"}};
    for (const auto &row : table)
        if (like(loaidonvi, QString::fromUtf8(row[0])))
            return QString::fromLatin1(row[1]);
    return QString();
}

// The 49 columns the grouping sums.
inline QStringList summedColumns()
{
    // The parts are 15 columns for items 01, 05 and 11, 6 for 24, 25 and 37, 3 for 22, then 4, 11,
    // 7 and 3, which makes 49. A column not listed here is lost in the grouping even where a
    // report wrote it.
    QStringList c;
    for (const char *m : {"01", "05", "11"})
        for (const char *t : {"011", "012", "021", "022", "023"})
            c << QStringLiteral("f") + QLatin1String(m) + QLatin1String(t);
    for (const char *m : {"24", "25", "37"})
        for (const char *t : {"01", "02"})
            c << QStringLiteral("f") + QLatin1String(m) + QLatin1String(t);
    for (const char *t : {"021", "022", "023"})
        c << QStringLiteral("f22") + QLatin1String(t);
    for (int n = 18; n <= 21; ++n)
        c << QStringLiteral("f%1").arg(n);
    for (int n = 26; n <= 36; ++n)
        c << QStringLiteral("f%1").arg(n);
    for (int n = 43; n <= 49; ++n)
        c << QStringLiteral("f%1").arg(n);
    c << QStringLiteral("f22") << QStringLiteral("f2201") << QStringLiteral("f23");
    return c;
}

// The rows of an "S84-" book of the period (no block), as the row builder,
// the per-level split, the grouping per unit and the derived columns make them.
inline QList<Row> bookS84(const Data &d, const QList<Unit> &units, const QSet<QString> &columns, const QString &period)
{
    const QStringList codes{"B07-", "B08-", "B08c", "B07b", "B08b"};
    // choose gets the same codes and period as the loop below, so each report that passes the
    // loop's filter was also a candidate for earliest and latest.
    const Choice ch = choose(d, codes, period);
    const QString P = QStringLiteral("soquyettoan");
    QList<Row> rows;
    for (const Header &h : d.reports) {
        if (!anyType(h.loaibaocao, codes) || !periodTaken(period, h.kybaocao))
            continue;
        const QString code = levelCode(h.loaidonvi);
        const QList<Line> lines = countedLines(d.lines.value(h.id), P);
        // A report without lines gives no row, not even for its unit count; one whose lines are
        // all zero still gives its own row.
        if (lines.isEmpty())
            continue;
        const bool cq = code.startsWith(QLatin1String("cq")), grassroots = code.startsWith(QLatin1String("coso"));
        // A report counts as real when its idphongban is 0. Items 01 to 21 are taken only from
        // reports that are real and latest, item 26 only from the earliest.
        const bool real = h.idphongban == 0, latest = ch.latest.contains(h.id), earliest = ch.earliest.contains(h.id);
        // own stands for the reporting unit. The other three collect what a higher body reports
        // for the levels below it, and are kept only when their flag shows that an amount reached
        // them.
        Row own, coso, huyen, tinh;
        bool fCoso = false, fHuyen = false, fTinh = false;
        own.tendonvi = h.madonvi;
        own.tendonvibc = real ? h.tendonvi : QStringLiteral("(T)- ") + h.tendonvi;
        own.tinhnganh = h.cap2;
        own.quanhuyen = h.cap3;
        // The row one level below the reporting body takes that body's code: tinh for "cqvrn",
        // huyen for "cqtn", coso for another "cq". Rows further down have an empty tendonvi until
        // a unit is matched. The name set here is replaced in split as soon as an amount arrives.
        Row *highest = code == QLatin1String("cqvrn") ? &tinh : code == QLatin1String("cqtn") ? &huyen : cq ? &coso : nullptr;
        if (highest) {
            highest->tendonvi = h.madonvi;
            highest->tendonvibc = h.tendonvi;
        }
        static const QHash<QString, QString> counter{{"cosohctw", "f01011"}, {"cosohcdp", "f01012"}, {"cosocty", "f01021"},
                                                      {"cosovdt", "f01022"},  {"cosodnk", "f01023"}};
        if (grassroots) {
            own.quanhuyen = h.khoidonvi;
            // One unit counts as 1000. If the report also has a line of item 01, that line is
            // written to the same column later and replaces this figure.
            if (real && latest)
                own.f[counter.value(code)] = 1000;
        }
        // "cqvrn" is absent, so its own row keeps PloaiBC 0 until split finds an amount in
        // soduyetquyettoan and sets 60.
        static const QHash<QString, int> order{{"cosohctw", 11}, {"cosohcdp", 12}, {"cosocty", 13}, {"cosovdt", 14},
                                               {"cosodnk", 15},  {"dvtt", 50},     {"cqqh", 29},    {"cqtn", 46}};
        if (order.contains(code))
            own.PloaiBC = order.value(code);
        // Replaces the amount, for the items that come from the latest report: when two lines go
        // to one column, the last in stored order stands.
        auto write = [&](const QString &column, qint64 amount) {
            if (columns.contains(column.toLower()))
                own.f[column.toLower()] = amount;
        };
        // Adds to the amount, as several lines may meet in one column. Like write, it drops
        // columns that the table lacks.
        auto add = [&](Row &row, const QString &column, qint64 amount) {
            if (columns.contains(column.toLower()))
                row.f[column.toLower()] += amount;
        };
        // The per-level split of one line into column F.
        auto split = [&](const Line &l, const QString &F) {
            // The last name is put together from P: mid(2) cuts "so" and leaves "quyettoan", which
            // gives soduyetquyettoan.
            const qint64 pCoso = l.a.value(P + QStringLiteral("coso")), pHuyen = l.a.value(P + QStringLiteral("cqqh")),
                         pTinh = l.a.value(P + QStringLiteral("cqtn")), pTW = l.a.value(QStringLiteral("soduyet") + P.mid(2));
            const QString name = h.tendonvi;
            // Example: a "cqtn" line with 500 in soquyettoancoso, 200 in soquyettoancqqh and 100
            // in soquyettoancqtn adds 500 to coso (17), 200 to huyen (28) and 100 to own (46). The
            // plain soquyettoan is not used for "cq" codes here.
            if (cq && pCoso != 0) {
                add(coso, F, pCoso);
                coso.tendonvibc = QStringLiteral("CĐCS-") + name;
                coso.PloaiBC = 17;
                fCoso = true;
            }
            // Here the cqqh amount is the body's own; for "cqtn" and "cqvrn" it belongs to a level
            // below and goes to the huyen row.
            if (code == QLatin1String("cqqh")) {
                if (pHuyen != 0)
                    add(own, F, pHuyen);
            } else if (code == QLatin1String("cqtn") || code == QLatin1String("cqvrn")) {
                if (pHuyen != 0) {
                    add(huyen, F, pHuyen);
                    huyen.tendonvibc = QStringLiteral("CĐTCS-") + name;
                    huyen.PloaiBC = 28;
                    fHuyen = true;
                }
                if (code == QLatin1String("cqtn")) {
                    if (pTinh != 0) {
                        add(own, F, pTinh);
                        own.PloaiBC = 46;
                    }
                } else {
                    // For "cqvrn" the roles move up once more: the cqtn amount goes to the tinh
                    // row, and own takes soduyetquyettoan.
                    if (pTinh != 0) {
                        add(tinh, F, pTinh);
                        tinh.tendonvibc = QStringLiteral("CĐTN-") + name;
                        tinh.PloaiBC = 40;
                        fTinh = true;
                    }
                    if (pTW != 0) {
                        add(own, F, pTW);
                        own.PloaiBC = 60;
                    }
                }
            } else if (code == QLatin1String("dvtt")) {
                add(own, F, l.a.value(P));
                own.PloaiBC = 50;
            } else {
                // Grassroots units and types without a code are not split, so the whole amount
                // goes to own and PloaiBC stays as set above, 0 without a code.
                add(own, F, l.a.value(P));
            }
        };
        // A grassroots report's items 22, 24, 25 and 37, a directly attached
        // unit's "B08b" items 25 and 37, count once: the item line where it
        // holds a figure, else its sub-item lines (each where it holds a
        // figure, else its three-digit lines).
        auto itemNo = [](const Line &l) {
            // Only the leading digits count, so "25x" is item 25, and text without them gives 0,
            // which no branch below takes.
            const QString m = l.masomuc.trimmed();
            qsizetype k = 0;
            while (k < m.size() && m.at(k).isDigit())
                ++k;
            return m.left(k).toInt();
        };
        auto subOf = [](const Line &l) {
            const QString t = l.masotieumuc.trimmed();
            return t == QLatin1String("00") ? QString() : t;
        };
        // Gathered before the lines are walked, because whether a line counts can depend on one
        // stored after it.
        QSet<QPair<int, QString>> filled;
        for (const Line &l : lines)
            if (l.a.value(P) != 0)
                filled.insert({itemNo(l), subOf(l)});
        const bool dvtt = code == QLatin1String("dvtt");
        const bool b08b = dvtt && isType(h.loaibaocao, QStringLiteral("B08b"));
        for (const Line &l : lines) {
            const QString m = l.masomuc.trimmed(), t = l.masotieumuc.trimmed();
            const int no = itemNo(l);
            // An attached unit's items 22 and 24: the item line, else every sub-item line.
            const bool allSubs = dvtt && (no == 22 || no == 24);
            const bool once = (grassroots && (no == 22 || no == 24 || no == 25 || no == 37)) || (b08b && (no == 25 || no == 37))
                              || allSubs;
            const bool itemLine = subOf(l).isEmpty();
            if (once) {
                const QString s = subOf(l);
                // Example for a grassroots report: with 300 in 22/02 and 300 in 22/021, only 22/02
                // is taken, as 22/021 finds its two-digit parent filled, so the result is 300 and
                // not 600. A figure in 22/00 would rule out both. With allSubs the parent test is
                // skipped, and the item 22 branch leaves out 22/02 by its own comparison.
                const bool take = filled.contains({no, QString()})
                                      ? s.isEmpty()
                                      : !s.isEmpty() && (allSubs || s.size() <= 2 || !filled.contains({no, s.left(2)}));
                if (!take)
                    continue;
            }
            // Item and sub-item make the column name: 22 with "021" gives f22021, 27 with "00"
            // gives f27.
            const QString name = QStringLiteral("f") + m + (t == QLatin1String("00") || t.isEmpty() ? QString() : t);
            qsizetype k = 0;
            while (k < m.size() && m.at(k).isDigit())
                ++k;
            const int n = m.left(k).toInt();
            const QString sub = l.masotieumuc;
            if (same(l.masomuc, QStringLiteral("26"))) {
                if (earliest)
                    split(l, QStringLiteral("f26"));
            } else if (n == 1 || n == 5 || n == 11) {
                if (!real || !latest)
                    continue;
                // A grassroots unit's type alone chooses the sub-column, whatever sub-item the
                // line carries: item 05 of a "cosocty" unit goes to f05021. For a "cq" body the
                // line names it, and only three-character sub-items starting with 0 are written.
                static const QHash<QString, QString> kind{{"cosocty", "021"}, {"cosovdt", "022"}, {"cosodnk", "023"},
                                                          {"cosohctw", "011"}, {"cosohcdp", "012"}};
                if (kind.contains(code))
                    write(QStringLiteral("f") + m + kind.value(code), l.a.value(P));
                else if (cq && like(sub, QStringLiteral("0??")))
                    write(name, l.a.value(P));
            } else if (n >= 17 && n <= 21) {
                if (!real || !latest)
                    continue;
                if (grassroots)
                    write(QStringLiteral("f20"), l.a.value(P));
                else if (code == QLatin1String("dvtt")) {
                    if (same(l.masomuc, QStringLiteral("17")))
                        write(QStringLiteral("f21"), l.a.value(P));
                } else {
                    write(name, l.a.value(P));
                }
            } else if (n == 22) {
                // For the three enterprise codes the end of the counter column gives the
                // sub-column: "cosovdt" has f01022, mid(3) is "022", and the amount goes to
                // f22022. In the last case "02" sorts before "021" as text, so 22/02 is left out
                // while 22/021 to 22/023 are split.
                if (like(code, QStringLiteral("cosohc*")) || (dvtt && itemLine))
                    split(l, QStringLiteral("f2201"));
                else if (code == QLatin1String("cosocty") || code == QLatin1String("cosovdt") || code == QLatin1String("cosodnk"))
                    split(l, QStringLiteral("f22") + counter.value(code).mid(3));
                else if (same(sub, QStringLiteral("01")) || cmp(sub, QStringLiteral("021")) >= 0)
                    split(l, name);
            } else if (n == 24) {
                // The comparison drops the item line, as "" and "00" sort before "01".
                // countedLines has already turned an item line that alone holds a figure into
                // 24/02, so its amount still arrives.
                if (grassroots || (dvtt && itemLine))
                    split(l, QStringLiteral("f2402"));
                else if (cmp(sub, QStringLiteral("01")) >= 0)
                    split(l, name);
            } else if (n == 25 || n == 37) {
                // Grassroots amounts go to the 01 column and those of attached units to the 02
                // column. For "B08b" any line left by the counting rule is taken, while other
                // "B08" reports must name 01 or 02.
                if (grassroots)
                    split(l, QStringLiteral("f") + m + QStringLiteral("01"));
                else if (code == QLatin1String("dvtt")) {
                    if (isType(h.loaibaocao, QStringLiteral("B08b"))
                        || ((same(sub, QStringLiteral("01")) || same(sub, QStringLiteral("02"))) && isType(h.loaibaocao, QStringLiteral("B08"))))
                        split(l, QStringLiteral("f") + m + QStringLiteral("02"));
                } else if (same(sub, QStringLiteral("01")) || same(sub, QStringLiteral("02"))) {
                    split(l, name);
                }
            } else if (n == 23 || (n >= 27 && n <= 36) || (n >= 43 && n <= 49)) {
                // f48 is split and summed like its neighbours, but the derived value replaces it
                // at the end.
                split(l, name);
            }
        }
        // own is added without a test, so a report whose amounts all went to lower levels still
        // shows its unit.
        rows.append(own);
        if (cq && fCoso)
            rows.append(coso);
        if ((code == QLatin1String("cqtn") || code == QLatin1String("cqvrn")) && fHuyen)
            rows.append(huyen);
        if (code == QLatin1String("cqvrn") && fTinh)
            rows.append(tinh);
    }
    // Grouping per unit: temporary marks, unit identification, sums.
    QStringList marked;
    for (const Row &r : std::as_const(rows))
        if (like(r.tendonvibc, QStringLiteral("(T)-*"))) {
            // The mark "(T)- " has five characters, so "(T)- ABC" gives "ABC".
            const QString n = r.tendonvibc.mid(5);
            bool seen = false;
            for (const QString &x : std::as_const(marked))
                seen = seen || same(x, n);
            if (!seen)
                marked << n;
        }
    // A unit with a marked row gets the mark on its unmarked rows too. The name is part of the
    // grouping key, so without this the two kinds could not meet in one group.
    for (const QString &n : std::as_const(marked))
        for (Row &r : rows)
            if (same(r.tendonvibc, n))
                r.tendonvibc = QStringLiteral("(T)- ") + r.tendonvibc;
    // This must come before the grouping, because the three fields replaced here are part of its
    // key. The unit's name serves as a pattern, so a "?" or "*" in it works as a wildcard, and
    // "C?CS-" fits the "CĐCS-" that split wrote. A row that fits no unit keeps what it has.
    for (Row &r : rows)
        for (const Unit &u : units) {
            const QString t = u.tenphongban;
            if (like(r.tendonvibc, t) || like(r.tendonvibc, QStringLiteral("C?CS-") + t)
                || like(r.tendonvibc, QStringLiteral("C?TCS-") + t) || like(r.tendonvibc, QStringLiteral("C?TN-") + t)
                || like(r.tendonvibc, QStringLiteral("(T)- ") + t)) {
                r.tendonvi = u.maphongban;
                r.tinhnganh = u.matt.left(99);
                r.quanhuyen = u.khoidonvi.left(99);
                break;
            }
        }
    QList<Row> groups;
    QHash<QString, qsizetype> at;
    for (const Row &r : std::as_const(rows)) {
        // Character 1 keeps neighbouring texts from running together, and case folding lets
        // spellings that differ only in case share a group. The first row met supplies the texts
        // shown.
        const QString key = QString::number(r.PloaiBC) + QChar(1) + r.quanhuyen.toCaseFolded() + QChar(1)
                            + r.tendonvi.toCaseFolded() + QChar(1) + r.tendonvibc.toCaseFolded() + QChar(1)
                            + r.tinhnganh.toCaseFolded();
        if (!at.contains(key)) {
            // The index is noted before the append, while size() is still the place the new row
            // will get.
            at.insert(key, groups.size());
            Row g = r;
            // Cleared because the same row is added below with the others; its amounts would count
            // twice otherwise.
            g.f.clear();
            groups.append(g);
        }
        // Taken after the append, which may move the list's storage. The loop touches each summed
        // column, so a group holds 0 where no row had a figure.
        Row &g = groups[at.value(key)];
        for (const QString &c : summedColumns())
            g.f[c] += r.f.value(c);
    }
    // Derived columns.
    for (Row &g : groups) {
        // The order of the steps below matters: f22 feeds fia, fia feeds fib, fiia feeds fiib, and
        // f48 needs fib and fiib. Example: 100 in f2201 and 50 in f22021 give 150 in f22; with 20
        // in f23 and nothing for item 24, fia is 170.
        auto v = [&](const char *c) { return g.f.value(QString::fromLatin1(c)); };
        auto set = [&](const char *c, qint64 x) { g.f[QString::fromLatin1(c)] = x; };
        set("f01", v("f01011") + v("f01012") + v("f01021") + v("f01022") + v("f01023"));
        set("f05", v("f05011") + v("f05012") + v("f05021") + v("f05022") + v("f05023"));
        set("f11", v("f11011") + v("f11012") + v("f11021") + v("f11022") + v("f11023"));
        set("f17", v("f18") + v("f19") + v("f20") + v("f21"));
        set("f22", v("f2201") + v("f22021") + v("f22022") + v("f22023"));
        set("fia", v("f22") + v("f23") + v("f2401") + v("f2402"));
        // f36 stays out of this sum and is added in fiib.
        qint64 iia = 0;
        for (int n = 27; n <= 35; ++n)
            iia += g.f.value(QStringLiteral("f%1").arg(n));
        set("fiia", iia);
        set("fiib", v("fiia") + v("f36") + v("f3701") + v("f3702") + v("f43") + v("f47"));
        set("fib", v("fia") + v("f2501") + v("f2502") + v("f44") + v("f45") + v("f46") + v("f26"));
        set("f48", v("fib") - v("fiib"));
    }
    return groups;
}

// The rows of a book table, f-columns by lower-case name.
inline QList<Row> loadRows(Database &work, const QString &table)
{
    QList<Row> out;
    // A fixed order matters to compareRows, which pairs rows with the same key by position.
    QSqlQuery q = work.query(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table));
    while (q.next()) {
        const QSqlRecord rec = q.record();
        Row r;
        for (int i = 0; i < rec.count(); ++i) {
            // Lowered to match the names bookS84 uses; a null amount reads as 0.
            const QString n = rec.fieldName(i).toLower();
            if (n == QLatin1String("tendonvi"))
                r.tendonvi = rec.value(i).toString();
            else if (n == QLatin1String("tendonvibc"))
                r.tendonvibc = rec.value(i).toString();
            else if (n == QLatin1String("tinhnganh"))
                r.tinhnganh = rec.value(i).toString();
            else if (n == QLatin1String("quanhuyen"))
                r.quanhuyen = rec.value(i).toString();
            else if (n == QLatin1String("ploaibc"))
                r.PloaiBC = rec.value(i).toLongLong();
            else if (n.startsWith(QLatin1Char('f')))
                r.f.insert(n, rec.value(i).toLongLong());
        }
        out.append(r);
    }
    return out;
}

// The first differences between the program's rows and the literal ones,
// rows keyed by PloaiBC, tendonvi and tendonvibc ("" list when equal).
inline QStringList compareRows(const QList<Row> &program, const QList<Row> &reference, int most = 10)
{
    // Compared exactly, case included, unlike the grouping key. Rows that share this key can still
    // differ in quanhuyen or tinhnganh.
    auto key = [](const Row &r) {
        return QStringLiteral("%1|%2|%3").arg(r.PloaiBC).arg(r.tendonvi, r.tendonvibc);
    };
    // The maps hold pointers into the two lists passed in, so the lists must stay unchanged while
    // the maps are used.
    QMap<QString, QList<const Row *>> p, l;
    for (const Row &r : program)
        p[key(r)].append(&r);
    for (const Row &r : reference)
        l[key(r)].append(&r);
    QStringList out;
    // Keys of both sides, so a row that only one side has shows up as 1 against 0.
    QSet<QString> keys;
    for (auto it = p.begin(); it != p.end(); ++it)
        keys.insert(it.key());
    for (auto it = l.begin(); it != l.end(); ++it)
        keys.insert(it.key());
    QList<QString> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    for (const QString &k : sorted) {
        if (out.size() >= most)
            break;
        const auto a = p.value(k), b = l.value(k);
        // Unequal numbers of rows cannot be paired, so one message on the counts replaces the
        // comparison of their amounts.
        if (a.size() != b.size()) {
            out << QStringLiteral("row %1: %2 in the program's, %3 in the literal").arg(k).arg(a.size()).arg(b.size());
            continue;
        }
        for (qsizetype i = 0; i < a.size(); ++i) {
            const Row &x = *a.at(i), &y = *b.at(i);
            if (x.quanhuyen != y.quanhuyen)
                out << QStringLiteral("row %1 quanhuyen: program '%2', literal '%3'").arg(k, x.quanhuyen, y.quanhuyen);
            if (x.tinhnganh != y.tinhnganh)
                out << QStringLiteral("row %1 tinhnganh: program '%2', literal '%3'").arg(k, x.tinhnganh, y.tinhnganh);
            // The program's columns lead: one that its table lacks is not compared, and one that
            // the literal row lacks counts as 0.
            QStringList cols = x.f.keys();
            std::sort(cols.begin(), cols.end());
            for (const QString &c : cols)
                if (out.size() < most && x.f.value(c) != y.f.value(c))
                    out << QStringLiteral("row %1 %2: program %3, literal %4").arg(k, c).arg(x.f.value(c)).arg(y.f.value(c));
        }
    }
    return out;
}

} // namespace literal
