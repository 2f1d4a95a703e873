/*
 * Checks the materials functions against a data set made fresh for each test: rows go in by SQL or
 * through the functions under test, and the outcome is read back by SQL. opening and voucherLine
 * write the two inputs of Tinhlaibangvattu, the opening stock and the voucher lines; that call
 * fills vattuHH and tonghopvattuHH, which the tests then count. Edits work on vattuHHdaunam, and
 * Taobangluu has to run before them if they are to be undone. Two tests make the rebuild fail with
 * a trigger and expect the old rows. Numeric columns hold thousandths, so 10 in stock reads 10000.
 */
#include "DataSetFixture.h"

#include "balances/Vattu.h"
#include "session/AppState.h"
#include "vouchers/PickFill.h"

#include <QSqlQuery>
#include <QtTest>

// The materials core: record sources with bound filters, the stock-book
// rebuild, and the opening stock's copy, undo, checks and save.
class TestVattu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sourceBindsTheFilters();
    void rebuildFromOpeningStockAndVouchers();
    void rebuildFailureChangesNothing();
    void undoBringsBackEveryRow();
    void undoWithoutCopyKeepsTheTable();
    void missingTextsListed();
    void saveFillsNumbersAndRebuilds();
    void saveWithFailedRebuildChangesNothing();
    void deleteTakesOneRow();
    void stockCountsOpeningOnce();
    void cellRules_data();
    void cellRules();

private:
    // Owned here: init creates it and cleanup deletes it, also when a failed check has ended the
    // test early.
    DataSetFixture *m_set = nullptr;
    Database &tc() { return app().DulieuTCCD; }
    // A NULL result reads as 0, so an expected 0 does not tell a stored zero from NULL.
    qint64 num(const QString &sql, const QVariantList &p = {}) { return tc().scalar(sql, p).toLongLong(); }
    QString text(const QString &sql, const QVariantList &p = {}) { return tc().scalar(sql, p).toString(); }
    void opening(const char *kho, const char *ten, const char *ma, const char *gia, const char *sl, const char *tien);
    void voucherLine(qint64 idct, int n, const char *no, const char *co, const char *doino, const char *doico,
                     const char *ten, const char *ma, const char *gia, qint64 soluong);
};

void TestVattu::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
}

void TestVattu::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestVattu::opening(const char *kho, const char *ten, const char *ma, const char *gia, const char *sl,
                        const char *tien)
{
    // Fills the text columns as a user would type them; dongia, soluongton and sotienvndton stay
    // unset, and a test that needs them sets them itself or calls Ghivattudaunam. A failed QVERIFY
    // here marks the test as failed but returns only from this helper.
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, strdongia,"
                                      " strsoluongton, strsotienvndton) VALUES (?, ?, ?, 'Ram', '152', ?, ?, ?)",
                                {kho, ten, ma, gia, sl, tien}));
}

void TestVattu::voucherLine(qint64 idct, int n, const char *no, const char *co, const char *doino, const char *doico,
                            const char *ten, const char *ma, const char *gia, qint64 soluong)
{
    // The price text loses its thousands dots and becomes thousandths: "5.000" gives 5000, then
    // 5000000. The text "0" gives 0, a line without a price.
    const qint64 dongia = QString::fromLatin1(gia).remove(QLatin1Char('.')).toLongLong() * 1000;
    // OR IGNORE lets several lines share one voucher: a second call with the same idct keeps the
    // chungtu row that is there.
    QVERIFY(DataSetFixture::run(tc(), "INSERT OR IGNORE INTO chungtu (id, loaict, sohieuct, ngayct, ngayctchuan) VALUES"
                                      " (?, 'Phiếu xuất', 'PX ' || ?, '10/03/2026', '20260310')",
                                {idct, idct}));
    // The amount is the price in thousandths times the whole quantity, so it stays in thousandths:
    // 5000000 * 4 = 20000000. The quantity itself is stored as 4000.
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Tendoituongno,"
                                      " Tendoituongco, TenVTTS, MasoVTTS, Donvitinh, StrDongia, dongia, soluong,"
                                      " StrSoluong, Sotienvnd) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Ram', ?, ?, ?, ?, ?)",
                                {idct, n, no, co, doino, doico, ten, ma, gia, dongia, soluong * 1000,
                                 QString::number(soluong), dongia * soluong}));
}

