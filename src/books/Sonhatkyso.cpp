/*
 * Builds the rows of the journal-ledger and hands the report a statement that spreads them over
 * its account columns. The distinct three-character account keys are cut into builds of 29 columns
 * and then into volumes. For a first build, the account summary and the period's voucher lines
 * become opening rows and line rows in soquytienmat. For a further build, just the opening amounts
 * are rewritten, from the summary still held in tonghoptaikhoan, so Lapnhatkysocai must run before
 * Doicotnhatky, with the same conditions. Line amounts are stored once, and Nguonnhatky places
 * them when the rows are read.
 */
#include "books/Sonhatkyso.h"

#include "ledger/Laptonghoptaikhoan.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kFinance = QStringLiteral("nkso_tc");
const QString kModau = QStringLiteral("Số dư đầu kỳ");

// Lets a caller leave with "return fail(...)"; loi may be null, and the text is then dropped.
bool fail(QString *loi, const QString &text)
{
    if (loi)
        *loi = text;
    return false;
}

// Two digits with a leading zero, as in the table's column names: 1 gives "01" (TM01), 29 gives
// "29".
QString soCot(int k)
{
    return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

// The column key of an account: its first three characters after the
// surrounding blanks (as SQL ltrim(rtrim()), which the rows use).
QString khoa3(const QString &tk)
{
    // Only the blank character is cut, as SQL ltrim and rtrim do. Another kind of space cut here
    // but not in SQL would give a key that matches no row.
    qsizetype a = 0, b = tk.size();
    while (a < b && tk[a] == QLatin1Char(' '))
        ++a;
    while (b > a && tk[b - 1] == QLatin1Char(' '))
        --b;
    // "  1121 " gives "112"; an account shorter than three characters is its own key, and one of
    // blanks gives "".
    return tk.mid(a, qMin<qsizetype>(3, b - a));
}

} // namespace

QString Khoataikhoan(const QString &muc)
{
    return muc.startsWith(QLatin1String("NB")) ? muc.mid(2) : muc;
}

// An empty list can mean a failure or a file without accounts; the text in *loi tells them apart.
QStringList Dstaikhoan3so(QString *loi)
{
    // Few distinct accounts over many lines: the distinct values are read
    // (binary compare, one scan of the lines) and cut to keys here.
    Database &tc = app().DulieuTCCD;
    QSqlQuery q = tc.query(QStringLiteral(
        "SELECT DISTINCT Matkno COLLATE BINARY, Matkco COLLATE BINARY FROM chitietct UNION ALL "
        "SELECT DISTINCT matk COLLATE BINARY, NULL FROM sodudaunam"));
    // A failed query is reported here, because the loop below would see it as a file without
    // accounts.
    if (!q.isActive()) {
        fail(loi, tc.lastError());
        return {};
    }
    QSet<QString> khoas;
    while (q.next())
        for (int i = 0; i < 2; ++i) {
            // The second SELECT fills its second column with NULL to match the first; it reads as
            // "" and is dropped here. Accounts such as 1121 and 1122 both give "112", which the
            // set keeps once.
            const QString k = khoa3(q.value(i).toString());
            if (!k.isEmpty())
                khoas.insert(k);
        }
    QStringList trong, ngoai;
    for (const QString &k : std::as_const(khoas))
        if (k.startsWith(QLatin1Char('0')))
            ngoai << QStringLiteral("NB") + k;
        else
            trong << k;
    // The set has no order, so each group is sorted. The "NB" prefix is common to its whole group
    // and does not disturb the order of the keys.
    std::sort(trong.begin(), trong.end());
    std::sort(ngoai.begin(), ngoai.end());
    return trong + ngoai;
}

QString TapNhatky::tieude() const
{
    return QStringLiteral("Tập %1 (%2)").arg(so).arg(taikhoan.join(QLatin1Char('-')));
}

// The result has 29 entries for every build, padded with "", so an index is a column number less
// one. A further build leaves column 01 empty and fills 02 to 29.
QStringList Cotnhatky(const QStringList &ds, int lan)
{
    QStringList cot;
    if (lan == 0) {
        for (int k = 0; k < kSocotnhatky; ++k)
            cot << (k < ds.size() ? Khoataikhoan(ds[k]) : QString());
        return cot;
    }
    cot << QString();
    // Position in ds of the build's first account: 29 for build 1, 57 for build 2.
    const int dau = kSocotnhatky + (kSocotnhatky - 1) * (lan - 1);
    for (int k = 0; k < kSocotnhatky - 1; ++k)
        cot << (dau + k < ds.size() ? Khoataikhoan(ds[dau + k]) : QString());
    return cot;
}

