/*
 * Builds item and sub-item books for May 2026 from a small set of vouchers and checks their rows,
 * sub-item columns, captions and printed volumes. init() writes the openings and vouchers before
 * each test and cleanup() removes the set after it. Where rows or pages are checked, Lapsochi()
 * has to run first: dongso() reads back what it stored, and Datbaocaosochi() needs the column list
 * it returns.
 */
#include "BookFixture.h"

#include "books/Insochi.h"
#include "books/Sochi.h"
#include "platform/report/ReportControl.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

// Year 2026 of spending on 661 (union and state items), business spending
// on 631 and revenue on 511, before May and in May.
class TestSochi : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every test function and around every row of a
    // _data table, so each data row starts from freshly written vouchers.
    void init();
    void cleanup();
    void rowsOfMay_data();
    void rowsOfMay();
    void stateColumnsFollowSubItems();
    void captionsPlacedOnce();
    void volumesRender_data();
    void volumesRender();

private:
    // Owned by this object; null between tests, so a repeated delete would do nothing.
    DataSetFixture *m_set = nullptr;
};

namespace {

void cd(const QString &ngay, const QString &so, const QString &no, const QString &co, qint64 vnd, const QString &muc,
        const QString &tieumuc, int giam = 0)
{
    chungtu(ngay, 2, so, no, co, vnd, {{"MucNSCD", muc}, {"TieumucNSCD", tieumuc}, {"idNSCD", giam},
                                       {"ChitieuNSCD", "Chi " + muc + "." + tieumuc}});
}

// Fills the state item columns and leaves the union ones unset, which keeps these vouchers out of
// the union books: PC07 is dated in May but is not among the rows expected of book 27.
void nn(const QString &ngay, const QString &so, const QString &no, const QString &co, qint64 vnd, const QString &tieumuc)
{
    chungtu(ngay, 2, so, no, co, vnd, {{"MucNSNN", "6000"}, {"TieumucNSNN", tieumuc}});
}

DieukienSo thang5(int maso)
{
    DieukienSo dk;
    dk.maso = qint16(maso);
    dk.ngaydau = "20260501";
    dk.ngaycuoi = "20260531";
    return dk;
}

// Rows in print order: item|description|amount|TM01|TM02|TM07.
QStringList dongso()
{
    QSqlQuery q = app().DulieuHT.query(Nguonsochi());
    QStringList out;
    while (q.next()) {
        // A row is expected to have its item in one of the two columns, so joining them gives "31"
        // or "6000" whichever book was built. A row with both would read "316000" and fail the
        // comparison.
        const QString muc = q.value("mucnscd").toString() + q.value("mucnsnn").toString();
        // A null would come out as an empty string, so the zeros in the expected rows also check
        // that unused columns hold 0.
        out << QStringList{muc, q.value("diengiai").toString(), q.value("sotienvndno").toString(),
                           q.value("TM01").toString(), q.value("TM02").toString(), q.value("TM07").toString()}
                   .join('|');
    }
    return out;
}

} // namespace

void TestSochi::init()
{
    m_set = new DataSetFixture("dulieu", [] {
        app().Niendo = "2026";
        // The two openings serve different books: 31.01 opens book 27, and 6000.6049 opens book
        // 21.
        sodu("6612", 1000000, 0, {{"mucNSCD", "31"}, {"tieumucNSCD", "01"}});
        sodu("6612", 9000, 0, {{"mucNSNN", "6000"}, {"tieumucNSNN", "6049"}});
        cd("20260210", "PC01", "6612", "1111", 300000, "31", "01");
        cd("20260505", "PC02", "6612", "1111", 200000, "31", "02");
        cd("20260506", "PT01", "1111", "6612", 50000, "31", "01");
        cd("20260507", "PC03", "6612", "1111", 400000, "32", "07");
        cd("20260508", "PC04", "6311", "1111", 70000, "34", "01");
        cd("20260301", "PT02", "1111", "5111", 100000, "51", "02");
        cd("20260509", "PT03", "1111", "5111", 800000, "53", "01");
        cd("20260510", "PT04", "1111", "5111", 800000, "53", "01", 1);
        cd("20260511", "PC05", "5111", "1111", 60000, "53", "01");
        nn("20260215", "PC06", "6612", "1111", 5000, "6049");
        nn("20260512", "PC07", "6612", "1111", 7000, "6001");
        return true;
    });
    QVERIFY(m_set->isValid());
    // Set again after construction, so the tests run with 2026 whatever the fixture does to app()
    // once the callback has returned.
    app().Niendo = "2026";
}

void TestSochi::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestSochi::rowsOfMay_data()
{
    QTest::addColumn<int>("maso");
    QTest::addColumn<QStringList>("dong");
    // Opening of item 31: the year's 1000 and February's 300; a refund -50.
    QTest::newRow("union spending") << 27 << QStringList{"31|Số dư đầu kỳ|1300000|1300000|0|0", "31|Dòng PC02|200000|0|200000|0",
                                                        "31|Dòng PT01|-50000|-50000|0|0", "32|Dòng PC03|400000|0|0|400000"};
    // Account 6311 has neither an opening nor an earlier voucher, so no opening row is expected.
    QTest::newRow("business") << 24 << QStringList{"34|Dòng PC04|70000|70000|0|0"};
    // Credits count, a reduction negative, a debit 0; March's credit opens item 51.
    QTest::newRow("revenue") << 31 << QStringList{"51|Số dư đầu kỳ|100000|0|100000|0", "53|Dòng PT03|800000|800000|0|0",
                                                  "53|Dòng PT04|-800000|-800000|0|0", "53|Dòng PC05|0|0|0|0"};
}

