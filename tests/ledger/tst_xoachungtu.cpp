/*
 * Deletes vouchers and checks what becomes of the finance file, which holds the vouchers and stock
 * records, and of the asset file, which holds the cards and their history. init() builds a small
 * set of books in which one voucher buys paper and a machine and another raises the machine's
 * cost. The tests delete through remove(), then look at counts and costs; where a delete is
 * refused or fails, snapshots of both files must be equal before and after. Amounts and quantities
 * are in thousandths, while the messages show them divided by 1000.
 */
#include "DataSetFixture.h"

#include "assets/DepreciationSave.h"
#include "ledger/AssetPostings.h"
#include "ledger/GhivattuHH.h"
#include "ledger/KtrabuttoanVTTS.h"
#include "ledger/TinhlaiTSCD.h"
#include "ledger/Xoachungtu.h"
#include "assets/CardSave.h"
#include "session/AppState.h"

#include <QtTest>

// Deleting a saved voucher with its materials and asset records.
class TestXoachungtu : public QObject {
    Q_OBJECT
private slots:
    // Runs anew before each test function and each data row, so every case starts from the same
    // two vouchers.
    void init();
    void cleanup();
    void question_data();
    void question();
    void refusedWhenOtherVouchersPosted();
    void deletesEverything();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void paymentOrder();
    void lineQuestion();
    void savedLineDeletion();
    void lineOfNoCardKeepsTheRowItsTextNames_data();
    void lineOfNoCardKeepsTheRowItsTextNames();
    void purchaseOfNoCardDeleteKeepsTheRegister_data();
    void purchaseOfNoCardDeleteKeepsTheRegister();
    void tableVoucherGoesWithItsTable();
    void linesWaitingForTheirCard_data();
    void linesWaitingForTheirCard();

private:
    // Owned here, from init() to cleanup(); tc() and vtts() go through app() and do not use it.
    DataSetFixture *m_set = nullptr;
    Database &tc() { return app().DulieuTCCD; }
    Database &vtts() { return app().DulieuVTTS; }
    // A query that yields nothing counts as 0. The text is read as UTF-8, so it may hold
    // Vietnamese letters.
    int count(Database &db, const char *sql) { return db.scalar(QString::fromUtf8(sql)).toInt(); }
    // Xoachungtu takes the finance database as an open handle but the asset database as a file
    // name. With unc set, the id is that of a payment order in UNC, not of a voucher in chungtu.
    bool remove(qint64 id, QString *message, bool unc = false)
    {
        return Xoachungtu(tc(), app().FileVTTS, id, unc, app().Niendo, message);
    }
};

// The order of the steps matters: voucher lines first, then the stock records made from them, then
// the card with its history, and last the recompute that gives the card its figures.
void TestXoachungtu::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    // Voucher 40 buys paper and a machine (asset 1); voucher 41 raises the machine's cost.
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct) VALUES "
                                      "(40, '05/01/2026', '20260105', 'Phiếu nhập', 'PN 1'), "
                                      "(41, '01/03/2026', '20260301', 'Phiếu chi', 'PC 2')"));
    QVERIFY(DataSetFixture::run(
        tc(), "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Tendoituongno, TenVTTS, MasoVTTS, Donvitinh, "
              "soluong, dongia, StrDongia, Sotienvnd, linkCTTS, LoaibuttoanTS) VALUES "
              "(40, 1, '1521', '3311', 'Kho A', 'Giấy', 'M1', 'kg', 10000, 5000000, '5.000', 50000000, '', ''), "
              "(40, 2, '2111', '3311', '', 'Máy', 'K-0001', 'cái', 1000, 1000000, '1.000', 1000000, '40-10001', "
              "'Ghi tăng TS'), "
              "(41, 1, '2111', '1111', '', 'Máy', 'K-0001', 'cái', 0, 0, '', 500000, '41-10002', 'ĐC tăng nguyên giá')"));
    // Both asset lines are linked to the machine's card by its link number.
    QVERIFY(DataSetFixture::run(tc(), "UPDATE chitietct SET IDTSCD = 10001 WHERE linkCTTS <> ''"));
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO tonghopchitietct (idct, Matkno, Matkco) VALUES "
                                      "(40, '1521', '3311'), (41, '2111', '1111')"));
    // Posts the paper of voucher 40 to the stock records from its saved lines, so the lines have
    // to be there already.
    QVERIFY(GhivattuHH(tc(), 40, app().Niendo));
    // The card has two numbers: its id 1, used by the history rows, and its link number 10001,
    // which is what the voucher lines carry in IDTSCD.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, MaloaiTS, SoTS, IDCTtang) VALUES (1, 'Máy', 'K', 1, 10001)"));
    // The first two rows bear the link text of a voucher line each. The third has none: it belongs
    // to the card but to neither voucher.
    QVERIFY(DataSetFixture::run(
        vtts(), "INSERT INTO chitietNGHM (IDTSCD, linkCTTS, sohieuct, ngayct, LoaichitietNGHM, soluongtang, "
                "Dongiatang, Nguyengiatang) VALUES "
                "(1, '40-10001', 'PN 1', '05/01/2026', 'Ghi tăng TS', 1000, 1000000, 0), "
                "(1, '41-10002', 'PC 2', '01/03/2026', 'ĐC tăng nguyên giá', 0, 0, 500000), "
                "(1, '', 'HM', '31/12/2026', '', 0, 0, 0)"));
    // A repair record, there to show that it goes together with the card.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO SuachuaTSCD (IDTSCD) VALUES (1)"));
    QCOMPARE(TinhlaiTSCD(vtts(), 1).status, AssetRecompute::Ok);
    // 1.000 from the purchase plus 500 from the cost adjustment; later tests rely on this 1.500 as
    // the starting cost.
    QCOMPARE(vtts().scalar("SELECT Nguyengia FROM TSCD WHERE id = 1").toLongLong(), 1500000);
}

