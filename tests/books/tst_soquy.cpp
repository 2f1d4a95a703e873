/*
 * Checks the cash, bank and social fund books from the build to the printed page. A DieukienSo
 * holds the book, the period and the filters; Lapsoquy builds the rows into the soquytienmat table
 * and returns the balances in a KetquaSo, which Nguonsoquy takes to read the rows back and
 * Datbaocaoso to print them. The expected balances follow from the vouchers entered in init, so a
 * changed amount there moves the figures of several tests. Period names and dates are checked on
 * their own through Datkyin, without building a book.
 */
#include "BookFixture.h"

#include "books/Inso.h"
#include "books/Soquy.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QtTest>

// A small year 2026: opening balances of cash, bank, foreign cash and the
// social fund, and a few vouchers around the second quarter.
class TestSoquy : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cashBookRows_data();
    void cashBookRows();
    void partyFilterTakesTextLiterally();
    void closingVouchersLeftOut();
    void bankBookKeepsItsAccount();
    void foreignCashKeepsThousandths();
    void openingOnlyAndEmptyBook();
    void socialFundPerParty();
    void socialFundEndsAtTheLastRow_data();
    void socialFundEndsAtTheLastRow();
    void failedBuildChangesNothing();
    void numberingIs64Bit();
    void periodRefusals_data();
    void periodRefusals();
    void printedCashBook();
    void longHeadingsWrap_data();
    void longHeadingsWrap();

private:
    // Made in init and deleted in cleanup, which Qt runs around each data row as well, so a
    // trigger or an emptied table stays within its own test.
    DataSetFixture *m_set = nullptr;
};

namespace {

// Sets the book and the period only; a test adds the bank account, the currency or the party
// filter where its book needs one.
DieukienSo dieukien(qint16 m, const QString &dau, const QString &cuoi)
{
    DieukienSo dk;
    dk.maso = m;
    dk.ngaydau = dau;
    dk.ngaycuoi = cuoi;
    return dk;
}

// The rows in print order: date|receipt|payment|balance|carry year no/co|carry quarter no/co.
QSqlQuery nguon(const KetquaSo &kq, qint16 m)
{
    // The SQL and its values belong together, and both depend on the book code, so m must be the
    // book that was built.
    QVariantList thamso;
    const QString sql = Nguonsoquy(kq, m, &thamso);
    return app().DulieuHT.query(sql, thamso);
}

QStringList sodong(const KetquaSo &kq, qint16 m = maso::Quytienmatvnd)
{
    QSqlQuery q = nguon(kq, m);
    QStringList out;
    while (q.next()) {
        auto v = [&](const char *c) { return q.value(c).toString(); };
        // The quarter carry is kept in the foreign currency fields sotienngoaiteduno and
        // sotienngoaiteduco, which is why a VND book reads them here.
        out << QStringList{v("ngayct"), v("sotienvndno"), v("sotienvndco"), v("soduvnd"), v("sotienvndduno"),
                           v("sotienvndduco"), v("sotienngoaiteduno"), v("sotienngoaiteduco")}
                   .join('|');
    }
    return out;
}

// A failed build only logs its message and returns the result as it stands, so the caller's
// comparisons are what make the test fail.
KetquaSo lap(const DieukienSo &dk)
{
    KetquaSo kq;
    QString loi;
    if (!Lapsoquy(dk, &kq, &loi))
        qWarning() << loi;
    return kq;
}

} // namespace

