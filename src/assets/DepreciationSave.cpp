/*
 * Moves a year's depreciation table between the work file and the assets file and keeps history
 * lines, card figures and the finance voucher in step with it. The work and finance files are
 * attached to one connection, so a save runs as a single transaction. Saving and deleting follow
 * the same path: collect the affected cards, let CardGuard note their state, change the rows,
 * recompute the cards, ask the guard for a refusal, and only then commit. Every early return
 * leaves the transaction uncommitted, which undoes the steps before it.
 */
#include "assets/DepreciationSave.h"

#include "assets/AttachedFiles.h"
#include "assets/Depreciation.h"

#include "common/NumberText.h"
#include "ledger/CardGuard.h"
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
// Shared by the search for affected cards and by the delete, so both see exactly the same lines.
// It takes one bound value, the year.
const QString kYearLines = QStringLiteral("nam = ? AND LoaichitietNGHM LIKE 'haomonnam%'");
// Used as both the target and the source list of each copy, so a copy does not depend on column
// order and leaves the rowid to the receiving table.
const QString kTableColumns =
    QStringLiteral("namhaomon, idtscd, maloaits, tenloaits, tents, sohieuts, nguyengia, strnguyengia, giatriconlai, "
                   "strgiatriconlai, tylehaomon, strtylehaomon, sohaomonnam, strsohaomonnam, Ghichu");

// The database's own message wins; the fallback is for failures that leave none there, such as one
// reported by the recomputation.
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

// Has to run after yearAssets where the old cards matter, because it removes the lines that name
// them. It opens no transaction itself and relies on the caller's to undo a half-done delete.
bool deleteYear(Database &vtts, const QString &year)
{
    return vtts.exec(QStringLiteral("DELETE FROM haomonTSCD WHERE namhaomon = ?"), {year})
           && vtts.exec(QStringLiteral("DELETE FROM chitietNGHM WHERE ") + kYearLines, {year});
}

bool recompute(Database &vtts, const QSet<qint64> &ids, const RecomputeProgress &progress, QString *error)
{
    // A QSet has no defined order; sorting by id makes the cards run, and the progress count, in
    // the same order each time.
    QList<qint64> order(ids.begin(), ids.end());
    std::sort(order.begin(), order.end());
    return TinhlaiTSCDList(vtts, order, error, progress);
}

// The id of the first depreciation voucher of a schema, 0 when none.
qint64 voucherId(Database &db, const QString &schema, bool *ok)
{
    // The question marks inside the quoted patterns are part of the patterns; the only bound value
    // is the one for sohieuct. When several vouchers match, the lowest id is taken.
    QSqlQuery q = db.query(
        QStringLiteral("SELECT id FROM %1.chungtu WHERE jetlike(loaict, 'Ch?ng t? t?nh hao m?n TSC?') "
                       "AND sohieuct = ? AND jetlike(noidunggiaodich, 'T?nh hao mòn TSC*') ORDER BY id LIMIT 1")
            .arg(schema),
        {kSohieuCTHaomon});
    *ok = q.isActive();
    // 0 stands both for no voucher and for a failed query, so callers need ok to tell them apart.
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
    // Having nothing to delete counts as success, which lets a first save with a voucher go
    // straight on to addVoucher.
    if (id == 0)
        return true;
    // Lines and summary lines go before the voucher row, so at no step does a line point to a
    // voucher that is gone.
    return db.exec(QStringLiteral("DELETE FROM %1.chitietct WHERE IDCT = ?").arg(schema), {id})
           && db.exec(QStringLiteral("DELETE FROM %1.tonghopchitietct WHERE IDCT = ?").arg(schema), {id})
           && db.exec(QStringLiteral("DELETE FROM %1.chungtu WHERE ID = ?").arg(schema), {id});
}

