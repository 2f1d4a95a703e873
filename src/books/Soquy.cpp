/*
 * Builds the cash, bank and social-fund books in soquytienmat and supplies the statement that
 * prints them with running balances. The account summaries run first, and their opening sums and
 * carry figures are held in memory, because the period and the quarter use the same summary table.
 * One transaction then replaces the rows with the debit lines, the credit lines and the carry
 * rows. Opening balances travel to the report in KetquaSo, from which Nguonsoquy binds them. The
 * remaining functions renumber the rows in print order, empty the work tables and find the start
 * of a quarter.
 */
#include "books/Soquy.h"

#include "books/Sovattu.h"
#include "ledger/Laptonghoptaikhoan.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QDate>
#include <QVariantList>
#include <QVector>

namespace {

const QString kFinance = QStringLiteral("books_tc");
const QString kModau = QStringLiteral("Số dư đầu kỳ");

// An opening row of book 43 (one bound value: the description).
QString laMoDau()
{
    // The description alone is not enough, since a voucher line may carry the same text;
    // ghiChuyenso() leaves ngayct out of the rows it writes.
    return QStringLiteral("(diengiai = ? AND ngayct = '')");
}

// Book 43: a row that shows a fund balance (an opening row or a line with an
// amount; one bound value), and that balance, credit minus debit from the
// party's opening row (two bound values).
QString coSoduXahoi()
{
    return QStringLiteral("(%1 OR sotienvndno <> 0 OR sotienvndco <> 0)").arg(laMoDau());
}

// strsotienngoaiteno holds the party, so each party has its own running sum. The CASE in the
// ordering puts the opening row first, and its amounts are in the sotienngoaite columns. Opening
// credit 500, then a debit line of 200, gives 500 and 300. Carry rows add nothing, as their
// figures are in other columns; rowid last makes the order unique.
QString soduXahoi()
{
    return QStringLiteral("sum(CASE WHEN %1 THEN sotienngoaiteco - sotienngoaiteno ELSE sotienvndco - sotienvndno END) "
                          "OVER (PARTITION BY strsotienngoaiteno ORDER BY CASE WHEN %1 THEN 0 ELSE 1 END, ngayctchuan "
                          "COLLATE BINARY, sodudauky, chitietctid, rowid)")
        .arg(laMoDau());
}

// The columns of soquytienmat the cash, bank and social-fund books print.
const char *const kCotso =
    "ngaynhap, sodudauky, ngayct, ngayctchuan, sohieuct, sohieuctno, sohieuctco, tenphongban, tendoituong, diengiai, "
    "chitietctid, sotienvndno, strsotienvndno, sotienvndco, strsotienvndco, sotienngoaiteno, sotienngoaiteco, "
    "strsotienngoaiteno, strsotienngoaiteco, strtygia, tkgoc, sotienvndduno, sotienvndduco, sotienngoaiteduno, "
    "sotienngoaiteduco, tennganhang";

bool fail(QString *loi, const QString &text)
{
    if (loi)
        *loi = text;
    return false;
}

// Account prefix of a book; an empty result makes run() refuse the book. The pair for book 43 is a
// list for the summary call, while trich() tests those two accounts with its own IN.
QString taikhoanSo(qint16 maso)
{
    switch (maso) {
    case maso::Quytienmatvnd: return QStringLiteral("1111");
    case maso::Quytienmatnt: return QStringLiteral("1112");
    case maso::Tienguivnd: return QStringLiteral("1121");
    case maso::Tienguint: return QStringLiteral("1122");
    case maso::Quyxahoi: return QStringLiteral("4624,6624");
    default: return {};
    }
}

// The three groups overlap: Tienguint is both a bank and a foreign-currency book, and Tienguivnd
// is a bank book with carry rows.
bool coNganhang(qint16 m) { return m == maso::Tienguivnd || m == maso::Tienguint; }
bool coNgoaite(qint16 m) { return m == maso::Quytienmatnt || m == maso::Tienguint; }
bool coChuyenso(qint16 m) { return m == maso::Quytienmatvnd || m == maso::Tienguivnd || m == maso::Quyxahoi; }

// One build of one book. It keeps references to the conditions and the result, so both must
// outlive it.
class Builder {
public:
    Builder(const DieukienSo &dk, KetquaSo &kq) : m_dk(dk), m_kq(kq), m_db(app().DulieuHT) {}

