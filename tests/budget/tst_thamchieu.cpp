/*
 * Checks how a report being entered gets its reference figures from the books: the approved
 * estimate, items 43 and 44, the cumulative column and the opening balance. Each test stores
 * reports, vouchers or balances in the books, puts work lines in chitieuNSCDtemp, calls run() with
 * the parts wanted and reads the work lines back. The context goes in by reference and keeps the
 * reference key between calls, so a second run on the same context may do nothing. Messages and
 * questions are caught by a MessageRecorder, which also supplies the answers.
 */
#include "DataSetFixture.h"
#include "ReportLines.h"
#include "TestFolder.h"

#include "budget/NSCDContext.h"
#include "budget/ReportTypes.h"
#include "budget/lines/Kytruoc.h"
#include "budget/lines/LineEngine.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QtTest>

// The reference columns: entry checks, the reference key, the approved
// estimate, items 43 and 44, the level totals.
class TestThamchieu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void entryChecks_data();
    void entryChecks();
    void estimateAndKey();
    void items4344_data();
    void items4344();
    void earlierReports_data();
    void earlierReports();
    void otherUnitOpening_data();
    void otherUnitOpening();

private:
    // The work lines of the open report are in DulieuHT; stored reports, vouchers and opening
    // balances are in DulieuTCCD.
    Database &work() { return app().DulieuHT; }
    Database &books() { return app().DulieuTCCD; }
    NSCDContext context(const QString &code, const QString &unitType = QStringLiteral("Cơ sở"));
    // The request names the parts to fetch, joined by dashes, as in "luyke-sodu". The year is
    // fixed at 2026, which the voucher dates in items4344 rely on.
    bool run(NSCDContext &ctx, const QString &request)
    {
        return chayTrichsolieukytruoc(ctx, work(), books(), QStringLiteral("2026"), request);
    }
    DataSetFixture *m_set = nullptr;
};

void TestThamchieu::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
}

void TestThamchieu::cleanupTestCase()
{
    delete m_set;
}

// Qt Test calls this before each data row, not just each test function, so rows can insert the
// same ids again and find no lines left by the row before.
void TestThamchieu::init()
{
    QVERIFY(work().exec("DELETE FROM chitieuNSCDtemp"));
    for (const char *t : {"chitietct", "chungtu", "chitieuNSCD", "baocaoNSCD", "sodudaunam"})
        QVERIFY(DataSetFixture::run(books(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(t))));
}

NSCDContext TestThamchieu::context(const QString &code, const QString &unitType)
{
    // The key starts empty, so the first run on a new context does fetch. The unit's name is set
    // in Mtxttendonvi only; tests that depend on the header's or the profile's name set those
    // themselves.
    NSCDContext ctx;
    ctx.Txtchedorieng = QStringLiteral("sua");
    ctx.Txtloaibaocao = tenLoaiTheoMa(code);
    ctx.Txtkybaocao = QStringLiteral("Cả năm");
    ctx.Mtxttendonvi = QStringLiteral("CĐCS Trường A");
    ctx.header.Txtloaidonvi = unitType;
    return ctx;
}

void TestThamchieu::entryChecks_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("message");
    // The checks go unit, type, period, and the first one that fails gives the only message. A
    // name of one blank counts as empty.
    QTest::newRow("all empty") << "" << "" << " " << "sua" << "Cần nhập tên đơn vị.";
    QTest::newRow("type and period") << "" << "" << "A" << "sua" << "Cần nhập loại báo cáo.";
    QTest::newRow("period") << " " << "B07-" << "A" << "nap" << "Cần nhập kỳ báo cáo.";
    QTest::newRow("unknown period") << "Quý V" << "B07-" << "A" << "sua" << "Cần chọn kỳ báo cáo hợp lệ!";
    // With mode "xem" nothing is checked: the run succeeds even with every field empty, and leaves
    // the lines and the key as they were.
    QTest::newRow("viewing") << "" << "" << "" << "xem" << "";
}

