#pragma once

#include <QByteArray>
#include <QString>

class Database;

// What an edit starts from, to tell at its save whether another machine
// changed or deleted the voucher meanwhile (the data set may lie on a
// shared folder).

// A digest of the stored rows of a voucher: its header (but the search
// mark idcu), its lines and, for a voucher of chungtu, its summary rows.
// The finance file is the schema `schema` of the connection. Empty when
// the voucher is no longer there; false with the reason on a read error.
bool storedVoucherDigest(Database &db, const QString &schema, bool paymentOrder, qint64 id, QByteArray *digest,
                         QString *error = nullptr);

// The reasons a save of an edit writes nothing.
QString voucherGoneMessage();
QString voucherChangedMessage();

// Compares the voucher's rows with the digest its edit started from;
// false with one of the two reasons above (or a read error) when they
// differ. Meant to run inside the save's write transaction.
bool voucherUnchanged(Database &db, const QString &schema, bool paymentOrder, qint64 id, const QByteArray &base,
                      QString *reason);
