#include "budget/lines/LineTable.h"

#include "common/NumberText.h"
#include "ledger/SqliteStatement.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"

#include <QStringList>

namespace {

QString joined(const char *pattern, const char *separator = ",")
{
    QStringList parts;
    for (int i = 0; i < kSoCotTien; ++i)
        parts << QString::fromLatin1(pattern).replace(QLatin1String("%c"), cotTien()[size_t(i)]);
    return parts.join(QLatin1String(separator));
}

// The first line of a key: its SELECT and the values to bind.
QString firstLine(const LineKey &key, const QString &order, QVariantList *params)
{
    *params << key.muc;
    if (key.coTieumuc)
        *params << key.tieumuc;
    return QStringLiteral("SELECT id FROM chitieuNSCDtemp WHERE %1 ORDER BY %2 LIMIT 1")
        .arg(key.coTieumuc ? QStringLiteral("masomuc = ? AND masotieumuc = ?") : QStringLiteral("masomuc = ?"), order);
}

void bindValue(SqliteStatement &s, int i, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        s.bind(i, v.toLongLong());
        break;
    default:
        if (v.isNull() && v.typeId() != QMetaType::QString)
            s.bindNull(i);
        else
            s.bind(i, storedText(v.toString()));
    }
}

bool readSums(SqliteStatement &s, SumRow *row)
{
    for (int i = 0; i < kSoCotTien; ++i)
        (*row)[size_t(i)] = s.integer(i);
    s.reset();
    return true;
}

} // namespace

LineTable::LineTable(Database &work, bool byCode)
    : m_db(work), m_order(byCode ? QStringLiteral("masomuc, stt, id") : QStringLiteral("stt, id"))
{
}

LineTable::~LineTable() = default;

bool LineTable::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

SqliteStatement *LineTable::statement(const QString &sql, const QVariantList &params)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        auto s = std::make_shared<SqliteStatement>(m_db.handle(), sql);
        if (!s->isValid()) {
            fail(s->error());
            return nullptr;
        }
        it = m_statements.insert(sql, s);
    }
    SqliteStatement *s = it->get();
    s->reset();
    for (int i = 0; i < params.size(); ++i)
        bindValue(*s, i + 1, params.at(i));
    return s;
}

bool LineTable::run(const QString &sql, const QVariantList &params, SqliteStatement **row)
{
    SqliteStatement *s = statement(sql, params);
    if (!s)
        return false;
    if (!s->step()) {
        fail(s->error());
        s->reset();
        return false;
    }
    if (row)
        *row = s;
    else
        s->reset();
    return true;
}

bool LineTable::exec(const QString &sql, const QVariantList &params)
{
    return run(sql, params);
}

int LineTable::count()
{
    SqliteStatement *s = nullptr;
    if (!run(QStringLiteral("SELECT count(*) FROM chitieuNSCDtemp"), {}, &s))
        return -1;
    const int n = int(s->integer(0));
    s->reset();
    return n;
}

bool LineTable::findLine(const LineKey &key, qint64 *id)
{
    *id = 0;
    QVariantList params;
    SqliteStatement *s = nullptr;
    if (!run(firstLine(key, m_order, &params), params, &s))
        return false;
    if (s->hasRow())
        *id = s->integer(0);
    s->reset();
    return true;
}

bool LineTable::sums(const QString &condition, const QVariantList &params, SumRow *row)
{
    static const QString list = joined("coalesce(sum(%c),0)");
    SqliteStatement *s = nullptr;
    return run(QStringLiteral("SELECT %1 FROM chitieuNSCDtemp WHERE (%2)").arg(list, condition), params, &s)
           && readSums(*s, row);
}

bool LineTable::sumsDifference(const QString &condition, const QString &minus, SumRow *row)
{
    static const QString outer = joined("coalesce(sum(%c * f),0)"), inner = joined("%c");
    // Each line counted once with its sign: each condition read once per line.
    SqliteStatement *s = nullptr;
    return run(QStringLiteral("SELECT %1 FROM (SELECT %2, (CASE WHEN (%3) THEN 1 ELSE 0 END) - "
                              "(CASE WHEN (%4) THEN 1 ELSE 0 END) AS f FROM chitieuNSCDtemp WHERE (%3) OR (%4))")
                   .arg(outer, inner, condition, minus),
               {}, &s)
           && readSums(*s, row);
}

