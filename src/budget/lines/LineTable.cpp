/*
 * Reads, sums and writes the lines of chitieuNSCDtemp. load() brings codes and amounts into memory
 * once, and key searches and sums work on that copy. Amount writes go to the database first and
 * then patch the copy, so a total computed next sees them without another read; exec() may run any
 * SQL and therefore marks the copy stale. The text twins are not kept in memory, so the twin
 * methods work on the table itself. Statements are cached by their SQL text, and whoever takes
 * rows from one must reset it when done.
 */
#include "budget/lines/LineTable.h"

#include "common/NumberText.h"
#include "ledger/SqliteStatement.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/db/JetFunctions.h"
#include "platform/db/StoredText.h"

#include <QStringList>

namespace {

// Repeats the pattern for each amount column, replacing every %c in it: "%c=?, Str%c=?" starts
// "Sodutoan=?, StrSodutoan=?" and goes on in cotTien() order, which the bound values must follow.
QString joined(const char *pattern, const char *separator = ",")
{
    QStringList parts;
    for (int i = 0; i < kSoCotTien; ++i)
        parts << QString::fromLatin1(pattern).replace(QLatin1String("%c"), cotTien()[size_t(i)]);
    return parts.join(QLatin1String(separator));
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
        // A null string still goes in as text; only null values of other types become a database
        // Null.
        if (v.isNull() && v.typeId() != QMetaType::QString)
            s.bindNull(i);
        else
            s.bind(i, storedText(v.toString()));
    }
}

// The sums of one item's lines: its own line, and per two-digit sub-item
// that line and the three-digit lines under it.
struct ItemOnce {
    SumRow own{};
    QHash<QString, std::pair<SumRow, SumRow>> under;
};

} // namespace

// The id settles ties, so the first line of a key is the same one at each load of the same lines.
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

// The pointer stays owned by the cache. Asking again for the same SQL resets and rebinds that very
// statement, so a caller must finish with its rows before any call that could use the same text.
// The reset comes before the binding because SQLite rejects new values on a statement in mid-run.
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

// One step completes an UPDATE. When row is given the statement stays open on its result, and the
// caller must check hasRow() and reset it.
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
    m_loaded = false;
    return run(sql, params);
}

bool LineTable::load()
{
    if (m_loaded)
        return true;
    static const QString sql = QStringLiteral("SELECT id, masomuc, masotieumuc, %1 FROM chitieuNSCDtemp ORDER BY ").arg(joined("%c"));
    SqliteStatement *s = statement(sql + m_order, {});
    if (!s)
        return false;
    m_lines.clear();
    while (s->step() && s->hasRow()) {
        Line l;
        l.id = s->integer(0);
        // A line lacking either code is left out of key searches and sums, though count() includes
        // it.
        l.nullKey = s->isNull(1) || s->isNull(2);
        l.muc = s->text(1);
        l.tieumuc = s->text(2);
        for (int i = 0; i < kSoCotTien; ++i) {
            l.nulls[size_t(i)] = s->isNull(3 + i);
            l.amounts[size_t(i)] = s->integer(3 + i);
        }
        m_lines.append(l);
    }
    // The loop ends the same way on the last row and on an error, so the code tells them apart; it
    // is read before reset() can change it. m_loaded is set only after a full read, so a partial
    // list is never taken as complete.
    const int rc = sqlite3_errcode(m_db.handle());
    s->reset();
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        return fail(s->error());
    m_loaded = true;
    return true;
}

// The pointer leads into m_lines and holds only until the next load.
LineTable::Line *LineTable::lineById(qint64 id)
{
    for (Line &l : m_lines)
        if (l.id == id)
            return &l;
    return nullptr;
}

// A key without a sub-item takes the item's first line whatever its sub-item is.
LineTable::Line *LineTable::firstLine(const LineKey &key)
{
    for (Line &l : m_lines)
        if (!l.nullKey && compareFolded(l.muc, key.muc) == 0
            && (!key.coTieumuc || compareFolded(l.tieumuc, key.tieumuc) == 0))
            return &l;
    return nullptr;
}

int LineTable::count()
{
    return load() ? int(m_lines.size()) : -1;
}

bool LineTable::findLine(const LineKey &key, qint64 *id)
{
    *id = 0;
    if (!load())
        return false;
    if (const Line *l = firstLine(key))
        *id = l->id;
    return true;
}

bool LineTable::sumsWhere(const std::function<bool(const QString &, const QString &)> &take, SumRow *row)
{
    *row = kZeroSums;
    if (!load())
        return false;
    for (const Line &l : std::as_const(m_lines))
        if (!l.nullKey && take(l.muc, l.tieumuc))
            for (int i = 0; i < kSoCotTien; ++i)
                (*row)[size_t(i)] += l.amounts[size_t(i)];
    return true;
}

bool LineTable::sums(const LineFilter &filter, SumRow *row)
{
    return sumsWhere([&](const QString &m, const QString &t) { return filter.matches(m, t); }, row);
}

bool LineTable::sumsOnce(const LineFilter &items, SumRow *row)
{
    *row = kZeroSums;
    if (!load())
        return false;
    QHash<QString, ItemOnce> byItem;
    QStringList order;
    for (const Line &l : std::as_const(m_lines)) {
        if (l.nullKey || !items.matches(l.muc, l.tieumuc))
            continue;
        const QString m = l.muc.trimmed().toUpper(), t = l.tieumuc.trimmed();
        if (!byItem.contains(m))
            order << m;
        ItemOnce &it = byItem[m];
        SumRow *to = &it.own;
        // An empty sub-item or "00" is the item line itself; "011" is collected under "01", even
        // when no "01" line exists.
        if (!t.isEmpty() && t != QLatin1String("00"))
            to = t.size() <= 2 ? &it.under[t].first : &it.under[t.left(2)].second;
        for (int i = 0; i < kSoCotTien; ++i)
            (*to)[size_t(i)] += l.amounts[size_t(i)];
    }
    for (const QString &m : std::as_const(order)) {
        const ItemOnce &it = byItem[m];
        for (int i = 0; i < kSoCotTien; ++i) {
            const size_t c = size_t(i);
            qint64 v = it.own[c];
            // Decided column by column, so one item may give its own figure in one column and its
            // sub-items' in another. A sum of 0 counts as no figure.
            if (v == 0)
                for (const auto &[line, below] : it.under)
                    v += line[c] != 0 ? line[c] : below[c];
            (*row)[c] += v;
        }
    }
    return true;
}

