/*
 * Reduces a stored report to one digest and compares it with the digest an edit began from. The
 * header is read first, because its type selects the line table. An empty digest with a true
 * result means the report is gone, while false means it could not be read; the comparison turns
 * these into separate outcomes.
 */
#include "budget/save/ReportDigest.h"

#include "budget/ReportTypes.h"
#include "budget/save/ReportSave.h"
#include "platform/db/Database.h"
#include "platform/db/RowDigest.h"

bool storedReportDigest(Database &db, const QString &schema, const QString &book, qint64 id, QByteArray *digest)
{
    // Cleared first, so a failed read cannot leave a digest from an earlier call.
    digest->clear();
    if (!laSoNhan(book) && book.compare(kTonghopbaocaoNSCD, Qt::CaseInsensitive) != 0)
        return false;
    const QString s = dbfile::quoteIdent(schema) + QLatin1Char('.');
    const QString type = db.scalar(QStringLiteral("SELECT loaibaocao FROM %1%2 WHERE id = ?").arg(s, book), {id}).toString();
    RowDigest rowDigest;
    int rows = 0;
    if (!rowDigest.addRows(db, 'H', QStringLiteral("SELECT * FROM %1%2 WHERE id = ?").arg(s, book), {id}, &rows,
                           {QStringLiteral("idcu")}))
        return false;
    if (rows == 0)
        return true;
    // Lines are read in rowid order because the digest must come out the same for the same stored
    // rows; without it the order would be up to the database.
    if (!rowDigest.addRows(db, 'L',
                           QStringLiteral("SELECT * FROM %1%2 WHERE IDdonvi = ? ORDER BY rowid").arg(s, bangDong(book, type)),
                           {id}, &rows))
        return false;
    *digest = rowDigest.result();
    return true;
}

StoredReport compareStoredReport(Database &db, const QString &schema, const QString &book, qint64 id,
                                 const QByteArray &base)
{
    QByteArray now;
    // The read error must be tested before the empty digest, since a failed read leaves the digest
    // empty as well and would pass for a deleted report.
    if (!storedReportDigest(db, schema, book, id, &now))
        return StoredReport::Unreadable;
    if (now.isEmpty())
        return StoredReport::Gone;
    return now == base ? StoredReport::Unchanged : StoredReport::Changed;
}

QString reportChangedMessage()
{
    return QStringLiteral("Báo cáo đang sửa vừa được máy khác sửa nên không ghi được, dữ liệu không thay đổi. "
                          "Cần huỷ sửa, xem lại báo cáo rồi sửa lại.");
}

QString reportGoneMessage()
{
    return QStringLiteral("Báo cáo đang sửa đã bị xoá trên máy khác nên không ghi được, dữ liệu không thay đổi. "
                          "Cần huỷ sửa báo cáo này.");
}

QString reportDeletedMessage()
{
    return QStringLiteral("Báo cáo này đã bị xoá trên máy khác, dữ liệu không thay đổi.");
}
