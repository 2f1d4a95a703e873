#include "budget/lines/Tongmuc4344.h"

#include "platform/db/Database.h"
#include "platform/db/StoredText.h"

bool Tongmuc4344(Database &finance, const QString &unit, const QString &start, const QString &end, Muc4344 *out,
                 QString *error)
{
    *out = Muc4344{};
    // A line with an empty mark counts in neither sum, as "IDNSCD<>1" and
    // "IDNSCD=1" both leave it out.
    QSqlQuery q = finance.query(
        QStringLiteral("SELECT coalesce(sum(CASE WHEN c.mucnscd = '43' AND c.IDNSCD <> 1 THEN c.sotienvnd END), 0) - "
                       "coalesce(sum(CASE WHEN c.mucnscd = '43' AND c.IDNSCD = 1 THEN c.sotienvnd END), 0), "
                       "coalesce(sum(CASE WHEN c.mucnscd = '44' AND c.IDNSCD <> 1 THEN c.sotienvnd END), 0) - "
                       "coalesce(sum(CASE WHEN c.mucnscd = '44' AND c.IDNSCD = 1 THEN c.sotienvnd END), 0) "
                       "FROM chitietct c JOIN chungtu t ON t.id = c.idct "
                       "WHERE (c.Tenphongbanno = ? OR c.Tenphongbanco = ?) AND t.ngayctchuan >= ? "
                       "AND t.ngayctchuan <= ? AND c.mucnscd IN ('43', '44')"),
        {storedText(unit), storedText(unit), storedText(start), storedText(end)});
    if (!q.isActive() || !q.next()) {
        if (error)
            *error = finance.lastError();
        return false;
    }
    out->muc43 = q.value(0).toLongLong();
    out->muc44 = q.value(1).toLongLong();
    return true;
}