void TestXoachungtu::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestXoachungtu::question_data()
{
    QTest::addColumn<bool>("asset");
    QTest::addColumn<bool>("stock");
    QTest::addColumn<QString>("text");
    // Starts with a line break, so even the plain question with nothing before it opens with one.
    const QString ask = QStringLiteral("\r\nCó chắc chắn muốn xoá chứng từ này không ?");
    const QString head = QStringLiteral("Chứng từ này có bút toán liên quan tới ");
    QTest::newRow("none") << false << false << ask;
    QTest::newRow("both") << true << true << head + "tăng giảm TSCĐ và xuất nhập vật tư hàng hoá." + ask;
    QTest::newRow("asset") << true << false << head + "tăng giảm TSCĐ." + ask;
    QTest::newRow("stock") << false << true << head + "xuất nhập vật tư hàng hoá." + ask;
}

// Checks the wording from flags set by hand, then the flags found by scanning a real voucher.
void TestXoachungtu::question()
{
    QFETCH(bool, asset);
    QFETCH(bool, stock);
    QFETCH(QString, text);
    PostingFlags f;
    f.Cogiamtaisan = asset;
    f.Covattu = stock;
    QCOMPARE(Cauhoixoachungtu(f), text);
    PostingFlags scanned;
    QVERIFY(KtrabuttoanVTTS(tc(), 40, "Phiếu nhập", &scanned));
    // Voucher 40 debits 2111 for the machine and 1521 for the paper: an asset increase and a stock
    // receipt, but no asset decrease.
    QVERIFY(scanned.Cotangtaisan && scanned.Covattu && scanned.Lanhapvattu && !scanned.Cogiamtaisan);
}

// Voucher 40 brought in the machine and voucher 41 has since posted to the same card, so 40 cannot
// go first. The message names the voucher in the way by number and date, and not the one being
// deleted.
void TestXoachungtu::refusedWhenOtherVouchersPosted()
{
    QString message;
    QVERIFY(!remove(40, &message));
    QVERIFY2(message.contains(QStringLiteral("PC 2 (01/03/2026)")), qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral("PN 1")));
    QCOMPARE(count(tc(), "SELECT count(*) FROM chungtu WHERE id = 40"), 1);
    QCOMPARE(count(tc(), "SELECT count(*) FROM vattuHH WHERE idct = 40"), 1);
    // All three history rows are still there, the two linked ones and the one without a link.
    QCOMPARE(count(vtts(), "SELECT count(*) FROM chitietNGHM"), 3);
}