void TestSoquy::init()
{
    // Account 1111 runs as follows: 1,000,000 on 1 January, 1,500,000 after PT01, 1,300,000 after
    // PC01, 1,500,000 at the end of May, and 1,570,000 on 30 June with KC01.
    m_set = new DataSetFixture("dulieu", [] {
        app().Niendo = "2026";
        sodu("1111", 1000000, 0);
        sodu("1121", 2000000, 0, {{"SHtaikhoannganhang", "TK1"}});
        sodu("1121", 5000000, 0, {{"SHtaikhoannganhang", "TK2"}});
        // Foreign amounts are whole thousandths: 100000 is 100 USD. The VND cash book must leave
        // this balance out, although 1112 also begins with 111.
        sodu("1112", 2500000, 0, {{"loaitien", "USD"}, {"sodudaunamngoaiteno", 100000}});
        sodu("4624", 0, 400000, {{"tendoituong", "Quỹ P1"}});
        sodu("4624", 0, 100000, {{"tendoituong", "Quỹ P2"}});
        chungtu("20260210", 1, "PT01", "1111", "5111", 500000);
        chungtu("20260405", 2, "PC01", "6612", "1111", 200000);
        // The quote in the party name is there for the filter test, which searches for a text
        // containing it.
        chungtu("20260520", 1, "PT02", "1111", "1121", 300000,
                {{"Tendoituongno", "Công ty A'B"}, {"SHtaikhoannganhangco", "TK1"}});
        chungtu("20260520", 2, "PC02", "6612", "1111", 100000, {{"Tendoituongco", "Ông X"}});
        chungtu("20260525", 3, "DC01", "1111", "1111", 50000);
        chungtu("20260526", 1, "BC01", "1121", "5111", 800000, {{"SHtaikhoannganhangno", "TK2"}});
        // 12500 thousandths are 12.5 USD, which at 24,000 make the 300,000 VND.
        chungtu("20260527", 1, "NT01", "1112", "5111", 300000,
                {{"Loaitien", "USD"}, {"Sotienngoaite", 12500}, {"strtygia", "24.000"}});
        // The one closing voucher of the set. It falls on the last day of the quarter, so it also
        // shows that the end date belongs to the period.
        chungtu("20260630", 9, "KC01", "1111", "911", 70000, {{"IDnganhangno", 9999}});
        chungtu("20260701", 1, "PT03", "1111", "5111", 999000);
        chungtu("20260710", 2, "PC03", "4624", "1111", 150000, {{"Tendoituongno", "Quỹ P1"}});
        chungtu("20260712", 1, "PT04", "1111", "4624", 60000, {{"Tendoituongco", "Quỹ P2"}});
        return true;
    });
    QVERIFY(m_set->isValid());
    app().Niendo = "2026";
}

void TestSoquy::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestSoquy::cashBookRows_data()
{
    QTest::addColumn<QString>("dau");
    QTest::addColumn<QString>("cuoi");
    QTest::addColumn<qint64>("modau");
    QTest::addColumn<QStringList>("dong");
    // Carry 1 Jan - 14 May and quarter carry 1 Apr - 14 May; the line on
    // 1111 both sides is a receipt and a payment.
    QTest::newRow("15 to 31 May") << "20260515" << "20260531" << qint64(1300000)
                                  << QStringList{"|0|0|0|500000|200000|0|0", "|0|0|0|0|0|0|200000",
                                                 "20/05/2026|300000|0|1600000|0|0|0|0",
                                                 "20/05/2026|0|100000|1500000|0|0|0|0",
                                                 "25/05/2026|50000|0|1550000|0|0|0|0",
                                                 "25/05/2026|0|50000|1500000|0|0|0|0"};
    // From 1 January: the opening balances alone and an empty carry row.
    QTest::newRow("January") << "20260101" << "20260131" << qint64(1000000) << QStringList{"|0|0|0|0|0|0|0"};
    QTest::newRow("to 10 February") << "20260101" << "20260210" << qint64(1000000)
                                    << QStringList{"|0|0|0|0|0|0|0", "10/02/2026|500000|0|1500000|0|0|0|0"};
    // A period on a quarter's first day has no quarter carry.
    QTest::newRow("second quarter") << "20260401" << "20260630" << qint64(1500000)
                                    << QStringList{"|0|0|0|500000|0|0|0",
                                                   "05/04/2026|0|200000|1300000|0|0|0|0",
                                                   "20/05/2026|300000|0|1600000|0|0|0|0",
                                                   "20/05/2026|0|100000|1500000|0|0|0|0",
                                                   "25/05/2026|50000|0|1550000|0|0|0|0",
                                                   "25/05/2026|0|50000|1500000|0|0|0|0",
                                                   "30/06/2026|70000|0|1570000|0|0|0|0"};
}

void TestSoquy::cashBookRows()
{
    QFETCH(QString, dau);
    QFETCH(QString, cuoi);
    QFETCH(qint64, modau);
    QFETCH(QStringList, dong);
    const KetquaSo kq = lap(dieukien(maso::Quytienmatvnd, dau, cuoi));
    QCOMPARE(kq.Sodudauvnd, modau);
    QCOMPARE(sodong(kq), dong);
}

