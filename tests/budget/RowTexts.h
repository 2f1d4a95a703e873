#pragma once

#include "platform/db/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// The rows of a query, each as its values joined by "|".
inline QStringList rowTexts(Database &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.query(sql);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
