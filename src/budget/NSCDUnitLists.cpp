/*
 * Supplies the SQL for the two unit lists and finds a typed name by scanning an open record set.
 */
#include "budget/NSCDUnitLists.h"

#include "platform/db/Recordset.h"

BoundQuery dsTinhnganh()
{
    // Grouping leaves one row per name and code; max() settles on one abbreviation.
    return {QStringLiteral("select tendonvicap2, madonvicap2, max(chutat) as chutat from donvidutoancap2 "
                           "where trim(tendonvicap2)<>'' group by tendonvicap2, madonvicap2 order by madonvicap2"),
            {}};
}

BoundQuery dsQuanhuyen(const QString &tinhnganh)
{
    if (tinhnganh.trimmed().isEmpty())
        return {};
    return {QStringLiteral("select tendonvicap3 from donvidutoancap2 where tendonvicap2 = ? "
                           "and trim(tendonvicap3)<>'' order by madonvicap3"),
            {tinhnganh}};
}

int dongTinhnganh(Recordset &rs, const QString &typed)
{
    if (rs.recordCount() == 0)
        return -1;
    const QString t = typed.trimmed();
    if (!t.isEmpty())
        for (int i = 0; i < rs.recordCount(); ++i) {
            // The search moves the cursor: it ends on the hit, or on the last row when 0 is
            // returned after a miss.
            rs.setBookmark(i);
            if (rs.value(QStringLiteral("tendonvicap2")).toString().contains(t, Qt::CaseInsensitive))
                return i;
        }
    return 0;
}
