// Times a refresh of the budget report register (the filter's query read
// into the register's recordset) on a finance file with many report
// headers, beside a plain ordered select of the same headers read the same way.
// Then times the total rows after one grid edit of a 150-line report beside
// one sum over the same lines, and items 43 and 44 from 100,000 voucher lines
// beside a plain period sum of them.
//
// Then the saves: B1 the temporary reports of a period, B2 Ctrl+S over
// 2,000 and 4,000 reports beside their single edit-and-saves, B3 the
// re-save of a 5,000-row summary book; and
// T1 a figure typed into a "B08-" report of 100 units, committed and rolled
// up, beside a plain committed one-row UPDATE of the same work file.
//
// Every ratio is printed with its target; a ratio over its target, or a
// bench whose own work is refused, makes the exit status non-zero.
//
//   bench_budget [--headers N]     (default 20,000)
//   bench_budget --only B3         (one bench of the saves: T1, B1, B2 or B3)

#include "BenchTemplates.h"
#include "budget/NSCDContext.h"
#include "budget/NSCDRegister.h"
#include "budget/NSCDSession.h"
#include "budget/lines/LineEngine.h"
#include "budget/lines/Tongmuc4344.h"
#include "budget/ReportTypes.h"
#include "budget/save/ReportDigest.h"
#include "budget/save/ReportSave.h"
#include "budget/save/TemporaryReports.h"
#include "budget/closing/TaoCtuKCtudong.h"
#include "budget/exchange/ExchangeFile.h"
#include "budget/exchange/ReportExport.h"
#include "budget/exchange/ReportImport.h"
#include "budget/save/NSCDConnection.h"
#include "budget/save/SummaryClosing.h"
#include "session/AppState.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVector>

#include <unistd.h>

// Prints a ratio and its target; true when within it.
bool within(double ratio, double target)
{
    const bool ok = ratio <= target;
    std::printf("%.2fx (target <= %gx)%s\n", ratio, target, ok ? "" : "  MISSED");
    return ok;
}

namespace {
bool fill(sqlite3 *db, int headers)
{
    static const char *const kinds[] = {"Cơ sở HCSN TW", "Doanh nghiệp khác", "Cơ quan LĐLĐ quận"};
    if (!exec(db, "BEGIN"))
        return false;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO baocaoNSCD (loaibaocao, kybaocao, tendonvi, Madonvi, matt, loaidonvi, "
                       "khoidonvi, tendonvicap2, tendonvicap3, IDphongban) VALUES (?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    QStringList types;
    for (const QString &t : Tenloaibaocao())
        if (!t.isEmpty())
            types << t;
    for (int i = 0; i < headers; ++i) {
        const QByteArray type = types.at(i % types.size()).toUtf8();
        const QByteArray period = Kybaocao().at(i % 8).toUtf8();
        const QByteArray unit = "Công đoàn cơ sở số " + QByteArray::number(i % 4000);
        const QByteArray code = "DV" + QByteArray::number(i % 4000);
        const QByteArray cap2 = "LĐLĐ Tỉnh " + QByteArray::number(i % 60);
        const QByteArray cap3 = "Huyện " + QByteArray::number(i % 700);
        sqlite3_bind_text(st, 1, type.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, period.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, unit.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, kinds[i % 3], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "Giáo dục", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, cap2.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 9, cap3.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 10, i % 10 == 0 ? 2222 : 0);
        if (sqlite3_step(st) != SQLITE_DONE)
            return false;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return exec(db, "COMMIT");
}

// The items and sub-items of a 150-line report, "22-01" say.
QStringList lineKeys()
{
    QStringList keys;
    for (int m = 1; m <= 76; ++m) {
        const QString muc = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        keys << muc + QStringLiteral("-00");
        if (m == 22 || m == 24 || m == 25 || m == 37 || m % 2 == 0)
            keys << muc + QStringLiteral("-01") << muc + QStringLiteral("-02");
    }
    keys = keys.mid(0, 146);
    keys << QStringLiteral("I-A") << QStringLiteral("I-B") << QStringLiteral("II-A") << QStringLiteral("II-B");
    return keys;
}

double timeRead(Database &db, const BoundQuery &q, int *rows)
{
    QVector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        Recordset rs = Recordset::fromQuery(db, q.sql, q.values);
        *rows = rs.recordCount();
        runs << ms(t);
    }
    return median(runs);
}
// One grid edit's recalculation (item 23 of a 150-line "B07-" report)
// beside one plain sum over the same work table; false over the limits.
bool benchEdit(const QString &folder)
{
    const QString file = folder + QStringLiteral("/HT.MDB");
    Database db;
    if (!copyTemplate(QStringLiteral("HTgoc.MDB"), file) || !db.open(file)) {
        std::fprintf(stderr, "cannot make the work file\n");
        return false;
    }
    const QStringList keys = lineKeys();
    int stt = 0;
    db.begin();
    for (const QString &k : keys)
        db.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp (stt, masomuc, masotieumuc, chitieu, Soquyettoan, StrSoquyettoan) "
                               "VALUES (?, ?, ?, 'x', ?, ?)"),
                {++stt, k.section(QLatin1Char('-'), 0, 0), k.section(QLatin1Char('-'), 1), stt * 1000, QString::number(stt)});
    db.commit();
    const qint64 id = db.scalar(QStringLiteral("SELECT id FROM chitieuNSCDtemp WHERE masomuc = '23' AND masotieumuc = '00'"))
                          .toLongLong();
    NSCDContext ctx;
    ctx.Txtloaibaocao = QStringLiteral("B07-Báo cáo quyết toán thu - chi ngân sách công đoàn");
    ctx.Txtchedorieng = QStringLiteral("sua");
    app().Tylemuc22 = QStringLiteral("2");     // item 49 written on every edit
    app().Tylemuc23 = QStringLiteral("1.5");
    QVector<double> edits, sums;
    for (int i = 0; i < 31; ++i) {
        db.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET StrSoquyettoan = ? WHERE id = ?"), {QString::number(100 + i), id});
        ctx.Trangthai = QStringLiteral("tinhlaidong40");
        QElapsedTimer t;
        t.start();
        if (!chayTinhlaidongtong(ctx, db, QStringLiteral("donghienhanh"), QStringLiteral("23"), QStringLiteral("00"), id))
            return false;
        edits << ms(t);
        t.restart();
        db.scalar(QStringLiteral("SELECT sum(Soquyettoan) FROM chitieuNSCDtemp"));
        sums << ms(t);
    }
    const double edit = median(edits), sum = median(sums);
    std::printf("lines %lld\nplain sum             %8.3f ms\ngrid edit totals      %8.3f ms  ",
                qint64(keys.size()), sum, edit);
    return within(edit / sum, 20) && edit <= 30;
}

