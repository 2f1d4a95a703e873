/*
 * Builds a year's asset movements in three passes: ids and flags come from TSCDtemp, the history
 * up to that year is folded into one Figures per asset, and the results are written back under a
 * savepoint. Both reads finish before the first write, so a failed read returns with TSCDtemp
 * untouched.
 */
#include "ledger/TinhtanggiamTSCD.h"

#include "ledger/Savepoint.h"
#include "platform/db/Database.h"

#include <QHash>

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
    // Maps id to nam10, and also serves as the filter for history rows of assets outside TSCDtemp.
    QHash<qint64, qint64> flags;
    while (assets.next())
        flags.insert(assets.value(0).toLongLong(), assets.value(1).toLongLong());
    assets.finish();
    if (flags.isEmpty())
        return true;

    // One read of the history of the year and before, card after card.
    QSqlQuery hist = vtts.query(QStringLiteral(
        "SELECT IDTSCD, soluongtang, nguyengiatang, soluonggiam, nguyengiagiam, soluongcuoinam, nguyengiacuoinam, "
        "sohieuct, ngayct, lydotanggiam, nam FROM chitietNGHM WHERE nam <= ? ORDER BY IDTSCD, ngayctchuan, id"),
                                {nam});
    if (!hist.isActive())
        return fail(vtts);
    hist.setForwardOnly(true);
    QHash<qint64, Figures> figures;
    while (hist.next()) {
        const qint64 id = hist.value(0).toLongLong();
        const auto flag = flags.constFind(id);
        if (flag == flags.constEnd())
            continue;
        // Created on the first history row, even one of an earlier year, so an asset without
        // movements this year still gets its closing figures.
        Figures &f = figures[id];
        // Rows arrive in date order within an asset, so the last one read leaves the closing
        // figures.
        f.qEnd = hist.value(5).toLongLong();
        f.cEnd = hist.value(6).toLongLong();
        // The movements stay 0 here, so the opening figures written below equal the closing ones.
        if (*flag == 1)
            continue;
        const qint64 cIn = hist.value(2).toLongLong(), cOut = hist.value(4).toLongLong();
        if (hist.value(10).toString() != nam || (cIn <= 0 && cOut <= 0))
            continue;
        f.qIn += hist.value(1).toLongLong();
        f.cIn += cIn;
        f.qOut += hist.value(3).toLongLong();
        f.cOut += cOut;
        if (!f.refs.isEmpty())
            f.refs += QStringLiteral("; ");
        f.refs += hist.value(7).toString();
        const QString date = hist.value(8).toString();
        if (!date.isEmpty())
            f.refs += QStringLiteral(" (") + date + QStringLiteral(") ");
        f.reasons += hist.value(9).toString() + QStringLiteral("; ");
        // Cut after each row, so once 250 characters are reached later vouchers add nothing.
        f.refs.truncate(250);
        f.reasons.truncate(250);
    }
    hist.finish();

    Savepoint sp(ht, "tanggiamtscd");
    if (!sp.isActive())
        return fail(ht);
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        const Figures &f = *it;
        const qint64 id = it.key();
        // Opening is worked back from closing: 5 at the end with 2 added and 1 removed gives 5 -
        // (2 - 1) = 4. With closing quantity and both cost sums 0, the row is marked 3 for the
        // DELETE below.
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
