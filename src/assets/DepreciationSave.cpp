#include "assets/DepreciationSave.h"

#include "assets/AttachedFiles.h"

#include "common/NumberText.h"
#include "ledger/AssetAccountText.h"
#include "ledger/OwnLineDefaults.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

const QString kLoaiCTHaomon = QStringLiteral("Chứng từ tính hao mòn TSCĐ");
const QString kSohieuCTHaomon = QStringLiteral("HM 1");
const QString kOverResidualSaved =
    QStringLiteral("Một số tài sản đã tính số hao mòn vượt quá giá trị còn lại hoặc là số âm!") + QStringLiteral("\r\n\r\n")
    + QStringLiteral("Các số hao mòn tính sai này đã bị xoá về 0, cần kiểm tra lại!");

namespace {

const QString kWorkSchema = QStringLiteral("hmwork");
const QString kFinanceSchema = QStringLiteral("hmtccd");
const QString kYearLines = QStringLiteral("nam = ? AND LoaichitietNGHM LIKE 'haomonnam%'");
const QString kTableColumns =
    QStringLiteral("namhaomon, idtscd, maloaits, tenloaits, tents, sohieuts, nguyengia, strnguyengia, giatriconlai, "
                   "strgiatriconlai, tylehaomon, strtylehaomon, sohaomonnam, strsohaomonnam, Ghichu");

DepreciationWrite failed(Database &db, const QString &fallback = {})
{
    DepreciationWrite w;
    w.error = db.lastError().isEmpty() ? fallback : db.lastError();
    return w;
}

// The assets with a depreciation line of the year.
bool yearAssets(Database &vtts, const QString &year, QSet<qint64> *ids)
{
    QSqlQuery q = vtts.query(QStringLiteral("SELECT DISTINCT IDTSCD FROM chitietNGHM WHERE ") + kYearLines, {year});
    if (!q.isActive())
        return false;
    while (q.next())
        ids->insert(q.value(0).toLongLong());
    return true;
}

bool deleteYear(Database &vtts, const QString &year)
{
    return vtts.exec(QStringLiteral("DELETE FROM haomonTSCD WHERE namhaomon = ?"), {year})
           && vtts.exec(QStringLiteral("DELETE FROM chitietNGHM WHERE ") + kYearLines, {year});
}

bool recompute(Database &vtts, const QSet<qint64> &ids, const RecomputeProgress &progress, QString *error)
{
    QList<qint64> order(ids.begin(), ids.end());
    std::sort(order.begin(), order.end());
    return TinhlaiTSCDList(vtts, order, error, progress);
}

// The id of the first depreciation voucher of a schema, 0 when none.
qint64 voucherId(Database &db, const QString &schema, bool *ok)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT id FROM %1.chungtu WHERE jetlike(loaict, 'Ch?ng t? t?nh hao m?n TSC?') "
                       "AND sohieuct = ? AND jetlike(noidunggiaodich, 'T?nh hao mòn TSC*') ORDER BY id LIMIT 1")
            .arg(schema),
        {kSohieuCTHaomon});
    *ok = q.isActive();
    return *ok && q.next() ? q.value(0).toLongLong() : 0;
}

bool deleteVoucher(Database &db, const QString &schema, bool *found)
{
    bool ok = false;
    const qint64 id = voucherId(db, schema, &ok);
    if (!ok)
        return false;
    if (found)
        *found = id != 0;
    if (id == 0)
        return true;
    return db.exec(QStringLiteral("DELETE FROM %1.chitietct WHERE IDCT = ?").arg(schema), {id})
           && db.exec(QStringLiteral("DELETE FROM %1.tonghopchitietct WHERE IDCT = ?").arg(schema), {id})
           && db.exec(QStringLiteral("DELETE FROM %1.chungtu WHERE ID = ?").arg(schema), {id});
}

