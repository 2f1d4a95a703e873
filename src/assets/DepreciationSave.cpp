#include "assets/DepreciationSave.h"

#include "assets/AttachedFiles.h"
#include "assets/Depreciation.h"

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

// The judge of every write of a year's table (its save and its delete),
// run inside the write's transaction: what each history row a voucher
// line wrote takes off or puts on its card before the write, against the
// same after it, with the cards' running figures; each row of a voucher
// still takes what it took, over every year, or the write is refused.
class TableGuard {
public:
    explicit TableGuard(Database &vtts) : m_vtts(vtts) {}
    bool before(const QSet<qint64> &cards)
    {
        m_cards = cards;
        return rowMoves(&m_before);
    }
    // Under the write lock: the rows of the work table at workSchema
    // computed from a cost or residual their cards no longer hold (a
    // voucher saved since the table was computed).
    bool readStale(const QString &workSchema, const QString &year);
    // After the write: the refusal, naming every card and voucher that
    // stands in the way and the way out; empty when the books stay sound.
    bool refusal(const QString &year, bool deleting, QString *message);

private:
    // Per row of a voucher: units/cost/depreciation moved and whether a
    // running figure is below 0 after it.
    using RowMoves = QHash<qint64, QString>;
    bool rowMoves(RowMoves *moves);

    Database &m_vtts;
    QSet<qint64> m_cards;
    RowMoves m_before;
    QStringList m_stale;
};

bool TableGuard::readStale(const QString &workSchema, const QString &year)
{
    QHash<qint64, TableBasis> basis;
    QString error;
    if (!tableBasis(m_vtts, year, &basis, &error))
        return false;
    QSqlQuery w = m_vtts.query(QStringLiteral("SELECT idtscd, ifnull(nguyengia, 0), ifnull(giatriconlai, 0),"
                                              " trim(ifnull(sohieuts, '')) || ' ' || trim(ifnull(tents, ''))"
                                              " FROM %1.haomontscdtemp ORDER BY sohieuts, rowid")
                                   .arg(workSchema));
    if (!w.isActive())
        return false;
    while (w.next()) {
        const auto it = basis.constFind(w.value(0).toLongLong());
        if (it != basis.constEnd() && (it->cost != w.value(1).toLongLong() || it->residual != w.value(2).toLongLong())
            && !m_stale.contains(w.value(3).toString()))
            m_stale << w.value(3).toString();
    }
    return true;
}