void TestVattu::sourceBindsTheFilters()
{
    VattuFilter f;
    f.theoKho = true;
    f.kho = QStringLiteral("Kho 'A'");
    f.theoVattu = true;
    f.vattu = QStringLiteral("G01 - Giấy A4 (5.000)");
    const BoundQuery q = Datnguonvattu(VattuView::Tonghop, f);
    // The search is case-sensitive, so the column name tenkho does not count; a hit would mean
    // that the filter's value was written into the SQL instead of bound.
    QVERIFY(!q.sql.contains(QStringLiteral("Kho")));
    QVERIFY(q.sql.contains(QStringLiteral("||")));
    QCOMPARE(q.values.size(), 2);
    QVERIFY(q.sql.endsWith(QStringLiteral("ORDER BY tenkho, tenvtts, id")));
    // The filters find the row, and an apostrophe in a name does no harm.
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO tonghopvattuHH (tenkho, tenvtts, masovtts, strdongia) VALUES"
                                      " ('Kho A', 'Giấy A4', 'G01', '5.000')"));
    QCOMPARE(Recordset::fromQuery(tc(), q.sql, q.values).recordCount(), 1);
    // Without the price in brackets the text must find nothing, even with the warehouse filter
    // off, which leaves the material as the only filter.
    f.theoKho = false;
    f.vattu = QStringLiteral("G01 - Giấy A4");
    const BoundQuery whole = Datnguonvattu(VattuView::Tonghop, f);
    QCOMPARE(Recordset::fromQuery(tc(), whole.sql, whole.values).recordCount(), 0);   // matched whole
}

void TestVattu::rebuildFromOpeningStockAndVouchers()
{
    opening("Kho A", "Giấy A4", "G01", "5.000", "10", "50.000");
    // The rebuild is checked on the numeric columns, which opening leaves unset: 5.000 is 5000000,
    // 10 is 10000 and 50.000 is 50000000.
    QVERIFY(DataSetFixture::run(tc(), "UPDATE vattuHHdaunam SET dongia = 5000000, soluongton = 10000,"
                                      " sotienvndton = 50000000"));
    voucherLine(1, 1, "6612", "1521", "", "Kho A", "Giấy A4", "G01", "5.000", 4);     // issue of 4
    voucherLine(1, 2, "1521", "1521", "Kho B", "Kho A", "Giấy A4", "G01", "5.000", 1); // transfer A -> B
    voucherLine(1, 3, "6612", "1521", "", "Kho A", "Giấy A4", "G01", "0", 3);        // no price: no row
    QString error;
    QVERIFY2(Tinhlaibangvattu(tc(), app().Niendo, &error), qPrintable(error));
    // One opening row, one for the issue and two for the transfer, out of Kho A and into Kho B;
    // the line without a price adds none.
    QCOMPARE(num("SELECT count(*) FROM vattuHH"), 4);
    QCOMPARE(text("SELECT diengiai FROM vattuHH WHERE idct = 0"), QStringLiteral("Tồn đầu năm"));
    QCOMPARE(num("SELECT soluongton FROM vattuHH WHERE idct = 0"), 10000);
    // The voucher lines name account 1521, yet the stock book holds it cut to 152.
    QCOMPARE(num("SELECT count(*) FROM vattuHH WHERE tenkho = 'Kho B' AND soluongnhap = 1000 AND matk = '152'"), 1);
    QCOMPARE(num("SELECT count(*) FROM vattuHH WHERE tenkho = 'Kho A' AND soluongxuat = 1000 AND matk = '152'"), 1);
    // Running stock of Kho A: 10000 - 4000 - 1000 = 5000, the lowest figure and the one the
    // summary must show.
    QCOMPARE(num("SELECT min(Soluongton) FROM vattuHH WHERE tenkho = 'Kho A'"), 5000);
    QCOMPARE(num("SELECT soluongton FROM tonghopvattuHH WHERE tenkho = 'Kho A'"), 5000);
    // The same rows again for unchanged data.
    QVERIFY(Tinhlaibangvattu(tc(), app().Niendo, &error));
    QCOMPARE(num("SELECT count(*) FROM vattuHH"), 4);
}

