// Builds the cash book for the whole year and for the second quarter over
// 100,000 voucher lines (50,000 vouchers of 2026, every line on 1111 on one
// side) and opens the book window; then the trial balance of the year with
// 100 used detail accounts over 1,000,000 lines. Prints each median of 5 runs
// against one SQLite aggregate of the same lines.
// Usage: bench_books [--lines N] [--tblines N]
#include "BenchTemplates.h"
#include "books/Sochi.h"
#include "books/Innhatkyso.h"
#include "books/Sonhatkyso.h"
#include "books/Sothuchi.h"
#include "books/Soquy.h"
#include "books/Sotonghop.h"
#include "books/ui/FrmInso.h"
#include "ledger/Laptonghoptaikhoan.h"
#include "platform/report/ReportRows.h"
#include "platform/report/ReportTemplate.h"
#include "session/AppState.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {

// Lines and opening balances in one go, by SQL.
bool makeDataSet(sqlite3 *db, int lines)
{
    // Two lines go to each voucher, so 100,000 lines make 50,000 vouchers. The count is also the
    // divisor that spreads the dates, and qMax keeps it from being zero when a single line is
    // asked for (1 / 2 = 0).
    const QByteArray n = QByteArray::number(lines), v = QByteArray::number(qMax(1, lines / 2));
    return exec(db, "BEGIN")
        && exec(db, "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + v
                        + ") INSERT INTO chungtu (id, ngayct, ngayctchuan, IDloaict, sohieuct, Ngaynhap) SELECT i, "
                          "strftime('%d/%m/%Y', date('2026-01-01', '+' || ((i - 1) * 365 / " + v
                        + ") || ' days')), strftime('%Y%m%d', date('2026-01-01', '+' || ((i - 1) * 365 / " + v
                        + ") || ' days')), 1 + i % 3, 'CT' || i, '' FROM k")
        && exec(db, "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n
                        + ") INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd, "
                          "Strsotienvnd, Tendoituongno, Tendoituongco) SELECT (i + 1) / 2, 1 + i % 2, CASE WHEN i % 3 "
                          "THEN '1111' ELSE (511 + i % 10) || '1' END, CASE WHEN i % 3 THEN (331 + i % 10) || '2' "
                          "ELSE '1111' END, 'Diễn giải dòng ' || i, (i % 50000 + 1) * 1000000, (i % 50000 + 1) * 1000, "
                          "'Đối tượng ' || (i % 200), 'Đối tượng ' || (i % 197) FROM k")
        && exec(db, "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 200) INSERT INTO "
                    "sodudaunam (matk, tendoituong, sodudaunamvndno) SELECT CASE WHEN i % 10 THEN (331 + i % 10) || '2' "
                    "ELSE '1111' END, 'Đối tượng ' || i, i * 1000000 FROM k")
        && exec(db, "COMMIT");
}