// Items 43 and 44 of one unit over a quarter of 100,000 voucher lines, beside
// a plain sum of the same quarter's lines; false over the limit.
bool benchItems4344(const QString &folder)
{
    const QString file = folder + QStringLiteral("/TCCD4344.MDB");
    Database db;
    if (!copyTemplate(QStringLiteral("TCCDgoc.MDB"), file) || !db.open(file)) {
        std::fprintf(stderr, "cannot make the finance file\n");
        return false;
    }
    sqlite3 *h = db.handle();
    exec(h, "BEGIN");
    sqlite3_stmt *v = nullptr, *l = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO chungtu (id, ngayctchuan) VALUES (?, ?)", -1, &v, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO chitietct (idct, Tenphongbanno, Tenphongbanco, mucNSCD, idNSCD, Sotienvnd) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &l, nullptr);
    static const char *const items[] = {"43", "44", "22", "23", "30", "31"};
    for (int i = 0; i < 10000; ++i) {
        const QByteArray day = QByteArray("2026") + QByteArray::number(1 + i % 12).rightJustified(2, '0')
                               + QByteArray::number(1 + i % 28).rightJustified(2, '0');
        sqlite3_bind_int(v, 1, i + 1);
        sqlite3_bind_text(v, 2, day.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(v);
        sqlite3_reset(v);
        for (int k = 0; k < 10; ++k) {
            const int n = i * 10 + k;
            const QByteArray unit = "Đơn vị " + QByteArray::number(n % 200);
            sqlite3_bind_int(l, 1, i + 1);
            sqlite3_bind_text(l, 2, n % 2 ? unit.constData() : "", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(l, 3, n % 2 ? "" : unit.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(l, 4, items[n % 6], -1, SQLITE_STATIC);
            sqlite3_bind_int(l, 5, n % 7 == 0 ? 1 : 0);
            sqlite3_bind_int64(l, 6, 1000 * (n % 97 + 1));
            sqlite3_step(l);
            sqlite3_reset(l);
        }
    }
    sqlite3_finalize(v);
    sqlite3_finalize(l);
    exec(h, "COMMIT");
    const QString start = QStringLiteral("20260401"), end = QStringLiteral("20260630");
    QVector<double> plain, items4344;
    Muc4344 m;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        db.scalar(QStringLiteral("SELECT sum(c.sotienvnd) FROM chitietct c JOIN chungtu t ON t.id = c.idct "
                                 "WHERE t.ngayctchuan >= ? AND t.ngayctchuan <= ?"),
                  {start, end});
        plain << ms(t);
        t.restart();
        if (!Tongmuc4344(db, QStringLiteral("Đơn vị 7"), start, end, &m))
            return false;
        items4344 << ms(t);
    }
    const double p = median(plain), x = median(items4344);
    std::printf("voucher lines 100000\nplain period sum      %8.2f ms\nitems 43 and 44       %8.2f ms  ", p, x);
    return within(x / p, 2);
}

} // namespace

// The saves of budget reports (B1 temporary reports, B2 re-save of every
// report, B3 text-to-number of a summary book), each beside a plain
// statement over the same rows, on a data set of the session.
namespace saves {
bool openSet(const QString &dir)
{
    AppState &s = app();
    s.DulieuTCCD.close();
    s.DulieuHT.close();
    s.DulieuHTTK.close();
    const QString finance = dir + QStringLiteral("/TCCD2026.MDB"), work = dir + QStringLiteral("/HT.MDB"),
                  reference = dir + QStringLiteral("/HT2026.MDB");
    s.Niendo = QStringLiteral("2026");
    return copyTemplate(QStringLiteral("TCCDgoc.MDB"), finance) && copyTemplate(QStringLiteral("HTgoc.MDB"), work)
        && copyTemplate(QStringLiteral("HTTKgoc.MDB"), reference) && s.DulieuTCCD.open(finance)
        && s.DulieuHT.open(work) && s.DulieuHTTK.open(reference);
}

bool run(Database &db, const QString &sql)
{
    if (db.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(db.lastError()));
    return false;
}

// Rows 1..n of a recursive counter, for INSERT ... SELECT.
QString counter(int n)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
}

double timed(const std::function<void()> &work, int runs = 3, const std::function<void()> &between = {})
{
    QVector<double> figures;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        figures << ms(t);
        if (between)
            between();
    }
    return median(figures);
}

