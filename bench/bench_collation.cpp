// Groups and filters 1,000,000 rows by text columns declared COLLATE VN and prints the time of each
// statement as a ratio against the same statement in BINARY (or GLOB for LIKE), run on the same rows,
// with its target; a ratio over its target ends with a non-zero status.
// Usage: bench_collation [rows]
#include "BenchTargets.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Each statement of a pair runs five times and only its fastest run counts, which leaves out runs
// slowed by other load or a cold cache.
constexpr int kRuns = 5;

// One run of a statement, stepped to the end, in milliseconds; -1 when it
// cannot be prepared.
double timeStatement(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        return -1;
    }
    // The clock starts after the prepare, so parsing and planning stay out of the figure, and it
    // is read before the finalize. Rows are stepped through and dropped.
    QElapsedTimer t;
    t.start();
    while (sqlite3_step(st) == SQLITE_ROW) {}
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_finalize(st);
    return ms;
}

bool fill(sqlite3 *db, int rows)
{
    // The first two entries are one name in two letter cases, which BINARY and GLOB tell apart.
    static const char *const names[] = {"Nguyễn Văn An", "NGUYỄN VĂN AN", "Trần Thị Bích", "Lê Đức Thành",
                                        "Phạm Thị Hồng", "Hoàng Văn Dũng", "Công đoàn cơ sở", "Đoàn Thị Ánh"};
    sqlite3_stmt *st = nullptr;
    if (sqlite3_exec(db, "CREATE TABLE t (ma VARCHAR(20) COLLATE VN, ten VARCHAR(100) COLLATE VN, sotien INTEGER);"
                         "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &st, nullptr) != SQLITE_OK)
        return false;
    char ma[32], ten[160];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(ma, sizeof ma, "%s%d", i % 3 ? "TK" : "tk", 1000 + (i * 7919) % 5000);
        // Both the name and the number depend on i modulo 1000, so the default row count gives
        // 1,000 different texts of 1,000 rows each. Row 8 becomes "Nguyễn Văn An 248".
        std::snprintf(ten, sizeof ten, "%s %d", names[i % 8], (i * 31) % 1000);
        // SQLITE_TRANSIENT makes SQLite copy the text, since both buffers are overwritten for the
        // next row.
        sqlite3_bind_text(st, 1, ma, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, ten, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, i);
        sqlite3_step(st);
        // A stepped statement must be reset before it takes new bindings.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    // Declared before db, so it is destroyed after it and the folder is removed last.
    QTemporaryDir dir;
    Database db;
    if (!db.open(dir.path() + QStringLiteral("/bench.db"), Database::Mode::Create) || !fill(db.handle(), rows)) {
        std::fprintf(stderr, "cannot make the data file\n");
        return 1;
    }
    struct Pair {
        const char *what, *vn, *plain;
        double target;
    };
    // The first statement of a pair takes the collation declared on the column, and the second
    // overrides it in GROUP BY or uses GLOB, which is case-sensitive.
    const Pair pairs[] = {
        {"GROUP BY code (ASCII)", "SELECT ma, sum(sotien) FROM t GROUP BY ma",
         "SELECT ma, sum(sotien) FROM t GROUP BY ma COLLATE BINARY", 1.5},
        {"GROUP BY name (Vietnamese)", "SELECT ten, sum(sotien) FROM t GROUP BY ten",
         "SELECT ten, sum(sotien) FROM t GROUP BY ten COLLATE BINARY", 1.5},
        {"LIKE code prefix / GLOB", "SELECT count(*) FROM t WHERE ma LIKE 'TK1%'",
         "SELECT count(*) FROM t WHERE ma GLOB 'TK1*'", 2},
        {"LIKE Vietnamese prefix / GLOB", "SELECT count(*) FROM t WHERE ten LIKE 'nguyễn%'",
         "SELECT count(*) FROM t WHERE ten GLOB 'Nguyễn*'", 2},
    };
    std::printf("%d rows, best of %d runs of each statement, the two taking turns\n", rows, kRuns);
    bool met = true;
    for (const Pair &p : pairs) {
        // The start value is larger than any real time, so the first run always replaces it.
        double vn = 1e300, plain = 1e300;
        for (int run = 0; run < kRuns; ++run) {
            const double a = timeStatement(db.handle(), p.vn), b = timeStatement(db.handle(), p.plain);
            if (a < 0 || b < 0)
                return 1;
            vn = std::min(vn, a);
            plain = std::min(plain, b);
        }
        std::printf("%-30s VN %8.1f ms  plain %8.1f ms\n", p.what, vn, plain);
        // reportRatio stands left of && so that it still runs and prints for the pairs after a
        // missed target.
        met = reportRatio(p.what, vn / plain, p.target) && met;
    }
    return met ? 0 : 1;
}
