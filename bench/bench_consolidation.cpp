// Times "&T.hợp BC" of a province office over the reports of 1,000
// subordinate units (7 reports of 100 lines each: four quarterly
// settlements, a yearly estimate, an asset report and a business report),
// beside B = one plain join sum over the settlement lines:
//   V   the "B08-" summary for "Cả năm", through the line builder and the total rules;
//   H   the "S84-" book for "Cả năm", from the choice of reports to the text twins;
//   H2  the "B21-" summary of the 1,000 "B20-" reports.
// First it checks, on 100 units of its own, the "B08-" lines and the "S84-"
// rows against a literal row-by-row consolidation (ConsolidationLiteral.h);
// a difference makes the exit code 2, a time over its target 1.
//
//   bench_consolidation [--units N]     (default 1,000)

#include "BenchTargets.h"
#include "BenchTemplates.h"
#include "ConsolidationLiteralH.h"
#include "ConsolidationLiteralV.h"
#include "budget/NSCDContext.h"
#include "budget/NSCDRegister.h"
#include "budget/ReportTypes.h"
#include "budget/consolidation/Tonghopbaocao.h"
#include "budget/lines/LineEngine.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVector>

namespace {
bool run(Database &db, const QString &sql)
{
    if (db.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(db.lastError()));
    return false;
}

QString counter(const char *name, int n)
{
    return QStringLiteral("%1(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM %1 WHERE i < %2)").arg(QLatin1String(name)).arg(n);
}

bool openSet(const QString &dir)
{
    AppState &s = app();
    s.Niendo = QStringLiteral("2026");
    s.FileTCCD = dir + QStringLiteral("/TCCD2026.MDB");
    s.FileHTTK = dir + QStringLiteral("/HT2026.MDB");
    const QString work = dir + QStringLiteral("/HT.MDB");
    return copyTemplate(QStringLiteral("TCCDgoc.MDB"), s.FileTCCD) && copyTemplate(QStringLiteral("HTgoc.MDB"), work)
           && copyTemplate(QStringLiteral("HTTKgoc.MDB"), s.FileHTTK) && s.DulieuTCCD.open(s.FileTCCD)
           && s.DulieuHT.open(work) && s.DulieuHTTK.open(s.FileHTTK);
}

// Units: 85 % grassroots of five kinds, 10 % district offices, 3 % province
// offices, 2 % attached units; each with its seven reports of 100 lines
// (items 01..50, sub-items 00 and 01). Unit i is "Đơn vị i" with the code
// DV000i, a district and one of four blocks; one report in 50 is temporary
// (idphongban <> 0). The offices' settlement lines carry their level parts
// (district: grassroots and district; province: also its own part) and
// their statistics lines 01, 05, 11 a kind sub-item; the asset reports carry
// the eight asset amounts. The unit list holds every unit but one in 97.
bool fill(Database &f, Database &reference, Database &work, int units)
{
    const QString kinds = QStringLiteral(
        "CASE WHEN u.i % 100 < 17 THEN 'Cơ sở HCSN TW' WHEN u.i % 100 < 34 THEN 'Cơ sở HCSN địa phương' "
        "WHEN u.i % 100 < 51 THEN 'Doanh nghiệp Nhà nước' WHEN u.i % 100 < 68 THEN 'Doanh nghiệp có vốn ĐTNN VĐT ngoài' "
        "WHEN u.i % 100 < 85 THEN 'Doanh nghiệp khác' WHEN u.i % 100 < 95 THEN 'Cơ quan LĐLĐ quận, huyện' "
        "WHEN u.i % 100 < 98 THEN 'Cơ quan LĐLĐ tỉnh, thành phố' ELSE 'Đơn vị trực thuộc LĐLĐ' END");
    // report r of unit u: 1..4 quarterly settlements, 5 estimate, 6 assets, 7 business
    const QString type = QStringLiteral(
        "CASE WHEN r.i <= 4 THEN (CASE WHEN u.i % 100 < 85 THEN 'B07-Quyết toán' WHEN u.i % 100 < 98 THEN 'B08-Tổng hợp "
        "quyết toán' ELSE 'B08b-Quyết toán đơn vị' END) WHEN r.i = 5 THEN (CASE WHEN u.i % 100 < 85 THEN 'B14-Dự toán' "
        "WHEN u.i % 100 < 98 THEN 'B15-Tổng hợp dự toán' ELSE 'B15b-Dự toán đơn vị' END) WHEN r.i = 6 THEN "
        "'B20-Tài sản' ELSE 'B09-Kết quả' END");
    const QString period = QStringLiteral("CASE r.i WHEN 1 THEN 'Quý I' WHEN 2 THEN 'Quý II' WHEN 3 THEN 'Quý III' "
                                          "WHEN 4 THEN 'Quý IV' ELSE 'Cả năm' END");
    const QString block = QStringLiteral("CASE u.i % 4 WHEN 0 THEN 'Khối HCSN' WHEN 1 THEN 'Khối doanh nghiệp' "
                                         "WHEN 2 THEN 'Khối quận huyện' ELSE 'Khối ngành' END");
    // the unit's level parts of a line worth x: (grassroots, district, province)
    const QString kind = QStringLiteral("(b.id / 10) % 100");
    const QString x = QStringLiteral("(l.i + b.id % 7)");
    const QString coso = QStringLiteral("CASE WHEN %1 >= 95 AND %1 < 98 THEN (CASE WHEN l.i % 5 = 0 THEN 800 ELSE 500 END) "
                                        "WHEN %1 >= 85 AND %1 < 95 AND l.i % 7 = 0 THEN 0 ELSE 600 END * %2")
                             .arg(kind, x);
    const QString huyen = QStringLiteral("CASE WHEN %1 >= 95 AND %1 < 98 THEN (CASE WHEN l.i % 5 = 0 THEN 0 ELSE 300 END) "
                                         "WHEN %1 >= 85 AND %1 < 95 AND l.i % 7 = 0 THEN 1000 ELSE 400 END * %2")
                              .arg(kind, x);
    const QString tinh = QStringLiteral("CASE WHEN %1 >= 95 AND %1 < 98 THEN 200 ELSE 0 END * %2").arg(kind, x);
    const QString subItem = QStringLiteral(
        "CASE WHEN l.i > 50 AND %1 >= 85 AND %1 < 98 AND l.i IN (51, 55, 61) THEN "
        "substr('011012021022023', 1 + 3 * ((b.id / 10 + l.i) % 5), 3) ELSE substr('0' || ((l.i - 1) / 50), -2) END")
                                .arg(kind);
    const QString chart = QStringLiteral(
        "WITH extra(k, muc, tieumuc) AS (VALUES (1,'01','011'),(2,'01','012'),(3,'01','021'),(4,'01','022'),"
        "(5,'01','023'),(6,'05','011'),(7,'05','012'),(8,'05','021'),(9,'05','022'),(10,'05','023'),(11,'11','011'),"
        "(12,'11','012'),(13,'11','021'),(14,'11','022'),(15,'11','023'),(16,'22','021'),(17,'22','022'),"
        "(18,'22','023'),(19,'24','02'),(20,'25','02'),(21,'37','02')) "
        "INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan, THquyettoan, THdutoan) "
        "SELECT muc, tieumuc, 'Tiểu mục ' || muc || '.' || tieumuc, '1', 100 + k, 100 + k, 100 + k FROM extra");
    return run(f, QStringLiteral("WITH RECURSIVE %1, %2 INSERT INTO baocaoNSCD (id, tendonvi, Madonvi, loaidonvi, "
                                 "loaibaocao, kybaocao, khoidonvi, tendonvicap2, tendonvicap3, IDphongban) "
                                 "SELECT u.i * 10 + r.i, 'Đơn vị ' || u.i, 'DV' || substr('000' || u.i, -4), %3, %4, %5, %6, "
                                 "'LĐLĐ tỉnh A', CASE WHEN u.i % 100 >= 95 AND u.i % 100 < 98 THEN '' ELSE "
                                 "'LĐLĐ huyện ' || (1 + u.i % 10) END, CASE WHEN (u.i * 7 + r.i) % 50 = 0 THEN 1 ELSE 0 END "
                                 "FROM u, r")
                          .arg(counter("u", units), counter("r", 7), kinds, type, period, block))
           && run(f, QStringLiteral("WITH RECURSIVE %1 INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, ploaibc, "
                                    "soquyettoan, soquyettoancoso, soquyettoancqqh, soquyettoancqtn, sodutoan, sodutoancoso) "
                                    "SELECT b.id, substr('0' || (1 + (l.i - 1) % 50), -2), %2, '1', 1000 * %3, %4, %5, %6, "
                                    "2000 * l.i, 2000 * l.i FROM baocaoNSCD b, l WHERE b.id % 10 <> 6")
                             .arg(counter("l", 100), subItem, x, coso, huyen, tinh))
           && run(f, QStringLiteral("WITH RECURSIVE %1 INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, ploaibc, "
                                    "sodutoan, soquyettoan, sodutoancoso, soquyettoancoso, sodutoancqqh, soquyettoancqqh, "
                                    "sodutoancqtn, soquyettoancqtn) "
                                    "SELECT b.id, substr('0' || (1 + (l.i - 1) % 50), -2), CASE WHEN l.i <= 50 THEN 'Cái' "
                                    "ELSE 'Bộ' END, '', 1000 * (1 + l.i % 5), 1000000 * (l.i + b.id % 7), 1000 * (l.i % 3), "
                                    "300000 * (l.i % 3), 1000 * (l.i % 2), 200000 * (l.i % 2), "
                                    "1000 * (1 + l.i % 5 + l.i % 3 - l.i % 2), "
                                    "1000000 * (l.i + b.id % 7) + 300000 * (l.i % 3) - 200000 * (l.i % 2) "
                                    "FROM baocaoNSCD b, l WHERE b.id % 10 = 6")
                             .arg(counter("l", 100)))
           && run(reference, QStringLiteral("WITH RECURSIVE %1 INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, "
                                            "quyettoan, THquyettoan, THdutoan) SELECT substr('0' || (1 + (l.i - 1) % 50), -2), "
                                            "substr('0' || ((l.i - 1) / 50), -2), 'Mục ' || l.i, '1', l.i, l.i, l.i FROM l")
                                 .arg(counter("l", 100)))
           && run(reference, chart)
           && run(reference, QStringLiteral("WITH RECURSIVE %1 INSERT INTO phongban (tenphongban, maphongban, matt, "
                                            "loaidonvi, khoidonvi) SELECT 'Đơn vị ' || u.i, 'DV' || substr('000' || u.i, -4), "
                                            "substr('0000' || (%2 - u.i), -5), %3, %4 FROM u WHERE u.i % 97 <> 0")
                                 .arg(counter("u", units)).arg(units + 1).arg(kinds, block))
           && run(work, QStringLiteral("INSERT INTO chitieuNSCDtemp (masomuc, masotieumuc, chitieu, ploaibc) "
                                       "SELECT muc, tieumuc, chitieu, ploaibc FROM tk.MLNSCD ORDER BY id"));
}

const QString kB08 = QStringLiteral("B08-Tổng hợp quyết toán");
const QString kS84 = QStringLiteral("S84-Sổ tổng hợp quyết toán thu chi ngân sách công đoàn");
const QString kB21 = QStringLiteral("B21-Tổng hợp báo cáo tình hình tăng, giảm TSCĐ");
const QString kYear = QStringLiteral("Cả năm");
const QString kMe = QStringLiteral("LĐLĐ tỉnh A");
const QString kMyType = QStringLiteral("Cơ quan LĐLĐ tỉnh, thành phố");

// The data set of n units in a folder, opened as the program's files.
bool makeSet(const QString &dir, int units)
{
    AppState &s = app();
    if (openSet(dir) && s.DulieuHT.attach(s.FileHTTK, QStringLiteral("tk"))
        && fill(s.DulieuTCCD, s.DulieuHTTK, s.DulieuHT, units) && s.DulieuHT.detach(QStringLiteral("tk"))
        && Taoquerynscd(s.DulieuTCCD, s.DulieuHT, s.FileTCCD, s.FileHTTK))
        return true;
    std::fprintf(stderr, "cannot make the data set (templates in %s)\n", qPrintable(templateFolder()));
    return false;
}

void closeSet()
{
    AppState &s = app();
    Xoaquerynscd(s.DulieuTCCD, s.DulieuHT);
    s.DulieuHT.close();
    s.DulieuTCCD.close();
    s.DulieuHTTK.close();
}

// The report window's state for a summary of the working province office.
NSCDContext summaryContext(const QString &type)
{
    NSCDContext ctx;
    ctx.Txtkieudulieu = kTonghopbaocaoNSCD;
    ctx.Txtloaibaocao = type;
    ctx.Txtkybaocao = kYear;
    ctx.profile.tendonvi = ctx.Mtxttendonvi = ctx.header.Txttendonvi = kMe;
    ctx.profile.loaidonvi = kMyType;
    return ctx;
}

bool consolidate(const QString &type)
{
    AppState &s = app();
    NSCDContext ctx = summaryContext(type);
    if (Tonghopbaocao(ctx, s.DulieuHT, s.DulieuTCCD, s.FileTCCD, s.FileHTTK))
        return true;
    std::fprintf(stderr, "the %s summary failed\n", qPrintable(type.left(4)));
    return false;
}

// Figures of one timed step, median of five runs.
template <class Step>
double timed(Step step)
{
    QVector<double> v;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        if (!step())
            return -1;
        v << ms(t);
    }
    return median(v);
}

