// Times the stock-book rebuild of the materials window against one GROUP BY
// over the same stock rows, and the asset data check against one grouped
// read of the asset history, on made data sets.
//
//   bench_materials [--keep DIR]
//
// Stock book: 2,000 items in four warehouses, their opening stock and
// 98,000 voucher lines receiving into or issuing from them (100,000 rows of
// vattuHH once rebuilt). Asset check: 5,000 assets of 10 history rows each.
// Each ratio is printed with its target; one over it ends with status 1.

#include "BenchTargets.h"
#include "BenchTemplates.h"
#include "balances/AssetCheck.h"
#include "balances/Vattu.h"
#include "ledger/NumberTextSql.h"
#include "session/AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <vector>

namespace {

// Owns one prepared statement for its lifetime, so a single prepare serves thousands of inserts. A
// failed prepare is not reported here: s stays null, and the first step() then returns false
// because sqlite3_step gives SQLITE_MISUSE for a null statement.
struct Statement {
    sqlite3_stmt *s = nullptr;
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    // Binds v as UTF-8. SQLITE_TRANSIENT is needed because b dies on return, while SQLite reads
    // the value only in step(). A null QString binds as empty text, not as SQL NULL, since
    // constData() still points at an empty string.
    void text(int i, const QString &v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void integer(int i, qint64 v) { sqlite3_bind_int64(s, i, v); }
    // Runs the statement once and resets it, so it can be bound and run again. Bindings survive
    // the reset, so a caller must bind again each value that changes. True means SQLITE_DONE,
    // which suits the inserts; a SELECT that returns a row would give false, so the asset read
    // steps its statement directly.
    bool step()
    {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }
};

// Reads the time since the last start() without restarting the timer, so each measurement has to
// call start() itself.
double seconds(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e9;
}

// The name and the warehouse depend on the item number alone, so the opening row and all voucher
// lines of an item carry the same text and fall into the same group. Item 6, for example, is
// always in "Kho số 2".
QString itemName(int item) { return QStringLiteral("Vật tư văn phòng số %1").arg(item); }
QString warehouse(int item) { return QStringLiteral("Kho số %1").arg(item % 4); }

// Fills the opening stock, then the vouchers with their lines, in one transaction, which spares a
// commit for each row. Returns false at the first statement that fails.
bool makeStock(Database &tc)
{
    // The fixed seed gives the same rows on every run, so timings can be compared. The order of
    // the rng() calls is part of that: moving or adding one changes all data after it.
    std::mt19937 rng(7);
    sqlite3 *db = tc.handle();
    if (!exec(db, "BEGIN"))
        return false;
    {
        Statement open(db, "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, dongia, strdongia,"
                           " soluongton, strsoluongton, sotienvndton, strsotienvndton) VALUES (?, ?, ?, 'cái', '152',"
                           " ?, ?, 100000, '100', ?, ?)");
        for (int item = 0; item < 2000; ++item) {
            // Numbers are stored as thousandths next to their plain text. Item 40 has 40 % 37 = 3,
            // so its price is 1003000 with the text "1003"; for the opening quantity of 100 the
            // amount is 100300000 with the text "100300".
            const qint64 price = 1000000 + (item % 37) * 1000;
            open.text(1, warehouse(item));
            open.text(2, itemName(item));
            open.text(3, QStringLiteral("VT%1").arg(item));
            open.integer(4, price);
            open.text(5, QString::number(price / 1000));
            open.integer(6, price * 100);
            open.text(7, QString::number(price / 10));
            if (!open.step())
                return false;
        }
        Statement head(db, "INSERT INTO chungtu (id, loaict, sohieuct, ngayct, ngayctchuan) VALUES (?, 'Phiếu nhập', ?, ?, ?)");
        Statement line(db, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Tendoituongno, Tendoituongco,"
                           " Diengiai, TenVTTS, MasoVTTS, Donvitinh, dongia, StrDongia, soluong, StrSoluong, Sotienvnd,"
                           " Strsotienvnd) VALUES (?, ?, ?, ?, ?, ?, 'Nhập xuất', ?, ?, 'cái', ?, ?, ?, ?, ?, ?)");
        // 19,600 vouchers of five lines make the 98,000 lines.
        for (int v = 0; v < 98000 / 5; ++v) {
            // Days stop at 28, so every month drawn gives a valid date.
            const int month = 1 + int(rng() % 12), day = 1 + int(rng() % 28);
            head.integer(1, v + 1);
            head.text(2, QStringLiteral("PN %1").arg(v + 1));
            head.text(3, QStringLiteral("%1/%2/2025").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')));
            // The same date written year first, so that it sorts as text: 05/03/2025 becomes
            // 20250305.
            head.text(4, QStringLiteral("2025%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0')));
            if (!head.step())
                return false;
            for (int k = 0; k < 5; ++k) {
                const int item = int(rng() % 2000);
                // The price must follow the same formula as the opening stock, or the line would
                // fall into another group, as dongia is one of the grouping columns. The quantity
                // is 1 to 9 whole units, held as 1000 to 9000.
                const qint64 price = 1000000 + (item % 37) * 1000, q = 1000 * (1 + rng() % 9);
                // About two lines in three are receipts. A receipt has 1521 in Matkno and names
                // the warehouse in Tendoituongno; an issue has 1521 in Matkco and the warehouse in
                // Tendoituongco, with the other side left empty.
                const bool in = rng() % 3 != 0;
                line.integer(1, v + 1);
                line.integer(2, k + 1);
                line.text(3, in ? QStringLiteral("1521") : QStringLiteral("6612"));
                line.text(4, in ? QStringLiteral("3311") : QStringLiteral("1521"));
                line.text(5, in ? warehouse(item) : QString());
                line.text(6, in ? QString() : warehouse(item));
                line.text(7, itemName(item));
                line.text(8, QStringLiteral("VT%1").arg(item));
                line.integer(9, price);
                line.text(10, QString::number(price / 1000));
                line.integer(11, q);
                line.text(12, QString::number(q / 1000));
                // Both factors are in thousandths, so one factor of 1000 is divided out again:
                // 3000 * 1003000 / 1000 = 3009000. The text divides by 1000 once more and gives
                // "3009", which is 3 times 1003.
                line.integer(13, q * price / 1000);
                line.text(14, QString::number(q * price / 1000000));
                if (!line.step())
                    return false;
            }
        }
    }
    return exec(db, "COMMIT");
}

// Returns false when the data cannot be made, the rebuild fails or its result is wrong. A missed
// target is no such failure: it only clears *met, so the next benchmark still runs.
bool benchStockBook(const QString &dir, bool *met)
{
    AppState &s = app();
    s.Niendo = QStringLiteral("2025");
    const QString file = dir + QStringLiteral("/TCCD2025.MDB");
    if (!copyTemplate(QStringLiteral("TCCDgoc.MDB"), file) || !s.DulieuTCCD.open(file) || !makeStock(s.DulieuTCCD)) {
        std::fprintf(stderr, "cannot make the stock data: %s\n", qPrintable(s.DulieuTCCD.lastError()));
        return false;
    }
    std::vector<double> base, rebuild;
    QElapsedTimer t;
    QString error;
    for (int i = 0; i < 3; ++i) {
        // The rebuild goes first in each round because the GROUP BY reads vattuHH, the table it
        // fills.
        t.start();
        if (!Tinhlaibangvattu(s.DulieuTCCD, s.Niendo, &error)) {
            std::fprintf(stderr, "stock book: %s\n", qPrintable(error));
            return false;
        }
        rebuild.push_back(seconds(t));
        t.start();
        QSqlQuery q = s.DulieuTCCD.query(QStringLiteral("SELECT tenkho, tenvtts, masovtts, strdongia, donvitinh, "
                                                        "sum(soluongnhap - soluongxuat) FROM vattuHH GROUP BY 1, 2, 3, 4, 5"));
        // The rows are fetched and dropped, because SQLite produces them as they are stepped
        // through; without the loop the base time would leave out part of the work.
        while (q.next()) {
        }
        base.push_back(seconds(t));
    }
    // The summary against the plain sums of the opening stock and the lines.
    const QString plain = QStringLiteral(
        "SELECT tenkho, tenvtts, masovtts, dongia, donvitinh, matk, sum(q), sum(v) FROM ("
        " SELECT tenkho, tenvtts, masovtts, dongia, donvitinh, matk, soluongnhap - soluongxuat AS q,"
        "  SotienVNDnhap - SotienVNDxuat AS v FROM vattuHH"
        " UNION ALL SELECT tenkho, tenvtts, masovtts, dongia, donvitinh, matk, soluongton, sotienvndton FROM vattuHHdaunam)"
        " GROUP BY 1, 2, 3, 4, 5, 6 HAVING sum(q) <> 0 OR sum(v) <> 0");
    const QString summary = QStringLiteral("SELECT tenkho, tenvtts, masovtts, dongia, donvitinh, matk, soluongton,"
                                           " sotienvndton FROM tonghopvattuHH");
    // EXCEPT is taken in both directions, so a row missing from the summary counts as well as one
    // it has too many. A group with one wrong amount counts twice, once from each side. The
    // two-argument arg() puts both queries in at once, each in two places.
    const qint64 differ =
        s.DulieuTCCD.scalar(QStringLiteral("SELECT (SELECT count(*) FROM (%1 EXCEPT %2)) + (SELECT count(*) FROM (%2 EXCEPT %1))")
                                .arg(plain, summary))
            .toLongLong();
    if (differ != 0) {
        std::fprintf(stderr, "stock book: %lld summary rows differ from the plain sums\n", differ);
        return false;
    }
    const qint64 rows = s.DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM vattuHH")).toLongLong();
    std::printf("stock book rebuild, %lld rows of 2000 items: GROUP BY %.3f s, rebuild %.3f s\n", rows, median(base),
                median(rebuild));
    *met = reportRatio("stock book rebuild / GROUP BY", median(rebuild) / median(base), 4) && *met;
    s.DulieuTCCD.close();
    return true;
}

// Makes each asset with one row a year from 20160615 to 20250615: k = 0 brings it in, k = 1 to 8
// add wear, and k = 9 takes quantity off. Columns not listed in the inserts keep what the
// template's tables give them.
bool makeAssets(Database &vtts)
{
    sqlite3 *db = vtts.handle();
    if (!exec(db, "BEGIN"))
        return false;
    {
        Statement card(db, "INSERT INTO TSCD (id, tents, MaloaiTS, SoTS, tylehaomon) VALUES (?, ?, '211', ?, 0)");
        Statement row(db, "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, nam, sohieuct, LoaichitietNGHM,"
                          " soluongtang, Dongiatang, Nguyengiatang, Soluonggiam, Sohaomontang, lydotanggiam)"
                          " VALUES (?, '', ?, '', ?, ?, ?, ?, ?, ?, ?, 'x')");
        for (int a = 1; a <= 5000; ++a) {
            card.integer(1, a);
            card.text(2, QStringLiteral("Tài sản số %1").arg(a));
            card.integer(3, a);
            if (!card.step())
                return false;
            for (int k = 0; k < 10; ++k) {
                row.integer(1, a);
                row.text(2, QStringLiteral("%1%2").arg(2016 + k).arg(QStringLiteral("0615")));
                row.text(3, QStringLiteral("CT %1-%2").arg(a).arg(k));
                row.text(4, k == 0 ? QStringLiteral("Ghi tăng TS") : k == 9 ? QStringLiteral("Ghi giảm GT còn lại")
                                                                         : QStringLiteral("Ghi tăng hao mòn"));
                // The first row is consistent in thousandths: 5000 * 20000000 / 1000 = 100000000.
                // Over the ten rows the quantity comes to 5000 - 1000 = 4000, and Sohaomontang
                // adds up to 8 * 1000000 = 8000000.
                row.integer(5, k == 0 ? 5000 : 0);
                row.integer(6, k == 0 ? 20000000 : 0);
                row.integer(7, k == 0 ? 100000000 : 0);
                row.integer(8, k == 9 ? 1000 : 0);
                row.integer(9, k > 0 && k < 9 ? 1000000 : 0);
                if (!row.step())
                    return false;
            }
        }
    }
    return exec(db, "COMMIT");
}

bool benchAssetCheck(const QString &dir, bool *met)
{
    AppState &s = app();
    const QString file = dir + QStringLiteral("/VTTS.MDB"), ref = dir + QStringLiteral("/HT2025.MDB");
    // The chain stops at the first failure and its order matters: both files are copied before
    // they are opened, and VTTS is open before registerNumberText and makeAssets use it. The
    // loaits row has the code '211' that every card carries in MaloaiTS.
    if (!copyTemplate(QStringLiteral("VTTSgoc.mdb"), file) || !copyTemplate(QStringLiteral("HTTKgoc.MDB"), ref)
        || !s.DulieuVTTS.open(file) || !s.DulieuHTTK.open(ref) || !registerNumberText(s.DulieuVTTS)
        || !makeAssets(s.DulieuVTTS)
        || !s.DulieuHTTK.exec(QStringLiteral("INSERT INTO loaits (maloaits, tenloaits, tylehaomon, strtylehaomon)"
                                             " VALUES ('211', 'Máy móc thiết bị', 10000, '10')"))) {
        std::fprintf(stderr, "cannot make the asset data: %s\n", qPrintable(s.DulieuVTTS.lastError()));
        return false;
    }
    std::vector<double> base, check;
    QElapsedTimer t;
    for (int i = 0; i < 3; ++i) {
        t.start();
        // makeAssets leaves soluong, Nguyengia and the other totals of the cards unset, yet the
        // comparison below expects them to equal the history sums, so this call has to fill them
        // in. The first round may therefore have more to write than the later two; the median
        // keeps one such round from deciding the figure.
        const AssetCheckResult r = Kiemtradulieutaisan(s.DulieuVTTS, s.DulieuHTTK);
        check.push_back(seconds(t));
        if (!r.ok) {
            std::fprintf(stderr, "asset check: %s\n", qPrintable(r.error));
            return false;
        }
        t.start();
        QSqlQuery q = s.DulieuVTTS.query(QStringLiteral("SELECT IDTSCD, sum(Nguyengiatang) FROM chitietNGHM GROUP BY IDTSCD"));
        while (q.next()) {
        }
        base.push_back(seconds(t));
    }
    // Each card's figures against the plain sums of its history.
    const qint64 differ = s.DulieuVTTS.scalar(QStringLiteral(
        "SELECT count(*) FROM TSCD AS t JOIN (SELECT IDTSCD, sum(soluongtang - Soluonggiam) AS q,"
        " sum(Nguyengiatang - Nguyengiagiam) AS v, sum(Sohaomontang - Sohaomongiam) AS d FROM chitietNGHM"
        " GROUP BY IDTSCD) AS h ON h.IDTSCD = t.id"
        " WHERE t.soluong <> h.q OR t.Nguyengia <> h.v OR t.Sotienhaomonluyke <> h.d OR t.Giatriconlai <> h.v - h.d"))
                             .toLongLong();
    if (differ != 0) {
        std::fprintf(stderr, "asset check: %lld cards differ from the plain sums of their history\n", differ);
        return false;
    }
    // What the check cannot do without: the history columns it recomputes
    // and compares, read in its order.
    std::vector<double> read;
    for (int i = 0; i < 3; ++i) {
        t.start();
        // Built after start(), so preparing the query counts towards the read; it is finalized
        // only after the time has been taken.
        Statement all(s.DulieuVTTS.handle(),
                      "SELECT id, sohieuct, ngayct, ngayctchuan, nam, lydotanggiam, LoaichitietNGHM, dongcuoi,"
                      " soluongtang, Soluonggiam, Soluongcuoinam, Dongiatang, Dongiagiam, Dongiacuoinam, Nguyengiatang,"
                      " Nguyengiagiam, Nguyengiacuoinam, Sohaomontang, Sohaomongiam, Sohaomonluyke, giatriconlai,"
                      " Strsoluongtang, Strsoluonggiam, Strsoluongcuoinam, Strdongiatang, Strdongiagiam,"
                      " Strdongiacuoinam, Strnguyengiatang, Strnguyengiagiam, Strnguyengiacuoinam, Strsohaomontang,"
                      " Strsohaomongiam, Strsohaomonluyke, strgiatriconlai FROM chitietNGHM"
                      " ORDER BY IDTSCD, ngayctchuan, id");
        qint64 touched = 0;
        // Every column of every row is fetched, text by its length and the rest as an integer, so
        // that the read really visits the values.
        while (sqlite3_step(all.s) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(all.s); ++c)
                touched += sqlite3_column_type(all.s, c) == SQLITE_TEXT ? sqlite3_column_bytes(all.s, c)
                                                                        : sqlite3_column_int64(all.s, c);
        read.push_back(seconds(t));
        // A failed prepare leaves all.s null, so the loop ends at once with touched at 0. Such an
        // empty read would give a meaningless base for the ratio.
        if (touched == 0)
            return false;
    }
    // The check reads and compares every column it keeps: it is held to a
    // plain read of those columns rather than to the GROUP BY.
    std::printf("asset check, 5000 assets of 10 rows: GROUP BY %.3f s, check %.3f s (%.2fx GROUP BY); plain read of "
                "the history columns it compares %.3f s (%.2fx GROUP BY)\n",
                median(base), median(check), median(check) / median(base), median(read), median(read) / median(base));
    *met = reportRatio("asset check / plain read of its columns", median(check) / median(read), 2.5) && *met;
    return true;
}

} // namespace

// Exits with 2 for wrong arguments, 1 when a step fails or a ratio is over its target, and 0
// otherwise.
int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    QString keep;
    const QStringList args = qapp.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // A --keep with no directory after it falls through to the usage message; ++i steps over
        // the directory so that it is not read as an option.
        if (args.at(i) == QLatin1String("--keep") && i + 1 < args.size()) {
            keep = args.at(++i);
        } else {
            std::fprintf(stderr, "usage: bench_materials [--keep DIR]\n");
            return 2;
        }
    }
    // Removed with its contents when main returns, so data outlives the run only in a --keep
    // directory.
    QTemporaryDir temporary;
    const QString dir = keep.isEmpty() ? temporary.path() : QDir(keep).absolutePath();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(dir));
        return 1;
    }
    bool met = true;
    // A failure in the stock book skips the asset check, but a missed target does not, as that
    // shows only in met.
    const bool ok = benchStockBook(dir, &met) && benchAssetCheck(dir, &met);
    // app() outlives temporary, so the databases are closed here, before its destructor deletes
    // the files. This also covers the early returns of the benchmarks, which leave theirs open.
    for (Database *db : {&app().DulieuTCCD, &app().DulieuVTTS, &app().DulieuHTTK})
        db->close();
    return ok && met ? 0 : 1;
}
