/*
 * Posts vouchers through GhiTSCD and reads back what lands on the asset cards (TSCD), in their
 * history (chitietNGHM) and on the voucher lines themselves. init builds a fresh data set with
 * voucher 50 and one asset, line() adds voucher lines, post() posts them, and num() and text()
 * read the results over one connection that has the asset file attached as vtts. Quantities and
 * amounts are stored in thousandths, so 2 units are 2000 and 4.000.000 is 4000000000. Several
 * tests post the same voucher twice, because a repeated save must leave the same result.
 */
#include "DataSetFixture.h"

#include "books/Sotaisan.h"
#include "common/NumberText.h"
#include "ledger/AssetPostings.h"
#include "ledger/GhiTSCD.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Asset cards and history rows from the asset lines of a saved voucher.
class TestGhiTSCD : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newAssetFromCategory_data();
    void newAssetFromCategory();
    void newCardKey_data();
    void newCardKey();
    void decreaseOnExistingAsset();
    void twoKindsShareOneRow_data();
    void twoKindsShareOneRow();
    void droppedLineIsReversed();
    void droppedPurchaseOfAHeldCardIsRefused();
    void failureChangesNothing();
    void lastNumberRefused();
    void lineWithoutCardIsRefused();
    void costAsBought_data();
    void costAsBought();
    void secondPurchaseAtAnotherPrice_data();
    void secondPurchaseAtAnotherPrice();

private:
    // Owned by this class: made in init and deleted in cleanup, so the rows of one test do not
    // reach the next.
    DataSetFixture *m_set = nullptr;
    qint64 m_idct = 50;   // the voucher line() writes to
    Database &tc() { return app().DulieuTCCD; }
    Database &vtts() { return app().DulieuVTTS; }
    qint64 num(const QString &sql, const QVariantList &p = {}) { return tc().scalar(sql, p).toLongLong(); }
    QString text(const QString &sql, const QVariantList &p = {}) { return tc().scalar(sql, p).toString(); }
    // Posts voucher 50 unless told otherwise and does not look at m_idct; a test that moves m_idct
    // has to pass the id here too.
    bool post(qint64 id = 50, QString *error = nullptr) { return GhiTSCD(tc(), id, app().Niendo, error); }
    // chitietctid, debit, credit, kind, name, code, quantity text, amount text, description, IDTSCD, IDloaitien
    void line(int n, const char *no, const char *co, const char *kind, const char *name, const char *code,
              const char *qty, const char *amount, const char *desc = "", qint64 idtscd = 0, qint64 idloaitien = 0);
};

void TestGhiTSCD::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    // With the asset file attached, one statement on tc() can join voucher lines with cards and
    // history, and one transaction covers both.
    QVERIFY(tc().attach(app().FileVTTS, "vtts"));
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct, Ngaynhap, "
                                      "ngaynhapchuan) VALUES (50, '10/03/2026', '20260310', 'Phiếu chi', 'PC 7', "
                                      "'11/03/2026', '20260311')"));
    // Asset 1 (link 500): bought earlier, 2 units for 4.000.000.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, sohieuts, MaloaiTS, SoTS, IDCTtang) VALUES "
                                        "(1, 'Máy in', 'K-0041', 'K', 41, 500)"));
    // 2 units at 2.000.000 each, in thousandths. History rows name the card by its id, 1, while
    // voucher lines name it by its IDCTtang, 500.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, linkCTTS, sohieuct, ngayct, ngayctchuan, "
                                        "LoaichitietNGHM, soluongtang, Dongiatang) VALUES "
                                        "(1, '9-10001', 'PN 1', '05/01/2026', '20260105', 'Ghi tăng TS', 2000, 2000000000)"));
    // The card was inserted without quantity or cost; the recompute brings them in from the
    // history row, and the tests start from soluong 2000 and Nguyengia 4000000000.
    QVERIFY(TinhlaiTSCD(vtts(), 1).status == AssetRecompute::Ok);
}

// Tests with several vouchers move m_idct, so it goes back to 50. The asset file is detached while
// the data set still stands.
void TestGhiTSCD::cleanup()
{
    m_idct = 50;
    tc().detach("vtts");
    delete m_set;
    m_set = nullptr;
}