void TestSoquy::partyFilterTakesTextLiterally()
{
    // This period starts on the first day of a quarter, so there is a single carry row to reckon
    // with.
    DieukienSo dk = dieukien(maso::Quytienmatvnd, "20260401", "20260630");
    dk.locDoituong = true;
    dk.doituong = "A'B";
    const KetquaSo kq = lap(dk);
    // Only the party's line; the opening and carry cover the whole account.
    QCOMPARE(kq.Sodudauvnd, qint64(1500000));
    // 1,500,000 + 300,000 = 1,800,000: the running balance counts the rows shown, not the vouchers
    // that the filter removes.
    QCOMPARE(sodong(kq), (QStringList{"|0|0|0|500000|0|0|0", "20/05/2026|300000|0|1800000|0|0|0|0"}));
    // Were the sign taken as a wildcard, every party would match. As plain text it is in no name,
    // which leaves the carry row alone.
    dk.doituong = "%";
    QCOMPARE(sodong(lap(dk)).size(), 1);
}

void TestSoquy::closingVouchersLeftOut()
{
    DieukienSo dk = dieukien(maso::Quytienmatvnd, "20260601", "20260630");
    // KC01 is the only voucher on 1111 in June, so leaving it out empties the period.
    dk.boKetchuyen = true;
    const KetquaSo kq = lap(dk);
    QCOMPARE(kq.Sodudauvnd, qint64(1500000));
    // Year carry: 500,000 + 300,000 + 50,000 = 850,000 in and 200,000 + 100,000 + 50,000 = 350,000
    // out. The quarter carry lacks February's 500,000, which leaves 350,000 on both sides.
    QCOMPARE(sodong(kq), (QStringList{"|0|0|0|850000|350000|0|0", "|0|0|0|0|0|350000|350000"}));
}

void TestSoquy::bankBookKeepsItsAccount()
{
    DieukienSo dk = dieukien(maso::Tienguivnd, "20260401", "20260630");
    dk.taikhoannganhang = "TK1";
    const KetquaSo kq = lap(dk);
    QCOMPARE(kq.Sodudauvnd, qint64(2000000));
    // PT02 credits TK1, so it is a payment here although it is a receipt in the cash book. BC01
    // belongs to TK2 and must not appear.
    QCOMPARE(sodong(kq), (QStringList{"|0|0|0|0|0|0|0", "20/05/2026|0|300000|1700000|0|0|0|0"}));
    // In this book strtygia holds the account on the other side of the entry, here 1111. The carry
    // row has an empty date, so the condition picks the voucher line.
    QCOMPARE(app().DulieuHT.scalar("SELECT strtygia FROM soquytienmat WHERE ngayct <> ''").toString(),
             QString("1111"));
    dk = dieukien(maso::Tienguivnd, "20260101", "20260131");
    dk.taikhoannganhang = "TK2";
    // Both bank accounts are under 1121, so a balance taken by account alone would give 7,000,000.
    QCOMPARE(lap(dk).Sodudauvnd, qint64(5000000));
}

void TestSoquy::foreignCashKeepsThousandths()
{
    DieukienSo dk = dieukien(maso::Quytienmatnt, "20260401", "20260630");
    dk.loaitien = "USD";
    const KetquaSo kq = lap(dk);
    QCOMPARE(kq.Sodudauvnd, qint64(2500000));
    QCOMPARE(kq.Sodudaunt, qint64(100000));
    QSqlQuery q = nguon(kq, maso::Quytienmatnt);
    QVERIFY(q.next());
    // 100000 + 12500 thousandths.
    QCOMPARE(q.value("sodungoaite").toLongLong(), qint64(112500));   // 112,5 USD
    // 2,500,000 + 300,000; both balances run side by side in the same row.
    QCOMPARE(q.value("soduvnd").toLongLong(), qint64(2800000));
    // Here strtygia holds the exchange rate, as text, unlike in the bank book in VND.
    QCOMPARE(q.value("strtygia").toString(), QString("24.000"));
    // The source of this book gives the voucher line alone, whereas the VND cash book for the same
    // period begins with a carry row.
    QVERIFY(!q.next());
}

void TestSoquy::openingOnlyAndEmptyBook()
{
    DieukienSo dk = dieukien(maso::Quytienmatnt, "20260101", "20260131");
    dk.loaitien = "USD";
    KetquaSo kq = lap(dk);
    QCOMPARE(kq.Sodudaunt, qint64(100000));
    // No USD voucher falls in January, yet a book with just an opening balance counts as one row
    // and must not be taken for an empty one.
    QCOMPARE(kq.sodong, qint64(1));
    QVERIFY(!kq.rong());
    // No balance and no voucher of the set is in EUR.
    dk.loaitien = "EUR";
    kq = lap(dk);
    QVERIFY(kq.rong());
}