    // The summaries come before the finance file is attached and before the rows' transaction, so
    // a failure there leaves the old rows of soquytienmat in place.
    bool run(QString *loi)
    {
        if (!taikhoanSo(m_dk.maso).size())
            return fail(loi, QStringLiteral("Sổ không có trong danh sách"));
        // Dates are eight-character yyyyMMdd text; the string comparisons further on depend on
        // that length.
        if (m_dk.ngaydau.size() != 8 || m_dk.ngaycuoi.size() != 8)
            return fail(loi, QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!"));
        // The account summaries run first, each in its own transaction; their
        // figures are kept here and written with the rows.
        Lamviecnhanh(m_db);
        if (!soduDauky(loi) || !chuyenQuy(loi))
            return false;
        if (!app().DulieuTCCD.isOpen() || !m_db.isOpen())
            return fail(loi, QStringLiteral("Dữ liệu chưa được mở"));
        if (!m_db.attach(app().DulieuTCCD.path(), kFinance))
            return fail(loi, m_db.lastError());
        bool ok = false;
        {
            // demDong() comes last before the commit because it needs the final row count and, for
            // book 43, all the rows. The block ends the transaction before the detach, as SQLite
            // does not detach a database that an open transaction is using.
            Transaction t(m_db);
            ok = t.isActive() && m_db.exec(QStringLiteral("DELETE FROM soquytienmat")) && trich(true)
                && trich(false) && ghiChuyenso() && demDong() && t.commit();
            // The error text is read before the detach, which could replace it.
            if (!ok && loi)
                *loi = m_db.lastError();
        }
        m_db.detach(kFinance);
        return ok;
    }

private:
    // Each call rebuilds tonghoptaikhoan, so the caller must take its figures before the next
    // call. The party and unit filters go to the summary for book 43 alone, and only when
    // theoDoituong is set; for the other books they act on the voucher lines in trich().
    bool tonghop(const QString &tu, const QString &den, bool theoDoituong, QString *loi)
    {
        const qint16 m = m_dk.maso;
        QString nhom;
        if (m == maso::Tienguivnd || m == maso::Tienguint)
            nhom = QStringLiteral("matk, shtaikhoannganhang");
        else if (m == maso::Quytienmatnt)
            nhom = QStringLiteral("matk, loaitien");
        else if (m == maso::Quyxahoi)
            nhom = QStringLiteral("matk,tendoituong");
        const bool loc = m == maso::Quyxahoi && theoDoituong;
        return Laptonghoptaikhoan(tu, den, taikhoanSo(m), coNganhang(m) ? m_dk.taikhoannganhang : QString(),
                                  m == maso::Quytienmatnt ? m_dk.loaitien : QString(),
                                  loc && m_dk.locDoituong ? m_dk.doituong.trimmed() : QString(),
                                  loc && m_dk.locPhongban ? m_dk.phongban.trimmed() : QString(), {}, {}, nhom, 0, loi);
    }

    // Test of the summary rows that belong to the book.
    QString locTonghop(QVariantList &p) const
    {
        const qint16 m = m_dk.maso;
        // tonghop() has already limited the summary to the accounts of book 43, so every row
        // counts.
        if (m == maso::Quyxahoi)
            return QStringLiteral("1");
        // The same condition is used on the summary and on sodudaunam, so both need these column
        // names. Values are added to p in the order of their question marks.
        QString w = QStringLiteral("substr(matk, 1, 4) = ?");
        p << taikhoanSo(m);
        if (coNganhang(m)) {
            w += QStringLiteral(" AND SHtaikhoannganhang = ?");
            p << m_dk.taikhoannganhang;
        }
        if (m == maso::Quytienmatnt) {
            w += QStringLiteral(" AND loaitien = ?");
            p << m_dk.loaitien;
        }
        return w;
    }

    // The statement must give four sums in this order: debit and credit in VND, then debit and
    // credit in foreign currency. Debit 700 and credit 200 give a balance of 500.
    bool docSodu(Database &db, const QString &sql, const QVariantList &p, QString *loi)
    {
        QSqlQuery q = db.query(sql, p);
        if (!q.isActive())
            return fail(loi, db.lastError());
        if (q.next()) {
            // A negative sum counts as 0, and so does the NULL that sum() gives when no row
            // matches.
            auto duong = [&](int i) { return qMax<qint64>(0, q.value(i).toLongLong()); };
            m_kq.Dunodauvnd = duong(0);
            m_kq.Ducodauvnd = duong(1);
            m_kq.Dunodaunt = duong(2);
            m_kq.Ducodaunt = duong(3);
        }
        m_kq.Sodudauvnd = m_kq.Dunodauvnd - m_kq.Ducodauvnd;
        m_kq.Sodudaunt = m_kq.Dunodaunt - m_kq.Ducodaunt;
        return true;
    }

    // Opening sums and the carry rows of the period.
    bool soduDauky(QString *loi)
    {
        const qint16 m = m_dk.maso;
        // True when the period starts on 1 January of the working year; the opening then comes
        // straight from sodudaunam, except for book 43.
        const bool daunam = m_dk.ngaydau == app().Niendo + QStringLiteral("0101");
        QVariantList p;
        const QString w = locTonghop(p);
        // The foreign-currency books keep the debit and credit sums apart, without netting, and
        // have no carry rows, so this one query is all they need.
        if (coNgoaite(m) && daunam)
            return docSodu(app().DulieuTCCD,
                           QStringLiteral("SELECT sum(sodudaunamvndno), sum(sodudaunamvndco), sum(sodudaunamngoaiteno), "
                                          "sum(sodudaunamngoaiteco) FROM sodudaunam WHERE ")
                               + w,
                           p, loi);
        if (daunam && m != maso::Quyxahoi) {
            // Nothing moved before 1 January: the opening balances, netted on
            // the side of the VND balance as the account summary does, and an
            // empty carry row when the account has any.
            QSqlQuery q = app().DulieuTCCD.query(
                QStringLiteral("SELECT count(*), sum(sodudaunamvndno - sodudaunamvndco), sum(sodudaunamngoaiteno - "
                               "sodudaunamngoaiteco) FROM sodudaunam WHERE ")
                    + w,
                p);
            if (!q.isActive() || !q.next())
                return fail(loi, app().DulieuTCCD.lastError());
            // Foreign currency follows the side of the VND balance: -300 VND with -20 gives
            // credits of 300 and 20, while 300 VND with -20 gives a debit of 300 and no foreign
            // amount.
            const qint64 vnd = q.value(1).toLongLong(), nt = q.value(2).toLongLong();
            m_kq.Dunodauvnd = qMax<qint64>(0, vnd);
            m_kq.Ducodauvnd = qMax<qint64>(0, -vnd);
            m_kq.Dunodaunt = vnd >= 0 ? qMax<qint64>(0, nt) : 0;
            m_kq.Ducodaunt = vnd < 0 ? qMax<qint64>(0, -nt) : 0;
            m_kq.Sodudauvnd = m_kq.Dunodauvnd - m_kq.Ducodauvnd;
            m_kq.Sodudaunt = m_kq.Dunodaunt - m_kq.Ducodaunt;
            // The count tells an account whose balances net to 0 from one without any opening row;
            // the latter gets no carry row.
            if (q.value(0).toLongLong() > 0)
                m_chuyen.append({QString(), 0, 0});
            return true;
        }
        // Books 3 to 6 read only the opening and the movements before the
        // period, which the first day alone gives; book 43 keeps a row for
        // every party that moves in the period.
        if (!tonghop(m_dk.ngaydau, m == maso::Quyxahoi ? m_dk.ngaycuoi : m_dk.ngaydau, true, loi))
            return false;
        // Book 43 has no single opening balance here: its openings are kept per party below, and
        // demDong() sets its balance from the finished rows.
        if (m != maso::Quyxahoi
            && !docSodu(m_db,
                        QStringLiteral("SELECT sum(sodudaukyvndno), sum(sodudaukyvndco), sum(sodudaukyngoaiteno), "
                                       "sum(sodudaukyngoaiteco) FROM tonghoptaikhoan WHERE ")
                            + w,
                        p, loi))
            return false;
        if (!coChuyenso(m))
            return true;
        // Two readings of the same summary, one row per party in each: the opening balances go to
        // m_modau, the movements before the period to m_chuyen.
        if (m == maso::Quyxahoi) {
            if (!giu(QStringLiteral("SELECT tendoituong, sum(sodudaukyvndno), sum(sodudaukyvndco) FROM tonghoptaikhoan "
                                    "GROUP BY tendoituong"),
                     {}, m_modau, loi))
                return false;
            return giu(QStringLiteral("SELECT tendoituong, sum(Sophatsinhdaukyvndno), sum(Sophatsinhdaukyvndco) "
                                      "FROM tonghoptaikhoan GROUP BY tendoituong"),
                       {}, m_chuyen, loi);
        }
        QVariantList pn;
        const QString wn = coNganhang(m) ? QStringLiteral("SHtaikhoannganhang = ?") : QStringLiteral("1");
        if (coNganhang(m))
            pn << m_dk.taikhoannganhang;
        // The empty text stands in the party's place, because giu() expects party, debit and
        // credit in that order.
        return giu(QStringLiteral("SELECT '', Sophatsinhdaukyvndno, Sophatsinhdaukyvndco FROM tonghoptaikhoan WHERE ") + wn,
                   pn, m_chuyen, loi);
    }

    // Movements from the start of the period's quarter to the day before it.
    bool chuyenQuy(QString *loi)
    {
        if (!coChuyenso(m_dk.maso))
            return true;
        // For a period from 20240515 the quarter part runs from 20240401 to 20240514.
        const QString dauquy = Ngaydauquy(m_dk.ngaydau);
        const QDate dau = QDate::fromString(m_dk.ngaydau, QStringLiteral("yyyyMMdd"));
        const QString truocky = dau.isValid() ? dau.addDays(-1).toString(QStringLiteral("yyyyMMdd")) : QString();
        // A period that starts on the first day of a quarter has nothing before it: for 20240401
        // the day before is 20240331, which is less than the quarter's start, so no quarter rows
        // are kept.
        if (dauquy.isEmpty() || truocky.isEmpty() || dauquy > truocky)
            return true;
        // This replaces the summary that soduDauky() worked from, so the two calls in run() cannot
        // change places.
        if (!tonghop(dauquy, truocky, false, loi))
            return false;
        if (m_dk.maso == maso::Quyxahoi)
            return giu(QStringLiteral("SELECT tendoituong, sum(Sophatsinhvndno), sum(Sophatsinhvndco) FROM tonghoptaikhoan "
                                      "GROUP BY tendoituong"),
                       {}, m_quy, loi);
        QVariantList pn;
        const QString wn = coNganhang(m_dk.maso) ? QStringLiteral("SHtaikhoannganhang = ?") : QStringLiteral("1");
        if (coNganhang(m_dk.maso))
            pn << m_dk.taikhoannganhang;
        return giu(QStringLiteral("SELECT '', Sophatsinhvndno, Sophatsinhvndco FROM tonghoptaikhoan WHERE ") + wn, pn,
                   m_quy, loi);
    }

    // One carry or opening row waiting to be written: the party (empty outside book 43), the debit
    // and the credit.
    struct Dongso {
        QString doituong;
        qint64 no, co;
    };

    // Adds to out without clearing it and copies the rows into memory, where they survive the next
    // summary.
    bool giu(const QString &sql, const QVariantList &p, QVector<Dongso> &out, QString *loi)
    {
        QSqlQuery q = m_db.query(sql, p);
        if (!q.isActive())
            return fail(loi, m_db.lastError());
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong()});
        return true;
    }

