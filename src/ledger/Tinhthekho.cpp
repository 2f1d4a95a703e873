#include "ledger/Tinhthekho.h"

#include "ledger/SqliteStatement.h"
#include "ledger/Savepoint.h"
#include "ledger/StockCardLines.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

bool fail(Database &db, QString *error)
{
    if (error)
        *error = db.lastError();
    return false;
}

// A row to write: its new figures.
struct Write {
    qint64 rowid, q, v;
};

// The rows to write, in rowid order.
using Writes = std::vector<Write, LargeAllocator<Write>>;

// Few rows: one UPDATE by rowid each.
bool writeEach(Database &db, const Writes &writes, QString *error)
{
    SqliteStatement upd(db.handle(), QStringLiteral("UPDATE vattuHH SET Soluongton = ?1, strsoluongton = ?2, "
                                                    "SotienVNDton = ?3, strsotienVNDton = ?4 WHERE rowid = ?5"));
    for (size_t k = 0; k < writes.size(); ++k) {
        const Write &w = writes[k];
        upd.bind(1, w.q);
        upd.bind(2, twinText2(w.q));
        upd.bind(3, w.v);
        upd.bind(4, twinText0(w.v));
        upd.bind(5, w.rowid);
        if (!upd.step()) {
            if (error)
                *error = upd.error();
            return false;
        }
    }
    return true;
}

// The rows being written, for thekho_new() during writeDense.
thread_local const Writes *denseWrites = nullptr;

// thekho_new(rowid, column): the new figure of a written row (column 0 the
// quantity, 1 its twin, 2 the value, 3 its twin), NULL for a row not written.
void fnNew(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const qint64 rowid = sqlite3_value_int64(argv[0]);
    const Writes *writes = denseWrites;
    if (!writes) {
        sqlite3_result_null(ctx);
        return;
    }
    // The update asks for one row's figures in turn, in rowid order.
    const Writes &ws = *writes;
    static thread_local size_t at = 0;
    if (at >= ws.size() || ws[at].rowid != rowid) {
        if (at + 1 < ws.size() && ws[at + 1].rowid == rowid) {
            ++at;
        } else {
            size_t lo = 0, hi = ws.size();
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                (ws[mid].rowid < rowid ? lo = mid + 1 : hi = mid);
            }
            at = lo;
        }
    }
    if (at >= ws.size() || ws[at].rowid != rowid) {
        sqlite3_result_null(ctx);
        return;
    }
    const Write &w = ws[at];
    char buf[kTwinMax];
    const char *twin;
    switch (sqlite3_value_int(argv[1])) {
    case 0:
        sqlite3_result_int64(ctx, w.q);
        return;
    case 2:
        sqlite3_result_int64(ctx, w.v);
        return;
    case 1:
        twin = twinBytes2(w.q, buf);
        break;
    default:
        twin = twinBytes0(w.v, buf);
    }
    if (twin == buf + kTwinMax)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, twin, int(buf + kTwinMax - twin), SQLITE_TRANSIENT);
}

// Many rows: one UPDATE over the rowid range, taking the new figures from
// the list.
bool writeDense(Database &db, const Writes &writes, QString *error)
{
    // Registering again fails while other statements run; the function stays.
    sqlite3_create_function_v2(db.handle(), "thekho_new", 2, SQLITE_UTF8, nullptr, fnNew, nullptr, nullptr, nullptr);
    SqliteStatement upd(db.handle(), QStringLiteral(
        "UPDATE vattuHH SET Soluongton = thekho_new(rowid, 0), strsoluongton = thekho_new(rowid, 1), "
        "SotienVNDton = thekho_new(rowid, 2), strsotienVNDton = thekho_new(rowid, 3) "
        "WHERE rowid BETWEEN ?1 AND ?2 AND thekho_new(rowid, 0) IS NOT NULL"));
    if (!upd.isValid()) {
        if (error)
            *error = upd.error();
        return false;
    }
    upd.bind(1, writes.front().rowid);
    upd.bind(2, writes.back().rowid);
    denseWrites = &writes;
    const bool ok = upd.step();
    denseWrites = nullptr;
    if (!ok && error)
        *error = upd.error();
    return ok;
}