// Deletes in the order that is allowed: the cost adjustment first, then the purchase it depends
// on.
void TestXoachungtu::deletesEverything()
{
    // Each successful delete raises this counter by one; the value before is kept because its
    // start is not known here.
    const int stamp = count(tc(), "SELECT solanupdate FROM khoa");
    QString message;
    QVERIFY2(remove(41, &message), qPrintable(message));
    QCOMPARE(count(vtts(), "SELECT count(*) FROM chitietNGHM WHERE linkCTTS = '41-10002'"), 0);
    // The card is recomputed without the deleted row: 1.500 - 500 = 1.000.
    QCOMPARE(vtts().scalar("SELECT Nguyengia FROM TSCD WHERE id = 1").toLongLong(), 1000000);
    QCOMPARE(count(tc(), "SELECT count(*) FROM chitietct WHERE idct = 41"), 0);
    QCOMPARE(count(tc(), "SELECT count(*) FROM tonghopchitietct WHERE idct = 41"), 0);
    QCOMPARE(count(tc(), "SELECT count(*) FROM chungtu WHERE id = 41"), 0);
    QCOMPARE(count(tc(), "SELECT solanupdate FROM khoa"), stamp + 1);

    // Voucher 41 has no materials, so the stock summary of the paper has to survive its deletion.
    QCOMPARE(count(tc(), "SELECT count(*) FROM tonghopvattuHH"), 1);
    QVERIFY2(remove(40, &message), qPrintable(message));
    // With the purchase gone the card goes too, and with it its whole history, including the row
    // no voucher is linked to, and its repair record.
    QCOMPARE(count(vtts(), "SELECT count(*) FROM TSCD"), 0);
    QCOMPARE(count(vtts(), "SELECT count(*) FROM chitietNGHM"), 0);
    QCOMPARE(count(vtts(), "SELECT count(*) FROM SuachuaTSCD"), 0);
    QCOMPARE(count(tc(), "SELECT count(*) FROM vattuHH"), 0);
    QCOMPARE(count(tc(), "SELECT count(*) FROM tonghopvattuHH"), 0);
    QCOMPARE(count(tc(), "SELECT count(*) FROM chitietct"), 0);
    QCOMPARE(count(tc(), "SELECT count(*) FROM chungtu"), 0);
}

// Each row plants a trigger that makes one particular step of the delete fail, early or late, in
// one file or the other.
void TestXoachungtu::failureChangesNothing_data()
{
    QTest::addColumn<qint64>("before");    // a voucher deleted first (0: none)
    QTest::addColumn<bool>("assetFile");   // the trigger is in the assets file, else the finance file
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<qint64>("voucher");
    QTest::addColumn<bool>("otherStock");  // voucher 42 takes out some of the paper, so its card is recomputed
    // RAISE(ABORT) makes the statement that fired the trigger fail with this text, which stands in
    // for a database error in the middle of the delete.
    const QString raise = " BEGIN SELECT RAISE(ABORT, 'khoá'); END";
    QTest::newRow("header") << qint64(0) << false << "CREATE TRIGGER keep BEFORE DELETE ON chungtu" + raise << qint64(41) << false;
    QTest::newRow("asset history row") << qint64(0) << true << "CREATE TRIGGER keep BEFORE DELETE ON chitietNGHM" + raise
                                       << qint64(41) << false;
    // The card is only deleted along with its purchase, so this case needs voucher 40, and 41 must
    // go first or the delete would be refused before reaching the trigger.
    QTest::newRow("asset card") << qint64(41) << true << "CREATE TRIGGER keep BEFORE DELETE ON TSCD" + raise << qint64(40) << false;
    // This trigger fires only if the paper's stock row is recomputed, which needs another voucher
    // still using the paper.
    QTest::newRow("stock card") << qint64(41) << false
                                << "CREATE TRIGGER keep BEFORE UPDATE OF Soluongton ON vattuHH" + raise << qint64(40) << true;
    QTest::newRow("stock summary") << qint64(41) << false
                                   << "CREATE TRIGGER keep BEFORE DELETE ON tonghopvattuHH" + raise << qint64(40) << true;
}

void TestXoachungtu::failureChangesNothing()
{
    QFETCH(qint64, before);
    QFETCH(bool, assetFile);
    QFETCH(QString, trigger);
    QFETCH(qint64, voucher);
    QFETCH(bool, otherStock);
    // Voucher 42 takes 2 kg of the 10 kg bought, at 5.000 each for 10.000 in all. After voucher 40
    // is gone these movements remain and have to be worked out again.
    if (otherStock) {
        QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct) VALUES "
                                          "(42, '10/01/2026', '20260110', 'Phiếu xuất', 'PX 1')"));
        QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Tendoituongco, "
                                          "TenVTTS, MasoVTTS, Donvitinh, soluong, dongia, StrDongia, Sotienvnd) VALUES "
                                          "(42, 1, '6612', '1521', 'Kho A', 'Giấy', 'M1', 'kg', 2000, 5000000, '5.000', "
                                          "10000000)"));
        QVERIFY(GhivattuHH(tc(), 42, app().Niendo));
    }
    QString message;
    // Must come before the trigger is created; otherwise this delete itself could run into it.
    if (before)
        QVERIFY2(remove(before, &message), qPrintable(message));
    QVERIFY(DataSetFixture::run(assetFile ? vtts() : tc(), trigger));
    // Taken after the first delete and after the trigger, so that the only thing that could change
    // the files from here on is the delete under test.
    const QStringList files = DataSetFixture::snapshot({&tc(), &vtts()});
    // Emptied so that the text checked below can only come from the failing delete.
    message.clear();
    QVERIFY(!remove(voucher, &message));
    QVERIFY(!message.isEmpty());
    // Both files are compared, because a failure in one must also undo what was already done in
    // the other.
    QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), files);
}