void TestVattu::rebuildFailureChangesNothing()
{
    opening("Kho A", "Giấy A4", "G01", "5.000", "10", "50.000");
    QString error;
    QVERIFY(Tinhlaibangvattu(tc(), app().Niendo, &error));
    // Zero marks the old stock book. With the opening stock then raised to 20000, a rebuilt row
    // that outlived the failure would no longer read 0.
    QVERIFY(DataSetFixture::run(tc(), "UPDATE vattuHH SET soluongton = 0"));
    QVERIFY(DataSetFixture::run(tc(), "CREATE TRIGGER stop BEFORE INSERT ON tonghopvattuHH BEGIN "
                                      "SELECT RAISE(ABORT, 'hỏng'); END"));
    QVERIFY(DataSetFixture::run(tc(), "UPDATE vattuHHdaunam SET soluongton = 20000"));
    QVERIFY(!Tinhlaibangvattu(tc(), app().Niendo, &error));
    QVERIFY(error.contains(QStringLiteral("hỏng")));
    QCOMPARE(num("SELECT count(*) FROM vattuHH"), 1);
    QCOMPARE(num("SELECT soluongton FROM vattuHH"), 0);
}

void TestVattu::undoBringsBackEveryRow()
{
    opening("Kho A", "Giấy A4", "G01", "5.000", "10", "50.000");
    opening("Kho A", "Bút bi", "B01", "2.000", "5", "10.000");
    QString error;
    QVERIFY2(Taobangluu(tc(), &error), qPrintable(error));
    // Each kind of edit is made once, an overwritten cell, a deleted row and an added one, so the
    // undo has to reverse all three. The ids 1 and 2 follow the order of the opening calls in an
    // empty table.
    QVERIFY(Ghiovattu(tc(), 1, QStringLiteral("strsoluongton"), QStringLiteral("99"), &error));
    QVERIFY(Xoadongvattu(tc(), 2, &error));
    QVERIFY(Themdongvattu(tc(), &error) > 0);
    QVERIFY2(Undodata1(tc(), &error), qPrintable(error));
    QCOMPARE(num("SELECT count(*) FROM vattuHHdaunam"), 2);
    QCOMPARE(text("SELECT strsoluongton FROM vattuHHdaunam WHERE id = 1"), QStringLiteral("10"));
    QVERIFY(!coBangluuvattu(tc()));
}

