/*
 * Seeds vouchers into the books of a scratch data set, extracts them into the report table
 * chitieuNSCDtemp and compares the resulting lines with sums known beforehand. One data set serves
 * the whole run, so init empties the tables that the tests fill. The vouchers come from short
 * specs that putVouchers turns into rows. bookLines drives the plan, the summary and the
 * extraction as separate steps, in that order, while the other tests go through
 * chayTrichdulieuketoan, which does the whole job and reports failures as messages.
 */
#include "DataSetFixture.h"
#include "ReportLines.h"
#include "TestFolder.h"

#include "budget/NSCDContext.h"
#include "budget/NSCDRegister.h"
#include "budget/ReportTypes.h"
#include "budget/lines/LineEngine.h"
#include "budget/lines/LineTable.h"
#include "budget/lines/Trichdulieuketoan.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QMap>
#include <QRandomGenerator>
#include <QtTest>

// The working unit's own report from its books.
class TestTrichdulieuketoan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void bookLines_data();
    void bookLines();
    void badPeriod();
    void failedSummary();
    void yearSettlement();

private:
    // The report lines and the summary table tonghoptaikhoan are in this database; the vouchers go
    // into the one that books() returns.
    Database &work() { return app().DulieuHT; }
    Database &books() { return app().DulieuTCCD; }
    // Vouchers "yyyymmdd muc/tieumuc amount [r][k]" joined by ';': r reduces
    // the item, k marks a closing voucher.
    bool putVouchers(const QString &spec);
    NSCDContext context(const QString &code, const QString &period, const QString &unitType);
    DataSetFixture *m_set = nullptr;
    // Last voucher id given out. It keeps rising across tests although init empties the tables, so
    // an id never repeats within a run.
    int m_next = 0;
};

namespace {
// The accounting year of the session and of the plans. Vouchers dated in a neighbouring year are
// there to prove that they are left out.
const char *const kYear = "2026";
} // namespace

void TestTrichdulieuketoan::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    AppState &s = app();
    s.Niendo = QString::fromLatin1(kYear);
    // A chart for the settlement: items 22 to 49, each its own line.
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, "DELETE FROM MLNSCD"));
    // The item number doubles as quyettoan and THdutoan, so each of the 28 rows has a distinct
    // number that rises with the item.
    for (int m = 22; m <= 49; ++m)
        QVERIFY(DataSetFixture::run(s.DulieuHTTK,
                                    "INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan, THdutoan, khoanchi, "
                                    "BCketquaSNCT) VALUES (?, '00', ?, 'T', ?, ?, 0, 0)",
                                    {QString::number(m), QStringLiteral("Mục %1").arg(m), m, m}));
    QVERIFY(Taoquerynscd(s.DulieuTCCD, s.DulieuHT, s.FileTCCD, s.FileHTTK));
}

void TestTrichdulieuketoan::cleanupTestCase()
{
    // Needs both databases, so it has to run before the data set is deleted.
    Xoaquerynscd(app().DulieuTCCD, app().DulieuHT);
    delete m_set;
}

// Qt Test calls this before each data row as well as before each plain test, so no row sees the
// vouchers or report lines of the row before it.
void TestTrichdulieuketoan::init()
{
    QVERIFY(work().exec("DELETE FROM chitieuNSCDtemp"));
    QVERIFY(DataSetFixture::run(books(), "DELETE FROM chitietct"));
    QVERIFY(DataSetFixture::run(books(), "DELETE FROM chungtu"));
    QVERIFY(DataSetFixture::run(books(), "DELETE FROM sodudaunam"));
}

