/*
 * Checks the chart of accounts of a fresh data set against the rules lineErrors applies to a
 * voucher line. A DataSetFixture is opened and the shared lists are loaded before each test, and
 * the fixture is deleted after it. One test puts the detail accounts one by one on a sample line,
 * as debit and then as credit, for two years. The other works in SQL alone and counts the groups
 * that break a rule, so it expects zeros.
 */
#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "session/AppState.h"
#include "vouchers/save/SaveChecks.h"

#include <QSqlQuery>
#include <QtTest>

// The chart of accounts the program ships, against the rules a voucher
// line is saved by: an account the rules refuse from 2012 on is marked as
// one of the years up to 2011, and accounts that share their first three
// characters share their carry level and detail flags.
class TestShippedChart : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void accountsServeTheirYears();
    void groupsShareSettings();

private:
    DataSetFixture *m_set = nullptr;
};

void TestShippedChart::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    app().Dungtaikhoan = true;
    QVERIFY(Mobangthamkhao());
}

void TestShippedChart::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestShippedChart::accountsServeTheirYears()
{
    const QString mark = QStringLiteral("(đến năm 2011)");
    QSqlQuery q = app().DulieuHTTK.query("SELECT mataikhoan, tentaikhoan FROM taikhoan WHERE lachitiet = 'CT' "
                                         "AND mataikhoan NOT LIKE '00%' ORDER BY mataikhoan");
    int accounts = 0, marked = 0;
    while (q.next()) {
        const QString code = q.value(0).toString(), name = q.value(1).toString();
        ++accounts;
        marked += name.endsWith(mark);
        // A marked account is still good in 2011 and refused in 2012, so these two years test both
        // sides of the change.
        for (const QString &year : {QStringLiteral("2011"), QStringLiteral("2012")}) {
            VoucherLine l;
            l.cell(LineColumn::TKno) = code;
            l.cell(LineColumn::TKco) = QStringLiteral("1111");
            l.cell(LineColumn::SotienVND) = QStringLiteral("1.000");
            l.cell(LineColumn::Diengiai) = QStringLiteral("Dòng");
            l.cell(LineColumn::Loaitien) = QStringLiteral("Đồng Việt Nam");
            LineRuleContext c;
            c.loaict = QStringLiteral("Phiếu chi");
            c.Niendo = year;
            const QString debit = lineErrors(l, c);
            // The swap moves the tested account to the credit side and 1111 to the debit side. The
            // two results are joined below, so a refusal on either side counts.
            std::swap(l.cell(LineColumn::TKno), l.cell(LineColumn::TKco));
            const QString credit = lineErrors(l, c);
            const bool refused = (debit + credit).contains(QStringLiteral("Phải thay bằng TK"));
            QVERIFY2(!(debit + credit).contains(QStringLiteral("Phải nhập lại")), qPrintable(code + ": " + debit + credit));
            // This is an equality, so it fails both ways: for a marked account accepted in 2012,
            // and for an unmarked one refused in either year.
            QVERIFY2(refused == (year == QLatin1String("2012") && name.endsWith(mark)),
                     qPrintable(year + ' ' + code + ' ' + name + ": " + debit + credit));
        }
    }
    QVERIFY(accounts > 20);
    QCOMPARE(marked, 2);   // 312 and 511
}

void TestShippedChart::groupsShareSettings()
{
    Database &ht = app().DulieuHTTK;
    // ifnull matters because a NULL level would make the whole joined text NULL, and
    // count(DISTINCT) skips NULLs.
    QCOMPARE(ht.scalar("SELECT count(*) FROM (SELECT substr(mataikhoan, 1, 3) FROM taikhoan GROUP BY 1 HAVING "
                       "count(DISTINCT ifnull(chuyensodu, '') || '/' || phongban || doituong || nganhang || loaitien "
                       "|| nguonkinhphi || MLNSNN) > 1)")
                 .toInt(),
             0);
    QCOMPARE(ht.scalar("SELECT count(*) FROM taikhoan WHERE chuyensodu IS NULL OR chuyensodu < 3").toInt(), 0);
    // A group whose chart holds sub-accounts keeps them when carried.
    QCOMPARE(ht.scalar("SELECT count(*) FROM taikhoan WHERE length(mataikhoan) > chuyensodu").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestShippedChart)
#include "tst_shippedchart.moc"
