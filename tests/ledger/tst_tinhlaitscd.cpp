/*
 * Checks the recomputation of an asset's figures by writing raw history rows, running TinhlaiTSCD
 * on the asset, and reading back both the rows and the card. Every test starts on its own data
 * set: init() builds it, card() adds a bare TSCD row, hist() adds chitietNGHM rows for it, and
 * only then is the recompute called. Quantities, prices and amounts are stored in thousandths, so
 * 1000 is one unit and 1000000 is an amount of 1.000. Further tests cover the recompute of all
 * assets in one go, the yearly table, new asset numbers and new link keys.
 */
#include "DataSetFixture.h"

#include "common/NumberText.h"
#include "ledger/AssetPostings.h"
#include "ledger/TinhlaiTSCD.h"
#include "ledger/TinhtanggiamTSCD.h"
#include "session/AppState.h"

#include <QtTest>

// Asset recomputation from its history, the yearly figures, numbering.
class TestTinhlaiTSCD : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each data
    // row, so no row sees what an earlier one wrote.
    void init();
    void cleanup();
    void decreaseToZeroWritesOff();
    void openingDepreciationBeforeUnits();
    void costAdjustment();
    void saleTakesNoMoreThanTheCostHeld();
    void unitPriceUnrounded_data();
    void unitPriceUnrounded();
    void secondPurchaseUnnamedDecreases();
    void negativeQuantityStops();
    void checkMarks();
    void checkStopsWhereTheQuantityFallsBelowZero();
    void separatorsAloneAreNoDate();
    void allAssetsMatchOneByOne();
    void yearlyFigures();
    void numbering_data();
    void numbering();
    void linkKeysNeverCollide();

private:
    // Owned here: created in init(), deleted in cleanup(). The databases are reached through
    // app(), not through this pointer.
    DataSetFixture *m_set = nullptr;
    Database &vtts() { return app().DulieuVTTS; }
    void card(qint64 id);
    // date, kind, qty in, unit price up, qty out, depreciation up, cost up (stored thousandths)
    void hist(qint64 asset, const QString &date, const QString &kind, qint64 slt, qint64 dgt, qint64 slg,
              qint64 hmt = 0, qint64 ngt = 0, const QString &no = QStringLiteral("CT"));
    // The column name is pasted into the SQL because a name cannot be bound as a parameter; only
    // the id is bound. Pass plain column names written in the test itself.
    QVariant cardValue(qint64 id, const char *column)
    {
        return vtts().scalar(QStringLiteral("SELECT %1 FROM TSCD WHERE id = ?").arg(QLatin1String(column)), {id});
    }
};

void TestTinhlaiTSCD::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
}

void TestTinhlaiTSCD::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

// Gives only the id and the name, so the figures a test later reads from the card have to come
// from the recompute. A QVERIFY that fails in a helper records the failure but returns from the
// helper alone; the calling test runs on.
void TestTinhlaiTSCD::card(qint64 id)
{
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents) VALUES (?, 'Máy')", {id}));
}

// Leaves the sortable date ngayctchuan empty, so the recompute has to derive it from the shown
// date. There is no parameter for Nguyengiagiam; a test that needs a cost decrease sets it by an
// UPDATE afterwards.
void TestTinhlaiTSCD::hist(qint64 asset, const QString &date, const QString &kind, qint64 slt, qint64 dgt,
                           qint64 slg, qint64 hmt, qint64 ngt, const QString &no)
{
    // The values follow the column list, not the parameter list: the voucher number comes before
    // the kind here, although it is the last parameter.
    QVERIFY(DataSetFixture::run(vtts(),
                                "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, sohieuct, LoaichitietNGHM, "
                                "soluongtang, Dongiatang, Soluonggiam, Sohaomontang, Nguyengiatang, lydotanggiam) "
                                "VALUES (?, ?, '', ?, ?, ?, ?, ?, ?, ?, 'lý do')",
                                {asset, date, no, kind, slt, dgt, slg, hmt, ngt}));
}

