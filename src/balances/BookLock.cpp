/*
 * Switches the books between locked and open. Khoasoketoan picks the new value from the run-time
 * date, has Ghikhoaso write it, and changes the run-time date only after a successful commit, so
 * memory does not run ahead of the file.
 */
#include "balances/BookLock.h"

#include "app/OpenDataSet.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

bool Ghikhoaso(Database &finance, const QString &value, QString *error)
{
    Transaction t(finance);
    bool ok = t.isActive();
    if (ok && !finance.hasTable(QStringLiteral("khoa")))
        ok = finance.exec(QStringLiteral("CREATE TABLE khoa (khoa VARCHAR(10) COLLATE VN DEFAULT '')"));
    if (ok) {
        // Only the row with the lowest rowid is written; a table with several rows keeps the
        // others unchanged.
        const bool hasRow = finance.scalar(QStringLiteral("SELECT count(*) FROM khoa")).toLongLong() > 0;
        ok = hasRow ? finance.exec(QStringLiteral("UPDATE khoa SET khoa = ? WHERE rowid = (SELECT min(rowid) FROM khoa)"),
                                   {value})
                    : finance.exec(QStringLiteral("INSERT INTO khoa (khoa) VALUES (?)"), {value});
    }
    ok = ok && t.commit();
    if (!ok && error)
        *error = finance.lastError();
    return ok;
}

void Khoasoketoan(const std::function<QString()> &chooseDate)
{
    AppState &s = app();
    const QString before = s.Ngaykhoaso;
    QString value, message;
    // A date that is not blank means locked, so this call opens the books; the single blank stored
    // then counts as open next time, through trimmed().
    if (!before.trimmed().isEmpty()) {
        value = QStringLiteral(" ");
        message = QStringLiteral("Đã mở lại sổ kế toán năm ") + s.Niendo;
    } else {
        value = chooseDate ? chooseDate() : QString();
        // Whatever the chooser did to the run-time date is undone here, so a cancelled choice or a
        // failed write starts from the old lock.
        s.Ngaykhoaso = before;
        if (value.trimmed().isEmpty())
            return;
        message = QStringLiteral("Đã khoá sổ kế toán đến ngày ") + value;
    }
    QString error;
    if (!Ghikhoaso(s.DulieuTCCD, value, &error)) {
        // A commit the disk failed may have stored the date: the lock is
        // read again from the file.
        const bool disk = lastCommitMayHaveStored(s.DulieuTCCD);
        Hienthongbao(failedChangeText(disk,
                                      QStringLiteral("Không ghi được ngày khoá sổ vào file dữ liệu, sổ kế toán giữ "
                                                     "nguyên như cũ.\r\n"),
                                      QStringLiteral("ngày khoá sổ"), error),
                     QStringLiteral("ok"));
        if (disk)
            Napkhoaso(QString());
        return;
    }
    s.Ngaykhoaso = value;
    Napkhoaso(QStringLiteral("Taocaption"));
    Hienthongbao(message, QStringLiteral("ok"));
}
