/*
 * Rebuilds the raw lines of a "B08-" summary as a list in memory and provides the means to compare
 * sums per line. rawB08 starts from the skeleton and works through a fixed series of steps, some
 * adding lines from the reports, others rewriting lines already in the list. A rewriting step sees
 * only what was added before it, so the order of the steps decides the result. lineSums reads the
 * amounts per item and sub-item from the work database, and compareLines lists where two such sets
 * differ.
 */
#pragma once

// The literal (V) check: the raw lines of a "B08-" summary, row by row.

#include "ConsolidationLiteral.h"

namespace literal {

// One raw line. The unit's type stays beside the item because later steps choose lines by
// loaidonvi; a holds the amounts by lower-case column name.
struct Raw {
    QString tendonvi, loaidonvi, masomuc, masotieumuc, ploaibc, chitieu;
    QHash<QString, qint64> a;
};

// The raw lines of a "B08-" summary of every subordinate unit (no block,
// not a named unit) after the skeleton `skeleton`, for working unit `me` of
// type `myType`.
inline QList<Raw> rawB08(const Data &stored, const QList<Raw> &skeleton, const QString &period, const QString &me,
                         const QString &myType)
{
    // A copy, because the lines are replaced by their counted form while the caller's data must
    // stay as stored.
    Data d = stored;
    for (auto it = d.lines.begin(); it != d.lines.end(); ++it)
        it.value() = countedLines(it.value(), QStringLiteral("soquyettoan"));
    // The skeleton supplies lines but no figures: its amounts are set to 0 under each name.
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
    // Amounts that the caller does not name become 0, so a raw line holds a value for each name in
    // amountNames.
    auto put = [&](const Header &h, const Line &l, const QHash<QString, qint64> &amounts, const QString &tendonvi) {
        Raw r{tendonvi, h.loaidonvi, l.masomuc, l.masotieumuc, l.ploaibc, QString(), {}};
        for (const QString &n : amountNames())
            r.a[n] = amounts.value(n);
        raw.append(r);
    };
    // A statement over the reports of one type code and its lines.
    auto each = [&](const QString &code, const std::function<bool(const Header &, const Line &)> &cond,
                    const std::function<void(const Header &, const Line &)> &out) {
        // The walk is over the reports and not over raw, so out may append to raw while it runs.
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
        // column is captured by value because the returned function outlives the parameter. The
        // rest refers to locals of rawB08, so the function is of use only inside it.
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
    // A report's items count once: the item line where it holds a figure,
    // else its sub-item lines (each where it holds a figure, else its
    // three-digit lines). Whether a line is left out by that rule.
    auto itemLine = [](const Line &l) { return l.masotieumuc.trimmed().isEmpty() || same(l.masotieumuc, QStringLiteral("00")); };
    // An empty sub asks for the item line. The search covers the lines of the same report, not the
    // raw list, so sub-items rewritten in raw have no effect on it.
    auto hasFigure = [&](const Header &h, const Line &l, const QString &sub) {
        for (const Line &i : d.lines.value(h.id))
            if (same(i.masomuc, l.masomuc) && (sub.isEmpty() ? itemLine(i) : same(i.masotieumuc.trimmed(), sub))
                && i.a.value(QStringLiteral("soquyettoan")) != 0)
                return true;
        return false;
    };
    // True when a line above this one already holds the amount. Example: 22/021 is left out when
    // 22/00 or 22/02 of the same report has a figure, while 22/01 yields only to 22/00. The item
    // line itself is kept.
    auto countedByItem = [&](const Header &h, const Line &l, std::initializer_list<const char *> items) {
        if (!mucIn(l.masomuc, items) || itemLine(l))
            return false;
        const QString t = l.masotieumuc.trimmed();
        return hasFigure(h, l, QString()) || (t.size() == 3 && hasFigure(h, l, t.left(2)));
    };
    each(G,
         [&](const Header &h, const Line &l) {
             // The number test keeps out items that start with a letter, which sort after "21" as
             // text.
             return val(l.masomuc) > 0 && cmp(l.masomuc, QStringLiteral("21")) > 0 && !mucIn(l.masomuc, {"26", "25", "37", "49"})
                    && !countedByItem(h, l, {"22", "24"});
         },
         into(QStringLiteral("soquyettoancoso")));
    // Sub-items of items 22 and 24 by the unit's type.
    static const char *const r1[][3] = {{"22", "C? s? HCSN *", "01"},       {"22", "Doanh nghi?p Nh? n??c", "021"},
                                        {"22", "* V?T *", "022"},           {"22", "Doanh nghi?p kh?c", "023"},
                                        {"24", "C? s? HCSN *", "02"},       {"24", "Doanh nghi?p *", "02"}};
    // Runs while the list holds only the skeleton and "B07-" lines, so lines added later from
    // "B08b" and "B08-" reports keep the sub-items they come with.
    for (const auto &row : r1)
        update([&](const Raw &r) { return same(r.masomuc, QString::fromLatin1(row[0])) && like(r.loaidonvi, QString::fromUtf8(row[1])); },
               [&](Raw &r) { r.masotieumuc = QString::fromLatin1(row[2]); });
    // Item 26 from the earliest report.
    each(G, [&](const Header &h, const Line &l) { return ch.earliest.contains(h.id) && same(l.masomuc, QStringLiteral("26")); },
         into(QStringLiteral("soquyettoancoso")));
    // Subordinate levels.
    each(G,
         [&](const Header &h, const Line &l) { return mucIn(l.masomuc, {"25", "37"}) && !countedByItem(h, l, {"25", "37"}); },
         into(QStringLiteral("soquyettoancoso")));
    // The skeleton's lines of items 25 and 37 end in "x" at this point, so they do not match and
    // keep their sub-item.
    auto to02 = [&](const char *from) {
        update([&](const Raw &r) { return mucIn(r.masomuc, {"25", "37"}) && same(r.masotieumuc, QString::fromLatin1(from)); },
               [](Raw &r) { r.masotieumuc = QStringLiteral("02"); });
    };
    to02("00");
    // The column that receives the attached units' amounts, chosen by the working unit's own type.
    const QString level = like(myType, QStringLiteral("C? quan L?L? t?nh*")) ? QStringLiteral("soquyettoancqtn")
                                                                            : QStringLiteral("soquyettoancqqh");
    auto in01to21 = [&](const QString &m) { return cmp(m, QStringLiteral("01")) >= 0 && cmp(m, QStringLiteral("21")) <= 0; };
    // An attached unit's items 22 and 24: the item line where it holds a
    // figure, under the sub-item of a public body's union; else the sub-items.
    auto intoLevel = [&](const Header &h, const Line &l) {
        // Works on a copy, as the report's lines are still read by hasFigure with their own
        // sub-items.
        Line m = l;
        if (mucIn(m.masomuc, {"22", "24"}) && itemLine(m))
            m.masotieumuc = same(m.masomuc, QStringLiteral("22")) ? QStringLiteral("01") : QStringLiteral("02");
        put(h, m, {{level, m.a.value(QStringLiteral("soquyettoan"))}}, h.tendonvi);
    };
    each(P,
         [&](const Header &h, const Line &l) {
             // The first two tests prevent double counting inside a report. The next two take item
             // 26 and items 01 to 21 from one report per unit and type, and whatever passes them
             // all adds up over the reports.
             if (countedByItem(h, l, {"25", "37"}))
                 return false;
             if (mucIn(l.masomuc, {"22", "24"}) && !itemLine(l) && hasFigure(h, l, QString()))
                 return false;
             if (same(l.masomuc, QStringLiteral("26")))
                 return ch.earliest.contains(h.id);
             if (in01to21(l.masomuc))
                 return ch.latest.contains(h.id);
             return true;
         },
         intoLevel);
    to02("00");
    auto sameType = [&](const Header &h, const Line &l) {
        // These reports already split their amounts by level, so five columns are carried over one
        // to one and the others become 0.
        QHash<QString, qint64> a;
        for (const char *c : {"soquyettoancoso", "soquyettoancqqh", "soquyettoancqtn", "soquyettoan", "soduyetquyettoan"})
            a.insert(QString::fromLatin1(c), l.a.value(QString::fromLatin1(c)));
        put(h, l, a, h.tendonvi);
    };
    each(T,
         [&](const Header &, const Line &l) {
             // No leading digit is asked for here, unlike in the "B07-" step, so items coded with
             // a letter pass too. Item 49 is taken further down, from the working unit's own
             // reports.
             return cmp(l.masomuc, QStringLiteral("21")) > 0 && !mucIn(l.masomuc, {"26", "25", "37", "49"});
         },
         sameType);
    each(T, [&](const Header &h, const Line &l) { return ch.earliest.contains(h.id) && same(l.masomuc, QStringLiteral("26")); },
         sameType);
    // Three steps that must stay in this order: the lines of other units go in, sub-item 01 in the
    // list becomes 02, and only then come the working unit's own lines, which so keep their 01.
    each(T, [&](const Header &h, const Line &l) { return mucIn(l.masomuc, {"25", "37"}) && !same(h.tendonvi, me); }, sameType);
    to02("01");
    each(T, [&](const Header &h, const Line &l) { return mucIn(l.masomuc, {"25", "37", "49"}) && same(h.tendonvi, me); },
         sameType);
    // Items 01 to 21 from the latest report of each unit and type.
    for (const QString &code : {QStringLiteral("B07-"), QStringLiteral("B08-")})
        each(code, [&](const Header &h, const Line &l) { return ch.latest.contains(h.id) && in01to21(l.masomuc); },
             into(QStringLiteral("soquyettoancoso")));
    // into has put these amounts in soquyettoancoso; they are copied to soquyettoan first and
    // cleared there afterwards. The unit lines below must be added later, as their 1000 would be
    // overwritten with 0 here.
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
        // The sub-item "00" is provisional: the table below turns it into 011 to 023 by the unit's
        // type.
        Raw r{c.first, c.second, QStringLiteral("01"), QStringLiteral("00"), QString(), QString(), {}};
        for (const QString &n : amountNames())
            r.a[n] = 0;
        r.a[QStringLiteral("soquyettoan")] = 1000;
        raw.append(r);
    }
    // The third field, where filled, replaces the pattern for item 01 alone. There "à" must match
    // as a letter, while the "?" of the general pattern takes any character.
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
    // Item 17 moves by the type of its unit: to 20 for grassroots units and, in the next step, to
    // 21 for attached ones.
    update([&](const Raw &r) {
        return same(r.masomuc, QStringLiteral("17"))
               && (like(r.loaidonvi, QStringLiteral("C? s? *")) || like(r.loaidonvi, QStringLiteral("Doanh nghi?p *")));
    },
           [](Raw &r) { r.masomuc = QStringLiteral("20"); });
    update([&](const Raw &r) { return same(r.masomuc, QStringLiteral("17")) && like(r.loaidonvi, QStringLiteral("??n v? tr?c thu?c *")); },
           [](Raw &r) { r.masomuc = QStringLiteral("21"); });
    // Takes the mark off the skeleton's lines, so "01x" becomes "01" again. It comes after the
    // last to02, which would otherwise rewrite them along with the reports' lines.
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
    // coalesce gives 0 for a column that is null throughout a group. The sums follow the order of
    // amountNames, so reading starts at field 2, after the two key columns.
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
    // A line missing on one side counts as zeros, so an all-zero line that the other side lacks is
    // no difference.
    const QList<qint64> zero(amountNames().size(), 0);
    for (const auto &k : sorted) {
        const QList<qint64> p = program.value(k, zero), r = reference.value(k, zero);
        // Differing amounts give one message each, and once most is reached the remaining keys add
        // nothing.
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

} // namespace literal
