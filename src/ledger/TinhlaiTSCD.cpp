#include "ledger/TinhlaiTSCD.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "ledger/Savepoint.h"
#include "ledger/SqliteStatement.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <cmath>
#include <memory>
#include <span>
#include <vector>

namespace {

const QString kGiamGTCL = QStringLiteral("Ghi giảm GT còn lại");
const QString kTangTS = QStringLiteral("Ghi tăng TS");
const QString kMark = QStringLiteral("(L)");

// Movement and running columns of a history row, in the order read and written.
enum Num {
    SLtang, SLgiam, SLcuoi, DGtang, DGgiam, DGcuoi, NGtang, NGgiam, NGcuoi, HMtang, HMgiam, HMluyke, GTCL, NumCount
};
const char *const kNumCols[NumCount] = {"soluongtang",   "Soluonggiam",   "Soluongcuoinam", "Dongiatang",
                                        "Dongiagiam",    "Dongiacuoinam", "Nguyengiatang",  "Nguyengiagiam",
                                        "Nguyengiacuoinam", "Sohaomontang", "Sohaomongiam", "Sohaomonluyke",
                                        "giatriconlai"};
const char *const kTwinCols[NumCount] = {"Strsoluongtang",   "Strsoluonggiam",   "Strsoluongcuoinam",
                                         "Strdongiatang",    "Strdongiagiam",    "Strdongiacuoinam",
                                         "Strnguyengiatang", "Strnguyengiagiam", "Strnguyengiacuoinam",
                                         "Strsohaomontang",  "Strsohaomongiam",  "Strsohaomonluyke",
                                         "strgiatriconlai"};

struct Row {
    qint64 id = 0, idtscd = 0;
    QString sohieuct, ngayct, ngayctchuan, nam, lydo, kind;   // kind null: Null in the file
    qint64 n[NumCount] = {};
    QString twin[NumCount];
    qint64 dongcuoi = 0;
};

qint64 whole(double v)
{
    return std::isfinite(v) ? qint64(std::nearbyint(v)) : 0;
}

bool isDateShape(const QString &s)
{
    return s.size() == 10 && s.at(2) == QLatin1Char('/') && s.at(5) == QLatin1Char('/');
}

void mark(Row &r)
{
    r.kind = (r.kind.isNull() ? QStringLiteral("") : r.kind) + kMark;
}

bool kindMatches(const Row &r, const QString &pattern)
{
    return !r.kind.isNull() && matchesPattern(r.kind, pattern);
}

QString selectColumns()
{
    QStringList c = {QStringLiteral("id"), QStringLiteral("IDTSCD"), QStringLiteral("sohieuct"),
                     QStringLiteral("ngayct"), QStringLiteral("ngayctchuan"), QStringLiteral("nam"),
                     QStringLiteral("lydotanggiam"), QStringLiteral("LoaichitietNGHM"), QStringLiteral("dongcuoi")};
    for (int i = 0; i < NumCount; ++i)
        c << QString::fromLatin1(kNumCols[i]);
    return c.join(QStringLiteral(", "));
}

Row readRow(const SqliteStatement &q)
{
    Row r;
    r.id = q.integer(0);
    r.idtscd = q.integer(1);
    r.sohieuct = q.text(2);
    r.ngayct = q.text(3);
    r.ngayctchuan = q.text(4);
    r.nam = q.text(5);
    r.lydo = q.text(6);
    r.kind = q.text(7);
    r.dongcuoi = q.integer(8);
    for (int i = 0; i < NumCount; ++i)
        r.n[i] = q.integer(9 + i);
    return r;
}

// The pass over one asset's rows and the write of rows and card.
class AssetPass {
public:
    AssetPass(Database &db, const QString &history, const QString &card)
    {
        sqlite3 *h = db.handle();
        QStringList sets = {QStringLiteral("ngayctchuan = ?1"), QStringLiteral("nam = ?2"),
                            QStringLiteral("LoaichitietNGHM = ?3"), QStringLiteral("dongcuoi = ?4")};
        for (int i = 0; i < NumCount; ++i) {
            sets << QStringLiteral("%1 = ?%2").arg(QString::fromLatin1(kNumCols[i])).arg(5 + 2 * i);
            sets << QStringLiteral("%1 = ?%2").arg(QString::fromLatin1(kTwinCols[i])).arg(6 + 2 * i);
        }
        m_row = std::make_unique<SqliteStatement>(
            h, QStringLiteral("UPDATE %1 SET %2 WHERE id = ?%3").arg(history, sets.join(QStringLiteral(", "))).arg(5 + 2 * NumCount));
        m_card = std::make_unique<SqliteStatement>(h, QStringLiteral(
            "UPDATE %1 SET "
            "Sohieucttang = CASE WHEN ?1 THEN ?2 ELSE Sohieucttang END, "
            "Ngaycttang = CASE WHEN ?1 THEN ?3 ELSE Ngaycttang END, "
            "Ngaycttangchuan = CASE WHEN ?1 THEN ?4 ELSE Ngaycttangchuan END, "
            "IDchitietctgiam = CASE WHEN ?1 AND ifnull(IDchitietctgiam, 0) = 0 THEN ?5 ELSE IDchitietctgiam END, "
            "Sohieuctgiam = CASE WHEN ?6 THEN ?7 ELSE Sohieuctgiam END, "
            "Ngayctgiam = CASE WHEN ?6 THEN ?8 ELSE Ngayctgiam END, "
            "Ngayctgiamchuan = CASE WHEN ?6 THEN ?9 ELSE Ngayctgiamchuan END, "
            "Lydogiam = CASE WHEN ?6 THEN ?10 ELSE Lydogiam END, "
            "soluong = ?11, Strsoluong = ?12, Nguyengia = ?13, Strnguyengia = ?14, dongia = ?15, Strdongia = ?16, "
            "Sotienhaomondauso = ?17, Strsotienhaomondauso = ?18, Sotienhaomonluyke = ?19, "
            "Strsotienhaomonluyke = ?20, Giatriconlai = ?21, StrGiatriconlai = ?22, Soluonggiam = ?23, "
            "Strsoluonggiam = ?24, Giatrigiam = ?25, StrGiatrigiam = ?26 WHERE id = ?27").arg(card));
        QStringList twins;
        for (int i = 0; i < NumCount; ++i)
            twins << QString::fromLatin1(kTwinCols[i]);
        m_twins = std::make_unique<SqliteStatement>(
            h, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?1").arg(twins.join(QStringLiteral(", ")), history));
    }

    bool isValid() const { return m_row->isValid() && m_card->isValid() && m_twins->isValid(); }
    QString error() const
    {
        return !m_row->isValid() ? m_row->error() : !m_card->isValid() ? m_card->error() : m_twins->error();
    }

    // rows: the asset's history in pass order, not empty. Twins are read
    // only where a row keeps some of its stored ones.
    bool run(std::span<Row> rows, qint64 cardId, int kiemtra, AssetRecompute &out)
    {
        const bool check = kiemtra == 10;
        const Row &first = rows.front();
        const QString firstNo = first.sohieuct, firstDate = first.ngayct;
        const qint64 openingDep = first.n[HMluyke];
        QString decNo, decDate, decReason;
        qint64 qtyDec = 0, valDec = 0;
        qint64 runQ = 0, runP = 0, runCost = 0, runDep = 0;

        for (size_t i = 0; i < rows.size(); ++i) {
            Row &r = rows[i];
            qint64 *n = r.n;
            if (n[SLgiam] > 0) {
                decNo = r.sohieuct;
                decDate = r.ngayct;
                decReason = r.lydo;
            }
            if (!r.ngayct.isNull() && isDateShape(r.ngayct)) {
                r.ngayctchuan = Chuanhoangay(r.ngayct);
                r.nam = r.ngayctchuan.left(4);
            }
            setTwin(r, SLtang);
            setTwin(r, SLgiam);
            if (n[SLgiam] > 0) {
                qtyDec += n[SLgiam];
                if (!r.kind.isNull() && r.kind.isEmpty())
                    r.kind = kGiamGTCL;
            }
            if (i == 0) {
                if (n[SLtang] > 0)
                    r.kind = kTangTS;
                else if (check)
                    mark(r);
            }
            n[SLcuoi] = runQ + n[SLtang] - n[SLgiam];
            runQ = n[SLcuoi];
            if (n[SLcuoi] < 0) {
                if (!loadTwins(r, true) || (&r != &rows.back() && !loadTwins(rows.back(), false)))
                    return false;
                if (check)
                    mark(r);
                if (!writeRow(r))
                    return false;
                out.status = AssetRecompute::NegativeQuantity;
                out.rowId = r.id;
                out.sohieuct = r.sohieuct;
                out.ngayct = r.ngayct;
                break;
            }
            setTwin(r, SLcuoi);
            if (kindMatches(r, QStringLiteral("?C * nguy?n gi?"))
                && ((kindMatches(r, QStringLiteral("?C t* nguy?n gi?")) && n[NGtang] > 0)
                    || (kindMatches(r, QStringLiteral("?C g* nguy?n gi?")) && n[NGgiam] > 0))
                && n[SLcuoi] > 0) {
                n[DGtang] = whole(double(n[NGtang]) / double(n[SLcuoi]) * 1000.0);
                n[DGgiam] = whole(double(n[NGgiam]) / double(n[SLcuoi]) * 1000.0);
            }
            setTwin(r, DGtang);
            setTwin(r, DGgiam);
            n[DGcuoi] = runP + n[DGtang] - n[DGgiam];
            runP = n[DGcuoi];
            setTwin(r, DGcuoi);
            if (n[SLtang] > 0 && n[DGtang] > 0)
                n[NGtang] = whole(double(n[SLtang]) * double(n[DGtang]) / 1000.0);
            else if (n[SLtang] > 0)
                n[NGtang] = whole(double(n[SLtang]) * double(n[DGcuoi]) / 1000.0);
            else if (n[DGtang] > 0)
                n[NGtang] = whole(double(n[SLcuoi]) * double(n[DGtang]) / 1000.0);
            setTwin(r, NGtang);
            if (n[SLgiam] > 0)
                n[NGgiam] = whole(double(n[SLgiam]) * double(n[DGcuoi]) / 1000.0);
            setTwin(r, NGgiam);
            if (kindMatches(r, QStringLiteral("Ghi gi?m GT c?n l?i"))) {
                const qint64 before = n[SLcuoi] + n[SLgiam];
                // No units before the row: nothing to take a share of.
                n[NGgiam] = before != 0 ? whole(double(n[SLgiam]) * double(runCost) / double(before)) : 0;
                setTwin(r, NGgiam);
                valDec += n[NGgiam];
            }
            n[NGcuoi] = runCost + n[NGtang] - n[NGgiam];
            runCost = n[NGcuoi];
            setTwin(r, NGcuoi);
            setTwin(r, HMtang);
            setTwin(r, HMgiam);
            n[HMluyke] = runDep + n[HMtang] - n[HMgiam];
            runDep = n[HMluyke];
            setTwin(r, HMluyke);
            n[GTCL] = n[NGcuoi] - n[HMluyke];
            setTwin(r, GTCL);
            r.dongcuoi = 0;
            if (i + 1 < rows.size() && !writeRow(r))
                return false;
        }

        // Close the true last row.
        Row &last = rows.back();
        qint64 *n = last.n;
        last.dongcuoi = 1;
        if (n[SLcuoi] == 0 && n[GTCL] < 0 && n[HMluyke] > 0) {
            n[HMgiam] = n[HMluyke];
            n[HMluyke] = 0;
            setTwin(last, HMgiam);
            setTwin(last, HMluyke);
            n[GTCL] = n[NGcuoi] - n[HMluyke];
            setTwin(last, GTCL);
        }
        if (check && (n[GTCL] < 0 || n[NGcuoi] < 0))
            mark(last);
        if (!writeRow(last))
            return false;

        SqliteStatement &c = *m_card;
        const bool tang = !firstNo.isEmpty() || !firstDate.isEmpty();
        const QString firstStd = Chuanhoangay(firstDate);
        c.bind(1, qint64(tang));
        c.bind(2, firstNo);
        c.bind(3, firstDate);
        c.bind(4, firstStd);
        c.bind(5, firstStd.left(4).toLongLong());
        const bool giam = !decNo.isEmpty();
        c.bind(6, qint64(giam));
        c.bind(7, decNo);
        c.bind(8, decDate);
        c.bind(9, Chuanhoangay(decDate));
        c.bind(10, decReason);
        const int pairs[][2] = {{SLcuoi, 11}, {NGcuoi, 13}, {DGcuoi, 15}, {HMluyke, 19}, {GTCL, 21}};
        for (const auto &p : pairs) {
            c.bind(p[1], n[p[0]]);
            c.bind(p[1] + 1, last.twin[p[0]]);
        }
        c.bind(17, openingDep);
        c.bind(18, twinText0(openingDep));
        c.bind(23, qtyDec);
        c.bind(24, twinText0(qtyDec));
        c.bind(25, valDec);
        c.bind(26, twinText0(valDec));
        c.bind(27, cardId);
        return c.step();
    }

private:
    static void setTwin(Row &r, Num i) { r.twin[i] = twinText0(r.n[i]); }

    // The stored twins of a row; keepIn: the quantity in and out twins stay.
    bool loadTwins(Row &r, bool keepIn)
    {
        SqliteStatement &q = *m_twins;
        q.bind(1, r.id);
        if (!q.step())
            return false;
        if (q.hasRow())
            for (int i = 0; i < NumCount; ++i)
                if (!keepIn || (i != SLtang && i != SLgiam))
                    r.twin[i] = q.text(i);
        q.reset();
        return true;
    }

    bool writeRow(const Row &r)
    {
        SqliteStatement &s = *m_row;
        s.bind(1, r.ngayctchuan);
        s.bind(2, r.nam);
        s.bind(3, r.kind);
        s.bind(4, r.dongcuoi);
        for (int i = 0; i < NumCount; ++i) {
            s.bind(5 + 2 * i, r.n[i]);
            s.bind(6 + 2 * i, r.twin[i]);
        }
        s.bind(5 + 2 * NumCount, r.id);
        return s.step();
    }

    std::unique_ptr<SqliteStatement> m_row, m_card, m_twins;
};

QString qualified(const QString &schema, const char *table)
{
    return dbfile::quoteIdent(schema) + QLatin1Char('.') + QString::fromLatin1(table);
}

} // namespace

AssetRecompute TinhlaiTSCD(Database &db, qint64 idTSCD, int kiemtra, const QString &nguon, const QString &schema)
{
    AssetRecompute out;
    const bool direct = nguon.trimmed().compare(QLatin1String("tructiep"), Qt::CaseInsensitive) == 0;
    const QString history = direct ? qualified(schema, "chitietNGHM") : QStringLiteral("chitietNGHMtemp");
    const QString card = direct ? qualified(schema, "TSCD") : QStringLiteral("TSCDtemp");
    Savepoint sp(db, "tinhlaitscd");
    SqliteStatement q(db.handle(), QStringLiteral("SELECT %1 FROM %2 %3 ORDER BY ngayctchuan, id")
                                       .arg(selectColumns(), history,
                                            direct ? QStringLiteral("WHERE IDTSCD = ?1") : QString()));
    AssetPass pass(db, history, card);
    if (!sp.isActive() || !q.isValid() || !pass.isValid()) {
        out.status = AssetRecompute::Failed;
        out.error = sp.isActive() ? (q.isValid() ? pass.error() : q.error()) : db.lastError();
        return out;
    }
    if (direct)
        q.bind(1, idTSCD);
    std::vector<Row> rows;
    while (q.step() && q.hasRow())
        rows.push_back(readRow(q));
    q.reset();
    if (rows.empty()) {
        out.status = AssetRecompute::NoHistory;
        sp.release();
        return out;
    }
    if (!pass.run(rows, idTSCD, kiemtra, out) || !sp.release()) {
        out = AssetRecompute();
        out.status = AssetRecompute::Failed;
        out.error = pass.error();
    }
    return out;
}

namespace {

// Runs work(q, pass) over the schema's history read by a statement of the
// form "SELECT <columns> FROM <history> <tail>", in one savepoint; work
// gives the error of a failure.
template <class Work>
bool inOnePass(Database &db, const QString &schema, const QString &tail, QString *error, Work &&work)
{
    const QString history = qualified(schema, "chitietNGHM");
    Savepoint sp(db, "tinhlaitscd");
    SqliteStatement q(db.handle(), QStringLiteral("SELECT %1 FROM %2 %3").arg(selectColumns(), history, tail));
    AssetPass pass(db, history, qualified(schema, "TSCD"));
    QString why;
    if (!sp.isActive() || !q.isValid() || !pass.isValid())
        why = sp.isActive() ? (q.isValid() ? pass.error() : q.error()) : db.lastError();
    else if (work(q, pass, why) && sp.release())
        return true;
    else if (why.isEmpty())
        why = db.lastError();
    if (error)
        *error = why;
    return false;
}

} // namespace

bool TinhlaiTSCDList(Database &db, const QList<qint64> &ids, QString *error,
                     const std::function<void(int, int)> &progress, const QString &schema)
{
    return inOnePass(db, schema, QStringLiteral("WHERE IDTSCD = ?1 ORDER BY ngayctchuan, id"), error,
                     [&](SqliteStatement &q, AssetPass &pass, QString &why) {
                         std::vector<Row> rows;
                         for (int i = 0; i < ids.size(); ++i) {
                             if (progress)
                                 progress(i + 1, int(ids.size()));
                             rows.clear();
                             q.bind(1, ids.at(i));
                             bool stepped = false;
                             while ((stepped = q.step()) && q.hasRow())
                                 rows.push_back(readRow(q));
                             q.reset();
                             AssetRecompute out;
                             if (!stepped || (!rows.empty() && !pass.run(rows, ids.at(i), 0, out))) {
                                 why = stepped ? pass.error() : q.error();
                                 return false;
                             }
                         }
                         return true;
                     });
}

bool TinhlaiTSCDAll(Database &db, int kiemtra, QString *error, QList<qint64> *negative, const QString &schema)
{
    const qint64 lines =
        db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(qualified(schema, "chitietNGHM"))).toLongLong();
    return inOnePass(db, schema, QStringLiteral("ORDER BY IDTSCD, ngayctchuan, id"), error,
                     [&](SqliteStatement &q, AssetPass &pass, QString &why) {
                         std::vector<Row> all;
                         all.reserve(size_t(qMax<qint64>(0, lines)));
                         while (q.step() && q.hasRow())
                             all.push_back(readRow(q));
                         q.reset();
                         for (size_t i = 0; i < all.size();) {
                             size_t j = i;
                             while (j < all.size() && all[j].idtscd == all[i].idtscd)
                                 ++j;
                             const std::span<Row> rows(all.data() + i, j - i);
                             AssetRecompute out;
                             if (!pass.run(rows, rows.front().idtscd, kiemtra, out)) {
                                 why = pass.error();
                                 return false;
                             }
                             if (out.status == AssetRecompute::NegativeQuantity && negative)
                                 negative->append(rows.front().idtscd);
                             i = j;
                         }
                         return true;
                     });
}