    // One side of the voucher-line extraction.
    bool trich(bool no)
    {
        const qint16 m = m_dk.maso;
        // ben is the suffix of the side being read and doi that of the counter side. A line with
        // both accounts in the book is read by both calls and gives two rows, one debit and one
        // credit.
        const QString ben = no ? QStringLiteral("no") : QStringLiteral("co");
        const QString doi = no ? QStringLiteral("co") : QStringLiteral("no");
        QStringList cot = {QStringLiteral("ngaynhap"), QStringLiteral("sodudauky"), QStringLiteral("ngayct"),
                           QStringLiteral("ngayctchuan"), QStringLiteral("sohieuct")};
        // Here sodudauky holds IDloaict, not a balance; it is the second sort key after the date
        // in the printed order.
        QStringList gt = {QStringLiteral("h.Ngaynhap"), QStringLiteral("h.IDloaict"), QStringLiteral("h.ngayct"),
                          QStringLiteral("h.ngayctchuan"), QStringLiteral("h.sohieuct")};
        // Adds a column and its value together, since the INSERT pairs the two lists by position.
        auto them = [&](const QString &c, const QString &v) {
            cot << c;
            gt << v;
        };
        if (!coNganhang(m))
            them(QStringLiteral("sohieuct") + ben, QStringLiteral("h.sohieuct"));
        if (m_dk.locPhongban)
            them(QStringLiteral("tenphongban"), QStringLiteral("l.Tenphongban") + ben);
        if (m_dk.locDoituong)
            them(QStringLiteral("tendoituong"), QStringLiteral("l.Tendoituong") + ben);
        them(QStringLiteral("diengiai"), QStringLiteral("l.Diengiai"));
        them(QStringLiteral("chitietctid"), QStringLiteral("l.chitietctid"));
        them(QStringLiteral("sotienvnd") + ben, QStringLiteral("l.Sotienvnd"));
        them(QStringLiteral("strsotienvnd") + ben, QStringLiteral("l.Strsotienvnd"));
        // The foreign-currency books take strtygia from the line; books 5 and 43 use the same
        // column for the counter account.
        if (coNgoaite(m)) {
            them(QStringLiteral("sotienngoaite") + ben, QStringLiteral("l.Sotienngoaite"));
            them(QStringLiteral("strsotienngoaite") + ben, QStringLiteral("l.Strsotienngoaite"));
            them(QStringLiteral("strtygia"), QStringLiteral("l.strtygia"));
        } else if (m == maso::Tienguivnd || m == maso::Quyxahoi) {
            them(QStringLiteral("strtygia"), QStringLiteral("l.Matk") + doi);
        }
        // Filled whether or not the party box is ticked, because soduXahoi() separates the parties
        // by this column. Book 43 does not use it for foreign amounts, so the two uses do not
        // meet.
        if (m == maso::Quyxahoi)
            them(QStringLiteral("strsotienngoaiteno"), QStringLiteral("l.Tendoituong") + ben);
        them(QStringLiteral("tkgoc"), QStringLiteral("substr(l.Matk%1, 1, 3)").arg(ben));

        QVariantList p;
        QString w;
        if (m == maso::Quyxahoi) {
            w = QStringLiteral("substr(l.Matk%1, 1, 4) COLLATE BINARY IN ('4624', '6624')").arg(ben);
        } else {
            w = QStringLiteral("substr(l.Matk%1, 1, 4) = ? COLLATE BINARY").arg(ben);
            p << taikhoanSo(m);
        }
        w += QStringLiteral(" AND h.ngayctchuan COLLATE BINARY BETWEEN ? AND ?");
        p << m_dk.ngaydau << m_dk.ngaycuoi;
        if (coNganhang(m)) {
            w += QStringLiteral(" AND l.SHtaikhoannganhang%1 = ?").arg(ben);
            p << m_dk.taikhoannganhang;
        }
        // A ticked box with blank text adds the party column above but no filter. The test is on
        // the side being read, not on either side.
        if (m_dk.locDoituong && !m_dk.doituong.trimmed().isEmpty()) {
            w += QStringLiteral(" AND l.Tendoituong%1 LIKE ? ESCAPE '\\'").arg(ben);
            p << likeContains(m_dk.doituong);
        }
        if (m_dk.locPhongban && !m_dk.phongban.trimmed().isEmpty()) {
            w += QStringLiteral(" AND l.Tenphongban%1 LIKE ? ESCAPE '\\'").arg(ben);
            p << likeContains(m_dk.phongban);
        }
        if (m == maso::Quytienmatnt && !m_dk.loaitien.isEmpty()) {
            w += QStringLiteral(" AND l.Loaitien = ?");
            p << m_dk.loaitien;
        }
        // Without coalesce, a NULL IDnganhangno would make the comparison NULL, and WHERE would
        // drop the line.
        if (m_dk.boKetchuyen)
            w += QStringLiteral(" AND coalesce(l.IDnganhangno, 0) <> 9999");
        // dem() must follow the insert at once, as it asks for the row count of the last change.
        return m_db.exec(QStringLiteral("INSERT INTO soquytienmat (%1) SELECT %2 FROM %3.chitietct l "
                                        "JOIN %3.chungtu h ON h.id = l.idct WHERE %4")
                             .arg(cot.join(QLatin1String(", ")), gt.join(QLatin1String(", ")), kFinance, w),
                         p)
            && dem();
    }