bool chart(Database &reference)
{
    return run(reference, counter(150) + QStringLiteral("INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan, "
                                                        "THquyettoan, B08b) SELECT printf('%03d', i), '00', 'Mục ' || i, "
                                                        "'1', i, i, i FROM n"));
}

// B1: "lap Quý II" beside one GROUP BY of the ledger's lines.
bool b1(const QString &dir)
{
    AppState &s = app();
    Database &f = s.DulieuTCCD;
    const bool filled =
        openSet(dir) && chart(s.DulieuHTTK)
        && run(s.DulieuHTTK, counter(400) + QStringLiteral(
                   "INSERT INTO phongban (tenphongban, loaidonvi, khoidonvi, maphongban, matt) SELECT 'Đơn vị ' || i, "
                   "CASE i % 4 WHEN 0 THEN 'Cơ quan LĐLĐ quận, huyện, thị xã, thành phố' WHEN 1 THEN 'Doanh nghiệp khác' "
                   "WHEN 2 THEN 'Đơn vị trực thuộc (đơn vị sự nghiệp)' ELSE 'Varonia (Cơ quan)' END, 'K', i, i FROM n"))
        && run(f, QStringLiteral("BEGIN"))
        && run(f, counter(40000) + QStringLiteral("INSERT INTO chungtu (soct, loaict, ngayctchuan) SELECT i, 'Phiếu chi', "
                                                  "'2026' || printf('%02d', i % 12 + 1) || '15' FROM n"))
        && run(f, counter(200000) + QStringLiteral(
                      "INSERT INTO chitietct (idct, MucNSCD, Tenphongbanno, Tenphongbanco, Sotienvnd) SELECT i % 40000 + 1, "
                      "CASE WHEN i % 10 < 3 THEN CASE i % 2 WHEN 0 THEN '43' ELSE '44' END ELSE '22' END, "
                      "CASE WHEN i % 10 < 3 AND i % 2 = 0 THEN 'Đơn vị ' || ((i / 10) % 450 + 1) ELSE '' END, "
                      "CASE WHEN i % 10 < 3 AND i % 2 = 1 THEN 'Đơn vị ' || ((i / 10) % 450 + 1) ELSE 'Khác' END, i FROM n"))
        // A unit has one report of a type and period: Quý II for the first
        // hundred, then Quý I and periods that end after Quý II.
        && run(f, counter(2000) + QStringLiteral(
                      "INSERT INTO baocaoNSCD (loaibaocao, kybaocao, tendonvi) SELECT CASE WHEN i <= 100 THEN "
                      "CASE i % 4 WHEN 0 THEN 'B08-' WHEN 1 THEN 'B07-' WHEN 2 THEN 'B08b' ELSE 'B07-' END ELSE 'B07-' END, "
                      "CASE WHEN i <= 100 THEN 'Quý II' ELSE CASE (i - 101) / 400 WHEN 0 THEN 'Quý I' WHEN 1 THEN 'Quý III' "
                      "WHEN 2 THEN 'Quý IV' WHEN 3 THEN 'Cả năm' ELSE '6 tháng cuối năm' END END, "
                      "'Đơn vị ' || ((i - 1) % 400 + 1) FROM n"))
        && run(f, QStringLiteral("COMMIT"));
    if (!filled)
        return false;
    // Every run makes the same reports, and the run's reports are deleted after it.
    QList<int> made;
    bool ok = true;
    const double core = timed(
        [&] {
            const NSCDTemporaryResult r = LapbaocaotamNSCD(QStringLiteral("Quý II"), QStringLiteral("Cấp trên"), true);
            ok = ok && r.ok;
            made << r.made;
        },
        3, [&] { ok = XoabaocaotamNSCD(QStringLiteral("Quý II")) == made.last() && ok; });
    ok = ok && made.first() > 0 && made.count(made.first()) == made.size();
    const double base = timed([&] {
        f.scalar(QStringLiteral("SELECT count(*) FROM (SELECT Tenphongbanno, MucNSCD, sum(Sotienvnd) FROM chitietct "
                                "GROUP BY 1, 2)"));
    });
    std::printf("B1 lap Quý II         %8.1f ms (%d reports%s)  GROUP BY %8.1f ms  ", core, made.first(),
                ok ? "" : ", FAILED", base);
    return within(core / base, 5) && ok;
}

// B2: Ctrl+S over every report (each edited and saved as "&Sửa" and
// "&Ghi đĩa" do) beside the same reports' single edit-and-saves through the
// session, one after another. Each report is the only one of its unit, type
// and period (a unit per four quarters), so that every one is saved. Data
// sets of 2,000 and 4,000 reports; medians of three runs.
struct B2Set {
    QString dir;
    int reports = 0;
    QVector<double> whole, singles;
    bool ok = true;
};

