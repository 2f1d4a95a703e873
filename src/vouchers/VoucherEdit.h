#pragma once

#include "vouchers/VoucherRecords.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class Database;
class Recordset;

// Editing a stored voucher, without the window.

// Copies the lines of a voucher (chitietUNC for payment orders) into the
// work table chitietcttemp, which is emptied first, in one transaction.
// False with the reason; the work table is then unchanged. With base, the
// digest of the stored voucher (storedVoucherDigest) is read from the same
// snapshot: what the edit starts from; a voucher no longer there fails.
// With header, the voucher's header is read from that snapshot as well.
bool copyLinesForEdit(Database &finance, Database &work, qint64 idct, bool paymentOrder, QString *error = nullptr,
                      QByteArray *base = nullptr, VoucherHeader *header = nullptr);

// Copies the stored summary of a voucher (tonghopchitietct) into the work
// table tonghopchitietcttemp for editing its descriptions, likewise.
bool loadSummaryForEdit(Database &finance, Database &work, qint64 idct, QString *error = nullptr,
                        QByteArray *base = nullptr, VoucherHeader *header = nullptr);

// The header of a voucher of a header table (chungtu or UNC) by its id.
bool readHeader(Database &finance, const QString &table, qint64 id, VoucherHeader *header, QString *error = nullptr);

// The eleven header values F6 repeats, in the order of the header memory.
std::array<QString, 11> headerMemory(const VoucherHeader &h);

// The business code of a voucher is a template of the business group
// chosen (entry 0: every template). *found tells; false on a read error.
bool businessCodeListed(Database &finance, int groupEntry, const QString &manv, bool *found,
                        QString *error = nullptr);
QString missingBusinessCodeMessage();

// The union budget item a business template gives its line: the template
// of the code (case ignored) with an item, found in the unit's budget
// index DsMLNSCD (item, and sub-item when the template has one; the first
// such row). None when any of these is missing.
struct BudgetItem {
    QString muc, tieumuc, chitieu;
};
std::optional<BudgetItem> templateBudgetItem(Database &finance, Recordset &DsMLNSCD, const QString &code);

// Writes the template's budget item into a line of the work table
// chitietcttemp (rowid; 0 for the line written last). Only in entry
// ("nap" or "sua"); false when nothing was written.
bool Laymucnghiepvu(Database &finance, Database &work, Recordset &DsMLNSCD, const QString &code,
                    const QString &mode, qint64 rowid = 0);
