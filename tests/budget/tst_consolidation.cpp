/*
 * Runs Tonghopbaocao over two small subordinate units and checks the lines it leaves in
 * chitieuNSCDtemp. One DataSetFixture serves the whole run; init() empties the report and line
 * tables and loads the same three reports before each test. report() and line() write the inputs
 * to the finance database, context() describes the summary wanted, run() makes it, and sum() reads
 * the result from the work database. Amounts in the tests are in thousands: line() multiplies by
 * 1000 and sum() divides again. Tests that rename a column put it back before they check the
 * outcome.
 */
#include "DataSetFixture.h"
#include "TestFolder.h"

#include "budget/NSCDContext.h"
#include "budget/NSCDRegister.h"
#include "budget/ReportTypes.h"
#include "budget/consolidation/Tonghopbaocao.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QtTest>

// "&T.hợp BC" for the vertical summaries over a small set of subordinate reports.
class TestConsolidation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void settlement_data();
    void settlement();
    void sameTwice();
    void refusals_data();
    void refusals();
    void failureKeepsLines();
    void blockTwice();
    void failedBlockKeepsTheName();

private:
    Database &work() { return app().DulieuHT; }
    Database &finance() { return app().DulieuTCCD; }
    NSCDContext context(const QString &type, const QString &period);
    qint64 report(const char *unit, const char *unitType, const char *type, const QString &period);
    void line(qint64 id, const char *muc, const char *tieumuc, qint64 amount);
    qint64 sum(const char *column, const char *muc, const char *tieumuc = nullptr);
    // The context goes in by reference because a run for a block writes the longer unit name back
    // into it, which blockTwice() and failedBlockKeepsTheName() check.
    bool run(NSCDContext &ctx)
    {
        return Tonghopbaocao(ctx, work(), finance(), app().FileTCCD, app().FileHTTK);
    }
    DataSetFixture *m_set = nullptr;
};

namespace {
const char *const kMe = "LĐLĐ tỉnh A";
const char *const kProvince = "Cơ quan LĐLĐ tỉnh, thành phố, CĐ ngành TW";
const char *const kSchool = "CĐCS Trường X";
const char *const kAttached = "Đơn vị Y";
// The lines a summary can fill. Not each has a report line of the same code: 22/01 takes what the
// school reported on 22/00, 01/011 counts units, and 25 and 37 get no input at all.
const char *const kChart[][2] = {{"01", "00"}, {"01", "011"}, {"13", "00"}, {"22", "00"}, {"22", "01"},
                                 {"25", "00"}, {"25", "02"},  {"26", "00"}, {"30", "00"}, {"37", "00"}};
} // namespace

void TestConsolidation::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    int order = 1;
    for (const auto &c : kChart) {
        QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                    "INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan, THquyettoan) "
                                    "VALUES (?,?,?,'T',?,?)",
                                    {c[0], c[1], QStringLiteral("Mục ") + c[0] + c[1], order, order}));
        ++order;
    }
    QVERIFY(Taoquerynscd(finance(), work(), app().FileTCCD, app().FileHTTK));
}

void TestConsolidation::cleanupTestCase()
{
    // Goes before the delete, while the fixture and both databases are still there.
    Xoaquerynscd(finance(), work());
    delete m_set;
}

