#pragma once

#include <QByteArray>
#include <QString>

class Database;

// What the edit of a stored report starts from, to tell at its save
// whether another machine changed or deleted the report meanwhile (the
// data set may lie on a shared folder).

// A digest of a stored report of a register (baocaoNSCD or
// TonghopbaocaoNSCD): its header row (but the import mark idcu) and its
// lines. The finance file is the schema `schema` of the connection. Empty
// when the report is no longer there; false on a read error.
bool storedReportDigest(Database &db, const QString &schema, const QString &book, qint64 id, QByteArray *digest);

enum class StoredReport { Unchanged, Changed, Gone, Unreadable };

// Compares the report's rows with the digest its edit started from. Meant
// to run inside the save's write transaction.
StoredReport compareStoredReport(Database &db, const QString &schema, const QString &book, qint64 id,
                                 const QByteArray &base);

// What the save of an edit tells when the report changed or went away.
QString reportChangedMessage();
QString reportGoneMessage();
// What the delete tells of a report that is gone already.
QString reportDeletedMessage();