    bool ghiChuyenso()
    {
        const qint16 m = m_dk.maso;
        // The value matches the three-character tkgoc that trich() stores with the lines. The last
        // case serves Quytienmatvnd; the foreign-currency books have no rows to write here.
        const QString tkgoc = m == maso::Quyxahoi ? QStringLiteral("462")
            : m == maso::Tienguivnd               ? QStringLiteral("112")
                                                  : QStringLiteral("111");
        auto ghi = [&](const QVector<Dongso> &rows, const QString &cotno, const QString &cotco, const QString &dien,
                       bool moDau) {
            // Each row is dated the first day of the period, which also keeps it within the
            // report's test for a non-empty ngayctchuan.
            for (const Dongso &r : rows) {
                QStringList cot = {QStringLiteral("ngayctchuan"), QStringLiteral("tkgoc"), QStringLiteral("diengiai"),
                                   cotno, cotco};
                QVariantList p = {m_dk.ngaydau, tkgoc, dien, r.no, r.co};
                // For book 43 the carry rows need their party too, so that they fall into that
                // party's partition.
                if (m == maso::Quyxahoi || moDau) {
                    cot << QStringLiteral("strsotienngoaiteno");
                    p << r.doituong;
                }
                if (!m_db.exec(QStringLiteral("INSERT INTO soquytienmat (%1) VALUES (%2)")
                                   .arg(cot.join(QLatin1String(", ")),
                                        QStringList(p.size(), QStringLiteral("?")).join(QLatin1String(", "))),
                               p)
                    || !dem())
                    return false;
            }
            return true;
        };
        // Carry rows have no description: only the opening rows of book 43
        // carry "Số dư đầu kỳ", so the fund balance restarts only there.
        return ghi(m_modau, QStringLiteral("sotienngoaiteno"), QStringLiteral("sotienngoaiteco"), kModau, true)
            && ghi(m_chuyen, QStringLiteral("sotienvndduno"), QStringLiteral("sotienvndduco"), QString(), false)
            && ghi(m_quy, QStringLiteral("sotienngoaiteduno"), QStringLiteral("sotienngoaiteduco"), QString(), false);
    }

