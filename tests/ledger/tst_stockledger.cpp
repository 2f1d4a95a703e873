/*
 * Checks the materials ledger by inserting ledger, opening or voucher rows, running the ledger
 * code and reading the stored stock back with SQL. Tinhthekho and TinhthekhoAll fill the running
 * stock in vattuHH, LaptonghopvattuHH builds the summary in tonghopvattuHH, and GhivattuHH turns
 * the lines of one voucher into ledger rows and refreshes both. init() and cleanup() give each
 * test function and data row a new fixture, so voucher numbers repeat between tests. Stored
 * quantities are thousandths of a unit: 5 units read as 5000.
 */
#include "DataSetFixture.h"

#include "common/NumberText.h"
#include "ledger/GhivattuHH.h"
#include "ledger/LaptonghopvattuHH.h"
#include "ledger/Tinhthekho.h"
#include "session/AppState.h"

#include <QtTest>

// Materials ledger: running stock card, stock summary and the postings of a
// saved voucher.
class TestStockLedger : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void runningStock();
    void runningStockOnlyGivenItems();
    void runningStockFoldsItemTexts();
    void runningStockPriceNotWhole();
    void summary_data();
    void summary();
    void summaryFailureKeepsRows();
    void postingReplacesRows();
    void postingRecomputesDroppedItem();

private:
    DataSetFixture *m_set = nullptr;
    Database &tc() { return app().DulieuTCCD; }
    // A ledger row: item name, price text, date, voucher, line, in, out (whole units), description.
    void row(const QString &item, const QString &strdongia, qint64 dongia, const QString &date, qint64 idct,
             qint64 line, qint64 in, qint64 out, const QString &text = QStringLiteral("x"),
             const QString &matk = QStringLiteral("152"));
    qint64 stockAfter(qint64 idct, qint64 line, QString *twin = nullptr);
};

void TestStockLedger::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
}

void TestStockLedger::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

// Store, code and unit are fixed, so rows differ as items only through name or price text. Price
// text and number are passed separately, which lets a test make them disagree. A failed insert is
// recorded as a failure but returns only from this helper; the calling test runs on.
void TestStockLedger::row(const QString &item, const QString &strdongia, qint64 dongia, const QString &date,
                          qint64 idct, qint64 line, qint64 in, qint64 out, const QString &text, const QString &matk)
{
    // Quantities are scaled here, while amounts multiply whole units by dongia, which already
    // carries the scale: 5 in at 10000000 gives soluongnhap 5000 and SotienVNDnhap 50000000.
    QVERIFY(DataSetFixture::run(
        tc(),
        "INSERT INTO vattuHH (idct, IDchitietct, ngayctchuan, tenkho, tenvtts, masovtts, donvitinh, matk, diengiai, "
        "dongia, strdongia, soluongnhap, SotienVNDnhap, soluongxuat, SotienVNDxuat) "
        "VALUES (?, ?, ?, 'Kho A', ?, 'M1', 'kg', ?, ?, ?, ?, ?, ?, ?, ?)",
        {idct, line, date, item, matk, text, dongia, strdongia, in * 1000, in * dongia, out * 1000, out * dongia}));
}

qint64 TestStockLedger::stockAfter(qint64 idct, qint64 line, QString *twin)
{
    QSqlQuery q = tc().query(QStringLiteral("SELECT Soluongton, strsoluongton FROM vattuHH WHERE idct = ? AND IDchitietct = ?"),
                             {idct, line});
    // A missing row gives a value that no expectation uses, so it cannot pass for a stock of 0,
    // which is also what a NULL stock reads as.
    if (!q.next())
        return -999999;
    if (twin)
        *twin = q.value(1).toString();
    return q.value(0).toLongLong();
}

