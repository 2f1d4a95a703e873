/*
 * Works out the total lines of a report from its detail lines. Tinhlaidongtong picks a rule set by
 * report family and runs it from the bottom up: sub-items into items, items into subtotals,
 * subtotals into the balance line. The order matters, because a rule reads back from LineTable
 * what an earlier one wrote. Sums travel as SumRow values to Ghitongvaodong, which writes their
 * difference; a single edit runs a subset chosen by item q and sub-item r.
 */
#include "budget/lines/TotalRules.h"

#include "budget/NSCDContext.h"
#include "budget/ReportTypes.h"
#include "common/NumberText.h"
#include "platform/text/Val.h"
#include "session/AppState.h"

#include <algorithm>
#include <cmath>

namespace {

bool lessOrEqual(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) <= 0;
}

bool atLeast(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) >= 0;
}

bool greater(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) > 0;
}

// Finds q as a piece of the list text, so "24" is in "22,24,25" and an empty q is in any list.
bool occursIn(const QString &q, const char *list)
{
    return QString::fromLatin1(list).contains(q, Qt::CaseInsensitive);
}

// Writes line key from the sums of condition (minus those of minus when given).
bool writeFrom(LineTable &lines, const QString &key, const LineFilter &filter)
{
    SumRow a{};
    return lines.sums(filter, &a) && Ghitongvaodong(lines, key, a, kZeroSums, QStringLiteral("quyettoan"));
}

bool writeFrom(LineTable &lines, const QString &key, const LineFilter &filter, const LineFilter &minus)
{
    SumRow a{};
    return lines.sumsDifference(filter, minus, &a) && Ghitongvaodong(lines, key, a, kZeroSums, QStringLiteral("quyettoan"));
}

// Writes line key from the items a filter takes, each item once.
bool writeOnce(LineTable &lines, const QString &key, const LineFilter &items)
{
    SumRow a{};
    return lines.sumsOnce(items, &a) && Ghitongvaodong(lines, key, a, kZeroSums, QStringLiteral("quyettoan"));
}

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

LineFilter own(const char *m)
{
    return itemRange(s(m), s(m), LineFilter::Exact, s("00"));
}

const LineFilter kOfficers = itemRange(s("18"), s("21"));   // every line of items 18 to 21

} // namespace

bool Ghitongvaodong(LineTable &lines, const QString &key, const SumRow &first, const SumRow &second,
                    const QString &columns)
{
    if (columns.compare(QLatin1String("tatca"), Qt::CaseInsensitive) == 0
        || columns.compare(QLatin1String("quyettoan"), Qt::CaseInsensitive) == 0)
        return lines.writeAmounts(parseLineKey(key), first - second);
    // Other column sets leave the amounts alone: the line is just found and passed to Ghisodoc,
    // and a missing line is no failure.
    qint64 id = 0;
    return lines.findLine(parseLineKey(key), &id) && (id == 0 || lines.Ghisodoc(id));
}

bool Congtieumuc(LineTable &lines, const QString &m, const QString &t, const QString &columns)
{
    // A "00" line is itself the top of its item, so there is nothing above it to write.
    if (!greater(t, "00"))
        return true;
    SumRow sum{};
    // With 22/021 at 100, 22/022 at 50 and 22/01 at 200, t "021" first writes 150 on 22/02, then
    // 350 on 22/00. The item sum reads 22/02, so this step must come first.
    if (t.size() == 3) {
        const QString parent = t.left(2);
        if (!lines.sums(itemRange(m, m, LineFilter::ThreeWithPrefix, parent), &sum)
            || !Ghitongvaodong(lines, m + QLatin1Char('-') + parent, sum, kZeroSums, columns))
            return false;
    }
    return lines.sums(itemRange(m, m, LineFilter::TwoAbove00), &sum)
           && Ghitongvaodong(lines, m + QStringLiteral("-00"), sum, kZeroSums, columns);
}

bool Tinhmuc49(const NSCDContext &ctx, LineTable &lines)
{
    if (!ctx.isMode("nap") && !ctx.isMode("sua"))
        return true;
    // Items 22 and 23 each once: the item line where it holds a figure, else its sub-item lines.
    SumRow a22{}, a23{};
    if (!lines.sumsOnce(itemRange(s("22"), s("22")), &a22) || !lines.sumsOnce(itemRange(s("23"), s("23")), &a23))
        return false;
    // cotTien gives the order of amounts in a SumRow, so the column's place there is also its
    // index.
    const size_t at = size_t(std::find(cotTien().begin(), cotTien().end(), QStringLiteral("Soquyettoan")) - cotTien().begin());
    // Rates are percentages: 1,000,000 in item 22 at rate 2, with nothing in item 23, gives
    // 20,000.
    const double v = double(a22[at]) * Val(app().Tylemuc22) / 100.0 + double(a23[at]) * Val(app().Tylemuc23) / 100.0;
    if (!(v > 0))
        return true;
    // Stored in whole thousandths, halves to the even neighbour; every twin refreshed.
    return lines.writeAmount(parseLineKey(QStringLiteral("49")), QStringLiteral("Soquyettoan"), qint64(roundHalfEven(v, 0)));
}