// Lines between the 100 detail accounts of ten parents (p || digit), and
// the chart that makes every detail account eligible for the trial balance.
bool makeTrialSet(sqlite3 *tc, sqlite3 *ht, int lines)
{
    const QByteArray n = QByteArray::number(lines), v = QByteArray::number(qMax(1, lines / 2));
    // The index 0 to 9 lets a line choose its parent with a remainder by ten. The text begins with
    // WITH because two statements below use it whole; the one that needs a recursive counter as
    // well cuts those four letters off with mid(4) and puts WITH RECURSIVE in their place.
    const char *parents = "WITH p(i, tk) AS (VALUES (0, '111'), (1, '112'), (2, '131'), (3, '141'), (4, '311'), "
                          "(5, '331'), (6, '461'), (7, '511'), (8, '661'), (9, '911')) ";
    return exec(tc, "BEGIN")
        && exec(tc, "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + v
                        + ") INSERT INTO chungtu (id, ngayct, ngayctchuan, IDloaict, sohieuct, Ngaynhap) SELECT i, '', "
                          "strftime('%Y%m%d', date('2026-01-01', '+' || ((i - 1) * 365 / " + v
                        + ") || ' days')), 1, 'CT' || i, '' FROM k")
        && exec(tc, "WITH RECURSIVE" + QByteArray(parents).mid(4) + ", k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n
                        + ") INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Sotienvnd) SELECT (i + 1) / 2, "
                          "1 + i % 2, (SELECT tk FROM p WHERE p.i = k.i % 10) || (k.i / 10 % 10), (SELECT tk FROM p "
                          "WHERE p.i = (k.i / 7) % 10) || (k.i / 100 % 10), (k.i % 5000 + 1) * 1000 FROM k")
        && exec(tc, QByteArray(parents) + "INSERT INTO sodudaunam (matk, sodudaunamvndno) SELECT tk || '1', 1000000 "
                                          "FROM p")
        && exec(tc, "COMMIT") && exec(ht, "DELETE FROM taikhoan")
        && exec(ht, QByteArray(parents) + ", d(j) AS (VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)) "
                                          "INSERT INTO taikhoan (mataikhoan, tentaikhoan, chutat) SELECT tk || j, "
                                          "'Tài khoản ' || tk || j, '4' FROM p, d UNION ALL SELECT tk, 'Tài khoản ' "
                                          "|| tk, '3' FROM p");
}

// Books by budget item over the same lines, a third of them spending on 661.
void benchSochi(double b)
{
    // The lines that debit an account in 5 are the every-third ones that credit 1111, and they
    // become spending on 6612. Items run from 22 to 39 and sub-items from 01 to 09. This rewrites
    // the shared finance file for good, so the cash book and the journal-ledger have to be timed
    // before it.
    exec(app().DulieuTCCD.handle(), "UPDATE chitietct SET Matkno = CASE WHEN Matkno LIKE '5%' THEN '6612' ELSE Matkno "
                                    "END, MucNSCD = 22 + id % 18, TieumucNSCD = '0' || (1 + id % 9)");
    std::vector<double> chi, thuchi;
    for (int i = 0; i < 5; ++i) {
        DieukienSo dk;
        dk.maso = maso::ChiNSCD;
        dk.ngaydau = QStringLiteral("20260501");
        dk.ngaycuoi = QStringLiteral("20261231");
        QString loi;
        QElapsedTimer t;
        t.start();
        if (!Lapsochi(dk, nullptr, nullptr, &loi))
            std::fprintf(stderr, "spending book: %s\n", qPrintable(loi));
        chi.push_back(t.nsecsElapsed() / 1e9);
        // The same conditions serve the second book; only the book code changes, so both cover May
        // to December. The timer is started again so that the first build is not counted twice.
        dk.maso = maso::Thuchicdcs;
        t.start();
        if (!Lapsothuchi(dk, nullptr, &loi))
            std::fprintf(stderr, "receipts book: %s\n", qPrintable(loi));
        thuchi.push_back(t.nsecsElapsed() / 1e9);
    }
    std::printf("union spending book, May to December: %.3f s = %.2fx B\n", median(chi), median(chi) / b);
    std::printf("receipts-and-payments book, May to December: %.3f s = %.2fx B\n", median(thuchi),
                median(thuchi) / b);
}