// Prints the outcome of a check; false on a difference.
bool report(const char *name, const QStringList &differences)
{
    if (differences.isEmpty()) {
        std::printf("literal check %s: equal\n", name);
        return true;
    }
    std::printf("literal check %s: DIFFERENT\n", name);
    for (const QString &d : differences)
        std::printf("  %s\n", qPrintable(d));
    return false;
}

// (V) at the data set on show: the program's "B08-" lines against the
// literal raw lines finished by the line builder in a second work database.
bool checkV(const QString &dir)
{
    AppState &s = app();
    QList<literal::Raw> skeleton;
    QSqlQuery q = s.DulieuHT.query(QStringLiteral("SELECT masomuc, masotieumuc, chitieu, ploaibc FROM chitieuNSCDtemp ORDER BY id"));
    while (q.next())
        skeleton.append({QString(), QString(), q.value(0).toString(), q.value(1).toString(), q.value(3).toString(),
                         q.value(2).toString(), {}});
    q.finish();
    if (!consolidate(kB08))
        return false;
    const literal::LineSums program = literal::lineSums(s.DulieuHT);
    Database ref;
    const QString file = dir + QStringLiteral("/HTliteral.MDB");
    if (!copyTemplate(QStringLiteral("HTgoc.MDB"), file) || !ref.open(file) || !ref.attach(s.FileHTTK, QStringLiteral("tk"))
        || !run(ref, QStringLiteral("CREATE TEMP VIEW qrMLNSCD AS SELECT * FROM tk.MLNSCD"))
        || !run(ref, QStringLiteral("CREATE TEMP VIEW QrloaiTS AS SELECT * FROM tk.loaits")))
        return false;
    const literal::Data data = literal::load(s.DulieuTCCD);
    const QList<literal::Raw> raw = literal::rawB08(data, skeleton, kYear, kMe, kMyType);
    QStringList cols = literal::amountNames();
    QStringList marks;
    for (int i = 0; i < cols.size() + 6; ++i)
        marks << QStringLiteral("?");
    if (!ref.begin() || !run(ref, QStringLiteral("DELETE FROM chitieuNSCDtemp")))
        return false;
    for (const literal::Raw &r : raw) {
        QVariantList v{r.tendonvi, r.loaidonvi, r.masomuc, r.masotieumuc, r.ploaibc, r.chitieu};
        for (const QString &c : cols)
            v << r.a.value(c);
        if (!ref.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp (tendonvi, loaidonvi, masomuc, masotieumuc, ploaibc, "
                                     "chitieu, %1) VALUES (%2)")
                          .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      v)) {
            std::fprintf(stderr, "%s\n", qPrintable(ref.lastError()));
            return false;
        }
    }
    NSCDContext ctx = summaryContext(kB08);
    if (!ref.commit() || !chayTaodongchitieu(ctx, ref, kB08))
        return false;
    const bool equal = report("V", literal::compareLines(program, literal::lineSums(ref)));
    std::printf("  (%lld raw lines, %lld finished lines)\n", qint64(raw.size()),
                ref.scalar(QStringLiteral("SELECT count(*) FROM chitieuNSCDtemp")).toLongLong());
    ref.close();
    return equal;
}