// The voucher of the year for the amount shown (whole units).
bool addVoucher(Database &db, const QString &schema, const QString &year, const QString &total)
{
    // The same day in two forms: for 2023 this gives 31/12/2023 for display and 20231231, which
    // sorts as text.
    const QString date = QStringLiteral("31/12/") + year;
    const QString stdDate = year + QStringLiteral("1231");
    const QString text = QStringLiteral("Tính hao mòn TSCĐ năm ") + year;
    // The amount is read back from the shown text and not from the table's sum, so the number and
    // the text on the voucher agree.
    const qint64 amount = qint64(std::llround(Docso(total, 1000)));
    if (!db.exec(QStringLiteral("INSERT INTO %1.chungtu (loaict, soct, sohieuct, Ngaynhap, ngayct, ngaynhapchuan, "
                                "ngayctchuan, noidunggiaodich, tsovnd, Strtsovnd, nguoigiaodich, SoCTgoc, "
                                "Diachidienthoai, tennganhang, taikhoan, makhobac, masonsnn, manv, tennv) "
                                "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', '', '', '', '', '', '')")
                     .arg(schema),
                 {kLoaiCTHaomon, kSohieuCTHaomon, date, date, stdDate, stdDate, text, amount, total}))
        return false;
    // Must be read before the next insert on this connection, which would change it. Both inserts
    // below carry this id. The first has seven marks, four filled here and three by ownLineValues,
    // whose order has to match ownLineColumns. The line credits 2141, the summary 214.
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

// The cards of the work table at workSchema whose rows were computed from
// a cost or residual they no longer hold (a voucher saved since the table
// was computed), named; read under the write lock.
bool computedFromOld(Database &vtts, const QString &workSchema, const QString &year, QStringList *names)
{
    QHash<qint64, TableBasis> basis;
    QString error;
    if (!tableBasis(vtts, year, &basis, &error))
        return false;
    QSqlQuery w = vtts.query(QStringLiteral("SELECT idtscd, ifnull(nguyengia, 0), ifnull(giatriconlai, 0),"
                                            " trim(ifnull(sohieuts, '')) || ' ' || trim(ifnull(tents, ''))"
                                            " FROM %1.haomontscdtemp ORDER BY sohieuts, rowid")
                                 .arg(workSchema));
    if (!w.isActive())
        return false;
    while (w.next()) {
        const auto it = basis.constFind(w.value(0).toLongLong());
        // A row is old when either figure differs. With a cost of 5000000 on both sides but a
        // residual of 3000000 in the row and 2500000 in the basis, the card is named.
        bool old = it != basis.constEnd() && (it->cost != w.value(1).toLongLong() || it->residual != w.value(2).toLongLong());
        // A card without a basis is not old for that reason alone; only one missing from TSCD is.
        if (it == basis.constEnd()) {
            // A card deleted since the compute: its row would post to 214 for no card.
            const QVariant on = vtts.scalar(QStringLiteral("SELECT count(*) FROM TSCD WHERE id = ?"), {w.value(0)});
            if (!on.isValid())
                return false;
            old = on.toLongLong() == 0;
        }
        // Rows with the same number and name are listed once.
        if (old && !names->contains(w.value(3).toString()))
            *names << w.value(3).toString();
    }
    return true;
}

} // namespace

OverResidualCheck clearOverResidual(Database &work)
{
    OverResidualCheck c;
    // The count and the update share this condition, so they concern the same rows. With a
    // residual of 300, an amount of 300 stays, while 301 and -1 are cleared.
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
            // Declared after files and so destroyed before it: the transaction is over by the time
            // the attached file is released.
            Transaction tr(work);
            // A year without saved rows empties the work table and still succeeds. Inserting by
            // maloaits gives rowids in that order, which showWork uses to order rows within a
            // group.
            ok = tr.isActive() && work.exec(QStringLiteral("DELETE FROM haomontscdtemp"))
                 && work.exec(QStringLiteral("INSERT INTO haomontscdtemp (%1) SELECT %1 FROM %2.haomonTSCD "
                                             "WHERE namhaomon = ? ORDER BY maloaits")
                                  .arg(kTableColumns, schema),
                              {year})
                 && tr.commit();
        }
        // Read while files is still in scope, so that nothing done on releasing it can replace the
        // message.
        if (!ok && error)
            *error = work.lastError();
    }
    return ok;
}

