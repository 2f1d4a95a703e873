#include "budget/lines/LineTable.h"

#include "common/NumberText.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"

#include <QStringList>

namespace {

QString sumList()
{
    QStringList parts;
    for (int i = 0; i < kSoCotTien; ++i)
        parts << QStringLiteral("coalesce(sum(%1),0)").arg(cotTien()[size_t(i)]);
    return parts.join(QLatin1Char(','));
}

} // namespace

LineTable::LineTable(Database &work, bool byCode)
    : m_db(work), m_order(byCode ? QStringLiteral("masomuc, stt, id") : QStringLiteral("stt, id"))
{
}

bool LineTable::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

bool LineTable::exec(const QString &sql, const QVariantList &params)
{
    return m_db.exec(sql, params) || fail(m_db.lastError());
}

int LineTable::count()
{
    const QVariant n = m_db.scalar(QStringLiteral("SELECT count(*) FROM chitieuNSCDtemp"));
    if (!n.isValid()) {
        fail(m_db.lastError());
        return -1;
    }
    return n.toInt();
}

bool LineTable::findLine(const LineKey &key, qint64 *id)
{
    *id = 0;
    const QString where = key.coTieumuc ? QStringLiteral("masomuc = ? AND masotieumuc = ?") : QStringLiteral("masomuc = ?");
    QVariantList params{key.muc};
    if (key.coTieumuc)
        params << key.tieumuc;
    QSqlQuery q = m_db.query(
        QStringLiteral("SELECT id FROM chitieuNSCDtemp WHERE %1 ORDER BY %2 LIMIT 1").arg(where, m_order), params);
    if (!q.isActive())
        return fail(m_db.lastError());
    if (q.next())
        *id = q.value(0).toLongLong();
    return true;
}

bool LineTable::sums(const QString &condition, const QVariantList &params, SumRow *row)
{
    static const QString list = sumList();
    QSqlQuery q = m_db.query(QStringLiteral("SELECT %1 FROM chitieuNSCDtemp WHERE (%2)").arg(list, condition), params);
    if (!q.isActive() || !q.next())
        return fail(m_db.lastError());
    for (int i = 0; i < kSoCotTien; ++i)
        (*row)[size_t(i)] = q.value(i).toLongLong();
    return true;
}

bool LineTable::writeAmounts(qint64 id, const SumRow &amounts)
{
    static const QString sql = [] {
        QStringList sets;
        for (int i = 0; i < kSoCotTien; ++i)
            sets << cotTien()[size_t(i)] + QStringLiteral("=?, ") + cotChu(i) + QStringLiteral("=?");
        return QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", ")));
    }();
    QVariantList params;
    for (qint64 v : amounts)
        params << v << storedText(twinText0(v));
    params << id;
    return exec(sql, params);
}

bool LineTable::Docsodoc(qint64 id)
{
    QStringList cols;
    for (int i = 0; i < kSoCotTien; ++i)
        cols << cotChu(i);
    QSqlQuery q = m_db.query(QStringLiteral("SELECT %1 FROM chitieuNSCDtemp WHERE id = ?").arg(cols.join(',')), {id});
    if (!q.isActive())
        return fail(m_db.lastError());
    if (!q.next())
        return true;
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < kSoCotTien; ++i) {
        if (q.isNull(i))
            continue;
        const QString text = q.value(i).toString();
        bool ok = true;
        const qint64 v = wholeThousandths(text, &ok);
        if (!ok)
            return fail(amountProblem(text));
        sets << cotTien()[size_t(i)] + QStringLiteral("=?");
        params << v;
    }
    if (sets.isEmpty())
        return true;
    params << id;
    return exec(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE id = ?").arg(sets.join(',')), params);
}

bool LineTable::Ghisodoc(qint64 id)
{
    QStringList cols;
    for (int i = 0; i < kSoCotTien; ++i)
        cols << cotTien()[size_t(i)];
    QSqlQuery q = m_db.query(QStringLiteral("SELECT %1 FROM chitieuNSCDtemp WHERE id = ?").arg(cols.join(',')), {id});
    if (!q.isActive())
        return fail(m_db.lastError());
    if (!q.next())
        return true;
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < kSoCotTien; ++i) {
        if (q.isNull(i))
            continue;
        sets << cotChu(i) + QStringLiteral("=?");
        params << storedText(twinText0(q.value(i).toLongLong()));
    }
    if (sets.isEmpty())
        return true;
    params << id;
    return exec(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE id = ?").arg(sets.join(',')), params);
}

bool LineTable::firstAmount(const QString &muc, const QString &column, qint64 *value, bool *found)
{
    *found = false;
    QSqlQuery q = m_db.query(
        QStringLiteral("SELECT %1 FROM chitieuNSCDtemp WHERE masomuc = ? ORDER BY %2 LIMIT 1").arg(column, m_order),
        {muc});
    if (!q.isActive())
        return fail(m_db.lastError());
    if (q.next() && !q.isNull(0)) {
        *value = q.value(0).toLongLong();
        *found = true;
    }
    return true;
}
