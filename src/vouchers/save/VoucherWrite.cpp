#include "vouchers/save/VoucherWrite.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "ledger/CardGuard.h"
#include "ledger/GhiTSCD.h"
#include "ledger/GhivattuHH.h"
#include "ledger/NumberTextSql.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/Database.h"
#include "platform/db/QtValues.h"
#include "platform/db/StoredText.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "vouchers/GridRules.h"
#include "vouchers/Numbering.h"
#include "vouchers/PaymentOrderPick.h"
#include "vouchers/VoucherDigest.h"
#include "vouchers/WorkLines.h"
#include "vouchers/save/SaveChecks.h"
#include "vouchers/save/SaveStatements.h"
#include "vouchers/save/SaveSummary.h"
#include "vouchers/save/SaveWarnings.h"

#include <QDate>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

std::function<bool(const QString &)> &stepHook()
{
    static std::function<bool(const QString &)> h;
    return h;
}

const QString kWork = QStringLiteral("ht"), kReference = QStringLiteral("tk"), kAssets = QStringLiteral("vtts");

const QStringList kHeaderColumns = {
    QStringLiteral("soct"),          QStringLiteral("ngayct"),          QStringLiteral("ngayctchuan"),
    QStringLiteral("loaict"),        QStringLiteral("nguoigiaodich"),   QStringLiteral("sohieuct"),
    QStringLiteral("Ngaynhap"),      QStringLiteral("ngaynhapchuan"),   QStringLiteral("SoCTgoc"),
    QStringLiteral("Diachidienthoai"), QStringLiteral("noidunggiaodich"), QStringLiteral("tennganhang"),
    QStringLiteral("taikhoan"),      QStringLiteral("makhobac"),        QStringLiteral("masonsnn"),
    QStringLiteral("manv"),          QStringLiteral("tennv"),           QStringLiteral("tsovnd"),
    QStringLiteral("Strtsovnd"),
};

QVariantList headerValues(const VoucherHeader &h, const QString &ngaynhapchuan)
{
    auto t = storedText;
    return {h.soct,        t(h.ngayct),   t(h.ngayctchuan), t(h.loaict),          t(h.nguoigiaodich),
            t(h.sohieuct), t(h.Ngaynhap), t(ngaynhapchuan), t(h.SoCTgoc),         t(h.Diachidienthoai),
            t(h.noidunggiaodich), t(h.tennganhang), t(h.taikhoan), t(h.makhobac), t(h.masonsnn),
            t(h.manv),     t(h.tennv),    h.tsovnd,         t(h.Strtsovnd)};
}

// The columns of a table in a schema of the connection.
QStringList columnsOf(Database &db, const QString &schema, const QString &table)
{
    QStringList out;
    QSqlQuery q = db.query(QStringLiteral("PRAGMA ") + schema + QStringLiteral(".table_info(") + table + QLatin1Char(')'));
    while (q.next())
        out << q.value(1).toString();
    return out;
}

// INSERT INTO target (columns both have) SELECT those columns FROM source.
QString copySql(Database &db, const QString &toSchema, const QString &to, const QString &fromSchema,
                const QString &from)
{
    const QStringList source = columnsOf(db, fromSchema, from);
    QStringList both;
    for (const QString &c : columnsOf(db, toSchema, to))
        if (source.contains(c, Qt::CaseInsensitive))
            both << c;
    if (both.isEmpty())
        return {};
    const QString list = both.join(QStringLiteral(", "));
    return QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM %4.%5").arg(toSchema, to, list, fromSchema, from);
}

bool stampSql(KeptStatements &kept, Database &db, const QString &schema)
{
    return kept.run(db, QStringLiteral("UPDATE ") + schema
                           + QStringLiteral(".khoa SET solanupdate = ifnull(solanupdate, 0) + 1, ngaycapnhatchuan = ?"),
                    {QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))});
}