// One unit of cost 1.000 with 300 of depreciation is taken out by a row of empty kind. That row
// must carry off the whole cost and the whole depreciation, leaving 0 for both and for the
// residual value. The kinds are rewritten too: the first row, typed as a quantity adjustment,
// becomes the opening increase.
void TestTinhlaiTSCD::decreaseToZeroWritesOff()
{
    card(1);
    hist(1, "01/02/2025", "ĐC tăng số lượng", 1000, 1000000, 0, 0, 0, "PN 1");
    hist(1, "31/12/2025", "haomonnam", 0, 0, 0, 300000);
    hist(1, "10/03/2026", "", 0, 0, 1000, 0, 0, "PX 9");
    const AssetRecompute r = TinhlaiTSCD(vtts(), 1);
    QCOMPARE(r.status, AssetRecompute::Ok);
    // ngayctchuan is year, month, day as text, so ordering by it is ordering by time; the shown
    // date would sort by day first.
    QSqlQuery q = vtts().query("SELECT LoaichitietNGHM, Nguyengiagiam, Sohaomongiam, Sohaomonluyke, giatriconlai, "
                               "dongcuoi, ngayctchuan, nam FROM chitietNGHM WHERE IDTSCD = 1 ORDER BY ngayctchuan");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Ghi tăng TS"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("20250201"));
    // Steps twice, over the depreciation row, to reach the decrease of 10/03/2026.
    QVERIFY(q.next() && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Ghi giảm GT còn lại"));
    QCOMPARE(q.value(1).toLongLong(), 1000000);
    QCOMPARE(q.value(2).toLongLong(), 300000);
    QCOMPARE(q.value(3).toLongLong(), 0);
    QCOMPARE(q.value(4).toLongLong(), 0);
    // The decrease is the last row of the history and carries the last-row mark.
    QCOMPARE(q.value(5).toInt(), 1);
    QCOMPARE(q.value(7).toString(), QStringLiteral("2026"));
    QCOMPARE(cardValue(1, "soluong").toLongLong(), 0);
    QCOMPARE(cardValue(1, "Nguyengia").toLongLong(), 0);
    QCOMPARE(cardValue(1, "Giatrigiam").toLongLong(), 1000000);
    // The text twin is formatted from the amount in whole units: 1000000 stored becomes 1000
    // before formatting.
    QCOMPARE(cardValue(1, "StrGiatrigiam").toString(), Dinhdangso(1000, 0));
    QCOMPARE(cardValue(1, "Soluonggiam").toLongLong(), 1000);
    // The card names both vouchers: the one that brought the asset in and the one that took it
    // out.
    QCOMPARE(cardValue(1, "Sohieucttang").toString(), QStringLiteral("PN 1"));
    QCOMPARE(cardValue(1, "Sohieuctgiam").toString(), QStringLiteral("PX 9"));
    QCOMPARE(cardValue(1, "Ngayctgiamchuan").toString(), QStringLiteral("20260310"));
    QCOMPARE(cardValue(1, "IDchitietctgiam").toLongLong(), 2025);
}

// An opening row holding depreciation brought in before its units and
// cost are typed: nothing is written off, the card holds the depreciation
// from the first recompute, and the units and cost typed afterwards leave
// 10.000.000 - 500.000 = 9.500.000.
void TestTinhlaiTSCD::openingDepreciationBeforeUnits()
{
    card(3);
    hist(3, "01/02/2026", "Ghi tăng TS", 0, 0, 0, 500000000);
    // The second pass runs on what the first one wrote, so a recompute that added its own results
    // again would show up here as 1.000.000 instead of 500.000.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(TinhlaiTSCD(vtts(), 3).status, AssetRecompute::Ok);
        // The middle figure is the depreciation written off. It has to stay 0 even though the row
        // holds no units, which is otherwise the state that triggers a write-off.
        QCOMPARE(vtts().scalar("SELECT Sohaomontang || '|' || Sohaomongiam || '|' || Sohaomonluyke FROM chitietNGHM "
                               "WHERE IDTSCD = 3").toString(),
                 QStringLiteral("500000000|0|500000000"));
        QCOMPARE(cardValue(3, "Sotienhaomondauso").toLongLong(), 500000000);
        QCOMPARE(cardValue(3, "Strsotienhaomondauso").toString(), Dinhdangso(500000, 0));
        QCOMPARE(cardValue(3, "Sotienhaomonluyke").toLongLong(), 500000000);
    }
    // Changes the same row rather than adding one: 2 units at 5.000.000 make the 10.000.000 of
    // cost, and the depreciation already on the row is kept.
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET soluongtang = 2000, Nguyengiatang = 10000000000, "
                                        "Dongiatang = 5000000000 WHERE IDTSCD = 3"));
    QCOMPARE(TinhlaiTSCD(vtts(), 3).status, AssetRecompute::Ok);
    QCOMPARE(vtts().scalar("SELECT soluong || '|' || Nguyengia || '|' || Sotienhaomondauso || '|' || Sotienhaomonluyke "
                           "|| '|' || Giatriconlai FROM TSCD WHERE id = 3").toString(),
             QStringLiteral("2000|10000000000|500000000|500000000|9500000000"));
}