// Quantity and amount go in as typed texts; the rate 12500 is 12,5 in thousandths. A failed
// QVERIFY leaves this helper but not the calling test, which runs on although it counts as failed.
void TestGhiTSCD::line(int n, const char *no, const char *co, const char *kind, const char *name, const char *code,
                       const char *qty, const char *amount, const char *desc, qint64 idtscd, qint64 idloaitien)
{
    QVERIFY(DataSetFixture::run(
        tc(), "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, LoaibuttoanTS, TenVTTS, MasoVTTS, StrSoluong, "
              "Strsotienvnd, Diengiai, IDTSCD, IDloaitien, Tenphongbanno, tenloaiVTTS, Donvitinh, tylehaomon) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Văn phòng', 'Máy móc', 'cái', 12500)",
        {m_idct, n, no, co, kind, name, code, qty, amount, desc, idtscd, idloaitien}));
}

void TestGhiTSCD::newAssetFromCategory_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("marker");
    QTest::addColumn<QString>("expected");
    // Asset 1 holds number 41 of category K, so the next one is 42.
    QTest::newRow("bare category") << "K" << qint64(0) << "K-0042";
    // No card has category M yet, so its numbers start at 1.
    QTest::newRow("new category") << "M" << qint64(0) << "M-0001";
    // A code that already carries its number is kept as it is.
    QTest::newRow("picked category") << "K-0050" << qint64(6666) << "K-0050";
}

void TestGhiTSCD::newAssetFromCategory()
{
    QFETCH(QString, code);
    QFETCH(qint64, marker);
    QFETCH(QString, expected);
    line(1, "2111", "1111", "Ghi tăng TS", "Máy chiếu", code.toUtf8(), "2", "12.500.000", "Mua máy", 0, marker);
    qint64 key = 0;
    for (int save = 0; save < 2; ++save) {   // saving again repeats nothing
        QString error;
        QVERIFY2(post(50, &error), qPrintable(error));
        // Asset 1 and the new one, after the second save as well.
        QCOMPARE(num("SELECT count(*) FROM vtts.TSCD"), 2);
        QCOMPARE(num("SELECT count(*) FROM vtts.chitietNGHM"), 2);
        QCOMPARE(text("SELECT MasoVTTS FROM chitietct"), expected);
        // The 6666 of the picked category is cleared by the posting, so the second save starts
        // from a line without it.
        QCOMPARE(num("SELECT IDloaitien FROM chitietct"), 0);
        // The key voucher 50's line 1 makes: "50", "1" and the minutes and seconds.
        if (save == 0)
            key = num("SELECT IDTSCD FROM chitietct");
        // The clock may have moved on by the second save, yet the key must stay the one first
        // made, since the card is found by it.
        QCOMPARE(num("SELECT IDTSCD FROM chitietct"), key);
        // 50, 1 and four digits of minutes and seconds make seven.
        QCOMPARE(QString::number(key).size(), 7);
        QVERIFY(QString::number(key).startsWith(QLatin1String("501")));
        QCOMPARE(text("SELECT linkCTTS FROM chitietct").left(4), QStringLiteral("50-1"));
        // The card's IDCTtang holds the key that the line carries in IDTSCD.
        QSqlQuery c = tc().query("SELECT sohieuts, SoTS, MaloaiTS, tents, tenphongban, Sohieucttang, ngaynhapchuan, "
                                 "Strtylehaomon, soluong, Nguyengia, Strnguyengia FROM vtts.TSCD WHERE IDCTtang = ?",
                                 {key});
        QVERIFY(c.next());
        QCOMPARE(c.value(0).toString(), expected);
        // The last four characters of "K-0042" read as 42, the number counted within the category.
        QCOMPARE(c.value(1).toLongLong(), expected.right(4).toLongLong());
        QCOMPARE(c.value(2).toString(), expected.left(1));
        QCOMPARE(c.value(3).toString(), QStringLiteral("Máy chiếu"));
        QCOMPARE(c.value(4).toString(), QStringLiteral("Văn phòng"));
        QCOMPARE(c.value(5).toString(), QStringLiteral("PC 7"));
        // The voucher's entry date, 11/03, and not its own date, 10/03.
        QCOMPARE(c.value(6).toString(), QStringLiteral("20260311"));
        QCOMPARE(c.value(7).toString(), QStringLiteral("12,5"));   // the rate as the line holds it, not rounded
        QCOMPARE(c.value(8).toLongLong(), 2000);
        QCOMPARE(c.value(9).toLongLong(), 12500000000);
        QCOMPARE(c.value(10).toString(), QStringLiteral("12.500.000"));
        // Nothing in the condition ties the two tables together; that gives one row because there
        // is one voucher line and one history row outside asset 1.
        QSqlQuery h = tc().query("SELECT h.soluongtang, h.Strdongiatang, h.LoaichitietNGHM, h.lydotanggiam, h.nam, "
                                 "h.linkCTTS = l.linkCTTS, h.idchitietct FROM vtts.chitietNGHM h, chitietct l "
                                 "WHERE h.IDTSCD <> 1");
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toLongLong(), 2000);
        // 12.500.000 for 2 units is 6.250.000 each.
        QCOMPARE(h.value(1).toString(), QStringLiteral("6.250.000"));
        QCOMPARE(h.value(2).toString(), QStringLiteral("Ghi tăng TS"));
        QCOMPARE(h.value(3).toString(), QStringLiteral("Mua máy"));
        QCOMPARE(h.value(4).toString(), app().Niendo);
        QCOMPARE(h.value(5).toInt(), 1);
        QCOMPARE(h.value(6).toInt(), 1);
    }
}

