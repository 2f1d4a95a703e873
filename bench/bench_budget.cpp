// Times a refresh of the budget report register (the filter's query read
// into the register's recordset) on a finance file with many report
// headers, beside a plain ordered select of the same headers read the same way.
// Then times the total rows after one grid edit of a 150-line report beside
// one sum over the same lines, and items 43 and 44 from 100,000 voucher lines
// beside a plain period sum of them.
//
//   bench_budget [--headers N]     (default 20,000)

#include "BenchTemplates.h"
#include "budget/NSCDContext.h"
#include "budget/NSCDRegister.h"
#include "budget/lines/LineEngine.h"
#include "budget/lines/Tongmuc4344.h"
#include "budget/ReportTypes.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"

#include <QTemporaryDir>
#include <QVector>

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
    QStringList keys;
    for (int m = 1; m <= 76; ++m) {
        const QString muc = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        keys << muc + QStringLiteral("-00");
        if (m == 22 || m == 24 || m == 25 || m == 37 || m % 2 == 0)
            keys << muc + QStringLiteral("-01") << muc + QStringLiteral("-02");
    }
    keys = keys.mid(0, 146);
    keys << QStringLiteral("I-A") << QStringLiteral("I-B") << QStringLiteral("II-A") << QStringLiteral("II-B");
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
    std::printf("lines %lld\nplain sum             %8.3f ms\ngrid edit totals      %8.3f ms  ratio %.1f\n",
                qint64(keys.size()), sum, edit, edit / sum);
    return edit <= 30 && edit <= 20 * sum;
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
    std::printf("voucher lines 100000\nplain period sum      %8.2f ms\nitems 43 and 44       %8.2f ms  ratio %.2f\n",
                p, x, x / p);
    return x <= 2 * p;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    int headers = 20000;
    const QStringList args = qapp.arguments();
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
    std::printf("headers %d\nplain ordered select  %8.1f ms (%d rows)\nregister refresh      %8.1f ms (%d rows)  "
                "ratio %.2f\nfiltered refresh      %8.1f ms (%d rows)\n",
                headers, plain, plainRows, full, registerRows, full / plain, filtered, filteredRows);
    const bool editOk = benchEdit(dir.path());
    const bool itemsOk = benchItems4344(dir.path());
    return full <= 4 * plain && editOk && itemsOk ? 0 : 2;
}