// (H) at the data set on show: the program's "S84-" rows against the
// literal book, row by row and column by column.
bool checkH()
{
    AppState &s = app();
    if (!consolidate(kS84))
        return report("H", {QStringLiteral("the program built no book")});
    const QString table = QStringLiteral("TonghopchitietTHNSCDtemp");
    const QList<literal::Row> literalRows = literal::bookS84(literal::load(s.DulieuTCCD), literal::loadUnits(s.DulieuHTTK),
                                                             literal::columnsOf(s.DulieuHT, table), kYear);
    const QList<literal::Row> programRows = literal::loadRows(s.DulieuHT, table);
    const bool equal = report("H", literal::compareRows(programRows, literalRows));
    std::printf("  (%lld rows)\n", qint64(literalRows.size()));
    return equal;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    int units = 1000;
    const QStringList args = qapp.arguments();
    const int at = int(args.indexOf(QStringLiteral("--units")));
    if (at > 0 && at + 1 < args.size())
        units = args.at(at + 1).toInt();
    setMessagePresenter([](const QString &text, const QString &kind) {
        if (kind != QLatin1String("thong bao"))
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return QStringLiteral("ok");
    });
    AppState &s = app();
    bool equal = true;
    {
        // The literal checks on a small data set of its own.
        QTemporaryDir dir;
        if (!makeSet(dir.path(), 100)) {
            closeSet();
            return 1;
        }
        equal = checkV(dir.path());
        equal = checkH() && equal;
        closeSet();
    }
    QTemporaryDir dir;
    if (!makeSet(dir.path(), units)) {
        closeSet();
        return 1;
    }
    const QString plain = QStringLiteral(
        "select count(*), sum(c.soquyettoan) from baocaoNSCD b join chitieuNSCD c on c.IDdonvi=b.id where "
        "substr(b.loaibaocao,1,4) in ('B07-','B08-','B08c','B07b','B08b')");
    const double b = timed([&] { return s.DulieuTCCD.scalar(plain).isValid(); });
    const double vm = timed([] { return consolidate(kB08); });
    if (vm < 0) {
        closeSet();
        return 1;
    }
    const qint64 lines = s.DulieuHT.scalar(QStringLiteral("SELECT count(*) FROM chitieuNSCDtemp")).toLongLong();
    std::printf("units %d, reports %d\nB  plain join sum          %8.1f ms\n"
                "V  B08- \"Cả năm\" summary    %8.1f ms (%lld lines)\n",
                units, units * 7, b, vm, lines);
    bool met = reportRatio("V summary / plain join", vm / b, 5);
    met = reportLimit("V summary", vm, 1000, "ms") && met;
    std::fflush(stdout);
    const double hm = timed([] { return consolidate(kS84); });
    const qint64 rows = s.DulieuHT.scalar(QStringLiteral("SELECT count(*) FROM TonghopchitietTHNSCDtemp")).toLongLong();
    if (hm >= 0) {
        std::printf("H  S84- \"Cả năm\" book       %8.1f ms (%lld rows)\n", hm, rows);
        met = reportRatio("H book / plain join", hm / b, 8) && met;
        met = reportLimit("H book", hm, 1000, "ms") && met;
    }
    std::fflush(stdout);
    const double h2 = timed([] { return consolidate(kB21); });
    const qint64 assets = s.DulieuHT.scalar(QStringLiteral("SELECT count(*) FROM chitietTHSNCTtemp")).toLongLong();
    if (h2 >= 0) {
        std::printf("H2 B21- from B20- reports  %8.1f ms (%lld rows)\n", h2, assets);
        met = reportRatio("H2 assets book / plain join", h2 / b, 3) && met;
    }
    closeSet();
    if (!equal || hm < 0 || h2 < 0)
        return 2;
    return met ? 0 : 1;
}