    // Counts the rows the last insert wrote; each has its date.
    bool dem()
    {
        // SQLite's changes() covers the latest insert, update or delete on this connection, so no
        // other write may come between the insert and this call.
        const QVariant n = m_db.scalar(QStringLiteral("SELECT changes()"));
        m_kq.sodong += n.toLongLong();
        return n.isValid();
    }

    bool demDong()
    {
        // No rows but a non-zero opening: one row with just a date is written, so that the report
        // has something to print the balance on.
        if (m_kq.sodong == 0 && !m_kq.rong()) {
            if (!m_db.exec(QStringLiteral("INSERT INTO soquytienmat (ngayctchuan) VALUES (?)"), {m_dk.ngaydau}))
                return false;
            m_kq.sodong = 1;
        }
        if (m_dk.maso == maso::Quyxahoi) {
            // The fund balance after the last printed row that shows one.
            QSqlQuery q = m_db.query(
                QStringLiteral("SELECT soduvnd FROM (SELECT tendoituong, ngayctchuan, sodudauky, chitietctid, rowid AS "
                               "r, %1 AS thuc, %2 AS soduvnd FROM soquytienmat WHERE ngayctchuan <> '') WHERE thuc "
                               "ORDER BY tendoituong DESC, ngayctchuan COLLATE BINARY DESC, sodudauky DESC, chitietctid "
                               "DESC, r DESC LIMIT 1")
                    .arg(coSoduXahoi(), soduXahoi()),
                {kModau, kModau, kModau});
            if (!q.isActive())
                return false;
            // For book 43 this field carries the balance after the last such row, not an opening
            // one; it is 0 when there is none.
            m_kq.Sodudauvnd = q.next() ? q.value(0).toLongLong() : 0;
        }
        return true;
    }

