/*
 * Prepares the rows behind eight asset and tool registers and supplies the statement each report
 * reads. Lapsotaisan checks the book code and year, lets Builder fill TSCDtemp for the five books
 * that need computed values, then counts rows by running the statement from Nguonsotaisan on the
 * database from Tepsotaisan. The other three books skip the build and query the fixed-assets file
 * directly. For a built book, Nguonsotaisan only describes the read, so a successful Lapsotaisan
 * with the same conditions has to come first.
 */
#include "books/Sotaisan.h"

#include "app/TableCopy.h"
#include "books/Soquy.h"
#include "common/DateText.h"
#include "ledger/TinhtanggiamTSCD.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

namespace {

const QString kTaisan = QStringLiteral("books_ts");

bool fail(QString *loi, const QString &text)
{
    if (loi)
        *loi = text;
    return false;
}

bool laTaisan(qint16 m)
{
    return m == maso::Taisancodinh || m == maso::Taisancoquan || m == maso::Theodoihaomon;
}

QString namCua(const QString &ngay)
{
    const QString d = Ngayhople(ngay);
    return d.isEmpty() ? QString() : Chuanhoangay(d).left(4);
}

// The unit condition and its value.
QString dieukienDonvi(const DieukienTaisan &dk, const QString &cot, QVariantList *thamso)
{
    // A ticked box with a blank name filters nothing. Otherwise the value is appended here, so the
    // caller must already have added the values of all placeholders that stand earlier in the
    // statement.
    if (!dk.locPhongban || dk.phongban.trimmed().isEmpty())
        return {};
    *thamso << dk.phongban.trimmed();
    return QStringLiteral(" AND ") + cot + QStringLiteral(" = ?");
}

// Fills TSCDtemp for one book. It holds references to the conditions and the database, so it must
// not outlive the caller's dk.
class Builder {
public:
    explicit Builder(const DieukienTaisan &dk) : m_dk(dk), m_db(app().DulieuHT) {}

    bool run(QString *loi)
    {
        Database &ts = app().DulieuVTTS;
        if (!m_db.hasTable(QStringLiteral("TSCDtemp")) && !Copycautrucbang(ts, m_db, QStringLiteral("TSCD"),
                                                                          QStringLiteral("TSCDtemp")))
            return fail(loi, m_db.lastError().isEmpty() ? ts.lastError() : m_db.lastError());
        // An existing TSCDtemp is reused with the layout it has, so the copy is limited to columns
        // found in both tables; a column missing on either side is left out instead of failing the
        // INSERT.
        QStringList cot;
        for (const FieldDef &f : m_db.fields(QStringLiteral("TSCDtemp")))
            if (ts.hasField(QStringLiteral("TSCD"), f.name))
                cot << dbfile::quoteIdent(f.name);
        if (!m_db.attach(ts.path(), kTaisan))
            return fail(loi, m_db.lastError());
        bool ok = false;
        {
            // This block ends the transaction before the detach, since SQLite will not detach a
            // database that an open transaction is using. Emptying the table inside it means a
            // failed build keeps the previous rows.
            Transaction t(m_db);
            ok = t.isActive() && chay(QStringLiteral("DELETE FROM main.TSCDtemp"))
                 && (laTaisan(m_dk.maso) ? soTaisan(cot) : soNguyengia(cot, loi)) && t.commit();
            // A reason left by TinhtanggiamTSCD is kept. The database error is read here, before
            // detach can replace it.
            if (!ok && loi && loi->isEmpty())
                *loi = m_db.lastError();
        }
        m_db.detach(kTaisan);
        return ok;
    }

private:
    bool chay(const QString &sql, const QVariantList &p = {}) { return m_db.exec(sql, p); }