// The voucher of the year for the amount shown (whole units).
bool addVoucher(Database &db, const QString &schema, const QString &year, const QString &total)
{
    const QString date = QStringLiteral("31/12/") + year;
    const QString stdDate = year + QStringLiteral("1231");
    const QString text = QStringLiteral("Tính hao mòn TSCĐ năm ") + year;
    const qint64 amount = qint64(std::llround(Docso(total, 1000)));
    if (!db.exec(QStringLiteral("INSERT INTO %1.chungtu (loaict, soct, sohieuct, Ngaynhap, ngayct, ngaynhapchuan, "
                                "ngayctchuan, noidunggiaodich, tsovnd, Strtsovnd, nguoigiaodich, SoCTgoc, "
                                "Diachidienthoai, tennganhang, taikhoan, makhobac, masonsnn, manv, tennv) "
                                "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', '', '', '', '', '', '')")
                     .arg(schema),
                 {kLoaiCTHaomon, kSohieuCTHaomon, date, date, stdDate, stdDate, text, amount, total}))
        return false;
    const QVariant id = db.scalar(QStringLiteral("SELECT last_insert_rowid()"));
    if (!id.isValid())
        return false;
    // The line fills what a typed line gets by default; the pair summary as the save writes it.
    return db.exec(QStringLiteral("INSERT INTO %1.chitietct (IDCT, diengiai, matkno, matkco, sotienvnd, Strsotienvnd%2) "
                                  "VALUES (?, ?, '466', '2141', ?, ?, ?, ?, ?)")
                       .arg(schema, ownLineColumns()),
                   QVariantList{id, text, amount, total} + ownLineValues())
           && db.exec(QStringLiteral("INSERT INTO %1.tonghopchitietct (IDCT, diengiai, matkno, matkco, sotienvnd, "
                                     "Strsotienvnd) VALUES (?, ?, '466', '214', ?, ?)")
                          .arg(schema),
                      {id, text, amount, total});
}

// What each history row a voucher line wrote takes off or puts on its
// card, and whether a running figure is below 0 after it.
using RowMoves = QHash<qint64, QString>;