bool b2Open(const QString &dir)
{
    AppState &s = app();
    s.DulieuTCCD.close();
    s.DulieuHT.close();
    s.DulieuHTTK.close();
    s.Niendo = QStringLiteral("2026");
    const bool opened = s.DulieuTCCD.open(dir + QStringLiteral("/TCCD2026.MDB"))
                     && s.DulieuHT.open(dir + QStringLiteral("/HT.MDB"))
                     && s.DulieuHTTK.open(dir + QStringLiteral("/HT2026.MDB"));
    s.FileTCCD = s.DulieuTCCD.path();
    s.FileHTTK = s.DulieuHTTK.path();
    s.FileHT = s.DulieuHT.path();
    return opened;
}

QList<qint64> b2Ids(int reports)
{
    QList<qint64> ids;
    for (int i = 1; i <= reports; ++i)
        ids << i;
    return ids;
}

// The data set, then a first re-save that brings every report to the
// chart's lines, so that the timed runs find the same reports.
bool b2Fill(const B2Set &set)
{
    AppState &s = app();
    Database &f = s.DulieuTCCD;
    const int reports = set.reports;
    const bool filled =
        openSet(set.dir) && chart(s.DulieuHTTK)
        && run(s.DulieuHTTK, counter(reports / 4) + QStringLiteral("INSERT INTO phongban (tenphongban, loaidonvi) "
                                                                   "SELECT 'Đơn vị ' || i, 'Cơ sở HCSN TW' FROM n"))
        && run(f, QStringLiteral("BEGIN"))
        && run(f, counter(reports) + QStringLiteral("INSERT INTO baocaoNSCD (loaibaocao, kybaocao, tendonvi, loaidonvi) "
                                                    "SELECT 'B07-', 'Quý ' || ((i - 1) % 4 + 1), "
                                                    "'Đơn vị ' || ((i - 1) / 4 + 1), 'Cơ sở HCSN TW' FROM n"))
        && run(f, counter(reports * 80) + QStringLiteral(
                      "INSERT INTO chitieuNSCD (IDdonvi, tendonvi, ploaibc, STT, masomuc, masotieumuc, Soquyettoan, "
                      "StrSoquyettoan, StrSodutoan, StrSoluyke) SELECT (i - 1) / 80 + 1, 'x', '1', (i - 1) % 80 + 1, "
                      "printf('%03d', (i - 1) % 80 + 1), '00', 0, '1.234', '5.678,5', '' FROM n"))
        && run(f, QStringLiteral("COMMIT")) && b2Open(set.dir);
    if (!filled)
        return false;
    NSCDSession session;
    const NSCDResaveResult r = session.open() ? session.resaveAll(b2Ids(reports), {}) : NSCDResaveResult();
    session.close();
    return r.ok && r.saved == reports;
}

// One slice of a data set, timed: its re-save, then its single
// edit-and-saves, added to the set's run totals.
void b2Slice(B2Set &set, const QList<qint64> &ids, double &whole, double &singles)
{
    NSCDSession session;
    bool ok = b2Open(set.dir) && session.open();
    // One report as the window edits and saves it: the register row into
    // the boxes, "&Sửa", "&Ghi đĩa".
    auto single = [&](qint64 id) {
        NSCDContext &ctx = session.context();
        ctx = NSCDContext();
        NSCDSaveHeader h;
        ok = napTieudeLuu(app().DulieuTCCD, id, ctx, h) && ok;
        ctx.setMode(NSCDMode::Sua);
        ok = session.buildLines(id).error.isEmpty() && session.recalcAll()
          && session.save(tieudeGhi(ctx, h.TxtIDphongban), {}).outcome == NSCDSaveOutcome::Saved && ok;
        ctx.setMode(NSCDMode::Xem);
    };
    ::sync();
    QElapsedTimer t;
    t.start();
    const NSCDResaveResult r = session.resaveAll(ids, {});
    whole += ms(t);
    ok = ok && r.ok && r.saved == int(ids.size());
    ::sync();
    t.restart();
    for (qint64 id : ids)
        single(id);
    singles += ms(t);
    session.close();
    set.ok = set.ok && ok;
}

