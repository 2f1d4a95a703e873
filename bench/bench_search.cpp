// Times a voucher search with a unit-type group box over a finance file of
// many lines and a reference file of many units, against one plain
// GROUP BY over the same lines, and prints the ratio.
//
//   bench_search [--lines N] [--units U]     (default 100,000 and 2,000)

#include "BenchTemplates.h"
#include "search/SearchQuery.h"
#include "search/SearchRun.h"
#include "session/AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <sqlite3.h>

namespace {

// Ten lines per voucher; each line names two units, debit and credit.
bool fillFinance(sqlite3 *db, int lines, int units)
{
    if (!exec(db, "BEGIN"))
        return false;
    sqlite3_stmt *v = nullptr, *l = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, ngayctchuan, tsovnd) "
                           "VALUES (?, 'Phiếu chi', ?, ?, '01/01/2025', ?, 0)", -1, &v, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO chitietct (id, idct, chitietctid, matkno, matkco, tenphongbanno, "
                           "tenphongbanco, diengiai, sotienvnd, strsotienvnd) VALUES (?, ?, ?, '661', '1111', ?, ?, "
                           "'Chi hoạt động', ?, '1.000')", -1, &l, nullptr);
    for (int i = 0; i < lines; ++i) {
        const int voucher = i / 10 + 1;
        if (i % 10 == 0) {
            const QByteArray code = "PC " + QByteArray::number(voucher);
            // The last four digits run from 0101 to 1200, padded so that each key has eight
            // characters and sorts as text: voucher 1 gets 20250102.
            const QByteArray key = "2025" + QByteArray::number(101 + voucher % 1100).rightJustified(4, '0');
            sqlite3_bind_int(v, 1, voucher);
            sqlite3_bind_int(v, 2, voucher);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the binding outlives code and
            // key, which end with this block.
            sqlite3_bind_text(v, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(v, 4, key.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(v) != SQLITE_DONE)
                return false;
            sqlite3_reset(v);
        }
        const QByteArray no = "Đơn vị " + QByteArray::number((i * 7) % units);
        const QByteArray co = "Đơn vị " + QByteArray::number((i * 13 + 1) % units);
        sqlite3_bind_int(l, 1, i + 1);
        sqlite3_bind_int(l, 2, voucher);
        sqlite3_bind_int(l, 3, i + 1);
        sqlite3_bind_text(l, 4, no.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(l, 5, co.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(l, 6, 1000000);
        if (sqlite3_step(l) != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            return false;
        }
        sqlite3_reset(l);
    }
    sqlite3_finalize(v);
    sqlite3_finalize(l);
    return exec(db, "COMMIT");
}

// One unit in ten is of the type searched for.
bool fillUnits(sqlite3 *db, int units)
{
    if (!exec(db, "BEGIN"))
        return false;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO phongban (tenphongban, loaidonvi, khoidonvi) VALUES (?, ?, 'Khối A')", -1, &st,
                       nullptr);
    for (int i = 0; i < units; ++i) {
        const QByteArray name = "Đơn vị " + QByteArray::number(i);
        // Both types start with the same words, so a search text has to run on past them to tell
        // the two apart. Of 2,000 units, 200 get the first type.
        const char *type = i % 10 == 0 ? "Công đoàn cơ sở doanh nghiệp" : "Công đoàn cơ sở cơ quan";
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, type, -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE)
            return false;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return exec(db, "COMMIT");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    int lines = 100000, units = 2000;
    const QStringList args = qapp.arguments();
    // The loop stops one short of the end, so there is a value to read after a flag; a flag in
    // last place is ignored and the default stands. When a flag is repeated, the last one wins.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--lines"))
            lines = args.at(i + 1).toInt();
        if (args.at(i) == QLatin1String("--units"))
            units = args.at(i + 1).toInt();
    }
    QTemporaryDir dir;
    const QString finance = dir.path() + QStringLiteral("/TCCD2025.MDB");
    const QString reference = dir.path() + QStringLiteral("/HT2025.MDB");
    if (!copyTemplate(QStringLiteral("TCCDgoc.MDB"), finance) || !copyTemplate(QStringLiteral("HTTKgoc.MDB"), reference)) {
        std::fprintf(stderr, "templates not found in %s\n", qPrintable(templateFolder()));
        return 1;
    }
    Database &tc = app().DulieuTCCD;
    Database ht;
    if (!tc.open(finance) || !ht.open(reference) || !fillFinance(tc.handle(), lines, units)
        || !fillUnits(ht.handle(), units))
        return 1;
    // Chaytracuu() is given the path of this file, not the connection, so the connection is
    // finished with once the units are committed.
    ht.close();

    QElapsedTimer t;
    // The plain statement: one GROUP BY over the lines.
    double plain = 1e300;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        QSqlQuery q = tc.query(QStringLiteral("SELECT tenphongbanno, count(*), sum(sotienvnd) FROM chitietct "
                                              "GROUP BY tenphongbanno"));
        int groups = 0;
        // SQLite hands out rows as they are asked for, so all the groups are fetched within the
        // timed stretch. No group at all means there are no lines, and nothing to compare with.
        while (q.next())
            ++groups;
        plain = std::min(plain, ms(t));
        if (groups == 0)
            return 1;
    }

    SearchForm form;
    // Only the beginning of a type name is given: it fits "Công đoàn cơ sở doanh nghiệp" but not
    // the "cơ quan" units.
    form.boxes.insert(QStringLiteral("Txtloaidonvi"), QStringLiteral("Công đoàn cơ sở doanh"));
    // Built once and outside the timer, so the search time covers only Chaytracuu().
    const SearchBuild b = Taocautracuu(form);
    double search = 1e300;
    SearchRows rows;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        QString error;
        if (!Chaytracuu(tc, reference, b.query, &rows, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        search = std::min(search, ms(t));
    }

    std::printf("%d lines, %d units\n", lines, units);
    std::printf("GROUP BY over the lines              %8.1f ms\n", plain);
    std::printf("search with a unit-type box          %8.1f ms   (%lld rows, %d vouchers, list and totals)\n", search,
                (long long)rows.rows.size(), rows.vouchers);
    // The ratio is only shown; it has no effect on the exit status.
    std::printf("ratio search / GROUP BY              %8.2f   (target <= 3)\n", search / plain);
    // The connection belongs to app() and would otherwise still be open when dir, a local, deletes
    // the folder with the file at the end of main.
    tc.close();
    return 0;
}