// Two units at 3.000 cost 6.000; raising the cost by 1.000.000 gives 1.006.000. The adjustment row
// receives its share per unit, 1.000.000 / 2 = 500.000, and the running unit price becomes
// 503.000.
void TestTinhlaiTSCD::costAdjustment()
{
    card(2);
    hist(2, "01/02/2026", "Ghi tăng TS", 2000, 3000000, 0);
    hist(2, "01/03/2026", "ĐC tăng nguyên giá", 0, 0, 0, 0, 1000000000);
    QCOMPARE(TinhlaiTSCD(vtts(), 2).status, AssetRecompute::Ok);
    // Descending order puts the adjustment row first, so a single next() is enough.
    QSqlQuery q = vtts().query("SELECT Dongiatang, Dongiacuoinam, Nguyengiatang, Nguyengiacuoinam, Strdongiatang "
                               "FROM chitietNGHM WHERE IDTSCD = 2 ORDER BY ngayctchuan DESC");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), 500000000);
    QCOMPARE(q.value(1).toLongLong(), 503000000);
    QCOMPARE(q.value(2).toLongLong(), 1000000000);
    QCOMPARE(q.value(3).toLongLong(), 1006000000);
    QCOMPARE(q.value(4).toString(), Dinhdangso(500000, 0));
    QCOMPARE(cardValue(2, "Nguyengia").toLongLong(), 1006000000);
    QCOMPARE(cardValue(2, "dongia").toLongLong(), 503000000);
}

// 6 bought at 1.000.000, then 4.000.000 of the cost written down with the
// depreciation (the price kept): 5 sold at the price would take 5.000.000
// of the 2.000.000 held. The sale takes what is held, never below 0, and
// the range it may take ends there too.
void TestTinhlaiTSCD::saleTakesNoMoreThanTheCostHeld()
{
    card(4);
    hist(4, "01/02/2026", "Ghi tăng TS", 6000, 1000000000, 0);
    hist(4, "02/02/2026", "", 0, 0, 0, 4000000000);
    // Inserted blank and filled by the UPDATE below, because hist() cannot set the two decrease
    // columns. The UPDATE finds the row by its shown date, as the sortable one is still empty.
    hist(4, "03/02/2026", "", 0, 0, 0);
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET Nguyengiagiam = 4000000000, Sohaomongiam = 4000000000 "
                                        "WHERE IDTSCD = 4 AND ngayct = '03/02/2026'"));
    // Before this row the cost held is 6.000.000 - 4.000.000 = 2.000.000, and 5 units at 1.000.000
    // ask for 5.000.000. One unit stays on the card, now with a cost of 0.
    hist(4, "04/02/2026", "ĐC giảm số lượng", 0, 0, 5000);
    const AssetRecompute r = TinhlaiTSCD(vtts(), 4);
    QCOMPARE(r.status, AssetRecompute::Ok);
    QCOMPARE(vtts().scalar("SELECT Nguyengiagiam || '|' || Nguyengiacuoinam FROM chitietNGHM WHERE IDTSCD = 4 "
                           "AND ngayct = '04/02/2026'").toString(),
             QStringLiteral("2000000000|0"));
    QCOMPARE(cardValue(4, "Nguyengia").toLongLong(), 0);
    // Of the four rows only the sale is reported in taken, with the range of cost it may take.
    QCOMPARE(r.taken.size(), 1);
    QCOMPARE(r.taken.first().high, 2000000000);
    QVERIFY(r.taken.first().low <= r.taken.first().high);
}

