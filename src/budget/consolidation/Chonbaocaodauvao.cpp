/*
 * Picks, per unit and report type, the report that starts first and the one that ends last,
 * measured against a summary period. Chonbaocaodauvao sorts the candidates so that each unit and
 * type forms one run, compares the "mmdd" keys from Mocthoigian within the run, and collects the
 * chosen ids in two lists that ChosenReports::contains can search.
 */
#include "budget/consolidation/Chonbaocaodauvao.h"

#include "common/DateText.h"
#include "platform/db/JetFunctions.h"

#include <algorithm>

QString Mocthoigian(const QString &kind, const QString &period)
{
    const PeriodDates d = Ngaydaucuoiky(period, QString());
    return kind == QLatin1String("mutdau") ? d.firstKey : d.lastKey;
}

bool ChosenReports::contains(const QString &list, qint64 id)
{
    // Both dashes belong to the search text, so id 1 is not found in "-12-".
    return list.contains(QLatin1Char('-') + QString::number(id) + QLatin1Char('-'));
}

ChosenReports Chonbaocaodauvao(QList<InputReport> candidates, const QString &summaryPeriod)
{
    std::stable_sort(candidates.begin(), candidates.end(), [](const InputReport &a, const InputReport &b) {
        if (const int c = compareFolded(a.loaibaocao, b.loaibaocao))
            return c < 0;
        if (const int c = compareFolded(a.tendonvi, b.tendonvi))
            return c < 0;
        return a.id < b.id;
    });
    ChosenReports out;
    const QString periodStart = Mocthoigian(QStringLiteral("mutdau"), summaryPeriod.trimmed());
    const QString periodEnd = Mocthoigian(QStringLiteral("mutcuoi"), summaryPeriod.trimmed());
    for (qsizetype i = 0; i < candidates.size();) {
        // One unit and type: the run of candidates equal to the first.
        QString bestStart = periodEnd, bestEnd = periodStart;
        qint64 earliest = 0, latest = 0;
        bool hasEarliest = false, hasLatest = false;
        const InputReport &first = candidates.at(i);
        qsizetype j = i;
        for (; j < candidates.size() && compareFolded(candidates.at(j).tendonvi, first.tendonvi) == 0
               && compareFolded(candidates.at(j).loaibaocao, first.loaibaocao) == 0;
             ++j) {
            const QString s = Mocthoigian(QStringLiteral("mutdau"), candidates.at(j).kybaocao);
            // The first comparison is with the summary's end: for "0401" to "0630" a report from
            // "0401" is taken, one from "0701" is not. Being strict, it keeps the lower id on a
            // tie.
            if (s < bestStart) {
                bestStart = s;
                earliest = candidates.at(j).id;
                hasEarliest = true;
            }
            const QString e = Mocthoigian(QStringLiteral("mutcuoi"), candidates.at(j).kybaocao);
            if (e > bestEnd) {
                bestEnd = e;
                latest = candidates.at(j).id;
                hasLatest = true;
            }
        }
        if (hasEarliest)
            out.DsIDdau += QLatin1Char('-') + QString::number(earliest) + QLatin1Char('-');
        if (hasLatest)
            out.DsIDcuoi += QLatin1Char('-') + QString::number(latest) + QLatin1Char('-');
        // Goes on at the first candidate of the next run.
        i = j;
    }
    return out;
}
