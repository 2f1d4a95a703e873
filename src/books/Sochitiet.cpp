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

bool theoMuc(qint16 m) { return m == maso::ChitietMLNSCD || m == maso::ChitietMLNSNN || m == maso::ChiNSCQCD; }

class Builder {
public:
    Builder(const DieukienSo &dk, bool dungtk, KetquaChitiet &kq)
        : m_dk(dk), m_dungtk(dungtk), m_kq(kq), m_db(app().DulieuHT)
    {
        const bool nn = dk.maso == maso::ChitietMLNSNN;
        m_muc = nn ? QStringLiteral("mucnsnn") : QStringLiteral("mucnscd");
        m_tieumuc = nn ? QStringLiteral("tieumucnsnn") : QStringLiteral("tieumucnscd");
        m_doituong = theoMuc(dk.maso) ? QString() : Tenloc(dk.locDoituong, dk.doituong);
        m_phongban = theoMuc(dk.maso) ? QString() : Tenloc(dk.locPhongban, dk.phongban);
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
        if (m != maso::ChiNSCQCD && !tonghop(loi))
            return false;
        if (!m_db.attach(app().DulieuTCCD.path(), kTaichinh) || !m_db.attach(app().DulieuHTTK.path(), kDanhmuc))
            return fail(loi, m_db.lastError());
        bool ok = false;
        {
            Transaction t(m_db);
            ok = t.isActive() && chay(QStringLiteral("DELETE FROM soquytienmat")) && trich(true) && trich(false)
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
        const qint16 bo = m_dk.boKetchuyen && m != maso::Chitietngoaite && m != maso::ChitietMLNSNN ? -1 : 0;
        return Laptonghoptaikhoan(m_dk.ngaydau, m_dk.ngaycuoi, m_dk.taikhoan.trimmed(), {},
                                  m == maso::Chitietngoaite ? m_dk.loaitien : QString(), m_doituong.trimmed(),
                                  m_phongban.trimmed(), {}, them, nhom + QStringLiteral(",matk "), bo, loi);
    }

    // One side of the lines: the book's account on that side.
    bool trich(bool no)
    {
        const qint16 m = m_dk.maso;
        const QString ben = no ? QStringLiteral("no") : QStringLiteral("co");
        const QString doi = no ? QStringLiteral("co") : QStringLiteral("no");
        auto nhanCot = [&](const QString &cot) {
            // The book side's name, else the other side's.
            return QStringLiteral("CASE WHEN trim(coalesce(l.%1%2, '')) <> '' THEN l.%1%2 ELSE coalesce(l.%1%3, '') END")
                .arg(cot, ben, doi);
        };
        QStringList cot = {QStringLiteral("ngaynhap"), QStringLiteral("ngayct"), QStringLiteral("ngayctchuan"),
                           QStringLiteral("sohieuct"), QStringLiteral("sohieuctco"), QStringLiteral("diengiai"),
                           QStringLiteral("sodudauky"), QStringLiteral("sotienvnd") + ben};
        QStringList gt = {QStringLiteral("h.Ngaynhap"), QStringLiteral("h.ngayct"), QStringLiteral("h.ngayctchuan"),
                          QStringLiteral("h.sohieuct"), QStringLiteral("l.Matk") + doi, QStringLiteral("l.Diengiai"),
                          QStringLiteral("l.chitietctid"), QStringLiteral("l.Sotienvnd")};
        cot << QStringLiteral("tenphongban") << QStringLiteral("tendoituong");
        if (theoMuc(m)) {
            gt << QStringLiteral("l.") + m_muc << QStringLiteral("l.") + m_tieumuc;
        } else {
            gt << (m_phongban.isEmpty() ? QStringLiteral("''") : nhanCot(QStringLiteral("Tenphongban")))
               << (m_doituong.isEmpty() ? QStringLiteral("''") : nhanCot(QStringLiteral("Tendoituong")));
        }
        if (m == maso::Chitietngoaite) {
            cot << QStringLiteral("sotienngoaite") + ben << QStringLiteral("strsotienngoaite") + ben;
            gt << QStringLiteral("l.Sotienngoaite") << QStringLiteral("l.Strsotienngoaite");
        }
        QVariantList p;
        QString w;
        if (m == maso::ChiNSCQCD) {
            w = m_dungtk ? QStringLiteral("substr(l.Matk%1, 1, 3) = '661'").arg(ben)
                         : QStringLiteral("substr(l.Matk%1, 2, 2) = '61'").arg(ben);
        } else {
            w = QStringLiteral("substr(l.Matk%1, 1, ?) = ? COLLATE BINARY").arg(ben);
            p << m_dk.taikhoan.trimmed().size() << m_dk.taikhoan.trimmed();
        }
        w += QStringLiteral(" AND h.ngayctchuan COLLATE BINARY BETWEEN ? AND ?");
        p << m_dk.ngaydau << m_dk.ngaycuoi;
        if (theoMuc(m))
            w += QStringLiteral(" AND trim(coalesce(l.%1, '')) <> ''").arg(m_muc);
        auto loc = [&](const QString &cotloc, const QString &text) {
            if (text.trimmed().isEmpty())
                return;
            w += QStringLiteral(" AND (l.%1no LIKE ? ESCAPE '\\' OR l.%1co LIKE ? ESCAPE '\\')").arg(cotloc);
            p << likeContains(text.trimmed()) << likeContains(text.trimmed());
        };
        loc(QStringLiteral("Tendoituong"), m_doituong);
        loc(QStringLiteral("Tenphongban"), m_phongban);
        if (m == maso::Chitietngoaite && !m_dk.loaitien.isEmpty()) {
            w += QStringLiteral(" AND l.Loaitien = ?");
            p << m_dk.loaitien;
        }
        if (m_dk.boKetchuyen && m != maso::Chitietngoaite && m != maso::ChitietMLNSNN)
            w += QStringLiteral(" AND coalesce(l.IDnganhangno, 0) <> 9999");
        return chay(QStringLiteral("INSERT INTO soquytienmat (%1) SELECT %2 FROM %3.chitietct l JOIN %3.chungtu h ON "
                                   "h.id = l.idct WHERE %4")
                        .arg(cot.join(QLatin1String(", ")), gt.join(QLatin1String(", ")), kTaichinh, w),
                    p);
    }

    // An opening row per summary row of the book.
    bool modau()
    {
        const qint16 m = m_dk.maso;
        if (m == maso::ChiNSCQCD)
            return true;
        const bool nt = m == maso::Chitietngoaite;
        QString w;
        if (theoMuc(m))
            w = QStringLiteral("trim(%1) <> ''").arg(m_muc);
        else
            w = nt ? QStringLiteral("sodudaukyvndno + sodudaukyvndco + sodudaukyngoaiteno + sodudaukyngoaiteco + "
                                    "abs(Sophatsinhdaukyvndno) + abs(Sophatsinhdaukyvndco) <> 0")
                   : QStringLiteral("sodudaukyvndno + sodudaukyvndco + abs(Sophatsinhdaukyvndno) + "
                                    "abs(Sophatsinhdaukyvndco) <> 0");
        return chay(QStringLiteral(
                        "INSERT INTO soquytienmat (diengiai, ngayctchuan, sodudauky, tenphongban, tendoituong, "
                        "sotienngoaiteduno, sotienngoaiteduco, sotienvndduno, sotienvndduco) SELECT ?, ?, 0, %1, %2, %3, "
                        "sodudaukyvndno, sodudaukyvndco FROM tonghoptaikhoan WHERE %4")
                        .arg(theoMuc(m) ? m_muc : QStringLiteral("coalesce(tenphongban, '')"),
                             theoMuc(m) ? m_tieumuc : QStringLiteral("coalesce(tendoituong, '')"),
                             nt ? QStringLiteral("sodudaukyngoaiteno, sodudaukyngoaiteco")
                                : QStringLiteral("Sophatsinhdaukyvndno, Sophatsinhdaukyvndco"),
                             w),
                    {kModau, m_dk.ngaydau});
    }

    // Group labels: unit and party, or item and sub-item with their names.
    bool nhan()
    {
        if (!theoMuc(m_dk.maso)) {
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
        const QString ten = QStringLiteral("(SELECT trim(d.chitieu) FROM %1.%2 d WHERE d.muc = soquytienmat.tenphongban "
                                           "AND d.tieumuc = %3%4 ORDER BY d.id LIMIT 1)")
                                .arg(kDanhmuc, bang);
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
    QString m_muc, m_tieumuc, m_doituong, m_phongban;
};

} // namespace

bool laSochitiet(qint16 m)
{
    return m == maso::Chitiettaikhoan || m == maso::Chitietngoaite || m == maso::ChitietMLNSCD
        || m == maso::ChitietMLNSNN || m == maso::ChiNSCQCD;
}

bool Lapsochitiet(const DieukienSo &dk, KetquaChitiet *kq, QString *loi)
{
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
    const QString thutu = QStringLiteral("CASE WHEN ngayct = '' THEN 0 ELSE 1 END, ngayctchuan COLLATE BINARY, "
                                         "sodudauky, rowid");
    return QStringLiteral(
               "SELECT s.*, max(b, 0) AS soduno, max(-b, 0) AS soduco FROM (SELECT ngayct, ngayctchuan, sohieuct, "
               "sohieuctno, sohieuctco, diengiai, tenphongban, tendoituong, strsotienngoaiteno, strsotienngoaiteco, "
               "tennganhang, sotienvndno, sotienvndco, sotienngoaiteno, sotienngoaiteco, "
               "sotienvndduno, sotienvndduco, sotienngoaiteduno, sotienngoaiteduco, row_number() OVER (ORDER BY %1, %2) AS chitietctid, sum(sotienvndduno - sotienvndduco + "
               "sotienvndno - sotienvndco) OVER (PARTITION BY %1 ORDER BY %2) AS b FROM soquytienmat) s ORDER BY "
               "chitietctid")
        .arg(nhom, thutu);
}
