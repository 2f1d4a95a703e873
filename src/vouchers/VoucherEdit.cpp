/*
 * Prepares a stored voucher for editing: its lines or summary rows go into a temporary table of
 * the work file, together with its header and the digest that the save later compares. The copy
 * functions share one routine that does the finance reads inside one transaction, so header,
 * digest and rows belong to the same state. The rest looks up business templates and puts a
 * template's budget item on a work line, provided the accounts' budget list contains that item.
 */
#include "vouchers/VoucherEdit.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "vouchers/BusinessPanels.h"
#include "vouchers/DbFailed.h"
#include "vouchers/NapRules.h"
#include "vouchers/RowCopy.h"
#include "vouchers/VoucherDigest.h"

#include <QSqlRecord>

namespace {
// Codes are compared as trimmed text without regard to case, so a number and its text form match.
bool same(const QVariant &v, const QString &text)
{
    return v.toString().trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0;
}
} // namespace

namespace {
// The rows copied, the digest and the header read from one snapshot of the finance file.
bool copyForEdit(Database &finance, const QString &table, Database &work, const QString &workTable, qint64 idct,
                 bool paymentOrder, QString *error, QByteArray *base, VoucherHeader *header)
{
    // Without it, another machine could save between the reads, and the digest would describe
    // other rows than those copied. It needs no commit, as nothing is written to the finance file;
    // replaceWorkRows opens its own transaction on the work file.
    Transaction snapshot(finance);
    if (!snapshot.isActive())
        return dbFailed(finance, error);
    // Header and base are optional and filled before the rows are copied, so after a failure they
    // may already hold data and should not be used.
    if (header && !readHeader(finance, paymentOrder ? QStringLiteral("UNC") : QStringLiteral("chungtu"), idct, header,
                              error))
        return false;
    if (base) {
        if (!storedVoucherDigest(finance, QStringLiteral("main"), paymentOrder, idct, base, error))
            return false;
        // A voucher deleted meanwhile stops here, before the work table is emptied.
        if (base->isEmpty()) {
            if (error)
                *error = QStringLiteral("Chứng từ này không còn trong dữ liệu (có thể đã bị xoá trên máy khác).");
            return false;
        }
    }
    return replaceWorkRows(finance, table, work, workTable, idct, error);
}
} // namespace

bool copyLinesForEdit(Database &finance, Database &work, qint64 idct, bool paymentOrder, QString *error,
                      QByteArray *base, VoucherHeader *header)
{
    return copyForEdit(finance, paymentOrder ? QStringLiteral("chitietUNC") : QStringLiteral("chitietct"), work,
                       QStringLiteral("chitietcttemp"), idct, paymentOrder, error, base, header);
}

// Takes no payment order flag, because summary rows exist for vouchers of chungtu.
bool loadSummaryForEdit(Database &finance, Database &work, qint64 idct, QString *error, QByteArray *base,
                        VoucherHeader *header)
{
    return copyForEdit(finance, QStringLiteral("tonghopchitietct"), work, QStringLiteral("tonghopchitietcttemp"), idct,
                       false, error, base, header);
}

// The header is reset first, so after a failure it holds default values. A missing id is a failure
// like a read error, but with its own text.
bool readHeader(Database &finance, const QString &table, qint64 id, VoucherHeader *header, QString *error)
{
    *header = VoucherHeader();
    QSqlQuery q = finance.query(QStringLiteral("SELECT * FROM ") + dbfile::quoteIdent(table)
                                    + QStringLiteral(" WHERE id = ?"),
                                {id});
    if (!q.isActive())
        return dbFailed(finance, error);
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("No voucher with id %1").arg(id);
        return false;
    }
    *header = VoucherHeader::fromRecord(q.record());
    return true;
}

// Readers depend on the positions: index 0 is the address, 8 the voucher number turned into text,
// 10 the description.
std::array<QString, 11> headerMemory(const VoucherHeader &h)
{
    return {h.Diachidienthoai, h.tennganhang, h.taikhoan, h.masonsnn,       h.makhobac, h.Ngaynhap,
            h.ngayct,          h.nguoigiaodich, QString::number(h.soct), h.SoCTgoc, h.noidunggiaodich};
}

// The return value tells whether the templates could be read; the answer itself is in found. An
// empty code counts as not listed.
bool businessCodeListed(Database &finance, int groupEntry, const QString &manv, bool *found, QString *error)
{
    *found = false;
    QVector<BusinessTemplate> rows;
    if (!readBusinessTemplates(finance, groupEntry, &rows, error))
        return false;
    *found = !manv.isEmpty() && templateByCode(rows, manv);
    return true;
}

QString missingBusinessCodeMessage()
{
    return QStringLiteral(
        "Không tìm thấy mã nghiệp vụ của chứng từ đang sửa. Cần sửa chứng từ này ở chế độ đầy đủ.");
}

// Uses the first template row with the code. No such row, a failed read and an empty item all give
// no value, so the caller cannot tell them apart.
std::optional<BudgetItem> templateBudgetItem(Database &finance, Recordset &DsMLNSCD, const QString &code)
{
    QSqlQuery q = finance.query(
        QStringLiteral("SELECT mucNSCD, tieumucNSCD FROM nghiepvu WHERE manv = ? ORDER BY rowid LIMIT 1"), {code});
    if (!q.isActive() || !q.next())
        return std::nullopt;
    const QString muc = q.value(0).toString().trimmed();
    const QString tieumuc = q.value(1).toString().trimmed();
    if (muc.isEmpty())
        return std::nullopt;
    // The list is shared with the caller, so its current row is remembered here and put back after
    // the search, whether or not something was found.
    const int kept = DsMLNSCD.bookmark();
    std::optional<BudgetItem> item;
    // A template without a sub-item takes the first listed row of its item: with 25 and an empty
    // sub-item, the first row of 25 wins. The texts come from the list, not from the template.
    if (DsMLNSCD.findFirst([&](const Recordset &r) {
            return same(r.value(QStringLiteral("muc")), muc)
                && (tieumuc.isEmpty() || same(r.value(QStringLiteral("tieumuc")), tieumuc));
        }))
        item = BudgetItem{DsMLNSCD.value(QStringLiteral("muc")).toString(),
                          DsMLNSCD.value(QStringLiteral("tieumuc")).toString(),
                          DsMLNSCD.value(QStringLiteral("chitieu")).toString()};
    DsMLNSCD.setBookmark(kept);
    return item;
}

bool Laymucnghiepvu(Database &finance, Database &work, Recordset &DsMLNSCD, const QString &code,
                    const QString &mode, qint64 rowid)
{
    // The line is changed only while a voucher is being entered or edited.
    if (!isEntering(mode) && !isEditing(mode))
        return false;
    const std::optional<BudgetItem> item = templateBudgetItem(finance, DsMLNSCD, code);
    if (!item)
        return false;
    // Without a given line the one with the highest rowid is taken. In an empty table max() is
    // null, which becomes 0 and ends in false below.
    if (rowid <= 0)
        rowid = work.scalar(QStringLiteral("SELECT max(rowid) FROM chitietcttemp")).toLongLong();
    if (rowid <= 0)
        return false;
    return work.exec(QStringLiteral("UPDATE chitietcttemp SET MucNSCD = ?, TieumucNSCD = ?, ChitieuNSCD = ? "
                                    "WHERE rowid = ?"),
                     {item->muc, item->tieumuc, item->chitieu, rowid});
}