void TestTinhlaiTSCD::unitPriceUnrounded_data()
{
    QTest::addColumn<qint64>("units");       // opening quantity
    QTest::addColumn<bool>("raise");         // cost raised, else lowered
    QTest::addColumn<qint64>("adjustment");  // the cost adjustment
    QTest::addColumn<QList<qint64>>("removed");
    QTest::addColumn<qint64>("cost");        // the card's cost and residual value after
    // Opening unit price 10.000 (stored 10.000.000); all figures stored thousandths.
    QTest::newRow("3 units, 1.000 added") << qint64(3000) << true << qint64(1000000) << QList<qint64>{}
                                          << qint64(31000000);
    // 30.000.000 + 1.000.001 = 31.000.001. Divided by 3.000 units this is no whole number of
    // thousandths, so a cost rebuilt from a rounded unit price would miss the exact sum.
    QTest::newRow("3.000 units, 1.000.001 added") << qint64(3000000) << true << qint64(1000001000) << QList<qint64>{}
                                                  << qint64(31000001000);
    // Taking out all units at once must leave 0, not the remainder of that division.
    QTest::newRow("3.000 units, 1.000.001 added, all removed") << qint64(3000000) << true << qint64(1000001000)
                                                               << QList<qint64>{3000000} << qint64(0);
    // Here the remainder could pile up over three rows: 31.000 / 3 does not come out even, so the
    // last unit has to take whatever cost is left.
    QTest::newRow("3 units, 1.000 added, removed one by one") << qint64(3000) << true << qint64(1000000)
                                                              << QList<qint64>{1000, 1000, 1000} << qint64(0);
    // The lowering case: 30.000 - 1.000 = 29.000.
    QTest::newRow("3 units, 1.000 taken off") << qint64(3000) << false << qint64(1000000) << QList<qint64>{}
                                              << qint64(29000000);
    QTest::newRow("3 units, 1.000 taken off, all removed") << qint64(3000) << false << qint64(1000000)
                                                           << QList<qint64>{3000} << qint64(0);
    // 29.000.000 / 3 = 9.666.666,67 stored thousandths; taking one unit of that from 29.000.000
    // leaves 19.333.333 after rounding.
    QTest::newRow("3 units, 1.000 taken off, 1 removed") << qint64(3000) << false << qint64(1000000)
                                                         << QList<qint64>{1000} << qint64(19333333);
}

// A cost adjustment moves the cost by exactly its amount; a card with no
// units left has no cost and no residual value.
void TestTinhlaiTSCD::unitPriceUnrounded()
{
    QFETCH(qint64, units);
    QFETCH(bool, raise);
    QFETCH(qint64, adjustment);
    QFETCH(QList<qint64>, removed);
    QFETCH(qint64, cost);
    card(4);
    hist(4, "01/02/2026", "Ghi tăng TS", units, 10000000, 0);
    // The number DC marks the adjustment row so that the UPDATE and the check below can find it.
    // When the cost is lowered the row goes in with no amount, and the amount follows in
    // Nguyengiagiam.
    hist(4, "01/03/2026", raise ? "ĐC tăng nguyên giá" : "ĐC giảm nguyên giá", 0, 0, 0, 0, raise ? adjustment : 0,
         "DC");
    if (!raise)
        QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET Nguyengiagiam = ? WHERE sohieuct = 'DC'",
                                    {adjustment}));
    // Each removal gets its own day, padded to two digits (01/04/2026, 02/04/2026 and so on), so
    // that the order of the rows by date is the order of the list.
    int day = 1;
    for (const qint64 q : removed)
        hist(4, QStringLiteral("%1/04/2026").arg(day++, 2, 10, QLatin1Char('0')), "ĐC giảm số lượng", 0, 0, q);
    QCOMPARE(TinhlaiTSCD(vtts(), 4).status, AssetRecompute::Ok);
    // Only one of the two columns is filled, depending on the direction, so their sum is the
    // adjustment in either case. The recompute must not change the amount that was typed.
    QCOMPARE(vtts().scalar("SELECT Nguyengiatang + Nguyengiagiam FROM chitietNGHM WHERE sohieuct = 'DC'").toLongLong(),
             adjustment);
    QCOMPARE(cardValue(4, "Nguyengia").toLongLong(), cost);
    // No depreciation is entered in these cases, so the residual value equals the cost.
    QCOMPARE(cardValue(4, "giatriconlai").toLongLong(), cost);
}

