/*
 * Drives the asset functions behind voucher entry directly, without a window, against a data set
 * built anew for each test row. A card read from the asset register fills a voucher line through
 * fillFromAsset, Khoalienketthe settles the key that joins line and card, and Hoitaisanchungtu
 * checks those joins before a save, with a scripted dialog in place of the user. Cards and their
 * history sit in the asset file, saved lines in the finance file and lines being edited in the
 * work file, so a test often has to seed two of them. Amounts and quantities are stored as
 * thousandths, while line cells hold formatted text.
 */
#include "DataSetFixture.h"
#include "FileLock.h"

#include "common/NumberText.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"
#include "vouchers/AmountCells.h"
#include "vouchers/PickFill.h"
#include "vouchers/save/AssetQuestions.h"
#include "vouchers/save/SaveRequest.h"

#include <QtTest>

// What an asset pick writes into a voucher line, the link key it gives the
// card, and the questions the save asks about lines without a card.
class TestAssetPick : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valuesByKind_data();
    void valuesByKind();
    void lastUnitsTakeTheCostLeft_data();
    void lastUnitsTakeTheCostLeft();
    void linkKey_data();
    void linkKey();
    void keyMadeMeanwhileIsKept();
    void saveQuestions_data();
    void saveQuestions();
    void linkWriteFailedIsTold_data();
    void linkWriteFailedIsTold();

private:
    // Owned by this class: created in init() and deleted in cleanup(), so rows inserted by one
    // test row don't reach the next.
    DataSetFixture *m_set = nullptr;
    // These three accessors go through app() on each call, so a test reaches the databases of the
    // current data set and holds none from an earlier one.
    Database &tc() { return app().DulieuTCCD; }
    Database &vtts() { return app().DulieuVTTS; }
    Database &work() { return app().DulieuHT; }
};

namespace {
// Answers the save's questions as told, and picks the asset given.
class ScriptedDialog : public SaveDialog {
public:
    // The same answer is given to every question, so a test needs a single question for its
    // outcome to be clear.
    bool answer = false;
    // The link key of a card (TSCD.IDCTtang), not its row id; 0 stands for a list closed without a
    // choice.
    qint64 picked = 0;
    // Keeps the question texts in order, which lets a test prove that a line with a valid card was
    // not asked about.
    QStringList asked;
    void tell(const QString &) override {}
    bool wantsToCheck(const QString &text) override { asked << text; return answer; }
    qint64 pickAsset(qint64) override { return picked; }
};
} // namespace

// Qt Test calls this before each data row, not once per function, so fixed ids such as 5 and 9 can
// be inserted again without clashing.
void TestAssetPick::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
}

void TestAssetPick::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestAssetPick::valuesByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("unit");
    // True when the fill reports AssetPickRules::Amount, false when it reports anything else.
    QTest::addColumn<bool>("rules");
    // The price is derived from the amount and cut to two decimals: 10.000.000 / 3 = 3.333.333,33.
    // This kind also puts the card's department in the unit cell.
    QTest::newRow("remaining value, 3 units") << "Ghi giảm GT còn lại" << "3" << "10.000.000" << "3.333.333,33"
                                              << "Văn phòng" << true;
    QTest::newRow("remaining value, whole") << "Ghi giảm GT còn lại" << "3" << "12.000.000" << "4.000.000"
                                            << "Văn phòng" << true;
    // The price is again amount over quantity, 1.500.000 / 2 = 750.000, but the unit cell stays
    // empty although the card has a department.
    QTest::newRow("depreciation") << "Ghi tăng hao mòn" << "2" << "1.500.000" << "750.000" << "" << true;
    // With no quantity there is nothing to divide by, and the price cell is expected to hold the
    // text S instead of a number.
    QTest::newRow("empty quantity") << "Ghi giảm hao mòn" << "" << "1.500.000" << "S" << "" << true;
    // Here the card's own price of 9.000 stays; dividing would have given 6.666.667 / 2 =
    // 3.333.333,5.
    QTest::newRow("decrease of quantity: the cost left") << "ĐC giảm số lượng" << "2" << "6.666.667" << "9.000" << ""
                                                         << true;
    QTest::newRow("other kind") << "ĐC tăng số lượng" << "3" << "" << "9.000" << "" << false;
}

