/*
 * Gets the work tables and the date ready for a new voucher. prepareEntryTables must succeed
 * before entry begins, as it removes what the last voucher left behind. The date functions then
 * warn about the year, propose a date and keep the typed one past the lock date.
 */
#include "vouchers/NewVoucher.h"

#include "app/DataFileCheck.h"
#include "app/TableCopy.h"
#include "common/DateText.h"
#include "platform/db/Database.h"
#include "session/Thongbao.h"

bool prepareEntryTables(Database &finance, Database &work, QString *error)
{
    auto failed = [&](const QString &what) {
        if (error)
            *error = what;
        return false;
    };
    // Only chungtutemp is created when lacking; chitietcttemp must already exist, or its delete
    // below fails.
    if (!Cobang(QStringLiteral("chungtutemp"), work)
        && !Copycautrucbang(finance, work, QStringLiteral("chungtu"), QStringLiteral("chungtutemp")))
        return failed(work.lastError());
    Transaction t(work);
    if (!t.isActive())
        return failed(work.lastError());
    // Both deletes share one commit, so no lines can remain of a voucher whose header is gone.
    if (!work.exec(QStringLiteral("DELETE FROM chungtutemp")) || !work.exec(QStringLiteral("DELETE FROM chitietcttemp")))
        return failed(work.lastError());
    if (!t.commit())
        return failed(work.lastError());
    return true;
}

QString yearWarning(const QString &Niendo, const QDate &today)
{
    const QString year = QString::number(today.year());
    if (year == Niendo.trimmed())
        return {};
    return QStringLiteral("Chú ý : Bạn đang nhập chứng từ vào dữ liệu năm ") + Niendo
         + QStringLiteral(", không phải là năm hiện hành trên máy tính là ") + year;
}

QString proposedDate(const QString &Niendo, const QDate &today)
{
    return today.toString(QStringLiteral("dd/MM/")) + Niendo;
}

VoucherDate voucherDateRule(const QString &typed, const QString &Ngaykhoaso,
                            const std::function<void(const QString &)> &checked)
{
    VoucherDate r;
    QString date = typed;
    r.date = Ktrangay(date, {}, {}, {}, -1);
    // A date the check refuses comes back empty, with no look at the lock date.
    if (r.date.isEmpty())
        return r;
    if (Chuanhoangay(r.date) > Chuanhoangay(Ngaykhoaso))
        return r;
    if (checked)
        checked(r.date);
    Hienthongbao(QStringLiteral("Chỉ được nhập ngày chứng từ sau ngày khoá sổ kế toán ") + Ngaykhoaso);
    // With a lock on 31/12/2022, a typed 15/12/2022 becomes 01/01/2023.
    const QDate lock = QDate::fromString(Chuanhoangay(Ngaykhoaso), QStringLiteral("yyyyMMdd"));
    r.date = lock.addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
    r.moved = true;
    return r;
}