// After a second purchase at another price, a decrease of an empty kind
// (made "Ghi giảm GT còn lại") takes its share of the cost and one of no
// kind the running unit price, 27.000.000 / 3 units; the last unit takes
// the cost left and the card holds no cost.
void TestTinhlaiTSCD::secondPurchaseUnnamedDecreases()
{
    card(7);
    hist(7, "01/02/2026", "Ghi tăng TS", 2000, 10000000000, 0, 0, 20000000000, "PN 1");
    hist(7, "01/03/2026", "Ghi tăng TS", 1000, 7000000000, 0, 0, 7000000000, "PN 2");
    hist(7, "01/04/2026", "", 0, 0, 1000, 0, 0, "PX 1");
    hist(7, "01/05/2026", "", 0, 0, 1000, 0, 0, "PX 2");
    hist(7, "01/06/2026", "ĐC giảm số lượng", 0, 0, 1000, 0, 0, "PX 3");
    // An empty kind and a NULL kind are treated differently: the empty one of PX 1 is replaced by
    // a name, while the NULL one of PX 2 stays NULL.
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET LoaichitietNGHM = NULL WHERE sohieuct = 'PX 2'"));
    QCOMPARE(TinhlaiTSCD(vtts(), 7).status, AssetRecompute::Ok);
    // Without ifnull the PX 2 row would drop out of the text, since joining with NULL gives NULL
    // and group_concat skips NULL values.
    QCOMPARE(vtts().scalar("SELECT group_concat(ifnull(LoaichitietNGHM, 'NULL') || ':' || Dongiacuoinam || ':' || "
                           "Nguyengiagiam || ':' || Nguyengiacuoinam, ' | ') FROM (SELECT * FROM chitietNGHM "
                           "WHERE IDTSCD = 7 ORDER BY ngayctchuan)")
                 .toString(),
             QStringLiteral("Ghi tăng TS:10000000000:0:20000000000 | Ghi tăng TS:9000000000:0:27000000000 | "
                            "Ghi giảm GT còn lại:9000000000:9000000000:18000000000 | NULL:9000000000:9000000000:"
                            "9000000000 | ĐC giảm số lượng:9000000000:9000000000:0"));
    QCOMPARE(cardValue(7, "Nguyengia").toLongLong(), 0);
    QCOMPARE(cardValue(7, "giatriconlai").toLongLong(), 0);
    // The card shows 9.000.000, the cost of one unit, not the 27.000.000 that the three decreases
    // took together.
    QCOMPARE(cardValue(7, "Giatrigiam").toLongLong(), 9000000000);
}