bool TableGuard::rowMoves(RowMoves *moves)
{
    for (qint64 card : std::as_const(m_cards)) {
        QSqlQuery q = m_vtts.query(QStringLiteral("SELECT id, (ifnull(soluongtang, 0) - ifnull(Soluonggiam, 0)) || '/' ||"
                                                  " (ifnull(Nguyengiatang, 0) - ifnull(Nguyengiagiam, 0)) || '/' ||"
                                                  " (ifnull(Sohaomontang, 0) - ifnull(Sohaomongiam, 0)) || '/' || (ifnull(Soluongcuoinam, 0) < 0"
                                                  " OR ifnull(Nguyengiacuoinam, 0) < 0 OR ifnull(Sohaomonluyke, 0) < 0"
                                                  " OR (ifnull(Soluongcuoinam, 0) = 0 AND (ifnull(Nguyengiacuoinam, 0) <> 0"
                                                  " OR ifnull(Sohaomonluyke, 0) <> 0)))"
                                                  " FROM chitietNGHM WHERE IDTSCD = ? AND ifnull(linkCTTS, '') <> ''"),
                                   {card});
        if (!q.isActive())
            return false;
        while (q.next())
            moves->insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    return true;
}

bool TableGuard::refusal(const QString &year, bool deleting, QString *message)
{
    using namespace assetaccount;
    QStringList noUnits, overCost, moved;
    QSqlQuery t = m_vtts.query(QStringLiteral("SELECT t.sohieuts || ' ' || t.tents, ifnull(h.Soluongcuoinam, 0),"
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
    if (!rowMoves(&after))
        return false;
    QSqlQuery m = m_vtts.query(QStringLiteral("SELECT h.id, trim(ifnull(h.sohieuct, '')) || ' (' || trim(ifnull(h.ngayct, '')) || ')',"
                                              " trim(ifnull(t.sohieuts, '')) || ' ' || trim(ifnull(t.tents, ''))"
                                              " FROM chitietNGHM h JOIN TSCD t ON t.id = h.IDTSCD"
                                              " WHERE ifnull(h.linkCTTS, '') <> '' ORDER BY h.ngayctchuan, h.id"));
    if (!m.isActive())
        return false;
    QStringList movedCards, movedRows;
    while (m.next()) {
        const qint64 id = m.value(0).toLongLong();
        if (!after.contains(id))
            continue;
        if (after.value(id) != m_before.value(id))
            movedRows << QString::number(id);
        if (after.value(id) != m_before.value(id) && !moved.contains(m.value(1).toString())) {
            moved << m.value(1).toString();
            if (!movedCards.contains(m.value(2).toString()))
                movedCards << m.value(2).toString();
        }
    }
    QStringList parts;
    if (!m_stale.isEmpty())
        parts << QStringLiteral("Bảng hao mòn năm %1 đã tính theo nguyên giá, giá trị còn lại cũ của các tài sản sau (đã có "
                                "chứng từ ghi sau khi tính bảng): %2. Cần tính lại bảng hao mòn năm %1 rồi ghi lại.")
                     .arg(year, m_stale.join(QStringLiteral(", ")));
    if (!noUnits.isEmpty())
        parts << QStringLiteral("Các tài sản sau đã ghi giảm hết trước ngày 31/12/%1 nên không tính hao mòn năm %1: %2. "
                                "Cần xoá dòng của chúng trong bảng rồi ghi lại.")
                     .arg(year, noUnits.join(QStringLiteral(", ")));
    if (!overCost.isEmpty())
        parts << QStringLiteral("Các tài sản sau có số hao mòn năm %1 vượt quá giá trị còn lại: %2. Cần tính lại bảng "
                                "hao mòn năm %1 rồi ghi lại.")
                     .arg(year, overCost.join(QStringLiteral(", ")));
    // The vouchers took the cards as the stored table leaves them: they go
    // first, and come back with what the cards hold once the table is written.
    // A table computed from old figures moves rows it would not move once
    // computed again: those are judged on the table computed again.
    if (!m_stale.isEmpty())
        moved.clear();
    // The later years' tables of the cards those rows are of, the latest first.
    QStringList laterTables;
    if (!moved.isEmpty() && !deleting) {
        QSqlQuery y = m_vtts.query(QStringLiteral("SELECT DISTINCT nam FROM chitietNGHM WHERE LoaichitietNGHM LIKE 'haomonnam%'"
                                                  " AND nam > ? AND IDTSCD IN (SELECT IDTSCD FROM chitietNGHM WHERE id IN (%1))"
                                                  " ORDER BY nam DESC")
                                       .arg(movedRows.join(QLatin1Char(','))),
                                   {year});
        if (!y.isActive())
            return false;
        while (y.next())
            laterTables << y.value(0).toString();
    }
    if (!moved.isEmpty() && deleting)
        parts << QStringLiteral("Các chứng từ sau đã ghi tài sản (%1) theo số hao mòn của bảng này: %2. Cần xoá các chứng "
                                "từ đó trước (từ chứng từ sau cùng, ở năm của chứng từ), rồi xoá bảng hao mòn năm %3; "
                                "sau đó nhập lại các chứng từ đã xoá với số chọn từ thẻ tài sản.")
                     .arg(movedCards.join(QStringLiteral(", ")), moved.join(QStringLiteral(", ")), year);
    else if (!moved.isEmpty() && !laterTables.isEmpty())
        // A later year's table of those cards takes no sale entered again before it goes.
        parts << QStringLiteral("Các chứng từ sau sẽ ghi vào thẻ tài sản khác với các dòng của chúng: %1. Cần xoá bảng hao "
                                "mòn năm %2 và các chứng từ đó trước (từ chứng từ sau cùng, ở năm của chứng từ), ghi lại "
                                "bảng hao mòn năm %3, nhập lại các chứng từ đã xoá với số chọn từ thẻ tài sản rồi tính và "
                                "ghi lại bảng hao mòn năm %2.")
                     .arg(moved.join(QStringLiteral(", ")), laterTables.join(QStringLiteral(", năm ")), year);
    else if (!moved.isEmpty())
        parts << QStringLiteral("Các chứng từ sau sẽ ghi vào thẻ tài sản khác với các dòng của chúng: %1. Cần xoá các chứng "
                                "từ đó trước (từ chứng từ sau cùng), ghi lại bảng hao mòn rồi nhập lại các chứng từ đã xoá "
                                "với số chọn từ thẻ tài sản.")
                     .arg(moved.join(QStringLiteral(", ")));
    if (!parts.isEmpty())
        *message = (deleting ? QStringLiteral("Không xoá được bảng hao mòn năm %1 vì sổ tài sản sẽ không khớp với tài khoản.\n")
                             : QStringLiteral("Không ghi được bảng hao mòn năm %1 vì sổ tài sản sẽ không khớp với tài khoản.\n"))
                       .arg(year)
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
                                const QString &year, bool replace, bool voucher, const RecomputeProgress &progress,
                                bool judgeOnly)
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
    TableGuard guard(vtts);
    if (!guard.before(cards) || (replace && !deleteYear(vtts, year)))
        return failed(vtts);
    if (!vtts.exec(QStringLiteral("INSERT INTO haomonTSCD (%1) SELECT %1 FROM %2.haomontscdtemp")
                       .arg(kTableColumns, kWorkSchema))
        || !guard.readStale(kWorkSchema, year))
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
    if (!guard.refusal(year, false, &refused))
        return failed(vtts);
    if (!refused.isEmpty()) {
        w.refused = refused;
        return w;
    }
    if (judgeOnly) {
        w.ok = true;   // the transaction rolls back: nothing stored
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
    TableGuard guard(vtts);
    if (!yearAssets(vtts, year, &ids) || !guard.before(ids) || !deleteYear(vtts, year))
        return failed(vtts);
    QString error;
    if (!recompute(vtts, ids, progress, &error))
        return failed(vtts, error);
    DepreciationWrite w;
    if (!guard.refusal(year, true, &w.refused))
        return failed(vtts);
    if (!w.refused.isEmpty())
        return w;
    if (!tr.commit())
        return failed(vtts);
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
