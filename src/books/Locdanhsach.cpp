/*
 * Lists the distinct party or unit names found in the data, narrowed by a filter that depends on
 * the book. Locmacdinh gives the starting filter and dieukien turns a filter into SQL for one
 * source. Danhsachdoituong then joins debit lines, credit lines and opening balances by UNION,
 * which drops names found more than once. SQL text and bound values grow side by side, so each
 * value must be appended in the order its placeholder appears.
 */
#include "books/Locdanhsach.h"

#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QSqlQuery>

LocDanhsach Locmacdinh(qint16 m, const QString &nganhang)
{
    LocDanhsach l;
    switch (m) {
    case 3: l.taikhoan = {QStringLiteral("1111")}; break;
    case 4: l.taikhoan = {QStringLiteral("1112")}; break;
    case 5:
    case 6:
        // Books 5 and 6 share account 112 and differ by currency; only they use the bank account
        // passed in.
        l.taikhoan = {QStringLiteral("112")};
        l.tien = m == 5 ? LocDanhsach::Dong : LocDanhsach::NgoaiTe;
        l.nganhang = nganhang.trimmed();
        break;
    case 7: l.taikhoan = {QStringLiteral("112")}; break;
    case 9:
        l.ngoaite = true;
        l.tien = LocDanhsach::NgoaiTe;
        break;
    case 21:
    case 22:
    case 27:
    case 28: l.taikhoan = {QStringLiteral("661")}; break;
    case 23: l.taikhoan = {QStringLiteral("662")}; break;
    case 24: l.taikhoan = {QStringLiteral("631")}; break;
    case 31: l.taikhoan = {QStringLiteral("511")}; break;
    case 32: l.taikhoan = {QStringLiteral("15")}; break;
    case 43: l.taikhoan = {QStringLiteral("4624"), QStringLiteral("6624")}; break;
    // A book without a case keeps the empty filter, so names of all accounts and currencies are
    // listed.
    default: break;
    }
    return l;
}

namespace {

// The conditions of one source: a side of the lines (ben "no"/"co") or the
// opening balances (ben empty).
QString dieukien(const LocDanhsach &l, const QString &ben, QVariantList *p)
{
    const bool sodu = ben.isEmpty();
    QString w;
    QStringList tk;
    for (const QString &t : l.taikhoan) {
        // A blank prefix is skipped: substr of length 0 equals '' and would let every account
        // through.
        if (t.trimmed().isEmpty())
            continue;
        // Prefix test with the length bound first: 112 takes 1121, and 15 takes 152.
        tk << QStringLiteral("substr(ltrim(%1), 1, ?) = ? COLLATE BINARY")
                  .arg(sodu ? QStringLiteral("matk") : QStringLiteral("Matk") + ben);
        *p << t.trimmed().size() << t.trimmed();
    }
    if (!tk.isEmpty())
        w += QStringLiteral(" AND (") + tk.join(QLatin1String(" OR ")) + QLatin1Char(')');
    if (l.ngoaite)
        w += sodu ? QStringLiteral(" AND (sodudaunamngoaiteno > 0 OR sodudaunamngoaiteco > 0)")
                  : QStringLiteral(" AND Tygia > 0 AND Sotienngoaite > 0");
    const QString lt = sodu ? QStringLiteral("loaitien") : QStringLiteral("Loaitien");
    switch (l.tien) {
    // coalesce turns a null currency into empty text, which the NOT LIKE branch keeps; a bare NULL
    // would fail both tests.
    case LocDanhsach::Dong: w += QStringLiteral(" AND coalesce(%1, '') LIKE '%t nam%'").arg(lt); break;
    case LocDanhsach::NgoaiTe: w += QStringLiteral(" AND coalesce(%1, '') NOT LIKE '%t nam%'").arg(lt); break;
    case LocDanhsach::ChuaTen:
        w += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(lt);
        *p << likeContains(l.loaitien.trimmed());
        break;
    case LocDanhsach::MoiTien: break;
    }
    if (!l.nganhang.trimmed().isEmpty()) {
        // ben is empty for opening balances, which leaves the column name without a suffix.
        w += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QStringLiteral("SHtaikhoannganhang") + ben);
        *p << likeContains(l.nganhang.trimmed());
    }
    return w;
}

// The first column of every row of a query, or an empty list and the error.
QStringList firstColumn(Database &db, const QString &sql, const QVariantList &params, QString *loi)
{
    QSqlQuery q = db.query(sql, params);
    QStringList out;
    if (!q.isActive()) {
        if (loi)
            *loi = db.lastError();
        return out;
    }
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

QStringList Danhsachdoituong(const LocDanhsach &l, bool phongban, QString *loi)
{
    const QString ten = phongban ? QStringLiteral("tenphongban") : QStringLiteral("tendoituong");
    const QString cot = phongban ? QStringLiteral("Tenphongban") : QStringLiteral("Tendoituong");
    QVariantList p;
    QStringList phan;
    // Each dieukien call appends its values to p, so the debit, credit and opening parts must be
    // built in the order they are joined.
    for (const QString &ben : {QStringLiteral("no"), QStringLiteral("co")})
        phan << QStringLiteral("SELECT trim(%1%2) AS ten FROM chitietct WHERE trim(coalesce(%1%2, '')) <> ''%3")
                    .arg(cot, ben, dieukien(l, ben, &p));
    phan << QStringLiteral("SELECT trim(%1) AS ten FROM sodudaunam WHERE trim(coalesce(%1, '')) <> ''%2")
                .arg(ten, dieukien(l, QString(), &p));
    return firstColumn(app().DulieuTCCD, phan.join(QLatin1String(" UNION ")) + QStringLiteral(" ORDER BY ten COLLATE VN"),
                       p, loi);
}

QStringList Danhsachphongbantaisan(QString *loi)
{
    return firstColumn(app().DulieuVTTS,
                       QStringLiteral("SELECT DISTINCT trim(tenphongban) AS ten FROM tscd WHERE "
                                      "trim(coalesce(tenphongban, '')) <> '' ORDER BY ten COLLATE VN"),
                       {}, loi);
}