// The save's connection: the finance file with the work file attached, the
// work file's journal on disk but not synced, as the work tables are rebuilt
// by every command: only the shared files the voucher writes are synced, and a
// voucher that writes the finance file alone commits it alone. Kept from
// one save to the next while the session's finance and work connections
// are the ones it was opened beside; never destroyed, as Qt SQL ends first.
struct KeptSaveDatabase {
    Database db;
    QString finance, work;   // the session's connections it was opened beside
    KeptStatements statements;
};

KeptSaveDatabase &keptSaveDatabase()
{
    static auto *kept = new KeptSaveDatabase;
    return *kept;
}

// One transaction over the files the save writes.
class SaveConnection {
public:
    SaveConnection() : m_db(keptSaveDatabase().db), m_kept(keptSaveDatabase().statements) {}
    bool open()
    {
        AppState &s = app();
        KeptSaveDatabase &kept = keptSaveDatabase();
        if (m_db.isOpen() && kept.finance == s.DulieuTCCD.connectionName()
            && kept.work == s.DulieuHT.connectionName() && !kept.finance.isEmpty() && !kept.work.isEmpty())
            return true;
        kept.finance.clear();
        kept.work.clear();
        m_kept.clear();   // before the connection they belong to closes
        // The work file keeps its journal on disk, so a kill during the
        // commit leaves it whole; it is not synced (the start checks it whole),
        // and it is emptied rather than deleted at each commit.
        if (!m_db.open(s.DulieuTCCD.path()) || !m_db.attach(s.DulieuHT.path(), kWork)
            || !m_db.exec(QStringLiteral("PRAGMA ht.synchronous = OFF"))
            || !m_db.exec(QStringLiteral("PRAGMA ht.journal_mode = TRUNCATE")) || !registerNumberText(m_db)) {
            m_db.close();
            return false;
        }
        kept.finance = s.DulieuTCCD.connectionName();
        kept.work = s.DulieuHT.connectionName();
        return true;
    }
    // The files written besides these two, attached before the write lock
    // is taken on every attached file.
    bool begin(bool assets, bool reference)
    {
        AppState &s = app();
        const QString assetFile = s.DulieuVTTS.path();
        m_assets = assets && !assetFile.isEmpty() && QFileInfo::exists(assetFile) && m_db.attach(assetFile, kAssets);
        m_reference = reference && m_db.attach(s.DulieuHTTK.path(), kReference);
        if (reference && !m_reference)
            return false;
        m_inTransaction = m_kept.run(m_db, QStringLiteral("BEGIN IMMEDIATE"));
        return m_inTransaction && m_kept.checkSchemas(m_db);
    }
    ~SaveConnection()
    {
        if (m_inTransaction)
            m_db.undo(QStringLiteral("ROLLBACK"));
        // The next save locks only what it writes.
        if (m_assets)
            m_db.detach(kAssets);
        if (m_reference)
            m_db.detach(kReference);
    }
    bool commit()
    {
        m_inTransaction = false;
        if (m_kept.run(m_db, QStringLiteral("COMMIT")))
            return true;
        noteFailedCommit(m_db);
        // The reason is the COMMIT's, not that of a ROLLBACK that finds
        // the transaction already ended.
        m_db.undo(QStringLiteral("ROLLBACK"));
        return false;
    }
    Database &db() { return m_db; }
    KeptStatements &kept() { return m_kept; }
    bool hasAssets() const { return m_assets; }

private:
    Database &m_db;
    KeptStatements &m_kept;
    bool m_assets = false, m_reference = false;
    bool m_inTransaction = false;
};

// Runs the steps in order; the first that fails ends the write with its reason.
class Steps {
public:
    Steps(Database &db, QString *error) : m_db(db), m_error(error) {}
    // The hook is asked before the step runs.
    bool operator()(const QString &name, const std::function<bool()> &run)
    {
        if (stepHook() && !stepHook()(name))
            return fail(QStringLiteral("bước ") + name);
        const bool ok = run();
        if (!ok && m_reason.isEmpty())
            m_reason = m_db.lastError();
        return ok;
    }
    bool fail(const QString &reason)
    {
        m_reason = reason;
        return false;
    }
    bool finish(bool ok)
    {
        if (!ok && m_error)
            *m_error = m_reason.isEmpty() ? QStringLiteral("lỗi không rõ") : m_reason;
        return ok;
    }

private:
    Database &m_db;
    QString *m_error;
    QString m_reason;
};