void TestVattu::undoWithoutCopyKeepsTheTable()
{
    opening("Kho A", "Giấy A4", "G01", "5.000", "10", "50.000");
    QString error;
    QVERIFY(!Undodata1(tc(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(num("SELECT count(*) FROM vattuHHdaunam"), 1);
}

void TestVattu::missingTextsListed()
{
    opening("Kho A", "Giấy A4", "G01", "5.000", "10", "50.000");
    opening("Kho A", "", "G02", "5.000", "10", "50.000");
    opening("", "Bút", "B01", "", "10", "50.000");
    // Rows are numbered from 1, and the complete first row is not listed. One empty text names its
    // whole group: row 2 lacks only the name, yet the message asks for name, code and unit.
    QCOMPARE(Kiemtravattudaunam(tc()),
             QStringLiteral("\r\n- Dòng 2 cần nhập :  Tên, mã số, đơn vị tính;"
                            "\r\n- Dòng 3 cần nhập :  Tên kho;  đơn giá, số lượng và tổng giá trị tồn"));
}

void TestVattu::saveFillsNumbersAndRebuilds()
{
    opening("Kho A", "Giấy A4", "G01", "12.500", "10", "125.000");
    QString error;
    QVERIFY(Taobangluu(tc(), &error));
    QVERIFY2(Ghivattudaunam(tc(), app().Niendo, &error), qPrintable(error));
    QCOMPARE(num("SELECT dongia FROM vattuHHdaunam"), 12500000);
    QCOMPARE(num("SELECT soluongton FROM vattuHHdaunam"), 10000);
    QCOMPARE(num("SELECT sotienvndton FROM vattuHHdaunam"), 125000000);
    // The 10000 in the summary shows that the save fills the numbers from the typed texts before
    // the rebuild reads them.
    QCOMPARE(num("SELECT count(*) FROM vattuHH WHERE idct = 0"), 1);
    QCOMPARE(num("SELECT soluongton FROM tonghopvattuHH"), 10000);
    QVERIFY(!coBangluuvattu(tc()));
}

// The stock book cannot be rebuilt: the save keeps the rows as typed, the
// copy for the undo and the old stock book.
void TestVattu::saveWithFailedRebuildChangesNothing()
{
    opening("Kho A", "Giấy A4", "G01", "12.500", "10", "125.000");
    QString error;
    QVERIFY(Taobangluu(tc(), &error));
    QVERIFY(DataSetFixture::run(tc(), "CREATE TRIGGER stop BEFORE INSERT ON tonghopvattuHH BEGIN "
                                      "SELECT RAISE(ABORT, 'hỏng'); END"));
    // Taken after the trigger and the copy are made, so the comparison covers only what the save
    // itself does.
    const QStringList before = DataSetFixture::snapshot({&tc()});
    QVERIFY(!Ghivattudaunam(tc(), app().Niendo, &error));
    QVERIFY2(error.contains(QStringLiteral("hỏng")), qPrintable(error));
    QCOMPARE(DataSetFixture::snapshot({&tc()}), before);
    QVERIFY(coBangluuvattu(tc()));
}

void TestVattu::deleteTakesOneRow()
{
    opening("Kho A", "Giấy A4", "G01", "5.000", "10", "50.000");
    opening("Kho A", "Bút bi", "B01", "2.000", "5", "10.000");
    opening("Kho B", "Mực", "M01", "1.000", "3", "3.000");
    const qint64 first = num("SELECT min(id) FROM vattuHHdaunam");
    // A deletion must raise solanupdate by exactly one; ifnull lets the count start from 0 when
    // the column is NULL.
    const qint64 stamp = num("SELECT ifnull(solanupdate, 0) FROM khoa");
    QString error;
    QVERIFY2(Xoadongvattu(tc(), first, &error), qPrintable(error));
    QCOMPARE(num("SELECT count(*) FROM vattuHHdaunam"), 2);
    QCOMPARE(num("SELECT count(*) FROM vattuHHdaunam WHERE id = ?", {first}), 0);
    QCOMPARE(num("SELECT ifnull(solanupdate, 0) FROM khoa"), stamp + 1);
}

// What an issue line may draw: the opening stock once, plus the movements
// of the other vouchers; the voucher being edited leaves its own out.
void TestVattu::stockCountsOpeningOnce()
{
    opening("Kho A", "Giấy A4", "G01", "5.000", "10", "50.000");
    QVERIFY(DataSetFixture::run(tc(), "UPDATE vattuHHdaunam SET dongia = 5000000, soluongton = 10000, sotienvndton = 50000000"));
    voucherLine(1, 1, "6612", "1521", "", "Kho A", "Giấy A4", "G01", "5.000", 4);
    QString error;
    QVERIFY2(Tinhlaibangvattu(tc(), app().Niendo, &error), qPrintable(error));
    VoucherLine l;
    l.cell(LineColumn::TKco) = QStringLiteral("1521");
    l.cell(LineColumn::Doituongco) = QStringLiteral("Kho A");
    l.cell(LineColumn::TenVTTS) = QStringLiteral("Giấy A4");
    l.cell(LineColumn::MasoVTTS) = QStringLiteral("G01");
    l.cell(LineColumn::Dongia) = QStringLiteral("5.000");
    // The last argument is the voucher being edited. For voucher 2 the issue of 4 counts, 10 - 4 =
    // 6; for voucher 1 its own issue is left out and the full 10 can be drawn.
    QCOMPARE(Tonkhocuadong(tc(), l, 2), QStringLiteral("6"));
    QCOMPARE(Tonkhocuadong(tc(), l, 1), QStringLiteral("10"));
    // A new voucher (0) leaves out nothing; a price cell never typed is ''.
    l.cell(LineColumn::Dongia) = QString();
    QCOMPARE(Tonkhocuadong(tc(), l, 0), QStringLiteral("6"));
    // Nothing left is a limit of "0", not "no stock known".
    voucherLine(2, 1, "6612", "1521", "", "Kho A", "Giấy A4", "G01", "5.000", 6);
    QVERIFY2(Tinhlaibangvattu(tc(), app().Niendo, &error), qPrintable(error));
    // Vouchers 1 and 2 together draw 4 + 6 = 10, the whole opening stock.
    QCOMPARE(Tonkhocuadong(tc(), l, 0), QStringLiteral("0"));
}

void TestVattu::cellRules_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // An account is kept to three characters, and an emptied one falls back to 152.
    QTest::newRow("account cut") << "matk" << "1521" << "152";
    QTest::newRow("account emptied") << "matk" << "" << "152";
    QTest::newRow("name") << "tenvtts" << "Giấy" << "Giấy";
}

void TestVattu::cellRules()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const qint64 id = Themdongvattu(tc());
    QVERIFY(id > 0);
    QVERIFY(Ghiovattu(tc(), id, column, typed));
    // A column name cannot be bound as a value, so it is put in by arg; the names come from the
    // fixed rows above.
    QCOMPARE(text(QStringLiteral("SELECT %1 FROM vattuHHdaunam WHERE id = ?").arg(column), {id}), stored);
}

QTEST_GUILESS_MAIN(TestVattu)
#include "tst_vattu.moc"