// One unit less three gives -2, at which the recompute stops. The result names the voucher and the
// row at fault, and the negative quantity is written to that row so that it can be seen.
void TestTinhlaiTSCD::negativeQuantityStops()
{
    card(3);
    hist(3, "01/02/2026", "Ghi tăng TS", 1000, 1000000, 0);
    hist(3, "01/03/2026", "ĐC giảm số lượng", 0, 0, 3000, 0, 0, "PX 2");
    hist(3, "01/04/2026", "Ghi tăng hao mòn", 0, 0, 0, 5000);
    // 777 is a value no calculation here would give; finding it again proves that the row after
    // the fault was not recomputed.
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET Sohaomonluyke = 777 WHERE Sohaomontang = 5000"));
    const AssetRecompute r = TinhlaiTSCD(vtts(), 3);
    QCOMPARE(r.status, AssetRecompute::NegativeQuantity);
    QCOMPARE(r.sohieuct, QStringLiteral("PX 2"));
    QCOMPARE(vtts().scalar("SELECT Soluongcuoinam FROM chitietNGHM WHERE id = ?", {r.rowId}).toLongLong(), -2000);
    // The row after keeps what it held; it is still the closed last row.
    QCOMPARE(vtts().scalar("SELECT Sohaomonluyke FROM chitietNGHM WHERE Sohaomontang = 5000").toLongLong(), 777);
    QCOMPARE(vtts().scalar("SELECT dongcuoi FROM chitietNGHM WHERE Sohaomontang = 5000").toInt(), 1);
    // Asset 99 has no rows at all, which is a status of its own and not an Ok with zero figures.
    QCOMPARE(TinhlaiTSCD(vtts(), 99).status, AssetRecompute::NoHistory);
}

// With 10 as third argument the recompute appends (L) to the kind of a row at fault. The status
// remains Ok, because these faults do not stop the walk.
void TestTinhlaiTSCD::checkMarks()
{
    card(4);
    hist(4, "01/02/2026", "Ghi tăng hao mòn", 0, 0, 0, 1000);   // no increase first
    card(5);
    hist(5, "01/02/2026", "Ghi tăng TS", 1000, 1000, 0);
    // The cost is 1 and the depreciation 5, so the residual value is -4 while one unit is still
    // held.
    hist(5, "01/03/2026", "Ghi tăng hao mòn", 0, 0, 0, 5000);    // residual value below 0, units left
    for (qint64 a : {4, 5})
        QCOMPARE(TinhlaiTSCD(vtts(), a, 10).status, AssetRecompute::Ok);
    QCOMPARE(vtts().scalar("SELECT group_concat(LoaichitietNGHM, '|') FROM (SELECT * FROM chitietNGHM ORDER BY id)")
                 .toString(),
             QStringLiteral("Ghi tăng hao mòn(L)|Ghi tăng TS|Ghi tăng hao mòn(L)"));
    // Runs over a row that already carries its mark; the mark must not be added a second time.
    QCOMPARE(TinhlaiTSCD(vtts(), 5, 0).status, AssetRecompute::Ok);
    QCOMPARE(vtts().scalar("SELECT count(*) FROM chitietNGHM WHERE LoaichitietNGHM LIKE '%(L)(L)'").toInt(), 0);
}

// The check's walk of an asset stops at the row whose quantity falls below
// 0: that row is marked, the rows after it are not, whatever they hold; a
// first row that takes units it never had is marked for both faults.
void TestTinhlaiTSCD::checkStopsWhereTheQuantityFallsBelowZero()
{
    card(8);
    hist(8, "01/02/2026", "Ghi tăng TS", 1000, 1000000, 0);
    hist(8, "01/03/2026", "ĐC giảm số lượng", 0, 0, 3000, 0, 0, "PX 2");
    hist(8, "01/04/2026", "Ghi tăng hao mòn", 0, 0, 0, 5000, 0, "HM");
    // Gives the row after the fault figures that would be faults in themselves, so an unmarked row
    // here shows that the check really ended earlier.
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET giatriconlai = -5000, Nguyengiacuoinam = -1 "
                                        "WHERE sohieuct = 'HM'"));
    card(9);
    // The first row is a decrease with no increase before it, and it also brings the quantity to
    // -1; hence two marks on one row.
    hist(9, "01/02/2026", "ĐC giảm số lượng", 0, 0, 1000, 0, 0, "PX 3");
    hist(9, "01/03/2026", "Ghi tăng hao mòn", 0, 0, 0, 5000, 0, "HM 2");
    for (qint64 a : {8, 9})
        QCOMPARE(TinhlaiTSCD(vtts(), a, 10).status, AssetRecompute::NegativeQuantity);
    QCOMPARE(vtts().scalar("SELECT group_concat(LoaichitietNGHM, '|') FROM (SELECT * FROM chitietNGHM ORDER BY id)")
                 .toString(),
             QStringLiteral("Ghi tăng TS|ĐC giảm số lượng(L)|Ghi tăng hao mòn|ĐC giảm số lượng(L)(L)|Ghi tăng hao mòn"));
}