// The key of a card a voucher line makes: the last three digits of the
// voucher's id, the last two of the line's number and the minutes and
// seconds; five digits or more; no card's and no line's key.
void TestGhiTSCD::newCardKey_data()
{
    QTest::addColumn<qint64>("idct");
    QTest::addColumn<qint64>("chitietctid");
    QTest::addColumn<int>("mmss");
    QTest::addColumn<QList<qint64>>("cards");   // keys cards hold
    QTest::addColumn<QList<qint64>>("lines");   // keys voucher lines carry
    QTest::addColumn<qint64>("expected");
    // 57, 1 and 4209 written side by side.
    QTest::newRow("voucher 57, line 1, 42:09") << qint64(57) << qint64(1) << 4209 << QList<qint64>{}
                                                << QList<qint64>{} << qint64(5714209);
    // The time keeps its four digits: 1, 1 and 0000 make 110000.
    QTest::newRow("first voucher at 00:00") << qint64(1) << qint64(1) << 0 << QList<qint64>{} << QList<qint64>{}
                                            << qint64(110000);
    // 123456 -> 456, 123 -> 23, 07 s -> 0007.
    QTest::newRow("long numbers keep their last digits") << qint64(123456) << qint64(123) << 7 << QList<qint64>{}
                                                          << QList<qint64>{} << qint64(456230007);
    // 1000 -> 000, 100 -> 00, 5 s -> 0005: 5, raised to five digits.
    QTest::newRow("zeros only before the seconds") << qint64(1000) << qint64(100) << 5 << QList<qint64>{}
                                                    << QList<qint64>{} << qint64(10005);
    // 5714209 is on a card and 5714210 on a line, so the key goes up by one until neither table
    // holds it.
    QTest::newRow("held by a card and a line") << qint64(57) << qint64(1) << 4209 << QList<qint64>{5714209}
                                                << QList<qint64>{5714210} << qint64(5714211);
    // 5 is first raised to 10005; with that and 10006 taken, 10007 is the next one free.
    QTest::newRow("raised key held") << qint64(1000) << qint64(100) << 5 << QList<qint64>{10005, 10006}
                                      << QList<qint64>{} << qint64(10007);
}

// Calls the key function directly with a given time, so the result does not hang on the clock. The
// held keys are planted beforehand, for cards in IDCTtang and for lines in the IDTSCD of voucher
// 9.
void TestGhiTSCD::newCardKey()
{
    QFETCH(qint64, idct);
    QFETCH(qint64, chitietctid);
    QFETCH(int, mmss);
    QFETCH(QList<qint64>, cards);
    QFETCH(QList<qint64>, lines);
    QFETCH(qint64, expected);
    for (qint64 k : cards)
        QVERIFY(DataSetFixture::run(tc(), "INSERT INTO vtts.TSCD (tents, IDCTtang) VALUES ('Khác', ?)", {k}));
    for (qint64 k : lines)
        QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietct (idct, chitietctid, IDTSCD) VALUES (9, 1, ?)", {k}));
    QCOMPARE(Solienkettaisanmoi(tc(), "vtts", "main", idct, chitietctid, mmss), expected);
}