// The payment order has the same id 41 as a voucher. Only the order and its line may go; the
// voucher of that number and both summary rows have to stay.
void TestXoachungtu::paymentOrder()
{
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO UNC (id, loaict, sohieuct) VALUES (41, 'Lập phiếu UNC', 'UNC 1')"));
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietUNC (idct, chitietctid) VALUES (41, 1)"));
    QString message;
    QVERIFY2(remove(41, &message, true), qPrintable(message));
    QCOMPARE(count(tc(), "SELECT count(*) FROM UNC"), 0);
    QCOMPARE(count(tc(), "SELECT count(*) FROM chitietUNC"), 0);
    QCOMPARE(count(tc(), "SELECT count(*) FROM tonghopchitietct"), 2);
    QCOMPARE(count(tc(), "SELECT count(*) FROM chungtu"), 2);
}

void TestXoachungtu::lineQuestion()
{
    // The account is shown without its surrounding blanks, and the description is cut after 20
    // characters, here in the middle of a word, and followed by dots.
    QCOMPARE(Cauhoixoadong(" 6612 ", "1111", "Chi tiền mua văn phòng phẩm tháng 3", "1.500.000", false),
             QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n(6612, 1111, Chi tiền mua văn phò..., "
                            "1.500.000 đồng)"));
    // The last argument says that the line is an asset posting, which puts a warning in front of
    // the question.
    QVERIFY(Cauhoixoadong("2111", "1111", "x", "1", true).startsWith(QStringLiteral("Dòng này là bút toán tăng giảm TS. ")));
    // The list starts with the debit and credit accounts and ends with the link text and the kind.
    // An asset account alone is not enough: with either of the last two empty, the line does not
    // count as an asset line.
    QVERIFY(isAssetLine({"2111", "1111", "K-0001", "", "41-10002", "ĐC tăng nguyên giá"}));
    QVERIFY(!isAssetLine({"2111", "1111", "K-0001", "", "", "ĐC tăng nguyên giá"}));
    QVERIFY(isAssetLine({"466", "2141", "K-0001", "", "41-1", "Ghi tăng hao mòn"}));
    QVERIFY(!isAssetLine({"466", "2141", "K-0001", "", "41-1", ""}));
}

void TestXoachungtu::savedLineDeletion()
{
    QString error;
    // Attaching the asset file to the finance connection lets one transaction cover both, so a
    // save that fails later can take back the asset changes too.
    QVERIFY(tc().attach(app().FileVTTS, "vtts"));
    // Applied by the save inside its transaction; a rollback undoes it.
    QVERIFY(tc().begin());
    // A key that matches no row is passed over and does not make the call fail.
    QVERIFY2(Xoabuttoantaisan(tc(), "vtts", {"41-10002", "no-such-key"}, &error), qPrintable(error));
    // Read on the same connection, inside the open transaction, where the change is already
    // visible.
    QCOMPARE(tc().scalar("SELECT Nguyengia FROM vtts.TSCD WHERE id = 1").toLongLong(), 1000000);
    QVERIFY(tc().rollback());
    // Read through the asset database's own handle: after the rollback the cost is 1.500 again.
    QCOMPARE(vtts().scalar("SELECT Nguyengia FROM TSCD WHERE id = 1").toLongLong(), 1500000);
    // The same call without a transaction around it takes effect at once.
    QVERIFY(Xoabuttoantaisan(tc(), "vtts", {"41-10002"}, &error));
    // Has to wait until no transaction is open, since SQLite does not detach a database inside
    // one.
    QVERIFY(tc().detach("vtts"));
    QCOMPARE(vtts().scalar("SELECT Nguyengia FROM TSCD WHERE id = 1").toLongLong(), 1000000);
    QCOMPARE(count(vtts(), "SELECT count(*) FROM chitietNGHM WHERE linkCTTS = '41-10002'"), 0);
}

