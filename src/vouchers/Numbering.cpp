/*
 * Reads, checks and proposes voucher numbers, and builds the query that lists vouchers.
 * Taosohieuct takes the number after the remembered one or, through numberAfterHighest, after the
 * highest stored, and joins it to the type's abbreviation. Failures are shown to the user where
 * they occur and reach the caller as a proposal without ok. The payment-order type draws its
 * numbers from the UNC table instead of the voucher table.
 */
#include "vouchers/Numbering.h"

#include "common/Dsthamkhao.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "common/NumberText.h"
#include "vouchers/NapRules.h"

const QString kTatcaCT = QStringLiteral("(Tất cả CT)");
const QString kLapphieuUNC = QStringLiteral("Lập phiếu UNC");

// Only the digits 0 to 9 are taken, so signs and separators are refused; leading zeros pass, "007"
// reading as 7. *soct is written only on success.
bool readVoucherNumber(const QString &text, qint64 *soct)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qint64 n = 0;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        n = n * 10 + (c.unicode() - '0');
        // Testing after each digit ends the loop early, so n cannot run on however long the text
        // is.
        if (n > kHighestVoucherNumber)
            return false;
    }
    if (n < 1)
        return false;
    if (soct)
        *soct = n;
    return true;
}

QString voucherNumberProblem(const QString &text)
{
    // An empty box is no problem here, though readVoucherNumber refuses it.
    if (text.trimmed().isEmpty() || readVoucherNumber(text))
        return {};
    return QLatin1Char('\'') + text.trimmed() + QStringLiteral("' không phải là số chứng từ! Cần nhập số nguyên từ 1 đến ")
         + Dinhdangso(double(kHighestVoucherNumber), 0) + QLatin1Char('.');
}

bool isPaymentOrderType(const QString &loaict)
{
    return loaict.compare(kLapphieuUNC, Qt::CaseInsensitive) == 0;
}

QString dataAccessMessage(const QString &error)
{
    return QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error;
}

QString typeAbbreviation(const QString &loaict)
{
    Recordset &types = ds().Dsloaict;
    if (types.isOpen()) {
        // The type list is shared, so its current row is put back once the abbreviation has been
        // read from the row found.
        const int saved = types.bookmark();
        const QString wanted = loaict.trimmed();
        const bool found = types.findFirst(QStringLiteral("loaict"), wanted);
        const QString abbreviation = found ? types.value(QStringLiteral("chutat")).toString().toUpper() : QString();
        types.setBookmark(saved);
        if (found)
            return abbreviation;
    }
    // A type that is not listed, or a list that is not open, leaves the type's name as its own
    // abbreviation.
    return loaict;
}

namespace {
// The number after the highest stored for the type (payment orders in
// UNC). A number no save takes (left by an older writer) is not counted on
// from. False, and the user told why, when it cannot be read or none is left.
bool numberAfterHighest(Database &db, const QString &loaict, qint64 *n)
{
    const QString table = isPaymentOrderType(loaict) ? QStringLiteral("UNC") : app().Tenbangchungtu;
    QSqlQuery q = db.query(QStringLiteral("SELECT max(soct) FROM ") + dbfile::quoteIdent(table)
                               + QStringLiteral(" WHERE loaict = ? AND ") + validVoucherNumberSql(),
                           {loaict.trimmed()});
    if (!q.isActive()) {
        Hienthongbao(dataAccessMessage(db.lastError()));
        return false;
    }
    // max() over no rows still returns one row holding NULL, so the first voucher of a type
    // reaches numberAfter with a null value.
    const QVariant highest = q.next() ? q.value(0) : QVariant();
    q.finish();
    if (!numberAfter(highest, n)) {
        Hienthongbao(numbersUsedUpMessage(loaict));
        return false;
    }
    return true;
}
} // namespace

ProposedNumber Taosohieuct(Database &db, int mode, const QString &loaict, const QString &rememberedSoct)
{
    ProposedNumber p;
    qint64 n = 1;
    // Mode 0 after a number at or above the highest (an older voucher's):
    // nothing follows it, so the number is proposed as in mode -1.
    if ((mode == -1 || !numberAfter(rememberedSoct.trimmed().toLongLong(), &n)) && !numberAfterHighest(db, loaict, &n))
        return p;
    // With abbreviation PC and number 12, sohieuct becomes "PC 12".
    p.soct = n;
    p.sohieuct = typeAbbreviation(loaict) + QLatin1Char(' ') + QString::number(n);
    // Only mode 0 looks for the same sohieuct among the stored vouchers. A match brings a notice
    // and the proposal stands; a failed query returns an empty proposal.
    if (mode == 0) {
        QSqlQuery q = db.query(QStringLiteral("SELECT sohieuct FROM ") + dbfile::quoteIdent(app().Tenbangchungtu)
                                   + QStringLiteral(" WHERE sohieuct = ? LIMIT 1"),
                               {p.sohieuct});
        if (!q.isActive()) {
            Hienthongbao(dataAccessMessage(db.lastError()));
            return ProposedNumber();
        }
        if (q.next())
            Hienthongbao(QStringLiteral("Chú ý : Đã có chứng từ có số hiệu chứng từ này : ") + p.sohieuct);
    }
    p.ok = true;
    return p;
}

VoucherListQuery listQueryFor(const QString &origin, const QString &loaict)
{
    VoucherListQuery q;
    const bool all = loaict.compare(kTatcaCT, Qt::CaseInsensitive) == 0;
    QStringList where;
    // A marked list keeps the default table even for the payment-order type, whose name then
    // serves as an ordinary loaict condition.
    if (isMarkedListOrigin(origin))
        where << QStringLiteral("idcu = 1");
    else if (isPaymentOrderType(loaict))
        q.table = QStringLiteral("UNC");
    // The UNC table gets no type condition and no order here, and "(Tất cả CT)" likewise. A single
    // type in a marked list gives "idcu = 1 AND loaict = ?", with the type as the one parameter.
    if (!all && !(q.table == QLatin1String("UNC"))) {
        where << QStringLiteral("loaict = ?");
        q.params << loaict;
        q.orderBy = QStringLiteral("soct, ngayctchuan, id");
    }
    q.where = where.join(QStringLiteral(" AND "));
    return q;
}