void TestThamchieu::entryChecks()
{
    QFETCH(QString, period);
    QFETCH(QString, type);
    QFETCH(QString, unit);
    QFETCH(QString, mode);
    QFETCH(QString, message);
    QVERIFY(putLines(work(), "25/00=4"));
    NSCDContext ctx;
    ctx.Txtchedorieng = mode;
    ctx.Txtkybaocao = period;
    // An empty type is passed on as it is, so that the check sees an empty field and not the
    // result of a lookup.
    ctx.Txtloaibaocao = type.isEmpty() ? type : tenLoaiTheoMa(type);
    ctx.Mtxttendonvi = unit;
    MessageRecorder messages;
    QCOMPARE(run(ctx, QStringLiteral("dutoan-sodu-muc4344-luyke")), message.isEmpty());
    QCOMPARE(messages.texts, message.isEmpty() ? QStringList() : QStringList{message});
    // A refused run must not leave a key, or the next run with corrected fields could be taken for
    // a repeat and skipped.
    QVERIFY(ctx.Khoathamchieu.isEmpty());
    // All four parts were requested, yet the line keeps its 4: the checks come before any change
    // to the work lines.
    QCOMPARE(readLines(work()), QStringList{"25/00=4"});
}

void TestThamchieu::estimateAndKey()
{
    // Two estimate reports of the unit: the first by id is taken.
    QVERIFY(DataSetFixture::run(books(), "INSERT INTO baocaoNSCD (id, loaibaocao, kybaocao, tendonvi) VALUES "
                                         "(7, 'B14- Dự toán', 'Cả năm', 'CĐCS Trường A'), "
                                         "(3, 'B14- Dự toán', '6 tháng đầu năm', 'CĐCS Trường A'), "
                                         "(2, 'B14- Dự toán', 'Cả năm', 'CĐCS Trường B')"));
    // Amounts are stored in thousandths with a text twin beside them: 30000 and '30' are the same
    // 30. putLines and readLines use the whole number.
    QVERIFY(DataSetFixture::run(books(), "INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, Sodutoan, StrSodutoan) "
                                         "VALUES (7, '22', '00', 70000, '70'), (3, '22', '00', 30000, '30'), "
                                         "(3, '23', '00', 31000, '31'), (2, '22', '00', 20000, '20')"));
    QVERIFY(putLines(work(), "22/00=1;23/00=2;24/00=3", QStringLiteral("Sodutoan")));
    NSCDContext ctx = context(QStringLiteral("B07-"));
    QVERIFY(run(ctx, QStringLiteral("dutoan")));
    QCOMPARE(readLines(work(), QStringLiteral("Sodutoan")).join(';'), QStringLiteral("22/00=30;23/00=31;24/00=3"));
    // The same unit, type and period again does nothing until the key is cleared.
    QVERIFY(DataSetFixture::run(books(), "UPDATE chitieuNSCD SET Sodutoan = 99000 WHERE IDdonvi = 3"));
    QVERIFY(run(ctx, QStringLiteral("dutoan")));
    // The books now say 99, and the old 30 and 31 show that the second run stopped at the key.
    QCOMPARE(readLines(work(), QStringLiteral("Sodutoan")).join(';'), QStringLiteral("22/00=30;23/00=31;24/00=3"));
    ctx.Khoathamchieu.clear();
    QVERIFY(run(ctx, QStringLiteral("dutoan")));
    QCOMPARE(readLines(work(), QStringLiteral("Sodutoan")).join(';'), QStringLiteral("22/00=99;23/00=99;24/00=3"));
}

