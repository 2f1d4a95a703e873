/*
 * Builds a spending or revenue book in the work table soquytienmat, spreading amounts over 15
 * columns by budget sub-item. SochiBuilder loads the year's opening balances and the voucher lines
 * as raw rows, settles the sub-item of each column, folds the rows dated before the period into
 * opening rows, and then fills the columns of the remaining lines. The steps share the table and
 * m_cot, so their order in run is fixed. Lapsochi is the entry point, and Nguonsochi gives the
 * query that reads the result.
 */
#include "books/Sochi.h"

#include "platform/text/Wildcard.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QSqlQuery>

namespace {

const QString kFinance = QStringLiteral("sochi_tc");
const QString kDanhmuc = QStringLiteral("sochi_dm");
const QString kModau = QStringLiteral("Số dư đầu kỳ");

// Keeps the first reason: a text already in *loi is not replaced.
bool fail(QString *loi, const QString &text)
{
    if (loi && loi->isEmpty())
        *loi = text;
    return false;
}

// Two digits with a leading zero, 3 giving 03; the text serves both as union sub-item code and as
// suffix of the TM and SODUTM columns.
QString soCot(int k)
{
    return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

// Keeps references to the conditions and the work database, so both must outlive it.
class SochiBuilder {
public:
    SochiBuilder(const DieukienSo &dk) : m_dk(dk), m_db(app().DulieuHT), m_nn(laSochiNSNN(dk.maso))
    {
        m_muc = m_nn ? QStringLiteral("mucNSNN") : QStringLiteral("mucNSCD");
        m_tieumuc = m_nn ? QStringLiteral("tieumucNSNN") : QStringLiteral("tieumucNSCD");
        switch (dk.maso) {
        case maso::Chiduan: m_tk = QStringLiteral("662"); break;
        case maso::Chikinhdoanh: m_tk = QStringLiteral("631"); break;
        case maso::Thusunghiep: m_tk = QStringLiteral("511"); break;
        default: m_tk = QStringLiteral("661");
        }
        // For these two books dong reads from 1 January, so the part of the year before the period
        // reaches the opening row through voucher lines.
        m_tuDaunam = dk.maso == maso::ChiNSCD || dk.maso == maso::Thusunghiep;
        if (dk.locPhongban)
            m_nhom << QStringLiteral("tenphongban");
        if (dk.locDoituong)
            m_nhom << QStringLiteral("tendoituong");
        m_doituong = dk.locDoituong ? dk.doituong.trimmed() : QString();
        m_phongban = dk.locPhongban ? dk.phongban.trimmed() : QString();
    }

    bool run(QStringList *cot, qint64 *sodong, QString *loi)
    {
        if (m_dk.ngaydau.size() != 8 || m_dk.ngaycuoi.size() != 8)
            return fail(loi, QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!"));
        if (!app().DulieuTCCD.isOpen() || !app().DulieuHTTK.isOpen() || !m_db.isOpen())
            return fail(loi, QStringLiteral("Dữ liệu chưa được mở"));
        if (!m_db.attach(app().DulieuTCCD.path(), kFinance) || !m_db.attach(app().DulieuHTTK.path(), kDanhmuc))
            return fail(loi, m_db.lastError());
        bool ok = false;
        {
            // The inner block ends the transaction before the detach calls, since SQLite does not
            // detach a database that an open transaction is using. The chain stops at the first
            // failing step: cacCot needs the rows of sodunam and dong, and modau and phatsinh need
            // the columns of cacCot.
            Transaction t(m_db);
            ok = t.isActive() && m_db.exec(QStringLiteral("DELETE FROM soquytienmat"))
                && m_db.exec(QStringLiteral("DELETE FROM sodusoquytienmat")) && sodunam() && dong(true) && dong(false)
                && cacCot() && modau() && phatsinh() && tenmuc() && danhso() && t.commit();
            if (!ok)
                fail(loi, m_db.lastError());
        }
        m_db.detach(kFinance);
        m_db.detach(kDanhmuc);
        if (!ok)
            return false;
        if (cot)
            *cot = m_cot;
        if (sodong)
            *sodong = m_db.scalar(QStringLiteral("SELECT count(*) FROM soquytienmat")).toLongLong();
        return true;
    }

private:
    // A null item makes the test NULL, so the row is left out like one with a blank item. The
    // revenue book takes items 51 and 53 only.
    QString dieukienMuc(const QString &bang) const
    {
        if (m_dk.maso == maso::Thusunghiep)
            return QStringLiteral("trim(%1.mucNSCD) IN ('51', '53')").arg(bang);
        return QStringLiteral("trim(%1.%2) <> ''").arg(bang, m_muc);
    }

    // The year's opening balances of the account by item and sub-item. The
    // revenue book counts credit amounts only, so its debit openings add 0.
    bool sodunam()
    {
        if (m_dk.maso == maso::Thusunghiep)
            return true;
        // Each sum gets the date mark of ngayModau, which sorts below 1 January, so modau treats
        // it like any row before the period.
        QStringList cot = {m_muc, m_tieumuc};
        cot += m_nhom;
        return m_db.exec(QStringLiteral("INSERT INTO soquytienmat (%1, sotienvndno, ngayctchuan) SELECT %1, "
                                        "sum(sodudaunamvndno), ? FROM %2.sodudaunam s WHERE s.matk LIKE ? AND %3 "
                                        "GROUP BY %1")
                             .arg(cot.join(QLatin1String(", ")), kFinance, dieukienMuc(QStringLiteral("s"))),
                         {ngayModau(), m_tk + QLatin1Char('%')});
    }

    // Lines of the account on one side, signed: a credit to a spending
    // account reduces it; the revenue book takes credits, reductions negative.
    bool dong(bool no)
    {
        const QString ben = no ? QStringLiteral("no") : QStringLiteral("co");
        QString v;
        // On account 661 a debit of 500 and a credit of 120 give sotienvndno 500 and -120,
        // together 380; the credit row also keeps 120 in sotienvndco. In the revenue book a debit
        // line adds 0, and a credit of 120 counts as -120 when idNSCD is 1.
        if (m_dk.maso == maso::Thusunghiep)
            v = no ? QStringLiteral("0") : QStringLiteral("CASE WHEN l.idNSCD = 1 THEN -l.Sotienvnd ELSE l.Sotienvnd END");
        else
            v = no ? QStringLiteral("l.Sotienvnd") : QStringLiteral("-l.Sotienvnd");
        // The dates are eight-digit texts, so binary text comparison is also date order.
        QString w = QStringLiteral("l.Matk%1 LIKE ? AND h.ngayctchuan COLLATE BINARY BETWEEN ? AND ? AND %2")
                        .arg(ben, dieukienMuc(QStringLiteral("l")));
        QVariantList p = {m_tk + QLatin1Char('%'), m_tuDaunam ? app().Niendo + QStringLiteral("0101") : m_dk.ngaydau,
                          m_dk.ngaycuoi};
        if (!m_doituong.isEmpty()) {
            w += QStringLiteral(" AND l.Tendoituong%1 LIKE ? ESCAPE '\\'").arg(ben);
            p << likeContains(m_doituong);
        }
        if (!m_phongban.isEmpty()) {
            w += QStringLiteral(" AND l.Tenphongban%1 LIKE ? ESCAPE '\\'").arg(ben);
            p << likeContains(m_phongban);
        }
        // Here sodudauky takes the voucher type, a sort key for Nguonsochi, and sodungoaite takes
        // idNSCD.
        return m_db.exec(
            QStringLiteral("INSERT INTO soquytienmat (ngayct, ngayctchuan, sodudauky, sohieuct, chitietctid, diengiai, "
                           "matk%1, tennguonkinhphi, sodungoaite, mucnsnn, tieumucnsnn, mucnscd, tieumucnscd, tenphongban, "
                           "tendoituong, sotienvndno, sotienvndco, tkgoc) "
                           "SELECT h.ngayct, h.ngayctchuan, h.IDloaict, h.sohieuct, l.chitietctid, l.Diengiai, l.Matk%1, "
                           "l.tennguonkinhphi%1, coalesce(l.idNSCD, 0), l.MucNSNN, l.TieumucNSNN, l.MucNSCD, l.TieumucNSCD, "
                           "l.Tenphongban%1, l.Tendoituong%1, %2, %3, '' FROM %4.chitietct l JOIN %4.chungtu h ON h.id = "
                           "l.idct WHERE %5")
                .arg(ben, v, no || m_dk.maso == maso::Thusunghiep ? QStringLiteral("0") : QStringLiteral("l.Sotienvnd"),
                     kFinance, w),
            p);
    }

    // Sub-item of each analysis column.
    bool cacCot()
    {
        m_cot.clear();
        if (!m_nn) {
            for (int k = 1; k <= 15; ++k)
                m_cot << soCot(k);
            return true;
        }
        QSqlQuery q = m_db.query(QStringLiteral("SELECT DISTINCT tieumucnsnn FROM soquytienmat WHERE tieumucnsnn <> '' "
                                                "ORDER BY tieumucnsnn COLLATE BINARY"));
        if (!q.isActive())
            return false;
        // Sub-items past the fifteenth get no column. With three sub-items the padding below adds
        // twelve empty names, so m_cot has 15 entries in every book and can be read by index.
        while (q.next() && m_cot.size() < 15)
            m_cot << q.value(0).toString();
        while (m_cot.size() < 15)
            m_cot << QString();
        return true;
    }

    // Case per column over the rows: the column's share of the amount.
    QString theoCot(int k, QVariantList *p) const
    {
        *p << m_cot[k];
        // The value for the placeholder has just been appended, so the caller must place the
        // expressions in the SQL in the order of its calls.
        return QStringLiteral("CASE WHEN %1 = ? THEN sotienvndno ELSE 0 END").arg(m_tieumuc);
    }

    // Rows before the period become one opening row per item: each column
    // holds its sub-items' amounts, the total only what the columns hold.
    bool modau()
    {
        // Grouping is by item, not sub-item, because the sub-items become columns. The values in p
        // follow the statement: words, date, one sub-item per used column, then the start of the
        // period.
        QStringList cot = {QStringLiteral("diengiai"), QStringLiteral("ngayctchuan"), m_muc};
        QStringList gt = {QStringLiteral("?"), QStringLiteral("?"), m_muc};
        QVariantList p = {kModau, ngayModau()};
        cot += m_nhom;
        gt += m_nhom;
        QStringList tong, sodu;
        for (int k = 0; k < 15; ++k) {
            if (m_cot[k].isEmpty())
                continue;
            cot << QStringLiteral("TM") + soCot(k + 1);
            gt << QStringLiteral("sum(%1)").arg(theoCot(k, &p));
            tong << QStringLiteral("TM") + soCot(k + 1);
            sodu << QStringLiteral("SODUTM%1 = TM%1").arg(soCot(k + 1));
        }
        QStringList nhom = {m_muc};
        nhom += m_nhom;
        p << m_dk.ngaydau;
        sodu << QStringLiteral("sotienvndno = ") + (tong.isEmpty() ? QStringLiteral("0") : tong.join(QLatin1String(" + ")));
        if (!m_db.exec(QStringLiteral("INSERT INTO sodusoquytienmat (%1) SELECT %2 FROM soquytienmat WHERE ngayctchuan "
                                      "COLLATE BINARY < ? GROUP BY %3")
                           .arg(cot.join(QLatin1String(", ")), gt.join(QLatin1String(", ")), nhom.join(QLatin1String(", "))),
                       p)
            || !m_db.exec(QStringLiteral("UPDATE sodusoquytienmat SET ") + sodu.join(QLatin1String(", "))))
            return false;
        // Marks that order the opening rows in the report.
        if (!m_db.exec(QStringLiteral("UPDATE sodusoquytienmat SET tieumucnscd = '06', tieumucnsnn = '06' WHERE "
                                      "coalesce(TM06, 0) + coalesce(TM07, 0) + coalesce(TM08, 0) + coalesce(TM09, 0) + "
                                      "coalesce(TM10, 0) > 0"))
            || !m_db.exec(QStringLiteral("UPDATE sodusoquytienmat SET tieumucnscd = '12', tieumucnsnn = '12' WHERE "
                                         "coalesce(TM12, 0) + coalesce(TM13, 0) + coalesce(TM14, 0) + coalesce(TM15, 0) > 0"))
            || !m_db.exec(QStringLiteral("DELETE FROM soquytienmat WHERE ngayctchuan COLLATE BINARY < ?"), {m_dk.ngaydau}))
            return false;
        // The rows before the period are deleted before this copy, because the opening rows carry
        // a date below ngaydau too and would go with them. The opening total is copied to both
        // sotienvndno and sotienvndduno.
        QStringList chep = {QStringLiteral("diengiai"), QStringLiteral("ngayctchuan"), QStringLiteral("mucnscd"),
                            QStringLiteral("mucnsnn"), QStringLiteral("tieumucnscd"), QStringLiteral("tieumucnsnn"),
                            QStringLiteral("sotienvndno"), QStringLiteral("tenphongban"), QStringLiteral("tendoituong")};
        for (int k = 1; k <= 15; ++k)
            chep << QStringLiteral("TM") + soCot(k) << QStringLiteral("SODUTM") + soCot(k);
        const QString ds = chep.join(QLatin1String(", "));
        return m_db.exec(QStringLiteral("INSERT INTO soquytienmat (%1, sotienvndduno, sodudauky, chitietctid, tkgoc) "
                                        "SELECT %1, sotienvndno, 0, 0, '' FROM sodusoquytienmat")
                             .arg(ds));
    }

    // For the year 2024 this is 20240000, not a calendar day, and it sorts before 20240101.
    QString ngayModau() const { return app().Niendo + QStringLiteral("0000"); }

    // Each line of the period in the column of its sub-item.
    bool phatsinh()
    {
        QStringList gan;
        QVariantList p;
        for (int k = 0; k < 15; ++k)
            if (!m_cot[k].isEmpty())
                gan << QStringLiteral("TM%1 = %2").arg(soCot(k + 1), theoCot(k, &p));
        // No column is in use when the rows have no state sub-item; an UPDATE with an empty SET
        // would be a syntax error.
        if (gan.isEmpty())
            return true;
        // Opening rows are passed over because their columns already hold sums. A union opening
        // row marked 06 would otherwise have TM06 overwritten with its total.
        p << ngayModau();
        return m_db.exec(QStringLiteral("UPDATE soquytienmat SET %1 WHERE ngayctchuan <> ?")
                             .arg(gan.join(QLatin1String(", "))),
                         p);
    }

    // The name of an item is its catalogue entry with sub-item 00, the lowest id if there are
    // several, or empty text if there is none. It is kept in tennganhang.
    bool tenmuc()
    {
        if (m_nn)
            return m_db.exec(QStringLiteral("UPDATE soquytienmat SET tennganhang = coalesce((SELECT trim(m.chitieu) FROM "
                                            "%1.MLNSNN m WHERE m.muc = soquytienmat.mucnsnn AND m.tieumuc = '00' ORDER BY "
                                            "m.id LIMIT 1), '')")
                                 .arg(kDanhmuc));
        return m_db.exec(QStringLiteral("UPDATE soquytienmat SET tennganhang = coalesce((SELECT trim(m.chitieu) FROM "
                                        "%1.MLNSCD m WHERE m.muc = soquytienmat.mucnscd AND m.tieumuc = '00' AND (m.ketoan "
                                        "> 0 OR m.ketoansnct > 0) ORDER BY m.id LIMIT 1), '')")
                             .arg(kDanhmuc));
    }

    // The union books number their rows in print order; 21 and 23 keep the
    // line numbers.
    bool danhso()
    {
        if (m_nn)
            return true;
        return Danhsothututsoquy();
    }

    const DieukienSo &m_dk;
    Database &m_db;
    bool m_nn;
    bool m_tuDaunam = false;
    QString m_muc, m_tieumuc, m_tk, m_doituong, m_phongban;
    QStringList m_nhom, m_cot;
};

} // namespace

bool laSochi(qint16 m)
{
    return m == maso::ChiNSNN || m == maso::Chiduan || m == maso::Chikinhdoanh || m == maso::ChiNSCD
        || m == maso::Thusunghiep;
}

bool laSochiNSNN(qint16 m)
{
    return m == maso::ChiNSNN || m == maso::Chiduan;
}

bool Lapsochi(const DieukienSo &dk, QStringList *cot, qint64 *sodong, QString *loi)
{
    // The check comes first because the constructor would treat an unknown code as a book of
    // account 661.
    if (!laSochi(dk.maso))
        return fail(loi, QStringLiteral("Sổ không đúng"));
    SochiBuilder b(dk);
    return b.run(cot, sodong, loi);
}

QString Nguonsochi()
{
    // Opening rows come first through their date; rowid settles rows that are equal in the other
    // keys.
    return QStringLiteral("SELECT * FROM soquytienmat ORDER BY ngayctchuan COLLATE BINARY, sodudauky, chitietctid, rowid");
}
