#include "ledger/Tinhthekho.h"

#include "common/NumberText.h"
#include "ledger/SqliteStatement.h"
#include "ledger/Savepoint.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/text/FoldedText.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

bool fail(Database &db, QString *error)
{
    if (error)
        *error = db.lastError();
    return false;
}

struct Write {
    qint64 rowid, q, v;
};

// Few rows: one UPDATE by rowid each.
bool writeEach(Database &db, const std::vector<Write> &writes, QString *error)
{
    SqliteStatement upd(db.handle(), QStringLiteral("UPDATE vattuHH SET Soluongton = ?1, strsoluongton = ?2, "
                                                    "SotienVNDton = ?3, strsotienVNDton = ?4 WHERE rowid = ?5"));
    for (const Write &w : writes) {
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
thread_local const std::vector<Write> *denseWrites = nullptr;

// thekho_new(rowid, column): the new figure of a written row (column 0 the
// quantity, 1 its twin, 2 the value, 3 its twin), NULL for a row not written.
void fnNew(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const qint64 rowid = sqlite3_value_int64(argv[0]);
    const std::vector<Write> *ws = denseWrites;
    if (!ws) {
        sqlite3_result_null(ctx);
        return;
    }
    // The update asks for one row's figures in turn, mostly in rowid order.
    static thread_local size_t at = 0;
    if (at >= ws->size() || (*ws)[at].rowid != rowid) {
        if (at + 1 < ws->size() && (*ws)[at + 1].rowid == rowid)
            ++at;
        else
            at = size_t(std::lower_bound(ws->begin(), ws->end(), rowid,
                                         [](const Write &w, qint64 r) { return w.rowid < r; })
                        - ws->begin());
    }
    const auto it = ws->begin() + qsizetype(at);
    if (at >= ws->size() || it->rowid != rowid) {
        sqlite3_result_null(ctx);
        return;
    }
    QString t;
    switch (sqlite3_value_int(argv[1])) {
    case 0:
        sqlite3_result_int64(ctx, it->q);
        return;
    case 2:
        sqlite3_result_int64(ctx, it->v);
        return;
    case 1:
        t = twinText2(it->q);
        break;
    default:
        t = twinText0(it->v);
    }
    if (t.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray b = t.toLatin1();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Many rows: one UPDATE over the rowid range, taking the new figures from
// the sorted list.
bool writeDense(Database &db, const std::vector<Write> &writes, QString *error)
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
// come in card order; the running figures are summed here and only rows
// whose figures change are written.
bool runningUpdate(Database &db, const QString &restrict, QString *error)
{
    SqliteStatement sel(db.handle(), QStringLiteral(
        "SELECT rowid, tenkho, tenvtts, masovtts, strdongia, donvitinh, ifnull(diengiai = 'Tồn đầu năm', 0), "
        "ifnull(Soluongton, 0), ifnull(SotienVNDton, 0), "
        "ifnull(soluongnhap, 0) - ifnull(soluongxuat, 0), ifnull(SotienVNDnhap, 0) - ifnull(SotienVNDxuat, 0), "
        "strsoluongton IS NULL OR strsotienVNDton IS NULL "
        "FROM vattuHH AS v %1 "
        "ORDER BY tenkho, tenvtts, masovtts, strdongia, donvitinh, dongia, ngayctchuan, idct, IDchitietct, rowid")
        .arg(restrict.isEmpty() ? QString() : QStringLiteral("WHERE ") + restrict));
    if (!sel.isValid()) {
        if (error)
            *error = sel.error();
        return false;
    }
    std::vector<Write> writes;
    std::string key[5];
    qint64 q = 0, v = 0;
    bool first = true;
    while (true) {
        if (!sel.step()) {
            if (error)
                *error = sel.error();
            return false;
        }
        if (!sel.hasRow())
            break;
        bool same = !first;
        for (int c = 0; c < 5; ++c) {
            const std::string_view k = sel.view(1 + c);
            if (k == key[c])
                continue;
            if (same && compareFoldedUtf8(k.data(), k.size(), key[c].data(), key[c].size()) != 0)
                same = false;
            key[c].assign(k);
        }
        first = false;
        if (!same)
            q = v = 0;
        if (sel.integer(6)) {
            q += sel.integer(7);
            v += sel.integer(8);
            continue;
        }
        q += sel.integer(9);
        v += sel.integer(10);
        if (q != sel.integer(7) || v != sel.integer(8) || sel.integer(11))
            writes.push_back({sel.integer(0), q, v});
    }
    // In table order: each page is read and written once.
    std::sort(writes.begin(), writes.end(), [](const Write &a, const Write &b) { return a.rowid < b.rowid; });
    if (writes.empty())
        return true;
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
                     {it.tenkho, it.tenvtts, it.masovtts, it.strdongia, it.donvitinh}))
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