void TestAssetPick::valuesByKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    QFETCH(QString, price);
    QFETCH(QString, unit);
    QFETCH(bool, rules);
    AssetPick p;
    p.tents = QStringLiteral("Máy chiếu");
    p.sohieuTS = QStringLiteral("211-0003");
    p.strsoluong = quantity;
    p.tenphongban = QStringLiteral("Văn phòng");
    // One text feeds remaining value, accumulated depreciation and cost, so a single amount column
    // serves whichever of them the kind takes.
    p.strgiatriconlai = amount;
    p.Strsotienhaomonluyke = amount;
    p.Strnguyengia = amount;
    p.strdongia = QStringLiteral("9.000");
    VoucherLine l;
    const AssetPickRules r = fillFromAsset(l, p, kind);
    QCOMPARE(r == AssetPickRules::Amount, rules);
    QCOMPARE(l.cell(LineColumn::TenVTTS), p.tents);
    QCOMPARE(l.cell(LineColumn::MasoVTTS), p.sohieuTS);
    QCOMPARE(l.cell(LineColumn::Soluong), quantity);
    QCOMPARE(l.cell(LineColumn::SotienVND), amount);
    QCOMPARE(l.cell(LineColumn::Dongia), price);
    QCOMPARE(l.cell(LineColumn::Donvico), unit);
}

// A card bought for a cost, its units taken off by decrease-of-quantity
// lines picked from the card: each sale of some units at the quantity
// typed times the card's price, the last units at the cost the card has
// left. What the lines take off account 211 and the card both end at 0.
void TestAssetPick::lastUnitsTakeTheCostLeft_data()
{
    QTest::addColumn<int>("units");
    // In whole currency units; the test multiplies by 1000 wherever it writes to or compares with
    // stored values.
    QTest::addColumn<qint64>("cost");
    // Units per sale, in order. They must add up to the units bought, or the final check for zero
    // can't hold.
    QTest::addColumn<QList<int>>("sales");
    QTest::addColumn<QStringList>("amounts");
    // 10.000.000 - 3.333.333 = 6.666.667, not 2 x 3.333.333.
    QTest::newRow("3 for 10.000.000, 1 then the last 2") << 3 << qint64(10000000) << QList<int>{1, 2}
                                                         << QStringList{"3.333.333", "6.666.667"};
    // Selling everything at once never goes through the price, so no rounding can enter: the
    // amount is the cost itself.
    QTest::newRow("3 for 10.000.000 at once") << 3 << qint64(10000000) << QList<int>{3} << QStringList{"10.000.000"};
    QTest::newRow("2 for 20.000.000, one by one") << 2 << qint64(20000000) << QList<int>{1, 1}
                                                  << QStringList{"10.000.000", "10.000.000"};
}

void TestAssetPick::lastUnitsTakeTheCostLeft()
{
    QFETCH(int, units);
    QFETCH(qint64, cost);
    QFETCH(QList<int>, sales);
    QFETCH(QStringList, amounts);
    const QString kind = QStringLiteral("ĐC giảm số lượng");
    // The card starts without quantity or cost; both come from its history once TinhlaiTSCD has
    // run.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, sohieuts, IDCTtang) VALUES (9, 'Máy in', "
                                        "'211-0009', 90001)"));
    // For 3 units at 10.000.000 this stores quantity 3000, price 3333333333 (3.333.333,333) and
    // cost 10000000000. The price is rounded, so three times the price is not exactly the cost.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, "
                                        "soluongtang, dongiatang, nguyengiatang) VALUES (9, '02/01/2026', '20260102', 'Ghi tăng TS', ?, ?, ?)",
                                {qint64(units) * 1000, qRound64(double(cost) * 1000.0 / units), cost * 1000}));
    // Must run before the first pick, which reads quantity and cost from the card row and not from
    // the history.
    QCOMPARE(int(TinhlaiTSCD(vtts(), 9).status), int(AssetRecompute::Ok));
    qint64 account211 = cost * 1000;
    int left = units;
    QStringList taken;
    for (int i = 0; i < sales.size(); ++i) {
        // Read again on each round, because the previous sale and recompute have changed what the
        // card has left.
        const Recordset card = Recordset::fromQuery(vtts(), QStringLiteral("SELECT * FROM tscd WHERE id = 9"));
        VoucherLine l;
        fillFromAsset(l, AssetPick::fromRecordset(card), kind);
        QCOMPARE(l.cell(LineColumn::Soluong), QString::number(left));
        // Only a partial sale is retyped. Selling 1 of 3 recomputes the amount as 1 x
        // 3.333.333,333, shown as 3.333.333; the last 2 keep the 6.666.667 that the pick proposed.
        if (sales[i] < left) {
            // Fewer units typed than the pick proposes.
            l.cell(LineColumn::Soluong) = QString::number(sales[i]);
            amountCompute(l, int(LineColumn::Soluong), false);
        }
        taken << l.cell(LineColumn::SotienVND);
        // Subtracts the amount as the cell shows it, since that rounded figure is what the line
        // posts: 10000000000 - 3333333000 - 6666667000 = 0.
        account211 -= wholeThousandths(l.cell(LineColumn::SotienVND));
        left -= sales[i];
        // Posts the sale to the card's history with the line's own amount, so card and account are
        // reduced by the same figure. The date pattern has room for one digit, which limits a row
        // to nine sales.
        QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, "
                                            "soluonggiam, nguyengiagiam) VALUES (9, ?, ?, ?, ?, ?)",
                                    {QStringLiteral("0%1/02/2026").arg(i + 1), QStringLiteral("2026020%1").arg(i + 1),
                                     kind, qint64(sales[i]) * 1000, wholeThousandths(l.cell(LineColumn::SotienVND))}));
        // Without this the next pick would still propose the quantity and cost from before the
        // sale.
        QCOMPARE(int(TinhlaiTSCD(vtts(), 9).status), int(AssetRecompute::Ok));
    }
    QCOMPARE(taken, amounts);
    QCOMPARE(account211, qint64(0));
    // Both must be zero: a remainder in cost with no units left would mean that rounding had
    // stayed on the card.
    QCOMPARE(vtts().scalar(QStringLiteral("SELECT soluong || '|' || nguyengia FROM tscd WHERE id = 9")).toString(),
             QStringLiteral("0|0"));
}

