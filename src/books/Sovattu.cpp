/*
 * Builds the three materials books and sets up their reports. Lapsokho fills soquytienmat in the
 * work database from the voucher lines of the attached finance database, first receipts, then
 * issues, then the opening stock of each row's item. Lapsovattu instead has the stock summary made
 * in the finance database and counts the rows to print. Datbaocaosovattu reads those tables and
 * the KetquaSo of the build, so the matching build must have succeeded before it is called, with
 * the same conditions.
 */
#include "books/Sovattu.h"

#include "books/Intonghop.h"
#include "ledger/LaptonghopvattuHH.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QSqlQuery>

namespace {

// The statements use this name as the prefix of the finance tables, so they run only between
// attach and detach in Lapsokho.
const QString kFinance = QStringLiteral("books_tc");

bool fail(QString *loi, const QString &text)
{
    if (loi)
        *loi = text;
    return false;
}

// The item of a stock line as the book names it: its name and its unit.
QString tenVattu(const QString &name, const QString &unit)
{
    // The arguments are SQL column expressions, not values. The text doubles as the key by which
    // tonDauky() finds an item's rows, so both sides must build it here: "Xi măng" with unit "kg"
    // gives "Xi măng (kg)", and without a unit just "Xi măng".
    return QStringLiteral("trim(coalesce(%1, '')) || CASE WHEN trim(coalesce(%2, '')) <> '' "
                          "THEN ' (' || trim(%2) || ')' ELSE '' END")
        .arg(name, unit);
}

// The filters of one side of the stock book's lines (l, with their voucher
// h) other than the dates; their values go to *p.
QString locKho(const DieukienSo &dk, const QString &ben, QVariantList *p)
{
    // ben is "no" or "co" and completes the column names, such as Matkno or Matkco. Values are
    // added to *p in the order of their placeholders, so the caller must place this text after the
    // placeholders it has already supplied values for.
    QString w = QStringLiteral("substr(l.Matk%1, 1, 2) = '15'").arg(ben);
    if (dk.locDoituong && !dk.doituong.trimmed().isEmpty()) {
        *p << likeContains(dk.doituong);
        w += QStringLiteral(" AND l.Tendoituong%1 LIKE ? ESCAPE '\\'").arg(ben);
    }
    if (dk.locPhongban && !dk.phongban.trimmed().isEmpty()) {
        w += QStringLiteral(" AND l.Tenphongban%1 LIKE ? ESCAPE '\\'").arg(ben);
        *p << likeContains(dk.phongban);
    }
    // The coalesce keeps lines with a null id: null <> 9999 is null, which WHERE treats as not
    // met.
    if (dk.boKetchuyen)
        w += QStringLiteral(" AND coalesce(l.IDnganhangno, 0) <> 9999");
    return w;
}

// One side of the stock book: receipts (debit) or issues (credit).
bool trichKho(Database &ht, const DieukienSo &dk, bool no, qint64 *sodong)
{
    const QString ben = no ? QStringLiteral("no") : QStringLiteral("co");
    // The two dates come first because their placeholders stand ahead of the ones locKho adds.
    QVariantList p{dk.ngaydau, dk.ngaycuoi};
    const QString w = QStringLiteral("h.ngayctchuan COLLATE BINARY BETWEEN ? AND ? AND ") + locKho(dk, ben, &p);
    // A line that moves stock from one 15x account to another passes both calls and gives a
    // receipt row and an issue row. Columns of soquytienmat are reused: sodudauky takes IDloaict,
    // the sotienngoaite column takes the quantity, and tennganhang the item text.
    const bool ok = ht.exec(
        QStringLiteral("INSERT INTO soquytienmat (ngaynhap, sodudauky, ngayct, ngayctchuan, sohieuct, sohieuct%1,"
                       " tendoituong, tenphongban, diengiai, chitietctid, sotienvnd%1, strsotienvnd%1, sotienngoaite%1,"
                       " strsotienngoaite%1, tkgoc, tennganhang)"
                       " SELECT h.Ngaynhap, h.IDloaict, h.ngayct, h.ngayctchuan, h.sohieuct, h.sohieuct, l.Tendoituong%1,"
                       " l.Tenphongban%1, l.Diengiai, l.chitietctid, l.Sotienvnd, l.Strsotienvnd, l.soluong,"
                       " l.StrSoluong, substr(l.Matk%1, 1, 3), %4"
                       " FROM %2.chitietct l JOIN %2.chungtu h ON h.id = l.idct WHERE %3")
            .arg(ben, kFinance, w, tenVattu(QStringLiteral("l.TenVTTS"), QStringLiteral("l.Donvitinh"))),
        p);
    // changes() tells of the latest write on the connection, so it is read before any other
    // statement; the count adds up over both sides.
    if (ok)
        *sodong += ht.scalar(QStringLiteral("SELECT changes()")).toLongLong();
    return ok;
}

// Each row's item stock at the period start, in sotienngoaiteduno: the
// year's opening stock of the item (in the warehouse filtered) and the
// receipts less the issues of the lines before the period.
bool tonDauky(Database &ht, const DieukienSo &dk)
{
    // Values are collected in the order in which the placeholders appear in the final statement:
    // the warehouse of the year's opening first, then for each side its date and its filters.
    QVariantList p;
    QString kho;
    if (dk.locDoituong && !dk.doituong.trimmed().isEmpty()) {
        kho = QStringLiteral(" AND tenkho LIKE ? ESCAPE '\\'");
        p << likeContains(dk.doituong);
    }
    QString sides;
    for (const QString ben : {QStringLiteral("no"), QStringLiteral("co")}) {
        p << dk.ngaydau;
        // Issues enter with a minus sign, so one sum gives the stock: an opening of 10, receipts
        // of 5 and issues of 3 make 12. The date test is strictly before the period, since lines
        // from the first day on are rows of the book.
        sides += QStringLiteral(" UNION ALL SELECT %1, %2l.soluong FROM %3.chitietct l JOIN %3.chungtu h"
                                " ON h.id = l.idct WHERE h.ngayctchuan COLLATE BINARY < ? AND %4")
                     .arg(tenVattu(QStringLiteral("l.TenVTTS"), QStringLiteral("l.Donvitinh")),
                          ben == QLatin1String("no") ? QString() : QStringLiteral("-"), kFinance, locKho(dk, ben, &p));
    }
    // Needs the rows of both sides in place, as it updates by item text and adds none. Every row
    // of one item gets the same figure; grouping by vattu leaves a single source row for each
    // item.
    return ht.exec(QStringLiteral("UPDATE soquytienmat SET sotienngoaiteduno = d.soluong FROM (SELECT vattu,"
                                  " sum(soluong) AS soluong FROM (SELECT %1 AS vattu, soluongton AS soluong"
                                  " FROM %2.vattuHHdaunam WHERE substr(matk, 1, 2) = '15'%3%4) GROUP BY vattu) d"
                                  " WHERE d.vattu = soquytienmat.tennganhang")
                       .arg(tenVattu(QStringLiteral("tenvtts"), QStringLiteral("donvitinh")), kFinance, kho, sides),
                   p);
}

// The heading of the stock book: its stock accounts, and the warehouse
// when the book is of one.
QString tieudeKho(const DieukienSo &dk)
{
    // Takes the accounts from the rows just built, so a book on 152 and 153 for one warehouse
    // reads "Tài khoản : 152, 153 - Tên kho : " and its name. Without rows and without a warehouse
    // the heading is empty.
    QStringList accounts;
    QSqlQuery q = app().DulieuHT.query(
        QStringLiteral("SELECT DISTINCT tkgoc FROM soquytienmat WHERE trim(tkgoc) <> '' ORDER BY tkgoc"));
    while (q.next())
        accounts << q.value(0).toString();
    QStringList parts;
    if (!accounts.isEmpty())
        parts << QStringLiteral("Tài khoản : ") + accounts.join(QStringLiteral(", "));
    if (dk.locDoituong && !dk.doituong.trimmed().isEmpty())
        parts << QStringLiteral("Tên kho : ") + dk.doituong.trimmed();
    return parts.join(QStringLiteral(" - "));
}

// Cuts "1521" to "152". Build and print both go through here, so they select the same account.
QString taikhoan3(const DieukienSo &dk)
{
    return dk.taikhoan.trimmed().left(3);
}

} // namespace