    const DieukienSo &m_dk;
    KetquaSo &m_kq;
    Database &m_db;
    // Filled before the transaction and written by ghiChuyenso(): opening rows (book 43 only),
    // movements before the period, movements of the quarter so far.
    QVector<Dongso> m_modau, m_chuyen, m_quy;
};

} // namespace

// Debit and credit are tested apart from their difference: 500 against 500 nets to 0 but still
// counts as content.
bool KetquaSo::rong() const
{
    return sodong == 0 && Dunodauvnd == 0 && Ducodauvnd == 0 && Sodudauvnd == 0 && Dunodaunt == 0 && Ducodaunt == 0
        && Sodudaunt == 0;
}

// Builds into a local result and copies it on success, so *kq keeps its old value on failure. kq
// may be null.
bool Lapsoquy(const DieukienSo &dk, KetquaSo *kq, QString *loi)
{
    KetquaSo kqua;
    Builder b(dk, kqua);
    if (!b.run(loi))
        return false;
    if (kq)
        *kq = kqua;
    return true;
}

// kq must come from the build that wrote the rows, since its opening balances are bound into the
// running sums. thamso must not be null, and its values follow the order of the question marks.
QString Nguonsoquy(const KetquaSo &kq, qint16 m, QVariantList *thamso)
{
    const QString thutu = QStringLiteral("ngayctchuan COLLATE BINARY, sodudauky, chitietctid, rowid");
    QString sodu;
    if (m == maso::Quyxahoi) {
        // Fund balance: credit minus debit, from each party's opening row; the
        // carry rows show none.
        sodu = QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END AS soduvnd").arg(coSoduXahoi(), soduXahoi());
        *thamso = {kModau, kModau, kModau};
    } else if (m == maso::Quytienmatnt || m == maso::Tienguint) {
        // With an opening of 1000, a debit of 200 and then a credit of 50 show 1200 and 1150; the
        // foreign amount runs the same way from its own opening.
        sodu = QStringLiteral("? + sum(sotienvndno - sotienvndco) OVER w AS soduvnd, ? + sum(sotienngoaiteno - "
                              "sotienngoaiteco) OVER w AS sodungoaite");
        *thamso = {kq.Sodudauvnd, kq.Sodudaunt};
    } else {
        // The carry rows show no balance.
        sodu = QStringLiteral("CASE WHEN sotienvndno + sotienvndco <> 0 THEN ? + sum(sotienvndno - sotienvndco) OVER "
                              "w ELSE 0 END AS soduvnd");
        *thamso = {kq.Sodudauvnd};
    }
    // Here tennganhang separates the items, and sotienngoaiteduno on each row is that item's stock
    // at the start: 10, then 4 in and 6 out, shows 14 and 8.
    if (m == maso::Sokho)   // each item's stock after the line, from its stock at the start
        sodu += QStringLiteral(", sotienngoaiteduno + sum(sotienngoaiteno - sotienngoaiteco) OVER (PARTITION BY "
                               "tennganhang ORDER BY %1) AS sodungoaite")
                    .arg(thutu);
    else if (m != maso::Quytienmatnt && m != maso::Tienguint)
        sodu += QStringLiteral(", 0 AS sodungoaite");
    // Book 43 is sorted by tendoituong before the date. Rows without ngayctchuan are left out
    // before the window sums are taken.
    return QStringLiteral("SELECT %1, %2 FROM soquytienmat WHERE ngayctchuan <> '' WINDOW w AS (ORDER BY %3) ORDER BY %4")
        .arg(QLatin1String(kCotso), sodu, thutu, m == maso::Quyxahoi ? QStringLiteral("tendoituong, ") + thutu : thutu);
}