// A card's own key is kept when voucher entry made it or a voucher line
// carries it, this year's or an earlier year's (the card's history holds a
// row that line posted); else the pick makes one: the last five digits of
// the line's voucher id and the minutes and seconds, five digits or more.
void TestAssetPick::linkKey_data()
{
    QTest::addColumn<qint64>("cardKey");
    QTest::addColumn<QList<qint64>>("otherCards");
    QTest::addColumn<QList<qint64>>("lineKeys");
    QTest::addColumn<QString>("history");   // a history row of the card under its key: "voucher", "typed" or none
    QTest::addColumn<qint64>("idct");
    QTest::addColumn<qint64>("expected");
    // Voucher id 57 followed by 4209 gives 574209.
    QTest::newRow("no key") << qint64(0) << QList<qint64>{} << QList<qint64>{} << "" << qint64(57) << qint64(574209);
    QTest::newRow("made by vouchers") << qint64(123456) << QList<qint64>{} << QList<qint64>{} << "" << qint64(57)
                                      << qint64(123456);
    // A key below five digits is not enough by itself: 1234 stays only because a voucher line
    // refers to it, and replacing it would cut that line off from its card.
    QTest::newRow("short key a line carries") << qint64(1234) << QList<qint64>{} << QList<qint64>{1234} << ""
                                              << qint64(57) << qint64(1234);
    QTest::newRow("short key no line carries") << qint64(1234) << QList<qint64>{} << QList<qint64>{} << ""
                                               << qint64(57) << qint64(574209);
    // The finance file has no line with key 1 here; the card's history alone shows that the key is
    // in use.
    QTest::newRow("short key a line of an earlier year carries") << qint64(1) << QList<qint64>{} << QList<qint64>{}
                                                                  << "voucher" << qint64(57) << qint64(1);
    QTest::newRow("short key only a row typed in the register holds")
        << qint64(1) << QList<qint64>{} << QList<qint64>{} << "typed" << qint64(57) << qint64(574209);
    // Cards and lines are both searched for a free key: 574209 belongs to another card and 574210
    // to a line, so counting up ends at 574211.
    QTest::newRow("taken by a card and a line") << qint64(0) << QList<qint64>{574209} << QList<qint64>{574210} << ""
                                                << qint64(57) << qint64(574211);
    // 100000 -> 00000, then 4209: 4209, raised to five digits.
    QTest::newRow("voucher id ending in zeros") << qint64(0) << QList<qint64>{} << QList<qint64>{} << ""
                                                << qint64(100000) << qint64(14209);
}