bool LineTable::writeLine(const QString &target, QVariantList params, const SumRow &amounts)
{
    static const QString sets = joined("%c=?, Str%c=?", ", ");
    QVariantList all;
    for (qint64 v : amounts)
        all << v << storedText(twinText0(v));
    all << params;
    return run(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE id = %2").arg(sets, target), all);
}

bool LineTable::writeAmounts(qint64 id, const SumRow &amounts)
{
    return writeLine(QStringLiteral("?"), {id}, amounts);
}

bool LineTable::writeAmounts(const LineKey &key, const SumRow &amounts)
{
    QVariantList params;
    const QString target = QLatin1Char('(') + firstLine(key, m_order, &params) + QLatin1Char(')');
    return writeLine(target, params, amounts);
}

bool LineTable::writeAmount(const LineKey &key, const QString &column, qint64 value)
{
    QStringList sets{column + QStringLiteral(" = ?")};
    QVariantList params{value};
    for (int i = 0; i < kSoCotTien; ++i) {
        const QString &c = cotTien()[size_t(i)];
        if (c.compare(column, Qt::CaseInsensitive) == 0) {
            sets << cotChu(i) + QStringLiteral(" = ?");
            params << storedText(twinText0(value));
        } else {
            sets << QStringLiteral("Str%1 = CASE WHEN %1 IS NULL THEN Str%1 ELSE dinhdangso(%1 / 1000.0, 0) END").arg(c);
        }
    }
    const QString target = QLatin1Char('(') + firstLine(key, m_order, &params) + QLatin1Char(')');
    return run(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE id = %2").arg(sets.join(QStringLiteral(", ")), target),
               params);
}

bool LineTable::Docsodoc(qint64 id)
{
    static const QString sql = QStringLiteral("SELECT %1 FROM chitieuNSCDtemp WHERE id = ?").arg(joined("Str%c"));
    SqliteStatement *s = nullptr;
    if (!run(sql, {id}, &s))
        return false;
    if (!s->hasRow()) {
        s->reset();
        return true;
    }
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < kSoCotTien; ++i) {
        if (s->isNull(i))
            continue;
        const QString text = s->text(i);
        bool ok = true;
        const qint64 v = wholeThousandths(text, &ok);
        if (!ok) {
            s->reset();
            return fail(amountProblem(text));
        }
        sets << cotTien()[size_t(i)] + QStringLiteral("=?");
        params << v;
    }
    s->reset();
    if (sets.isEmpty())
        return true;
    params << id;
    return run(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE id = ?").arg(sets.join(',')), params);
}

bool LineTable::Ghisodoc(qint64 id)
{
    static const QString sql = QStringLiteral("SELECT %1 FROM chitieuNSCDtemp WHERE id = ?").arg(joined("%c"));
    SqliteStatement *s = nullptr;
    if (!run(sql, {id}, &s))
        return false;
    if (!s->hasRow()) {
        s->reset();
        return true;
    }
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < kSoCotTien; ++i) {
        if (s->isNull(i))
            continue;
        sets << cotChu(i) + QStringLiteral("=?");
        params << storedText(twinText0(s->integer(i)));
    }
    s->reset();
    if (sets.isEmpty())
        return true;
    params << id;
    return run(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE id = ?").arg(sets.join(',')), params);
}

bool LineTable::firstAmounts(const QString &column, const QString &muc1, const QString &muc2, qint64 *v1, bool *has1,
                             qint64 *v2, bool *has2)
{
    const QString one = QStringLiteral("SELECT %1 FROM chitieuNSCDtemp WHERE masomuc = ? ORDER BY %2 LIMIT 1").arg(column, m_order);
    SqliteStatement *s = nullptr;
    if (!run(QStringLiteral("SELECT (%1), (%1)").arg(one), {muc1, muc2}, &s))
        return false;
    *has1 = s->hasRow() && !s->isNull(0);
    *has2 = s->hasRow() && !s->isNull(1);
    *v1 = *has1 ? s->integer(0) : 0;
    *v2 = *has2 ? s->integer(1) : 0;
    s->reset();
    return true;
}