void TestThamchieu::items4344_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("lines");      // before, in the column
    QTest::addColumn<QString>("filled");     // after, in the column
    QTest::addColumn<QString>("totals");     // after, Soquyettoan
    // Lines of item 25 take the sum of book item 43, here 50, and lines of item 37 that of item
    // 44, here 0. The typed 1 on 37/00 is replaced by that 0, not kept.
    QTest::newRow("B07") << "B07-" << "Cơ sở" << "Soquyettoan" << "25/00=1;25/01=1;37/00=1"
                         << "25/00=50;25/01=50;37/00=0" << "25/00=50;25/01=50;37/00=0";
    // "B08-": the sub-item lines 01 only, then the total from the four level columns.
    QTest::newRow("B08 district") << "B08-" << "Cơ quan LĐLĐ quận Hai" << "Soquyettoancqqh"
                                  << "22/00=5;25/00=1;25/01=1;37/01=1" << "22/00=0;25/00=50;25/01=50;37/01=0"
                                  << "22/00=0;25/00=57;25/01=57;37/01=0";
    // A line above item 22 keeps its total.
    QTest::newRow("B08 line above item 22") << "B08-" << "Cơ quan LĐLĐ quận Hai" << "Soquyettoancqqh"
                                            << "21/00=3;22/00=5;25/01=1" << "21/00=3;22/00=0;25/01=50"
                                            << "21/00=0;22/00=0;25/01=57";
}

void TestThamchieu::items4344()
{
    QFETCH(QString, type);
    QFETCH(QString, unitType);
    QFETCH(QString, column);
    QFETCH(QString, lines);
    QFETCH(QString, filled);
    QFETCH(QString, totals);
    // Item 43: 80 less a reduction of 30; item 44: nothing; another unit's line is left out.
    QVERIFY(DataSetFixture::run(books(), "INSERT INTO chungtu (id, ngayctchuan) VALUES (1, '20260310'), (2, '20270101')"));
    QVERIFY(DataSetFixture::run(books(),
                                "INSERT INTO chitietct (idct, Tenphongbanno, MucNSCD, idNSCD, Sotienvnd) VALUES "
                                "(1, 'CĐCS Trường A', '43', 0, 80000), (1, 'CĐCS Trường A', '43', 1, 30000), "
                                "(1, 'CĐCS Trường B', '43', 0, 5000), (2, 'CĐCS Trường A', '44', 0, 9000)"));
    QVERIFY(putLines(work(), lines, column));
    // The confederation's part of a line counts in the total too.
    QVERIFY(work().exec("UPDATE chitieuNSCDtemp SET Soduyetquyettoan = 7000 WHERE masomuc = '25' AND masotieumuc = '01'"));
    NSCDContext ctx = context(type, unitType);
    QVERIFY(run(ctx, QStringLiteral("muc4344")));
    QCOMPARE(readLines(work(), column).join(';'), filled);
    QCOMPARE(readLines(work()).join(';'), totals);
    // Counts lines whose text twin differs from the number: empty for 0, otherwise the whole
    // amount. IS NOT also counts a NULL twin, which <> would pass over.
    QCOMPARE(work().scalar("SELECT count(*) FROM chitieuNSCDtemp WHERE StrSoquyettoan IS NOT "
                           "CASE WHEN Soquyettoan = 0 THEN '' ELSE CAST(Soquyettoan / 1000 AS TEXT) END")
                 .toInt(),
             0);
}

namespace {
const QString kCoso = QStringLiteral("Cơ sở HCSN TW");
} // namespace