void TestGhiTSCD::decreaseOnExistingAsset()
{
    // Picked from the register: the card's link number and the pick mark.
    line(1, "466", "2111", "Ghi giảm GT còn lại", "Máy in", "K-0041", "1", "2.000.000", "Thanh lý", 500, 9999);
    // The second save must not take another unit off: the card stays at 1 of its 2 units and at
    // 2.000.000 of its 4.000.000.
    for (int save = 0; save < 2; ++save) {
        QVERIFY(post());
        QCOMPARE(num("SELECT count(*) FROM vtts.chitietNGHM"), 2);
        QCOMPARE(num("SELECT soluong FROM vtts.TSCD WHERE id = 1"), 1000);
        QCOMPARE(num("SELECT Nguyengia FROM vtts.TSCD WHERE id = 1"), 2000000000);
        QCOMPARE(text("SELECT Sohieuctgiam FROM vtts.TSCD WHERE id = 1"), QStringLiteral("PC 7"));
        // The shared linkCTTS ties the line to its history row; the purchase row of asset 1, with
        // 9-10001, matches no line.
        QCOMPARE(num("SELECT count(*) FROM vtts.chitietNGHM h JOIN chitietct l ON l.linkCTTS = h.linkCTTS"), 1);
    }
    // line() wrote the amount as text alone; after posting the number must stand beside it.
    QCOMPARE(num("SELECT Sotienvnd FROM chitietct"), 2000000000);
}

// A depreciation line moves the card's cost by what it moves on the cost
// account: 8.000.000 of cost raised, and 2.000.000 of depreciation debited
// to 2111 as well, or to 466.
void TestGhiTSCD::twoKindsShareOneRow_data()
{
    QTest::addColumn<QString>("debit");
    QTest::addColumn<qint64>("raised");
    QTest::addColumn<qint64>("cost");
    // On 2111 both amounts count as cost: 8.000.000 + 2.000.000 raised, and 4.000.000 + 10.000.000
    // makes 14.000.000.
    QTest::newRow("depreciation on 2111") << "2111" << qint64(10000000000) << qint64(14000000000);
    // On 466 the depreciation leaves the cost alone: 4.000.000 + 8.000.000 makes 12.000.000.
    QTest::newRow("depreciation on 466") << "466" << qint64(8000000000) << qint64(12000000000);
}

void TestGhiTSCD::twoKindsShareOneRow()
{
    QFETCH(QString, debit);
    QFETCH(qint64, raised);
    QFETCH(qint64, cost);
    line(1, "2111", "1111", "ĐC tăng nguyên giá", "Máy in", "K-0041", "", "8.000.000", "Nâng cấp", 500);
    line(2, debit.toUtf8(), "2141", "Ghi tăng hao mòn", "Máy in", "K-0041", "", "2.000.000", "Hao mòn", 500);
    for (int save = 0; save < 2; ++save) {
        QVERIFY(post());
        // The two lines write one history row between them, beside the purchase row of asset 1,
        // and so carry the same linkCTTS.
        QCOMPARE(num("SELECT count(*) FROM vtts.chitietNGHM"), 2);
        QCOMPARE(num("SELECT count(DISTINCT linkCTTS) FROM chitietct"), 1);
        QSqlQuery h = tc().query("SELECT LoaichitietNGHM, lydotanggiam, Nguyengiatang, Sohaomontang "
                                 "FROM vtts.chitietNGHM WHERE linkCTTS LIKE '50-%'");
        QVERIFY(h.next());
        // The row takes its kind from the first line and joins the descriptions of both with " +
        // ".
        QCOMPARE(h.value(0).toString(), QStringLiteral("ĐC tăng nguyên giá"));
        QCOMPARE(h.value(1).toString(), QStringLiteral("Nâng cấp + Hao mòn"));
        QCOMPARE(h.value(2).toLongLong(), raised);
        QCOMPARE(h.value(3).toLongLong(), 2000000000);
    }
    QCOMPARE(num("SELECT Nguyengia FROM vtts.TSCD WHERE id = 1"), cost);
}