// The order of steps matters throughout. Files are attached before the transaction opens, the old
// cards are collected before their lines go, the guard looks before and after the change, and the
// voucher comes last, once the table is accepted.
DepreciationWrite Ghibanghaomon(Database &vtts, const QString &workPath, const QString &financePath,
                                const QString &year, bool replace, bool voucher, const RecomputeProgress &progress,
                                bool judgeOnly)
{
    AttachedFiles files(vtts);
    if (!files.attach(workPath, kWorkSchema) || (voucher && !files.attach(financePath, kFinanceSchema)))
        return failed(vtts);
    // total() gives 0 for an empty table, where sum() would give NULL.
    const QVariant sum = vtts.scalar(QStringLiteral("SELECT total(sohaomonnam) FROM %1.haomontscdtemp").arg(kWorkSchema));
    if (!sum.isValid())
        return failed(vtts);
    DepreciationWrite w;
    // Stored amounts are in thousandths: a sum of 1500000 is shown as 1500. A zero total becomes
    // an empty text.
    w.total = sum.toLongLong() == 0 ? QStringLiteral("") : Dinhdangso(sum.toLongLong() / 1000.0, 0);

    Transaction tr(vtts);
    if (!tr.isActive())
        return failed(vtts);
    QSet<qint64> ids;
    // Cards that have a line now but none in the new table must be recomputed too, and after
    // deleteYear they could no longer be found.
    if (replace && !yearAssets(vtts, year, &ids))
        return failed(vtts);
    // The cards of the table before and after, with what their vouchers' rows take.
    QSet<qint64> cards = ids;
    QSqlQuery c = vtts.query(QStringLiteral("SELECT DISTINCT idtscd FROM %1.haomontscdtemp").arg(kWorkSchema));
    if (!c.isActive())
        return failed(vtts);
    while (c.next())
        cards.insert(c.value(0).toLongLong());
    // Ends the read of the work table before the writes begin.
    c.finish();
    CardGuard guard(vtts, CardGuard::Writer::TableSave);
    // The figures the table was computed from are read with the stored
    // table still in place, as the compute read them.
    QStringList stale;
    // Evaluated left to right and stopped at the first failure: the guard and the comparison both
    // need the state before deleteYear, so that call has to stay last.
    if (!guard.before(cards) || !computedFromOld(vtts, kWorkSchema, year, &stale) || (replace && !deleteYear(vtts, year)))
        return failed(vtts);
    if (!vtts.exec(QStringLiteral("INSERT INTO haomonTSCD (%1) SELECT %1 FROM %2.haomontscdtemp")
                       .arg(kTableColumns, kWorkSchema)))
        return failed(vtts);
    guard.computedFromOld(stale);
    // Only positive amounts make a history line; a row with amount 0 is kept in the table alone.
    // The line's year comes from the row's namhaomon but its text and dates from the year
    // argument, so the work rows must belong to that year.
    if (!vtts.exec(QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, Strsohaomontang, Sohaomontang, nam, lydotanggiam, "
                                  "LoaichitietNGHM, ngayctchuan, ngayct) SELECT IDTSCD, strsohaomonnam, sohaomonnam, "
                                  "namhaomon, ?, 'haomonnam', ?, ? FROM %1.haomontscdtemp WHERE sohaomonnam > 0")
                       .arg(kWorkSchema),
                   {QStringLiteral("Tính hao mòn TS năm ") + year, year + QStringLiteral("1231"),
                    QStringLiteral("31/12/") + year}))
        return failed(vtts);
    // Adds to the set collected earlier: cards 1 and 2 before and 2 and 3 after give 1, 2 and 3 to
    // recompute.
    if (!yearAssets(vtts, year, &ids))
        return failed(vtts);
    QString error;
    if (!recompute(vtts, ids, progress, &error))
        return failed(vtts, error);
    QString refused;
    // Asked after the recomputation, when the cards already hold the figures the new table leads
    // to.
    if (!guard.refusal(&refused, &error, AssetChange::NewVoucher, year))
        return failed(vtts, error);
    if (!refused.isEmpty()) {
        w.refused = refused;
        return w;
    }
    // Placed after the full write and recomputation, so the judgement rests on real results. The
    // voucher step is never reached.
    if (judgeOnly) {
        w.ok = true;   // the transaction rolls back: nothing stored
        return w;
    }
    // Part of the same transaction, so the old voucher is not lost if adding the new one or the
    // commit fails.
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
    // main is SQLite's name for the file the connection itself opened; here nothing is attached.
    return voucherId(tccd, QStringLiteral("main"), &ok) != 0 && ok;
}

DepreciationWrite Xoabanghaomon(Database &vtts, const QString &year, const RecomputeProgress &progress)
{
    Transaction tr(vtts);
    if (!tr.isActive())
        return failed(vtts);
    QSet<qint64> ids;
    CardGuard guard(vtts, CardGuard::Writer::TableDelete);
    // The ids are taken first because the delete removes the lines they come from; the guard then
    // notes those cards unchanged.
    if (!yearAssets(vtts, year, &ids) || !guard.before(ids) || !deleteYear(vtts, year))
        return failed(vtts);
    QString error;
    if (!recompute(vtts, ids, progress, &error))
        return failed(vtts, error);
    DepreciationWrite w;
    if (!guard.refusal(&w.refused, &error, AssetChange::Delete, year))
        return failed(vtts, error);
    // Leaves without a commit, so the deleted rows come back; ok stays false and error empty.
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
    // Succeeds also when there was no voucher; found tells the two cases apart.
    if (deleteVoucher(tccd, QStringLiteral("main"), found) && tr.commit())
        return true;
    if (error)
        *error = tccd.lastError();
    return false;
}
