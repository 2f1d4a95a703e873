// Imports another machine's finance file of 50,000 vouchers, 300,000 lines,
// 30,000 materials movements and 2,000 reports of 60 lines into a finance
// file already holding 50,000 vouchers, timed to the commit (compaction
// excluded), against a plain sum over the source's lines.
#include "BenchTemplates.h"
#include "maintenance/import/ImportRecord.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/ImportSteps.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <vector>

namespace {

// Vouchers numbered <prefix>1, <prefix>2, ...
bool fill(const QString &path, bool withMaterialsAndReports, const QString &prefix)
{
    Database handle;
    if (!handle.open(path))
        return false;
    sqlite3 *db = handle.handle();
    // The counter i serves as id, soct and IDloaict, so both files use the same ids 1 to 50,000,
    // and only the prefix tells their voucher numbers apart: PC7 in the source, PT7 in the target.
    // The prefix is pasted into the SQL text as it stands, so it must hold no single quote.
    const std::string vouchers =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
        "INSERT INTO chungtu (id, soct, loaict, sohieuct, ngayct, ngayctchuan, nguoigiaodich, noidunggiaodich, "
        "tsovnd, Strtsovnd, IDloaict) SELECT i, i, 'Phiếu chi', '" + prefix.toStdString() + "' || i, '05/01/2026', '20260105', "
        "'Nguyễn Văn ' || i, 'Chi tiền mặt ' || i, 21000000, '21.000', i FROM n";
    // The chain stops at the first statement that fails, and all rows go in as one transaction.
    // Line ids are (i - 1) * 6 + j, so voucher 1 owns 1 to 6 and voucher 50,000 ends at 300,000.
    // The six amounts, 1,000,000 to 6,000,000, add up to the 21,000,000 in the voucher's tsovnd;
    // keep the two in step. The 2,000 reports of 60 lines make 120,000 report lines.
    const bool ok =
        exec(db, "BEGIN")
        && exec(db, vouchers.c_str())
        && exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000), "
                    "k(j) AS (VALUES (1), (2), (3), (4), (5), (6)) "
                    "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd, Strsotienvnd, "
                    "MucNSCD, TieumucNSCD, Tendoituongno) SELECT (i - 1) * 6 + j, i, j, '6612', '1111', 'Chi ' || i, "
                    "1000000 * j, j || '.000', '31', '00', 'Nguyễn Văn ' || i FROM n, k")
        && (!withMaterialsAndReports
            || (exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
                         "INSERT INTO vattuHH (idct, IDchitietct, loaict, sohieuct, ngayct, ngayctchuan, tenkho, tenvtts, "
                         "masovtts, donvitinh, soluongnhap, strsoluongnhap, SotienVNDnhap) SELECT i, 1, 'Phiếu chi', 'PC' || i, "
                         "'05/01/2026', '20260105', 'Kho', 'Giấy A4', 'VT01', 'Gram', 1000, '1', 1000000 FROM n")
                && exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                            "INSERT INTO baocaoNSCD (id, tendonvi, loaidonvi, kybaocao, loaibaocao) SELECT i, 'CĐ ' || i, "
                            "'HCSN', 'Năm 2026', 'B07-Báo cáo quyết toán' FROM n")
                && exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000), "
                            "k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 60) "
                            "INSERT INTO chitieuNSCD (IDdonvi, STT, masomuc, masotieumuc, Sodutoan) "
                            "SELECT i, j, printf('%02d', j), '00', 1000 * j FROM n, k")))
        && exec(db, "COMMIT");
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication a(argc, argv);
    QTemporaryDir dir;
    // Source and target share one file name, so the source gets a folder of its own.
    const QString source = dir.path() + QStringLiteral("/maykhac/TCCD2026.MDB");
    const QString target = dir.path() + QStringLiteral("/TCCD2026.MDB");
    QDir().mkpath(dir.path() + QStringLiteral("/maykhac"));
    if (!copyTemplate(QStringLiteral("TCCDgoc.MDB"), source) || !fill(source, true, QStringLiteral("PC"))) {
        std::fprintf(stderr, "cannot make the source in %s\n", qPrintable(templateFolder()));
        return 1;
    }
    // This filled file is only copied from, so each import round starts from the same 50,000
    // vouchers. It gets no materials movements and no reports.
    const QString pristine = dir.path() + QStringLiteral("/target.MDB");
    if (!copyTemplate(QStringLiteral("TCCDgoc.MDB"), pristine) || !fill(pristine, false, QStringLiteral("PT")))
        return 1;

    std::vector<double> sums, imports;
    qint64 lines = 0;
    for (int round = 0; round < 3; ++round) {
        Database src;
        if (!src.open(source, Database::Mode::ReadOnly))
            return 1;
        // The source is already open when this clock starts; the import rounds below start theirs
        // before opening the files.
        QElapsedTimer t;
        t.start();
        // The sum is 50,000 times 21,000,000, or 1,050,000,000,000, which needs 64 bits.
        lines = src.scalar(QStringLiteral("SELECT sum(sotienvnd) FROM chitietct")).toLongLong();
        sums.push_back(ms(t));
    }
    for (int round = 0; round < 3; ++round) {
        // QFile::copy does not overwrite, so the previous round's target has to go first.
        QFile::remove(target);
        if (!QFile::copy(pristine, target))
            return 1;
        ImportRun run(QStringLiteral("bench"));
        QElapsedTimer t;
        t.start();
        // The steps depend on each other in this order, and the first failure skips the rest and
        // leaves its reason in failure(). The clock is read right after the commit, before run
        // goes out of scope.
        if (!run.open(source, target) || !run.begin() || !importAccountingRows(run, true, true) || !run.commit()) {
            std::fprintf(stderr, "%s\n", qPrintable(run.failure()));
            return 1;
        }
        imports.push_back(ms(t));
    }
    // How many of the source's vouchers a target holding them all holds, as the step asks before it imports.
    const QString holding = dir.path() + QStringLiteral("/holding.MDB");
    // A copy of the source itself, so every voucher asked about is present in it.
    if (!QFile::copy(source, holding))
        return 1;
    std::vector<double> counts;
    HeldCount held;
    for (int round = 0; round < 3; ++round) {
        ImportRun run(QStringLiteral("bench"));
        QElapsedTimer t;
        t.start();
        if (!run.open(source, holding) || !countHeld(run, QStringLiteral("chungtu"), &held)) {
            std::fprintf(stderr, "%s\n", qPrintable(run.failure()));
            return 1;
        }
        counts.push_back(ms(t));
    }
    // Each round replaced the target, so these counts describe the last import only, and they
    // include the 50,000 vouchers the target held beforehand.
    Database check;
    check.open(target, Database::Mode::ReadOnly);
    // These sizes are fixed text; change them together with the counts in fill.
    std::printf("source 50,000 vouchers, 300,000 lines, 30,000 movements, 2,000 reports x 60 lines; "
                "target 50,000 other vouchers\n");
    std::printf("SELECT sum(sotienvnd) FROM chitietct (source) %8.1f ms   (%lld)\n", median(sums), lines);
    std::printf("accounting and reports imported, committed    %8.1f ms   (%lld vouchers, %lld lines, %lld movements, "
                "%lld report lines)\n",
                median(imports), check.scalar(QStringLiteral("SELECT count(*) FROM chungtu")).toLongLong(),
                check.scalar(QStringLiteral("SELECT count(*) FROM chitietct")).toLongLong(),
                check.scalar(QStringLiteral("SELECT count(*) FROM vattuHH")).toLongLong(),
                check.scalar(QStringLiteral("SELECT count(*) FROM chitieuNSCD")).toLongLong());
    std::printf("ratio import / sum                            %8.2f   (target <= 40)\n", median(imports) / median(sums));
    std::printf("vouchers of the source the target holds      %8.1f ms   (%lld of %lld)\n", median(counts), held.held,
                held.rows);
    // Zero means that the steps went through; the ratio is printed for reading and does not enter
    // the status.
    return 0;
}