void TestConsolidation::init()
{
    // Lines point to their report by IDdonvi, so both tables are emptied together; a line left
    // behind could attach itself to a new report that gets the same id.
    QVERIFY(finance().exec("DELETE FROM chitieuNSCD"));
    QVERIFY(finance().exec("DELETE FROM baocaoNSCD"));
    QVERIFY(work().exec("DELETE FROM chitieuNSCDtemp"));
    for (const auto &c : kChart)
        QVERIFY(work().exec("INSERT INTO chitieuNSCDtemp (masomuc, masotieumuc, chitieu, ploaibc) VALUES (?,?,'x','T')",
                            {c[0], c[1]}));
    // A grassroots union: two quarters; an attached unit: one quarter.
    const qint64 q1 = report(kSchool, "Cơ sở HCSN TW", "B07-Báo cáo quyết toán", "Quý I");
    const qint64 q2 = report(kSchool, "Cơ sở HCSN TW", "B07-Báo cáo quyết toán", "Quý II");
    // The factor k makes the quarters differ where the choice of report matters: item 13 is 2 then
    // 4, item 26 is 10 then 20. Items 22 and 30 are equal in both, so they show whether the
    // quarters were added, as in 50 + 50 = 100.
    for (auto [id, k] : {std::pair{q1, 1}, std::pair{q2, 2}}) {
        line(id, "13", "00", 2 * k);
        line(id, "22", "00", 100);
        line(id, "26", "00", 10 * k);
        line(id, "30", "00", 50);
    }
    const qint64 y = report(kAttached, "Đơn vị trực thuộc LĐLĐ", "B08b-Quyết toán đơn vị", "Quý I");
    line(y, "22", "00", 7);
    line(y, "26", "00", 3);
}

NSCDContext TestConsolidation::context(const QString &type, const QString &period)
{
    NSCDContext ctx;
    ctx.Txtkieudulieu = kTonghopbaocaoNSCD;
    ctx.Txtloaibaocao = type;
    ctx.Txtkybaocao = period;
    ctx.profile.tendonvi = QString::fromUtf8(kMe);
    ctx.profile.loaidonvi = QString::fromUtf8(kProvince);
    ctx.header.Txttendonvi = ctx.Mtxttendonvi = ctx.profile.tendonvi;
    return ctx;
}

qint64 TestConsolidation::report(const char *unit, const char *unitType, const char *type, const QString &period)
{
    // QVERIFY leaves its function with a plain return, which a function returning qint64 doesn't
    // allow, hence the lambda. A failed insert ends only the lambda: the test is marked as failed,
    // but the id of an earlier report may still be returned.
    [&] {
        QVERIFY(finance().exec("INSERT INTO baocaoNSCD (tendonvi, loaidonvi, loaibaocao, kybaocao, khoidonvi) "
                               "VALUES (?,?,?,?,'')",
                               {QString::fromUtf8(unit), QString::fromUtf8(unitType), QString::fromUtf8(type), period}));
    }();
    return finance().scalar("SELECT max(id) FROM baocaoNSCD").toLongLong();
}

void TestConsolidation::line(qint64 id, const char *muc, const char *tieumuc, qint64 amount)
{
    QVERIFY(finance().exec("INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, ploaibc, soquyettoan) "
                           "VALUES (?,?,?,'T',?)",
                           {id, muc, tieumuc, amount * 1000}));
}

qint64 TestConsolidation::sum(const char *column, const char *muc, const char *tieumuc)
{
    // The column name can't be a bound value, so it is put into the text. Without a sub-item the
    // sum runs over the whole item; for item 22 that would mix 00 and 01. A missing line gives 0,
    // just like an empty one.
    QString sql = QStringLiteral("SELECT coalesce(sum(%1),0) FROM chitieuNSCDtemp WHERE masomuc = ?").arg(column);
    QVariantList v{muc};
    if (tieumuc) {
        sql += QStringLiteral(" AND masotieumuc = ?");
        v << tieumuc;
    }
    return work().scalar(sql, v).toLongLong() / 1000;
}

void TestConsolidation::settlement_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<qint64>("item13");    // from the latest report only
    QTest::addColumn<qint64>("item26");    // from the earliest report only
    QTest::addColumn<qint64>("item30");    // summed over the period's reports
    QTest::newRow("one quarter") << "Quý I" << qint64(2) << qint64(10) << qint64(50);
    // Both quarters are covered: item 13 is 4 from Quý II, not 2 + 4 = 6, and item 26 stays at 10
    // from Quý I.
    QTest::newRow("half year") << "6 tháng đầu năm" << qint64(4) << qint64(10) << qint64(100);
    QTest::newRow("whole year") << "Cả năm" << qint64(4) << qint64(10) << qint64(100);
}