// Walks the builds, and in each the layouts, until the accounts run out. With 31 accounts, build 0
// gives eight volumes of 1 + 7 * 4 accounts, and build 1 gives a ninth, layout 2, with the last
// two.
QVector<TapNhatky> Chiatapnhatky(const QStringList &ds)
{
    QVector<TapNhatky> taps;
    int so = 0;
    for (int lan = 0;; ++lan) {
        const int dau = lan == 0 ? 0 : kSocotnhatky + (kSocotnhatky - 1) * (lan - 1);
        if (dau >= ds.size())
            break;
        // Layout 1 holds column 01 alone, which further builds leave empty, so they start at
        // layout 2.
        for (int mau = lan == 0 ? 1 : 2; mau <= 8; ++mau) {
            // Position in ds of the volume's first column (column 1 or 4*(mau-2)+2).
            const int c1 = mau == 1 ? 1 : 4 * (mau - 2) + 2;
            const int c2 = mau == 1 ? 1 : c1 + 3;
            TapNhatky t;
            t.lan = lan;
            t.mau = mau;
            t.cot = Cotnhatky(ds, lan);
            for (int c = c1; c <= c2; ++c) {
                // Turns a column number back into a position in ds, the reverse of Cotnhatky: in
                // build 1, column 2 is 29 + 2 - 2 = 29, the thirtieth account.
                const int i = lan == 0 ? c - 1 : dau + c - 2;
                if (i < ds.size())
                    t.taikhoan << ds[i];
            }
            // An empty layout means that the later ones of this build are empty too. This leaves
            // the inner loop; the test on dau ends the outer one.
            if (t.taikhoan.isEmpty())
                break;
            t.so = ++so;
            taps << t;
        }
    }
    return taps;
}