void TestSoquy::socialFundPerParty()
{
    const KetquaSo kq = lap(dieukien(maso::Quyxahoi, "20260701", "20260930"));
    QSqlQuery q = nguon(kq, maso::Quyxahoi);
    QStringList got;
    // Skips the rows without text and amounts, such as a carry row. In this book
    // strsotienngoaiteno holds the name of the party.
    while (q.next())
        if (!q.value("diengiai").toString().isEmpty() || q.value("sotienvndno").toLongLong()
            || q.value("sotienvndco").toLongLong())
            got << q.value("strsotienngoaiteno").toString() + '|' + q.value("diengiai").toString() + '|'
                    + q.value("soduvnd").toString();
    // Compares the party name alone. The sort has to be stable, because the opening of a party
    // must stay ahead of its lines for the balances to make sense.
    std::stable_sort(got.begin(), got.end(),
                     [](const QString &a, const QString &b) { return a.section('|', 0, 0) < b.section('|', 0, 0); });
    // The fund is on the credit side: a debit lowers it, 400,000 - 150,000 = 250,000, and a credit
    // raises it, 100,000 + 60,000 = 160,000.
    QCOMPARE(got, (QStringList{"Quỹ P1|Số dư đầu kỳ|400000", "Quỹ P1|Dòng PC03|250000",
                               "Quỹ P2|Số dư đầu kỳ|100000", "Quỹ P2|Dòng PT04|160000"}));
    // For this book Sodudauvnd is not an opening figure but the balance of the last party, and not
    // the sum of both, 410,000.
    QCOMPARE(kq.Sodudauvnd, qint64(160000));
}

// The fund balance after the last row printed: the quarter carry of a period
// that starts inside the quarter covers every party, the filter or not.
void TestSoquy::socialFundEndsAtTheLastRow_data()
{
    QTest::addColumn<QString>("party");
    QTest::addColumn<qint64>("balance");
    QTest::newRow("every party") << QString() << qint64(160000);
    QTest::newRow("first party") << QStringLiteral("Quỹ P1") << qint64(250000);
    QTest::newRow("last party") << QStringLiteral("Quỹ P2") << qint64(160000);
}

void TestSoquy::socialFundEndsAtTheLastRow()
{
    QFETCH(QString, party);
    QFETCH(qint64, balance);
    // 5 July is after the quarter's first day and before both vouchers of the fund, so the parties
    // end with the same balances as for the full quarter.
    DieukienSo dk = dieukien(maso::Quyxahoi, "20260705", "20260930");
    // An empty party in the data row turns the filter off.
    dk.locDoituong = !party.isEmpty();
    dk.doituong = party;
    const KetquaSo kq = lap(dk);
    QCOMPARE(kq.Sodudauvnd, balance);
    // The last row that shows a balance, in print order, shows the same.
    QSqlQuery q = nguon(kq, maso::Quyxahoi);
    // A start value no balance here can have, so a book without a balance row fails the
    // comparison.
    qint64 last = -1;
    // Carry rows have neither the opening text nor an amount of the period, so they pass by
    // without changing last.
    while (q.next())
        if (q.value("diengiai").toString() == QStringLiteral("Số dư đầu kỳ") || q.value("sotienvndno").toLongLong()
            || q.value("sotienvndco").toLongLong())
            last = q.value("soduvnd").toLongLong();
    QCOMPARE(last, balance);
}

void TestSoquy::failedBuildChangesNothing()
{
    // A complete book is built and read first, to have something that the failed build could
    // spoil.
    const KetquaSo k0 = lap(dieukien(maso::Quytienmatvnd, "20260401", "20260630"));
    const QStringList truoc = sodong(k0);
    // The trigger stops the insert of an undated row for 111, which is what a carry row is. The
    // build thus fails while it is writing, not while it checks its conditions.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "CREATE TRIGGER hong BEFORE INSERT ON soquytienmat WHEN NEW.tkgoc = "
                                                "'111' AND NEW.ngayct = '' BEGIN SELECT RAISE(ABORT, 'hong'); END"));
    KetquaSo kq;
    QString loi;
    QVERIFY(!Lapsoquy(dieukien(maso::Quytienmatvnd, "20260515", "20260531"), &kq, &loi));
    // The text raised by the trigger must reach the caller through loi.
    QVERIFY(loi.contains("hong"));
    // The rows of the first book are still there and unchanged, so a build takes effect as a whole
    // or not at all.
    QCOMPARE(sodong(k0), truoc);
}

