#include "platform/db/RowDigest.h"

#include "platform/db/Database.h"

#include <QCryptographicHash>
#include <QSqlRecord>

bool addRowsToDigest(Database &db, QCryptographicHash &hash, char tag, const QString &sql, const QVariantList &params,
                     int *rows, const QStringList &skipped)
{
    QSqlQuery q = db.query(sql, params);
    if (!q.isActive())
        return false;
    *rows = 0;
    while (q.next()) {
        ++*rows;
        const QSqlRecord r = q.record();
        hash.addData(QByteArray(1, tag));
        for (int i = 0; i < r.count(); ++i) {
            if (skipped.contains(r.fieldName(i), Qt::CaseInsensitive))
                continue;
            const QVariant v = q.value(i);
            hash.addData(r.fieldName(i).toUtf8() + '=');
            hash.addData(v.isNull() ? QByteArray("\x01") : QByteArray::number(v.typeId()) + ':' + v.toString().toUtf8());
            hash.addData(QByteArray(1, '\x1f'));
        }
    }
    return true;
}