namespace {

// One run over one set of columns. It keeps references to the conditions and the columns, so both
// must outlive it.
class NhatkyBuilder {
public:
    NhatkyBuilder(const DieukienSo &dk, const QStringList &cot) : m_dk(dk), m_cot(cot), m_db(app().DulieuHT)
    {
        // A ticked box with blank text still groups the opening rows by party or unit, but filters
        // nothing.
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
        Lamviecnhanh(m_db);
        // Fills tonghoptaikhoan, which modau() reads, grouped by the same columns as the opening
        // rows plus the account. It runs before this method opens its own transaction.
        if (!Laptonghoptaikhoan(m_dk.ngaydau, m_dk.ngaycuoi, QString(), QString(), QString(), m_doituong, m_phongban,
                                QString(), QString(), (m_nhom + QStringList{QStringLiteral("matk")}).join(QLatin1Char(',')),
                                0, loi))
            return false;
        if (!m_db.attach(app().DulieuTCCD.path(), kFinance))
            return fail(loi, m_db.lastError());
        bool ok = false;
        {
            // The steps depend on their order: modau() counts the opening rows in the emptied
            // table, dong() numbers the lines after them, and dem() counts both. The inner block
            // ends the transaction before the detach, as SQLite does not detach a database that an
            // open transaction is using.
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

    // Needs no finance file: it works from the summary and the opening rows that run() left in the
    // work database.
    bool doicot(QString *loi)
    {
        if (!m_db.isOpen())
            return fail(loi, QStringLiteral("Dữ liệu chưa được mở"));
        Transaction t(m_db);
        const bool ok = t.isActive() && doicotModau() && t.commit();
        if (!ok && loi)
            *loi = m_db.lastError();
        return ok;
    }

private:
    // Opening rows: one GROUP BY over the summary with one CASE per column,
    // numbered in print order. *cot names the columns, *so the amount ones.
    QString chonModau(QStringList *cot, QStringList *so, QVariantList *p) const
    {
        *cot = QStringList{QStringLiteral("diengiai"), QStringLiteral("ngayctchuan")} + m_nhom;
        // gt holds the value for the column of the same index in *cot, and *p the bound values in
        // the order of their question marks, so the three must grow together.
        QStringList gt = QStringList{QStringLiteral("?"), QStringLiteral("?")} + m_nhom;
        *p = {kModau, m_dk.ngaydau};
        // TMnn takes the opening debit and SODUTMnn the opening credit; the other two take the
        // debit and credit movements before the period.
        const char *nguon[][2] = {{"TM", "sodudaukyvndno"},
                                  {"SODUTM", "sodudaukyvndco"},
                                  {"SPSDKnoTM", "Sophatsinhdaukyvndno"},
                                  {"SPSDKcoTM", "Sophatsinhdaukyvndco"}};
        so->clear();
        for (int k = 0; k < kSocotnhatky; ++k) {
            const QString khoa = m_cot.value(k);
            for (const auto &n : nguon) {
                *so << QLatin1String(n[0]) + soCot(k + 1);
                // A column without an account gets a plain 0 and binds nothing, but keeps its four
                // names so that the lists stay in step.
                if (khoa.isEmpty()) {
                    gt << QStringLiteral("0");
                    continue;
                }
                gt << QStringLiteral("coalesce(sum(CASE WHEN k = ? THEN %1 END), 0)").arg(QLatin1String(n[1]));
                *p << khoa;
            }
        }
        *cot += *so;
        // The amounts need their column names as aliases because doicotModau() reads them as
        // s.TM01 and so on. The description, date and group columns before them are not read that
        // way.
        for (int i = 2 + int(m_nhom.size()); i < gt.size(); ++i)
            gt[i] += QStringLiteral(" AS ") + cot->at(i);
        // Without grouping, the sums give exactly one row even from an empty summary; with
        // grouping, an empty summary gives none.
        const QString nhom = m_nhom.isEmpty() ? QString()
                                              : QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(m_nhom.join(QLatin1String(", ")));
        *cot << QStringLiteral("chitietctid");
        gt << (m_nhom.isEmpty() ? QStringLiteral("row_number() OVER () AS chitietctid")
                                : QStringLiteral("row_number() OVER (ORDER BY %1) AS chitietctid")
                                      .arg(m_nhom.join(QLatin1String(", "))));
        return QStringLiteral("SELECT %1 FROM (SELECT *, substr(ltrim(rtrim(matk)), 1, 3) AS k FROM tonghoptaikhoan "
                              "WHERE matk <> '') t%2")
            .arg(gt.join(QLatin1String(", ")), nhom);
    }

    bool modau()
    {
        QStringList cot, so;
        QVariantList p;
        const QString chon = chonModau(&cot, &so, &p);
        if (!m_db.exec(QStringLiteral("INSERT INTO soquytienmat (%1) ").arg(cot.join(QLatin1String(", "))) + chon, p))
            return false;
        // The table holds nothing but opening rows at this point, so the count is also the highest
        // number given, and dong() goes on from it.
        m_somodau = m_db.scalar(QStringLiteral("SELECT count(*) FROM soquytienmat")).toLongLong();
        return true;
    }

    // The opening rows keep their numbers 1..m (the lines come after them),
    // so a new set of columns is written over them by number.
    bool doicotModau()
    {
        // The rows meet by number alone. With other conditions the grouping could change, and the
        // amounts would land on another party's or unit's row.
        QStringList cot, so;
        QVariantList p;
        const QString chon = chonModau(&cot, &so, &p);
        QStringList gan;
        for (const QString &c : std::as_const(so))
            gan << c + QStringLiteral(" = s.") + c;
        return m_db.exec(QStringLiteral("UPDATE soquytienmat SET %1 FROM (%2) AS s WHERE soquytienmat.chitietctid = "
                                        "s.chitietctid")
                             .arg(gan.join(QLatin1String(", ")), chon),
                         p);
    }

    // Line rows, narrow and in print order: the amounts go to their account
    // columns when the rows are read (Nguonnhatky), so one set of lines
    // serves every build of columns. The print order is numbered by the keys
    // of a temporary table (cheaper than a window over the whole rows).
    bool dong()
    {
        // "In bút toán tổng hợp": the summary entries of the vouchers.
        const QString bang = m_dk.tonghop ? QStringLiteral("tonghopchitietct") : QStringLiteral("chitietct");
        // The date is yyyyMMdd text, so a binary text comparison is also a date comparison; both
        // end days are included.
        QString w = QStringLiteral("h.ngayctchuan COLLATE BINARY BETWEEN ? AND ?");
        QVariantList p = {m_dk.ngaydau, m_dk.ngaycuoi};
        if (!m_doituong.isEmpty()) {
            w += QStringLiteral(" AND (l.Tendoituongno LIKE ? ESCAPE '\\' OR l.Tendoituongco LIKE ? ESCAPE '\\')");
            p << likeContains(m_doituong) << likeContains(m_doituong);
        }
        if (!m_phongban.isEmpty()) {
            w += QStringLiteral(" AND (l.Tenphongbanno LIKE ? ESCAPE '\\' OR l.Tenphongbanco LIKE ? ESCAPE '\\')");
            p << likeContains(m_phongban) << likeContains(m_phongban);
        }
        // The integer primary key of the empty temporary table counts 1, 2, 3 in the order of the
        // sorted insert. With two opening rows the first line becomes 2 + 1 = 3. The second insert
        // writes in that order too, so that rowid follows the print order. Here sodudauky receives
        // IDloaict, not a balance.
        const bool ok =
            m_db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.thutunhatky"))
            && m_db.exec(QStringLiteral("CREATE TEMP TABLE thutunhatky (so INTEGER PRIMARY KEY, dong INTEGER)"))
            && m_db.exec(QStringLiteral("INSERT INTO temp.thutunhatky (dong) SELECT l.rowid FROM %1.%3 l JOIN "
                                        "%1.chungtu h ON h.id = l.idct WHERE %2 ORDER BY h.ngayctchuan COLLATE BINARY, "
                                        "h.IDloaict, l.chitietctid, l.rowid")
                             .arg(kFinance, w, bang),
                         p)
            && m_db.exec(QStringLiteral("INSERT INTO soquytienmat (ngaynhap, sodudauky, ngayct, ngayctchuan, sohieuct, "
                                        "chitietctid, diengiai, matkno, matkco, tongsovnd) SELECT h.Ngaynhap, h.IDloaict, "
                                        "h.ngayct, h.ngayctchuan, h.sohieuct, ? + t.so, l.Diengiai, ltrim(rtrim(l.Matkno)), "
                                        "ltrim(rtrim(l.Matkco)), l.Sotienvnd FROM temp.thutunhatky t JOIN %1.%2 l "
                                        "ON l.rowid = t.dong JOIN %1.chungtu h ON h.id = l.idct ORDER BY t.so")
                             .arg(kFinance, bang),
                         {m_somodau});
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.thutunhatky"));
        return ok;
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

bool Doicotnhatky(const DieukienSo &dk, const QStringList &cot, QString *loi)
{
    NhatkyBuilder b(dk, cot);
    return b.doicot(loi);
}

// The rows must be the ones built for, or last changed to, the same cot. thamso must not be null;
// it is emptied first and gets two values for each column that has an account.
QString Nguonnhatky(const QStringList &cot, QVariantList *thamso)
{
    QStringList ds = {QStringLiteral("ngaynhap"), QStringLiteral("sodudauky"), QStringLiteral("ngayct"),
                      QStringLiteral("ngayctchuan"), QStringLiteral("sohieuct"), QStringLiteral("chitietctid"),
                      QStringLiteral("diengiai"), QStringLiteral("matkno"), QStringLiteral("matkco"),
                      QStringLiteral("tongsovnd"), QStringLiteral("tenphongban"), QStringLiteral("tendoituong")};
    thamso->clear();
    // A line's amount goes to the column of its account (stored trimmed);
    // the opening rows (no account) keep the balances stored in the columns.
    // The rows were written in print order.
    const auto oCot = [&](const QString &ten, const QString &tk, const QString &khoa) {
        if (khoa.isEmpty())
            return ten;
        *thamso << khoa;
        // A line of 500 with debit 1121 and credit 5111 shows 500 in TM of column "112" and in
        // SODUTM of column "511", and 0 elsewhere. An opening row has no account, so the
        // comparison fails and its stored balance comes through.
        return QStringLiteral("CASE WHEN substr(%1, 1, 3) = ? THEN tongsovnd ELSE coalesce(%2, 0) END AS %2")
            .arg(tk, ten);
    };
    for (int k = 0; k < kSocotnhatky; ++k) {
        const QString nn = soCot(k + 1), khoa = cot.value(k);
        ds << oCot(QStringLiteral("TM") + nn, QStringLiteral("matkno"), khoa)
           << oCot(QStringLiteral("SODUTM") + nn, QStringLiteral("matkco"), khoa)
           << QStringLiteral("SPSDKnoTM") + nn << QStringLiteral("SPSDKcoTM") + nn;
    }
    // Sorting by rowid relies on modau() and dong() having inserted the rows in print order.
    return QStringLiteral("SELECT ") + ds.join(QStringLiteral(", "))
        + QStringLiteral(" FROM soquytienmat ORDER BY rowid");
}