bool Lapsokho(const DieukienSo &dk, KetquaSo *kq, QString *loi)
{
    if (dk.ngaydau.size() != 8 || dk.ngaycuoi.size() != 8)
        return fail(loi, QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!"));
    Database &ht = app().DulieuHT, &tc = app().DulieuTCCD;
    KetquaSo k;
    // The year's opening plus debits less credits before the period, for all 15x accounts
    // together: 1000 with 300 in and 500 out gives 800. A move between two 15x accounts adds and
    // subtracts the same amount. The filters of dk play no part in this figure.
    const QVariant dau = tc.scalar(
        QStringLiteral("SELECT (SELECT ifnull(sum(sodudaunamvndno - sodudaunamvndco), 0) FROM sodudaunam"
                       " WHERE substr(matk, 1, 2) = '15')"
                       " + (SELECT ifnull(sum(CASE WHEN substr(l.Matkno, 1, 2) = '15' THEN l.Sotienvnd ELSE 0 END"
                       " - CASE WHEN substr(l.Matkco, 1, 2) = '15' THEN l.Sotienvnd ELSE 0 END), 0)"
                       " FROM chitietct l JOIN chungtu h ON h.id = l.idct WHERE h.ngayctchuan COLLATE BINARY < ?)"),
        {dk.ngaydau});
    // Each ifnull turns an empty table into 0, so an invalid value here means that the query
    // failed.
    if (!dau.isValid())
        return fail(loi, tc.lastError());
    k.Sodudauvnd = dau.toLongLong();
    // Splits the signed balance into a debit and a credit figure, at least one of which is zero:
    // -200 gives 0 and 200.
    k.Dunodauvnd = qMax<qint64>(0, k.Sodudauvnd);
    k.Ducodauvnd = qMax<qint64>(0, -k.Sodudauvnd);
    Lamviecnhanh(ht);
    if (!ht.attach(tc.path(), kFinance))
        return fail(loi, ht.lastError());
    // The old rows are deleted inside the transaction, so a failure in a later step brings them
    // back. tonDauky() comes after both sides because it updates their rows, and the block ends
    // before the detach.
    bool ok = false;
    {
        Transaction t(ht);
        ok = t.isActive() && ht.exec(QStringLiteral("DELETE FROM soquytienmat")) && trichKho(ht, dk, true, &k.sodong)
            && trichKho(ht, dk, false, &k.sodong) && tonDauky(ht, dk) && t.commit();
        if (!ok)
            fail(loi, ht.lastError());
    }
    ht.detach(kFinance);
    // The caller's result is written on success only; after a failure *kq still holds what it held
    // before.
    if (ok && kq)
        *kq = k;
    return ok;
}

bool Lapsovattu(const DieukienSo &dk, qint64 *sodong, QString *loi)
{
    if (dk.ngaydau.size() != 8 || dk.ngaycuoi.size() != 8)
        return fail(loi, QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!"));
    Database &tc = app().DulieuTCCD;
    const bool chitiet = dk.maso == maso::Chitietvattu;
    const QString tk = taikhoan3(dk);
    // The detail book passes "0000" in place of the end and groups down to warehouse, code, price
    // and account, because its summary rows serve as opening lines. The summary book passes the
    // last four characters of the end date and groups by name and unit alone.
    if (!LaptonghopvattuHH(tc, app().Niendo, dk.ngaydau.mid(4, 4), chitiet ? QStringLiteral("0000") : dk.ngaycuoi.mid(4, 4),
                           QStringLiteral("substr(matk, 1, 3) = ?"),
                           chitiet ? QStringLiteral("tenkho,tenvtts,masovtts,dongia,donvitinh,matk") : QStringLiteral("tenvtts,donvitinh"),
                           loi, {tk}))
        return false;
    // Must count what Datbaocaosovattu binds for book 33: one opening line for each summary row
    // plus the movements of the period, so 4 summary rows and 10 movements make 14.
    const QVariant n = chitiet
        ? tc.scalar(QStringLiteral("SELECT (SELECT count(*) FROM tonghopvattuHH) + (SELECT count(*) FROM vattuHH"
                                   " WHERE ngayctchuan COLLATE BINARY BETWEEN ? AND ? AND substr(matk, 1, 3) = ?)"),
                    {dk.ngaydau, dk.ngaycuoi, tk})
        : tc.scalar(QStringLiteral("SELECT count(*) FROM tonghopvattuHH"));
    if (!n.isValid())
        return fail(loi, tc.lastError());
    *sodong = n.toLongLong();
    return true;
}

bool Datbaocaosovattu(ReportControl &r, const DieukienSo &dk, const KetquaSo &kq, const ThongtinIn &tt,
                      const LuachonIn &lc)
{
    const qint16 m = dk.maso;
    Modauin(r, tt, lc);
    const QString file = m == maso::Sokho ? QStringLiteral("brsokho.rpt")
        : m == maso::Chitietvattu         ? QStringLiteral("brsochitietvattuhh2.rpt")
                                          : QStringLiteral("brsothopvattuhh2.rpt");
    r.setReportFileName(app().Thumucchuongtrinh + QStringLiteral("/report/") + file);
    r.setWindowTitle(m == maso::Sokho ? QStringLiteral("So kho vat tu hang hoa")
                     : m == maso::Chitietvattu ? QStringLiteral("So chi tiet vat lieu, hang hoa")
                                               : QStringLiteral("Bang tong hop chi tiet vat lieu, hang hoa"));
    // Without the template nothing further is set, so the report has no formulas or rows bound by
    // this call.
    if (!r.testTemplate())
        return false;
    const QString kyin = lc.Tenkyin.trimmed();
    Datnguoiky(r, tt);
    if (m == maso::Sokho) {
        // Formulas are set by position, and the positions differ: book 32 has the opening balance
        // at 0 and the period at 1, while the other two have the period at 0.
        r.setFormula(0, QStringLiteral("sodudaukyvnd = ") + sochuan(kq.Sodudauvnd));
        r.setFormula(1, congthuc(QStringLiteral("tieudethoigian"), kyin));
        r.setFormula(2, congthuc(QStringLiteral("tieudedong3"), tieudeKho(dk)));
        QVariantList thamso;
        r.bindQuery(app().DulieuHT, Nguonsoquy(kq, m, &thamso), thamso);
        return true;
    }
    r.setFormula(0, congthuc(QStringLiteral("tieudethoigian"), kyin));
    r.setFormula(1, congthuc(QStringLiteral("lbltaikhoan"), QStringLiteral("Tài khoản ") + Tentaikhoanin(dk.taikhoan)));
    if (m == maso::Tonghopvattu) {
        r.bindQuery(app().DulieuTCCD, QStringLiteral("SELECT * FROM tonghopvattuHH ORDER BY tenvtts"));
        return true;
    }
    // The halves of the UNION ALL are matched by position, so a column added to one must be added
    // at the same place in the other. The opening rows carry an empty ngayctchuan, which sorts
    // before every date and puts them at the head of their item, and zeros as movements. The three
    // values follow the placeholders of the second half.
    r.bindQuery(app().DulieuTCCD,
                QStringLiteral("SELECT tenkho, tenvtts, masovtts, donvitinh, strdongia, 0 AS idct, 0 AS idchitietct,"
                               " 'Tồn đầu kỳ' AS diengiai, '' AS ngayct, '' AS ngayctchuan, '' AS sohieuct,"
                               " 0 AS soluongnhap, 0 AS SotienVNDnhap, 0 AS soluongxuat, 0 AS SotienVNDxuat,"
                               " soluongton AS Soluongton, sotienvndton AS SotienVNDton FROM tonghopvattuHH"
                               " UNION ALL SELECT tenkho, tenvtts, masovtts, donvitinh, strdongia, idct, IDchitietct,"
                               " diengiai, ngayct, ngayctchuan, sohieuct, soluongnhap, SotienVNDnhap, soluongxuat,"
                               " SotienVNDxuat, Soluongton, SotienVNDton FROM vattuHH"
                               " WHERE ngayctchuan COLLATE BINARY BETWEEN ? AND ? AND substr(matk, 1, 3) = ?"
                               " ORDER BY tenkho, tenvtts, ngayctchuan, idct, idchitietct"),
                {dk.ngaydau, dk.ngaycuoi, taikhoan3(dk)});
    return true;
}