// The journal-ledger over the whole year with 29 account columns (opening
// balances of further accounts fill the list up to 29): the account list
// and the rows of all volumes, against B.
void benchNhatky(double b)
{
    // The voucher lines use 21 three-digit prefixes (111, 331 to 340, 511 to 520). These ten make
    // 31, more than the 29 columns of one build, which leaves accounts over for the further build
    // timed below.
    exec(app().DulieuTCCD.handle(), "INSERT INTO sodudaunam (matk, sodudaunamvndno) SELECT k || '1', 1000 FROM "
                                    "(SELECT 211 AS k UNION ALL SELECT 212 UNION ALL SELECT 213 UNION ALL SELECT 214 "
                                    "UNION ALL SELECT 241 UNION ALL SELECT 242 UNION ALL SELECT 243 UNION ALL SELECT 244 "
                                    "UNION ALL SELECT 245 UNION ALL SELECT 246)");
    std::vector<double> runs, further;
    int cot = 0;
    qint64 dong = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        // The account list is fetched inside the timed stretch because a real build needs it
        // first; its share is measured separately further down and printed as "of which".
        const QStringList ds = Dstaikhoan3so();
        cot = int(qMin<qsizetype>(ds.size(), kSocotnhatky));
        DieukienSo dk;
        dk.maso = maso::Nhatkysocai;
        dk.ngaydau = QStringLiteral("20260101");
        dk.ngaycuoi = QStringLiteral("20261231");
        QString loi;
        if (!Lapnhatkysocai(dk, Cotnhatky(ds, 0), &dong, &loi)) {
            std::fprintf(stderr, "journal-ledger: %s\n", qPrintable(loi));
            std::exit(1);
        }
        runs.push_back(t.nsecsElapsed() / 1e9);
        // The accounts past the 29th: a further build over the same lines,
        // then the first build's columns again for the reads below.
        t.start();
        const bool ok = Doicotnhatky(dk, Cotnhatky(ds, 1), &loi);
        further.push_back(t.nsecsElapsed() / 1e9);
        // The time of the further build is already stored, so this switch back to the first
        // columns stays out of it. Without the switch, the next reads would meet the columns of
        // the second build.
        if (!ok || !Doicotnhatky(dk, Cotnhatky(ds, 0), &loi)) {
            std::fprintf(stderr, "journal-ledger, further build: %s\n", qPrintable(loi));
            std::exit(1);
        }
    }
    std::vector<double> lists, sums;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        Dstaikhoan3so();
        lists.push_back(t.nsecsElapsed() / 1e9);
        t.start();
        Laptonghoptaikhoan("20260101", "20261231", "", "", "", "", "", "", "", "matk", 0);
        sums.push_back(t.nsecsElapsed() / 1e9);
    }
    std::printf("  of which the account list: %.3f s = %.2fx B; the account summary: %.3f s = %.2fx B\n",
                median(lists), median(lists) / b, median(sums), median(sums) / b);
    std::printf("journal-ledger, %d columns, all volumes, %lld rows: %.3f s = %.2fx B (target <= 10)\n", cot,
                static_cast<long long>(dong), median(runs), median(runs) / b);
    std::printf("  a further build of columns over the same lines: %.3f s = %.2fx B\n", median(further),
                median(further) / b);

    // The report phase: every volume's rows read as the report reads them,
    // only the columns its template uses.
    const QVector<TapNhatky> taps = Chiatapnhatky(Dstaikhoan3so());
    std::vector<double> reads;
    qint64 doc = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        // Set back to zero in each run, so that the printed count is the rows of one pass and not
        // of five.
        doc = 0;
        for (const TapNhatky &tap : taps) {
            // The loop above left the columns of Cotnhatky(ds, 0) in place, so only the volumes
            // with lan 0 are read here; the others would first need their columns built.
            if (tap.lan != 0)
                continue;
            report::ReportTemplate tpl;
            QString loi;
            // Loading the template belongs to the timed phase, and it must come before the read,
            // since usedNames() decides which columns are fetched.
            if (!report::ReportTemplate::load(templateFolder() + QStringLiteral("/../report/") + Tenmaunhatky(tap.mau, false),
                                              &tpl, &loi)) {
                std::fprintf(stderr, "journal-ledger template: %s\n", qPrintable(loi));
                std::exit(1);
            }
            QVariantList thamso;
            const QString sql = Nguonnhatky(tap.cot, &thamso);
            report::ReportRows rows;
            if (!report::ReportRows::fromSql(app().DulieuHT, sql, thamso, tpl.usedNames(), &rows, &loi)) {
                std::fprintf(stderr, "journal-ledger rows: %s\n", qPrintable(loi));
                std::exit(1);
            }
            doc += rows.count();
        }
        reads.push_back(t.nsecsElapsed() / 1e9);
    }
    std::printf("  reading the rows of its 8 volumes (report phase, %lld rows): %.3f s = %.2fx B\n",
                static_cast<long long>(doc), median(reads), median(reads) / b);
}

} // namespace