// Writes one header in chungtu and one detail line in chitietct per voucher, tied by the id. An
// empty spec writes nothing and succeeds; the first insert that fails ends the loop with false and
// leaves the earlier vouchers in place.
bool TestTrichdulieuketoan::putVouchers(const QString &spec)
{
    for (const QString &v : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The date, the item key and the amount are required, since at() does not tolerate a
        // missing part.
        const QStringList f = v.split(QLatin1Char(' '));
        const QStringList key = f.at(1).split(QLatin1Char('/'));
        // value() gives an empty string when the marks are absent, so both tests for a mark are
        // then false.
        const QString marks = f.value(3);
        const int id = ++m_next;
        // The amount is stored times 1000 while the expected lines carry the figure of the spec:
        // 100 goes in as 100000 and is expected back as 100. The mark r becomes idNSCD 1 and k
        // becomes IDnganhangno 9999.
        if (!DataSetFixture::run(books(), "INSERT INTO chungtu (id, soct, ngayctchuan, loaict) VALUES (?, ?, ?, 'PC')",
                                 {id, QString::number(id), f.at(0)})
            || !DataSetFixture::run(books(),
                                    "INSERT INTO chitietct (idct, Matkno, Matkco, Loaitien, Sotienvnd, MucNSCD, "
                                    "TieumucNSCD, ChitieuNSCD, idNSCD, IDnganhangno) "
                                    "VALUES (?, '6612', '1111', 'Đồng Việt Nam', ?, ?, ?, '', ?, ?)",
                                    {id, f.at(2).toLongLong() * 1000, key.at(0), key.at(1),
                                     marks.contains(QLatin1Char('r')) ? 1 : 0,
                                     marks.contains(QLatin1Char('k')) ? 9999 : 0}))
            return false;
    }
    return true;
}

NSCDContext TestTrichdulieuketoan::context(const QString &code, const QString &period, const QString &unitType)
{
    NSCDContext ctx;
    ctx.Txtloaibaocao = tenLoaiTheoMa(code);
    ctx.Txtchedorieng = QStringLiteral("sua");
    ctx.Txtkybaocao = period;
    // The unit type is put in the header and in the profile alike, so the two cannot disagree.
    ctx.header.Txtloaidonvi = unitType;
    ctx.profile.loaidonvi = unitType;
    return ctx;
}

// In the B05 row, item 27 sums to 10 + 5 = 15 and 29/01 to 3 + 4 = 7; item 36 is out of range and
// the closing voucher of item 30 is dropped. In the B09 row, cell 01/01 is 10 + 5 + 3 + 2 = 20
// from items 54, 26, 64 and 67, whose own lines stay at 0, and 72/00 is 4 + 6 = 10.
void TestTrichdulieuketoan::bookLines_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("vouchers");
    QTest::addColumn<QString>("before");    // lines of the report before the run
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("lines");     // the raw lines after the run, in the column
    // For quarter I, item 22 gives 100 + 50 = 150 and item 23 only the reduction, -20, because its
    // 70 is dated 1 April. The voucher of 2025 is outside the year, and the closing voucher of
    // item 30 still counts with 40.
    const QString base = QStringLiteral("20260105 22/01 100;20260320 22/02 50;20260401 23/00 70;"
                                        "20260201 23/00 20 r;20260301 25/00 9;20261231 50/00 5;"
                                        "20250630 22/01 1000;20260310 30/00 40 k");
    // Items 22 to 49 once each with sub-item "00"; reductions lower; closing vouchers count;
    // the previous lines keep their keys without amounts.
    QTest::newRow("B07 quarter I") << "B07-" << "Cơ sở" << base << "48/00=3" << "Soquyettoan"
                                   << "22/00=150;23/00=-20;25/00=9;30/00=40;48/00=0";
    // This row runs over the whole year, so item 23 becomes 70 - 20 = 50. Item 50 falls in the
    // year too but is outside items 22 to 49 and gets no line.
    QTest::newRow("B08b half") << "B08b" << "Cơ sở" << base << "" << "Soquyettoan"
                               << "22/00=150;23/00=50;25/00=9;30/00=40";
    // "B08-": 22 and 24 by sub-item (22/02 itself under "023"), 25 and 37 under
    // "01"; the column by unit type.
    QTest::newRow("B08 district") << "B08-" << "Cơ quan LĐLĐ quận Ba Đình" << base << "" << "Soquyettoancqqh"
                                  << "23/00=50;25/01=9;30/00=40;22/01=100;22/023=50";
    // Same vouchers and same lines as the district row; only the unit type and the column it leads
    // to differ.
    QTest::newRow("B08c confederation") << "B08c" << "Varonia toàn quốc" << base << "" << "Soduyetquyettoan"
                                        << "23/00=50;25/01=9;30/00=40;22/01=100;22/023=50";
    QTest::newRow("B08 province") << "B08-" << "LĐLĐ tỉnh" << base << "" << "Soquyettoancqtn"
                                  << "23/00=50;25/01=9;30/00=40;22/01=100;22/023=50";
    // "B05-": items 27 to 35 only, 29 by voucher line, closing vouchers left out.
    QTest::newRow("B05") << "B05-" << "Cơ sở"
                         << "20260105 27/00 10;20260106 27/00 5;20260107 29/01 3;20260108 29/01 4;"
                            "20260109 36/00 8;20260110 30/00 7 k;20260111 35/00 2"
                         << "" << "Soquyettoan" << "27/00=15;35/00=2;29/01=7";
    // "B09-": cells from other items, totals from the three cells, grid sub-items folded.
    QTest::newRow("B09") << "B09-" << "Cơ sở"
                         << "20260105 54/00 10;20260106 26/00 5;20260107 64/00 3;20260108 67/00 2;"
                            "20260109 72/01 4;20260110 72/03 6;20260111 74/01 9;20260112 28/00 1"
                         << "01/01=0;02/00=0;72/00=0" << "Soquyettoan"
                         << "26/00=0;28/00=0;54/00=0;64/00=0;67/00=0;01/01=20;02/00=1;72/00=10";
}

