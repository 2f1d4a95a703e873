#pragma once

// A straightforward, row-by-row consolidation for the benchmark's check:
// every report and line is read into memory and the summary's statements
// are carried out one by one in loops, without the program's consolidation
// code. (V) gives the raw lines of a "B08-" summary (the program's line
// builder then finishes them); (H) gives the grouped rows of an "S84-" book.
// Overlapping periods are not in the data; item 13 is not a "B08-" item;
// the public-service reports take item 26 from their earliest report and
// items 01 to 21 from their latest; the marks of lines 25 and 37 are undone.

#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cstring>
#include <functional>

namespace literal {

// Case-insensitive Like: "?" one character, "*" any run, "#" one digit.
inline bool like(const QString &text, const QString &pattern, qsizetype t = 0, qsizetype p = 0)
{
    while (p < pattern.size()) {
        const QChar c = pattern.at(p);
        if (c == QLatin1Char('*')) {
            for (qsizetype k = t; k <= text.size(); ++k)
                if (like(text, pattern, k, p + 1))
                    return true;
            return false;
        }
        if (t >= text.size())
            return false;
        if (c == QLatin1Char('?') || (c == QLatin1Char('#') && text.at(t).isDigit())
            || (c != QLatin1Char('#') && c.toCaseFolded() == text.at(t).toCaseFolded())) {
            ++t;
            ++p;
            continue;
        }
        return false;
    }
    return t == text.size();
}

inline bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0 || a.toCaseFolded() == b.toCaseFolded();
}

// Text order without regard to case (the codes are ASCII).
inline int cmp(const QString &a, const QString &b)
{
    return a.toCaseFolded().compare(b.toCaseFolded());
}

inline bool isType(const QString &loaibaocao, const QString &code)
{
    return like(loaibaocao, code + QLatin1Char('*'));
}

struct Header {
    qint64 id = 0, idphongban = 0;
    QString tendonvi, madonvi, loaidonvi, loaibaocao, kybaocao, khoidonvi, cap2, cap3;
};

// A line: its key and its amounts by lower-case column name.
struct Line {
    QString masomuc, masotieumuc, ploaibc;
    QHash<QString, qint64> a;
};

inline const QStringList &amountNames()
{
    static const QStringList n{"sodutoan",        "soquyettoan",      "sodutoancoso",     "soquyettoancoso",
                               "sodutoancqqh",    "soquyettoancqqh",  "sodutoancqtn",     "soquyettoancqtn",
                               "soluyke",         "soduyetdutoan",    "soduyetquyettoan", "souocthnamtruoc"};
    return n;
}

struct Data {
    QList<Header> reports;               // in stored order
    QHash<qint64, QList<Line>> lines;    // per report, in stored order
};

inline Data load(Database &finance)
{
    Data d;
    QSqlQuery h = finance.query(QStringLiteral(
        "SELECT id, IDphongban, tendonvi, Madonvi, loaidonvi, loaibaocao, kybaocao, khoidonvi, tendonvicap2, "
        "tendonvicap3 FROM baocaoNSCD ORDER BY id"));
    while (h.next())
        d.reports.append({h.value(0).toLongLong(), h.value(1).toLongLong(), h.value(2).toString(), h.value(3).toString(),
                          h.value(4).toString(), h.value(5).toString(), h.value(6).toString(), h.value(7).toString(),
                          h.value(8).toString(), h.value(9).toString()});
    QSqlQuery l = finance.query(QStringLiteral("SELECT IDdonvi, masomuc, masotieumuc, ploaibc, %1 FROM chitieuNSCD "
                                               "ORDER BY rowid")
                                    .arg(amountNames().join(QStringLiteral(", "))));
    while (l.next()) {
        Line line{l.value(1).toString(), l.value(2).toString(), l.value(3).toString(), {}};
        for (int i = 0; i < amountNames().size(); ++i)
            line.a.insert(amountNames().at(i), l.value(4 + i).toLongLong());
        d.lines[l.value(0).toLongLong()].append(line);
    }
    return d;
}

// Start ("mutdau") or end of a period as "mmdd"; "" outside the list.
inline QString bound(const QString &kind, const QString &period)
{
    static const char *const table[][3] = {{"Cả năm", "0101", "1231"},          {"9 tháng đầu năm", "0101", "0930"},
                                           {"6 tháng đầu năm", "0101", "0630"}, {"6 tháng cuối năm", "0701", "1231"},
                                           {"Quý I", "0101", "0331"},           {"Quý II", "0401", "0630"},
                                           {"Quý III", "0701", "0930"},         {"Quý IV", "1001", "1231"}};
    for (const auto &row : table)
        if (same(period.trimmed(), QString::fromUtf8(row[0])))
            return QString::fromLatin1(kind == QLatin1String("mutdau") ? row[1] : row[2]);
    return QString();
}