// The second sum is subtracted in full, whether or not its lines are among those of the first, so
// a result can be negative.
bool LineTable::sumsDifference(const LineFilter &filter, const LineFilter &minus, SumRow *row)
{
    SumRow b{};
    if (!sums(filter, row) || !sums(minus, &b))
        return false;
    *row = *row - b;
    return true;
}

bool LineTable::writeAmounts(qint64 id, const SumRow &amounts)
{
    static const QString sql = QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE id = ?").arg(joined("%c=?, Str%c=?", ", "));
    QVariantList all;
    for (qint64 v : amounts)
        all << v << storedText(twinText0(v));
    all << id;
    if (!run(sql, all))
        return false;
    // Patching the copy spares a reload for each total row written.
    if (Line *l = m_loaded ? lineById(id) : nullptr) {
        l->amounts = amounts;
        l->nulls.fill(false);
    }
    return true;
}

bool LineTable::writeAmounts(const LineKey &key, const SumRow &amounts)
{
    qint64 id = 0;
    return findLine(key, &id) && (id == 0 || writeAmounts(id, amounts));
}

bool LineTable::writeAmount(const LineKey &key, const QString &column, qint64 value)
{
    qint64 id = 0;
    if (!findLine(key, &id))
        return false;
    if (id == 0)
        return true;
    // A column name cannot be bound as a parameter, so it must match one of the known columns
    // before it goes into the SQL; an unknown one fails with its name as the reason.
    int at = 0;
    while (at < kSoCotTien && cotTien()[size_t(at)].compare(column, Qt::CaseInsensitive) != 0)
        ++at;
    if (at == kSoCotTien)
        return fail(column);
    if (!run(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 = ? WHERE id = ?").arg(cotTien()[size_t(at)]), {value, id})
        || !Ghisodoc(id))
        return false;
    if (Line *l = m_loaded ? lineById(id) : nullptr) {
        l->amounts[size_t(at)] = value;
        l->nulls[size_t(at)] = false;
    }
    return true;
}

bool LineTable::writeTwins(const QStringList &columns)
{
    if (columns.isEmpty())
        return true;
    QStringList twins, sets;
    for (const QString &c : columns) {
        twins << QStringLiteral("Str") + c;
        sets << QStringLiteral("Str%1 = ?").arg(c);
    }
    SqliteStatement *s = statement(
        QStringLiteral("SELECT id, %1, %2 FROM chitieuNSCDtemp").arg(columns.join(','), twins.join(',')), {});
    if (!s)
        return false;
    // Each twin from its number; a Null number keeps its twin. A line whose
    // twins already read so is left as it is.
    const int n = int(columns.size());
    // Changes are gathered first and written after the scan, so no row is updated while the SELECT
    // is still running over it. With two columns the numbers sit at positions 1 and 2 and their
    // twins at 3 and 4.
    QList<QVariantList> rows;
    while (s->step() && s->hasRow()) {
        QVariantList row;
        bool same = true;
        for (int i = 0; i < n; ++i) {
            const QString was = s->text(1 + n + i);
            const QString twin = s->isNull(1 + i) ? storedText(was) : storedText(twinText0(s->integer(1 + i)));
            // The type is checked as well, because a twin stored as a number could read the same
            // and still has to be rewritten as text.
            same = same && s->type(1 + n + i) == SQLITE_TEXT && was == twin;
            row << twin;
        }
        row << s->integer(0);
        if (!same)
            rows.append(row);
    }
    const int rc = sqlite3_errcode(m_db.handle());
    s->reset();
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        return fail(s->error());
    const QString update = QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", ")));
    for (const QVariantList &row : std::as_const(rows))
        if (!run(update, row))
            return false;
    return true;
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
    QList<QPair<int, qint64>> read;
    for (int i = 0; i < kSoCotTien; ++i) {
        if (s->isNull(i))
            continue;
        const QString text = s->text(i);
        bool ok = true;
        const qint64 v = wholeThousandths(text, &ok);
        if (!ok) {
            // The update comes after all the twins are read, so one bad twin leaves the whole line
            // unwritten.
            s->reset();
            return fail(amountProblem(text));
        }
        sets << cotTien()[size_t(i)] + QStringLiteral("=?");
        params << v;
        read.append({i, v});
    }
    s->reset();
    // With every twin Null the SET list would be empty, which is not valid SQL.
    if (sets.isEmpty())
        return true;
    params << id;
    if (!run(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE id = ?").arg(sets.join(',')), params))
        return false;
    if (Line *l = m_loaded ? lineById(id) : nullptr)
        for (const auto &[i, v] : read) {
            l->amounts[size_t(i)] = v;
            l->nulls[size_t(i)] = false;
        }
    return true;
}

// The reverse of Docsodoc, from numbers to twins. The lines in memory need no patch, since they
// hold no twins.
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
    // The text depends on which numbers are not Null, so each such combination gets its own cached
    // statement.
    return run(QStringLiteral("UPDATE chitieuNSCDtemp SET %1 WHERE id = ?").arg(sets.join(',')), params);
}

