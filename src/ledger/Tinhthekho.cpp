#include "ledger/Tinhthekho.h"

#include "ledger/NumberTextSql.h"
#include "ledger/Savepoint.h"
#include "platform/db/Database.h"

namespace {

bool fail(Database &db, QString *error)
{
    if (error)
        *error = db.lastError();
    return false;
}

// restrict: a condition on the alias v, or empty for every item. Rows whose
// figures are already right are not written again.
bool runningUpdate(Database &db, const QString &restrict, QString *error)
{
    if (!registerNumberText(db)) {
        if (error)
            *error = QStringLiteral("dinhdangso cannot be registered");
        return false;
    }
    const QString sql = QStringLiteral(
        "UPDATE vattuHH SET Soluongton = w.q, strsoluongton = dinhdangso(w.q / 1000.0, 2), "
        "SotienVNDton = w.v, strsotienVNDton = dinhdangso(w.v / 1000.0, 0) "
        "FROM (SELECT rowid AS r, diengiai = 'Tồn đầu năm' AS opening, "
        "  sum(CASE WHEN diengiai = 'Tồn đầu năm' THEN ifnull(Soluongton, 0) "
        "      ELSE ifnull(soluongnhap, 0) - ifnull(soluongxuat, 0) END) OVER item AS q, "
        "  sum(CASE WHEN diengiai = 'Tồn đầu năm' THEN ifnull(SotienVNDton, 0) "
        "      ELSE ifnull(SotienVNDnhap, 0) - ifnull(SotienVNDxuat, 0) END) OVER item AS v "
        " FROM vattuHH AS v %1"
        " WINDOW item AS (PARTITION BY tenkho, tenvtts, masovtts, strdongia, donvitinh "
        "  ORDER BY dongia, ngayctchuan, idct, IDchitietct, rowid ROWS UNBOUNDED PRECEDING)) AS w "
        "WHERE vattuHH.rowid = w.r AND NOT ifnull(w.opening, 0) "
        "AND (Soluongton IS NOT w.q OR SotienVNDton IS NOT w.v OR strsoluongton IS NULL OR strsotienVNDton IS NULL)")
        .arg(restrict.isEmpty() ? QString() : QStringLiteral("WHERE ") + restrict);
    return db.exec(sql) || fail(db, error);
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
