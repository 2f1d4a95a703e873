#include "ledger/TinhtanggiamTSCD.h"

#include "ledger/Savepoint.h"
#include "platform/db/Database.h"

namespace {

struct Figures {
    qint64 qIn = 0, cIn = 0, qOut = 0, cOut = 0, qEnd = 0, cEnd = 0;
    QString refs, reasons;
};

} // namespace

bool TinhtanggiamTSCD(Database &ht, Database &vtts, const QString &nam, QString *error)
{
    auto fail = [&](Database &db) {
        if (error)
            *error = db.lastError();
        return false;
    };
    QSqlQuery assets = ht.query(QStringLiteral("SELECT id, nam10 FROM TSCDtemp ORDER BY id"));
    if (!assets.isActive())
        return fail(ht);
    QList<QPair<qint64, qint64>> list;
    while (assets.next())
        list.append({assets.value(0).toLongLong(), assets.value(1).toLongLong()});
    assets.finish();
    if (list.isEmpty())
        return true;

    QSqlQuery hist(vtts.sql());
    if (!hist.prepare(QStringLiteral(
            "SELECT soluongtang, nguyengiatang, soluonggiam, nguyengiagiam, soluongcuoinam, nguyengiacuoinam, "
            "sohieuct, ngayct, lydotanggiam, nam FROM chitietNGHM WHERE IDTSCD = ? AND nam <= ? "
            "ORDER BY ngayctchuan, id")))
        return fail(vtts);
    Savepoint sp(ht, "tanggiamtscd");
    if (!sp.isActive())
        return fail(ht);
    for (const auto &[id, nam10] : list) {
        hist.addBindValue(id);
        hist.addBindValue(nam);
        if (!hist.exec())
            return fail(vtts);
        Figures f;
        bool any = false;
        while (hist.next()) {
            any = true;
            f.qEnd = hist.value(4).toLongLong();
            f.cEnd = hist.value(5).toLongLong();
            if (nam10 == 1)
                continue;
            const qint64 cIn = hist.value(1).toLongLong(), cOut = hist.value(3).toLongLong();
            if (hist.value(9).toString() != nam || (cIn <= 0 && cOut <= 0))
                continue;
            f.qIn += hist.value(0).toLongLong();
            f.cIn += cIn;
            f.qOut += hist.value(2).toLongLong();
            f.cOut += cOut;
            if (!f.refs.isEmpty())
                f.refs += QStringLiteral("; ");
            f.refs += hist.value(6).toString();
            const QString date = hist.value(7).toString();
            if (!date.isEmpty())
                f.refs += QStringLiteral(" (") + date + QStringLiteral(") ");
            f.reasons += hist.value(8).toString() + QStringLiteral("; ");
            f.refs.truncate(250);
            f.reasons.truncate(250);
        }
        hist.finish();
        if (!any)
            continue;
        const bool ok = (f.qEnd != 0 || f.cIn != 0 || f.cOut != 0)
            ? ht.exec(QStringLiteral("UPDATE TSCDtemp SET nam3 = ?, nam4 = ?, nam5 = ?, nam6 = ?, nam7 = ?, nam8 = ?, "
                                     "nam1 = ?, nam2 = ?, quycach = ?, phukien = ? WHERE id = ?"),
                      {f.qIn, f.cIn, f.qOut, f.cOut, f.qEnd, f.cEnd, f.qEnd - (f.qIn - f.qOut),
                       f.cEnd - (f.cIn - f.cOut), f.refs, f.reasons, id})
            : ht.exec(QStringLiteral("UPDATE TSCDtemp SET nam10 = 3 WHERE id = ?"), {id});
        if (!ok)
            return fail(ht);
    }
    if (!ht.exec(QStringLiteral("DELETE FROM TSCDtemp WHERE nam10 = 3")))
        return fail(ht);
    return sp.release() || fail(ht);
}
