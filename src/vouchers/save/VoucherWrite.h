#pragma once

#include "vouchers/save/SaveRequest.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class Database;

// What the write of a checked voucher needs.
struct VoucherWrite {
    bool editing = false;              // "sua": header.id is the stored voucher
    VoucherHeader header;              // the header to store (dates in both forms)
    QString ngaynhapchuan;
    bool simplified = false;           // the generated line replaces the work lines
    VoucherLine generated;
    QVector<QPair<QString, QString>> newPairs;   // account-pair register rows (3-character prefixes)
    QVector<PaymentOrderKey> picked;   // payment-order lines taken into the voucher
    QByteArray editBase;               // editing: the stored voucher's digest when the edit began
    bool checkCode = false;            // refused when another voucher of the type has the code
    bool lineDefaults = false;         // blank sources and currencies of the work lines get their defaults
    QString Nguonmacdinh;              // the default source for lineDefaults
    QString Niendo;
};

// Writes the voucher of the work tables into the finance file in one
// transaction on one connection: the finance file is main, the work file is
// attached as "ht", and the reference file and the fixed-assets file as
// "tk" and "vtts" when the voucher writes them (new account pairs, asset
// lines); the postings GhivattuHH and GhiTSCD run on it. It writes
// the register rows, the header (new: inserted, its id taken from the
// insert; edited: updated), the lines (numbered, amount numbers taken from
// their texts, the line defaults with lineDefaults), the asset and
// materials postings, the summary rows by account pair, the payment-order
// marks and the change stamps. An edit
// writes only when the stored voucher is still what the edit began from
// (editBase, compared under the write lock): deleted or changed by another
// machine, nothing is written. On any failure every file is left as it
// was, false is returned with the reason. With checkCode, a code another
// voucher of the type holds, read under the write lock, writes nothing:
// false with the duplicate-code message in *refusal; so does a voucher
// after which a card it moves would no longer equal 211 (213, 005) and 214
// of its link, or would hold units below 0 (CardGuard), and one
// that took a payment-order line another saved voucher used.
bool writeVoucher(const VoucherWrite &w, qint64 *id, QString *error = nullptr, QString *refusal = nullptr);

// The same; *mayBeStored tells a commit the disk failed (an I/O error):
// the voucher may then be stored, whether true or false is returned, and
// *error holds the disk's failure either way.
bool writeVoucher(const VoucherWrite &w, qint64 *id, QString *error, QString *refusal, bool *mayBeStored);

// The reads and the work-table write of the checks before the voucher's
// transaction, on the write's connection with its kept statements, each
// in a statement of its own. False with the reason when the file cannot
// be read or written.
// The work lines as readWorkLines reads them: the column names (rowid
// first) and the rows.
bool readSaveWorkLines(QStringList *columns, QVector<QVariantList> *rows, QString *error = nullptr);
// Blank funding sources and currencies of the work lines get their
// defaults (lineDefaultsSql), the work file written as the write writes it.
bool writeSaveLineDefaults(const QString &Nguonmacdinh, QString *error = nullptr);
// duplicateCodeMessage on the finance file.
bool savedCodeMessage(const QString &loaict, const QString &sohieuct, qint64 exceptId, QString *message,
                      QString *error = nullptr);

// The summary-table edit: the voucher's summary rows replaced by those of
// the work table tonghopchitietcttemp, and the finance file stamped; only
// when the voucher is still what the edit began from (editBase). A commit
// the disk failed sets *mayBeStored: the rows may then be stored.
bool writeSummaryRows(qint64 id, const QByteArray &editBase, QString *error = nullptr, bool *mayBeStored = nullptr);

// Runs at a step of the write; false makes the step fail (tests).
void setVoucherWriteStepHook(std::function<bool(const QString &step)> hook);