// Whether the summary period's filter takes a report's period.
inline bool periodTaken(const QString &summary, const QString &kybaocao)
{
    const QString s = summary;
    auto any = [&](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (same(kybaocao, QString::fromUtf8(n)))
                return true;
        return false;
    };
    for (const char *q : {"Quý I", "Quý II", "Quý III", "Quý IV"})
        if (same(s, QString::fromUtf8(q)))
            return same(kybaocao, QString::fromUtf8(q));
    if (same(s, QStringLiteral("6 tháng đầu năm")))
        return any({"Quý I", "Quý II", "6 tháng đầu năm"});
    if (same(s, QStringLiteral("6 tháng cuối năm")))
        return any({"Quý III", "Quý IV", "6 tháng cuối năm"});
    if (same(s, QStringLiteral("9 tháng đầu năm")))
        return any({"Quý I", "Quý II", "6 tháng đầu năm", "Quý III", "9 tháng đầu năm"});
    if (same(s, QStringLiteral("Cả năm")))
        return true;
    return same(kybaocao, s.trimmed());
}

inline bool anyType(const QString &loaibaocao, const QStringList &codes)
{
    for (const QString &c : codes)
        if (isType(loaibaocao, c))
            return true;
    return false;
}

// The earliest and latest report of each (type, unit) among the candidates
// ordered by type, unit (and id), strict comparisons.
struct Choice {
    QSet<qint64> earliest, latest;
};

inline Choice choose(const Data &d, const QStringList &codes, const QString &period)
{
    QList<const Header *> cand;
    for (const Header &h : d.reports)
        if (anyType(h.loaibaocao, codes) && periodTaken(period, h.kybaocao))
            cand.append(&h);
    std::stable_sort(cand.begin(), cand.end(), [](const Header *a, const Header *b) {
        const int t = cmp(a->loaibaocao, b->loaibaocao);
        if (t != 0)
            return t < 0;
        const int u = cmp(a->tendonvi, b->tendonvi);
        return u != 0 ? u < 0 : a->id < b->id;
    });
    Choice c;
    for (qsizetype i = 0; i < cand.size();) {
        QString bestStart = bound(QStringLiteral("mutcuoi"), period), bestEnd = bound(QStringLiteral("mutdau"), period);
        qint64 first = -1, last = -1;
        qsizetype j = i;
        for (; j < cand.size() && same(cand[j]->tendonvi, cand[i]->tendonvi) && same(cand[j]->loaibaocao, cand[i]->loaibaocao);
             ++j) {
            const QString s = bound(QStringLiteral("mutdau"), cand[j]->kybaocao),
                          e = bound(QStringLiteral("mutcuoi"), cand[j]->kybaocao);
            if (s < bestStart) {
                bestStart = s;
                first = cand[j]->id;
            }
            if (e > bestEnd) {
                bestEnd = e;
                last = cand[j]->id;
            }
        }
        if (first >= 0)
            c.earliest.insert(first);
        if (last >= 0)
            c.latest.insert(last);
        i = j;
    }
    return c;
}

// ---------------------------------------------------------------- (V)

struct Raw {
    QString tendonvi, loaidonvi, masomuc, masotieumuc, ploaibc, chitieu;
    QHash<QString, qint64> a;
};