void TestXoachungtu::lineOfNoCardKeepsTheRowItsTextNames_data()
{
    // Voucher 44's line carries the link text of the desk's purchase row,
    // but no card is linked to it (as a line waiting for its card): its
    // kind and accounts.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("co");
    // The three kinds reach different accounts: depreciation credits 214, a sale credits 211 and a
    // purchase debits it. In each case the desk's row must be left alone.
    QTest::newRow("depreciation") << "Ghi tăng hao mòn" << "4661" << "2141";
    QTest::newRow("sale") << "ĐC giảm số lượng" << "1111" << "2111";
    QTest::newRow("purchase") << "Ghi tăng TS" << "2111" << "1111";
}

// The link text by itself does not make a history row belong to a voucher: the line must also be
// linked to the card by its link number. Deleting by text alone would take away the desk's
// purchase along with voucher 44.
void TestXoachungtu::lineOfNoCardKeepsTheRowItsTextNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, no);
    QFETCH(QString, co);
    // Voucher 43 bought a desk (card 2, link number 10002).
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct) VALUES "
                                      "(43, '02/03/2026', '20260302', 'Phiếu chi', 'PC 43'), "
                                      "(44, '03/03/2026', '20260303', 'Phiếu chi', 'PC 44')"));
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, TenVTTS, MasoVTTS, soluong, "
                                      "Sotienvnd, linkCTTS, LoaibuttoanTS, IDTSCD) VALUES "
                                      "(43, 1, '2111', '1111', 'Bàn', 'K-0002', 1000, 2000000, '43-10003', 'Ghi tăng TS', 10002)"));
    // Same link text as the line of voucher 43, but 0 in IDTSCD, so this line is linked to no
    // card.
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, TenVTTS, MasoVTTS, soluong, "
                                      "Sotienvnd, linkCTTS, LoaibuttoanTS, IDTSCD) VALUES "
                                      "(44, 1, ?, ?, 'Bàn', 'K-0002', 0, 300000, '43-10003', ?, 0)",
                                {no, co, kind}));
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, MaloaiTS, SoTS, IDCTtang) VALUES (2, 'Bàn', 'K', 2, 10002)"));
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, linkCTTS, sohieuct, ngayct, ngayctchuan, "
                                        "LoaichitietNGHM, soluongtang, Dongiatang, Nguyengiatang) VALUES "
                                        "(2, '43-10003', 'PC 43', '02/03/2026', '20260302', 'Ghi tăng TS', 1000, 2000000, "
                                        "2000000)"));
    QCOMPARE(TinhlaiTSCD(vtts(), 2).status, AssetRecompute::Ok);
    QString message;
    // With this voucher the accounts are 300 away from the cards; without it they agree (for 211,
    // 1.500 + 2.000 = 3.500). The delete therefore has no reason to be refused.
    QVERIFY2(remove(44, &message), qPrintable(message));
    QCOMPARE(count(tc(), "SELECT count(*) FROM chungtu WHERE id = 44"), 0);
    // The desk keeps its purchase, the machine its figures.
    QCOMPARE(count(vtts(), "SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 2 AND linkCTTS = '43-10003'"), 1);
    // One unit at 2.000, as bought: the desk was neither emptied nor recomputed to other figures.
    QCOMPARE(vtts().scalar("SELECT soluong FROM TSCD WHERE id = 2").toLongLong(), 1000);
    QCOMPARE(vtts().scalar("SELECT Nguyengia FROM TSCD WHERE id = 2").toLongLong(), 2000000);
    QCOMPARE(vtts().scalar("SELECT Nguyengia FROM TSCD WHERE id = 1").toLongLong(), 1500000);
    // The desk's own purchase still takes its row and card away.
    QVERIFY2(remove(43, &message), qPrintable(message));
    QCOMPARE(count(vtts(), "SELECT count(*) FROM TSCD WHERE id = 2"), 0);
}

