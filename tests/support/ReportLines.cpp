/*
 * Turns a short spec into rows of chitieuNSCDtemp and reads rows back in the same notation, so
 * that lines can be compared as plain strings. Amounts are stored times 1000 and divided again on
 * reading.
 */
#include "ReportLines.h"

#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"

#include <QSqlQuery>

// Replaces the whole content of the table and stops at the first insert that fails.
bool putLines(Database &work, const QString &spec, const QString &column)
{
    if (!work.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp")))
        return false;
    int stt = 0;
    for (const QString &entry : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = entry.section(QLatin1Char('='), 0, 0).trimmed();
        // "22/00=1000" stores 1000000; an amount that is missing or not a number stores 0.
        const qint64 v = entry.section(QLatin1Char('='), 1).trimmed().toLongLong() * 1000;
        // The column name goes in twice: Soquyettoan fills Soquyettoan and StrSoquyettoan.
        if (!work.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp (stt, masomuc, masotieumuc, chitieu, %1, Str%1) "
                                      "VALUES (?, ?, ?, 'x', ?, ?)")
                           .arg(column),
                       {++stt, storedText(key.section(QLatin1Char('/'), 0, 0)), storedText(key.section(QLatin1Char('/'), 1)), v,
                        storedText(twinText0(v))}))
            return false;
    }
    return true;
}

QStringList readLines(Database &work, const QString &column, const QStringList &keys)
{
    QStringList out;
    QSqlQuery q = work.query(
        QStringLiteral("SELECT masomuc || '/' || masotieumuc, %1 FROM chitieuNSCDtemp ORDER BY stt, id").arg(column));
    while (q.next()) {
        const QString key = q.value(0).toString();
        if (!keys.isEmpty() && !keys.contains(key))
            continue;
        // The division is between integers, so a stored 1500 reads back as 1.
        out << key + QLatin1Char('=')
                   + (q.isNull(1) ? QStringLiteral("null") : QString::number(q.value(1).toLongLong() / 1000));
    }
    return out;
}

qint64 lineId(Database &work, const QString &key)
{
    // When several lines share the key, the lowest stt wins, then the lowest id.
    return work
        .scalar(QStringLiteral("SELECT id FROM chitieuNSCDtemp WHERE masomuc = ? AND masotieumuc = ? ORDER BY stt, id LIMIT 1"),
                {storedText(key.section(QLatin1Char('/'), 0, 0)), storedText(key.section(QLatin1Char('/'), 1))})
        .toLongLong();
}