void TestGhiTSCD::droppedLineIsReversed()
{
    // The first line changes a card that was there before and the second makes a new one, so both
    // ways of taking back are met.
    line(1, "2111", "1111", "ĐC tăng nguyên giá", "Máy in", "K-0041", "", "1.000.000", "", 500);
    line(2, "2111", "1111", "Ghi tăng TS", "Máy chiếu", "K", "1", "3.000.000");
    QVERIFY(post());
    QCOMPARE(num("SELECT Nguyengia FROM vtts.TSCD WHERE id = 1"), 5000000000);
    QCOMPARE(num("SELECT count(*) FROM vtts.TSCD"), 2);
    // The edit drops both lines: the cost goes back and the new asset goes.
    QVERIFY(DataSetFixture::run(tc(), "DELETE FROM chitietct"));
    QString error;
    // The voucher has no lines left, and posting it must still undo what the first posting wrote.
    QVERIFY2(post(50, &error), qPrintable(error));
    QCOMPARE(num("SELECT Nguyengia FROM vtts.TSCD WHERE id = 1"), 4000000000);
    QCOMPARE(num("SELECT count(*) FROM vtts.TSCD"), 1);
    QCOMPARE(num("SELECT count(*) FROM vtts.chitietNGHM"), 1);
}

// A purchase line dropped while its card holds records the voucher did not
// write (a depreciation row typed for the card): the save is refused with
// the card named, nothing changed.
void TestGhiTSCD::droppedPurchaseOfAHeldCardIsRefused()
{
    line(1, "2111", "1111", "Ghi tăng TS", "Máy chiếu", "K", "1", "3.000.000");
    QVERIFY(post());
    // Category K stands at 41 from asset 1, so the new card is K-0042.
    const qint64 card = num("SELECT id FROM vtts.TSCD WHERE sohieuts = 'K-0042'");
    QVERIFY(card > 0);
    // The row is given no linkCTTS, so nothing ties it to voucher 50.
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO vtts.chitietNGHM (IDTSCD, LoaichitietNGHM, nam, Sohaomontang) "
                                      "VALUES (?, 'haomonnam2026', '2026', 300000000)", {card}));
    QVERIFY(DataSetFixture::run(tc(), "DELETE FROM chitietct"));
    // Taken after the line is deleted and just before the post, so a difference can come from the
    // refused posting alone.
    const QStringList before = DataSetFixture::snapshot({&vtts()});
    QString error;
    QVERIFY(!post(50, &error));
    // The message has to name the card by number and name and count the one row that stands in the
    // way.
    QVERIFY2(error.startsWith(QStringLiteral("Không bỏ được dòng ghi tăng tài sản K-0042 Máy chiếu: thẻ tài sản này "
                                             "còn có 1 dòng tăng giảm, hao mòn")),
             qPrintable(error));
    QCOMPARE(DataSetFixture::snapshot({&vtts()}), before);
}

void TestGhiTSCD::failureChangesNothing()
{
    // This line could be posted by itself; the failure of the second has to undo it as well.
    line(1, "2111", "1111", "Ghi tăng TS", "Máy chiếu", "K", "1", "3.000.000");
    line(2, "466", "2111", "Ghi giảm GT còn lại", "Máy in", "K-0041", "1", "", "", 500, 9999);
    // The condition lets rows without a decrease through, so the posting is stopped at the
    // decrease of asset 1. Being TEMP, the trigger belongs to the connection and not to the asset
    // file.
    QVERIFY(DataSetFixture::run(tc(), "CREATE TEMP TRIGGER stop_history BEFORE UPDATE OF Soluonggiam ON vtts.chitietNGHM "
                                      "WHEN new.Soluonggiam > 0 BEGIN SELECT RAISE(ABORT, 'hỏng'); END"));
    QString error;
    // The posting runs inside a transaction of its caller and must undo its own changes without
    // ending it; the commit below would fail with no transaction open.
    QVERIFY(tc().begin());
    QVERIFY(!post(50, &error));
    QVERIFY(error.contains(QStringLiteral("hỏng")));
    QVERIFY(tc().commit());   // the caller's transaction holds nothing of the failed postings
    QCOMPARE(num("SELECT count(*) FROM vtts.TSCD"), 1);
    QCOMPARE(num("SELECT count(*) FROM vtts.chitietNGHM"), 1);
    // The line holds its bare category again and not the K-0042 the posting would give it.
    QCOMPARE(text("SELECT MasoVTTS FROM chitietct WHERE chitietctid = 1"), QStringLiteral("K"));
    QCOMPARE(num("SELECT soluong FROM vtts.TSCD WHERE id = 1"), 2000);
    // Goes before cleanup detaches vtts, whose table the trigger names.
    QVERIFY(DataSetFixture::run(tc(), "DROP TRIGGER temp.stop_history"));
}

