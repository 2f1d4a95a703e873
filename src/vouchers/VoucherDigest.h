#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class Database;
struct sqlite3_stmt;

// What an edit starts from, to tell at its save whether another machine
// changed or deleted the voucher meanwhile (the data set may lie on a
// shared folder).

// A digest of the stored rows of a voucher: its header (but the search
// mark idcu), its lines and, for a voucher of chungtu, its summary rows.
// The finance file is the schema `schema` of the connection. Empty when
// the voucher is no longer there; false with the reason on a read error.
// `kept`, when given, hands out the statements of the reads kept prepared
// on db by their text (nullptr with the connection's last error set when
// one cannot be prepared); else each read is prepared for this call.
using DigestStatements = std::function<sqlite3_stmt *(const QString &sql)>;
bool storedVoucherDigest(Database &db, const QString &schema, bool paymentOrder, qint64 id, QByteArray *digest,
                         QString *error = nullptr, const DigestStatements &kept = {});

// The reasons a save of an edit writes nothing.
QString voucherGoneMessage();
QString voucherChangedMessage();

// Compares the voucher's rows with the digest its edit started from;
// false with one of the two reasons above (or a read error) when they
// differ. Meant to run inside the save's write transaction.
bool voucherUnchanged(Database &db, const QString &schema, bool paymentOrder, qint64 id, const QByteArray &base,
                      QString *reason, const DigestStatements &kept = {});
