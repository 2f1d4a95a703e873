/*
 * Checks the three materials books against a single item kept in two warehouses, with one issue in
 * February and two movements in March. init() writes the opening stock and the vouchers and then
 * runs Tinhlaibangvattu() over them, before any book is built. Three tests compare the built
 * figures directly; the others go through inThang3(), which builds a book, sets its report up and
 * renders it, and then search the page texts. Amounts, unit prices and quantities are kept in
 * thousandths, so a quantity of 8000 means 8 reams.
 */
#include "BookFixture.h"

#include "balances/Vattu.h"
#include "books/Sovattu.h"

#include <QSqlRecord>

// The materials books of the book window: the stock book (32), the
// materials detail (33) and the summary (34) of a period, printed.
class TestSovattu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stockBookRunsFromTheOpeningBalance();
    void detailStartsFromTheStockAtThePeriodStart();
    void summaryHasOneRowPerItemName();
    void printsEachBook_data();
    void printsEachBook();
    void materialsBooksHeadTheirAccount_data();
    void materialsBooksHeadTheirAccount();
    void stockBookNamesItsAccountItemAndStock_data();
    void stockBookNamesItsAccountItemAndStock();

private:
    // gia is text with dots between thousands, as in "5.000", and soluong counts whole units; the
    // definition scales both.
    void line(const QString &ngay, const QString &so, const QString &no, const QString &co, const QString &kho,
              const QString &ten, const QString &gia, qint64 soluong);
    // The default 152 also has to find the vouchers, which are posted one level down on 1521.
    DieukienSo period(qint16 m, const QString &tu, const QString &den, const QString &tk = QStringLiteral("152"));
    // Builds and lays out a book of March into rc and pages.
    void inThang3(const DieukienSo &dk, ReportControl &rc, report::PageModel &pages);
    // Holds the data set for one test; cleanup() releases it before init() makes the next.
    std::unique_ptr<DataSetFixture> m_set;
};

void TestSovattu::init()
{
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    // Opening stock: 10 reams at 5.000 in Kho A; 3 pens at 2.000 in Kho B.
    sodu("152", 56000000, 0);
    // Both rows are the same item: 10 reams at 5.000 in Kho A and 1 ream at 6.000 in Kho B. Their
    // amounts, 50000000 + 6000000, add up to the 56000000 opened on account 152, and the two have
    // to be changed together.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, dongia, strdongia,"
                                " soluongton, strsoluongton, sotienvndton, strsotienvndton) VALUES"
                                " ('Kho A', 'Giấy A4', 'G01', 'Ram', '152', 5000000, '5.000', 10000, '10', 50000000, '50.000'),"
                                " ('Kho B', 'Giấy A4', 'G01', 'Ram', '152', 6000000, '6.000', 1000, '1', 6000000, '6.000')"));
    line("20260210", "PX 1", "6612", "1521", "Kho A", "Giấy A4", "5.000", 2);   // February: issue 2
    line("20260305", "PN 1", "1521", "3311", "Kho A", "Giấy A4", "5.000", 4);   // March: receipt 4
    line("20260320", "PX 2", "6612", "1521", "Kho A", "Giấy A4", "5.000", 3);   // March: issue 3
    QString error;
    // Comes last because it has to see the opening stock and all three vouchers.
    QVERIFY2(Tinhlaibangvattu(app().DulieuTCCD, app().Niendo, &error), qPrintable(error));
}

void TestSovattu::cleanup()
{
    m_set.reset();
}

void TestSovattu::line(const QString &ngay, const QString &so, const QString &no, const QString &co, const QString &kho,
                       const QString &ten, const QString &gia, qint64 soluong)
{
    // "5.000" loses its dot, becomes 5000 and is scaled to 5000000. Times 2 reams that gives an
    // amount of 10000000, already in thousandths because only the price was scaled.
    const qint64 dongia = QString(gia).remove('.').toLongLong() * 1000;
    // A debit account starting with 15 makes the line a receipt. The warehouse then goes to the
    // debit party, for an issue to the credit party, so that it always stands on the side of the
    // stock account.
    const bool nhap = no.startsWith("15");
    chungtu(ngay, 1, so, no, co, dongia * soluong,
            {{"TenVTTS", ten}, {"MasoVTTS", "G01"}, {"Donvitinh", "Ram"}, {"StrDongia", gia}, {"dongia", dongia},
             {"soluong", soluong * 1000}, {"StrSoluong", QString::number(soluong)},
             {"Strsotienvnd", QString::number(dongia * soluong / 1000)},
             {nhap ? "Tendoituongno" : "Tendoituongco", kho}});
}