void TestGhiTSCD::lastNumberRefused()
{
    // Numbers have four digits, so after 9999 the category has none left. This planted card is the
    // second one counted below.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (MaloaiTS, SoTS) VALUES ('Z', 9999)"));
    line(1, "2111", "1111", "Ghi tăng TS", "Bàn", "Z", "1", "1.000");
    QString error;
    QVERIFY(!post(50, &error));
    QVERIFY2(error.contains(QStringLiteral("9999")), qPrintable(error));
    QCOMPARE(num("SELECT count(*) FROM vtts.TSCD"), 2);
    QCOMPARE(text("SELECT MasoVTTS FROM chitietct"), QStringLiteral("Z"));
}

void TestGhiTSCD::lineWithoutCardIsRefused()
{
    line(1, "466", "2111", "Ghi giảm GT còn lại", "Máy in", "K-0041", "1", "1.000", "", 500);
    line(2, "466", "2111", "Ghi giảm GT còn lại", "Máy cũ", "K-0009", "1", "1.000", "", 777, 9999);
    GhiTSCDReport report;
    QString error;
    QVERIFY(!GhiTSCD(tc(), 50, app().Niendo, &report, &error));
    QVERIFY2(error.contains(QStringLiteral("Dòng 2 (Máy cũ K-0009)")), qPrintable(error));
    // The line of asset 1 written before is undone with the rest.
    QCOMPARE(num("SELECT count(*) FROM vtts.chitietNGHM"), 1);
    // An empty link shows that the voucher line was put back too, not just the asset file.
    QCOMPARE(text("SELECT linkCTTS FROM chitietct WHERE chitietctid = 1"), QString());
}

// In each row the amount does not divide evenly by the quantity, so a cost worked back from a
// rounded unit price shows up as a difference.
void TestGhiTSCD::costAsBought_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("kind");               // of the sales
    QTest::addColumn<QStringList>("sold");            // quantity texts, one voucher each
    QTest::addColumn<QList<qint64>>("taken");         // cost each sale takes, stored thousandths
    // 1.000.000 / 3.000 = 333,333...: the rounded unit price gives back 999.999.
    QTest::newRow("1.000.000 for 3.000") << "3.000" << "1.000.000" << "" << QStringList() << QList<qint64>();
    // Shares of 100.000.000.000 thousandths: 1/3 -> 33.333.333.333 (66.666.666.667 left),
    // 1/2 -> 33.333.333.333,5 to even 33.333.333.334, the last the 33.333.333.333 left.
    QTest::newRow("100.000.000 for 3, sold 1, 1, 1")
        << "3" << "100.000.000" << "Ghi giảm GT còn lại" << QStringList{"1", "1", "1"}
        << QList<qint64>{33333333333, 33333333334, 33333333333};
    // At the unit price 333,333333...: 333.333.333,3 each, the last the 333.333.334 left.
    QTest::newRow("1.000.000 for 3.000, 1.000 off thrice")
        << "3.000" << "1.000.000" << "ĐC giảm số lượng" << QStringList{"1.000", "1.000", "1.000"}
        << QList<qint64>{333333333, 333333333, 333333334};
}