bool voucherRowMoves(Database &vtts, const QSet<qint64> &cards, RowMoves *moves)
{
    for (qint64 card : cards) {
        QSqlQuery q = vtts.query(QStringLiteral("SELECT id, (ifnull(soluongtang, 0) - ifnull(Soluonggiam, 0)) || '/' ||"
                                                " (ifnull(Nguyengiatang, 0) - ifnull(Nguyengiagiam, 0)) || '/' ||"
                                                " (ifnull(Sohaomontang, 0) - ifnull(Sohaomongiam, 0)) || '/' || (ifnull(Soluongcuoinam, 0) < 0"
                                                " OR ifnull(Nguyengiacuoinam, 0) < 0 OR ifnull(Sohaomonluyke, 0) < 0)"
                                                " FROM chitietNGHM WHERE IDTSCD = ? AND ifnull(linkCTTS, '') <> ''"),
                                 {card});
        if (!q.isActive())
            return false;
        while (q.next())
            moves->insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    return true;
}

// The cards the stored table leaves apart from their accounts or their
// vouchers' rows; empty when none.
bool tableProblems(Database &vtts, const QString &year, const QSet<qint64> &cards, const RowMoves &before,
                   QString *message)
{
    using namespace assetaccount;
    QStringList noUnits, overCost, moved;
    QSqlQuery t = vtts.query(QStringLiteral("SELECT t.sohieuts || ' ' || t.tents, ifnull(h.Soluongcuoinam, 0),"
                                            " ifnull(h.Sohaomonluyke, 0) - ifnull(h.Nguyengiacuoinam, 0)"
                                            " FROM chitietNGHM h JOIN TSCD t ON t.id = h.IDTSCD WHERE h.")
                                 + kYearLines
                                 // Cards whose history holds their units (not those brought in with figures only).
                                 + QStringLiteral(" AND EXISTS (SELECT 1 FROM chitietNGHM u WHERE u.IDTSCD = h.IDTSCD"
                                                  " AND ifnull(u.soluongtang, 0) > 0) ORDER BY t.sohieuts, h.id"),
                             {year});
    if (!t.isActive())
        return false;
    while (t.next()) {
        if (t.value(1).toLongLong() <= 0)
            noUnits << t.value(0).toString();
        else if (t.value(2).toLongLong() > 0)
            overCost << QStringLiteral("%1 (vượt %2)").arg(t.value(0).toString(), shown(t.value(2).toLongLong()));
    }
    RowMoves after;
    if (!voucherRowMoves(vtts, cards, &after))
        return false;
    QSqlQuery m = vtts.query(QStringLiteral("SELECT id, trim(ifnull(sohieuct, '')) || ' (' || trim(ifnull(ngayct, '')) || ')'"
                                            " FROM chitietNGHM WHERE ifnull(linkCTTS, '') <> '' ORDER BY ngayctchuan, id"));
    if (!m.isActive())
        return false;
    while (m.next()) {
        const qint64 id = m.value(0).toLongLong();
        if (!after.contains(id))
            continue;
        if (after.value(id) != before.value(id) && !moved.contains(m.value(1).toString()))
            moved << m.value(1).toString();
    }
    QStringList parts;
    if (!noUnits.isEmpty())
        parts << QStringLiteral("Các tài sản sau đã ghi giảm hết trước ngày 31/12/%1 nên không tính hao mòn năm %1: %2. "
                                "Cần xoá dòng của chúng trong bảng rồi ghi lại.")
                     .arg(year, noUnits.join(QStringLiteral(", ")));
    if (!overCost.isEmpty())
        parts << QStringLiteral("Các tài sản sau có số hao mòn năm %1 vượt quá giá trị còn lại: %2. Cần tính lại bảng "
                                "hao mòn năm %1 rồi ghi lại.")
                     .arg(year, overCost.join(QStringLiteral(", ")));
    if (!moved.isEmpty())
        parts << QStringLiteral("Các chứng từ sau sẽ ghi vào thẻ tài sản khác với các dòng của chúng: %1. Cần xoá các chứng "
                                "từ đó trước (từ chứng từ sau cùng), ghi lại bảng hao mòn rồi nhập lại các chứng từ đã xoá.")
                     .arg(moved.join(QStringLiteral(", ")));
    if (!parts.isEmpty())
        *message = QStringLiteral("Không ghi được bảng hao mòn năm %1 vì sổ tài sản sẽ không khớp với tài khoản.\n").arg(year)
            + parts.join(QLatin1Char('\n'));
    return true;
}

} // namespace

OverResidualCheck clearOverResidual(Database &work)
{
    OverResidualCheck c;
    const QString where = QStringLiteral(" WHERE sohaomonnam > giatriconlai OR sohaomonnam < 0");
    const QVariant n = work.scalar(QStringLiteral("SELECT count(*) FROM haomontscdtemp") + where);
    if (!n.isValid()) {
        c.error = work.lastError();
        return c;
    }
    c.found = n.toLongLong() > 0;
    if (c.found && !work.exec(QStringLiteral("UPDATE haomontscdtemp SET sohaomonnam = 0, strsohaomonnam = ''") + where)) {
        c.error = work.lastError();
        return c;
    }
    c.ok = true;
    return c;
}

bool Saobanghaomon(Database &work, const QString &vttsPath, const QString &year, QString *error)
{
    const QString schema = QStringLiteral("hmvtts");
    bool ok = false;
    {
        AttachedFiles files(work);
        if (files.attach(vttsPath, schema)) {
            Transaction tr(work);
            ok = tr.isActive() && work.exec(QStringLiteral("DELETE FROM haomontscdtemp"))
                 && work.exec(QStringLiteral("INSERT INTO haomontscdtemp (%1) SELECT %1 FROM %2.haomonTSCD "
                                             "WHERE namhaomon = ? ORDER BY maloaits")
                                  .arg(kTableColumns, schema),
                              {year})
                 && tr.commit();
        }
        if (!ok && error)
            *error = work.lastError();
    }
    return ok;
}