// The raw lines of a "B08-" summary of every subordinate unit (no block,
// not a named unit) after the skeleton `skeleton`, for working unit `me` of
// type `myType`.
inline QList<Raw> rawB08(const Data &d, const QList<Raw> &skeleton, const QString &period, const QString &me,
                         const QString &myType)
{
    QList<Raw> raw = skeleton;
    for (Raw &r : raw)
        for (const QString &n : amountNames())
            r.a[n] = 0;
    auto val = [](const QString &m) {
        qsizetype k = 0;
        while (k < m.size() && m.at(k).isDigit())
            ++k;
        return m.left(k).toInt();
    };
    auto put = [&](const Header &h, const Line &l, const QHash<QString, qint64> &amounts, const QString &tendonvi) {
        Raw r{tendonvi, h.loaidonvi, l.masomuc, l.masotieumuc, l.ploaibc, QString(), {}};
        for (const QString &n : amountNames())
            r.a[n] = amounts.value(n);
        raw.append(r);
    };
    // A statement over the reports of one type code and its lines.
    auto each = [&](const QString &code, const std::function<bool(const Header &, const Line &)> &cond,
                    const std::function<void(const Header &, const Line &)> &out) {
        for (const Header &h : d.reports) {
            if (!isType(h.loaibaocao, code) || !periodTaken(period, h.kybaocao))
                continue;
            for (const Line &l : d.lines.value(h.id))
                if (cond(h, l))
                    out(h, l);
        }
    };
    const Choice ch = choose(d, {"B07-", "B08-", "B07b", "B08b"}, period);
    auto into = [&](const QString &column) {
        return [&, column](const Header &h, const Line &l) {
            put(h, l, {{column, l.a.value(QStringLiteral("soquyettoan"))}}, h.tendonvi);
        };
    };
    auto update = [&](const std::function<bool(const Raw &)> &where, const std::function<void(Raw &)> &set) {
        for (Raw &r : raw)
            if (where(r))
                set(r);
    };
    auto mucIn = [](const QString &m, std::initializer_list<const char *> list) {
        for (const char *x : list)
            if (same(m, QString::fromLatin1(x)))
                return true;
        return false;
    };
    const QString G = QStringLiteral("B07-"), P = QStringLiteral("B08b"), T = QStringLiteral("B08-");
    // Items 25 and 37 of the skeleton marked.
    update([&](const Raw &r) { return mucIn(r.masomuc, {"25", "37"}); }, [](Raw &r) { r.masotieumuc += QLatin1Char('x'); });
    // Items above 21 but 25, 26, 37, 49, of every grassroots report.
    each(G,
         [&](const Header &, const Line &l) {
             return val(l.masomuc) > 0 && cmp(l.masomuc, QStringLiteral("21")) > 0 && !mucIn(l.masomuc, {"26", "25", "37", "49"});
         },
         into(QStringLiteral("soquyettoancoso")));
    // Sub-items of items 22 and 24 by the unit's type.
    static const char *const r1[][3] = {{"22", "C? s? HCSN *", "01"},       {"22", "Doanh nghi?p Nh? n??c", "021"},
                                        {"22", "* V?T *", "022"},           {"22", "Doanh nghi?p kh?c", "023"},
                                        {"24", "C? s? HCSN *", "02"},       {"24", "Doanh nghi?p *", "02"}};
    for (const auto &row : r1)
        update([&](const Raw &r) { return same(r.masomuc, QString::fromLatin1(row[0])) && like(r.loaidonvi, QString::fromUtf8(row[1])); },
               [&](Raw &r) { r.masotieumuc = QString::fromLatin1(row[2]); });
    // Item 26 from the earliest report.
    each(G, [&](const Header &h, const Line &l) { return ch.earliest.contains(h.id) && same(l.masomuc, QStringLiteral("26")); },
         into(QStringLiteral("soquyettoancoso")));
    // Subordinate levels.
    each(G, [&](const Header &, const Line &l) { return mucIn(l.masomuc, {"25", "37"}); }, into(QStringLiteral("soquyettoancoso")));
    auto to02 = [&](const char *from) {
        update([&](const Raw &r) { return mucIn(r.masomuc, {"25", "37"}) && same(r.masotieumuc, QString::fromLatin1(from)); },
               [](Raw &r) { r.masotieumuc = QStringLiteral("02"); });
    };
    to02("00");
    const QString level = like(myType, QStringLiteral("C? quan L?L? t?nh*")) ? QStringLiteral("soquyettoancqtn")
                                                                            : QStringLiteral("soquyettoancqqh");
    auto in01to21 = [&](const QString &m) { return cmp(m, QStringLiteral("01")) >= 0 && cmp(m, QStringLiteral("21")) <= 0; };
    each(P,
         [&](const Header &h, const Line &l) {
             if (same(l.masomuc, QStringLiteral("26")))
                 return ch.earliest.contains(h.id);
             if (in01to21(l.masomuc))
                 return ch.latest.contains(h.id);
             return true;
         },
         into(level));
    to02("00");
    auto sameType = [&](const Header &h, const Line &l) {
        QHash<QString, qint64> a;
        for (const char *c : {"soquyettoancoso", "soquyettoancqqh", "soquyettoancqtn", "soquyettoan", "soduyetquyettoan"})
            a.insert(QString::fromLatin1(c), l.a.value(QString::fromLatin1(c)));
        put(h, l, a, h.tendonvi);
    };
    each(T,
         [&](const Header &, const Line &l) {
             return cmp(l.masomuc, QStringLiteral("21")) > 0 && !mucIn(l.masomuc, {"26", "25", "37", "49"});
         },
         sameType);
    each(T, [&](const Header &h, const Line &l) { return ch.earliest.contains(h.id) && same(l.masomuc, QStringLiteral("26")); },
         sameType);
    each(T, [&](const Header &h, const Line &l) { return mucIn(l.masomuc, {"25", "37"}) && !same(h.tendonvi, me); }, sameType);
    to02("01");
    each(T, [&](const Header &h, const Line &l) { return mucIn(l.masomuc, {"25", "37", "49"}) && same(h.tendonvi, me); },
         sameType);
    // Items 01 to 21 from the latest report of each unit and type.
    for (const QString &code : {QStringLiteral("B07-"), QStringLiteral("B08-")})
        each(code, [&](const Header &h, const Line &l) { return ch.latest.contains(h.id) && in01to21(l.masomuc); },
             into(QStringLiteral("soquyettoancoso")));
    update([&](const Raw &r) { return cmp(r.masomuc, QStringLiteral("21")) <= 0; },
           [](Raw &r) { r.a[QStringLiteral("soquyettoan")] = r.a.value(QStringLiteral("soquyettoancoso")); });
    update([&](const Raw &r) { return cmp(r.masomuc, QStringLiteral("21")) <= 0; },
           [](Raw &r) { r.a[QStringLiteral("soquyettoancoso")] = 0; });
    // One unit per distinct (unit, type) with a grassroots report.
    QList<QPair<QString, QString>> counted;
    for (const Header &h : d.reports) {
        if (!isType(h.loaibaocao, G) || !periodTaken(period, h.kybaocao))
            continue;
        bool seen = false;
        for (const auto &c : counted)
            seen = seen || (same(c.first, h.tendonvi) && same(c.second, h.loaidonvi));
        if (!seen)
            counted.append({h.tendonvi, h.loaidonvi});
    }
    for (const auto &c : counted) {
        Raw r{c.first, c.second, QStringLiteral("01"), QStringLiteral("00"), QString(), QString(), {}};
        for (const QString &n : amountNames())
            r.a[n] = 0;
        r.a[QStringLiteral("soquyettoan")] = 1000;
        raw.append(r);
    }
    static const char *const r2[][3] = {{"C? s? HCSN TW", "011", ""},
                                        {"C? s? HCSN ??a ph??ng", "012", ""},
                                        {"Doanh nghi?p Nh? n??c", "021", "Doanh nghi?p Nhà n??c"},
                                        {"*V?T*", "022", ""},
                                        {"Doanh nghi?p kh?c", "023", ""}};
    for (const char *item : {"01", "05", "11"})
        for (const auto &row : r2) {
            const QString pattern = QString::fromUtf8(std::strcmp(item, "01") == 0 && row[2][0] ? row[2] : row[0]);
            update([&](const Raw &r) { return same(r.masomuc, QString::fromLatin1(item)) && like(r.loaidonvi, pattern); },
                   [&](Raw &r) { r.masotieumuc = QString::fromLatin1(row[1]); });
        }
    update([&](const Raw &r) {
        return same(r.masomuc, QStringLiteral("17"))
               && (like(r.loaidonvi, QStringLiteral("C? s? *")) || like(r.loaidonvi, QStringLiteral("Doanh nghi?p *")));
    },
           [](Raw &r) { r.masomuc = QStringLiteral("20"); });
    update([&](const Raw &r) { return same(r.masomuc, QStringLiteral("17")) && like(r.loaidonvi, QStringLiteral("??n v? tr?c thu?c *")); },
           [](Raw &r) { r.masomuc = QStringLiteral("21"); });
    update([&](const Raw &r) { return mucIn(r.masomuc, {"25", "37"}) && like(r.masotieumuc, QStringLiteral("??x")); },
           [](Raw &r) { r.masotieumuc = r.masotieumuc.left(2); });
    return raw;
}

