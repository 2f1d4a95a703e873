#pragma once

#include "vouchers/VoucherRecords.h"

#include <QString>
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

// The same in the work table chitietcttemp, in one statement. False with
// the reason when the table cannot be written.
bool writeLineDefaults(Database &work, const QString &Nguonmacdinh, QString *error = nullptr);

VoucherKindFlags voucherKindFlags(const QVector<VoucherLine> &lines);

// The budget-reduction mark warnings of a line funded by the union's own
// money; each text without its "- Dòng N: " head.
QStringList reductionMarkWarnings(const VoucherLine &l);

// The warnings of every line (marks and the posting checks), as the
// question that asks whether to go back; empty when there is none. The
// posting checks read the rows of the work table the lines were read from
// (workLineRows).
QString warningQuestion(Recordset &rows, const QVector<VoucherLine> &lines);

// A receipt, payment, goods receipt or goods issue without its cash or
// stock line: the question; empty when the voucher is of its kind.
QString voucherKindQuestion(const QString &loaict, const VoucherKindFlags &f, bool Dungtaikhoan);
