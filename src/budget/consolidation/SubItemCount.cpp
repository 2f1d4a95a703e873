/*
 * Works out which sub-item each line of items 22, 24, 25 and 37 counts on. The result starts as a
 * copy of the stored sub-items, and an entry changes only when its line is filled and nothing
 * filled stands under it. The checks read the input keys, not the result, so an entry already
 * changed cannot sway a later one.
 */
#include "budget/consolidation/SubItemCount.h"

namespace {

bool itemLine(const QString &t)
{
    return t.isEmpty() || t == QLatin1String("00");
}

} // namespace

bool laMucCong(const QString &masomuc)
{
    const QString m = masomuc.trimmed();
    return m == QLatin1String("22") || m == QLatin1String("24") || m == QLatin1String("25") || m == QLatin1String("37");
}

QStringList tieumucCong(const QList<QPair<QString, QString>> &keys, const QList<bool> &filled)
{
    QStringList out;
    out.reserve(keys.size());
    for (const auto &k : keys)
        out << k.second;
    auto any = [&](const QString &m, bool (*under)(const QString &)) {
        // value() gives false past the end of filled, so a line without a flag counts as empty.
        for (qsizetype i = 0; i < keys.size(); ++i)
            if (filled.value(i) && keys[i].first.trimmed() == m && under(keys[i].second.trimmed()))
                return true;
        return false;
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString m = keys[i].first.trimmed(), t = keys[i].second.trimmed();
        if (!filled.value(i) || !laMucCong(m))
            continue;
        if (itemLine(t)) {
            if (!any(m, [](const QString &s) { return !itemLine(s); }))
                out[i] = m == QLatin1String("22") ? QStringLiteral("01") : QStringLiteral("02");
        } else if (m == QLatin1String("22") && t == QLatin1String("02")) {
            // With 22/021 filled, 22/02 keeps its code; with no filled 02x line it becomes 023.
            if (!any(m, [](const QString &s) { return s.size() == 3 && s.startsWith(QLatin1String("02")); }))
                out[i] = QStringLiteral("023");
        }
    }
    return out;
}