// Amount sums per (item, sub-item) of a line table.
using LineSums = QMap<QPair<QString, QString>, QList<qint64>>;

inline LineSums lineSums(Database &work)
{
    LineSums out;
    QStringList sums;
    for (const QString &n : amountNames())
        sums << QStringLiteral("coalesce(sum(%1), 0)").arg(n);
    QSqlQuery q = work.query(QStringLiteral("SELECT masomuc, masotieumuc, %1 FROM chitieuNSCDtemp GROUP BY masomuc, masotieumuc")
                                 .arg(sums.join(QStringLiteral(", "))));
    while (q.next()) {
        QList<qint64> v;
        for (int i = 0; i < amountNames().size(); ++i)
            v << q.value(2 + i).toLongLong();
        out.insert({q.value(0).toString(), q.value(1).toString()}, v);
    }
    return out;
}

// The first differences ("" when equal).
inline QStringList compareLines(const LineSums &program, const LineSums &reference, int most = 10)
{
    QStringList out;
    QSet<QPair<QString, QString>> keys;
    for (auto it = program.begin(); it != program.end(); ++it)
        keys.insert(it.key());
    for (auto it = reference.begin(); it != reference.end(); ++it)
        keys.insert(it.key());
    QList<QPair<QString, QString>> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    const QList<qint64> zero(amountNames().size(), 0);
    for (const auto &k : sorted) {
        const QList<qint64> p = program.value(k, zero), r = reference.value(k, zero);
        for (int i = 0; i < amountNames().size() && out.size() < most; ++i)
            if (p.at(i) != r.at(i))
                out << QStringLiteral("line %1/%2%3 %4: program %5, literal %6")
                           .arg(k.first, k.second,
                                !program.contains(k)    ? QStringLiteral(" (not in the program's)")
                                : !reference.contains(k) ? QStringLiteral(" (not in the literal)")
                                                         : QString(),
                                amountNames().at(i))
                           .arg(p.at(i))
                           .arg(r.at(i));
    }
    return out;
}

