#include "books/Sonhatkyso.h"

#include "ledger/Laptonghoptaikhoan.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kFinance = QStringLiteral("nkso_tc");
const QString kModau = QStringLiteral("Số dư đầu kỳ");

bool fail(QString *loi, const QString &text)
{
    if (loi)
        *loi = text;
    return false;
}

QString soCot(int k)
{
    return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

QString khoa(const QString &muc)
{
    return muc.startsWith(QLatin1String("NB")) ? muc.mid(2) : muc;
}

} // namespace

QStringList Dstaikhoan3so(QString *loi)
{
    Database &tc = app().DulieuTCCD;
    QSqlQuery q = tc.query(QStringLiteral(
        "SELECT k FROM (SELECT substr(trim(Matkno), 1, 3) AS k FROM chitietct UNION SELECT substr(trim(Matkco), 1, 3) "
        "FROM chitietct UNION SELECT substr(trim(matk), 1, 3) FROM sodudaunam) WHERE k IS NOT NULL AND k <> ''"));
    if (!q.isActive()) {
        fail(loi, tc.lastError());
        return {};
    }
    QStringList trong, ngoai;
    while (q.next()) {
        const QString k = q.value(0).toString();
        if (k.startsWith(QLatin1Char('0')))
            ngoai << QStringLiteral("NB") + k;
        else
            trong << k;
    }
    std::sort(trong.begin(), trong.end());
    std::sort(ngoai.begin(), ngoai.end());
    trong.removeDuplicates();
    ngoai.removeDuplicates();
    return trong + ngoai;
}

QString TapNhatky::tieude() const
{
    QStringList ds;
    for (const QString &t : taikhoan)
        ds << khoa(t);
    return QStringLiteral("Tập %1 (%2)").arg(so).arg(ds.join(QLatin1Char('-')));
}

QStringList Cotnhatky(const QStringList &ds, int lan)
{
    QStringList cot;
    if (lan == 0) {
        for (int k = 0; k < kSocotnhatky; ++k)
            cot << (k < ds.size() ? khoa(ds[k]) : QString());
        return cot;
    }
    cot << QString();
    const int dau = kSocotnhatky + (kSocotnhatky - 1) * (lan - 1);
    for (int k = 0; k < kSocotnhatky - 1; ++k)
        cot << (dau + k < ds.size() ? khoa(ds[dau + k]) : QString());
    return cot;
}

QVector<TapNhatky> Chiatapnhatky(const QStringList &ds)
{
    QVector<TapNhatky> taps;
    int so = 0;
    for (int lan = 0;; ++lan) {
        const int dau = lan == 0 ? 0 : kSocotnhatky + (kSocotnhatky - 1) * (lan - 1);
        if (dau >= ds.size())
            break;
        for (int mau = lan == 0 ? 1 : 2; mau <= 8; ++mau) {
            // Position in ds of the volume's first column (column 1 or 4*(mau-2)+2).
            const int c1 = mau == 1 ? 1 : 4 * (mau - 2) + 2;
            const int c2 = mau == 1 ? 1 : c1 + 3;
            TapNhatky t;
            t.lan = lan;
            t.mau = mau;
            for (int c = c1; c <= c2; ++c) {
                const int i = lan == 0 ? c - 1 : dau + c - 2;
                if (i < ds.size())
                    t.taikhoan << ds[i];
            }
            if (t.taikhoan.isEmpty())
                break;
            t.so = ++so;
            taps << t;
        }
    }
    return taps;
}

namespace {

class NhatkyBuilder {
public:
    NhatkyBuilder(const DieukienSo &dk, const QStringList &cot) : m_dk(dk), m_cot(cot), m_db(app().DulieuHT)
    {
        m_doituong = dk.locDoituong ? dk.doituong.trimmed() : QString();
        m_phongban = dk.locPhongban ? dk.phongban.trimmed() : QString();
        if (dk.locPhongban)
            m_nhom << QStringLiteral("tenphongban");
        if (dk.locDoituong)
            m_nhom << QStringLiteral("tendoituong");
    }