void TestXoachungtu::purchaseOfNoCardDeleteKeepsTheRegister_data()
{
    // A cupboard's card entered in the asset window (or brought in with a
    // link number no line carries), bought by PC 45 whose 211 line is
    // linked to no card: the card's key, what PC 45 posts, and whether the
    // register equals the accounts before the delete.
    QTest::addColumn<qint64>("key");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("rowLink");   // the link text its purchase row carries
    // The accounts hold 1.500 + 4.000 = 5.500 on 211 and the cards the same. Deleting the voucher
    // would leave 1.500 against 5.500, so it is refused.
    QTest::newRow("card entered by hand") << qint64(0) << qint64(4000000) << true << QString();
    QTest::newRow("card with a link number of no line") << qint64(30003) << qint64(4000000) << true << QString();
    // With 5.000 posted, 211 stands at 6.500 against 5.500 on the cards. The two differ before the
    // delete, so the delete is not what breaks them and goes through.
    QTest::newRow("register apart already") << qint64(0) << qint64(5000000) << false << QString();
    // Its link number dropped, as data from before links: the row keeps the
    // voucher's link text, yet no line of it is linked to the card.
    QTest::newRow("card unlinked, its row with the voucher's link text")
        << qint64(0) << qint64(4000000) << true << QStringLiteral("45-10004");
}

// A voucher whose 211 line is linked to no card may have a card entered separately. The delete
// then cannot take that card along, so it is refused if it would make equal books unequal.
void TestXoachungtu::purchaseOfNoCardDeleteKeepsTheRegister()
{
    QFETCH(qint64, key);
    QFETCH(qint64, amount);
    QFETCH(bool, refused);
    QFETCH(QString, rowLink);
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct) VALUES "
                                      "(45, '10/03/2026', '20260310', 'Phiếu chi', 'PC 45')"));
    // The line has no link text, no kind and no link number; only its account shows that it
    // concerns an asset.
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd) "
                                      "VALUES (45, 1, '2111', '1111', 'Mua tủ', ?)",
                                {amount}));
    // The key goes into the card's link number: 0 for a card with no link, 30003 for one that no
    // voucher line carries.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, sohieuts, MaloaiTS, SoTS, IDCTtang) VALUES "
                                        "(3, 'Tủ', 'K-0003', 'K', 3, ?)",
                                {key}));
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, "
                                        "soluongtang, Dongiatang, Nguyengiatang, linkCTTS, sohieuct) VALUES (3, '10/03/2026', "
                                        "'20260310', 'Ghi tăng TS', 1000, 4000000, 4000000, ?, 'PC 45')",
                                {rowLink}));
    QCOMPARE(TinhlaiTSCD(vtts(), 3).status, AssetRecompute::Ok);
    const QStringList files = DataSetFixture::snapshot({&tc(), &vtts()});
    QString message;
    QCOMPARE(remove(45, &message), !refused);
    // The books were apart already: the delete succeeds without a message, and the checks of the
    // refusal do not apply.
    if (!refused) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
        return;
    }
    // The message gives the year, both totals as they would be after the delete, and what to do
    // first. Its 1.500 and 5.500 are the stored 1500000 and 5500000.
    QCOMPARE(message, QStringLiteral("Không xoá được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản.\n"
                                     "Các dòng tài khoản 211 (213, 005), 214 của chứng từ này không liên kết với thẻ tài sản "
                                     "nào: xoá chứng từ thì cuối năm 2026 tài khoản 211 (213, 005) là 1.500 mà nguyên giá "
                                     "các thẻ tài sản cộng lại là 5.500 (nay hai số này bằng nhau).\n"
                                     "Cần xoá trước thẻ của tài sản mà chứng từ này đã ghi (hoặc sửa các dòng chi tiết của "
                                     "thẻ cho khớp với tài khoản) trong cửa sổ tài sản, rồi xoá chứng từ này."));
    QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), files);
    // The way out as written: the card goes in the asset window, then the voucher.
    QString error, why;
    // Following the advice removes the reason for the refusal: with the cupboard's card gone, the
    // cards stand at 1.500, the sum 211 will have after the delete.
    QVERIFY2(XoaTSCD(vtts(), 3, &error, &why), qPrintable(error + why));
    QVERIFY2(remove(45, &message), qPrintable(message));
    QCOMPARE(count(tc(), "SELECT count(*) FROM chungtu WHERE id = 45"), 0);
    // Debits less credits on 211 must equal the cost of all cards. total() gives 0 where there are
    // no rows, while sum() would give NULL.
    QCOMPARE(vtts().scalar("SELECT total(Nguyengia) FROM TSCD").toLongLong(),
             tc().scalar("SELECT total(Sotienvnd) FROM chitietct WHERE Matkno LIKE '211%'").toLongLong()
                 - tc().scalar("SELECT total(Sotienvnd) FROM chitietct WHERE Matkco LIKE '211%'").toLongLong());
}