// *met: both sizes within the target of re-save against single saves.
bool b2(const QString &root, bool *met)
{
    B2Set sets[2];
    sets[0].dir = root + QStringLiteral("/b2a");
    sets[0].reports = 2000;
    sets[1].dir = root + QStringLiteral("/b2b");
    sets[1].reports = 4000;
    for (B2Set &set : sets)
        set.ok = b2Fill(set);
    // The machine's speed drifts by a third within minutes: the sets are
    // re-saved in slices of 200 reports taken in turn, a slice of 2,000
    // beside two of 4,000, the order turning, so that each stretch falls on
    // both alike. A run's figure is the sum of its slices.
    constexpr int kSlice = 200;
    for (int run = 0; run < 3; ++run) {
        double whole[2] = {0, 0}, singles[2] = {0, 0};
        auto slice = [&](int s, int from) {
            QList<qint64> ids;
            for (int i = 1; i <= kSlice; ++i)
                ids << from + i;
            b2Slice(sets[s], ids, whole[s], singles[s]);
        };
        for (int r = 0; r < sets[0].reports / kSlice; ++r) {
            if (r % 2 == 0)
                slice(0, r * kSlice);
            slice(1, 2 * r * kSlice);
            slice(1, (2 * r + 1) * kSlice);
            if (r % 2 == 1)
                slice(0, r * kSlice);
        }
        for (int s = 0; s < 2; ++s) {
            sets[s].whole << whole[s];
            sets[s].singles << singles[s];
        }
    }
    *met = true;
    for (B2Set &set : sets) {
        const double core = median(set.whole), base = median(set.singles);
        std::printf("B2 re-save %5d      %8.1f ms (%d reports%s)  single edit-and-saves %8.1f ms  ", set.reports, core,
                    set.reports, set.ok ? "" : ", FAILED", base);
        *met = within(core / base, 1.5) && *met;
    }
    const double t2000 = median(sets[0].whole), t4000 = median(sets[1].whole);
    // The same re-save of 4,000 in one call, to show the loop holds nothing
    // that grows along it (printed, no target).
    {
        NSCDSession session;
        QList<qint64> ids;
        for (int i = 1; i <= sets[1].reports; ++i)
            ids << i;
        const bool opened = b2Open(sets[1].dir) && session.open();
        ::sync();
        QElapsedTimer t;
        t.start();
        const NSCDResaveResult r = session.resaveAll(ids, {});
        const double one = ms(t);
        session.close();
        std::printf("B2 re-save 4000 in one call %8.1f ms (%d saved)  / median of the slices %.2fx\n", one,
                    opened ? r.saved : 0, one / t4000);
    }
    std::printf("B2 4,000 / 2,000 reports  ");
    return within(t4000 / t2000, 2.1) && sets[0].ok && sets[1].ok && t2000 > 0;
}

// B3: the save of a summary book of 5,000 rows beside an UPDATE and a copy of them.
bool b3(const QString &dir)
{
    AppState &s = app();
    if (!openSet(dir))
        return false;
    Database &w = s.DulieuHT;
    QStringList sets, same;
    for (const FieldDef &field : w.fields(QStringLiteral("TonghopchitietTHNSCDtemp")))
        if (field.name.startsWith(QLatin1String("strf"), Qt::CaseInsensitive)) {
            sets << field.name + QStringLiteral(" = '1.234.567'");
            same << field.name.mid(3) + QLatin1Char('=') + field.name.mid(3);
        }
    const QString book = tenLoaiTheoMa(QStringLiteral("S84-"));
    const bool filled =
        run(s.DulieuTCCD, QStringLiteral("INSERT INTO TonghopbaocaoNSCD (id, loaibaocao, kybaocao) VALUES (1, '%1', 'Cả năm')").arg(book))
        && run(w, counter(5000) + QStringLiteral("INSERT INTO TonghopchitietTHNSCDtemp (tendonvibc) SELECT 'Đơn vị ' || i FROM n"))
        && run(w, QStringLiteral("UPDATE TonghopchitietTHNSCDtemp SET ") + sets.join(QStringLiteral(", ")))
        && run(w, QStringLiteral("CREATE TABLE x AS SELECT * FROM TonghopchitietTHNSCDtemp WHERE 0"));
    if (!filled)
        return false;
    NSCDContext ctx;
    ctx.Txtchedorieng = QStringLiteral("sua");
    ctx.Txtkieudulieu = kTonghopbaocaoNSCD;
    ctx.Txtloaibaocao = book;
    ctx.Txtkybaocao = QStringLiteral("Cả năm");
    ctx.Mtxttendonvi = QStringLiteral("Cấp trên");
    ctx.IDbaocao = 1;
    NSCDSaveHeader h;
    h.Bangtam = QStringLiteral("TonghopchitietTHNSCDtemp");
    h.Banggoc = QStringLiteral("TonghopchitietTHNSCD");
    // The edit starts from the report as stored, as "&Sửa" records it.
    auto opened = [&] { return storedReportDigest(s.DulieuTCCD, QStringLiteral("main"), kTonghopbaocaoNSCD, 1, &ctx.editBase); };
    auto save = [&] { return Ghibaocao(ctx, h, {}).outcome == NSCDSaveOutcome::Saved; };
    // The first save writes the rows; the timed ones save them again.
    bool ok = opened() && save() && opened() && !ctx.editBase.isEmpty();
    auto plain = [&] {
        run(w, QStringLiteral("BEGIN"));
        run(w, QStringLiteral("UPDATE TonghopchitietTHNSCDtemp SET ") + same.join(QStringLiteral(", ")));
        run(w, QStringLiteral("INSERT INTO x SELECT * FROM TonghopchitietTHNSCDtemp"));
        run(w, QStringLiteral("COMMIT"));
    };
    // The machine's speed drifts within a run: a save and the plain
    // statements are timed in turn, each after the disk is flushed.
    QVector<double> saves, plains;
    for (int i = 0; i < 5; ++i) {
        ::sync();
        saves << timed([&] { ok = save() && ok; }, 1, [&] { ok = opened() && ok; });
        ::sync();
        plains << timed(plain, 1, [&] { run(w, QStringLiteral("DELETE FROM x")); });
    }
    const double core = median(saves), base = median(plains);
    std::printf("B3 re-save of a book  %8.1f ms (5000 rows x %d columns%s)  UPDATE + copy %8.1f ms  ", core,
                int(sets.size()), ok ? "" : ", FAILED", base);
    return within(core / base, 5) && ok;
}

