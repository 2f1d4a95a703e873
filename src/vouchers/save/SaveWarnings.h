#pragma once

#include "vouchers/VoucherRecords.h"

#include <QString>
#include <QVariantList>
#include <QVector>

class Database;
class Recordset;

// The cash and stock postings a voucher's lines hold.
struct VoucherKindFlags {
    bool no111 = false, co111 = false, no15 = false, co15 = false;
};

// Fills blank funding sources with the unit's default and blank currencies
// with "Đồng Việt Nam" in the lines; true when any was blank.
bool fillLineDefaults(QVector<VoucherLine> &lines, const QString &Nguonmacdinh);

// The same in rows read from the work table, with their column names.
void fillRowDefaults(const QStringList &columns, QVector<QVariantList> &rows, const QString &Nguonmacdinh);

// The same in the work table (attached as "ht"), in one statement, and its
// values; the assignments alone, for an update of the lines.
QString lineDefaultsSql();
QString lineDefaultsAssignments();
QVariantList lineDefaultsValues(const QString &Nguonmacdinh);

VoucherKindFlags voucherKindFlags(const QVector<VoucherLine> &lines);

// The budget-reduction mark warnings of a line funded by the union's own
// money; each text without its "- Dòng N: " head.
QStringList reductionMarkWarnings(const VoucherLine &l);

// The warnings of every line (marks and the posting checks), as the
// question that asks whether to go back; empty when there is none. The
// posting checks read the rows of the work table the lines were read from
// (workLineRows or readSaveWorkLines).
QString warningQuestion(Recordset &rows, const QVector<VoucherLine> &lines);

// A receipt, payment, goods receipt or goods issue without its cash or
// stock line: the question; empty when the voucher is of its kind.
QString voucherKindQuestion(const QString &loaict, const VoucherKindFlags &f, bool Dungtaikhoan);