// restrict: a condition on the alias v, or empty for every item. The lines
// are put in card order; the running figures are summed and only rows
// whose figures change are written.
bool runningUpdate(Database &db, const QString &restrict, QString *error)
{
    StockCardLines lines;
    if (!readStockCard(db, restrict, lines, error))
        return false;
    // Changed lines by the place they were read at (for every row, the table's).
    std::vector<std::uint32_t> byRead(lines.size(), UINT32_MAX);
    size_t changed = 0;
    qint64 q = 0, v = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        StockCardLine &l = lines[i];
        if (i == 0 || l.item != lines[i - 1].item)
            q = v = 0;
        if (l.opening) {
            q += l.q;
            v += l.v;
            continue;
        }
        q += l.dq;
        v += l.dv;
        if (q != l.q || v != l.v || l.twinMissing) {
            l.q = q;   // the line now holds its new figures
            l.v = v;
            byRead[l.read] = std::uint32_t(i);
            ++changed;
        }
    }
    if (changed == 0)
        return true;
    Writes writes;
    writes.reserve(changed);
    for (std::uint32_t i : byRead)
        if (i != UINT32_MAX)
            writes.push_back({lines[i].rowid, lines[i].q, lines[i].v});
    // Each page read and written once.
    auto byRowid = [](const Write &a, const Write &b) { return a.rowid < b.rowid; };
    if (!std::is_sorted(writes.begin(), writes.end(), byRowid))
        std::sort(writes.begin(), writes.end(), byRowid);
    const qint64 span = writes.back().rowid - writes.front().rowid + 1;
    return qint64(writes.size()) * 8 >= span ? writeDense(db, writes, error) : writeEach(db, writes, error);
}

} // namespace

bool itemsOfVoucher(Database &tc, qint64 idct, QList<StockItem> *items, QString *error)
{
    QSqlQuery q = tc.query(QStringLiteral("SELECT DISTINCT tenkho, tenvtts, masovtts, strdongia, donvitinh "
                                          "FROM vattuHH WHERE idct = ?"),
                           {idct});
    if (!q.isActive())
        return fail(tc, error);
    while (q.next()) {
        StockItem it{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString()};
        if (!items->contains(it))
            items->append(it);
    }
    return true;
}

bool Tinhthekho(Database &tc, const QList<StockItem> &items, QString *error)
{
    if (items.isEmpty())
        return true;
    Savepoint sp(tc, "tinhthekho");
    if (!sp.isActive())
        return fail(tc, error);
    if (!tc.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS thekho_items (tenkho TEXT COLLATE VN, "
                                "tenvtts TEXT COLLATE VN, masovtts TEXT COLLATE VN, strdongia TEXT COLLATE VN, "
                                "donvitinh TEXT COLLATE VN)"))
        || !tc.exec(QStringLiteral("DELETE FROM temp.thekho_items")))
        return fail(tc, error);
    for (const StockItem &it : items)
        if (!tc.exec(QStringLiteral("INSERT INTO temp.thekho_items (tenkho, tenvtts, masovtts, strdongia, donvitinh) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {storedText(it.tenkho), storedText(it.tenvtts), storedText(it.masovtts),
                      storedText(it.strdongia), storedText(it.donvitinh)}))
            return fail(tc, error);
    if (!runningUpdate(tc, QStringLiteral("(tenkho, tenvtts, masovtts, strdongia, donvitinh) IN "
                                          "(SELECT tenkho, tenvtts, masovtts, strdongia, donvitinh "
                                          "FROM temp.thekho_items)"),
                       error))
        return false;
    if (!tc.exec(QStringLiteral("DELETE FROM temp.thekho_items")))
        return fail(tc, error);
    return sp.release() || fail(tc, error);
}

bool TinhthekhoAll(Database &tc, QString *error)
{
    Savepoint sp(tc, "tinhthekho");
    if (!sp.isActive())
        return fail(tc, error);
    if (!runningUpdate(tc, QString(), error))
        return false;
    return sp.release() || fail(tc, error);
}