void TestAssetPick::linkKey()
{
    QFETCH(qint64, cardKey);
    QFETCH(QList<qint64>, otherCards);
    QFETCH(QList<qint64>, lineKeys);
    QFETCH(QString, history);
    QFETCH(qint64, idct);
    QFETCH(qint64, expected);
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, IDCTtang) VALUES (5, 'Máy chiếu', ?)", {cardKey}));
    for (qint64 k : otherCards)
        QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (tents, IDCTtang) VALUES ('Khác', ?)", {k}));
    // These keys go into the finance file, whereas the cards above are in the asset file; a key
    // has to be checked against both.
    for (qint64 k : lineKeys)
        QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietct (idct, chitietctid, IDTSCD) VALUES (9, 1, ?)", {k}));
    // Both sorts of row sit under the card's key and differ only in linkCTTS: filled for a row
    // posted by a voucher line, empty for one typed in the register.
    if (!history.isEmpty())
        QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, idct, linkCTTS, nam, LoaichitietNGHM) "
                                            "VALUES (5, ?, ?, '2025', 'Ghi tăng TS')",
                                    {cardKey, history == QLatin1String("voucher") ? QStringLiteral("3-12011") : QString("")}));
    AssetPick p;
    p.id = 5;
    p.IDCTtang = cardKey;
    QString error;
    // The time is passed in as 4209 rather than read from the clock, which makes the expected keys
    // fixed.
    const qint64 key = Khoalienketthe(tc(), vtts(), p, idct, 4209, &error);
    QCOMPARE(key, expected);
    // The returned key must also be on the card, otherwise the line would carry a key that leads
    // to no card.
    QCOMPARE(vtts().scalar(QStringLiteral("SELECT IDCTtang FROM TSCD WHERE id = 5")).toLongLong(), expected);
}

// The list showed the card without a key; another machine has keyed it
// since: the pick takes that key and leaves it on the card.
void TestAssetPick::keyMadeMeanwhileIsKept()
{
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, IDCTtang) VALUES (5, 'Máy chiếu', 0)"));
    // A second connection to the same file plays the other machine, so its update bypasses the
    // connection used by the pick.
    Database other;
    QVERIFY(other.open(app().FileVTTS));
    QVERIFY(DataSetFixture::run(other, "UPDATE TSCD SET IDCTtang = 731507 WHERE id = 5"));
    // IDCTtang is left unset, as in a list loaded before the other machine's update; the function
    // has to look at the stored card and not trust the pick.
    AssetPick p;
    p.id = 5;
    QString error;
    QCOMPARE(Khoalienketthe(tc(), vtts(), p, 57, 4209, &error), qint64(731507));
    QCOMPARE(error, QString());
    QCOMPARE(vtts().scalar(QStringLiteral("SELECT IDCTtang FROM TSCD WHERE id = 5")).toLongLong(), qint64(731507));
}

void TestAssetPick::saveQuestions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("idloaitien");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<qint64>("picked");
    // True when the save must stop, which shows as a non-empty message from Hoitaisanchungtu.
    QTest::addColumn<bool>("refused");
    QTest::addColumn<qint64>("idtscd");
    QTest::addColumn<qint64>("mark");
    // Answering no refuses the save and leaves key 777 and the mark untouched.
    QTest::newRow("decrease, no") << "Ghi giảm GT còn lại" << qint64(0) << false << qint64(0) << true << qint64(777)
                                  << qint64(0);
    // Agreeing to choose and then choosing nothing counts as a refusal too, with the line
    // unchanged.
    QTest::newRow("decrease, nothing chosen") << "Ghi giảm GT còn lại" << qint64(0) << true << qint64(0) << true
                                              << qint64(777) << qint64(0);
    // The chosen card's key replaces 777, and the line's IDloaitien becomes 9999.
    QTest::newRow("decrease, chosen") << "Ghi giảm GT còn lại" << qint64(0) << true << qint64(880001) << false
                                      << qint64(880001) << qint64(9999);
    // For an increase no card is picked: the key is reset to 0 and the mark 6666 stays.
    QTest::newRow("increase, made again") << "Ghi tăng TS" << qint64(6666) << true << qint64(0) << false << qint64(0)
                                          << qint64(6666);
    QTest::newRow("increase, not made") << "Ghi tăng TS" << qint64(6666) << false << qint64(0) << true << qint64(777)
                                        << qint64(6666);
}