// The 2026 table put 100 on the machine and HM 1 on 214: HM 1 deleted
// alone is refused, told to go with its table; followed (the table
// deleted, then its voucher as the question offers), the books agree.
void TestXoachungtu::tableVoucherGoesWithItsTable()
{
    // The year's table and the history row below hold the same 100 of depreciation; the voucher
    // posts it to 214 on a line without any link to the card.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO haomonTSCD (namhaomon, idtscd, sohaomonnam) VALUES ('2026', 1, 100000)"));
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, nam, LoaichitietNGHM, "
                                        "Sohaomontang) VALUES (1, '31/12/2026', '20261231', '2026', 'haomonnam', 100000)"));
    QCOMPARE(TinhlaiTSCD(vtts(), 1).status, AssetRecompute::Ok);
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct, noidunggiaodich) "
                                      "VALUES (46, '31/12/2026', '20261231', 'Chứng từ tính hao mòn TSCĐ', 'HM 1', "
                                      "'Tính hao mòn TSCĐ năm 2026')"));
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Sotienvnd) VALUES "
                                      "(46, 1, '466', '2141', 100000)"));
    const QStringList files = DataSetFixture::snapshot({&tc(), &vtts()});
    QString message;
    QVERIFY(!remove(46, &message));
    // Without the voucher 214 would be 0 while the card still shows 100. As the voucher is the one
    // made for the yearly table, the advice is to delete that table and not a card.
    QCOMPARE(message, QStringLiteral("Không xoá được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản.\n"
                                     "Các dòng tài khoản 211 (213, 005), 214 của chứng từ này không liên kết với thẻ tài sản "
                                     "nào: xoá chứng từ thì cuối năm 2026 tài khoản 214 là 0 mà hao mòn luỹ kế các thẻ tài "
                                     "sản cộng lại là 100 (nay hai số này bằng nhau).\n"
                                     "Đây là chứng từ tính hao mòn của bảng hao mòn năm 2026. Cần xoá bảng hao mòn năm 2026 "
                                     "trước (trong cửa sổ tài sản), trả lời \"có\" khi được hỏi có xoá chứng từ tính hao "
                                     "mòn của năm 2026 không."));
    QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), files);
    // Order as in the message: the table goes first and takes its depreciation off the card, after
    // which the voucher can go without setting the books apart.
    const DepreciationWrite table = Xoabanghaomon(vtts(), QStringLiteral("2026"));
    QVERIFY2(table.ok, qPrintable(table.error + table.refused));
    bool found = false;
    QVERIFY2(Xoachungtuhaomon(tc(), &found, &message), qPrintable(message));
    // The voucher is found from what the removed table returned, without being given its id.
    QVERIFY(found);
    QCOMPARE(count(tc(), "SELECT count(*) FROM chungtu WHERE id = 46"), 0);
    // The 100 came from the table alone, so nothing is left on the card.
    QCOMPARE(vtts().scalar("SELECT Sotienhaomonluyke FROM TSCD WHERE id = 1").toLongLong(), 0);
}

void TestXoachungtu::linesWaitingForTheirCard_data()
{
    // NK 47 buys a card not here and NK 48 sells it, each line kept by the
    // import as waiting for its card: on 211 they cancel out.
    QTest::addColumn<QString>("firstGone");
    QTest::addColumn<QString>("keptAs");   // the amount the import kept both lines with, as their records name them
    QTest::addColumn<bool>("sale");        // NK 48 is there
    QTest::addColumn<bool>("handCard");    // a card typed by hand holds NK 47's purchase
    QTest::addColumn<bool>("deleted");
    // The purchase debits 211 with 3.000 and the sale credits it with 3.000. Deleting one alone
    // shifts the account by 3.000, yet it is allowed because both lines are recorded as waiting
    // for a card.
    QTest::newRow("the sale first") << "NK 48" << "3000000" << true << false << true;
    QTest::newRow("the purchase first") << "NK 47" << "3000000" << true << false << true;
    // Records of the lines as they were before an edit name no line here.
    QTest::newRow("both changed since") << "NK 48" << "2000000" << true << false << false;
    // Kept before the import recorded its waiting lines.
    QTest::newRow("no records, the sale first") << "NK 48" << QString() << true << false << true;
    // Without records the two lines are still recognised by their sum on 211, which is 0,
    // whichever of them goes first.
    QTest::newRow("no records, the purchase first") << "NK 47" << QString() << true << false << true;
    // Alone, the purchase may be what a card typed here by hand holds.
    QTest::newRow("no records, a card typed by hand") << "NK 47" << QString() << false << true << false;
}