// The rows go in out of order, so the figures hold only if the calculation sorts by price, then
// date, then voucher number. From the opening 10000 the chain is voucher 7 (+1000 = 11000), 4
// (-3000 = 8000), 5 (+5000 = 13000) and 6 (-20000 = -7000).
void TestStockLedger::runningStock()
{
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO vattuHH (idct, IDchitietct, tenkho, tenvtts, masovtts, donvitinh, "
                                      "strdongia, diengiai, Soluongton, SotienVNDton) VALUES "
                                      "(0, 0, 'Kho A', 'Giấy', 'M1', 'kg', '10.000', 'TỒN ĐẦU NĂM', 10000, 100000000)"));
    row("Giấy", "10.000", 10000000, "20260110", 5, 2, 5, 0);
    row("Giấy", "10.000", 10000000, "20260110", 4, 9, 0, 3);   // same date, smaller voucher id first
    row("Giấy", "10.000", 10000000, "20260120", 6, 1, 0, 20);
    row("Giấy", "10.000", 9999000, "20260301", 7, 1, 1, 0);    // smaller dongia, same text: first of all
    QString error;
    QVERIFY2(Tinhthekho(tc(), {{"Kho A", "giấy", "M1", "10.000", "kg"}}, &error), qPrintable(error));
    QString twin;
    QCOMPARE(stockAfter(7, 1), 11000);
    QCOMPARE(stockAfter(4, 9), 8000);
    QCOMPARE(stockAfter(5, 2), 13000);
    // More goes out than there is, and the balance is stored as negative rather than stopped at
    // zero; the text twin must carry the same -7.
    QCOMPARE(stockAfter(6, 1, &twin), -7000);
    QCOMPARE(twin, Dinhdangso(-7.0, 2));
    QCOMPARE(tc().scalar("SELECT Soluongton FROM vattuHH WHERE idct = 0").toLongLong(), 10000);
    // The amount adds up the movement values instead of pricing the closing quantity: 100000000 +
    // 9999000 + 20000000 - 200000000 = -70001000, where -7 units at 10000000 would give -70000000.
    QCOMPARE(tc().scalar("SELECT SotienVNDton FROM vattuHH WHERE idct = 6").toLongLong(),
             100000000 + 9999000 + 2 * 10000000 - 20 * 10000000);
}

// The item list limits the recalculation. Bút still reads 0 after the first call because its row
// was not computed, and gets its 5000 only from TinhthekhoAll.
void TestStockLedger::runningStockOnlyGivenItems()
{
    row("Giấy", "10.000", 10000000, "20260110", 1, 1, 5, 0);
    row("Bút", "2.000", 2000000, "20260110", 1, 2, 5, 0);
    QVERIFY(Tinhthekho(tc(), {{"Kho A", "Giấy", "M1", "10.000", "kg"}}));
    QCOMPARE(stockAfter(1, 1), 5000);
    QCOMPARE(stockAfter(1, 2), 0);
    QVERIFY(TinhthekhoAll(tc()));
    QCOMPARE(stockAfter(1, 2), 5000);
}

// Giấy and Bút share one price and their dates interleave, so their chains must stay apart while
// their rows alternate. Giấy runs 5000, 3000, 4000 and Bút 7000, 6000.
void TestStockLedger::runningStockFoldsItemTexts()
{
    // Texts equal but for case and marks are one item, whatever their bytes.
    row("Giấy", "10.000", 10000000, "20260110", 1, 1, 5, 0);
    row("bút", "10.000", 10000000, "20260111", 1, 2, 7, 0);
    row("GIẤY", "10.000", 10000000, "20260112", 2, 1, 0, 2);
    row("Bút", "10.000", 10000000, "20260113", 2, 2, 0, 1);
    row("giấy", "10.000", 10000000, "20260114", 3, 1, 1, 0);
    row("Giây", "10.000", 10000000, "20260111", 3, 2, 9, 0);   // another letter: another item
    // No code, as NULL or as "": one item.
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO vattuHH (idct, IDchitietct, ngayctchuan, tenkho, tenvtts, masovtts, "
                                      "donvitinh, dongia, strdongia, soluongnhap, soluongxuat) VALUES "
                                      "(4, 1, '20260110', 'Kho A', 'Mực', NULL, 'kg', 1000000, '1.000', 3000, 0), "
                                      "(4, 2, '20260111', 'Kho A', 'Mực', '', 'kg', 1000000, '1.000', 0, 1000)"));
    QString error;
    QVERIFY2(TinhthekhoAll(tc(), &error), qPrintable(error));
    QCOMPARE(stockAfter(1, 1), 5000);
    QCOMPARE(stockAfter(2, 1), 3000);
    QCOMPARE(stockAfter(3, 1), 4000);
    QCOMPARE(stockAfter(1, 2), 7000);
    QCOMPARE(stockAfter(2, 2), 6000);
    QCOMPARE(stockAfter(3, 2), 9000);
    QCOMPARE(stockAfter(4, 2), 2000);
    // With every stock zeroed, the 4000 below can come only from the next call, and a row still at
    // 0 shows that Bút was left alone.
    QVERIFY(DataSetFixture::run(tc(), "UPDATE vattuHH SET Soluongton = 0"));
    QVERIFY2(Tinhthekho(tc(), {{"KHO A", "GIẤY", "m1", "10.000", "KG"}}, &error), qPrintable(error));
    QCOMPARE(stockAfter(3, 1), 4000);
    QCOMPARE(stockAfter(2, 2), 0);
}

