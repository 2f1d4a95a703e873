/*
 * Fills soquytienmat with the receipt and payment lines of a period plus one opening row, which
 * the report reads through Nguonsothuchi. Lapsothuchi first has Laptonghoptaikhoan summarise the
 * accounts, takes the opening figures from tonghoptaikhoan, then attaches the finance file and
 * rebuilds the table in one transaction. Column mucnsnn splits the rows into groups 1 and 2, and
 * chitietctid ends up as the row number within its group.
 */
#include "books/Sothuchi.h"

#include "ledger/Laptonghoptaikhoan.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

namespace {

const QString kFinance = QStringLiteral("thuchi_tc");

bool fail(QString *loi, const QString &text)
{
    // A reason already present is kept, so a more specific one set by a called function is not
    // overwritten.
    if (loi && loi->isEmpty())
        *loi = text;
    return false;
}

bool dong(Database &db, const DieukienSo &dk, const QString &phongban)
{
    QString w = QStringLiteral("l.MucNSCD >= '22' AND l.MucNSCD < '40' AND h.ngayctchuan COLLATE BINARY BETWEEN ? AND ?");
    QVariantList p = {dk.ngaydau, dk.ngaycuoi};
    if (!phongban.isEmpty()) {
        w += QStringLiteral(" AND (trim(l.Tenphongbanno) COLLATE VN = ? OR trim(l.Tenphongbanco) COLLATE VN = ?)");
        p << phongban << phongban;
    }
    // An idNSCD of 1 turns the sign: 500 on item '23' is stored as -500 in group 1. Items from
    // '27' up go to group 2. sodudauky receives the voucher's IDloaict and serves as a sort key.
    return db.exec(
        QStringLiteral("INSERT INTO soquytienmat (ngayct, sodudauky, ngayctchuan, sohieuct, diengiai, chitietctid, "
                       "mucnscd, tieumucnscd, sodungoaite, tongsovnd, tkgoc, mucnsnn) "
                       "SELECT h.ngayct, h.IDloaict, h.ngayctchuan, h.sohieuct, l.Diengiai, l.chitietctid, l.MucNSCD, "
                       "l.TieumucNSCD, coalesce(l.idNSCD, 0), CASE WHEN l.idNSCD = 1 THEN -l.Sotienvnd ELSE l.Sotienvnd END, "
                       "'', CASE WHEN l.MucNSCD >= '27' THEN '2' ELSE '1' END "
                       "FROM %1.chitietct l JOIN %1.chungtu h ON h.id = l.idct WHERE %2")
            .arg(kFinance, w),
        p);
}

} // namespace

bool Lapsothuchi(const DieukienSo &dk, KetquaSo *kq, QString *loi)
{
    Database &db = app().DulieuHT;
    if (dk.ngaydau.size() != 8 || dk.ngaycuoi.size() != 8)
        return fail(loi, QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!"));
    if (!app().DulieuTCCD.isOpen() || !db.isOpen())
        return fail(loi, QStringLiteral("Dữ liệu chưa được mở"));
    const QString phongban = dk.locPhongban ? dk.phongban.trimmed() : QString();
    if (!Laptonghoptaikhoan(dk.ngaydau, dk.ngaycuoi, QString(), QString(), QString(), QString(), phongban, QString(),
                            QStringLiteral(" and mucNSCD>='22' and mucNSCD<'40' "), QStringLiteral("mucNSCD,IDNSCD"),
                            0, loi))
        return false;
    KetquaSo r;
    // The opening of item 26, and the debit-side movements before the period
    // of the receipt and the payment items, reductions taken off.
    QSqlQuery dau = db.query(QStringLiteral(
        "SELECT coalesce(sum(CASE WHEN mucNSCD = '26' THEN sodudaunamvndno + sodudaunamvndco END), 0), "
        "coalesce(sum(CASE WHEN mucNSCD >= '22' AND mucNSCD <= '25' THEN ps END), 0), "
        "coalesce(sum(CASE WHEN mucNSCD >= '27' AND mucNSCD <= '37' AND mucNSCD NOT IN ('30', '32', '34') "
        "THEN ps END), 0) FROM (SELECT mucNSCD, sodudaunamvndno, sodudaunamvndco, CASE WHEN IDNSCD = 1 THEN "
        "-sophatsinhdaukyvndno ELSE sophatsinhdaukyvndno END AS ps FROM tonghoptaikhoan)"));
    if (!dau.isActive() || !dau.next())
        return fail(loi, db.lastError());
    r.Dunodauvnd = dau.value(0).toLongLong();
    // Ducodauvnd takes the receipts before the period and Ducodaunt the payments before it; both
    // feed the opening row below.
    r.Ducodauvnd = dau.value(1).toLongLong();
    r.Ducodaunt = dau.value(2).toLongLong();
    // Ends the read before the same connection attaches a file and starts a transaction.
    dau.finish();
    if (!db.attach(app().DulieuTCCD.path(), kFinance))
        return fail(loi, db.lastError());
    bool ok = false;
    {
        Transaction t(db);
        // With an opening of 100, earlier receipts of 40 and earlier payments of 30, the opening
        // row shows 110. It is dated the first day with sort keys of 0, which puts it ahead of
        // that day's vouchers with a positive IDloaict. Numbering comes last so that it includes
        // this row, and it restarts at 1 in each group.
        ok = t.isActive() && db.exec(QStringLiteral("DELETE FROM soquytienmat")) && dong(db, dk, phongban)
            && db.exec(QStringLiteral("INSERT INTO soquytienmat (diengiai, ngayctchuan, ngayct, sohieuct, mucnscd, "
                                      "tieumucnscd, tongsovnd, tkgoc, mucnsnn, sodudauky, chitietctid, sodungoaite) "
                                      "VALUES (?, ?, '', '', '26', '00', ?, '', '1', 0, 0, 0)"),
                       {QStringLiteral("Số dư đầu kỳ"), dk.ngaydau, r.Dunodauvnd + r.Ducodauvnd - r.Ducodaunt})
            && db.exec(QStringLiteral(
                "UPDATE soquytienmat SET chitietctid = w.n FROM (SELECT rowid AS r, row_number() OVER (PARTITION BY "
                "mucnsnn ORDER BY ngayctchuan COLLATE BINARY, sodudauky, chitietctid, rowid) AS n FROM soquytienmat) w "
                "WHERE soquytienmat.rowid = w.r"))
            && t.commit();
        // The error is read before detach can replace it.
        if (!ok)
            fail(loi, db.lastError());
    }
    db.detach(kFinance);
    if (!ok)
        return false;
    // The count includes the opening row, so a period without vouchers gives 1.
    r.sodong = db.scalar(QStringLiteral("SELECT count(*) FROM soquytienmat")).toLongLong();
    if (kq)
        *kq = r;
    return true;
}

QString Nguonsothuchi()
{
    // Sorts by the same keys as the numbering, so chitietctid rises 1, 2, 3 within each group.
    return QStringLiteral("SELECT * FROM soquytienmat WHERE ngayctchuan <> '' ORDER BY mucnsnn, ngayctchuan COLLATE "
                          "BINARY, sodudauky, chitietctid");
}