// The import's note says to delete the vouchers waiting for a card and
// import again: either goes first; a line changed since it was kept is
// judged as any line of no card, and so are lines of no record unless
// together they post nothing to the accounts.
void TestXoachungtu::linesWaitingForTheirCard()
{
    QFETCH(QString, firstGone);
    QFETCH(QString, keptAs);
    QFETCH(bool, sale);
    QFETCH(bool, handCard);
    QFETCH(bool, deleted);
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chungtu (id, ngayct, ngayctchuan, loaict, sohieuct) VALUES "
                                      "(47, '10/03/2026', '20260310', 'Phiếu kế toán', 'NK 47'), "
                                      "(48, '20/03/2026', '20260320', 'Phiếu kế toán', 'NK 48')"));
    // Each line has its own link text and a kind but no IDTSCD: it is an asset line whose card is
    // not in the register.
    QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Sotienvnd, linkCTTS, "
                                      "LoaibuttoanTS) VALUES (47, 1, '2111', '3311', 3000000, '47-30005', 'Ghi tăng TS'), "
                                      "(48, 1, '8111', '2111', 3000000, '48-30006', 'Ghi giảm GT còn lại')"));
    // Removes only the line and leaves the header of NK 48, so NK 47 stands alone on 211 with
    // nothing to cancel it.
    if (!sale)
        QVERIFY(DataSetFixture::run(tc(), "DELETE FROM chitietct WHERE idct = 48"));
    // The hand-typed card costs 3.000, so cards and account both come to 4.500. Deleting NK 47
    // would leave 1.500 on the account against 4.500 on the cards, which is why this case is
    // refused.
    if (handCard) {
        QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, sohieuts, MaloaiTS, SoTS) VALUES (3, 'Tủ', 'K-0003', "
                                            "'K', 3)"));
        QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, soluongtang, "
                                            "Dongiatang, Nguyengiatang) VALUES (3, '10/03/2026', '20260310', 'Ghi tăng TS', 1000, "
                                            "3000000, 3000000)"));
        QCOMPARE(TinhlaiTSCD(vtts(), 3).status, AssetRecompute::Ok);
    }
    // The table of waiting lines is created only for the cases that have records; the others run
    // without the table itself.
    if (!keptAs.isEmpty()) {
        QVERIFY(DataSetFixture::run(tc(), "CREATE TABLE pendingassetlinks (tablename VARCHAR(20), idct INTEGER, chitietctid "
                                          "INTEGER, linekey TEXT, source VARCHAR(40), oldid INTEGER, card TEXT DEFAULT '', why "
                                          "TEXT DEFAULT '', looseid VARCHAR(40) DEFAULT '', PRIMARY KEY (tablename, idct, "
                                          "chitietctid, linekey))"));
        // The key is made of debit account, credit account and amount, as in 2111/3311/3000000.
        // With 2000000 it matches no present line, so the record no longer vouches for it.
        QVERIFY(DataSetFixture::run(tc(), "INSERT INTO pendingassetlinks (tablename, idct, chitietctid, linekey, oldid) VALUES "
                                          "('chitietct', 47, 1, '2111/3311/' || ?, 5), ('chitietct', 48, 1, '8111/2111/' || ?, 6)",
                                    {keptAs, keptAs}));
    }
    const qint64 first = firstGone == QLatin1String("NK 47") ? 47 : 48;
    const QStringList files = DataSetFixture::snapshot({&tc(), &vtts()});
    QString message;
    QCOMPARE(remove(first, &message), deleted);
    // The refusal must give the reason, a line linked to no card, and leave both files unchanged.
    if (!deleted) {
        QVERIFY2(message.contains(QStringLiteral("không liên kết với thẻ tài sản nào")), qPrintable(message));
        QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), files);
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    // The other voucher now stands alone with its 3.000 on 211, and it has to be deletable as
    // well, or the user would be stuck halfway.
    QVERIFY2(remove(first == 47 ? 48 : 47, &message), qPrintable(message));
    QCOMPARE(count(tc(), "SELECT count(*) FROM chungtu WHERE id IN (47, 48)"), 0);
    // Neither delete touched the machine, the only card in the register.
    QCOMPARE(vtts().scalar("SELECT total(Nguyengia) FROM TSCD").toLongLong(), 1500000);
}

// Builds a console test program; the moc output below belongs to the class declared in this source
// file.
QTEST_GUILESS_MAIN(TestXoachungtu)
#include "tst_xoachungtu.moc"
