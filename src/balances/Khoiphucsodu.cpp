/*
 * Exchanges the current opening balances with the saved ones in sodudaunamluu. Khoiphucsodu makes
 * the checks and asks the question, then swapSavedBalances does the exchange in one transaction.
 * Since the replaced balances become the saved ones, running it a second time brings them back.
 */
#include "balances/YearEndCarry.h"

#include "app/DataFileCheck.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

bool swapSavedBalances(Database &finance, QString *error)
{
    const QString luu = QStringLiteral("sodudaunamluu");
    // The saved table takes every column of the current one, so that the
    // balances it receives keep all their values.
    const QList<FieldDef> fields = finance.fields(QStringLiteral("sodudaunam"));
    // Runs before the transaction begins, so columns added here stay in the saved table even when
    // the exchange fails later.
    for (const FieldDef &f : fields)
        if (!finance.hasField(luu, f.name) && !finance.addField(luu, f)) {
            if (error)
                *error = finance.lastError();
            return false;
        }
    QStringList columns;
    // One quoted list serves both sides of the copies below, so values are matched by column name
    // and the two tables may order their columns differently.
    for (const FieldDef &f : fields)
        columns << dbfile::quoteIdent(f.name);
    const QString list = columns.join(QLatin1String(", "));
    // The temporary copy holds the current rows while the saved ones take their place: with 3
    // current and 5 saved rows, the tables end with 5 and 3. Each DELETE must follow the copy that
    // rescues its rows. The && chain stops at the first failure, so the commit is reached only
    // when the steps before it succeeded.
    Transaction t(finance);
    const bool ok = t.isActive()
                    && finance.exec(QStringLiteral("DROP TABLE IF EXISTS temp.sodudaunam_doi"))
                    && finance.exec(QStringLiteral("CREATE TEMP TABLE sodudaunam_doi AS SELECT %1 FROM sodudaunam").arg(list))
                    && finance.exec(QStringLiteral("DELETE FROM sodudaunam"))
                    && finance.exec(QStringLiteral("INSERT INTO sodudaunam (%1) SELECT %1 FROM sodudaunamluu").arg(list))
                    && finance.exec(QStringLiteral("DELETE FROM sodudaunamluu"))
                    && finance.exec(QStringLiteral("INSERT INTO sodudaunamluu (%1) SELECT %1 FROM temp.sodudaunam_doi").arg(list))
                    && finance.exec(QStringLiteral("DROP TABLE temp.sodudaunam_doi")) && t.commit();
    if (!ok && error)
        *error = finance.lastError();
    return ok;
}

void Khoiphucsodu()
{
    AppState &s = app();
    // Any text in Ngaykhoaso marks the year's books as locked, and the balances may not change.
    if (!s.Ngaykhoaso.trimmed().isEmpty()) {
        Hienthongbao(QStringLiteral("Sổ kế toán năm ") + s.Niendo + QStringLiteral(" hiện đã bị khoá !"),
                     QStringLiteral("ok"));
        return;
    }
    Database &db = s.DulieuTCCD;
    // The table's existence is tested first, as the count can only be read from a table that is
    // there.
    if (!Cobang(QStringLiteral("sodudaunamluu"), db)
        || db.scalar(QStringLiteral("SELECT count(*) FROM sodudaunamluu")).toLongLong() == 0) {
        Hienthongbao(QStringLiteral("Không có số dư cũ!"), QStringLiteral("ok"));
        return;
    }
    // The question is asked only if current rows would be replaced.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM sodudaunam")).toLongLong() > 0
        && Hienthongbao(QStringLiteral("Số dư đầu năm hiện hành sẽ bị xoá và thay bằng số dư đầu năm cũ. "
                                       "Có chắc chắn muốn thay số dư không?"),
                        QStringLiteral("yesno")) != QLatin1String("yes"))
        return;
    QString error;
    if (!swapSavedBalances(db, &error)) {
        Hienthongbao(failedChangeText(db, QStringLiteral("Có lỗi khi khôi phục số dư cũ, số dư đầu năm không thay đổi.\r\n"),
                                      QStringLiteral("số dư đầu năm khôi phục"), error),
                     QStringLiteral("ok"));
        return;
    }
    Hienthongbao(QStringLiteral("Đã khôi phục xong các số dư đầu năm bị xoá trước đây!"), QStringLiteral("ok"));
}