// The days are given as month and day and get the year from Niendo. The vouchers of init() are
// dated 2026, so they are found only while Niendo is 2026.
DieukienSo TestSovattu::period(qint16 m, const QString &tu, const QString &den, const QString &tk)
{
    DieukienSo dk;
    dk.maso = m;
    dk.ngaydau = app().Niendo + tu;
    dk.ngaycuoi = app().Niendo + den;
    dk.taikhoan = tk;
    return dk;
}

// A failing check returns from this helper only, so callers have to ask currentTestFailed() before
// they read rc or pages.
void TestSovattu::inThang3(const DieukienSo &dk, ReportControl &rc, report::PageModel &pages)
{
    KetquaSo kq;
    qint64 n = 0;
    QString loi;
    // Only the stock book fills kq; for the other two it goes on to the report as it was
    // constructed.
    QVERIFY2(dk.maso == maso::Sokho ? Lapsokho(dk, &kq, &loi) : Lapsovattu(dk, &n, &loi), qPrintable(loi));
    LuachonIn lc;
    lc.Tenkyin = "Tháng 3 - 2026";
    QVERIFY(Datbaocaosovattu(rc, dk, kq, thongtinKy(), lc));
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
}

void TestSovattu::stockBookRunsFromTheOpeningBalance()
{
    KetquaSo kq;
    QString loi;
    QVERIFY2(Lapsokho(period(maso::Sokho, "0301", "0331"), &kq, &loi), qPrintable(loi));
    // 56.000 at the start of the year less 10.000 issued in February.
    QCOMPARE(kq.Sodudauvnd, 46000000LL);
    QCOMPARE(kq.sodong, 2);
    QVariantList p;
    QSqlQuery q = app().DulieuHT.query(Nguonsoquy(kq, maso::Sokho, &p), p);
    QVERIFY(q.next());
    // The receipt has its number in sohieuctno and the issue below in sohieuctco. The quantity
    // travels in strsotienngoaiteno and the warehouse in tendoituong.
    QCOMPARE(q.record().value("sohieuctno").toString(), QStringLiteral("PN 1"));
    QCOMPARE(q.record().value("strsotienngoaiteno").toString(), QStringLiteral("4"));
    QCOMPARE(q.record().value("tendoituong").toString(), QStringLiteral("Kho A"));
    // 46000000 plus 4 reams at 5000000. The issue of 3 then takes off 15000000, leaving 51000000.
    QCOMPARE(q.record().value("soduvnd").toLongLong(), 66000000LL);
    QVERIFY(q.next());
    QCOMPARE(q.record().value("sohieuctco").toString(), QStringLiteral("PX 2"));
    QCOMPARE(q.record().value("soduvnd").toLongLong(), 51000000LL);
    // The warehouse filter.
    DieukienSo dk = period(maso::Sokho, "0301", "0331");
    // Kho B has opening stock but no movement in March, so the build succeeds with no rows.
    dk.locDoituong = true;
    dk.doituong = QStringLiteral("Kho B");
    QVERIFY2(Lapsokho(dk, &kq, &loi), qPrintable(loi));
    QCOMPARE(kq.sodong, 0);
}

void TestSovattu::detailStartsFromTheStockAtThePeriodStart()
{
    qint64 n = 0;
    QString loi;
    const DieukienSo dk = period(maso::Chitietvattu, "0301", "0331");
    QVERIFY2(Lapsovattu(dk, &n, &loi), qPrintable(loi));
    QCOMPARE(n, 4);   // two opening rows, two lines of March
    // 10000 less the 2000 issued in February; the movements of March must not be in it yet.
    QCOMPARE(app().DulieuTCCD.scalar("SELECT soluongton FROM tonghopvattuHH WHERE tenkho = 'Kho A'").toLongLong(), 8000LL);
    // Another account: nothing.
    QVERIFY(Lapsovattu(period(maso::Chitietvattu, "0301", "0331", "155"), &n, &loi));
    // An account without stock is no error: the build succeeds and counts 0.
    QCOMPARE(n, 0);
}

void TestSovattu::summaryHasOneRowPerItemName()
{
    qint64 n = 0;
    QString loi;
    QVERIFY2(Lapsovattu(period(maso::Tonghopvattu, "0301", "0331"), &n, &loi), qPrintable(loi));
    // One row although the item lies in two warehouses at two prices.
    QCOMPARE(n, 1);
    QSqlQuery q = app().DulieuTCCD.query("SELECT soluongtondauky, sumsoluongnhap, sumsoluongxuat, soluongton FROM tonghopvattuHH");
    QVERIFY(q.next());
    // 8000 in Kho A and 1000 in Kho B. With 4000 received and 3000 issued the closing stock is
    // 10000.
    QCOMPARE(q.value(0).toLongLong(), 9000LL);
    QCOMPARE(q.value(1).toLongLong(), 4000LL);
    QCOMPARE(q.value(2).toLongLong(), 3000LL);
    QCOMPARE(q.value(3).toLongLong(), 10000LL);
}