    // Registers 35, 37, 38: the fixed assets of the year, four years of
    // depreciation and the year-end values from the last history line.
    bool soTaisan(const QStringList &cot)
    {
        // The copied cards hold their present state, so the last step overwrites quantity, cost
        // and depreciation from the newest history line up to the year. With year 2023 and a
        // disposal in 2024, that line still shows a quantity, so the decrease voucher, date and
        // reason are blanked. A card without such a line keeps the copied values.
        const QString &y = m_dk.nam;
        const QString ds = cot.join(QStringLiteral(", "));
        QVariantList p;
        // Book 35 keeps an asset decreased during the year, 37 and 38 only those held at its end.
        const QString giam = m_dk.maso == maso::Taisancodinh ? QStringLiteral("ngayctgiamchuan >= ?")
                                                             : QStringLiteral("ngayctgiamchuan > ?");
        // Dates compare as yyyymmdd text. For 2023, a card at quantity 0 decreased on 20230615
        // passes >= 20230101 in book 35 but fails > 20231231 in 37 and 38; decreased on 20240210,
        // it passes in all three.
        p << (m_dk.maso == maso::Taisancodinh ? y + QStringLiteral("0101") : y + QStringLiteral("1231"))
          << y + QStringLiteral("1231");
        const QString donvi = dieukienDonvi(m_dk, QStringLiteral("tenphongban"), &p);
        if (!chay(QStringLiteral("INSERT INTO main.TSCDtemp (%1) SELECT %1 FROM %2.TSCD WHERE substr(maloaits, 1, 1) < "
                                 "'7' AND (soluong > 0 OR (soluong = 0 AND %3)) AND Ngaycttangchuan <= ?%4")
                      .arg(ds, kTaisan, giam, donvi),
                  p))
            return false;
        const char *const nam[] = {"nam4", "nam3", "nam2", "nam1"};
        // For 2023, nam4 takes 2023, nam3 2022, nam2 2021 and nam1 2020. If a year has several
        // lines, the latest date wins, then the higher id; a card with no line for that year keeps
        // the copied value.
        for (int i = 0; i < 4; ++i)
            if (!chay(QStringLiteral("UPDATE main.TSCDtemp SET %1 = h.Sohaomontang FROM (SELECT IDTSCD, Sohaomontang, "
                                     "row_number() OVER (PARTITION BY IDTSCD ORDER BY ngayctchuan DESC, id DESC) AS n "
                                     "FROM %2.chitietNGHM WHERE LoaichitietNGHM = 'haomonnam' AND nam = ?) h WHERE "
                                     "h.n = 1 AND h.IDTSCD = TSCDtemp.id")
                          .arg(QLatin1String(nam[i]), kTaisan),
                      {QString::number(y.toInt() - i)}))
                return false;
        // One windowed read gives every card its last line of the year or before.
        return chay(
            QStringLiteral("UPDATE main.TSCDtemp SET giatriconlai = h.giatriconlai, Sotienhaomonluyke = h.Sohaomonluyke, "
                           "soluong = h.Soluongcuoinam, Strsoluong = h.Strsoluongcuoinam, Nguyengia = h.Nguyengiacuoinam, "
                           "Sohieuctgiam = iif(h.Soluongcuoinam > 0, '', TSCDtemp.Sohieuctgiam), "
                           "Ngayctgiam = iif(h.Soluongcuoinam > 0, '', TSCDtemp.Ngayctgiam), "
                           "Lydogiam = iif(h.Soluongcuoinam > 0, '', TSCDtemp.Lydogiam) "
                           "FROM (SELECT IDTSCD, giatriconlai, Sohaomonluyke, Soluongcuoinam, Strsoluongcuoinam, "
                           "Nguyengiacuoinam, row_number() OVER (PARTITION BY IDTSCD ORDER BY ngayctchuan DESC, id DESC) "
                           "AS n FROM %1.chitietNGHM WHERE nam <= ?) h WHERE h.n = 1 AND h.IDTSCD = TSCDtemp.id")
                .arg(kTaisan),
            {y});
    }

    // Books 39, 40: the cards of the book's kind held from an earlier year
    // (1) or with history in the year (2), marked in the work table only,
    // then the year's movements.
    bool soNguyengia(const QStringList &cot, QString *loi)
    {
        const QString &y = m_dk.nam;
        QStringList chon;
        // The names are already quoted, hence the quotes in the comparison. For 2023, a history
        // line of 2023 gives 2; failing that, a line of 2021 or without a year that has quantity
        // left gives 1; a card with only 2024 lines gets 0 and is deleted below.
        for (const QString &c : cot)
            chon << (c.compare(QLatin1String("\"nam10\""), Qt::CaseInsensitive) == 0
                         ? QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %1.chitietNGHM h WHERE h.IDTSCD = t.id AND "
                                          "h.nam = ?) THEN 2 WHEN EXISTS (SELECT 1 FROM %1.chitietNGHM h WHERE h.IDTSCD = "
                                          "t.id AND h.Soluongcuoinam > 0 AND (h.nam < ? OR coalesce(h.nam, '') = '')) "
                                          "THEN 1 ELSE 0 END")
                               .arg(kTaisan)
                         : QStringLiteral("t.") + c);
        // These two years fill the placeholders inside the nam10 expression, which precede the
        // WHERE clause, so nam10 has to be among the shared columns.
        QVariantList p = {y, y};
        const QString loai = m_dk.maso == maso::Dungculauben ? QStringLiteral("substr(t.maloaits, 1, 1) = '7'")
                                                              : QStringLiteral("substr(t.maloaits, 1, 1) < '7'");
        const QString donvi = dieukienDonvi(m_dk, QStringLiteral("t.tenphongban"), &p);
        if (!chay(QStringLiteral("INSERT INTO main.TSCDtemp (%1) SELECT %2 FROM %3.TSCD t WHERE %4%5 ORDER BY t.id")
                      .arg(cot.join(QStringLiteral(", ")), chon.join(QStringLiteral(", ")), kTaisan, loai, donvi),
                  p)
            || !chay(QStringLiteral("DELETE FROM main.TSCDtemp WHERE nam10 = 0")))
            return false;
        // Works on the cards that survived the marking, still inside the transaction of run, so a
        // false result also undoes the copy.
        return TinhtanggiamTSCD(m_db, app().DulieuVTTS, y, loi);
    }

