/*
 * Reads the saved lines of one voucher in order and switches on the flags for the asset, stock and
 * cash movements they post. Accounts are judged by their leading digits. The flags belong to the
 * caller and are not reset here, so results of several calls add up, apart from the receipt flag,
 * which follows the last stock line.
 */
#include "ledger/KtrabuttoanVTTS.h"

#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

bool isAssetAccount(const QString &account)
{
    const QString p = account.left(3);
    return p == QLatin1String("211") || p == QLatin1String("213") || p == QLatin1String("005");
}

bool KtrabuttoanVTTS(Database &tc, qint64 idct, const QString &loaict, PostingFlags *flags, QString *error)
{
    // Leaves before the query, so the flags keep the values the caller passed in.
    if (matchesPattern(loaict, QStringLiteral("L?p phi?u UNC")))
        return true;
    QSqlQuery q = tc.query(QStringLiteral("SELECT Matkno, Matkco, MasoVTTS, TenVTTS, soluong, dongia, IDTSCD "
                                          "FROM chitietct WHERE idct = ? ORDER BY chitietctid"),
                           {idct});
    if (!q.isActive()) {
        if (error)
            *error = tc.lastError();
        return false;
    }
    PostingFlags &f = *flags;
    while (q.next()) {
        const QString no = q.value(0).toString(), co = q.value(1).toString();
        const bool item = !(q.value(2).toString() + q.value(3).toString()).trimmed().isEmpty();
        const qint64 soluong = q.value(4).toLongLong(), dongia = q.value(5).toLongLong();
        if (isAssetAccount(no) && item && soluong > 0)
            f.Cotangtaisan = true;
        if (isAssetAccount(co) && q.value(6).toLongLong() > 0)
            f.Cogiamtaisan = true;
        const bool stock = item && dongia > 0 && soluong > 0;
        if (stock && co.startsWith(QLatin1String("15"))) {
            f.Covattu = true;
            f.Lanhapvattu = false;
        }
        // Tested after the credit side, so a line that debits 152 and credits 156 ends as a
        // receipt.
        if (stock && no.startsWith(QLatin1String("15"))) {
            f.Covattu = true;
            f.Lanhapvattu = true;
        }
        if (no.startsWith(QLatin1String("111")))
            f.Cothutienmat = true;
        if (co.startsWith(QLatin1String("111")))
            f.Cochitienmat = true;
    }
    return true;
}