void TestSoquy::numberingIs64Bit()
{
    Database &ht = app().DulieuHT;
    QVERIFY(DataSetFixture::run(ht, "DELETE FROM soquytienmat"));
    // 40,000 rows are more than a signed 16-bit number can count, which ends at 32,767. All share
    // one date, so the date alone can't tell them apart.
    QVERIFY(DataSetFixture::run(ht, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                                    "INSERT INTO soquytienmat (ngayctchuan, chitietctid) SELECT '20260101', i FROM n"));
    QVERIFY(Danhsothututsoquy());
    // As many different numbers as rows, and the highest equal to their count: no number is
    // repeated and none is skipped.
    QCOMPARE(ht.scalar("SELECT count(DISTINCT chitietctid) FROM soquytienmat").toLongLong(), qint64(40000));
    QCOMPARE(ht.scalar("SELECT max(chitietctid) FROM soquytienmat").toLongLong(), qint64(40000));
}

void TestSoquy::periodRefusals_data()
{
    QTest::addColumn<bool>("theoTen");
    QTest::addColumn<QString>("ten");
    QTest::addColumn<QString>("ngay1");
    QTest::addColumn<QString>("ngay2");
    // Holds the period with its printed name where the choice is accepted, and the message where
    // it is refused.
    QTest::addColumn<QString>("ketqua");
    QTest::newRow("quarter") << true << "Quý II" << "" << "" << "20260401-20260630 Quý II - 2026";
    QTest::newRow("year") << true << "Cả năm" << "" << "" << "20260101-20261231 Năm 2026";
    QTest::newRow("unknown name") << true << "abc" << "" << "" << "Cần phải chọn thời gian để in sổ kế toán!";
    // Equal ends are allowed and give a period of one day; only a start later than the end is
    // refused.
    QTest::newRow("one day") << false << "" << "01/03/2026" << "01/03/2026"
                             << "20260301-20260301 ( Từ 01/03/2026 đến 01/03/2026)";
    // An emptied date gets the same message as an unknown period name.
    QTest::newRow("emptied end") << false << "" << "01/03/2026" << ""
                                 << "Cần phải chọn thời gian để in sổ kế toán!";
    QTest::newRow("reversed") << false << "" << "02/03/2026" << "01/03/2026"
                              << "Cần đặt lại thời gian tuỳ chọn : mút thời gian đầu phải sớm hơn mút thời gian cuối!";
}

void TestSoquy::periodRefusals()
{
    QFETCH(bool, theoTen);
    QFETCH(QString, ten);
    QFETCH(QString, ngay1);
    QFETCH(QString, ngay2);
    QFETCH(QString, ketqua);
    DieukienSo dk;
    QString tenky, loi;
    // A choice wrongly accepted also fails: its dates and name are then compared with the message
    // that was expected.
    if (Datkyin(theoTen, ten, ngay1, ngay2, "2026", &dk, &tenky, &loi))
        QCOMPARE(dk.ngaydau + '-' + dk.ngaycuoi + ' ' + tenky, ketqua);
    else
        QCOMPARE(loi, ketqua);
}

void TestSoquy::printedCashBook()
{
    DieukienSo dk = dieukien(maso::Quytienmatvnd, "20260515", "20260531");
    const KetquaSo kq = lap(dk);
    ThongtinIn tt;
    tt.Tendonviin = "Công đoàn O'Neil";
    tt.Nguoilapbaocaoin = "Người Ghi";
    LuachonIn lc;
    lc.Tenkyin = "( Từ 15/05/2026 đến 31/05/2026)";
    const QString mau = app().Thumucchuongtrinh + "/report/brsoquytienmatvnd.rpt";
    QDir().mkpath(app().Thumucchuongtrinh + "/report");
    // QFile::copy doesn't overwrite, so a template left in the folder would make the copy fail.
    QFile::remove(mau);
    QVERIFY(QFile::copy(DUMARET_PROGRAM_DIR "/report/brsoquytienmatvnd.rpt", mau));
    ReportControl rc;
    QVERIFY(Datbaocaoso(rc, dk, kq, tt, lc));
    // Amounts go to the report in thousands: 1,300,000 becomes 1300.
    QCOMPARE(rc.formula(0), QString("sodudaukyvnd =  1300"));
    // The apostrophe in the name stays single inside the quoted text of the formula.
    QCOMPARE(rc.formula(80), QString("tendonvi = 'Công đoàn O'Neil'"));
    QCOMPARE(rc.marginTop(), 576);
    QCOMPARE(rc.windowTitle(), QString("So quy tien mat VND"));
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    const QStringList t = pages.pageTexts(0);
    // In thousands: opening 1,300, then 1,600 after PT02. Receipts of the period are 300 + 50 =
    // 350, and with February's 500 they make 850 for the year.
    QVERIFY(t.contains("1.300"));                  // opening
    QVERIFY(t.contains("1.600"));                  // running balance
    QVERIFY(t.contains("350"));                    // receipts of the period
    QVERIFY(t.contains("850"));                    // receipts since 1 January
    QVERIFY(t.contains("Người Ghi"));
    // The closing follows its label in the list of texts: 1,300 + 350 - 150 = 1,500.
    QCOMPARE(t.value(t.indexOf("Số dư cuối kỳ") + 1), QString("1.500"));
    // A number for a formula has a decimal point and no thousands separator, unlike the printed
    // figures: -1,500,500 gives -1500.5.
    QCOMPARE(sochuan(-1500500), QString("-1500.5"));
}

