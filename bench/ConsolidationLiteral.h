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

// A report's lines as the summaries with roll-ups count them: an item line
// of 22, 24, 25 or 37 that holds a figure (in column `figure`) with no
// sub-item line holding one is read as 22/01, 24/02, 25/02 or 37/02; a 22/02
// that holds one with no three-digit line holding one as 22/023.
inline QList<Line> countedLines(const QList<Line> &lines, const QString &figure)
{
    auto filled = [&](const QString &m, const std::function<bool(const QString &)> &sub) {
        for (const Line &l : lines)
            if (l.masomuc.trimmed() == m && l.a.value(figure) != 0 && sub(l.masotieumuc.trimmed()))
                return true;
        return false;
    };
    auto itemLine = [](const QString &t) { return t.isEmpty() || t == QLatin1String("00"); };
    QList<Line> out = lines;
    for (Line &l : out) {
        const QString m = l.masomuc.trimmed(), t = l.masotieumuc.trimmed();
        if (l.a.value(figure) == 0 || !QStringList{"22", "24", "25", "37"}.contains(m))
            continue;
        if (itemLine(t) && !filled(m, [&](const QString &s) { return !itemLine(s); }))
            l.masotieumuc = m == QLatin1String("22") ? QStringLiteral("01") : QStringLiteral("02");
        else if (m == QLatin1String("22") && t == QLatin1String("02")
                 && !filled(m, [](const QString &s) { return s.size() == 3 && s.startsWith(QLatin1String("02")); }))
            l.masotieumuc = QStringLiteral("023");
    }
    return out;
}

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

} // namespace literal