// The purchase enters the history and the card at the voucher's amount;
// each sale takes its share and the last units take what is left.
void TestGhiTSCD::costAsBought()
{
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    QFETCH(QString, kind);
    QFETCH(QStringList, sold);
    QFETCH(QList<qint64>, taken);
    line(1, "2111", "1111", "Ghi tăng TS", "Máy chủ", "K", quantity.toUtf8(), amount.toUtf8(), "Mua máy");
    QString error;
    QVERIFY2(post(50, &error), qPrintable(error));
    // The expected cost comes from the amount text: "1.000.000" is 1000000000.
    const qint64 cost = wholeThousandths(amount);
    const qint64 key = num("SELECT IDTSCD FROM chitietct WHERE idct = 50");
    // Joining the columns with "|" lets one comparison cover them; a null in one of them would
    // make the whole text null and fail it.
    const QString card = "SELECT Nguyengia || '|' || Strnguyengia || '|' || giatriconlai FROM vtts.TSCD WHERE IDCTtang = "
                         + QString::number(key);
    // %1 stands twice because cost and remaining value are equal on a card with no depreciation
    // yet.
    QCOMPARE(text(card), QStringLiteral("%1|%2|%1").arg(cost).arg(amount));
    QCOMPARE(text("SELECT Nguyengiatang || '|' || Strnguyengiatang || '|' || Nguyengiacuoinam FROM vtts.chitietNGHM "
                  "WHERE linkCTTS LIKE '50-%'"),
             QStringLiteral("%1|%2|%1").arg(cost).arg(amount));
    // Posting completed the bare K with a number, and the sales have to name the full code.
    const QString code = text("SELECT MasoVTTS FROM chitietct WHERE idct = 50");
    qint64 left = cost;
    for (int i = 0; i < sold.size(); ++i) {
        // Each sale has a voucher of its own, dated the 10th of April, May and June. The month is
        // a single digit after a fixed 0, so a row can hold six sales before the dates break.
        m_idct = 51 + i;
        QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct) "
                                          "VALUES (?, ?, ?, 'Phiếu thu', ?)",
                                    {m_idct, QStringLiteral("10/0%1/2026").arg(4 + i),
                                     QStringLiteral("20260") + QString::number(4 + i) + QStringLiteral("10"), QStringLiteral("PT %1").arg(i + 1)}));
        // The amount is left empty, so the posting has to work out the cost from what the card
        // holds.
        line(1, "466", "2111", kind.toUtf8(), "Máy chủ", code.toUtf8(), sold.at(i).toUtf8(), "", "Bán", key, 9999);
        QVERIFY2(post(m_idct, &error), qPrintable(error));
        QCOMPARE(num("SELECT Nguyengiagiam FROM vtts.chitietNGHM WHERE sohieuct = ?", {QStringLiteral("PT %1").arg(i + 1)}),
                 taken.at(i));
        left -= taken.at(i);
        QCOMPARE(num("SELECT Nguyengia FROM vtts.TSCD WHERE IDCTtang = ?", {key}), left);
    }
    // The sales must add up to the whole cost with no rounding rest; the row without sales still
    // holds all of it.
    QCOMPARE(left, sold.isEmpty() ? cost : 0);
}

void TestGhiTSCD::secondPurchaseAtAnotherPrice_data()
{
    QTest::addColumn<QStringList>("moves");       // "kind|quantity|amount" texts, one voucher each
    QTest::addColumn<QList<qint64>>("taken");     // cost each takes, stored thousandths
    // 2 units for 20.000.000, then 1 for 7.000.000: 27.000.000 for 3 units,
    // 9.000.000 a unit, whatever way they go.
    QTest::newRow("one at its share, the last two at the unit price")
        << QStringList{"Ghi giảm GT còn lại|1|", "ĐC giảm số lượng|2|"} << QList<qint64>{9000000000, 18000000000};
    // The same two kinds in the other order must take the same amounts.
    QTest::newRow("the last two at their share")
        << QStringList{"ĐC giảm số lượng|1|", "Ghi giảm GT còn lại|2|"} << QList<qint64>{9000000000, 18000000000};
    QTest::newRow("one by one at the unit price")
        << QStringList{"ĐC giảm số lượng|1|", "ĐC giảm số lượng|1|", "ĐC giảm số lượng|1|"}
        << QList<qint64>{9000000000, 9000000000, 9000000000};
    QTest::newRow("all at once") << QStringList{"Ghi giảm GT còn lại|3|"} << QList<qint64>{27000000000};
    // 4.000.000 off the 2 units left: 7.000.000 a unit.
    QTest::newRow("cost lowered in between")
        << QStringList{"ĐC giảm số lượng|1|", "ĐC giảm nguyên giá||4.000.000", "ĐC giảm số lượng|1|",
                       "Ghi giảm GT còn lại|1|"}
        << QList<qint64>{9000000000, 4000000000, 7000000000, 7000000000};
}

