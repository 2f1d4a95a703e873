#pragma once

#include <QString>
#include <QVector>

class Database;
class PaymentOrderHolder;

// Payment-order lines (chitietUNC) taken into another voucher. A line's
// donvitinh is "" while free, "2" while taken by a voucher being entered
// and "1" once that voucher is saved; tenvtts holds the pick list's "x"
// on a free line, and the token of the entry's holder (PaymentOrderHolder)
// on a taken one. The voucher keeps the keys of the lines it took, and
// only those are ever changed on its behalf.
struct PaymentOrderKey {
    qint64 idct = 0, chitietctid = 0;   // of the chitietUNC line
    qint64 workRow = 0;                 // rowid of its copy in chitietcttemp, 0 when not known
};

// Frees, under the finance file's write lock, every taken line whose entry
// is gone: its holder's lock can be taken (the entry's program was killed,
// or the entry ended without freeing it). A taken line without a holder's
// token (marked by an older program) is freed only while no other program
// has the data set open. Lines of entries still running stay taken. The
// holder files of ended entries go, whether or not a line names them (an
// entry killed after its copies were deleted leaves one naming no line).
bool freeAbandonedPaymentOrderLines(Database &finance, QString *error = nullptr);

// Takes the free lines marked "x" for the holder (its lock taken in the
// finance file's folder unless held there): marks them "2" with its token and
// appends copies of them to chitietcttemp by named columns (never the key id),
// with new line numbers and without the marks; an empty last line of the
// voucher goes first. *held, the keys the entry holds, gets the keys of the
// lines taken (with the rows of their copies); a line whose copy was the
// empty last line leaves it and is freed with the marks. Nothing changes in
// either file when it fails. When the disk fails the marks' commit, they may
// be stored: the lines count as taken (a save marks them used whatever the
// file holds, a cancel frees them), true is returned and *error tells the
// disk's failure.
bool takePickedPaymentOrderLines(Database &finance, Database &work, PaymentOrderHolder &holder,
                                 QVector<PaymentOrderKey> *held, QString *error = nullptr);

// The copy in row workRow of chitietcttemp was deleted from the voucher: the
// lines it came from leave *held and, when this entry's holder still holds
// them, become free again. They leave *held also when the file did not take
// the release: their mark is then an ended entry's once this entry ends,
// freed by the next pick list, and no save of this entry uses them.
bool releaseDeletedPaymentOrderCopy(Database &finance, const PaymentOrderHolder &holder,
                                    QVector<PaymentOrderKey> *held, qint64 workRow, QString *error = nullptr);

// Entry cancelled: the lines this voucher took that its holder still holds
// become free again.
bool releasePaymentOrderLines(Database &finance, const PaymentOrderHolder &holder,
                              const QVector<PaymentOrderKey> &taken, QString *error = nullptr);

// The end of an entry that took lines: they are released, and the flag, the
// keys and the holder end whether or not the file took the release (lines
// it kept are then an ended entry's, freed by the next pick list).
bool releasePaymentOrderPicks(Database &finance, bool &DachonUNC, PaymentOrderHolder &holder,
                              QVector<PaymentOrderKey> &taken, QString *error = nullptr);

// Voucher saved: every line it took is used ("1"), whatever mark the file
// holds for it. A line another saved voucher used already stops it: false
// with a message naming that line in *usedElsewhere (and nothing marked).
// Inside the caller's transaction when there is one.
bool usePaymentOrderLines(Database &finance, const QVector<PaymentOrderKey> &taken, QString *error = nullptr,
                          QString *usedElsewhere = nullptr);
