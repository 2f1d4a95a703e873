// Times the save of a 5-line voucher (checks, questions, the write in one
// transaction) on a finance file with few and with many stored vouchers,
// beside a plain transaction that inserts one header and five lines into the
// same file; counts the commits each save makes on the finance file. A save
// that does not complete ends the benchmark with a failure, and so does a
// ratio over its target.
//
//   bench_vouchersave [--few N] [--many N] [--rounds N]   (default 500, 50,000, 20)

#include "BenchTargets.h"
#include "BenchTemplates.h"
#include "common/Dsthamkhao.h"
#include "session/AppState.h"
#include "vouchers/WorkLines.h"
#include "vouchers/save/VoucherSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Takes the user's place in a save: messages go to stderr and the question whether to check is
// answered no, so no round waits for input.
class SilentDialog : public SaveDialog {
public:
    void tell(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool wantsToCheck(const QString &) override { return false; }
};

// Looks for the flag after the program name and takes the word behind it; without one the fallback
// is returned. The value for rounds must be at least 1, since measure() divides by it.
int argument(const QStringList &args, const char *name, int fallback)
{
    const int at = int(args.indexOf(QLatin1String(name)));
    return at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

// SQLite's file change counter: one more for every committed write.
quint32 changeCounter(const QString &file)
{
    // Opens the file beside SQLite's own handle, so call it only between transactions: on POSIX
    // systems, closing any descriptor of a file drops the locks the process holds on it, SQLite's
    // included.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(24))
        return 0;
    const QByteArray b = f.read(4);
    // Four bytes, highest first: 00 00 01 02 gives 258. The uchar cast stops a byte of 128 or more
    // from turning negative. In WAL mode SQLite need not raise this counter at each commit, so the
    // count holds for rollback-journal files.
    return b.size() == 4 ? (quint32(uchar(b[0])) << 24) | (quint32(uchar(b[1])) << 16) | (quint32(uchar(b[2])) << 8)
                               | quint32(uchar(b[3]))
                         : 0;
}

// Gives a run its own set of files in dir and points the connections in app() at them. Returns
// false at the first copy or open that fails. The two HTTK connections share one file.
bool openSet(const QString &dir)
{
    AppState &s = app();
    QDir().mkpath(dir);
    s.Niendo = QStringLiteral("2026");
    s.FileTCCD = dir + QStringLiteral("/TCCD2026.MDB");
    s.FileHTTK = dir + QStringLiteral("/HT2026.MDB");
    s.FileHTTKlocal = s.FileHTTK;
    s.FileVTTS = dir + QStringLiteral("/VTTS.MDB");
    s.FileHT = dir + QStringLiteral("/HT.MDB");
    // measure() runs twice, so on the second call these connections still have the first set open.
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
    const bool ok = copyTemplate(QStringLiteral("TCCDgoc.MDB"), s.FileTCCD)
                 && copyTemplate(QStringLiteral("HTTKgoc.MDB"), s.FileHTTK)
                 && copyTemplate(QStringLiteral("VTTSgoc.mdb"), s.FileVTTS)
                 && copyTemplate(QStringLiteral("HTgoc.MDB"), s.FileHT) && s.DulieuTCCD.open(s.FileTCCD)
                 && s.DulieuHTTK.open(s.FileHTTK) && s.DulieuHTTKlocal.open(s.FileHTTK) && s.DulieuVTTS.open(s.FileVTTS)
                 && s.DulieuHT.open(s.FileHT);
    if (!ok)
        return false;
    s.DulieuHTTK.exec(QStringLiteral("INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) VALUES ('6612', 'Chi', 'CT')"));
    Mobangthamkhao();
    return true;
}

// n vouchers of three lines and two summary rows each.
bool fill(sqlite3 *db, int n)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *h = nullptr, *l = nullptr, *t = nullptr;
    // ?1 stands in four columns, so a single bind fills them all: voucher 7 gets id 7 and the code
    // "PC 7". The total 3000000 is the sum of its three lines of 1000000.
    sqlite3_prepare_v2(db, "INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, ngayctchuan, IDloaict, tsovnd) "
                           "VALUES (?1, 'Phiếu chi', ?1, 'PC ' || ?1, '05/03/2026', '20260305', ?1, 3000000)",
                       -1, &h, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd, Strsotienvnd) "
                           "VALUES (?, ?, '6612', '1111', 'Chi tiền', 1000000, '1.000')",
                       -1, &l, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO tonghopchitietct (idct, chitietctid, Matkno, Matkco, Sotienvnd) "
                           "VALUES (?, ?, '6612', '1111', 1000000)",
                       -1, &t, nullptr);
    bool ok = true;
    for (int i = 1; i <= n && ok; ++i) {
        sqlite3_bind_int64(h, 1, i);
        ok = sqlite3_step(h) == SQLITE_DONE;
        sqlite3_reset(h);
        for (int k = 1; k <= 3 && ok; ++k) {
            sqlite3_bind_int64(l, 1, i);
            sqlite3_bind_int64(l, 2, k);
            ok = sqlite3_step(l) == SQLITE_DONE;
            sqlite3_reset(l);
        }
        for (int k = 1; k <= 2 && ok; ++k) {
            sqlite3_bind_int64(t, 1, i);
            sqlite3_bind_int64(t, 2, k);
            ok = sqlite3_step(t) == SQLITE_DONE;
            sqlite3_reset(t);
        }
    }
    sqlite3_finalize(h);
    sqlite3_finalize(l);
    sqlite3_finalize(t);
    // COMMIT comes first in the condition so that it is run even when an insert failed; the result
    // is then still false.
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

// Replaces the work lines with five equal ones. The SaveRequest in measure() is given no lines, so
// they must be in place before each Ghichungtu() call; the DELETE keeps lines from piling up over
// the rounds.
void workLines()
{
    Database &ht = app().DulieuHT;
    ht.exec(QStringLiteral("DELETE FROM chitietcttemp"));
    for (int k = 0; k < 5; ++k) {
        VoucherLine l;
        l.cell(LineColumn::TKno) = QStringLiteral("6612");
        l.cell(LineColumn::TKco) = QStringLiteral("1111");
        l.cell(LineColumn::Diengiai) = QStringLiteral("Chi tiền");
        l.cell(LineColumn::SotienVND) = QStringLiteral("1.000");
        l.cell(LineColumn::Loaitien) = QStringLiteral("Đồng Việt Nam");
        writeWorkLine(ht, l);
    }
}

// save and plain are medians in milliseconds, commits is the average per save. All three stay 0
// when valid is false.
struct Figures {
    double save = 0, plain = 0, commits = 0;
    bool valid = false;   // every save completed
};

// Fills a new set with the given number of vouchers, then alternates one save and one plain insert
// on the same file, so that both meet a file of nearly the same size. The first save that does not
// complete ends the run.
Figures measure(const QString &dir, int stored, int rounds)
{
    Figures f;
    if (!openSet(dir) || !fill(app().DulieuTCCD.handle(), stored)) {
        std::fprintf(stderr, "cannot prepare %d vouchers\n", stored);
        return f;
    }
    AppState &s = app();
    SilentDialog dialog;
    QVector<double> saves, plains;
    quint32 commits = 0;
    f.valid = true;
    for (int i = 0; i < rounds; ++i) {
        workLines();
        SaveRequest r;
        r.mode = QStringLiteral("nap");
        r.header.loaict = QStringLiteral("Phiếu chi");
        // The X here and the Y below keep saved and plain vouchers apart from each other and from
        // the stored "PC 1", "PC 2" and so on. soct continues after the stored ones: with 500
        // stored, the first round gets 501.
        r.header.sohieuct = QStringLiteral("PC X%1").arg(i);
        r.header.ngayct = r.header.Ngaynhap = QStringLiteral("06/03/2026");
        r.soct = QString::number(stored + i + 1);
        // Read just before the save and again just after it, so the plain insert's own commit is
        // not counted.
        const quint32 before = changeCounter(s.FileTCCD);
        QElapsedTimer t;
        t.start();
        const SaveResult res = Ghichungtu(r, dialog);
        saves << t.nsecsElapsed() / 1e6;
        commits += changeCounter(s.FileTCCD) - before;
        if (res.outcome != SaveResult::Outcome::Saved) {
            std::fprintf(stderr, "save %d did not complete: %s\n", i, qPrintable(res.message));
            f.valid = false;
            return f;
        }

        // The plain statement: one header and five lines in one transaction.
        t.restart();
        Database &tc = s.DulieuTCCD;
        tc.exec(QStringLiteral("BEGIN IMMEDIATE"));
        tc.exec(QStringLiteral("INSERT INTO chungtu (loaict, sohieuct, ngayct) VALUES ('Phiếu chi', ?, '06/03/2026')"),
                {QStringLiteral("PC Y%1").arg(i)});
        // Must be read before the lines go in, since each insert on this connection changes
        // last_insert_rowid().
        const qint64 id = tc.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        for (int k = 1; k <= 5; ++k)
            tc.exec(QStringLiteral("INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Sotienvnd) "
                                   "VALUES (?, ?, '6612', '1111', 1000000)"),
                    {id, k});
        tc.exec(QStringLiteral("COMMIT"));
        plains << t.nsecsElapsed() / 1e6;
    }
    f.save = median(saves);
    f.plain = median(plains);
    // The cast keeps fractions: 30 commits in 20 rounds give 1.50, not 1.
    f.commits = double(commits) / rounds;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    const int few = argument(qapp.arguments(), "--few", 500);
    const int many = argument(qapp.arguments(), "--many", 50000);
    const int rounds = argument(qapp.arguments(), "--rounds", 20);
    QTemporaryDir dir;
    const Figures a = measure(dir.path() + QStringLiteral("/few"), few, rounds);
    const Figures b = measure(dir.path() + QStringLiteral("/many"), many, rounds);
    std::printf("5-line voucher save, median of %d\n", rounds);
    bool met = a.valid && b.valid;
    for (const auto &[stored, f] : {std::pair{few, a}, std::pair{many, b}}) {
        // met is already false in this case, so leaving out the size does not hide the failure.
        if (!f.valid)
            continue;
        std::printf("%7d vouchers: save %8.3f ms, plain insert %8.3f ms, commits per save %.2f\n", stored, f.save,
                    f.plain, f.commits);
        const QByteArray what = QByteArray::number(stored) + " vouchers, save / plain insert";
        met = reportRatio(what.constData(), f.save / f.plain, 1.5) && met;
    }
    AppState &s = app();
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
    return met ? 0 : 1;
}