// A second purchase at another price on the same card: the unit price is
// the cost held over the units held, each decrease takes its share at it,
// and the asset with no units left holds no cost on its card, in the
// register and in the cost book.
void TestGhiTSCD::secondPurchaseAtAnotherPrice()
{
    QFETCH(QStringList, moves);
    QFETCH(QList<qint64>, taken);
    // Adds a voucher header and points m_idct at it, so the next line() writes there. The month is
    // padded to two digits, and the day is appended outside the pattern because "%110" would be
    // read as place marker 11.
    auto voucher = [this](qint64 id, int month) {
        m_idct = id;
        QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct) "
                                          "VALUES (?, ?, ?, 'Phiếu thu', ?)",
                                    {id, QStringLiteral("10/%1/2026").arg(month, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("2026%1").arg(month, 2, 10, QLatin1Char('0')) + QStringLiteral("10"),
                                     QStringLiteral("CT %1").arg(id)}));
    };
    line(1, "2111", "1111", "Ghi tăng TS", "Máy chiếu", "211", "2", "20.000.000", "Mua máy");
    QString error;
    QVERIFY2(post(50, &error), qPrintable(error));
    const QByteArray code = text("SELECT MasoVTTS FROM chitietct WHERE idct = 50").toUtf8();
    const qint64 link = num("SELECT IDTSCD FROM chitietct WHERE idct = 50");
    // %1 stays open for the columns wanted and is filled at each use.
    const QString card = QStringLiteral("SELECT %1 FROM vtts.TSCD WHERE IDCTtang = ") + QString::number(link);
    voucher(51, 4);
    // Code, link and the pick mark 9999 name the card already there, so the units are added to it
    // and no second card is made.
    line(1, "2111", "1111", "Ghi tăng TS", "Máy chiếu", code, "1", "7.000.000", "Mua thêm", link, 9999);
    QVERIFY2(post(51, &error), qPrintable(error));
    // 20.000.000 + 7.000.000 over 3 units is 9.000.000 a unit, the price of neither purchase.
    QCOMPARE(text(card.arg("soluong || '|' || Nguyengia || '|' || dongia")),
             QStringLiteral("3000|27000000000|9000000000"));
    qint64 units = 3000, cost = 27000000000;
    for (int i = 0; i < moves.size(); ++i) {
        const QStringList m = moves.at(i).split(QLatin1Char('|'));
        // Ids from 52 and months from May keep the vouchers in date order after the purchases of
        // March and April.
        voucher(52 + i, 5 + i);
        line(1, "466", "2111", m.at(0).toUtf8(), "Máy chiếu", code, m.at(1).toUtf8(), m.at(2).toUtf8(), "Bán", link, 9999);
        QVERIFY2(post(m_idct, &error), qPrintable(error));
        QCOMPARE(num("SELECT Nguyengiagiam FROM vtts.chitietNGHM WHERE sohieuct = ?", {QStringLiteral("CT %1").arg(m_idct)}),
                 taken.at(i));
        // An empty quantity reads as 0, so a move that lowers the cost alone leaves the units as
        // they are.
        units -= m.at(1).toLongLong() * 1000;
        cost -= taken.at(i);
        // Compared after each move, so a wrong share shows at the move that took it and not just
        // in the final balance.
        QCOMPARE(text(card.arg("soluong || '|' || Nguyengia")), QStringLiteral("%1|%2").arg(units).arg(cost));
    }
    QCOMPARE(text(card.arg("soluong || '|' || Nguyengia || '|' || giatriconlai")), QStringLiteral("0|0|0"));
    // The register and the cost book of the year.
    const QString number = text(card.arg("sohieuts"));
    // Builds the asked book for 2026 and then reads the asset's cells from it. A failed build
    // returns its error text, which the comparison then shows.
    auto book = [&](qint16 maso, const QString &columns) {
        DieukienTaisan dk;
        dk.maso = maso;
        dk.nam = QStringLiteral("2026");
        if (!Lapsotaisan(dk, nullptr, &error))
            return error;
        const BoundQuery q = Nguonsotaisan(dk);
        // The asset number is bound last, as its "?" comes after those inside the subquery.
        QSqlQuery r = Tepsotaisan(maso).query(QStringLiteral("SELECT %1 FROM (%2) WHERE SohieuTS = ?").arg(columns, q.sql),
                                              q.values + QVariantList{number});
        // Cells of all rows found are gathered, so an asset listed twice fails the comparison as
        // well.
        QStringList got;
        while (r.next())
            for (int c = 0; c < r.record().count(); ++c)
                got << r.value(c).toString();
        return got.join(QLatin1Char(' '));
    };
    // The asset must still be listed, with zeros; a missing row would give an empty text.
    QCOMPARE(book(maso::Taisancodinh, QStringLiteral("Soluong, Nguyengia, giatriconlai")), QStringLiteral("0 0 0"));
    // Start, increase, decrease and end, each quantity and cost.
    QCOMPARE(book(maso::Theodoinguyengia, QStringLiteral("nam1, nam2, nam3, nam4, nam5, nam6, nam7, nam8")),
             QStringLiteral("0 0 3000 27000000000 3000 27000000000 0 0"));
}

QTEST_GUILESS_MAIN(TestGhiTSCD)
#include "tst_ghitscd.moc"