void TestConsolidation::settlement()
{
    QFETCH(QString, period);
    QFETCH(qint64, item13);
    QFETCH(qint64, item26);
    QFETCH(qint64, item30);
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B08-Tổng hợp quyết toán"), period);
    QVERIFY2(run(ctx), qPrintable(messages.texts.join(" | ")));
    QCOMPARE(sum("soquyettoan", "13"), item13);
    QCOMPARE(sum("soquyettoancoso", "26"), item26);
    QCOMPARE(sum("soquyettoancqtn", "26"), qint64(3));       // attached unit in the province column
    QCOMPARE(sum("soquyettoancoso", "30"), item30);
    // The school reports 100 a quarter on 22/00 against 50 on item 30, hence the factor of two:
    // 100 for one quarter, 200 for two.
    QCOMPARE(sum("soquyettoancoso", "22", "01"), item30 * 2); // grassroots kind of public body
    QCOMPARE(sum("soquyettoan", "01", "011"), qint64(1));     // one unit counted under its kind
    QCOMPARE(sum("soquyettoan", "25"), qint64(0));
    // sum() can't tell a missing line from a zero one, so the rows are counted to show that the
    // run kept them.
    QVERIFY(work().scalar("SELECT count(*) FROM chitieuNSCDtemp WHERE masomuc IN ('25','37')").toInt() >= 2);
    QVERIFY(messages.kinds.contains("thong bao"));
}

void TestConsolidation::sameTwice()
{
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B07-Tổng hợp"), QStringLiteral("Cả năm"));
    ctx.header.Txttendonvi = ctx.Mtxttendonvi = QString::fromUtf8(kSchool);
    // B07- of a named unit: item 13 summed once over its reports.
    auto snapshot = [&] {
        QStringList rows;
        QSqlQuery q = work().query("SELECT masomuc, masotieumuc, soquyettoan, soquyettoancoso FROM chitieuNSCDtemp "
                                   "ORDER BY masomuc, masotieumuc");
        while (q.next())
            rows << q.value(0).toString() + q.value(1).toString() + "=" + q.value(2).toString() + "/"
                        + q.value(3).toString();
        return rows;
    };
    QVERIFY2(run(ctx), qPrintable(messages.texts.join(" | ")));
    // The summary of one named unit adds item 13 over the quarters, 2 + 4 = 6, where the B08
    // summary in settlement() takes the latest, 4. Item 26 still comes from the earliest quarter
    // alone.
    QCOMPARE(sum("soquyettoan", "13"), qint64(6));
    QCOMPARE(sum("soquyettoan", "26"), qint64(10));
    QCOMPARE(work().scalar("SELECT count(*) FROM chitieuNSCDtemp WHERE masomuc IN ('25','37')").toInt(), 3);
    const QStringList first = snapshot();
    // This run starts from a table already filled; amounts added on top of the old ones would make
    // the snapshots differ.
    QVERIFY2(run(ctx), qPrintable(messages.texts.join(" | ")));
    QCOMPARE(snapshot(), first);
}

void TestConsolidation::refusals_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("extraPeriod");
    QTest::addColumn<QString>("message");
    QTest::newRow("no input") << "Quý III" << "" << kKhongcodauvao;
    QTest::newRow("duplicate") << "Cả năm" << "Quý I" << "trùng tên đơn vị (CĐCS Trường X), kỳ báo cáo (Quý I)";
    QTest::newRow("overlap") << "Cả năm" << "6 tháng đầu năm" << "chồng nhau (Quý I, 6 tháng đầu năm)";
}

void TestConsolidation::refusals()
{
    QFETCH(QString, period);
    QFETCH(QString, extraPeriod);
    QFETCH(QString, message);
    if (!extraPeriod.isEmpty())
        line(report(kSchool, "Cơ sở HCSN TW", "B07-Báo cáo quyết toán", extraPeriod), "30", "00", 999);
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B08-Tổng hợp quyết toán"), period);
    QVERIFY(!run(ctx));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.first().contains(message), qPrintable(messages.texts.first()));
    // A refused run must leave the line count at that of the chart which init() loaded.
    QCOMPARE(work().scalar("SELECT count(*) FROM chitieuNSCDtemp").toInt(), int(std::size(kChart)));
}