void TestAssetPick::saveQuestions()
{
    QFETCH(QString, kind);
    QFETCH(qint64, idloaitien);
    QFETCH(bool, answer);
    QFETCH(qint64, picked);
    QFETCH(bool, refused);
    QFETCH(qint64, idtscd);
    QFETCH(qint64, mark);
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (tents, IDCTtang) VALUES ('Máy in', 880001)"));
    QVERIFY(DataSetFixture::run(work(), "DELETE FROM chitietcttemp"));
    QVERIFY(DataSetFixture::run(work(), "INSERT INTO chitietcttemp (chitietctid, Matkno, Matkco, LoaibuttoanTS, TenVTTS,"
                                        " MasoVTTS, IDTSCD, IDloaitien) VALUES (1, '466', '211', 'Ghi giảm GT còn lại',"
                                        " 'Máy in', 'K-0001', 880001, 0)"));
    QVERIFY(DataSetFixture::run(work(), "INSERT INTO chitietcttemp (chitietctid, Matkno, Matkco, LoaibuttoanTS, TenVTTS,"
                                        " MasoVTTS, IDTSCD, IDloaitien) VALUES (2, '211', '111', ?, 'Máy cũ', 'K-0009',"
                                        " 777, ?)",
                                {kind, idloaitien}));
    ScriptedDialog d;
    d.answer = answer;
    d.picked = picked;
    const QString message = Hoitaisanchungtu(work(), vtts(), app().DulieuHTTK, d, 60);
    QCOMPARE(d.asked.size(), 1);
    QCOMPARE(!message.isEmpty(), refused);
    // The message has to name the line by number, item name and item code, so the user can find it
    // in the voucher.
    if (refused)
        QVERIFY2(message.contains(QStringLiteral("Dòng 2 (Máy cũ K-0009)")), qPrintable(message));
    QCOMPARE(work().scalar(QStringLiteral("SELECT IDTSCD FROM chitietcttemp WHERE chitietctid = 2")).toLongLong(), idtscd);
    QCOMPARE(work().scalar(QStringLiteral("SELECT IDloaitien FROM chitietcttemp WHERE chitietctid = 2")).toLongLong(), mark);
}

void TestAssetPick::linkWriteFailedIsTold_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("idloaitien");
    QTest::addColumn<qint64>("idtscd");
    QTest::newRow("decrease, card chosen") << "Ghi giảm GT còn lại" << qint64(0) << qint64(880001);
    QTest::newRow("increase, made again") << "Ghi tăng TS" << qint64(6666) << qint64(0);
}

// The answer's write to the line refused (a second program holds the work
// file): told as a write that failed, the line as it was; asked again once
// the file is free, it goes in.
void TestAssetPick::linkWriteFailedIsTold()
{
    QFETCH(QString, kind);
    QFETCH(qint64, idloaitien);
    QFETCH(qint64, idtscd);
    // The card is in the asset file, which stays unlocked, so it can still be looked up while
    // writes to the work file are refused.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (tents, sohieuts, IDCTtang) VALUES ('Máy in', 'K-0001', 880001)"));
    QVERIFY(DataSetFixture::run(work(), "DELETE FROM chitietcttemp"));
    QVERIFY(DataSetFixture::run(work(), "INSERT INTO chitietcttemp (chitietctid, Matkno, Matkco, LoaibuttoanTS, TenVTTS,"
                                        " MasoVTTS, IDTSCD, IDloaitien) VALUES (2, '211', '111', ?, 'Máy cũ', 'K-0009',"
                                        " 777, ?)",
                                {kind, idloaitien}));
    ScriptedDialog d;
    d.answer = true;
    // Used by the decrease row only; the increase row expects key 0, so this card must not end up
    // on its line.
    d.picked = 880001;
    // Reads the name together with the key, so a write that went through for just one of them
    // would show. No filter is needed, as the table holds a single line.
    const auto line = [this] {
        return work().scalar(QStringLiteral("SELECT IDTSCD || '/' || TenVTTS FROM chitietcttemp")).toString();
    };
    {
        // The lock lasts until the end of this block; the retry below depends on its release
        // there.
        FileLock other(work().path(), FileLock::Write);
        QVERIFY2(other.isHeld(), qPrintable(other.error()));
        const QString message = Hoitaisanchungtu(work(), vtts(), app().DulieuHTTK, d, 60);
        // The prefix tells a failed write apart from the refusal given when a line is left without
        // a card.
        QVERIFY2(message.startsWith(QStringLiteral("Không ghi được chứng từ: ")), qPrintable(message));
    }
    QCOMPARE(line(), QStringLiteral("777/Máy cũ"));
    // The same call with the same answers now returns an empty message, so the failed attempt left
    // nothing behind that blocks a second save.
    QCOMPARE(Hoitaisanchungtu(work(), vtts(), app().DulieuHTTK, d, 60), QString());
    QCOMPARE(work().scalar(QStringLiteral("SELECT IDTSCD FROM chitietcttemp")).toLongLong(), idtscd);
}

QTEST_MAIN(TestAssetPick)
#include "tst_assetpick.moc"
