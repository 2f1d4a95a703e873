/*
 * Decides which f column of a consolidation row a report line counts in, from the line's item and
 * sub-item and the report's level, type and flags. anhxaSocai does so line by line: ghi puts a
 * figure in the own row, while tach hands it to Tachcapbaocao together with the rows of the
 * several levels. anhxaMotLan filters items 22, 24, 25 and 37 of a whole report before passing
 * their lines to anhxaSocai, so that totals and their parts are not both counted. anhxaSNCT stands
 * apart and uses a fixed table of codes. Columns missing from the given set are skipped.
 */
#include "budget/consolidation/RowMap.h"

#include "budget/consolidation/SubItemCount.h"
#include "platform/text/Wildcard.h"

namespace {

// Reads leading digits only: "01" gives 1 and "25a" gives 25. Text without a leading digit gives
// 0, which no branch of the map takes.
int soMuc(const QString &masomuc)
{
    const QString m = masomuc.trimmed();
    qsizetype n = 0;
    while (n < m.size() && m.at(n).isDigit())
        ++n;
    return n == 0 ? 0 : m.left(n).toInt();
}

bool coso(const QString &level)
{
    return level.startsWith(QLatin1String("coso"));
}

void ghi(DongSocai &row, const QString &column, qint64 amount, const QSet<QString> &columns)
{
    if (columns.contains(column))
        row.f.insert(column, amount);
}

void tach(const DongVao &line, const BaocaoVao &r, DongCap &rows, const QString &column, const QSet<QString> &columns)
{
    if (columns.contains(column))
        Tachcapbaocao(line.so, rows.own, rows.coso, rows.huyen, rows.tinh, column, r.level, r.tendonvi, rows.flags);
}

// The kind suffix of a grassroots level code.
QString hauto(const QString &level)
{
    // The suffix completes a column name: "cosocty" turns item 01 into f01021. Other codes get an
    // empty suffix.
    if (level == QLatin1String("cosocty"))
        return QStringLiteral("021");
    if (level == QLatin1String("cosovdt"))
        return QStringLiteral("022");
    if (level == QLatin1String("cosodnk"))
        return QStringLiteral("023");
    if (level == QLatin1String("cosohctw"))
        return QStringLiteral("011");
    if (level == QLatin1String("cosohcdp"))
        return QStringLiteral("012");
    return {};
}

// A public-service unit's own union-budget report: "B08b" or "B15b".
bool laBaocaoDonvi(const QString &loaibaocao)
{
    return matchesPattern(loaibaocao, QStringLiteral("B08b*")) || matchesPattern(loaibaocao, QStringLiteral("B15b*"));
}

} // namespace

QString maCap(const QString &loaidonvi)
{
    // Question marks stand where the names have accented letters. The first matching pattern wins,
    // so the order matters for a broad one such as "*V?T*".
    static const char *const levels[][2] = {{"??n v? tr?c thu?c*", "dvtt"},  {"Varonia*", "cqvrn"},
                                            {"C? quan L?L? t?nh*", "cqtn"},  {"C? quan L?L? qu?n*", "cqqh"},
                                            {"Doanh nghi?p Nh? n??c", "cosocty"}, {"*V?T*", "cosovdt"},
                                            {"Doanh nghi?p kh?c", "cosodnk"}, {"C? s? HCSN TW", "cosohctw"},
                                            {"C? s? HCSN ??a ph??ng", "cosohcdp"}};
    for (const auto &l : levels)
        if (matchesPattern(loaidonvi, QString::fromUtf8(l[0])))
            return QString::fromLatin1(l[1]);
    return {};
}

int ploaiBCRieng(const QString &level)
{
    static const QHash<QString, int> codes{{"cosohctw", 11}, {"cosohcdp", 12}, {"cosocty", 13}, {"cosovdt", 14},
                                           {"cosodnk", 15},  {"cqqh", 29},     {"cqtn", 46},    {"dvtt", 50}};
    // A level outside the table, "cqvrn" for one, gives 0.
    return codes.value(level);
}

QString cotDemCoso(const QString &level)
{
    const QString s = hauto(level);
    return s.isEmpty() ? QString() : QStringLiteral("f01") + s;
}