// Numbers the rows 1, 2, 3 in the order Nguonsoquy uses for the books not grouped by party. The
// numbers are computed in the subquery from the old values, and they rise with that order, so
// later sorting by chitietctid keeps it. After this, chitietctid no longer holds the voucher
// line's own value.
bool Danhsothututsoquy(QString *loi)
{
    Database &db = app().DulieuHT;
    if (db.exec(QStringLiteral("UPDATE soquytienmat SET chitietctid = w.n FROM (SELECT rowid AS r, row_number() OVER "
                               "(ORDER BY ngayctchuan COLLATE BINARY, sodudauky, chitietctid, rowid) AS n FROM soquytienmat) w "
                               "WHERE soquytienmat.rowid = w.r")))
        return true;
    return fail(loi, db.lastError());
}

// Empties the book rows and the summaries together. Nguonsoquy then has nothing to print and
// Doicotnhatky no summary to read, so the report must be finished first. A failed delete returns
// before the commit.
bool Xoabangtamso(QString *loi)
{
    Database &db = app().DulieuHT;
    Transaction t(db);
    for (const char *bang : {"soquytienmat", "sodusoquytienmat", "tonghoptaikhoan", "tonghoptaikhoantemp"})
        if (!db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(bang)))
            return fail(loi, db.lastError());
    if (!t.commit())
        return fail(loi, db.lastError());
    return true;
}

// Works on yyyyMMdd text: "20240515" gives "20240401". Month and day are compared as text with the
// quarter's limits, not checked against the calendar, so "20240231" still gives "20240101".
QString Ngaydauquy(const QString &ngay)
{
    if (ngay.size() != 8)
        return {};
    const QString nam = ngay.left(4), md = ngay.mid(4);
    if (md >= QLatin1String("0101") && md <= QLatin1String("0331"))
        return nam + QStringLiteral("0101");
    if (md >= QLatin1String("0401") && md <= QLatin1String("0630"))
        return nam + QStringLiteral("0401");
    if (md >= QLatin1String("0701") && md <= QLatin1String("0930"))
        return nam + QStringLiteral("0701");
    if (md >= QLatin1String("1001") && md <= QLatin1String("1231"))
        return nam + QStringLiteral("1001");
    // A month and day outside all four ranges, such as "1301", gives an empty text, which
    // chuyenQuy() takes as no quarter part.
    return {};
}
