#pragma once

#include <QString>
#include <QVector>

class Database;

// Payment-order lines (chitietUNC) taken into another voucher. A line's
// donvitinh is "" while free, "2" while taken by the voucher being entered
// and "1" once that voucher is saved; tenvtts holds the pick list's "x".
// The voucher keeps the keys of the lines it took, and only those are
// ever changed on its behalf.
struct PaymentOrderKey {
    qint64 idct = 0, chitietctid = 0;   // of the chitietUNC line
};

// Takes the free lines marked "x": marks them "2" and appends copies of
// them to chitietcttemp by named columns (never the key id), with new line
// numbers and without the marks; an empty last line of the voucher goes
// first. *taken receives the keys of the lines taken. Nothing changes in
// either file when it fails. When the disk fails the marks' commit, they
// may be stored: the lines count as taken (a save marks them, a cancel
// frees them), true is returned and *error tells the disk's failure.
bool takePickedPaymentOrderLines(Database &finance, Database &work, QVector<PaymentOrderKey> *taken, QString *error = nullptr);

// Entry cancelled: the lines this voucher took become free again.
bool releasePaymentOrderLines(Database &finance, const QVector<PaymentOrderKey> &taken, QString *error = nullptr);

// The same for an entry's flag and keys: both cleared once released.
bool releasePaymentOrderPicks(Database &finance, bool &DachonUNC, QVector<PaymentOrderKey> &taken, QString *error = nullptr);

// Voucher saved: the lines it took are used ("1"). Inside the caller's
// transaction when there is one.
bool usePaymentOrderLines(Database &finance, const QVector<PaymentOrderKey> &taken, QString *error = nullptr);