void TestStockLedger::runningStockPriceNotWhole()
{
    // A price stored with a fraction still takes its place by value: after
    // the whole one, however early its date.
    row("Giấy", "10.000", 10000000, "20260110", 1, 1, 5, 0);
    row("Giấy", "10.000", 10000000, "20260301", 2, 1, 0, 1);
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO vattuHH (idct, IDchitietct, ngayctchuan, tenkho, tenvtts, masovtts, "
                                      "donvitinh, dongia, strdongia, soluongnhap) VALUES "
                                      "(3, 1, '20260101', 'Kho A', 'Giấy', 'M1', 'kg', 10000000.5, '10.000', 2000)"));
    QVERIFY(TinhthekhoAll(tc()));
    // If the fraction were dropped, the three rows would tie on price and their dates would
    // decide, giving 7000, 6000 and 2000 here.
    QCOMPARE(stockAfter(1, 1), 5000);
    QCOMPARE(stockAfter(2, 1), 4000);
    QCOMPARE(stockAfter(3, 1), 6000);
}

void TestStockLedger::summary_data()
{
    QTest::addColumn<QString>("den");
    QTest::addColumn<QString>("cot");
    QTest::addColumn<QString>("dieukien");
    QTest::addColumn<QStringList>("rows");   // "group: opening in out closing" in whole units
    // Giấy opens with 10 from the opening table plus 4 from December, then 14 + 5 - 3 = 16. Thước
    // moves 2 in and 2 out but starts and ends at 0, so no row is expected for it.
    QTest::newRow("year") << "1231" << "" << "true"
                          << QStringList{"Bút: 2 0 0 2", "Giấy: 14 5 3 16", "Mực: 0 1 0 1"};
    // An end of 0000 lies before the start 0101, so no movement falls in the period and closing
    // equals opening; Mực, with no opening, drops out.
    QTest::newRow("opening only") << "0000" << "" << "true" << QStringList{"Bút: 2 0 0 2", "Giấy: 14 0 0 14"};
    QTest::newRow("by name, account") << "1231" << "tenvtts" << "matk LIKE '153%'" << QStringList{"Mực: 0 1 0 1"};
}