void TestSoquy::longHeadingsWrap_data()
{
    QTest::addColumn<int>("maso");
    QTest::addColumn<QString>("dong3");   // the heading line the book prints
    QTest::newRow("cash VND") << int(maso::Quytienmatvnd) << "Tài khoản : 111 ";
    QTest::newRow("cash foreign") << int(maso::Quytienmatnt) << "Loại tiền : USD";
    // The heading joins the account, the bank name, the name of the bank account and its number,
    // the last three taken from the nganhang row that the test adds.
    QTest::newRow("bank VND") << int(maso::Tienguivnd)
                              << "Tài khoản : 112 - Ngân hàng Nông nghiệp và Phát triển Nông thôn Việt Nam - Chi "
                                 "nhánh Quận 12 Thành phố Hồ Chí Minh - Tiền gửi kinh phí công đoàn - TK1";
    QTest::newRow("bank foreign") << int(maso::Tienguint)
                                  << "Tài khoản : 112 - Ngân hàng Nông nghiệp và Phát triển Nông thôn Việt Nam - "
                                     "Chi nhánh Quận 12 Thành phố Hồ Chí Minh - Tiền gửi kinh phí công đoàn - TK1";
}

// A bank name with its account number, and long unit names, print whole:
// the heading lines wrap within the page instead of being cut at both ends.
void TestSoquy::longHeadingsWrap()
{
    QFETCH(int, maso);
    QFETCH(QString, dong3);
    // The number TK1 ties this row to the bank account set in the conditions below.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "INSERT INTO nganhang (tennganhang, tentaikhoannganhang, sohieutaikhoannganhang) "
                                "VALUES (?, ?, 'TK1')",
                                {"Ngân hàng Nông nghiệp và Phát triển Nông thôn Việt Nam - Chi nhánh Quận 12 Thành phố "
                                 "Hồ Chí Minh",
                                 "Tiền gửi kinh phí công đoàn"}));
    DieukienSo dk = dieukien(qint16(maso), "20260401", "20260630");
    // Account and currency are set for all four books; the cash headings must still show no bank,
    // and the VND ones no currency.
    dk.taikhoannganhang = "TK1";
    dk.loaitien = "USD";
    const KetquaSo kq = lap(dk);
    const ThongtinIn tt = thongtinKy();
    LuachonIn lc;
    lc.Tenkyin = "Quý II - 2026";
    QVERIFY(chepMau(Tenmauso(qint16(maso), false)));
    ReportControl rc;
    QVERIFY(Datbaocaoso(rc, dk, kq, tt, lc));
    // Checks the heading as handed to the report, before any wrapping, so a wrong text is told
    // apart from a badly wrapped one.
    QVERIFY(tieudeIn(rc).contains(dong3));
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    // No heading line may be reported as cut. The check after it joins the pieces of a wrapped
    // line with spaces and evens out the spacing on both sides, so that the place of a line break
    // doesn't matter.
    QCOMPARE(catMat(pages, tieudeIn(rc)), QStringList());
    // Every word of the heading on the page, in order.
    QVERIFY(pages.pageTexts(0).join(' ').simplified().contains(dong3.simplified()));
    const QString pdf = qEnvironmentVariable("DUMARET_PDF_DIR");
    if (!pdf.isEmpty())
        QVERIFY2(rc.renderPdf(pdf + "/" + QTest::currentDataTag() + ".pdf"), qPrintable(rc.lastError()));
}

QTEST_MAIN(TestSoquy)
#include "tst_soquy.moc"