// T1: a figure typed into the "B08-" report of 100 units being entered, in
// the report window's session with the finance and reference files attached
// (the rules, the row, its roll-up, the commit, the grid's rows read again),
// beside a plain committed one-row UPDATE of the same work file.
bool t1(const QString &dir)
{
    AppState &s = app();
    if (!openSet(dir))
        return false;
    s.FileTCCD = s.DulieuTCCD.path();
    s.FileHTTK = s.DulieuHTTK.path();
    Database &f = s.DulieuTCCD, &w = s.DulieuHT;
    // The 100 units' settlements in the finance file, their sums in the work table.
    const QStringList keys = lineKeys();
    bool ok = run(f, QStringLiteral("BEGIN"))
           && run(f, counter(100) + QStringLiteral("INSERT INTO baocaoNSCD (loaibaocao, kybaocao, tendonvi, loaidonvi) "
                                                  "SELECT '%1', 'Quý I', 'Đơn vị ' || i, 'Cơ sở HCSN TW' FROM n")
                                      .arg(tenLoaiTheoMa(QStringLiteral("B07-"))))
           && run(w, QStringLiteral("BEGIN"));
    for (int i = 0; ok && i < keys.size(); ++i) {
        const QString muc = keys[i].section(QLatin1Char('-'), 0, 0), sub = keys[i].section(QLatin1Char('-'), 1);
        ok = run(f, counter(100) + QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, tendonvi, ploaibc, STT, masomuc, "
                                                  "masotieumuc, Soquyettoan, StrSoquyettoan) SELECT i, 'Đơn vị ' || i, "
                                                  "'1', %1, '%2', '%3', i * 1000, i FROM n")
                                      .arg(i + 1)
                                      .arg(muc, sub))
          && w.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp (stt, masomuc, masotieumuc, chitieu, Soquyettoan, "
                                   "StrSoquyettoan, Soquyettoancoso, StrSoquyettoancoso) VALUES (?, ?, ?, 'x', ?, ?, ?, ?)"),
                    {i + 1, muc, sub, 5050000, QStringLiteral("5.050"), 5050000, QStringLiteral("5.050")});
    }
    ok = ok && run(f, QStringLiteral("COMMIT")) && run(w, QStringLiteral("COMMIT"));
    NSCDSession session;
    NSCDContext &ctx = session.context();
    ctx.setMode(NSCDMode::Nap);
    ctx.Txtloaibaocao = tenLoaiTheoMa(QStringLiteral("B08-"));
    ok = ok && session.open() && session.openWork();
    int row = -1;
    for (int i = 0; ok && i < session.rows().recordCount() && row < 0; ++i)
        if (session.rowTexts(i).mid(1, 2) == QStringList{QStringLiteral("22"), QStringLiteral("01")})
            row = i;
    ok = ok && row >= 0;
    const qint64 id = ok ? w.scalar(QStringLiteral("SELECT id FROM chitieuNSCDtemp WHERE masomuc = '22' AND "
                                                   "masotieumuc = '01'")).toLongLong()
                         : 0;
    QVector<double> typed, plain;
    for (int i = 0; ok && i < 31; ++i) {
        QElapsedTimer t;
        t.start();
        const NSCDCellOutcome o = session.acceptCell(row, 5, QString::number(1000 + i));
        typed << ms(t);
        ok = o.written && o.error.isEmpty();
        t.restart();
        ok = w.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET StrSoluyke = ? WHERE id = ?"), {QString::number(i), id})
          && ok;
        plain << ms(t);
    }
    // The last figure is in the row and its totals.
    ok = ok && w.scalar(QStringLiteral("SELECT Soquyettoancoso FROM chitieuNSCDtemp WHERE id = ?"), {id}).toLongLong()
                   == 1030000;
    session.close();
    const double core = median(typed), base = median(plain);
    std::printf("T1 typed figure B08-  %8.3f ms (100 units, %lld lines%s)  one-row UPDATE %8.3f ms  ", core,
                qint64(keys.size()), ok ? "" : ", FAILED", base);
    return within(core / base, 20) && ok;
}

bool all(const QString &root)
{
    bool ok = t1(root + QStringLiteral("/t1"));
    ok = b1(root + QStringLiteral("/b1")) && ok;
    bool met = false;
    ok = b2(root, &met) && met && ok;
    ok = b3(root + QStringLiteral("/b3")) && ok;
    return ok;
}
} // namespace saves