// The item's leading zero is kept: "22" with "01" gives f2201, "05" with "00" or a blank sub-item
// gives f05.
QString tenCot(const QString &masomuc, const QString &masotieumuc)
{
    const QString sub = masotieumuc.trimmed();
    return (QStringLiteral("f") + masomuc.trimmed() + (sub == QLatin1String("00") ? QString() : sub)).toLower();
}

// Sends a line to one column at most, chosen by item number and then by level. Items outside the
// branches, 40 for example, are ignored.
void anhxaSocai(const DongVao &line, const BaocaoVao &r, DongCap &rows, const QSet<QString> &columns)
{
    const QString muc = line.masomuc.trimmed(), &sub = line.masotieumuc;
    const QString col = tenCot(line.masomuc, line.masotieumuc);
    const int n = soMuc(muc);
    const bool goc = coso(r.level), cq = r.level.startsWith(QLatin1String("cq"));
    const bool dvtt = r.level == QLatin1String("dvtt");
    const bool itemLine = sub.trimmed().isEmpty() || sub.trimmed() == QLatin1String("00");
    if (muc == QLatin1String("26")) {
        // Item 26 is taken only from a report flagged dau, whereas items 1, 5, 11 and 17 to 21
        // below need both real and cuoi.
        if (r.dau)
            tach(line, r, rows, QStringLiteral("f26"), columns);
    } else if (n == 1 || n == 5 || n == 11) {
        if (!r.real || !r.cuoi)
            return;
        // Uses the item's text and not n, so the zero survives: "05" at "cosodnk" gives f05023.
        // Levels starting with "cq" bring the suffix in their sub-item, "011" giving f05011.
        if (goc)
            ghi(rows.own, (QStringLiteral("f") + muc + hauto(r.level)).toLower(), line.so.tong, columns);
        else if (cq && matchesPattern(sub, QStringLiteral("0??")))
            ghi(rows.own, col, line.so.tong, columns);
    } else if (n >= 17 && n <= 21) {
        if (!r.real || !r.cuoi)
            return;
        // Grassroots reports put these items in f20, and "dvtt" puts item 17 alone in f21; other
        // levels use the line's own column.
        if (goc)
            ghi(rows.own, QStringLiteral("f20"), line.so.tong, columns);
        else if (r.level == QLatin1String("dvtt")) {
            if (muc == QLatin1String("17"))
                ghi(rows.own, QStringLiteral("f21"), line.so.tong, columns);
        } else {
            ghi(rows.own, col, line.so.tong, columns);
        }
    } else if (n == 22) {
        // An attached unit's item line goes where a public body's union puts it.
        if (r.level.startsWith(QLatin1String("cosohc")) || (dvtt && itemLine))
            tach(line, r, rows, QStringLiteral("f2201"), columns);
        else if (goc)
            tach(line, r, rows, QStringLiteral("f22") + hauto(r.level), columns);
        else if (sub == QLatin1String("01") || sub >= QLatin1String("021"))
            tach(line, r, rows, col, columns);
    } else if (n == 24) {
        // Grassroots lines land in f2402 whatever their sub-item, so an item and its parts would
        // meet there; holdOnce covers this case.
        if (goc || (dvtt && itemLine))
            tach(line, r, rows, QStringLiteral("f2402"), columns);
        else if (sub >= QLatin1String("01"))
            tach(line, r, rows, col, columns);
    } else if (n == 25 || n == 37) {
        const bool sub12 = sub == QLatin1String("01") || sub == QLatin1String("02");
        // Here too sub-items share a column: 01 for grassroots levels, 02 for "dvtt".
        if (goc)
            tach(line, r, rows, (QStringLiteral("f") + muc + QStringLiteral("01")).toLower(), columns);
        else if (r.level == QLatin1String("dvtt")) {
            // The estimate book takes a B15b as the settlement book a B08b.
            if (laBaocaoDonvi(r.loaibaocao)
                || (sub12 && (matchesPattern(r.loaibaocao, QStringLiteral("B08*"))
                              || matchesPattern(r.loaibaocao, QStringLiteral("B15*")))))
                tach(line, r, rows, (QStringLiteral("f") + muc + QStringLiteral("02")).toLower(), columns);
        } else if (sub12) {
            tach(line, r, rows, col, columns);
        }
    } else if (n == 23 || (n >= 27 && n <= 36) || (n >= 43 && n <= 49)) {
        tach(line, r, rows, col, columns);
    }
}