void TestSovattu::printsEachBook_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shown");
    // The row names also serve as PDF file names in the test.
    QTest::newRow("brsokho") << int(maso::Sokho) << "brsokho.rpt" << "SỔ KHO";
    QTest::newRow("brsochitietvattuhh2") << int(maso::Chitietvattu) << "brsochitietvattuhh2.rpt" << "Tồn đầu kỳ";
    QTest::newRow("brsothopvattuhh2") << int(maso::Tonghopvattu) << "brsothopvattuhh2.rpt" << "Giấy A4";
}

void TestSovattu::printsEachBook()
{
    QFETCH(int, book);
    QFETCH(QString, file);
    QFETCH(QString, shown);
    QVERIFY(chepMau(file));
    ReportControl rc;
    report::PageModel pages;
    inThang3(period(qint16(book), "0301", "0331"), rc, pages);
    // Without this stop, the lines below would read page 0 of a report that may not have been
    // rendered.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(catMat(pages, tieudeIn(rc)), QStringList());
    const QStringList texts = pages.pageTexts(0);
    QVERIFY(texts.contains("Tháng 3 - 2026"));
    QVERIFY2(texts.contains(shown), qPrintable(texts.join('|')));
    QVERIFY(texts.contains("Nguyễn Văn A"));
    const QString pdf = qEnvironmentVariable("DUMARET_PDF_DIR");
    if (!pdf.isEmpty())
        QVERIFY2(rc.renderPdf(pdf + "/" + QTest::currentDataTag() + ".pdf"), qPrintable(rc.lastError()));
}

// The detail and summary books head the chosen account with its names.
void TestSovattu::materialsBooksHeadTheirAccount_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("heading");
    QTest::newRow("detail, 152") << int(maso::Chitietvattu) << "brsochitietvattuhh2.rpt" << "152"
                                 << "Tài khoản 152 : Nguyên liệu, vật liệu";
    QTest::newRow("summary, 1521") << int(maso::Tonghopvattu) << "brsothopvattuhh2.rpt" << "1521"
                                   << "Tài khoản 1521 : Nguyên liệu, vật liệu - Vật liệu chính";
}

void TestSovattu::materialsBooksHeadTheirAccount()
{
    QFETCH(int, book);
    QFETCH(QString, file);
    QFETCH(QString, account);
    QFETCH(QString, heading);
    // 1521 is put into the chart before the book is built, so that the heading has a name to show.
    // A sub-account is headed by its parent's name and then its own.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) "
                                                  "VALUES ('1521', 'Vật liệu chính', 'CT')"));
    QVERIFY(chepMau(file));
    ReportControl rc;
    report::PageModel pages;
    inThang3(period(qint16(book), "0301", "0331", account), rc, pages);
    if (QTest::currentTestFailed())
        return;
    const QStringList texts = pages.pageTexts(0);
    QVERIFY2(texts.contains(heading), qPrintable(texts.join('|')));
}

// The stock book's heading names the stock accounts of its lines (and the
// warehouse of a warehouse's book), each line its item, and the item's stock
// after the line runs from its stock at the period start.
void TestSovattu::stockBookNamesItsAccountItemAndStock_data()
{
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("stock");
    // Both warehouses start March with 8 + 1 = 9 reams: 13 after the receipt and 10 after the
    // issue. Kho A alone starts with 8 and goes to 12 and 9.
    QTest::newRow("every warehouse") << "" << "Tài khoản : 152" << QStringList{"13,00", "10,00"};
    QTest::newRow("one warehouse") << "Kho A" << "Tài khoản : 152 - Tên kho : Kho A" << QStringList{"12,00", "9,00"};
}

void TestSovattu::stockBookNamesItsAccountItemAndStock()
{
    QFETCH(QString, warehouse);
    QFETCH(QString, heading);
    QFETCH(QStringList, stock);
    QVERIFY(chepMau("brsokho.rpt"));
    DieukienSo dk = period(maso::Sokho, "0301", "0331");
    // An empty warehouse turns the filter off instead of searching for a blank name.
    dk.locDoituong = !warehouse.isEmpty();
    dk.doituong = warehouse;
    ReportControl rc;
    report::PageModel pages;
    inThang3(dk, rc, pages);
    if (QTest::currentTestFailed())
        return;
    const QStringList texts = pages.pageTexts(0);
    QVERIFY2(texts.contains(heading), qPrintable(texts.join('|')));
    // Once for each of the two March lines, with the unit in brackets.
    QCOMPARE(texts.count("Giấy A4 (Ram)"), 2);
    for (const QString &s : stock)
        QVERIFY2(texts.contains(s), qPrintable(s + " in " + texts.join('|')));
}

QTEST_MAIN(TestSovattu)
#include "tst_sovattu.moc"