// A shown date of separators alone leaves an empty sortable date and year.
void TestTinhlaiTSCD::separatorsAloneAreNoDate()
{
    card(6);
    hist(6, "//////////", "Ghi tăng TS", 1000, 1000, 0);
    QCOMPARE(TinhlaiTSCD(vtts(), 6).status, AssetRecompute::Ok);
    // A lone bar means that both columns are empty text. If either were NULL the whole expression
    // would be NULL and the comparison would fail.
    QCOMPARE(vtts().scalar("SELECT ngayctchuan || '|' || nam FROM chitietNGHM WHERE IDTSCD = 6").toString(),
             QStringLiteral("|"));
}

// Recomputes four assets one at a time, keeps the result as text, wipes the figures, and
// recomputes everything with a single call. Both ways must give the same rows and the same cards.
void TestTinhlaiTSCD::allAssetsMatchOneByOne()
{
    for (qint64 a = 10; a < 14; ++a) {
        card(a);
        // The quantity depends on the id (10 to 13 units), so figures mixed up between assets
        // would not go unnoticed.
        hist(a, "01/02/2025", "Ghi tăng TS", 1000 * a, 700000, 0);
        hist(a, "31/12/2025", "haomonnam", 0, 0, 0, 70000);
        hist(a, "05/05/2026", "Ghi giảm GT còn lại", 0, 0, 1000);
    }
    const QString cols = "SELECT group_concat(IDTSCD || ':' || Soluongcuoinam || ':' || Nguyengiacuoinam || ':' || "
                         "Nguyengiagiam || ':' || giatriconlai || ':' || strgiatriconlai || ':' || dongcuoi, ' ') "
                         "FROM (SELECT * FROM chitietNGHM ORDER BY id)";
    const QString cards = "SELECT group_concat(soluong || ':' || Nguyengia || ':' || Giatrigiam || ':' || "
                          "StrGiatriconlai, ' ') FROM (SELECT * FROM TSCD ORDER BY id)";
    for (qint64 a = 10; a < 14; ++a)
        QCOMPARE(TinhlaiTSCD(vtts(), a).status, AssetRecompute::Ok);
    const QString rows = vtts().scalar(cols).toString(), cardText = vtts().scalar(cards).toString();
    // Without this wipe the second comparison would succeed even if the call for all assets did
    // nothing.
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET Soluongcuoinam = 0, Nguyengiacuoinam = 0, "
                                        "giatriconlai = 0, strgiatriconlai = '', dongcuoi = 0"));
    QVERIFY(DataSetFixture::run(vtts(), "UPDATE TSCD SET soluong = 0, Nguyengia = 0, Giatrigiam = 0"));
    QString error;
    QVERIFY2(TinhlaiTSCDAll(vtts(), 0, &error), qPrintable(error));
    QCOMPARE(vtts().scalar(cols).toString(), rows);
    QCOMPARE(vtts().scalar(cards).toString(), cardText);
}