// Numbers the lines in their order (1, 2, ... where a line has none or
// repeats an earlier one's number) and takes every amount number from its
// text. Returns whether a line moves materials.
bool settleLines(QVector<VoucherLine> &lines)
{
    bool materials = false;
    qint64 last = 0;
    for (VoucherLine &l : lines) {
        if (l.chitietctid <= last)
            l.chitietctid = last + 1;
        last = l.chitietctid;
        l.Sotienvnd = wholeThousandths(l.cell(LineColumn::SotienVND));
        l.Tygia = wholeThousandths(l.cell(LineColumn::Tygia));
        l.Sotienngoaite = wholeThousandths(l.cell(LineColumn::Sotienngoaite));
        l.soluong = wholeThousandths(l.cell(LineColumn::Soluong));
        l.dongia = wholeThousandths(l.cell(LineColumn::Dongia));
        const bool stock = l.cell(LineColumn::TKno).startsWith(QLatin1String("15"))
                        || l.cell(LineColumn::TKco).startsWith(QLatin1String("15"));
        const QString item = (l.cell(LineColumn::MasoVTTS) + l.cell(LineColumn::TenVTTS)).trimmed();
        materials |= stock && !item.isEmpty() && l.dongia > 0 && l.soluong > 0;
    }
    return materials;
}

// Each work line gets its number, its amount numbers and the voucher's id,
// and with `defaults` blank sources and currencies their defaults: one
// statement a line.
bool writeSettledLines(KeptStatements &kept, Database &db, const QVector<VoucherLine> &lines, qint64 idct,
                       bool defaults, const QString &Nguonmacdinh)
{
    const QString settle = QStringLiteral("UPDATE ht.chitietcttemp SET chitietctid = ?, Sotienvnd = ?, Tygia = ?, "
                                          "Sotienngoaite = ?, soluong = ?, dongia = ?, idct = ?%1 WHERE rowid = ?")
                               .arg(defaults ? QStringLiteral(", ") + lineDefaultsAssignments() : QString());
    for (const VoucherLine &l : lines) {
        QVariantList v{l.chitietctid, l.Sotienvnd, l.Tygia, l.Sotienngoaite, l.soluong, l.dongia, idct};
        if (defaults)
            v << lineDefaultsValues(Nguonmacdinh);
        v << l.rowid;
        if (!kept.run(db, settle, v))
            return false;
    }
    return true;
}

// The rows of a query on the save's connection: their column names and values.
bool readRows(KeptStatements &kept, Database &db, const QString &sql, QStringList *columns, QVector<QVariantList> *rows)
{
    columns->clear();
    rows->clear();
    return kept.run(db, sql, {}, [&](sqlite3_stmt *s) {
        const int n = sqlite3_column_count(s);
        if (columns->isEmpty())
            for (int i = 0; i < n; ++i)
                *columns << QString::fromUtf8(sqlite3_column_name(s, i));
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << columnQtValue(s, i);
        *rows << row;
    });
}

// The work lines as readWorkLines reads them, on the save's connection:
// their column names (rowid first) and their values.
bool readSavedRows(KeptStatements &kept, Database &db, QStringList *columns, QVector<QVariantList> *rows)
{
    return readRows(kept, db, workLinesSql(), columns, rows);
}

// The work lines under the write lock: the cells and keys the write uses.
bool readSavedLines(KeptStatements &kept, Database &db, QVector<VoucherLine> *lines)
{
    static const QString sql = [] {
        QStringList cells;
        for (int i = 0; i < kLineColumns; ++i)
            cells << dbfile::quoteIdent(QString::fromLatin1(lineColumn(i).field));
        return QStringLiteral("SELECT rowid, chitietctid, %1 FROM ht.chitietcttemp ORDER BY chitietctid, rowid")
            .arg(cells.join(QStringLiteral(", ")));
    }();
    lines->clear();
    return kept.run(db, sql, {}, [&](sqlite3_stmt *s) {
        VoucherLine l;
        l.rowid = columnQtValue(s, 0).toLongLong();
        l.chitietctid = columnQtValue(s, 1).toLongLong();
        for (int i = 0; i < kLineColumns; ++i)
            l.cells[size_t(i)] = columnQtValue(s, i + 2).toString();
        *lines << l;
    });
}

