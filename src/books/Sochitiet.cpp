/*
 * Builds a detail book in soquytienmat: voucher lines grouped by unit and party or by budget item
 * and sub-item, with opening rows. Builder has the account summary computed, copies the lines,
 * adds opening rows from the summary, labels the groups and, for one book, reads year-to-date
 * totals. Nguonsochitiet then gives the print query with a running balance. That query depends on
 * rowid order and on the labels, so a change to how rows are written or labelled also changes its
 * order and balances.
 */
#include "books/Sochitiet.h"

#include "books/Sotonghop.h"
#include "ledger/Laptonghoptaikhoan.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QStringList>

namespace {

const QString kTaichinh = QStringLiteral("ct_tc");
const QString kDanhmuc = QStringLiteral("ct_dm");
const QString kModau = QStringLiteral("Số dư đầu kỳ");

bool fail(QString *loi, const QString &text)
{
    if (loi)
        *loi = text;
    return false;
}

// These books group by budget item and sub-item, stored in tenphongban and tendoituong; in the
// other books the same columns hold unit and party.
bool theoMuc(qint16 m) { return m == maso::ChitietMLNSCD || m == maso::ChitietMLNSNN || m == maso::ChiNSCQCD; }

class Builder {
public:
    Builder(const DieukienSo &dk, bool dungtk, KetquaChitiet &kq)
        : m_dk(dk), m_dungtk(dungtk), m_kq(kq), m_db(app().DulieuHT)
    {
        const bool nn = dk.maso == maso::ChitietMLNSNN;
        m_muc = nn ? QStringLiteral("mucnsnn") : QStringLiteral("mucnscd");
        m_tieumuc = nn ? QStringLiteral("tieumucnsnn") : QStringLiteral("tieumucnscd");
        // The summary entries of the vouchers ("In bút toán tổng hợp") of book
        // 8 are read without party or unit.
        const bool buttoan = dk.tonghop && dk.maso == maso::Chitiettaikhoan;
        m_bangchitiet = buttoan ? QStringLiteral("tonghopchitietct") : QStringLiteral("chitietct");
        // An empty name and a blank one differ. Grouping asks whether the name is empty, while the
        // filter uses the trimmed text, so a name of blanks alone groups without narrowing.
        m_doituong = theoMuc(dk.maso) || buttoan ? QString() : Tenloc(dk.locDoituong, dk.doituong);
        m_phongban = theoMuc(dk.maso) || buttoan ? QString() : Tenloc(dk.locPhongban, dk.phongban);
    }