    bool run(qint64 *sodong, QString *loi)
    {
        if (m_dk.ngaydau.size() != 8 || m_dk.ngaycuoi.size() != 8)
            return fail(loi, QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!"));
        if (!app().DulieuTCCD.isOpen() || !m_db.isOpen())
            return fail(loi, QStringLiteral("Dữ liệu chưa được mở"));
        if (!Laptonghoptaikhoan(m_dk.ngaydau, m_dk.ngaycuoi, QString(), QString(), QString(), m_doituong, m_phongban,
                                QString(), QString(), (m_nhom + QStringList{QStringLiteral("matk")}).join(QLatin1Char(',')),
                                0, loi))
            return false;
        m_db.exec(QStringLiteral("DETACH DATABASE %1").arg(kFinance));
        if (!m_db.attach(app().DulieuTCCD.path(), kFinance))
            return fail(loi, m_db.lastError());
        bool ok = false;
        {
            Transaction t(m_db);
            ok = t.isActive() && m_db.exec(QStringLiteral("DELETE FROM soquytienmat"))
                && m_db.exec(QStringLiteral("DELETE FROM sodusoquytienmat")) && modau() && dong()
                && dem(sodong) && t.commit();
            if (!ok && loi && loi->isEmpty())
                *loi = m_db.lastError();
        }
        m_db.detach(kFinance);
        return ok;
    }

private:
    // Opening rows: one GROUP BY over the summary with one CASE per column.
    bool modau()
    {
        QStringList cot = {QStringLiteral("diengiai"), QStringLiteral("ngayctchuan")};
        QStringList gt = {QStringLiteral("?"), QStringLiteral("?")};
        QVariantList p = {kModau, m_dk.ngaydau};
        cot += m_nhom;
        gt += m_nhom;
        const char *nguon[][2] = {{"TM", "sodudaukyvndno"},
                                  {"SODUTM", "sodudaukyvndco"},
                                  {"SPSDKnoTM", "Sophatsinhdaukyvndno"},
                                  {"SPSDKcoTM", "Sophatsinhdaukyvndco"}};
        for (int k = 0; k < m_cot.size() && k < kSocotnhatky; ++k) {
            if (m_cot[k].isEmpty())
                continue;
            for (const auto &n : nguon) {
                cot << QLatin1String(n[0]) + soCot(k + 1);
                gt << QStringLiteral("coalesce(sum(CASE WHEN k = ? THEN %1 END), 0)").arg(QLatin1String(n[1]));
                p << m_cot[k];
            }
        }
        const QString nhom = m_nhom.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + m_nhom.join(QLatin1String(", "));
        cot << QStringLiteral("chitietctid");
        gt << (m_nhom.isEmpty() ? QStringLiteral("row_number() OVER ()")
                                : QStringLiteral("row_number() OVER (ORDER BY %1)").arg(m_nhom.join(QLatin1String(", "))));
        if (!m_db.exec(QStringLiteral("INSERT INTO soquytienmat (%1) SELECT %2 FROM (SELECT *, substr(trim(matk), 1, 3) "
                                      "AS k FROM tonghoptaikhoan WHERE matk <> '') t%3")
                           .arg(cot.join(QLatin1String(", ")), gt.join(QLatin1String(", ")), nhom),
                       p))
            return false;
        m_somodau = m_db.scalar(QStringLiteral("SELECT count(*) FROM soquytienmat")).toLongLong();
        return true;
    }

    // Line rows: one pass, the account keys worked out once per line.
    bool dong()
    {
        QStringList cot = {QStringLiteral("ngaynhap"), QStringLiteral("sodudauky"), QStringLiteral("ngayct"),
                           QStringLiteral("ngayctchuan"), QStringLiteral("sohieuct"), QStringLiteral("chitietctid"),
                           QStringLiteral("diengiai"), QStringLiteral("matkno"), QStringLiteral("matkco"),
                           QStringLiteral("tongsovnd")};
        QStringList gt = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                          QStringLiteral("e"), QStringLiteral("? + row_number() OVER (ORDER BY d COLLATE BINARY, b, f, r)"),
                          QStringLiteral("g"), QStringLiteral("tkno"),
                          QStringLiteral("tkco"), QStringLiteral("v")};
        QVariantList p = {m_somodau};
        for (int k = 0; k < m_cot.size() && k < kSocotnhatky; ++k) {
            if (m_cot[k].isEmpty())
                continue;
            cot << QStringLiteral("TM") + soCot(k + 1) << QStringLiteral("SODUTM") + soCot(k + 1);
            gt << QStringLiteral("CASE WHEN kn = ? THEN v ELSE 0 END") << QStringLiteral("CASE WHEN kc = ? THEN v ELSE 0 END");
            p << m_cot[k] << m_cot[k];
        }
        QString w = QStringLiteral("h.ngayctchuan COLLATE BINARY BETWEEN ? AND ?");
        p << m_dk.ngaydau << m_dk.ngaycuoi;
        if (!m_doituong.isEmpty()) {
            w += QStringLiteral(" AND (l.Tendoituongno LIKE ? ESCAPE '\\' OR l.Tendoituongco LIKE ? ESCAPE '\\')");
            p << likeContains(m_doituong) << likeContains(m_doituong);
        }
        if (!m_phongban.isEmpty()) {
            w += QStringLiteral(" AND (l.Tenphongbanno LIKE ? ESCAPE '\\' OR l.Tenphongbanco LIKE ? ESCAPE '\\')");
            p << likeContains(m_phongban) << likeContains(m_phongban);
        }
        return m_db.exec(
            QStringLiteral("INSERT INTO soquytienmat (%1) SELECT %2 FROM (SELECT h.Ngaynhap AS a, h.IDloaict AS b, "
                           "h.ngayct AS c, h.ngayctchuan AS d, h.sohieuct AS e, l.chitietctid AS f, l.rowid AS r, l.Diengiai AS g, "
                           "l.Matkno AS tkno, l.Matkco AS tkco, l.Sotienvnd AS v, substr(trim(l.Matkno), 1, 3) AS kn, "
                           "substr(trim(l.Matkco), 1, 3) AS kc FROM %3.chitietct l JOIN %3.chungtu h ON h.id = l.idct "
                           "WHERE %4)")
                .arg(cot.join(QLatin1String(", ")), gt.join(QLatin1String(", ")), kFinance, w),
            p);
    }

    bool dem(qint64 *sodong)
    {
        const QVariant n = m_db.scalar(QStringLiteral("SELECT count(*) FROM soquytienmat"));
        if (!n.isValid())
            return false;
        if (sodong)
            *sodong = n.toLongLong();
        return true;
    }

    const DieukienSo &m_dk;
    const QStringList &m_cot;
    Database &m_db;
    QString m_doituong, m_phongban;
    qint64 m_somodau = 0;
    QStringList m_nhom;
};

} // namespace

bool Lapnhatkysocai(const DieukienSo &dk, const QStringList &cot, qint64 *sodong, QString *loi)
{
    NhatkyBuilder b(dk, cot);
    return b.run(sodong, loi);
}

QString Nguonnhatky()
{
    return QStringLiteral("SELECT * FROM soquytienmat ORDER BY chitietctid, rowid");
}