bool hasAssetLine(const QVector<VoucherLine> &lines)
{
    for (const VoucherLine &l : lines)
        if (!l.cell(LineColumn::LoaibuttoanTS).trimmed().isEmpty())
            return true;
    return false;
}

// Whether the query finds a row; false too when it cannot run.
bool exists(KeptStatements &kept, Database &db, const QString &sql, const QVariantList &values = {})
{
    bool found = false;
    return kept.run(db, sql, values, [&](sqlite3_stmt *) { found = true; }) && found;
}

const QString kStoredAssetLine = QStringLiteral("SELECT 1 FROM main.chitietct WHERE idct = ? AND "
                                                "trim(ifnull(LoaibuttoanTS, '')) <> '' LIMIT 1");

// Whether the voucher's lines, new or stored, post to the fixed-assets file.
// Read before the lock; the edit's digest, compared under it, holds the
// stored lines to what was read.
bool writesAssets(KeptStatements &kept, Database &db, const VoucherWrite &w)
{
    if (w.simplified ? hasAssetLine({w.generated})
                     : exists(kept, db, QStringLiteral("SELECT 1 FROM ht.chitietcttemp WHERE "
                                                       "trim(ifnull(LoaibuttoanTS, '')) <> '' LIMIT 1")))
        return true;
    return w.editing && exists(kept, db, kStoredAssetLine, {w.header.id});
}

// Whether an edit changes stored lines on the asset accounts, which are
// judged against the register (the fixed-assets file read under the lock).
bool judgesAssets(KeptStatements &kept, Database &db, const VoucherWrite &w)
{
    return w.editing
        && exists(kept, db,
                  QStringLiteral("SELECT 1 FROM main.chitietct WHERE idct = ? AND (substr(Matkno, 1, 3) IN "
                                 "('211', '213', '005', '214') OR substr(Matkco, 1, 3) IN ('211', '213', '005', '214')) "
                                 "LIMIT 1"),
                  {w.header.id});
}

} // namespace

void setVoucherWriteStepHook(std::function<bool(const QString &)> hook)
{
    stepHook() = std::move(hook);
}

bool writeVoucher(const VoucherWrite &w, qint64 *id, QString *error, QString *refusal)
{
    bool mayBeStored = false;
    return writeVoucher(w, id, error, refusal, &mayBeStored);
}