void TestConsolidation::failureKeepsLines()
{
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B08-Tổng hợp quyết toán"), QStringLiteral("Cả năm"));
    QVERIFY2(run(ctx), qPrintable(messages.texts.join(" | ")));
    const qint64 before = sum("soquyettoancoso", "30");
    // With the column gone, reading the report lines fails, which makes the run fail after an
    // earlier one has filled the table.
    QVERIFY(finance().exec("ALTER TABLE chitieuNSCD RENAME COLUMN masotieumuc TO tieumuc_x"));
    const bool ok = run(ctx);
    // The name is restored before the result is checked: a failing QVERIFY leaves the function at
    // once, and the tests after it would meet the renamed column.
    QVERIFY(finance().exec("ALTER TABLE chitieuNSCD RENAME COLUMN tieumuc_x TO masotieumuc"));
    QVERIFY(!ok);
    QCOMPARE(sum("soquyettoancoso", "30"), before);
    QVERIFY(messages.texts.last().contains("số liệu trước đó được giữ nguyên"));
}

void TestConsolidation::blockTwice()
{
    // Another block's unit stays out; the second run keeps the block.
    const qint64 other = report("CĐCS Z", "Cơ sở HCSN TW", "B07-Báo cáo quyết toán", "Quý I");
    // The reports from init() go to one block and the new one to the other. If it got through, its
    // 1000 would turn item 30 from 100 into 1100 and the unit count from 1 into 2.
    QVERIFY(finance().exec("UPDATE baocaoNSCD SET khoidonvi = CASE WHEN id = ? THEN 'Khối B' ELSE 'Khối A' END", {other}));
    line(other, "30", "00", 1000);
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B08-Tổng hợp quyết toán"), QStringLiteral("Cả năm"));
    ctx.header.Txtkhoidonvi = QStringLiteral("Khối A");
    // The second pass gets the context as the first left it, with the block already in the name,
    // so the suffix must not be added again. The counter hides the method of the same name, hence
    // this->run.
    for (int run = 0; run < 2; ++run) {
        QVERIFY2(this->run(ctx), qPrintable(messages.texts.join(" | ")));
        QCOMPARE(ctx.Mtxttendonvi, QString::fromUtf8(kMe) + "(Khối A)");
        QCOMPARE(sum("soquyettoancoso", "30"), qint64(100));
        QCOMPARE(sum("soquyettoan", "01", "011"), qint64(1));
    }
}

void TestConsolidation::failedBlockKeepsTheName()
{
    // The unit takes its block only with the summary it was made for.
    QVERIFY(finance().exec("UPDATE baocaoNSCD SET khoidonvi = 'Khối A'"));
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B08-Tổng hợp quyết toán"), QStringLiteral("Cả năm"));
    ctx.header.Txtkhoidonvi = QStringLiteral("Khối A");
    const QString name = ctx.Mtxttendonvi, header = ctx.header.Txttendonvi;
    QVERIFY(finance().exec("ALTER TABLE chitieuNSCD RENAME COLUMN masotieumuc TO tieumuc_x"));
    const bool ok = run(ctx);
    QVERIFY(finance().exec("ALTER TABLE chitieuNSCD RENAME COLUMN tieumuc_x TO masotieumuc"));
    QVERIFY(!ok);
    QCOMPARE(ctx.Mtxttendonvi, name);
    QCOMPARE(ctx.header.Txttendonvi, header);
    // The same context is used again after the failure: once the column is back, the run succeeds
    // and both names take the block together.
    QVERIFY2(run(ctx), qPrintable(messages.texts.join(" | ")));
    QCOMPARE(ctx.Mtxttendonvi, QString::fromUtf8(kMe) + "(Khối A)");
    QCOMPARE(ctx.header.Txttendonvi, ctx.Mtxttendonvi);
}

QTEST_MAIN(TestConsolidation)
#include "tst_consolidation.moc"
