/*
 * Adds up items 43 and 44 from voucher lines, either for one named unit or for all units at once.
 * Both ways build their SQL from kLines and kSums, so a change there affects both. Muc4344Query
 * keeps one prepared statement; Muc4344ByUnit fills a temporary table in make() and reads it back
 * in unit(), which needs a successful make() first, with covers() telling whether the dates fit.
 * As an example, unmarked lines of 5000 and marked ones of 2000 give 3000.
 */
#include "budget/lines/Tongmuc4344.h"

#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/StoredText.h"

namespace {
// The four sums of the items over the lines `l` (m item, k mark, v amount).
// A line with an empty mark counts in neither sum, as "IDNSCD<>1" and
// "IDNSCD=1" both leave it out.
const QString kSums = QStringLiteral(
    "coalesce(sum(CASE WHEN m = '43' AND k <> 1 THEN v END), 0) - "
    "coalesce(sum(CASE WHEN m = '43' AND k = 1 THEN v END), 0), "
    "coalesce(sum(CASE WHEN m = '44' AND k <> 1 THEN v END), 0) - "
    "coalesce(sum(CASE WHEN m = '44' AND k = 1 THEN v END), 0)");
// The aliases m, k and v are those kSums reads. The WHERE is left open for a further AND; start
// and end take the first two placeholders, so added ones bind after them.
const QString kLines = QStringLiteral(
    "SELECT c.Tenphongbanno AS no, c.Tenphongbanco AS co, c.mucnscd AS m, c.IDNSCD AS k, c.sotienvnd AS v "
    "FROM chitietct c JOIN chungtu t ON t.id = c.idct "
    "WHERE t.ngayctchuan >= ? AND t.ngayctchuan <= ? AND c.mucnscd IN ('43', '44')");
} // namespace

bool Tongmuc4344(Database &finance, const QString &unit, const QString &start, const QString &end, Muc4344 *out,
                 QString *error)
{
    return Muc4344Query(finance).sum(unit, start, end, out, error);
}

Muc4344Query::Muc4344Query(Database &finance) : m_db(finance) {}

Muc4344Query::~Muc4344Query() = default;

bool Muc4344Query::sum(const QString &unit, const QString &start, const QString &end, Muc4344 *out, QString *error)
{
    *out = Muc4344{};
    // Stored only after a successful prepare, so a failure leaves m_query empty and the next call
    // tries again.
    if (!m_query) {
        auto q = std::make_unique<QSqlQuery>(m_db.sql());
        if (!q->prepare(QStringLiteral("SELECT ") + kSums + QStringLiteral(" FROM (") + kLines
                        + QStringLiteral(" AND (c.Tenphongbanno = ? OR c.Tenphongbanco = ?))"))) {
            if (error)
                *error = engineErrorText(q->lastError());
            return false;
        }
        m_query = std::move(q);
    }
    QSqlQuery &q = *m_query;
    // The unit is bound twice, for either side; a line naming it on both sides still counts once,
    // because the OR tests one row.
    const QVariantList params = {storedText(start), storedText(end), storedText(unit), storedText(unit)};
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    const bool ok = q.exec() && q.next();
    if (ok) {
        out->muc43 = q.value(0).toLongLong();
        out->muc44 = q.value(1).toLongLong();
    } else if (error) {
        *error = engineErrorText(q.lastError());
    }
    // Ends the result but keeps the prepared statement; the error text is read first.
    q.finish();
    return ok;
}

Muc4344ByUnit::Muc4344ByUnit(Database &finance) : m_db(finance) {}

Muc4344ByUnit::~Muc4344ByUnit() = default;

bool Muc4344ByUnit::make(const QString &start, const QString &end, QString *error)
{
    // Stays false until table and lookup are both ready, so after a failure covers() answers false
    // and items4344 falls back to its own query.
    m_made = false;
    m_lookup = std::make_unique<QSqlQuery>(m_db.sql());
    // A line counts once for each unit it names: under the debit side's
    // name, and under the credit side's when that is another unit (names
    // compare as the columns do, case-blind).
    const bool ok =
        m_db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS muc4344_donvi "
                                 "(ten TEXT COLLATE VN PRIMARY KEY, muc43 INTEGER, muc44 INTEGER)"))
        && m_db.exec(QStringLiteral("DELETE FROM temp.muc4344_donvi"))
        && m_db.exec(QStringLiteral("INSERT INTO temp.muc4344_donvi (ten, muc43, muc44) WITH l AS MATERIALIZED (")
                         + kLines
                         + QStringLiteral("), u(ten, m, k, v) AS (SELECT no, m, k, v FROM l UNION ALL "
                                          "SELECT co, m, k, v FROM l WHERE no IS NULL OR co COLLATE VN <> no) "
                                          "SELECT ten, ")
                         + kSums + QStringLiteral(" FROM u WHERE ten IS NOT NULL GROUP BY ten COLLATE VN"),
                     {storedText(start), storedText(end)});
    if (!ok || !m_lookup->prepare(QStringLiteral("SELECT muc43, muc44 FROM temp.muc4344_donvi WHERE ten = ?"))) {
        if (error)
            *error = ok ? m_lookup->lastError().text() : m_db.lastError();
        return false;
    }
    m_start = start;
    m_end = end;
    m_made = true;
    return true;
}

bool Muc4344ByUnit::covers(const QString &start, const QString &end) const
{
    return m_made && start == m_start && end == m_end;
}

bool Muc4344ByUnit::unit(const QString &name, Muc4344 *out, QString *error) const
{
    *out = Muc4344{};
    m_lookup->bindValue(0, storedText(name));
    if (!m_lookup->exec()) {
        if (error)
            *error = m_lookup->lastError().text();
        return false;
    }
    // A unit no line names has no row and keeps the zeros, the same answer as Tongmuc4344's sums
    // over no lines.
    if (m_lookup->next()) {
        out->muc43 = m_lookup->value(0).toLongLong();
        out->muc44 = m_lookup->value(1).toLongLong();
    }
    m_lookup->finish();
    return true;
}