DepreciationWrite Ghibanghaomon(Database &vtts, const QString &workPath, const QString &financePath,
                                const QString &year, bool replace, bool voucher, const RecomputeProgress &progress)
{
    AttachedFiles files(vtts);
    if (!files.attach(workPath, kWorkSchema) || (voucher && !files.attach(financePath, kFinanceSchema)))
        return failed(vtts);
    const QVariant sum = vtts.scalar(QStringLiteral("SELECT total(sohaomonnam) FROM %1.haomontscdtemp").arg(kWorkSchema));
    if (!sum.isValid())
        return failed(vtts);
    DepreciationWrite w;
    w.total = sum.toLongLong() == 0 ? QStringLiteral("") : Dinhdangso(sum.toLongLong() / 1000.0, 0);

    Transaction tr(vtts);
    if (!tr.isActive())
        return failed(vtts);
    QSet<qint64> ids;
    if (replace && !yearAssets(vtts, year, &ids))
        return failed(vtts);
    // The cards of the table before and after, with what their vouchers' rows take.
    QSet<qint64> cards = ids;
    QSqlQuery c = vtts.query(QStringLiteral("SELECT DISTINCT idtscd FROM %1.haomontscdtemp").arg(kWorkSchema));
    if (!c.isActive())
        return failed(vtts);
    while (c.next())
        cards.insert(c.value(0).toLongLong());
    c.finish();
    RowMoves moves;
    if (!voucherRowMoves(vtts, cards, &moves) || (replace && !deleteYear(vtts, year)))
        return failed(vtts);
    if (!vtts.exec(QStringLiteral("INSERT INTO haomonTSCD (%1) SELECT %1 FROM %2.haomontscdtemp")
                       .arg(kTableColumns, kWorkSchema)))
        return failed(vtts);
    if (!vtts.exec(QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, Strsohaomontang, Sohaomontang, nam, lydotanggiam, "
                                  "LoaichitietNGHM, ngayctchuan, ngayct) SELECT IDTSCD, strsohaomonnam, sohaomonnam, "
                                  "namhaomon, ?, 'haomonnam', ?, ? FROM %1.haomontscdtemp WHERE sohaomonnam > 0")
                       .arg(kWorkSchema),
                   {QStringLiteral("Tính hao mòn TS năm ") + year, year + QStringLiteral("1231"),
                    QStringLiteral("31/12/") + year}))
        return failed(vtts);
    if (!yearAssets(vtts, year, &ids))
        return failed(vtts);
    QString error;
    if (!recompute(vtts, ids, progress, &error))
        return failed(vtts, error);
    QString refused;
    if (!tableProblems(vtts, year, cards, moves, &refused))
        return failed(vtts);
    if (!refused.isEmpty()) {
        w.refused = refused;
        return w;
    }
    if (voucher && (!deleteVoucher(vtts, kFinanceSchema, nullptr) || !addVoucher(vtts, kFinanceSchema, year, w.total)))
        return failed(vtts);
    if (!tr.commit())
        return failed(vtts);
    w.ok = true;
    w.recomputed = int(ids.size());
    return w;
}

bool hasDepreciationVoucher(Database &tccd)
{
    bool ok = false;
    return voucherId(tccd, QStringLiteral("main"), &ok) != 0 && ok;
}

DepreciationWrite Xoabanghaomon(Database &vtts, const QString &year, const RecomputeProgress &progress)
{
    Transaction tr(vtts);
    if (!tr.isActive())
        return failed(vtts);
    QSet<qint64> ids;
    if (!yearAssets(vtts, year, &ids) || !deleteYear(vtts, year))
        return failed(vtts);
    QString error;
    if (!recompute(vtts, ids, progress, &error))
        return failed(vtts, error);
    if (!tr.commit())
        return failed(vtts);
    DepreciationWrite w;
    w.ok = true;
    w.recomputed = int(ids.size());
    return w;
}

bool Xoachungtuhaomon(Database &tccd, bool *found, QString *error)
{
    Transaction tr(tccd);
    if (deleteVoucher(tccd, QStringLiteral("main"), found) && tr.commit())
        return true;
    if (error)
        *error = tccd.lastError();
    return false;
}
