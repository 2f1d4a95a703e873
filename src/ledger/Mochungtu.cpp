/*
 * Settles what the voucher window lists: a given query passes through without a read, otherwise
 * the newest voucher's type becomes the filter.
 */
#include "ledger/Mochungtu.h"

#include "platform/db/Database.h"

bool Loaictmoinhat(Database &db, QString *type, QString *error)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT loaict FROM chungtu ORDER BY ngayctchuan DESC, id DESC LIMIT 1"));
    if (!q.isActive()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    *type = q.next() ? q.value(0).toString() : QString();
    // No row still counts as success, with a null type.
    return true;
}

MochungtuResult Mochungtu(Database &db, const std::optional<VoucherListQuery> &given)
{
    MochungtuResult r;
    if (given) {
        r.list = *given;
        r.ok = true;
        return r;
    }
    QString type;
    if (!Loaictmoinhat(db, &type, &r.error))
        return r;
    r.typeChosen = true;
    r.loaict = type;
    // An empty type, even one stored on the latest voucher, leaves the default list of all rows.
    if (!type.isEmpty()) {
        r.list.where = QStringLiteral("loaict = ?");
        r.list.params = {type};
        r.list.orderBy = QStringLiteral("soct, ngayctchuan, id");
    }
    r.ok = true;
    return r;
}