    const DieukienTaisan &m_dk;
    Database &m_db;
};

} // namespace

bool laSotaisan(qint16 m)
{
    // The range test relies on the eight codes staying consecutive, 35 to 42.
    return m >= maso::Taisancodinh && m <= maso::KiemkeDCLB;
}

QString Namsotaisan(qint16 m, bool tuychon, const QString &ngay1, const QString &ngay2, const QString &niendo)
{
    if (!tuychon || m == maso::KiemkeTSCD || m == maso::KiemkeDCLB)
        return niendo;
    const bool tuDau = m == maso::Theodoinguyengia || m == maso::Dungculauben;
    // With a from date in 2022 and a to date in 2023, book 39 gets 2022 and book 37 gets 2023.
    const QString truoc = namCua(tuDau ? ngay1 : ngay2), sau = namCua(tuDau ? ngay2 : ngay1);
    return !truoc.isEmpty() ? truoc : !sau.isEmpty() ? sau : niendo;
}

bool Lapsotaisan(const DieukienTaisan &dk, qint64 *sodong, QString *loi)
{
    if (!laSotaisan(dk.maso))
        return fail(loi, QStringLiteral("Sổ không có trong danh sách"));
    // toInt gives 0 for text that is not a number. Later steps append month and day to the year
    // and subtract up to 3 from it.
    if (dk.nam.size() != 4 || dk.nam.toInt() <= 0)
        return fail(loi, QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!"));
    if (!app().DulieuHT.isOpen() || !app().DulieuVTTS.isOpen())
        return fail(loi, QStringLiteral("Dữ liệu chưa được mở"));
    const bool lap = dk.maso != maso::Taisannoisudung && dk.maso != maso::KiemkeTSCD && dk.maso != maso::KiemkeDCLB;
    if (lap) {
        Lamviecnhanh(app().DulieuHT);
        if (!Builder(dk).run(loi))
            return false;
    }
    if (sodong) {
        const BoundQuery n = Nguonsotaisan(dk);
        Database &db = Tepsotaisan(dk.maso);
        const QVariant v = db.scalar(QStringLiteral("SELECT count(*) FROM (%1)").arg(n.sql), n.values);
        // A count yields a row even for an empty book, so an invalid value means the statement
        // failed. The build is already committed by then, and its rows stay.
        if (!v.isValid())
            return fail(loi, db.lastError());
        *sodong = v.toLongLong();
    }
    return true;
}

BoundQuery Nguonsotaisan(const DieukienTaisan &dk)
{
    const QString &y = dk.nam;
    switch (dk.maso) {
    case maso::Taisannoisudung: {
        // One pair of bounds for the increase date and one for the decrease date; the unit's name,
        // if any, follows as the fifth value.
        QVariantList p = {y + QStringLiteral("0101"), y + QStringLiteral("1231"), y + QStringLiteral("0101"),
                          y + QStringLiteral("1231")};
        const QString donvi = dieukienDonvi(dk, QStringLiteral("tenphongban"), &p);
        return {QStringLiteral("SELECT * FROM tscd WHERE ((ngaycttangchuan BETWEEN ? AND ?) OR (ngayctgiamchuan BETWEEN ? "
                               "AND ?))%1 ORDER BY ngaynhapchuan, tenphongban, tenloaits")
                    .arg(donvi),
                p};
    }
    case maso::KiemkeTSCD:
    case maso::KiemkeDCLB:
        return {QStringLiteral("SELECT Tenphongban, Bophan AS Lydogiam, MaloaiTS, TenloaiTS, TenTS, SohieuTS, Soluong, "
                               "Nguyengia, Giatriconlai FROM tscd WHERE soluong > 0 AND substr(maloaits, 1, 1) %1 '7' "
                               "AND ngaycttangchuan <= ?")
                    .arg(dk.maso == maso::KiemkeTSCD ? QStringLiteral("<") : QStringLiteral("=")),
                {y + QStringLiteral("1231")}};
    case maso::Taisancoquan:
        return {QStringLiteral("SELECT Tenphongban, Bophan AS Lydogiam, Sohieucttang, Ngaycttang, TenTS, SohieuTS, Quycach, "
                               "Phukien, Xuatxu, Namsudung, Baohanh, Donvitinh, Soluong, Strsoluong, Strdongia, Nguyengia, "
                               "MaloaiTS, TenloaiTS, Sohieuctgiam FROM tscdtemp ORDER BY ngaynhapchuan"),
                {}};
    default: return {QStringLiteral("SELECT * FROM tscdtemp ORDER BY maloaits, sohieuts"), {}};
    }
}

Database &Tepsotaisan(qint16 m)
{
    // These codes must match the ones Lapsotaisan excludes from the build, because the statements
    // name their table without saying which database holds it.
    return m == maso::Taisannoisudung || m == maso::KiemkeTSCD || m == maso::KiemkeDCLB ? app().DulieuVTTS
                                                                                         : app().DulieuHT;
}