void TestThamchieu::earlierReports_data()
{
    QTest::addColumn<QString>("stored");     // "id|period|item 22|item 26|item 48" of the unit's B07- reports
    QTest::addColumn<QString>("answer");     // to the question, when asked
    QTest::addColumn<QString>("luyke");      // the cumulative column after the run
    QTest::addColumn<QString>("settled");    // the settlement column after the run
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("column");     // where the year's opening balance goes
    const QString q12 = QStringLiteral("1|Quý I|5|7|4;2|Quý II|6|1|8");
    // Earlier quarters summed, item 26 from the earliest, the balance from the latest.
    QTest::newRow("quarters") << q12 << "" << "22/00=21;26/00=7" << "22/00=10;26/00=8" << "" << kCoso << "";
    // A half-year over the same months: no cumulative sum, the reports named.
    QTest::newRow("overlap") << q12 + ";3|6 tháng đầu năm|11|7|9" << "" << "22/00=0;26/00=0" << "22/00=10;26/00=9"
                             << overlapMessage({"6 tháng đầu năm", "Quý I", "Quý II"}) << kCoso << "";
    // A cumulative column already filled: "no" keeps it.
    QTest::newRow("kept") << q12 << "no" << "22/00=3;26/00=0" << "22/00=10;26/00=8"
                          << "Có đồng ý xoá số liệu cũ, thay số liệu mới vào cột 'Số luỹ kế' không ? " << kCoso << "";
    // No earlier report: the year's opening balance less the 341 debits.
    QTest::newRow("opening balance") << "" << "" << "22/00=10;26/00=0" << "22/00=10;26/00=70" << "" << kCoso
                                     << "Soquyettoan";
    // By level: a district office, a province office (whose name holds "quan"), the confederation.
    QTest::newRow("district") << "" << "" << "22/00=10;26/00=0" << "22/00=10;26/00=0" << ""
                              << "Cơ quan LĐLĐ quận, huyện" << "Soquyettoancqqh";
    QTest::newRow("province") << "" << "" << "22/00=10;26/00=0" << "22/00=10;26/00=0" << ""
                              << "Cơ quan LĐLĐ tỉnh, thành phố, CĐ ngành TW" << "Soquyettoancqtn";
    QTest::newRow("confederation") << "" << "" << "22/00=10;26/00=0" << "22/00=10;26/00=0" << ""
                                   << "Varonia (Cơ quan)" << "Soduyetquyettoan";
}