// Fills the table TSCDtemp, which lies in another database than the assets, with the figures of
// 2026. The four assets stand for four cases: bought in the year, only depreciated, used up before
// the year, and bought after it.
void TestTinhlaiTSCD::yearlyFigures()
{
    Database &ht = app().DulieuHT;
    QVERIFY(DataSetFixture::run(ht, "CREATE TABLE IF NOT EXISTS TSCDtemp (ID INTEGER, nam1 INTEGER, nam2 INTEGER, "
                                    "nam3 INTEGER, nam4 INTEGER, nam5 INTEGER, nam6 INTEGER, nam7 INTEGER, "
                                    "nam8 INTEGER, nam10 INTEGER, quycach TEXT, phukien TEXT)"));
    // The table may already exist with rows in it, so it is emptied before the four ids are
    // entered.
    QVERIFY(DataSetFixture::run(ht, "DELETE FROM TSCDtemp"));
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO TSCDtemp (ID, nam10) VALUES (21, 2), (22, 2), (23, 1), (24, 2)"));
    card(21);
    hist(21, "01/02/2026", "Ghi tăng TS", 2000, 5000000, 0, 0, 0, "PN 3");      // bought in the year
    card(22);
    hist(22, "01/02/2024", "Ghi tăng TS", 1000, 4000000, 0);
    hist(22, "31/12/2026", "haomonnam", 0, 0, 0, 100000);                        // depreciation only
    card(23);
    hist(23, "01/02/2024", "Ghi tăng TS", 1000, 4000000, 0);
    hist(23, "01/02/2025", "", 0, 0, 1000);                                        // nothing left
    card(24);
    hist(24, "01/02/2027", "Ghi tăng TS", 1000, 4000000, 0);                     // after the year
    // hist() leaves the sortable date and the year empty, so each asset is recomputed before the
    // yearly figures are taken from its history.
    for (qint64 a : {21, 22, 23, 24})
        QVERIFY(TinhlaiTSCD(vtts(), a).status == AssetRecompute::Ok);
    QString error;
    QVERIFY2(TinhtanggiamTSCD(ht, vtts(), "2026", &error), qPrintable(error));
    QSqlQuery q = ht.query("SELECT ID, nam1, nam2, nam3, nam4, nam7, nam8, ifnull(quycach, '') FROM TSCDtemp ORDER BY ID");
    QStringList got;
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 8; ++i)
            f << q.value(i).toString();
        got << f.join(QLatin1Char(' '));
    }
    // Asset 21 has nothing at the start, then 2 units for 10.000 coming in and held at the end,
    // with its voucher named. Asset 22 keeps 1 unit at 4.000 throughout. Asset 23 is gone from the
    // table, while 24 stays with empty figures, leaving only the separators.
    QCOMPARE(got, (QStringList{"21 0 0 2000 10000000 2000 10000000 PN 3 (01/02/2026) ",
                               "22 1000 4000000 0 0 1000 4000000 ", "24       "}));
}

void TestTinhlaiTSCD::numbering_data()
{
    QTest::addColumn<qint64>("top");   // largest SoTS of category K, -1 for none
    QTest::addColumn<QString>("code");
    QTest::newRow("first") << qint64(-1) << "K-0001";
    QTest::newRow("next") << qint64(41) << "K-0042";
    // The number has four digits, so after 9999 there is no next code.
    QTest::newRow("full") << qint64(9999) << "";
}

void TestTinhlaiTSCD::numbering()
{
    QFETCH(qint64, top);
    QFETCH(QString, code);
    // Category L holds a far larger number, which must not influence the next number of K.
    if (top >= 0)
        QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (MaloaiTS, SoTS) VALUES ('K', ?), ('L', 50000)", {top}));
    QString got, error;
    // The return value, the code and the error text have to agree: a code comes with true and no
    // error, a failure with an empty code and an error.
    QCOMPARE(Masotaisanmoi(vtts(), "main", "K", &got, &error), !code.isEmpty());
    QCOMPARE(got, code);
    QCOMPARE(error.isEmpty(), !code.isEmpty());
}

void TestTinhlaiTSCD::linkKeysNeverCollide()
{
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (linkCTTS) VALUES ('7-31234'), ('7-31235')"));
    // Voucher 7 with 3 and 1234 gives the key 7-31234. That one and the next are taken, so the
    // number is counted up to the first free key, 7-31236.
    QCOMPARE(Khoalienketmoi(vtts(), "main", 7, 3, 1234), QStringLiteral("7-31236"));
}

// Runs without a GUI application. The moc file is included below because the class with Q_OBJECT
// is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTinhlaiTSCD)
#include "tst_tinhlaitscd.moc"
