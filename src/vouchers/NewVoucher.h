#pragma once

#include <QDate>
#include <QString>

#include <functional>

class Database;

// Empties the work tables of voucher entry for a new voucher: chungtutemp
// (made from chungtu's definition when the work file lacks it) and
// chitietcttemp, in one transaction. False with the reason when either
// cannot be emptied; the entry must then not start.
bool prepareEntryTables(Database &finance, Database &work, QString *error = nullptr);

// "Chú ý : Bạn đang nhập chứng từ vào dữ liệu năm ..." when the computer's
// year is not the fiscal year; empty otherwise.
QString yearWarning(const QString &Niendo, const QDate &today);

// The date proposed for a new voucher: today's day and month in the fiscal year.
QString proposedDate(const QString &Niendo, const QDate &today);

// The voucher-date rule of entry: the typed date checked (Ktrangay, its
// message included) and, when on or before the lock date, replaced by the
// day after it with "Chỉ được nhập ngày chứng từ sau ngày khoá sổ kế toán ".
// `checked` receives the checked date (15/3 completed to 15/03/<year>)
// before that message shows, for the box to show it behind the message.
struct VoucherDate {
    QString date;          // the box's new text
    bool moved = false;    // moved past the lock date (the message was shown)
};
VoucherDate voucherDateRule(const QString &typed, const QString &Ngaykhoaso,
                            const std::function<void(const QString &)> &checked = {});