// ---------------------------------------------------------------- (H)

struct Row {
    QString tendonvi, tendonvibc, tinhnganh, quanhuyen;
    qint64 PloaiBC = 0;
    QHash<QString, qint64> f;  // lower-case column names
};

struct Unit {
    QString tenphongban, maphongban, matt, khoidonvi;
};

inline QList<Unit> loadUnits(Database &reference)
{
    QList<Unit> out;
    QSqlQuery q = reference.query(QStringLiteral("SELECT tenphongban, maphongban, matt, khoidonvi FROM phongban ORDER BY id"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

// The columns of a table, lower case.
inline QSet<QString> columnsOf(Database &db, const QString &table)
{
    QSet<QString> out;
    QSqlQuery q = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        out.insert(q.value(1).toString().toLower());
    return out;
}

// The level code of a unit type.
inline QString levelCode(const QString &loaidonvi)
{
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
    const Choice ch = choose(d, codes, period);
    const QString P = QStringLiteral("soquyettoan");
    QList<Row> rows;
    for (const Header &h : d.reports) {
        if (!anyType(h.loaibaocao, codes) || !periodTaken(period, h.kybaocao))
            continue;
        const QString code = levelCode(h.loaidonvi);
        const QList<Line> lines = d.lines.value(h.id);
        if (lines.isEmpty())
            continue;
        const bool cq = code.startsWith(QLatin1String("cq")), grassroots = code.startsWith(QLatin1String("coso"));
        const bool real = h.idphongban == 0, latest = ch.latest.contains(h.id), earliest = ch.earliest.contains(h.id);
        Row own, coso, huyen, tinh;
        bool fCoso = false, fHuyen = false, fTinh = false;
        own.tendonvi = h.madonvi;
        own.tendonvibc = real ? h.tendonvi : QStringLiteral("(T)- ") + h.tendonvi;
        own.tinhnganh = h.cap2;
        own.quanhuyen = h.cap3;
        Row *highest = code == QLatin1String("cqvrn") ? &tinh : code == QLatin1String("cqtn") ? &huyen : cq ? &coso : nullptr;
        if (highest) {
            highest->tendonvi = h.madonvi;
            highest->tendonvibc = h.tendonvi;
        }
        static const QHash<QString, QString> counter{{"cosohctw", "f01011"}, {"cosohcdp", "f01012"}, {"cosocty", "f01021"},
                                                      {"cosovdt", "f01022"},  {"cosodnk", "f01023"}};
        if (grassroots) {
            own.quanhuyen = h.khoidonvi;
            if (real && latest)
                own.f[counter.value(code)] = 1000;
        }
        static const QHash<QString, int> order{{"cosohctw", 11}, {"cosohcdp", 12}, {"cosocty", 13}, {"cosovdt", 14},
                                               {"cosodnk", 15},  {"dvtt", 50},     {"cqqh", 29},    {"cqtn", 46}};
        if (order.contains(code))
            own.PloaiBC = order.value(code);
        auto write = [&](const QString &column, qint64 amount) {
            if (columns.contains(column.toLower()))
                own.f[column.toLower()] = amount;
        };
        auto add = [&](Row &row, const QString &column, qint64 amount) {
            if (columns.contains(column.toLower()))
                row.f[column.toLower()] += amount;
        };
        // The per-level split of one line into column F.
        auto split = [&](const Line &l, const QString &F) {
            const qint64 pCoso = l.a.value(P + QStringLiteral("coso")), pHuyen = l.a.value(P + QStringLiteral("cqqh")),
                         pTinh = l.a.value(P + QStringLiteral("cqtn")), pTW = l.a.value(QStringLiteral("soduyet") + P.mid(2));
            const QString name = h.tendonvi;
            if (cq && pCoso != 0) {
                add(coso, F, pCoso);
                coso.tendonvibc = QStringLiteral("CĐCS-") + name;
                coso.PloaiBC = 17;
                fCoso = true;
            }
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
                add(own, F, l.a.value(P));
            }
        };
        for (const Line &l : lines) {
            const QString m = l.masomuc.trimmed(), t = l.masotieumuc.trimmed();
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
                if (like(code, QStringLiteral("cosohc*")))
                    split(l, QStringLiteral("f2201"));
                else if (code == QLatin1String("cosocty") || code == QLatin1String("cosovdt") || code == QLatin1String("cosodnk"))
                    split(l, QStringLiteral("f22") + counter.value(code).mid(3));
                else if (same(sub, QStringLiteral("01")) || cmp(sub, QStringLiteral("021")) >= 0)
                    split(l, name);
            } else if (n == 24) {
                if (grassroots)
                    split(l, QStringLiteral("f2402"));
                else if (cmp(sub, QStringLiteral("01")) >= 0)
                    split(l, name);
            } else if (n == 25 || n == 37) {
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
                split(l, name);
            }
        }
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
            const QString n = r.tendonvibc.mid(5);
            bool seen = false;
            for (const QString &x : std::as_const(marked))
                seen = seen || same(x, n);
            if (!seen)
                marked << n;
        }
    for (const QString &n : std::as_const(marked))
        for (Row &r : rows)
            if (same(r.tendonvibc, n))
                r.tendonvibc = QStringLiteral("(T)- ") + r.tendonvibc;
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
        const QString key = QString::number(r.PloaiBC) + QChar(1) + r.quanhuyen.toCaseFolded() + QChar(1)
                            + r.tendonvi.toCaseFolded() + QChar(1) + r.tendonvibc.toCaseFolded() + QChar(1)
                            + r.tinhnganh.toCaseFolded();
        if (!at.contains(key)) {
            at.insert(key, groups.size());
            Row g = r;
            g.f.clear();
            groups.append(g);
        }
        Row &g = groups[at.value(key)];
        for (const QString &c : summedColumns())
            g.f[c] += r.f.value(c);
    }
    // Derived columns.
    for (Row &g : groups) {
        auto v = [&](const char *c) { return g.f.value(QString::fromLatin1(c)); };
        auto set = [&](const char *c, qint64 x) { g.f[QString::fromLatin1(c)] = x; };
        set("f01", v("f01011") + v("f01012") + v("f01021") + v("f01022") + v("f01023"));
        set("f05", v("f05011") + v("f05012") + v("f05021") + v("f05022") + v("f05023"));
        set("f11", v("f11011") + v("f11012") + v("f11021") + v("f11022") + v("f11023"));
        set("f17", v("f18") + v("f19") + v("f20") + v("f21"));
        set("f22", v("f2201") + v("f22021") + v("f22022") + v("f22023"));
        set("fia", v("f22") + v("f23") + v("f2401") + v("f2402"));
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
    QSqlQuery q = work.query(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table));
    while (q.next()) {
        const QSqlRecord rec = q.record();
        Row r;
        for (int i = 0; i < rec.count(); ++i) {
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
    auto key = [](const Row &r) {
        return QStringLiteral("%1|%2|%3").arg(r.PloaiBC).arg(r.tendonvi, r.tendonvibc);
    };
    QMap<QString, QList<const Row *>> p, l;
    for (const Row &r : program)
        p[key(r)].append(&r);
    for (const Row &r : reference)
        l[key(r)].append(&r);
    QStringList out;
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