bool Tinhlaidongtong(NSCDContext &ctx, LineTable &lines, const QString &p, const QString &q, QString &r,
                     qint64 editedId)
{
    if (ctx.Trangthai != QLatin1String("tinhlaidong40"))
        return true;
    const int n = lines.count();
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    const bool all = p.compare(QLatin1String("tatca"), Qt::CaseInsensitive) == 0;
    if (!all && editedId != 0 && !lines.Docsodoc(editedId))
        return false;
    // From here a repeated call returns at the first test until Trangthai is set again; an empty
    // report returns earlier and keeps its mark.
    ctx.Trangthai = QStringLiteral("datinhlaidong40");

    const QString type = ctx.Txtloaibaocao;
    const QString qt = QStringLiteral("quyettoan");
    const RuleFamily family = ruleFamily(type);
    auto rollUp = [&](const char *m, const QString &t, const QString &w = QStringLiteral("quyettoan")) {
        return Congtieumuc(lines, QString::fromLatin1(m), t, w);
    };

    if (family == RuleFamily::Consolidated) {
        if (all) {
            // The pass for "011" already writes the item line, but from the old 02 figure; the one
            // for "021" renews 02 and writes it again.
            for (const char *m : {"01", "05", "11"})
                for (const char *t : {"011", "021"})
                    if (!rollUp(m, QString::fromLatin1(t)))
                        return false;
            if (!writeFrom(lines, QStringLiteral("17-00"), kOfficers))
                return false;
            const std::pair<const char *, const char *> a3[] = {
                {"22", "021"}, {"22", "01"}, {"24", "01"}, {"25", "01"}, {"37", "01"}};
            for (const auto &[m, t] : a3)
                if (!rollUp(m, QString::fromLatin1(t)))
                    return false;
        } else if (lessOrEqual(q, "11")) {
            return Congtieumuc(lines, q, r, qt);                                   // A4
        } else if (lessOrEqual(q, "21")) {
            return writeFrom(lines, QStringLiteral("17-00"), kOfficers);           // A5
        } else if (occursIn(q, "22,24,25") && atLeast(r, "00")) {
            // Congtieumuc does nothing for "00", so an edited item line is treated as "01" to make
            // the roll-up run. For item 22 a sub-item from "02" up becomes "021", which renews
            // 22/02 before 22/00. The caller's r changes too.
            if (r.compare(QLatin1String("00"), Qt::CaseInsensitive) == 0)
                r = QStringLiteral("01");
            if (q.compare(QLatin1String("22"), Qt::CaseInsensitive) == 0 && atLeast(r, "02"))
                r = QStringLiteral("021");
            if (!Congtieumuc(lines, q, r, qt))                                      // A6
                return false;
        }
    }

    if (family == RuleFamily::PublicService) {
        if ((q == QLatin1String("01") || all) && !rollUp("01", QStringLiteral("02")))
            return false;
        return writeFrom(lines, QStringLiteral("03-00"), own("01"), own("02"))
               && writeFrom(lines, QStringLiteral("04-00"), own("03"), itemRange(s("72"), s("76")));
    }
    if (family == RuleFamily::SingleSubtotal) {
        // Items 22 to 26 and 27 to 37, each item once.
        SumRow in{}, out{};
        return lines.sumsOnce(itemRange(s("22"), s("26")), &in) && lines.sumsOnce(itemRange(s("27"), s("37")), &out)
               && Ghitongvaodong(lines, QStringLiteral("I"), in, kZeroSums, qt)
               && Ghitongvaodong(lines, QStringLiteral("II"), out, kZeroSums, qt)
               && Ghitongvaodong(lines, QStringLiteral("48-00"), in, out, qt);
    }

    // A general report's subtotals take each item once: its item line where
    // that holds a figure, else its sub-item lines. A consolidated report's
    // item lines are its roll-ups: the subtotals read them alone.
    const bool once = family == RuleFamily::General;
    auto subtotal = [&](const char *key, LineFilter items) {
        if (once)
            return writeOnce(lines, QString::fromLatin1(key), items);
        items.sub = LineFilter::Exact;
        items.subArg = s("00");
        return writeFrom(lines, QString::fromLatin1(key), items);
    };
    bool d1 = false, d3 = false;
    if (occursIn(q, "22,23,24") || all) {
        d1 = true;
        if (!subtotal("I - A", itemRange(s("22"), s("24"))))
            return false;
    }
    if ((occursIn(q, "25,26,44,45,46") || d1) && !subtotal("I - B", [] {
            LineFilter f = itemRange(s("44"), s("46"));
            f.ranges.append({s("22"), s("26")});
            return f;
        }()))
        return false;
    if ((atLeast(q, "27") && lessOrEqual(q, "35")) || all) {
        d3 = true;
        if (!subtotal("II- A", itemRange(s("27"), s("35"))))
            return false;
    }
    if (occursIn(q, "36,37,43,47") || d3) {
        if (q.compare(QLatin1String("37"), Qt::CaseInsensitive) == 0 && laMotLoai(type, {"B15-", "B08-"})
            && !rollUp("37", QStringLiteral("01"), QStringLiteral("tatca")))
            return false;
        // Items 27 to 35 and every item that is a part of "-36-37-43-47-".
        LineFilter f = itemRange(s("27"), s("35"));
        f.inList = s("-36-37-43-47-");
        if (!subtotal("II- B", f))
            return false;
    }
    if (laMotLoai(type, {"B25-", "B07b", "B07-"}) && !Tinhmuc49(ctx, lines))
        return false;
    // Runs last, once both B lines are up to date: 1200 on I - B less 900 on II- B gives 300.
    return writeFrom(lines, QStringLiteral("48-00"), itemRange(s("I"), s("I"), LineFilter::Exact, s("B")),
                     itemRange(s("II"), s("II"), LineFilter::Exact, s("B")));
}
