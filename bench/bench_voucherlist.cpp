// Times the opening of the voucher window's list on a finance file with many
// vouchers: the latest type, the list of that type and of all types, and the
// header of the voucher shown; beside it, the full snapshot of every header.
//
//   bench_voucherlist [--vouchers N]     (default 200,000)

#include "BenchTemplates.h"
#include "ledger/Mochungtu.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"
#include "vouchers/Numbering.h"
#include "vouchers/VoucherList.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sqlite3.h>

namespace {

// Resident memory of the process in kB.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The six characters "VmRSS:" are cut off and the blanks trimmed, leaving a text like "20480
    // kB" whose first word is the number.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Writes the headers in one transaction through one prepared statement. The five types take turns,
// each with its own number series, and the dates run forward through 2025, so a later row never
// has an earlier date. A failed insert ends the fill with false.
bool fill(sqlite3 *db, int vouchers)
{
    static const char *const types[] = {"Phiếu thu", "Phiếu chi", "Chứng từ khác", "Phiếu nhập", "Phiếu xuất"};
    static const char *const abbreviations[] = {"PT", "PC", "CTK", "PN", "PX"};
    long numbers[5] = {0, 0, 0, 0, 0};
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngayctchuan, nguoigiaodich, "
                       "noidunggiaodich, tsovnd, Strtsovnd) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 0; i < vouchers; ++i) {
        // The remainders come in the order 0, 2, 4, 1, 3, giving each type a fifth of the
        // vouchers; types and abbreviations must stay in the same order. i = 0 makes "PT 1", i = 1
        // makes "CTK 1" and i = 5 makes "PT 2".
        const int t = (i * 7) % 5;
        const long n = ++numbers[t];
        // The days run from 0 to 364: of 200,000 vouchers the last gets 199999 * 365 / 200000 =
        // 364, which is 31 December. The product is an int, so it fits up to about 5.8 million
        // vouchers.
        const int day = i * 365 / vouchers;
        const QDate d = QDate(2025, 1, 1).addDays(day);
        const QByteArray type = types[t];
        const QByteArray code = QByteArray(abbreviations[t]) + ' ' + QByteArray::number(qint64(n));
        const QByteArray date = d.toString(QStringLiteral("dd/MM/yyyy")).toUtf8();
        const QByteArray key = d.toString(QStringLiteral("yyyyMMdd")).toUtf8();
        const QByteArray who = "Nguyễn Văn " + QByteArray::number(i % 997);
        sqlite3_bind_text(st, 1, type.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, n);
        sqlite3_bind_text(st, 3, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, who.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 7, "Thu đoàn phí công đoàn tháng", -1, SQLITE_STATIC);
        // The number is a thousand times the amount in the text beside it: 1500000000 for
        // "1.500.000".
        sqlite3_bind_int64(st, 8, 1500000000);
        sqlite3_bind_text(st, 9, "1.500.000", -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            return false;
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    int vouchers = 200000;
    const QStringList args = qapp.arguments();
    const int at = int(args.indexOf(QStringLiteral("--vouchers")));
    if (at > 0 && at + 1 < args.size())
        vouchers = args.at(at + 1).toInt();

    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/TCCD2025.MDB");
    if (!QFile::copy(templateFolder() + QStringLiteral("/TCCDgoc.MDB"), file)) {
        std::fprintf(stderr, "template not found in %s\n", qPrintable(templateFolder()));
        return 1;
    }
    // QFile::copy carries over the template's permissions; a read-only template would leave a copy
    // that SQLite cannot write to.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    Database &db = app().DulieuTCCD;
    if (!db.open(file) || !fill(db.handle(), vouchers))
        return 1;
    // Closing drops the page cache SQLite built up during the inserts. The operating system's file
    // cache stays.
    db.close();
    db.open(file);   // a cold connection, as after the start-up

    const long before = residentKb();
    QElapsedTimer t;
    t.start();
    // No type is passed in, so the result brings both the type and the query for its list. The
    // timer is not restarted after this step, so the window list's time includes it.
    const MochungtuResult r = Mochungtu(db, std::nullopt);
    const double latest = ms(t);
    VoucherList list;
    if (!r.ok || !list.open(db, r.list))
        return 1;
    list.moveLast();
    VoucherHeader h;
    list.current(&h);
    const double opened = ms(t);
    const long typeMemory = residentKb() - before;

    t.restart();
    VoucherList all;
    all.open(db, listQueryFor(QString(), kTatcaCT));
    all.moveLast();
    all.current(&h);
    const double allOpened = ms(t);
    // Measured from the same starting point as the first figure while that list is still open, so
    // the memory figures add up: this one includes the first list, and the snapshot's includes
    // both.
    const long allMemory = residentKb() - before;

    t.restart();
    const Recordset snapshot = Recordset::fromQuery(db, QStringLiteral("select * from chungtu order by ngayctchuan, id"));
    const double snapshotMs = ms(t);
    const long snapshotMemory = residentKb() - before;

    std::printf("%d vouchers\n", vouchers);
    std::printf("latest type (%s)          %8.1f ms\n", qPrintable(r.loaict), latest);
    std::printf("window list of that type (%d)  %8.1f ms   +%ld kB\n", list.count(), opened, typeMemory);
    std::printf("list of all types (%d)       %8.1f ms   +%ld kB\n", all.count(), allOpened, allMemory);
    std::printf("full snapshot of the headers   %8.1f ms   +%ld kB (%d rows)\n", snapshotMs, snapshotMemory,
                snapshot.recordCount());
    db.close();   // before the state goes at exit
    return 0;
}