// The closing vouchers of a summary book and the import of a large
// exchange file, each beside a plain aggregate over the same rows.
namespace exchange {
// 7 kinds over a book of 5,000 units and their 5,000 grassroots twins.
bool closing(const QString &dir)
{
    AppState &s = app();
    if (!saves::openSet(dir))
        return false;
    s.Niendo = QStringLiteral("2011");
    Database &f = s.DulieuTCCD;
    const bool filled =
        saves::run(f, QStringLiteral("INSERT INTO TonghopbaocaoNSCD (id, loaibaocao, kybaocao) VALUES (1, '%1', 'Cả năm')")
                          .arg(tenLoaiTheoMa(QStringLiteral("S84-"))))
        && saves::run(f, saves::counter(10000) + QStringLiteral(
                             "INSERT INTO TonghopchitietTHNSCD (IDdonvi, tendonvibc, tendonvi, tinhnganh, fIA, fIIA, f36, f45, "
                             "f46, f47, f49) SELECT 1, CASE WHEN i <= 5000 THEN 'Đơn vị ' || i ELSE 'CĐCS-Đơn vị ' || (i - 5000) "
                             "END, printf('%05d', i), '', i * 1000, i * 700, i * 10, i * 20, i * 30, i * 40, i * 100 FROM n"));
    if (!filled)
        return false;
    NSCDContext ctx;
    ctx.Txtkybaocao = QStringLiteral("Cả năm");
    ctx.IDbaocao = 1;
    bool ok = true;
    const double core = saves::timed(
        [&] {
            NSCDConnection c;
            ok = ok && c.open() && c.begin() && TaoCTketchuyen(c, ctx, {}, s.Niendo) && c.commit();
        },
        3, [&] {
            saves::run(f, QStringLiteral("DELETE FROM chitietct"));
            saves::run(f, QStringLiteral("DELETE FROM tonghopchitietct"));
            saves::run(f, QStringLiteral("DELETE FROM chungtu"));
        });
    const double base = saves::timed([&] {
        f.scalar(QStringLiteral("SELECT sum(fIA),sum(fIIA),sum(f36),sum(f45),sum(f46),sum(f47),sum(f49) FROM "
                                "TonghopchitietTHNSCD WHERE IDdonvi=?"),
                 {1});
    });
    std::printf("C1 closing vouchers   %8.1f ms (10000 rows, 7 kinds%s)  aggregate %8.1f ms  ", core,
                ok ? "" : ", FAILED", base);
    s.Niendo = QStringLiteral("2026");
    return within(core / base, 40) && ok;
}

// The plain copy of a received file's lines: one INSERT ... SELECT of the
// same columns into the finance file on a connection of its own with the
// file attached and the page cache the import has, checking nothing;
// committed. What any import of the file does at the least.
double plainCopy(Database &f, const QString &file)
{
    QStringList columns, values;
    {
        Database x;
        x.open(file, Database::Mode::ReadOnly);
        QSqlQuery names = x.query(QStringLiteral("SELECT name FROM pragma_table_info('tonghopchitietTHSNCT') WHERE name <> 'id'"));
        while (names.next()) {
            const QString name = QLatin1Char('"') + names.value(0).toString() + QLatin1Char('"');
            columns << name;
            values << (name == QLatin1String("\"IDdonvi\"") ? QStringLiteral("?") : name);
        }
    }
    const QString insert = QStringLiteral("INSERT INTO main.chitietTHSNCT (%1) SELECT %2 FROM x.tonghopchitietTHSNCT")
                               .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    bool ok = !columns.isEmpty();
    const double t = saves::timed(
        [&] {
            Database c;
            ok = ok && c.open(f.path()) && c.exec(QStringLiteral("PRAGMA main.cache_size = -65536"))
              && c.exec(QStringLiteral("ATTACH DATABASE ? AS x"), {immutableUri(file)})
              && c.exec(QStringLiteral("BEGIN IMMEDIATE")) && c.exec(insert, {2}) && c.exec(QStringLiteral("COMMIT"));
        },
        3, [&] { saves::run(f, QStringLiteral("DELETE FROM chitietTHSNCT")); });
    return ok ? t : -1;
}

// Checking and inserting a received file of 20,000 horizontal rows, beside
// a count and sum over the file and beside the plain copy of its lines.
// The import reads the file three times where the plain copy reads it once:
// the integrity check, the check of every value, the copy.
bool import(const QString &dir)
{
    AppState &s = app();
    if (!saves::openSet(dir))
        return false;
    s.Thumucchuongtrinh = dir;
    Database &f = s.DulieuTCCD;
    const QString type = tenLoaiTheoMa(QStringLiteral("B12-"));
    const bool filled =
        saves::run(f, QStringLiteral("INSERT INTO baocaoNSCD (id, loaibaocao, kybaocao, tendonvi) VALUES (1, '%1', 'Quý I', "
                                     "'Huyện A')").arg(type))
        && saves::run(f, saves::counter(20000) + QStringLiteral(
                             "INSERT INTO chitietTHSNCT (IDdonvi, tendonvibc, fIA, strfIA, f05, strf05, fIIA, strfIIA, f36, "
                             "strf36) SELECT 1, 'Đơn vị ' || i, i * 1000, i, i * 2000, i * 2, i * 500, i / 2, i * 1000, i FROM n"));
    const GuifileResult sent = Guifilebaocao(QStringLiteral("Huyện A"), type, QStringLiteral("Quý I"), 1, kBaocaoNSCD);
    if (!filled || !sent.ok || !saves::run(f, QStringLiteral("DELETE FROM baocaoNSCD"))
        || !saves::run(f, QStringLiteral("DELETE FROM chitietTHSNCT")))
        return false;
    auto empty = [&] {
        saves::run(f, QStringLiteral("DELETE FROM baocaoNSCD"));
        saves::run(f, QStringLiteral("DELETE FROM chitietTHSNCT"));
    };
    bool ok = true;
    const double core = saves::timed(
        [&] { ok = ok && Nhapfilebaocao(sent.path, {}).outcome == NhapfileOutcome::Imported; }, 3,
        empty);
    // The lines received are the file's: as many, and the same total.
    const NhapfileResult last = Nhapfilebaocao(sent.path, {});
    QSqlQuery received = f.query(QStringLiteral("SELECT count(*) || '/' || sum(fIA) FROM chitietTHSNCT WHERE IDdonvi = ?"), {last.id});
    const QString imported = received.next() ? received.value(0).toString() : QString();
    received.finish();
    empty();
    Database file;
    file.open(sent.path, Database::Mode::ReadOnly);
    QString plain;
    const double base = saves::timed([&] {
        QSqlQuery q = file.query(QStringLiteral("SELECT count(*) || '/' || sum(fIA) FROM tonghopchitietTHSNCT"));
        plain = q.next() ? q.value(0).toString() : QString();
    });
    const bool same = last.outcome == NhapfileOutcome::Imported && !plain.isEmpty() && imported == plain;
    const double copy = plainCopy(f, sent.path);
    std::printf("I1 import 20,000 rows %8.1f ms%s  count/sum %8.1f ms  ratio %.2f  plain copy %8.1f ms  ratio %.2f  "
                "import/copy ",
                core, ok && same ? "" : " (FAILED)", base, core / base, copy, copy / base);
    return within(core / copy, 3) && ok && same && copy > 0;
}

bool all(const QString &root)
{
    QDir().mkpath(root + QStringLiteral("/c1"));
    QDir().mkpath(root + QStringLiteral("/i1"));
    const bool closed = closing(root + QStringLiteral("/c1"));
    return import(root + QStringLiteral("/i1")) && closed;
}
} // namespace exchange

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    int headers = 20000;
    const QStringList args = qapp.arguments();
    if (const int only = int(args.indexOf(QStringLiteral("--only"))); only > 0 && only + 1 < args.size()) {
        QTemporaryDir dir;
        const QString which = args.at(only + 1).toUpper();
        const QString sub = dir.path() + QLatin1Char('/') + which.toLower();
        for (const QString &d : {sub, dir.path() + QStringLiteral("/b2a"), dir.path() + QStringLiteral("/b2b")})
            QDir().mkpath(d);
        bool met = true;
        const bool ok = which == QLatin1String("T1")   ? saves::t1(sub)
                      : which == QLatin1String("B1")   ? saves::b1(sub)
                      : which == QLatin1String("B2")   ? saves::b2(dir.path(), &met) && met
                      : which == QLatin1String("B3")   ? saves::b3(sub)
                                                       : false;
        for (Database *db : {&app().DulieuTCCD, &app().DulieuHT, &app().DulieuHTTK})
            db->close();
        return ok ? 0 : 2;
    }
    const int at = int(args.indexOf(QStringLiteral("--headers")));
    if (at > 0 && at + 1 < args.size())
        headers = args.at(at + 1).toInt();
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/TCCD2026.MDB");
    Database db;
    if (!copyTemplate(QStringLiteral("TCCDgoc.MDB"), file) || !db.open(file) || !fill(db.handle(), headers)) {
        std::fprintf(stderr, "cannot make the finance file (templates in %s)\n", qPrintable(templateFolder()));
        return 1;
    }
    int plainRows = 0, registerRows = 0, filteredRows = 0;
    timeRead(db, Locdanhsachbaocao({}), &registerRows);   // warm the file cache
    const double plain = timeRead(
        db,
        {QStringLiteral("select * from baocaoNSCD order by loaibaocao,idphongban,loaidonvi,khoidonvi,madonvi,matt,"
                        "kybaocao,id"),
         {}},
        &plainRows);
    const double full = timeRead(db, Locdanhsachbaocao({}), &registerRows);
    RegisterFilter f;
    f.Checkloc = true;
    f.tendonvi = {true, QStringLiteral("số 1")};
    f.kybaocao = {true, QStringLiteral("Quý II")};
    const double filtered = timeRead(db, Locdanhsachbaocao(f), &filteredRows);
    std::printf("headers %d\nplain ordered select  %8.1f ms (%d rows)\nfiltered refresh      %8.1f ms (%d rows)\n"
                "register refresh      %8.1f ms (%d rows)  ",
                headers, plain, plainRows, filtered, filteredRows, full, registerRows);
    const bool listed = within(full / plain, 4);
    QDir().mkpath(dir.path() + QStringLiteral("/b1"));
    for (const char *sub : {"/b2a", "/b2b", "/b3", "/t1"})
        QDir().mkpath(dir.path() + QLatin1String(sub));
    const bool saved = saves::all(dir.path());
    const bool editOk = benchEdit(dir.path());
    const bool itemsOk = benchItems4344(dir.path());
    const bool exchanged = exchange::all(dir.path());
    return listed && saved && editOk && itemsOk && exchanged ? 0 : 2;
}