// The order of the steps matters. The cash book is timed on the lines as generated, then
// benchNhatky adds opening balances, then benchSochi rewrites accounts and items. Only after that
// is the finance file exchanged for the one of the trial balance.
int main(int argc, char *argv[])
{
    // Qt picks its platform plugin while the QApplication is constructed, so this has to be set
    // before. It lets the window bench run on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int lines = 100000, tblines = 1000000;
    const QStringList args = application.arguments();
    for (int i = 1; i < args.size(); ++i)
        if (args.at(i) == QLatin1String("--lines") && i + 1 < args.size())
            lines = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--tblines") && i + 1 < args.size())
            tblines = args.at(++i).toInt();
    QTemporaryDir dir;
    // The book builders take no database argument; they work on the files opened in this shared
    // state, which is why the paths and the year are set here first.
    AppState &s = app();
    s.Niendo = QStringLiteral("2026");
    s.FileTCCD = dir.path() + QStringLiteral("/TCCD2026.MDB");
    s.FileHTTK = dir.path() + QStringLiteral("/HT2026.MDB");
    s.FileHT = dir.path() + QStringLiteral("/HT.MDB");
    if (!copyTemplate(QStringLiteral("TCCDgoc.MDB"), s.FileTCCD) || !copyTemplate(QStringLiteral("HTTKgoc.MDB"), s.FileHTTK)
        || !copyTemplate(QStringLiteral("HTgoc.MDB"), s.FileHT) || !s.DulieuTCCD.open(s.FileTCCD)
        || !s.DulieuHT.open(s.FileHT) || !s.DulieuHTTK.open(s.FileHTTK)) {
        std::fprintf(stderr, "cannot make the data set from %s\n", qPrintable(templateFolder()));
        return 1;
    }
    if (!makeDataSet(s.DulieuTCCD.handle(), lines)) {
        std::fprintf(stderr, "cannot fill the data set: %s\n", sqlite3_errmsg(s.DulieuTCCD.handle()));
        return 1;
    }
    QElapsedTimer timer;
    // Runs one step and adds its seconds to the list. A step that returns false ends the program
    // with status 1, so a median never includes a failed run.
    auto time = [&](const auto &run, std::vector<double> &into) {
        timer.start();
        if (!run()) {
            std::fprintf(stderr, "failed\n");
            std::exit(1);
        }
        into.push_back(timer.nsecsElapsed() / 1e9);
    };
    // The yardstick B: one join and sum over the year. It reads whichever finance file is open at
    // the time, so the same lambda also gives the separate yardstick of the trial balance.
    auto scan = [&] {
        QSqlQuery q = s.DulieuTCCD.query(QStringLiteral(
            "SELECT sum(Sotienvnd) FROM chitietct JOIN chungtu ON chungtu.id = chitietct.idct "
            "WHERE ngayctchuan BETWEEN '20260101' AND '20261231'"));
        return q.isActive() && q.next();
    };
    auto book = [&](const char *from, const char *to) {
        // The returned lambda outlives this call, so it copies the two pointers; they point to
        // string literals, which last as long as the program.
        return [&s, from, to] {
            DieukienSo dk;
            dk.maso = maso::Quytienmatvnd;
            dk.ngaydau = QString::fromLatin1(from);
            dk.ngaycuoi = QString::fromLatin1(to);
            KetquaSo kq;
            QString loi;
            const bool ok = Lapsoquy(dk, &kq, &loi);
            if (!ok)
                std::fprintf(stderr, "%s\n", qPrintable(loi));
            return ok && !kq.rong() && s.DulieuHT.isOpen();
        };
    };
    // The ordered read of the year's rows with their running balances.
    auto feed = [&s] {
        KetquaSo kq;
        QVariantList thamso;
        QSqlQuery q = s.DulieuHT.query(Nguonsoquy(kq, maso::Quytienmatvnd, &thamso), thamso);
        qint64 n = 0;
        // SQLite produces rows as they are stepped, so the loop goes to the end to time the whole
        // read; stopping at the first row would leave out most of the running balances.
        while (q.next())
            n += q.value(0).isValid();
        return q.isActive() && n > 0;
    };
    auto window = [] {
        auto *w = new FrmInso;
        w->show();
        // Lets the pending show and paint events run, so that the figure covers a window really
        // drawn and not just constructed.
        QCoreApplication::processEvents();
        delete w;
        return true;
    };
    auto summary = [] { return Laptonghoptaikhoan("20260101", "20261231", "1111", "", "", "", "", "", "", "", 0); };
    std::vector<double> scans, years, quarters, windows, summaries, feeds;
    // The steps take turns within each run, so a change in the machine's speed touches all of them
    // alike. The feed must come straight after the whole-year book, because it reads the rows that
    // book left in the work file; after the second quarter's book it would read fewer.
    for (int i = 0; i < 5; ++i) {
        time(scan, scans);
        time(summary, summaries);
        time(book("20260101", "20261231"), years);
        time(feed, feeds);
        time(book("20260401", "20260630"), quarters);
        time(window, windows);
    }
    const double b = median(scans);
    std::printf("%d lines; one aggregate B = %.3f s (median of 5)\n", lines, b);
    std::printf("cash book, whole year: %.3f s = %.2fx B (target <= 5)\n", median(years), median(years) / b);
    std::printf("one account summary of 1111 for the year, for comparison: %.3f s = %.2fx B\n", median(summaries),
                median(summaries) / b);
    std::printf("  reading its rows with the running balances (report phase): %.3f s = %.2fx B\n", median(feeds),
                median(feeds) / b);
    std::printf("cash book, second quarter: %.3f s = %.2fx B (target <= 5)\n", median(quarters), median(quarters) / b);
    std::printf("book window opened: %.3f s = %.2fx B (target <= 3)\n", median(windows), median(windows) / b);
    benchNhatky(b);
    benchSochi(b);
    std::fflush(stdout);

    // The trial balance over its own finance file.
    s.DulieuTCCD.close();
    s.FileTCCD = dir.path() + QStringLiteral("/TB/TCCD2026.MDB");
    QDir().mkpath(dir.path() + QStringLiteral("/TB"));
    if (!copyTemplate(QStringLiteral("TCCDgoc.MDB"), s.FileTCCD) || !s.DulieuTCCD.open(s.FileTCCD)
        || !makeTrialSet(s.DulieuTCCD.handle(), s.DulieuHTTK.handle(), tblines)) {
        std::fprintf(stderr, "cannot fill the trial-balance set: %s / %s\n", sqlite3_errmsg(s.DulieuTCCD.handle()),
                     sqlite3_errmsg(s.DulieuHTTK.handle()));
        return 1;
    }
    auto trial = [] {
        DieukienSo dk;
        dk.maso = maso::Candoitaikhoan;
        dk.ngaydau = QStringLiteral("20260101");
        dk.ngaycuoi = QStringLiteral("20261231");
        qint64 n = 0;
        QString loi;
        const bool ok = Lapsotonghop(dk, &n, &loi);
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(loi));
        // 100 detail accounts and 10 parents. Any other number of rows counts as a failure, so a
        // trial balance that is quick because it is incomplete gives no figure.
        return ok && n == 110;
    };
    std::vector<double> tbscans, trials;
    for (int i = 0; i < 5; ++i) {
        time(scan, tbscans);
        time(trial, trials);
    }
    const double tb = median(tbscans);
    std::printf("%d lines; one aggregate B = %.3f s (median of 5)\n", tblines, tb);
    std::printf("trial balance, 100 detail accounts: %.3f s = %.2fx B (target <= 5)\n", median(trials),
                median(trials) / tb);
    std::fflush(stdout);
    // The files are closed before dir goes out of scope and deletes the folder that holds them.
    s.DulieuTCCD.close();
    s.DulieuHTTK.close();
    s.DulieuHT.close();
    // The targets are only printed: a ratio above its target does not change the exit status.
    return 0;
}