void TestTrichdulieuketoan::bookLines()
{
    QFETCH(QString, type);
    QFETCH(QString, unitType);
    QFETCH(QString, vouchers);
    QFETCH(QString, before);
    QFETCH(QString, column);
    QFETCH(QString, lines);
    QVERIFY(putVouchers(vouchers));
    QVERIFY(putLines(work(), before));
    // Only B07- is run for a quarter; every other type takes the full year.
    const QString period = type == QLatin1String("B07-") ? QStringLiteral("Quý I") : QStringLiteral("Cả năm");
    NSCDContext ctx = context(type, period, unitType);
    // The plan fixes the column and is what both later steps work from, so a wrong column is
    // caught here before any data is read.
    const BookPlan plan = bookPlan(ctx, QString::fromLatin1(kYear));
    QCOMPARE(plan.column, column);
    QString error;
    QVERIFY2(Tonghopsachketoan(plan, &error), qPrintable(error));
    LineTable table(work());
    QVERIFY2(Trichdulieuketoan(ctx, table, plan), qPrintable(table.error()));
    QCOMPARE(readLines(work(), column).join(';'), lines);
    QCOMPARE(work().scalar("SELECT count(*) FROM chitieuNSCDtemp WHERE STT = 0 AND loaidonvi <> ?", {unitType}).toInt(),
             0);
}

// There is no fifth quarter, so the run must stop with exactly one message and leave the line
// already in the report untouched.
void TestTrichdulieuketoan::badPeriod()
{
    QVERIFY(putLines(work(), "22/00=5"));
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B07-"), QStringLiteral("Quý V"), QStringLiteral("Cơ sở"));
    QVERIFY(!chayTrichdulieuketoan(ctx, work(), QString::fromLatin1(kYear)));
    QCOMPARE(messages.texts, QStringList{QStringLiteral("Cần chọn kỳ báo cáo hợp lệ!")});
    QCOMPARE(readLines(work()), QStringList{"22/00=5"});
}