void TestThamchieu::earlierReports()
{
    QFETCH(QString, stored);
    QFETCH(QString, answer);
    QFETCH(QString, luyke);
    QFETCH(QString, settled);
    QFETCH(QString, message);
    QFETCH(QString, unitType);
    QFETCH(QString, column);
    // Empty parts are skipped because an empty text would otherwise split into one part without a
    // period, and f[1] would be out of range.
    for (const QString &r : stored.split(';', Qt::SkipEmptyParts)) {
        const QStringList f = r.split('|');
        QVERIFY(DataSetFixture::run(books(), "INSERT INTO baocaoNSCD (id, loaibaocao, kybaocao, tendonvi) "
                                             "VALUES (?, 'B07- Quyết toán', ?, 'CĐCS Trường A')",
                                    {f[0].toInt(), f[1]}));
        // Fields 2, 3 and 4 are items 22, 26 and 48, in that order.
        for (int i = 2; i < 5; ++i)
            QVERIFY(DataSetFixture::run(books(), "INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, Soquyettoan, "
                                                 "StrSoquyettoan) VALUES (?, ?, '00', ?, ?)",
                                        {f[0].toInt(), QString::fromLatin1(i == 2 ? "22" : i == 3 ? "26" : "48"),
                                         f[i].toLongLong() * 1000, f[i]}));
    }
    // Present in every row, also those with earlier reports: there the expected 8 or 9 shows that
    // a stored report's closing balance wins over the year's opening balance of 70.
    QVERIFY(DataSetFixture::run(books(), "INSERT INTO sodudaunam (matk, mucNSCD, sodudaunamvndno, sodudaunamvndco) "
                                         "VALUES ('4611', '26', 0, 100000), ('3411', '', 20000, 0), ('3412', '', 10000, 0)"));
    QVERIFY(putLines(work(), "22/00=10;26/00=0"));
    // The column has to hold a figure already for the question to be asked; on an empty one the
    // run fills it without asking.
    if (answer == QLatin1String("no"))
        QVERIFY(work().exec("UPDATE chitieuNSCDtemp SET Soluyke = 3000 WHERE masomuc = '22'"));
    NSCDContext ctx = context(QStringLiteral("B07-"), unitType);
    ctx.Txtkybaocao = QStringLiteral("Quý III");
    // The unit type is given in the profile as well as in the header, so both agree on the level.
    ctx.profile.loaidonvi = unitType;
    MessageRecorder messages;
    // An answer is queued only for the row that expects a question; the overlap message needs
    // none.
    if (!answer.isEmpty())
        messages.answers << answer;
    QVERIFY(run(ctx, QStringLiteral("luyke-sodu")));
    QCOMPARE(messages.texts, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(readLines(work(), QStringLiteral("Soluyke")).join(';'), luyke);
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"), {"22/00", "26/00"}).join(';'), settled);
    if (!column.isEmpty())
        QCOMPARE(readLines(work(), column, {"26/00"}), QStringList{"26/00=70"});
}

void TestThamchieu::otherUnitOpening_data()
{
    // A report made for another unit with no earlier report: its 341 opening,
    // one row per funding source, gives line 26 (a row of another unit and
    // one of a sub-account do not count).
    QTest::addColumn<QString>("debits");
    QTest::addColumn<QString>("line26");
    QTest::addColumn<QString>("twin");
    QTest::newRow("one row") << "7000000" << "26/00=7000000" << "7.000.000";
    QTest::newRow("two rows") << "20000000;5000000" << "26/00=25000000" << "25.000.000";
    QTest::newRow("three rows, one 0") << "0;5000000;1000000" << "26/00=6000000" << "6.000.000";
    QTest::newRow("only 0") << "0" << "26/00=4" << "4";
    QTest::newRow("none") << "" << "26/00=4" << "4";
}

void TestThamchieu::otherUnitOpening()
{
    QFETCH(QString, debits);
    QFETCH(QString, line26);
    QFETCH(QString, twin);
    for (const QString &d : debits.split(';', Qt::SkipEmptyParts))
        QVERIFY(DataSetFixture::run(books(), "INSERT INTO sodudaunam (matk, tenphongban, tennguonkinhphi, mucNSCD, "
                                             "sodudaunamvndno, sodudaunamvndco) VALUES ('341', 'CĐCS Trường A', ?, '', ?, 0)",
                                    {QStringLiteral("Nguồn %1").arg(d), d.toLongLong() * 1000}));
    // Both rows are far larger than any expected sum, 9000000 and 8000000 in whole units, so
    // taking in either by mistake cannot go unnoticed.
    QVERIFY(DataSetFixture::run(books(), "INSERT INTO sodudaunam (matk, tenphongban, mucNSCD, sodudaunamvndno, "
                                         "sodudaunamvndco) VALUES ('341', 'CĐCS Trường B', '', 9000000000, 0), "
                                         "('3411', 'CĐCS Trường A', '', 8000000000, 0)"));
    QVERIFY(putLines(work(), "22/00=10;26/00=4"));
    NSCDContext ctx = context(QStringLiteral("B07-"));
    // The header names the same unit as the report while the profile names a different one; this
    // is what makes it a report for another unit.
    ctx.header.Txttendonvi = ctx.Mtxttendonvi;
    ctx.profile.tendonvi = QStringLiteral("LĐLĐ Huyện Bắc");
    MessageRecorder messages;
    QVERIFY(run(ctx, QStringLiteral("sodu")));
    QCOMPARE(messages.texts, QStringList());
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"), {"26/00"}), QStringList{line26});
    // The text twin has dots between thousands, so 7000000 reads 7.000.000. It is checked apart
    // from the number because the two are separate columns.
    QCOMPARE(work().scalar("SELECT StrSoquyettoan FROM chitieuNSCDtemp WHERE masomuc = '26'").toString(), twin);
}

QTEST_GUILESS_MAIN(TestThamchieu)
#include "tst_thamchieu.moc"
