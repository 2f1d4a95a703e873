#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <array>

// The twelve amount columns of a vertical report line, in the order the
// text twins are converted; each twin is "Str" + the column's name.
constexpr int kSoCotTien = 12;
const std::array<QString, kSoCotTien> &cotTien();
QString cotChu(int i);      // "Str" + cotTien()[i]
QString cotTong(int i);     // "sum" + cotTien()[i]

// A sum row: the twelve sums over some lines (0 over none).
using SumRow = std::array<qint64, kSoCotTien>;
constexpr SumRow kZeroSums{};   // the zero sums a plain total subtracts
SumRow operator-(const SumRow &a, const SumRow &b);

// A line key: "17-00", "I - A", "II- B" (item and sub-item, each the two
// characters beside the hyphen, trimmed), or a key without "-" naming an
// item only ("I", an asset category code).
struct LineKey {
    QString muc, tieumuc;
    bool coTieumuc = false;
};
LineKey parseLineKey(const QString &key);

// Which lines a sum of the total rules takes: the items in one of the
// ranges (codes compared as the work table compares them) or in the list
// test, and a sub-item rule.
struct LineFilter {
    enum Sub { AnySub, Exact, TwoAbove00, ThreeWithPrefix };
    QList<QPair<QString, QString>> ranges;   // inclusive item ranges; an item alone is (m, m)
    QString inList;                           // items that are a part of this text also match
    Sub sub = AnySub;
    QString subArg;                           // Exact: the sub-item; ThreeWithPrefix: its first two characters
    bool matches(const QString &muc, const QString &tieumuc) const;
};
LineFilter itemRange(const QString &from, const QString &to, LineFilter::Sub sub = LineFilter::AnySub,
                     const QString &subArg = QString());

// The families of the total-row rules.
enum class RuleFamily { Consolidated, PublicService, SingleSubtotal, General };
RuleFamily ruleFamily(const QString &type);

// Whether a type text is of any of the codes.
bool laMotLoai(const QString &type, std::initializer_list<const char *> codes);