void TestStockLedger::summary()
{
    QFETCH(QString, den);
    QFETCH(QString, cot);
    QFETCH(QString, dieukien);
    QFETCH(QStringList, rows);
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, dongia, "
                                      "strdongia, soluongton, sotienvndton) VALUES "
                                      "('Kho A', 'Giấy', 'M1', 'kg', '152', 10000000, '10.000', 10000, 100000000), "
                                      "('Kho A', 'Bút', 'M1', 'kg', '152', 2000000, '2.000', 2000, 4000000)"));
    // Giấy: 4 in before the period, a value-only line before it (left out);
    // Mực: bought and gone before the period, then 1 in; Thước: in and out.
    row("Giấy", "10.000", 10000000, "20251215", 1, 1, 4, 0);
    row("Giấy", "10.000", 10000000, "20251220", 2, 1, 0, 0);
    row("Giấy", "10.000", 10000000, "20260105", 3, 1, 5, 0);
    row("Giấy", "10.000", 10000000, "20260106", 3, 2, 0, 3);
    row("Mực", "1.000", 1000000, "20260107", 4, 1, 1, 0, "x", "153");
    row("Thước", "1.000", 1000000, "20260107", 5, 1, 2, 0);
    row("Thước", "1.000", 1000000, "20260108", 5, 2, 0, 2);
    // Counted as a movement, this row would give Bút 9 in and 11 closing in the year case instead
    // of 2 0 0 2.
    row("Bút", "2.000", 2000000, "20260110", 6, 1, 9, 0, "Tồn đầu năm");   // the ledger's own opening row
    QVERIFY(DataSetFixture::run(tc(), "UPDATE vattuHH SET SotienVNDnhap = 7000 WHERE idct = 2"));
    QString error;
    // Year and month-day are passed apart: 2026 with 0101 and 1231 covers 20260101 to 20261231,
    // and the December 2025 rows count towards the opening.
    QVERIFY2(LaptonghopvattuHH(tc(), "2026", "0101", den, dieukien, cot, &error), qPrintable(error));
    QStringList got;
    QSqlQuery q = tc().query(QStringLiteral("SELECT tenvtts, soluongtondauky, sumsoluongnhap, sumsoluongxuat, "
                                            "soluongton FROM tonghopvattuHH ORDER BY tenvtts"));
    while (q.next())
        got << QStringLiteral("%1: %2 %3 %4 %5").arg(q.value(0).toString()).arg(q.value(1).toLongLong() / 1000)
                   .arg(q.value(2).toLongLong() / 1000).arg(q.value(3).toLongLong() / 1000)
                   .arg(q.value(4).toLongLong() / 1000);
    // Both sides are sorted by the same comparison, since the database need not order Vietnamese
    // letters as localeAwareCompare does.
    std::sort(got.begin(), got.end(), [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    std::sort(rows.begin(), rows.end(), [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    QCOMPARE(got, rows);
}

// A failed build must leave the previous summary in place. The first call stores one row, for
// Giấy, and the final count of 1 covers both failures after it.
void TestStockLedger::summaryFailureKeepsRows()
{
    row("Giấy", "10.000", 10000000, "20260105", 3, 1, 5, 0);
    QVERIFY(LaptonghopvattuHH(tc(), "2026", "0101", "1231", "true", ""));
    QString error;
    QVERIFY(!LaptonghopvattuHH(tc(), "2026", "0101", "1231", "nosuchcolumn = 1", "", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!LaptonghopvattuHH(tc(), "2026", "0101", "1231", "true", "tenvtts; DROP TABLE chungtu"));
    QCOMPARE(tc().scalar("SELECT count(*) FROM tonghopvattuHH").toInt(), 1);
}

void TestStockLedger::postingReplacesRows()
{
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct) "
                                      "VALUES (40, '05/01/2026', '20260105', 'Phiếu nhập', 'PN 1')"));
    QVERIFY(DataSetFixture::run(
        tc(), "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Tendoituongno, Tendoituongco, TenVTTS, MasoVTTS, "
              "Donvitinh, soluong, dongia, StrDongia, Sotienvnd, Diengiai) VALUES "
              "(40, 1, '1521', '3311', 'Kho A', 'Cty B', 'Giấy', 'M1', 'kg', 10000, 5000000, '5.000', 50000000, 'Mua'), "
              "(40, 2, '1521', '1521', 'Kho B', 'Kho A', 'Giấy', 'M1', 'kg', 2000, 5000000, '5.000', 10000000, 'Chuyển'), "
              "(40, 3, '1521', '3311', 'Kho A', 'Cty B', 'Giấy', 'M1', 'kg', 0, 5000000, '5.000', 0, 'Không SL')"));
    QString error;
    for (int pass = 0; pass < 2; ++pass)
        QVERIFY2(GhivattuHH(tc(), 40, "2026", &error), qPrintable(error));
    QCOMPARE(tc().scalar("SELECT count(*) FROM vattuHH WHERE idct = 40").toInt(), 3);
    QCOMPARE(tc().scalar("SELECT group_concat(tenkho || ':' || matk || ':' || soluongnhap || ':' || soluongxuat || ':' "
                         "|| Soluongton, ' ') FROM (SELECT * FROM vattuHH ORDER BY IDchitietct, tenkho)")
                 .toString(),
             QStringLiteral("Kho A:152:10000:0:10000 Kho A:152:0:2000:8000 Kho B:152:2000:0:2000"));
    // Nothing here calls LaptonghopvattuHH directly, so this figure shows that posting rebuilds
    // the summary too: 10000 - 2000 = 8000.
    QCOMPARE(tc().scalar("SELECT soluongton FROM tonghopvattuHH WHERE tenkho = 'Kho A'").toLongLong(), 8000);
}

void TestStockLedger::postingRecomputesDroppedItem()
{
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct) "
                                      "VALUES (40, '05/01/2026', '20260105', 'Phiếu nhập', 'PN 1')"));
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Tendoituongno, TenVTTS, "
                                      "MasoVTTS, Donvitinh, soluong, dongia, StrDongia, Sotienvnd) VALUES "
                                      "(40, 1, '1521', '3311', 'Kho A', 'Giấy', 'M1', 'kg', 10000, 5000000, '5.000', 50000000)"));
    QVERIFY(GhivattuHH(tc(), 40, "2026"));
    // A later issue of the same item by another voucher.
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO vattuHH (idct, IDchitietct, ngayctchuan, tenkho, tenvtts, masovtts, "
                                      "donvitinh, matk, dongia, strdongia, soluongxuat) VALUES "
                                      "(50, 1, '20260201', 'Kho A', 'Giấy', 'M1', 'kg', '152', 5000000, '5.000', 4000)"));
    QVERIFY(Tinhthekho(tc(), {{"Kho A", "Giấy", "M1", "5.000", "kg"}}));
    QCOMPARE(stockAfter(50, 1), 6000);
    // The edit moves the receipt to another item: the later issue loses it.
    QVERIFY(DataSetFixture::run(tc(), "UPDATE chitietct SET TenVTTS = 'Bìa' WHERE idct = 40"));
    QVERIFY(GhivattuHH(tc(), 40, "2026"));
    // No Tinhthekho call follows the edit, so the drop from 6000 to -4000 must come from
    // GhivattuHH recomputing the item that the voucher's old rows held, although its new lines no
    // longer name it.
    QCOMPARE(stockAfter(50, 1), -4000);
}

// Generates a main() without a GUI application, so no display is needed. The .moc include must
// stay because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestStockLedger)
#include "tst_stockledger.moc"