void TestTrichdulieuketoan::failedSummary()
{
    // A summary that cannot be made leaves the report as it was and says so.
    QVERIFY(putVouchers("20260105 22/00 100"));
    QVERIFY(putLines(work(), "22/00=5;23/00=6"));
    // Makes sure the table exists, so that the rename below really takes something away.
    const QString sql = work().tableSql("tonghoptaikhoan");
    QVERIFY(!sql.isEmpty());
    QVERIFY(work().exec("ALTER TABLE tonghoptaikhoan RENAME TO tonghoptaikhoan_x"));
    MessageRecorder messages;
    NSCDContext ctx = context(QStringLiteral("B07-"), QStringLiteral("Cả năm"), QStringLiteral("Cơ sở"));
    // The result is kept and the table gets its name back before anything is checked: a failing
    // QVERIFY leaves the function at once and would hand the renamed table to the next test.
    const bool ok = chayTrichdulieuketoan(ctx, work(), QString::fromLatin1(kYear));
    QVERIFY(work().exec("ALTER TABLE tonghoptaikhoan_x RENAME TO tonghoptaikhoan"));
    QVERIFY(!ok);
    QCOMPARE(messages.texts.size(), 1);
    // Only the fixed opening of the message is compared, as the database error that follows it may
    // vary.
    QVERIFY(messages.texts.first().startsWith(summaryFailedMessage(QString()).trimmed()));
    QCOMPARE(readLines(work()), (QStringList{"22/00=5", "23/00=6"}));
}

void TestTrichdulieuketoan::yearSettlement()
{
    // A year of a grassroots union's vouchers; its settlement from the books
    // equals the sums by item worked out here.
    QRandomGenerator rng(52);
    // Sums by item, keyed like the report lines. The generator has a fixed seed, so each run draws
    // the same 600 vouchers.
    QMap<QString, qint64> expected;
    QStringList vouchers;
    for (int i = 0; i < 600; ++i) {
        // The upper bound is exclusive: months run from 1 to 12 and days from 1 to 28, which is a
        // valid date in every month.
        const int month = rng.bounded(1, 13), day = rng.bounded(1, 29);
        // About one voucher in ten moves to 2025 or 2027 and must not reach the sums.
        const int yearShift = rng.bounded(10) == 0 ? (rng.bounded(2) ? 1 : -1) : 0;
        // Draws 18 to 53, so items on both sides of the chart's 22 to 49 occur.
        const int item = rng.bounded(18, 54);
        const int sub = rng.bounded(0, 3);
        const qint64 amount = rng.bounded(1, 100000);
        const bool reduce = rng.bounded(8) == 0, closing = rng.bounded(12) == 0;
        const QString date = QStringLiteral("%1%2%3")
                                 .arg(2026 + yearShift)
                                 .arg(month, 2, 10, QLatin1Char('0'))
                                 .arg(day, 2, 10, QLatin1Char('0'));
        const QString key = QStringLiteral("%1/%2").arg(item).arg(sub, 2, 10, QLatin1Char('0'));
        vouchers << QStringLiteral("%1 %2 %3 %4%5")
                        .arg(date, key)
                        .arg(amount)
                        .arg(reduce ? QStringLiteral("r") : QString(), closing ? QStringLiteral("k") : QString());
        // Sub-items fold into "00" and a reduction subtracts. The closing mark is not looked at,
        // because B07- counts those vouchers like the others.
        if (yearShift == 0 && item >= 22 && item <= 47)
            expected[QStringLiteral("%1/00").arg(item)] += reduce ? -amount : amount;
    }
    QVERIFY(putVouchers(vouchers.join(';')));
    NSCDContext ctx = context(QStringLiteral("B07-"), QStringLiteral("Cả năm"), QStringLiteral("Công đoàn cơ sở"));
    QVERIFY(chayTrichdulieuketoan(ctx, work(), QString::fromLatin1(kYear)));
    // Items 48 (closing balance) and 49 are worked out by the total rules.
    QStringList want, keys;
    // QMap iterates in key order, so want comes out in the same ascending order as the keys built
    // next.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        want << it.key() + QLatin1Char('=') + QString::number(it.value());
    for (int m = 22; m <= 47; ++m)
        keys << QStringLiteral("%1/00").arg(m);
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"), keys), want);
    // This compares text, which agrees with the numeric order as long as the items have two
    // digits.
    QCOMPARE(work().scalar("SELECT count(*) FROM chitieuNSCDtemp WHERE masomuc < '22' OR masomuc > '49'").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestTrichdulieuketoan)
#include "tst_trichdulieuketoan.moc"