    bool run(QString *loi)
    {
        const qint16 m = m_dk.maso;
        if (!laSochitiet(m))
            return fail(loi, QStringLiteral("Sổ không có trong danh sách"));
        if (m_dk.ngaydau.size() != 8 || m_dk.ngaycuoi.size() != 8)
            return fail(loi, QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!"));
        if (m != maso::ChiNSCQCD && m_dk.taikhoan.trimmed().isEmpty())
            return fail(loi, QStringLiteral("Cần phải chọn tài khoản để in sổ!"));
        Lamviecnhanh(m_db);
        // The summary must exist before modau and luyke read tonghoptaikhoan. It is computed
        // outside the transaction below, so a later failure does not roll it back.
        if (m != maso::ChiNSCQCD && !tonghop(loi))
            return false;
        if (!m_db.attach(app().DulieuTCCD.path(), kTaichinh) || !m_db.attach(app().DulieuHTTK.path(), kDanhmuc))
            return fail(loi, m_db.lastError());
        bool ok = false;
        {
            // The block closes the transaction before the detach calls, because SQLite does not
            // detach a database that an open one is using. modau looks at the lines trich wrote,
            // and nhan labels lines and opening rows together, so this order is fixed.
            Transaction t(m_db);
            ok = t.isActive() && chay(QStringLiteral("DELETE FROM soquytienmat")) && trich()
                && modau() && nhan() && luyke() && t.commit();
            if (!ok && loi)
                *loi = m_db.lastError();
        }
        m_db.detach(kTaichinh);
        m_db.detach(kDanhmuc);
        if (ok)
            m_kq.sodong = m_db.scalar(QStringLiteral("SELECT count(*) FROM soquytienmat")).toLongLong();
        return ok;
    }

private:
    bool chay(const QString &sql, const QVariantList &p = {}) { return m_db.exec(sql, p); }

    bool tonghop(QString *loi)
    {
        const qint16 m = m_dk.maso;
        QString nhom;
        if (!m_doituong.isEmpty())
            nhom += QStringLiteral(",tendoituong");
        if (!m_phongban.isEmpty())
            nhom += QStringLiteral(",tenphongban");
        QString them;
        if (theoMuc(m)) {
            nhom = QStringLiteral(" %1,%2").arg(m_muc, m_tieumuc);
            them = QStringLiteral(" and trim(%1)<>''").arg(m_muc);
        }
        // The condition is the same as for the 9999 test in chonBen. Both must change together, so
        // that summary and lines are drawn from the same entries.
        const qint16 bo = m_dk.boKetchuyen && m != maso::Chitietngoaite && m != maso::ChitietMLNSNN ? -1 : 0;
        return Laptonghoptaikhoan(m_dk.ngaydau, m_dk.ngaycuoi, m_dk.taikhoan.trimmed(), {},
                                  m == maso::Chitietngoaite ? m_dk.loaitien : QString(), m_doituong.trimmed(),
                                  m_phongban.trimmed(), {}, them, nhom + QStringLiteral(",matk "), bo, loi);
    }

    // The lines of the account, both sides in one statement, written in
    // print order: date, voucher type, voucher, line, the debit side first.
    bool trich()
    {
        QVariantList p;
        // Separate statements keep the bound values in SQL order, debit first; as arguments of one
        // call they could be evaluated in either order. The calls also fill m_cot, which the join
        // below reads.
        const QString no = chonBen(true, &p);
        const QString co = chonBen(false, &p);
        // UNION ALL keeps both rows of a line that has the account on each side. The sorted insert
        // into the emptied table gives rowids in print order, on which Nguonsochitiet relies.
        return chay(QStringLiteral("INSERT INTO soquytienmat (%1) SELECT %1 FROM (%2 UNION ALL %3) ORDER BY k1 COLLATE "
                                   "BINARY, k2, k3, k4, k5, k6, k7")
                        .arg(m_cot.join(QLatin1String(", ")), no, co),
                    p);
    }

    // One side of the lines: the book's account on that side. Both sides
    // give the same columns (m_cot) and the ordering keys k1 to k7.
    QString chonBen(bool no, QVariantList *p)
    {
        const qint16 m = m_dk.maso;
        const QString ben = no ? QStringLiteral("no") : QStringLiteral("co");
        const QString doi = no ? QStringLiteral("co") : QStringLiteral("no");
        // The unit or party of the book's side of the line.
        auto nhanCot = [&](const QString &cot) { return QStringLiteral("coalesce(l.%1%2, '')").arg(cot, ben); };
        // A value into the book side's column, the empty value into the other.
        const auto vaoBen = [&](const QString &gtri, const QString &cot, const QString &rong) {
            // The debit column comes first for both sides, since UNION ALL matches columns by
            // position. For an amount, the debit side gives l.Sotienvnd AS sotienvndno, 0 AS
            // sotienvndco; the credit side gives 0 and l.Sotienvnd.
            return no ? QStringLiteral("%1 AS %2no, %3 AS %2co").arg(gtri, cot, rong)
                      : QStringLiteral("%3 AS %2no, %1 AS %2co").arg(gtri, cot, rong);
        };
        // m_cot names the columns that gt selects, so a column added to one is needed in the
        // other. sohieuctco receives the account of the opposite side, and sodudauky the voucher
        // type.
        m_cot = QStringList{QStringLiteral("ngaynhap"), QStringLiteral("ngayct"), QStringLiteral("ngayctchuan"),
                            QStringLiteral("sohieuct"), QStringLiteral("sohieuctco"), QStringLiteral("diengiai"),
                            QStringLiteral("sodudauky"), QStringLiteral("chitietctid"), QStringLiteral("sotienvndno"),
                            QStringLiteral("sotienvndco"), QStringLiteral("tenphongban"), QStringLiteral("tendoituong")};
        QStringList gt = {QStringLiteral("coalesce(h.Ngaynhap, '') AS ngaynhap"),
                          QStringLiteral("coalesce(h.ngayct, '') AS ngayct"),
                          QStringLiteral("h.ngayctchuan AS ngayctchuan"),
                          QStringLiteral("coalesce(h.sohieuct, '') AS sohieuct"),
                          QStringLiteral("coalesce(l.Matk%1, '') AS sohieuctco").arg(doi),
                          QStringLiteral("coalesce(l.Diengiai, '') AS diengiai"),
                          QStringLiteral("h.IDloaict AS sodudauky"), QStringLiteral("l.chitietctid AS chitietctid"),
                          vaoBen(QStringLiteral("l.Sotienvnd"), QStringLiteral("sotienvnd"), QStringLiteral("0"))};
        if (theoMuc(m)) {
            gt << QStringLiteral("coalesce(l.%1, '') AS tenphongban").arg(m_muc)
               << QStringLiteral("coalesce(l.%1, '') AS tendoituong").arg(m_tieumuc);
        } else {
            // A name not grouped by is written as empty text, so it does not split the lines into
            // groups.
            gt << (m_phongban.isEmpty() ? QStringLiteral("''") : nhanCot(QStringLiteral("Tenphongban")))
                      + QStringLiteral(" AS tenphongban")
               << (m_doituong.isEmpty() ? QStringLiteral("''") : nhanCot(QStringLiteral("Tendoituong")))
                      + QStringLiteral(" AS tendoituong");
        }
        if (m == maso::Chitietngoaite) {
            m_cot << QStringLiteral("sotienngoaiteno") << QStringLiteral("sotienngoaiteco")
                  << QStringLiteral("strsotienngoaiteno") << QStringLiteral("strsotienngoaiteco");
            gt << vaoBen(QStringLiteral("l.Sotienngoaite"), QStringLiteral("sotienngoaite"), QStringLiteral("0"))
               << vaoBen(QStringLiteral("coalesce(l.Strsotienngoaite, '')"), QStringLiteral("strsotienngoaite"),
                         QStringLiteral("''"));
        }
        // k7 decides only between the two rows of a line with the account on both sides, where k1
        // to k6 are equal.
        gt << QStringLiteral("h.ngayctchuan AS k1, h.IDloaict AS k2, h.soct AS k3, h.id AS k4, l.chitietctid AS k5, "
                             "l.rowid AS k6, %1 AS k7")
                  .arg(no ? 0 : 1);
        QString w;
        // Account 6612 passes both tests; 4612 passes only the second, since its second and third
        // characters are 61 but its first three are 461.
        if (m == maso::ChiNSCQCD) {
            w = m_dungtk ? QStringLiteral("substr(l.Matk%1, 1, 3) = '661'").arg(ben)
                         : QStringLiteral("substr(l.Matk%1, 2, 2) = '61'").arg(ben);
        } else {
            // Prefix test: 112 also takes 1121. Values go into p as their placeholders are added
            // to w, and this order must be kept.
            w = QStringLiteral("substr(l.Matk%1, 1, ?) = ? COLLATE BINARY").arg(ben);
            *p << m_dk.taikhoan.trimmed().size() << m_dk.taikhoan.trimmed();
        }
        w += QStringLiteral(" AND h.ngayctchuan COLLATE BINARY BETWEEN ? AND ?");
        *p << m_dk.ngaydau << m_dk.ngaycuoi;
        if (theoMuc(m))
            w += QStringLiteral(" AND trim(coalesce(l.%1, '')) <> ''").arg(m_muc);
        auto loc = [&](const QString &cotloc, const QString &text) {
            if (text.trimmed().isEmpty())
                return;
            w += QStringLiteral(" AND l.%1%2 LIKE ? ESCAPE '\\'").arg(cotloc, ben);
            *p << likeContains(text.trimmed());
        };
        loc(QStringLiteral("Tendoituong"), m_doituong);
        loc(QStringLiteral("Tenphongban"), m_phongban);
        if (m == maso::Chitietngoaite && !m_dk.loaitien.isEmpty()) {
            w += QStringLiteral(" AND l.Loaitien = ?");
            *p << m_dk.loaitien;
        }
        // A null IDnganhangno counts as 0 and keeps the line; without coalesce the comparison
        // would be NULL and drop it.
        if (m_dk.boKetchuyen && m != maso::Chitietngoaite && m != maso::ChitietMLNSNN)
            w += QStringLiteral(" AND coalesce(l.IDnganhangno, 0) <> 9999");
        return QStringLiteral("SELECT %1 FROM %2.%3 l JOIN %2.chungtu h ON h.id = l.idct WHERE %4")
            .arg(gt.join(QLatin1String(", ")), kTaichinh, m_bangchitiet, w);
    }

    // An opening row "Số dư đầu kỳ" per summary row whose balance at the
    // period's start is not 0. Books 8 and 9 also keep, without its words,
    // a row for the movements since 1 January of a group that has lines in
    // the period and no opening balance: the year-to-date totals need them.
    bool modau()
    {
        const qint16 m = m_dk.maso;
        // No summary is computed for this book, so tonghoptaikhoan may hold rows of an earlier
        // one.
        if (m == maso::ChiNSCQCD)
            return true;
        const bool nt = m == maso::Chitietngoaite;
        QString codu, w;
        if (theoMuc(m)) {
            // w chooses the summary rows and codu decides which of them get the opening words. The
            // item books take every row with an item, even at a zero balance, and give it the
            // words.
            codu = QStringLiteral("1");
            w = QStringLiteral("trim(%1) <> ''").arg(m_muc);
        } else {
            codu = nt ? QStringLiteral("(sodudaukyvndno <> 0 OR sodudaukyvndco <> 0 OR sodudaukyngoaiteno <> 0 OR "
                                       "sodudaukyngoaiteco <> 0)")
                      : QStringLiteral("(sodudaukyvndno <> 0 OR sodudaukyvndco <> 0)");
            w = codu;
            // Not used for Chitietngoaite. The lines of the period are recognised by a filled
            // ngayct, so trich must have run before.
            if (!nt)
                w += QStringLiteral(" OR ((Sophatsinhdaukyvndno <> 0 OR Sophatsinhdaukyvndco <> 0) AND EXISTS (SELECT 1 "
                                    "FROM soquytienmat s WHERE s.ngayct <> '' AND s.tenphongban = coalesce(t.tenphongban, "
                                    "'') AND s.tendoituong = coalesce(t.tendoituong, '')))");
        }
        // Outside the foreign-currency book, sotienngoaiteduno and sotienngoaiteduco carry the
        // movements before the period instead of foreign balances. ngayct is left to its column
        // default, which must be empty text for opening rows to sort first in Nguonsochitiet.
        return chay(QStringLiteral(
                        "INSERT INTO soquytienmat (diengiai, ngayctchuan, sodudauky, tenphongban, tendoituong, "
                        "sotienngoaiteduno, sotienngoaiteduco, sotienvndduno, sotienvndduco) SELECT CASE WHEN %5 THEN ? "
                        "ELSE '' END, ?, 0, %1, %2, %3, sodudaukyvndno, sodudaukyvndco FROM tonghoptaikhoan t WHERE %4")
                        .arg(theoMuc(m) ? m_muc : QStringLiteral("coalesce(tenphongban, '')"),
                             theoMuc(m) ? m_tieumuc : QStringLiteral("coalesce(tendoituong, '')"),
                             nt ? QStringLiteral("sodudaukyngoaiteno, sodudaukyngoaiteco")
                                : QStringLiteral("Sophatsinhdaukyvndno, Sophatsinhdaukyvndco"),
                             w, codu),
                    {kModau, m_dk.ngaydau});
    }

    // Group labels: unit and party, or item and sub-item with their names.
    bool nhan()
    {
        if (!theoMuc(m_dk.maso)) {
            // The unit code is cut or padded to four characters: P1 with unit Kho gives P1, two
            // blanks, a hyphen and Kho. Four blanks stand in when codes are off or the unit has
            // none.
            const QString ma = m_dk.madonvi
                ? QStringLiteral("substr(coalesce((SELECT p.maphongban FROM %1.phongban p WHERE p.tenphongban = "
                                 "soquytienmat.tenphongban ORDER BY p.id LIMIT 1), '') || '    ', 1, 4)")
                      .arg(kDanhmuc)
                : QStringLiteral("'    '");
            return chay(QStringLiteral("UPDATE soquytienmat SET strsotienngoaiteco = tendoituong, sohieuctno = %1, "
                                       "strsotienngoaiteno = CASE WHEN tenphongban = '' THEN '' ELSE %1 || '-' || "
                                       "tenphongban END")
                            .arg(ma));
        }
        const bool nn = m_dk.maso == maso::ChitietMLNSNN;
        const QString bang = nn ? QStringLiteral("MLNSNN") : QStringLiteral("MLNSCD");
        const QString dung = nn ? QString() : QStringLiteral(" AND (d.ketoan > 0 OR d.ketoansnct > 0)");
        // A template filled in two passes: this arg call sets %1 and %2, the later ones set %3 and
        // %4, once with 00 for the item's name and once with the row's own sub-item.
        const QString ten = QStringLiteral("(SELECT trim(d.chitieu) FROM %1.%2 d WHERE d.muc = soquytienmat.tenphongban "
                                           "AND d.tieumuc = %3%4 ORDER BY d.id LIMIT 1)")
                                .arg(kDanhmuc, bang);
        // Two statements are needed: expressions in one UPDATE see the old column values, and the
        // labels are built from the names just stored.
        return chay(QStringLiteral("UPDATE soquytienmat SET tennganhang = coalesce(%1, ''), strsotienngoaiteco = "
                                   "coalesce(%2, '')")
                        .arg(ten.arg(QStringLiteral("'00'"), dung), ten.arg(QStringLiteral("soquytienmat.tendoituong"), dung)))
            && chay(QStringLiteral("UPDATE soquytienmat SET strsotienngoaiteno = 'Mục ' || trim(tenphongban) || ' : ' "
                                   "|| tennganhang, strsotienngoaiteco = 'Tiểu mục ' || trim(tendoituong) || ' : ' || "
                                   "strsotienngoaiteco"));
    }

    bool luyke()
    {
        if (m_dk.maso != maso::Chitiettaikhoan)
            return true;
        QSqlQuery q = m_db.query(QStringLiteral("SELECT sum(soluykevndno), sum(soluykevndco) FROM tonghoptaikhoan"));
        if (!q.isActive())
            return false;
        // Over an empty summary the sums are NULL, which toLongLong turns into 0.
        if (q.next()) {
            m_kq.Tongluykeno = q.value(0).toLongLong();
            m_kq.Tongluykeco = q.value(1).toLongLong();
        }
        return true;
    }

    const DieukienSo &m_dk;
    bool m_dungtk;
    KetquaChitiet &m_kq;
    Database &m_db;
    QString m_muc, m_tieumuc, m_doituong, m_phongban, m_bangchitiet;
    QStringList m_cot;
};

} // namespace

bool laSochitiet(qint16 m)
{
    return m == maso::Chitiettaikhoan || m == maso::Chitietngoaite || m == maso::ChitietMLNSCD
        || m == maso::ChitietMLNSNN || m == maso::ChiNSCQCD;
}

bool Lapsochitiet(const DieukienSo &dk, KetquaChitiet *kq, QString *loi)
{
    // The result is built in a local and copied out only on success, so a failed run leaves *kq
    // untouched.
    KetquaChitiet k;
    Builder b(dk, app().Dungtaikhoan, k);
    if (!b.run(loi))
        return false;
    if (kq)
        *kq = k;
    return true;
}

QString Nguonsochitiet()
{
    const QString nhom = QStringLiteral("strsotienngoaiteno, strsotienngoaiteco");
    // The lines were written in print order.
    const QString thutu = QStringLiteral("CASE WHEN ngayct = '' THEN 0 ELSE 1 END, ngayctchuan COLLATE BINARY, rowid");
    // b is the running balance of a group, opening included. An opening debit of 1000 followed by
    // a credit of 1500 gives b 1000, then -500, shown as soduno 1000, then soduco 500. rowid makes
    // the sort key unique; with ties the default window frame would give the tied rows the same
    // sum. row_number gives the print position under the name chitietctid.
    return QStringLiteral(
               "SELECT s.*, max(b, 0) AS soduno, max(-b, 0) AS soduco FROM (SELECT ngayct, ngayctchuan, sohieuct, "
               "sohieuctno, sohieuctco, diengiai, tenphongban, tendoituong, strsotienngoaiteno, strsotienngoaiteco, "
               "tennganhang, sotienvndno, sotienvndco, sotienngoaiteno, sotienngoaiteco, "
               "sotienvndduno, sotienvndduco, sotienngoaiteduno, sotienngoaiteduco, row_number() OVER (ORDER BY %1, %2) AS chitietctid, sum(sotienvndduno - sotienvndduco + "
               "sotienvndno - sotienvndco) OVER (PARTITION BY %1 ORDER BY %2) AS b FROM soquytienmat) s ORDER BY "
               "chitietctid")
        .arg(nhom, thutu);
}