// Tells whether an item line and its sub-item lines must not both be mapped. A grassroots item 24
// of 900 with sub-items of 400 and 500 would otherwise bring 1800 to f2402.
bool holdOnce(const DongVao &line, const BaocaoVao &report)
{
    const int n = soMuc(line.masomuc);
    const bool b2537 = n == 25 || n == 37;
    const bool dvtt = report.level == QLatin1String("dvtt");
    return (coso(report.level) && (b2537 || n == 22 || n == 24)) || (dvtt && (n == 22 || n == 24))
           || (b2537 && dvtt && laBaocaoDonvi(report.loaibaocao));
}

void anhxaMotLan(const QList<DongVao> &lines, const BaocaoVao &report, DongCap &rows, const QSet<QString> &columns)
{
    // Each line on the sub-item it counts on.
    QList<DongVao> held = lines;
    {
        // filled marks the lines with a nonzero total. The answer is read back by index, so both
        // lists follow the order of held.
        QList<QPair<QString, QString>> keys;
        QList<bool> filled;
        for (const DongVao &l : std::as_const(held)) {
            keys.append({l.masomuc, l.masotieumuc});
            filled.append(l.so.tong != 0);
        }
        const QStringList to = tieumucCong(keys, filled);
        for (qsizetype i = 0; i < held.size(); ++i)
            held[i].masotieumuc = to.at(i);
    }
    // Blank and "00" both mean the item line and are compared as "".
    auto sub = [](const DongVao &l) {
        const QString t = l.masotieumuc.trimmed();
        return t == QLatin1String("00") ? QString() : t;
    };
    // Whether the line of item n and sub-item t ("" the item line) holds a figure.
    auto figure = [&](int n, const QString &t) {
        for (const DongVao &l : std::as_const(held))
            if (soMuc(l.masomuc) == n && sub(l) == t && l.so.tong != 0)
                return true;
        return false;
    };
    // An attached unit's items 22 and 24 without an item figure: every
    // sub-item line the map takes.
    const bool dvtt = report.level == QLatin1String("dvtt");
    for (const int n : {22, 24, 25, 37}) {
        // Settled for the whole item before a line is passed, so the order of the lines does not
        // matter.
        const bool item = figure(n, QString());
        const bool allSubs = dvtt && (n == 22 || n == 24);
        for (const DongVao &l : std::as_const(held)) {
            if (soMuc(l.masomuc) != n)
                continue;
            const QString t = sub(l);
            // With an item figure only the item line passes. Without one the sub-items do, but a
            // longer sub-item only if its two-digit parent has no figure: with "02" at 300, "021"
            // at 100 and "022" at 200, just the 300 is mapped. Lines that holdOnce does not hold
            // always pass.
            const bool take = !holdOnce(l, report)
                              || (item ? t.isEmpty()
                                       : !t.isEmpty() && (allSubs || t.size() <= 2 || !figure(n, t.left(2))));
            if (take)
                anhxaSocai(l, report, rows, columns);
        }
    }
}

void anhxaSNCT(const DongVao &line, DongSocai &own, const QSet<QString> &columns)
{
    static const QHash<QString, QString> keys{{"0500", "f05"}, {"7700", "f70"}, {"0101", "chikddv"}, {"0102", "f50"},
                                              {"0100", "f52"}, {"0200", "f55"}, {"0300", "f62"},     {"7200", "f65"},
                                              {"7300", "f66"}, {"7500", "f68"}, {"7600", "f67"},     {"0400", "f69"}};
    if (line.masomuc.trimmed() == QLatin1String("26"))
        return;
    // Item and sub-item are joined as stored: "01" and "02" make "0102", which goes to f50. A code
    // outside the table is ignored.
    const auto it = keys.constFind(line.masomuc + line.masotieumuc);
    if (it != keys.constEnd())
        ghi(own, it.value(), line.so.tong, columns);
}