void TestSochi::rowsOfMay()
{
    QFETCH(int, maso);
    QFETCH(QStringList, dong);
    QString loi;
    QStringList cot;
    QVERIFY2(Lapsochi(thang5(maso), &cot, nullptr, &loi), qPrintable(loi));
    QCOMPARE(cot.first(), QString("01"));
    // Both lists are sorted, so this test compares content and not print order.
    QStringList out = dongso();
    out.sort();
    dong.sort();
    QCOMPARE(out, dong);
}

// The state books take the year's openings only; sub-items give the columns
// in order.
void TestSochi::stateColumnsFollowSubItems()
{
    QString loi;
    QStringList cot;
    QVERIFY2(Lapsochi(thang5(21), &cot, nullptr, &loi), qPrintable(loi));
    // Columns are the sub-items found, in ascending order, and unused places are empty strings
    // rather than missing entries.
    QCOMPARE(cot.mid(0, 3), QStringList({"6001", "6049", ""}));
    // 6049 is the second column, so its opening stands under TM02. February's PC06 is left out;
    // with it the opening would be 14000. The rows are not sorted here, so their order is checked
    // too.
    QCOMPARE(dongso(), QStringList({"6000|Số dư đầu kỳ|9000|0|9000|0", "6000|Dòng PC07|7000|7000|0|0"}));
}

void TestSochi::captionsPlacedOnce()
{
    const QVector<MucTieumuc> bang = Docmuctieumuc();
    // The state item 6000 is not in this list. Within an item the index into tieumuc is the
    // sub-item number itself, so 32.07 is at bang[1].tieumuc[7].
    QCOMPARE(bang.size(), 5);   // 31, 32, 34, 51, 53
    QCOMPARE(bang[0].muc, QString("31"));
    QCOMPARE(bang[0].tieumuc[2], QString("Tiểu mục 02: Chi 31.02"));
    QCOMPARE(bang[1].tieumuc[7], QString("Tiểu mục 07: Chi 32.07"));
    for (int tap = 1; tap <= 3; ++tap) {
        const QStringList ct = Congthucmuc(bang, tap);
        QStringList ten;
        // Keeps the formula name in front of " = ", so that two formulas setting the same name are
        // found even if their texts differ.
        for (const QString &c : ct)
            ten << c.section(" = ", 0, 0);
        QCOMPARE(ten.removeDuplicates(), 0);
        // Allows at most 64 caption formulas in a volume, since 15 + 64 = 79.
        QVERIFY(15 + ct.size() <= 79);
    }
    // The name counts items from 1: item 32 is bang[1] and so becomes muc2.
    QVERIFY(Congthucmuc(bang, 2).contains("lblmuc2tieumuc7 = 'Tiểu mục 07: Chi 32.07'"));
}

void TestSochi::volumesRender_data()
{
    QTest::addColumn<int>("maso");
    QTest::addColumn<int>("tap");
    QTest::addColumn<bool>("tren10");
    for (int m : {21, 23})
        for (int t = 1; t <= 3; ++t)
            QTest::newRow(qPrintable(QString("%1-%2").arg(m).arg(t))) << m << t << false;
    // These books have two forms of volume 2, chosen by tren10; the tag ending in "2m" is the one
    // with tren10 false.
    for (int m : {24, 27, 31}) {
        QTest::newRow(qPrintable(QString("%1-1").arg(m))) << m << 1 << false;
        QTest::newRow(qPrintable(QString("%1-2m").arg(m))) << m << 2 << false;
        QTest::newRow(qPrintable(QString("%1-2").arg(m))) << m << 2 << true;
        QTest::newRow(qPrintable(QString("%1-3").arg(m))) << m << 3 << true;
    }
}

// With DUMARET_PDF_DIR set the pages are also written there to be looked at.
void TestSochi::volumesRender()
{
    QFETCH(int, maso);
    QFETCH(int, tap);
    QFETCH(bool, tren10);
    QString loi;
    QStringList cot;
    QVERIFY2(Lapsochi(thang5(maso), &cot, nullptr, &loi), qPrintable(loi));
    QVERIFY(tap <= Sotapsochi(qint16(maso), tren10));
    const QString tep = Tenmausochi(qint16(maso), tap, tren10);
    QVERIFY(chepMau(tep));
    ThongtinIn tt = thongtinKy();
    tt.Nguoilapbaocaoin = "Nguyễn Văn A";
    LuachonIn lc;
    lc.Tenkyin = "Tháng 5 - 2026";
    ReportControl rc;
    QVERIFY(Datbaocaosochi(rc, qint16(maso), tap, tren10, cot, Docmuctieumuc(), tt, lc));
    // Each volume's window is shifted from the one before: tops are 80, 130 and 180, lefts 150,
    // 190 and 230.
    QCOMPARE(rc.windowTop(), 80 + 50 * (tap - 1));
    QCOMPARE(rc.windowLeft(), 150 + 40 * (tap - 1));
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    QCOMPARE(catMat(pages, tieudeIn(rc)), QStringList());
    QVERIFY(pages.pageTexts(0).contains("Tháng 5 - 2026"));
    // Captions beside the signers, each where its column is.
    if (maso == 21 && tap == 1)
        QVERIFY(pages.pageTexts(0).contains("6049"));
    if (maso == 27 && tap == 1)
        QVERIFY(pages.pageTexts(0).contains("Tiểu mục 02: Chi 31.02"));
    const QString pdf = qEnvironmentVariable("DUMARET_PDF_DIR");
    if (!pdf.isEmpty())
        QVERIFY2(rc.renderPdf(pdf + "/" + QTest::currentDataTag() + ".pdf"), qPrintable(rc.lastError()));
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included below;
// without it the program does not link.
QTEST_MAIN(TestSochi)
#include "tst_sochi.moc"