bool writeVoucher(const VoucherWrite &w, qint64 *id, QString *error, QString *refusal, bool *mayBeStored)
{
    *mayBeStored = false;
    const VoucherHeader &h = w.header;
    const bool order = isPaymentOrderType(h.loaict);
    SaveConnection c;
    Database &db = c.db();
    KeptStatements &kept = c.kept();
    Steps step(db, error);
    QString reason;
    if (!step(QStringLiteral("mở tệp"), [&] {
            if (!c.open())
                return false;
            // The asset posting reads the category catalog of the reference file.
            const bool assets = !order && writesAssets(kept, db, w);
            return c.begin(assets || (!order && judgesAssets(kept, db, w)), assets || !w.newPairs.isEmpty());
        }))
        return step.finish(false);
    // The reads of the voucher's digest, kept prepared with the save's statements.
    const DigestStatements digestReads = [&](const QString &sql) { return kept.statement(db, sql); };
    if (w.editing
        && !step(QStringLiteral("đối chiếu"),
                 [&] { return voucherUnchanged(db, QStringLiteral("main"), order, h.id, w.editBase, &reason, digestReads)
                           || step.fail(reason); }))
        return step.finish(false);
    // Another machine may have stored the code since the save's own check.
    if (w.checkCode) {
        QString taken;
        if (!step(QStringLiteral("số hiệu"), [&] {
                return duplicateCodeMessage(kept, db, h.loaict, h.sohieuct, w.editing ? h.id : 0, &taken, &reason)
                    || step.fail(reason);
            }))
            return step.finish(false);
        if (!taken.isEmpty()) {
            if (refusal)
                *refusal = taken;
            return step.finish(step.fail(taken));
        }
    }

    bool ok = step(QStringLiteral("qhetaikhoan"), [&] {
        for (const auto &pair : w.newPairs)
            if (!db.exec(QStringLiteral("INSERT INTO tk.qhetaikhoan (matkno, matkco) VALUES (?, ?)"),
                         {pair.first, pair.second}))
                return false;
        return true;
    });
    if (ok && w.simplified)
        ok = step(QStringLiteral("dòng nghiệp vụ"), [&] {
            VoucherLine generated = w.generated;
            return (db.exec(QStringLiteral("DELETE FROM ht.chitietcttemp")) && writeWorkLine(db, generated, &reason))
                || step.fail(reason);
        });
    QVector<VoucherLine> lines;
    bool materials = false;
    ok = ok && step(QStringLiteral("chitietcttemp"), [&] {
        if (!readSavedLines(kept, db, &lines))
            return false;
        // Read again under the lock: a voucher is never stored without its lines.
        if (lines.isEmpty())
            return step.fail(QStringLiteral("chứng từ không còn dòng chi tiết nào trong bảng làm việc"));
        materials = settleLines(lines);
        return true;
    });
    if (!ok)
        return step.finish(false);

    VoucherHeader header = h;
    if (!w.simplified) {
        qint64 total = 0;
        for (const VoucherLine &l : lines)
            total += l.Sotienvnd;
        header.tsovnd = total;
        header.Strtsovnd = totalText(total);
    }
    const QString table = order ? QStringLiteral("UNC") : QStringLiteral("chungtu");
    const QString lineTable = order ? QStringLiteral("chitietUNC") : QStringLiteral("chitietct");
    qint64 voucher = h.id;
    bool oldMaterials = false, oldAssets = false;
    // Every card the voucher moves, before and after, against its accounts.
    CardGuard accounts(db, CardGuard::Writer::Voucher, kAssets, voucher);
    QStringList storedLinks;   // the asset links of the lines as stored before an edit
    if (w.editing) {
        ok = step(QStringLiteral("chungtu"), [&] {
            QVariantList v = headerValues(header, w.ngaynhapchuan);
            QStringList cols = kHeaderColumns;
            for (const QString &kept : {QStringLiteral("tennv"), QStringLiteral("manv")}) {
                v.removeAt(cols.indexOf(kept));
                cols.removeAll(kept);
            }
            v << voucher;
            return kept.run(db, QStringLiteral("UPDATE main.%1 SET %2 = ? WHERE id = ?").arg(table, cols.join(QStringLiteral(" = ?, "))),
                            v);
        });
        if (ok && !order) {
            oldMaterials = exists(kept, db, QStringLiteral("SELECT 1 FROM main.vattuHH WHERE idct = ? LIMIT 1"), {voucher});
            oldAssets = exists(kept, db, kStoredAssetLine, {voucher});
        }
        if (ok && oldAssets)
            ok = step(QStringLiteral("khoá TSCĐ cũ"), [&] {
                // A line not linked to the card of its key's row (one that
                // waits for its card) made no row of it.
                QSqlQuery q = db.query(QStringLiteral("SELECT linkCTTS FROM main.chitietct c WHERE idct = ? AND "
                                                      "ifnull(linkCTTS, '') <> ''")
                                           + (c.hasAssets()
                                                  ? QStringLiteral(" AND EXISTS (SELECT 1 FROM %1.chitietNGHM h JOIN %1.TSCD t"
                                                                   " ON t.id = h.IDTSCD WHERE h.linkCTTS = c.linkCTTS"
                                                                   " AND t.IDCTtang = c.IDTSCD)")
                                                        .arg(kAssets)
                                                  : QString()),
                                       {voucher});
                while (q.next())
                    storedLinks << q.value(0).toString();
                return q.isActive();
            });
        if (ok && oldAssets && c.hasAssets())
            ok = step(QStringLiteral("TSCĐ trước"), [&] {
                return accounts.beforeLines(QStringLiteral("SELECT IDTSCD FROM main.chitietct WHERE idct = ?"), {voucher},
                                       &reason)
                    || step.fail(reason);
            });
        // Lines of no card are held to the register's totals.
        if (ok && !order && c.hasAssets())
            ok = step(QStringLiteral("TSCĐ trước"), [&] { return accounts.beforeBooks(&reason) || step.fail(reason); });
        ok = ok && step(QStringLiteral("xoá dòng cũ"), [&] {
            return kept.run(db, QStringLiteral("DELETE FROM main.%1 WHERE idct = ?").arg(lineTable), {voucher});
        });
    } else {
        ok = step(QStringLiteral("chungtu"), [&] {
            const bool inserted = kept.run(
                db, QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                        .arg(table, kHeaderColumns.join(QStringLiteral(", ")),
                             QStringList(kHeaderColumns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                headerValues(header, w.ngaynhapchuan));
            voucher = inserted ? sqlite3_last_insert_rowid(db.handle()) : 0;
            return voucher > 0;
        });
        if (ok && !order)
            ok = step(QStringLiteral("IDloaict"), [&] {
                return kept.run(db, QStringLiteral("UPDATE main.chungtu SET IDloaict = id WHERE id = ?"), {voucher});
            });
    }

    if (ok && !order && c.hasAssets() && hasAssetLine(lines))
        ok = step(QStringLiteral("TSCĐ trước"), [&] {
            accounts.setVoucher(voucher);
            return accounts.beforeLines(QStringLiteral("SELECT IDTSCD FROM ht.chitietcttemp"), {}, &reason) || step.fail(reason);
        });
    const bool closing = matchesPattern(h.loaict, QStringLiteral("Ch?ng t? k?t chuy?n"));
    const bool settlement = matchesPattern(h.loaict, QStringLiteral("Ch?ng t? quy?t to?n kho?n chi"));
    ok = ok && step(QStringLiteral("idct"),
                    [&] { return writeSettledLines(kept, db, lines, voucher, w.lineDefaults, w.Nguonmacdinh); });
    if (ok && order)
        ok = step(QStringLiteral("dấu UNC"), [&] {
            return kept.run(db, QStringLiteral("UPDATE ht.chitietcttemp SET donvitinh = CASE WHEN donvitinh = '1' THEN '1' "
                                               "ELSE '' END, tenloaivtts = ?, linkctts = ?"),
                            {h.sohieuct + QStringLiteral(" (") + h.ngayct.left(5) + QLatin1Char(')'),
                             Chuanhoangay(h.ngayct)});
        });
    if (ok && (closing || settlement))
        ok = step(QStringLiteral("kết chuyển"),
                  [&] { return kept.run(db, QStringLiteral("UPDATE ht.chitietcttemp SET IDnganhangno = 9999")); });
    ok = ok && step(QStringLiteral("chitietct"), [&] {
        return kept.run(db, kept.text(lineTable, [&] {
            return copySql(db, QStringLiteral("main"), lineTable, kWork, QStringLiteral("chitietcttemp"));
        }));
    });
    const bool postsAssets = oldAssets || hasAssetLine(lines);
    if (ok && !order && (postsAssets || accounts.judgesBooks()))
        ok = step(QStringLiteral("TSCĐ"), [&] {
            accounts.setVoucher(voucher);
            GhiTSCDReport report;
            QString refused;
            if (postsAssets && !GhiTSCD(db, voucher, w.Niendo, &report, &reason, &storedLinks))
                return step.fail(reason);
            accounts.touched(report.cards);
            if (!accounts.refusal(&refused, &reason, w.editing ? AssetChange::Edit : AssetChange::NewVoucher))
                return step.fail(reason);
            if (!refused.isEmpty()) {
                if (refusal)
                    *refusal = refused;
                return step.fail(refused);
            }
            return !c.hasAssets() || !postsAssets || stampSql(kept, db, kAssets);
        });
    if (ok && !order && (materials || oldMaterials))
        ok = step(QStringLiteral("vattuHH"),
                  [&] { return GhivattuHH(db, voucher, w.Niendo, &reason) || step.fail(reason); });
    // The work and finance tables have names of their own, so the
    // summary and payment-order routines find them on this connection.
    if (ok && !order)
        ok = step(QStringLiteral("tonghopchitietct"), [&] {
            return (rebuildSavedSummary(kept, db, &reason) && storeSavedSummary(kept, db, voucher, closing, &reason))
                || step.fail(reason);
        });
    // The generated line of the simplified entry holds none of the copies it replaced.
    if (ok && !w.picked.isEmpty() && !w.simplified)
        ok = step(QStringLiteral("chitietUNC"), [&] {
            QString used;
            if (usePaymentOrderLines(db, w.picked, &reason, &used))
                return true;
            if (!used.isEmpty() && refusal)
                *refusal = used;
            return step.fail(reason);
        });
    ok = ok && step(QStringLiteral("khoá"), [&] { return stampSql(kept, db, QStringLiteral("main")); });
    ok = ok && step(QStringLiteral("ghi"), [&] {
        QByteArray written;
        if (!storedVoucherDigest(db, QStringLiteral("main"), order, voucher, &written, &reason, digestReads))
            return step.fail(reason);
        if (c.commit())
            return true;
        // A commit may fail after the point that stores it (a flush of the
        // folder): the save counts by what the file holds, and the disk's
        // failure is told all the same.
        const QString failure = db.lastError();
        *mayBeStored = lastCommitMayHaveStored(db);
        QByteArray stored;
        if (!written.isEmpty() && storedVoucherDigest(db, QStringLiteral("main"), order, voucher, &stored, nullptr, digestReads)
            && stored == written) {
            if (*mayBeStored && error)
                *error = failure;
            return true;
        }
        return step.fail(failure);
    });
    if (ok && id)
        *id = voucher;
    return step.finish(ok);
}

bool readSaveWorkLines(QStringList *columns, QVector<QVariantList> *rows, QString *error)
{
    SaveConnection c;
    if (c.open() && readSavedRows(c.kept(), c.db(), columns, rows))
        return true;
    if (error)
        *error = c.db().lastError();
    return false;
}

bool writeSaveLineDefaults(const QString &Nguonmacdinh, QString *error)
{
    SaveConnection c;
    if (c.open() && c.kept().run(c.db(), lineDefaultsSql(), lineDefaultsValues(Nguonmacdinh)))
        return true;
    if (error)
        *error = c.db().lastError();
    return false;
}

bool savedCodeMessage(const QString &loaict, const QString &sohieuct, qint64 exceptId, QString *message,
                      QString *error)
{
    SaveConnection c;
    if (c.open())
        return duplicateCodeMessage(c.kept(), c.db(), loaict, sohieuct, exceptId, message, error);
    message->clear();
    if (error)
        *error = c.db().lastError();
    return false;
}

bool writeSummaryRows(qint64 id, const QByteArray &editBase, QString *error, bool *mayBeStored)
{
    SaveConnection c;
    Database &db = c.db();
    Steps step(db, error);
    QString reason;
    const bool ok = step(QStringLiteral("mở tệp"), [&] { return c.open() && c.begin(false, false); })
                 && step(QStringLiteral("đối chiếu"),
                         [&] { return voucherUnchanged(db, QStringLiteral("main"), false, id, editBase, &reason,
                                                       [&](const QString &sql) { return c.kept().statement(db, sql); })
                                   || step.fail(reason); })
                 && step(QStringLiteral("tonghopchitietct"),
                         [&] { return storeSavedSummary(c.kept(), db, id, false, &reason) || step.fail(reason); })
                 && step(QStringLiteral("khoá"), [&] { return stampSql(c.kept(), db, QStringLiteral("main")); })
                 && step(QStringLiteral("ghi"), [&] {
                        if (c.commit())
                            return true;
                        if (mayBeStored)
                            *mayBeStored = lastCommitMayHaveStored(db);
                        return false;
                    });
    return step.finish(ok);
}
