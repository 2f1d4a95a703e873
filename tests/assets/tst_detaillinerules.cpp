/*
 * Checks how a cell typed on a work-history line derives its partner amount, how a change on the
 * card reaches the opening increase line, and what the card comes to after a run of typed cells.
 * Quantities and amounts are whole thousandths in a qint64, so 1500000 stands for 1.500. The
 * amount tests work on a QVariantMap line in memory; the others write to chitietNGHMtemp in the
 * DulieuHT database. typedHistoryCard goes the whole way: typeCell stores a line, derives, writes
 * it back and recomputes m_card, whose totals are then compared.
 */
#include "DataSetFixture.h"

#include "assets/CardWork.h"
#include "assets/DetailLineRules.h"
#include "common/NumberText.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QtTest>

#include <cmath>

// The cell rules of a card's detail lines: derived amounts in whole
// thousandths rounded half to even, and the card's changes carried into
// the opening increase line.
class TestDetailLineRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void halfToEven_data();
    void halfToEven();
    void historyAmount_data();
    void historyAmount();
    void derivedBeyondTheColumn_data();
    void derivedBeyondTheColumn();
    void openingLineWhileEditing_data();
    void openingLineWhileEditing();
    void openingLineWhileAdding();
    void typedHistoryCard_data();
    void typedHistoryCard();

private:
    // A cell of the work history typed as the grid stores it: a new line
    // (line index past the last) dated the first of month line + 1, then the
    // amount with what it derives; the card recomputed after each.
    bool typeCell(int line, int column, const QString &text);
    // Ids of the stored lines, indexed by the line number a cell names; typeCell appends here when
    // it makes a new line.
    QList<qint64> m_lines;
    // The card as the last recomputeWorkCard left it, with its quantity, cost and unit price in
    // thousandths.
    QVariantMap m_card;
    static qint64 work(const QString &sql)
    {
        return app().DulieuHT.scalar(sql).toLongLong();
    }
    // Made by init and deleted by cleanup, which Qt Test runs around each data row, so no row sees
    // the lines of another.
    DataSetFixture *m_data = nullptr;
};

void TestDetailLineRules::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    // The opening-line tests expect exactly one line in this table afterwards, so it has to start
    // empty.
    QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("DELETE FROM chitietNGHMtemp")));
}

void TestDetailLineRules::cleanup()
{
    delete m_data;
    m_data = nullptr;
}

// For a and b in thousandths the product is a × b / 1000 and the quotient a × 1000 / b. The first
// row gives 1500000 × 2000 / 1000 = 3000000 and 1500000 × 1000 / 2000 = 750000.
void TestDetailLineRules::halfToEven_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("product");
    QTest::addColumn<qint64>("quotient");
    QTest::newRow("exact") << qint64(1500000) << qint64(2000) << qint64(3000000) << qint64(750000);
    // 2.5 and 3.5 thousandths: to the even neighbour.
    QTest::newRow("half down") << qint64(5) << qint64(500) << qint64(2) << qint64(10);
    QTest::newRow("half up") << qint64(7) << qint64(500) << qint64(4) << qint64(14);
    // 1000000 × 1000 / 3000 is 333333,33 thousandths, which is below a half and so drops to
    // 333333.
    QTest::newRow("a third") << qint64(1000000) << qint64(3000) << qint64(3000000) << qint64(333333);
    // -5 × 500 / 1000 is -2,5. The even neighbour is -2, where rounding halves away from zero
    // would give -3.
    QTest::newRow("negative half") << qint64(-5) << qint64(500) << qint64(-2) << qint64(-10);
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Multiplying or
    // dividing by 1 (1000 thousandths) must give it back exactly, which a calculation through
    // double would not.
    QTest::newRow("beyond 2^53") << qint64(9007199254740993) << qint64(1000) << qint64(9007199254740993)
                                 << qint64(9007199254740993);
}

void TestDetailLineRules::halfToEven()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, product);
    QFETCH(qint64, quotient);
    QCOMPARE(productThousandths(a, b), product);
    QCOMPARE(quotientThousandths(a, b), quotient);
}

// Columns 6 and 7 are the unit prices of increase and decrease, 9 and 10 the costs; a price typed
// derives the cost and a cost typed the price. In the typed text a dot groups thousands and a
// comma marks decimals, so "1.500" is 1500000 thousandths and "0,5" is 500.
void TestDetailLineRules::historyAmount_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("quantity");   // SL mới, thousandths
    QTest::addColumn<QString>("derived");
    QTest::addColumn<qint64>("derivedValue");
    QTest::addColumn<qint64>("added");   // SL tăng, thousandths
    QTest::addColumn<qint64>("taken");   // SL giảm, thousandths
    // No units moved (a revaluation): over the units held after the line.
    QTest::newRow("unit price of increase") << 6 << "1.500" << qint64(2000) << "nguyengiatang" << qint64(3000000)
                                            << qint64(0) << qint64(0);
    // 3000000 × 1000 / 2000 = 1500000, the first row worked backwards.
    QTest::newRow("cost of increase") << 9 << "3.000" << qint64(2000) << "dongiatang" << qint64(1500000) << qint64(0)
                                      << qint64(0);
    // With no units to divide by, no price is derived: the 77 that historyAmount puts on the line
    // beforehand stays.
    QTest::newRow("cost over quantity 0") << 9 << "3.000" << qint64(0) << "dongiatang" << qint64(77) << qint64(0)
                                          << qint64(0);
    // 500 × 2500 / 1000 = 1250, that is 0,5 × 2,5 = 1,25.
    QTest::newRow("unit price of decrease") << 7 << "0,5" << qint64(2500) << "nguyengiagiam" << qint64(1250)
                                            << qint64(0) << qint64(0);
    // 5 × 1000 / 2000 = 2,5 thousandths, rounded to the even 2.
    QTest::newRow("cost of decrease, half even") << 10 << "0,005" << qint64(2000) << "dongiagiam" << qint64(2)
                                                 << qint64(0) << qint64(0);
    QTest::newRow("cost of decrease, a third") << 10 << "1" << qint64(3000) << "dongiagiam" << qint64(333)
                                               << qint64(0) << qint64(0);
    // A quantity typed while the line has neither a price text nor a cost derives nothing, so the
    // 77 stays here too.
    QTest::newRow("quantity only") << 3 << "2" << qint64(0) << "dongiatang" << qint64(77) << qint64(0) << qint64(0);
    // A line that adds units: over the units it adds, not over SL mới.
    QTest::newRow("cost of 1 unit bought, 3 held") << 9 << "7.000.000" << qint64(3000) << "dongiatang"
                                                   << qint64(7000000000) << qint64(1000) << qint64(0);
    // 7000000000 × 1000 / 1000 is unchanged for the 1 unit added; taken over the 3 units held it
    // would be three times as much.
    QTest::newRow("price of 1 unit bought, 3 held") << 6 << "7.000.000" << qint64(3000) << "nguyengiatang"
                                                    << qint64(7000000000) << qint64(1000) << qint64(0);
    // 7000000000 × 1000 / 3000 = 2333333333,33, rounded down. Over the 5 units held it would be
    // 1400000000.
    QTest::newRow("cost of 3 units bought, a third") << 9 << "7.000.000" << qint64(5000) << "dongiatang"
                                                     << qint64(2333333333) << qint64(3000) << qint64(0);
    // A line that takes units: over the units it takes.
    QTest::newRow("cost of 2 units taken, 1 held") << 10 << "18.000.000" << qint64(1000) << "dongiagiam"
                                                   << qint64(9000000000) << qint64(0) << qint64(2000);
    // 9000000000 × 2000 / 1000 = 18000000000 for the 2 units taken, whatever is still held.
    QTest::newRow("price of 2 units taken, 1 held") << 7 << "9.000.000" << qint64(1000) << "nguyengiagiam"
                                                    << qint64(18000000000) << qint64(0) << qint64(2000);
    // The quantity left is 0 and still the cost is derived, since the units taken are the factor.
    QTest::newRow("price of 2 units taken, none held") << 7 << "9.000.000" << qint64(0) << "nguyengiagiam"
                                                       << qint64(18000000000) << qint64(0) << qint64(2000);
}

void TestDetailLineRules::historyAmount()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(qint64, quantity);
    QFETCH(QString, derived);
    QFETCH(qint64, derivedValue);
    QFETCH(qint64, added);
    QFETCH(qint64, taken);
    // The 77 is a mark no row could derive, so a row that expects it proves that the unit price
    // was left alone.
    QVariantMap line{{"soluongcuoinam", quantity}, {"dongiatang", qint64(77)}};
    // A zero is left out instead of stored, so the revaluation rows meet a line without any units
    // moved.
    if (added)
        line.insert(QStringLiteral("soluongtang"), added);
    if (taken)
        line.insert(QStringLiteral("soluonggiam"), taken);
    QVERIFY(applyHistoryAmount(line, column, typed));
    // The typed text is kept letter for letter beside the number. The map keys are in lower case,
    // hence toLower on the column name.
    QCOMPARE(line.value(historyTextColumn(column).toLower()).toString(), typed);
    QCOMPARE(line.value(derived).toLongLong(), derivedValue);
    // A text that is no amount is refused, the line unchanged.
    const QVariantMap before = line;
    QString message;
    QVERIFY(!applyHistoryAmount(line, column, QStringLiteral("abc"), &message));
    QVERIFY(!message.isEmpty());
    QCOMPARE(line, before);
}

void TestDetailLineRules::derivedBeyondTheColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("added");   // SL tăng, thousandths
    QTest::addColumn<qint64>("taken");   // SL giảm, thousandths
    QTest::addColumn<int>("typedLast");  // price or cost typed before
    QTest::addColumn<QString>("caption");
    // The highest figure accepted: 10^15 in whole, 10^18 in thousandths. A qint64 ends near 9,22 ×
    // 10^18, so ten times this figure no longer fits and would wrap round in a plain
    // multiplication.
    const QString most = QStringLiteral("1.000.000.000.000.000");
    QTest::newRow("price of 10 units bought") << 6 << most << qint64(10000) << qint64(0) << 0 << "Tăng nguyên giá";
    QTest::newRow("price of 10 units taken") << 7 << most << qint64(0) << qint64(10000) << 0 << "Giảm nguyên giá";
    // Dividing by 0,001 units multiplies by a thousand: 10^18 × 1000 / 1 = 10^21 thousandths.
    QTest::newRow("cost of 0,001 units bought") << 9 << most << qint64(1) << qint64(0) << 0 << "Đơn giá tăng";
    QTest::newRow("cost of 0,001 units taken") << 10 << most << qint64(0) << qint64(1) << 0 << "Đơn giá giảm";
    // The units typed after the price: the cost they make is beyond the column.
    QTest::newRow("units after the price") << 3 << "10" << qint64(1000) << qint64(0) << 6 << "Tăng nguyên giá";
}

// An amount a typed cell derives beyond what its column holds is refused with
// a word, the line as it was: never stored wrapped round.
void TestDetailLineRules::derivedBeyondTheColumn()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(qint64, added);
    QFETCH(qint64, taken);
    QFETCH(int, typedLast);
    QFETCH(QString, caption);
    // The unit price already stands at the limit, with its text, so the row that types the units
    // last has a price to multiply: 10 units make 10^19 thousandths.
    QVariantMap line{{"soluongtang", added}, {"soluonggiam", taken}, {"soluongcuoinam", added},
                     {"dongiatang", kAmountLimit}, {"strdongiatang", QStringLiteral("1.000.000.000.000.000")}};
    HistoryTypedLast last;
    // The column last typed on the increase side: 6 means the price was typed and the cost must
    // follow, 0 that neither was typed yet.
    last.increase = typedLast;
    const QVariantMap before = line;
    QString message;
    QVERIFY(!applyHistoryAmount(line, column, typed, &message, &last));
    // The message names the derived column, not the typed one: a price typed in column 6 is
    // answered with the caption of the cost.
    QCOMPARE(message, QStringLiteral("'") + caption
                          + QStringLiteral("' tính ra quá lớn! Không được vượt quá 1.000.000.000.000.000."));
    QCOMPARE(line, before);
    // A refused cell does not count as typed, so the next one still derives from the same side as
    // before.
    QCOMPARE(last.increase, typedLast);
    // The same figure typed as the cost stands.
    if (column == 6) {
        // The limit itself is allowed, and the price it derives over 10 units, 10^17 thousandths,
        // fits as well.
        QVERIFY(applyHistoryAmount(line, 9, typed, &message, &last));
        QCOMPARE(line.value(QStringLiteral("nguyengiatang")).toLongLong(), kAmountLimit);
    }
}

// The kind and the reason of the stored line decide whether a changed cost may be carried into it,
// and the card's stored quantity whether the line is looked at.
void TestDetailLineRules::openingLineWhileEditing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<qint64>("storedQuantity");
    QTest::addColumn<int>("result");
    QTest::newRow("imported card") << "" << "Nhập TS cũ" << qint64(2000) << int(OpeningCarry::Carried);
    QTest::newRow("old opening kind") << "tang" << "" << qint64(2000) << int(OpeningCarry::Carried);
    QTest::newRow("made here or by a voucher") << "Ghi tăng TS" << "" << qint64(2000) << int(OpeningCarry::Refused);
    // The kind is the one refused in the row above, so this row shows that a stored quantity of 0
    // is decided first.
    QTest::newRow("quantity 0") << "Ghi tăng TS" << "" << qint64(0) << int(OpeningCarry::Skipped);
}

void TestDetailLineRules::openingLineWhileEditing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(qint64, storedQuantity);
    QFETCH(int, result);
    // An opening line of 2 units at 1.500 each, 3.000 in all, for card 3.
    QVERIFY(DataSetFixture::run(app().DulieuHT,
                                QStringLiteral("INSERT INTO chitietNGHMtemp (IDTSCD, ngayctchuan, LoaichitietNGHM, "
                                               "lydotanggiam, soluongtang, nguyengiatang, dongiatang) "
                                               "VALUES (3, '20200101', ?, ?, 2000, 3000000, 1500000)"),
                                {kind, reason}));
    // The cost box now reads 5.000 for 2 units. If carried, the line gets 5000000 and the unit
    // price 5000000 × 1000 / 2000 = 2500000; refused or skipped, it keeps both old figures.
    const OpeningCarry c =
        Suadongghitang(app().DulieuHT, QStringLiteral("nguyengiatang"), QStringLiteral("5.000"), true, storedQuantity,
                       QStringLiteral("2"), 3);
    QCOMPARE(int(c.result), result);
    const bool carried = result == OpeningCarry::Carried;
    QCOMPARE(work("SELECT nguyengiatang FROM chitietNGHMtemp"), carried ? qint64(5000000) : qint64(3000000));
    QCOMPARE(work("SELECT dongiatang FROM chitietNGHMtemp"), carried ? qint64(2500000) : qint64(1500000));
    if (result == OpeningCarry::Refused)
        QCOMPARE(c.message, kOpeningRefused);
    // Whatever the result, an edit changes the existing line and adds no second one.
    QCOMPARE(work("SELECT count(*) FROM chitietNGHMtemp"), qint64(1));
}

// The three calls build on each other: the first makes the line, the second changes it, the third
// must leave it as it is.
void TestDetailLineRules::openingLineWhileAdding()
{
    // The history empty: the first line is made from the cost box.
    OpeningCarry c = Suadongghitang(app().DulieuHT, QStringLiteral("nguyengiatang"), QStringLiteral("5.000"), false, 0,
                                    QStringLiteral("2"), 0);
    QCOMPARE(int(c.result), int(OpeningCarry::Carried));
    QVERIFY(c.lineId > 0);
    QCOMPARE(work("SELECT count(*) FROM chitietNGHMtemp"), qint64(1));
    QCOMPARE(work("SELECT nguyengiatang FROM chitietNGHMtemp"), qint64(5000000));
    QCOMPARE(work("SELECT soluongtang FROM chitietNGHMtemp"), qint64(2000));
    QCOMPARE(work("SELECT dongiatang FROM chitietNGHMtemp"), qint64(2500000));
    // The texts are written along with the numbers, and the line gets the kind that
    // openingLineWhileEditing sees refused.
    QCOMPARE(app().DulieuHT.scalar("SELECT Strsoluongtang || '|' || Strdongiatang || '|' || LoaichitietNGHM "
                                   "FROM chitietNGHMtemp").toString(),
             QStringLiteral("2|2.500|Ghi tăng TS"));
    // Then the quantity: the same line, the unit price follows.
    c = Suadongghitang(app().DulieuHT, QStringLiteral("soluongtang"), QStringLiteral("4"), false, 0,
                       QStringLiteral("4"), 0);
    QCOMPARE(work("SELECT count(*) FROM chitietNGHMtemp"), qint64(1));
    // The cost stays and the price gives way: 5000000 × 1000 / 4000 = 1250000.
    QCOMPARE(work("SELECT dongiatang FROM chitietNGHMtemp"), qint64(1250000));
    // An opening depreciation that does not read: refused, nothing written.
    c = Suadongghitang(app().DulieuHT, QStringLiteral("sohaomontang"), QStringLiteral("1,2,3"), false, 0,
                       QStringLiteral("4"), 0);
    // "1,2,3" has two decimal commas and so reads as no number.
    QCOMPARE(int(c.result), int(OpeningCarry::Refused));
    QCOMPARE(work("SELECT sohaomontang FROM chitietNGHMtemp"), qint64(0));
}

// Gives false as soon as a step fails. A line number may be at most one past the last, because a
// call adds a single line and then reads m_lines at that number.
bool TestDetailLineRules::typeCell(int line, int column, const QString &text)
{
    Database &ht = app().DulieuHT;
    const QString table = QStringLiteral("chitietNGHMtemp");
    if (line >= m_lines.size()) {
        const QString month = QStringLiteral("%1").arg(line + 1, 2, 10, QLatin1Char('0'));
        // Starting from 0, the id comes back through the pointer as that of the new line.
        qint64 id = 0;
        if (!writeWorkLine(ht, table, &id, 0,
                           {{"ngayct", QStringLiteral("01/%1/2026").arg(month)},
                            {"ngayctchuan", QStringLiteral("2026%101").arg(month)},
                            {"nam", QStringLiteral("2026")}})
            || recomputeWorkCard(ht, m_card, 0).status == AssetRecompute::Failed)
            return false;
        m_lines << id;
    }
    qint64 id = m_lines.at(line);
    // The whole line is read back first, so that the amount is derived from the quantity, price or
    // cost earlier cells stored on it.
    QVariantMap typed = readWorkLine(ht, table, id);
    // The order matters: a refused text is never written, and the card is recomputed only from a
    // line that was stored.
    return applyHistoryAmount(typed, column, text) && writeWorkLine(ht, table, &id, 0, typed)
           && recomputeWorkCard(ht, m_card, 0).status != AssetRecompute::Failed;
}

// Typed cells (line:column:text, columns of the history grid) on a card
// whose first line buys 2 units for 20.000.000; the card's quantity, cost
// and unit price after them, in whole units.
void TestDetailLineRules::typedHistoryCard_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<qint64>("cost");
    QTest::addColumn<double>("price");
    const QStringList byCost{"1:3:1", "1:9:7.000.000"}, byPrice{"1:3:1", "1:6:7.000.000"};
    // 20.000.000 + 7.000.000 for 3 units, 9.000.000 each.
    QTest::newRow("1 unit bought by its cost") << byCost << qint64(3) << qint64(27000000) << 9000000.0;
    QTest::newRow("1 unit bought by its price") << byPrice << qint64(3) << qint64(27000000) << 9000000.0;
    // 20.000.000 + 7.000.000 for 5 units: the cost typed stays whole.
    QTest::newRow("3 units bought by their cost") << QStringList{"1:3:3", "1:9:7.000.000"} << qint64(5)
                                                  << qint64(27000000) << 5400000.0;
    // 2 of the 3 units sold at their share, 18.000.000: 9.000.000 left.
    QTest::newRow("by cost, 2 sold") << byCost + QStringList{"2:4:2"} << qint64(1) << qint64(9000000) << 9000000.0;
    QTest::newRow("by price, 2 sold") << byPrice + QStringList{"2:4:2"} << qint64(1) << qint64(9000000) << 9000000.0;
    // 18.000.000 / 2 = 9.000.000 each, the same as the card's average, so the result equals that
    // of the rows that type only the quantity.
    QTest::newRow("2 sold by their cost") << byCost + QStringList{"2:4:2", "2:10:18.000.000"} << qint64(1)
                                          << qint64(9000000) << 9000000.0;
    QTest::newRow("2 sold by their price") << byPrice + QStringList{"2:4:2", "2:7:9.000.000"} << qint64(1)
                                           << qint64(9000000) << 9000000.0;
    // Nothing is held any more: quantity and cost are 0, while the unit price keeps its last value
    // because there is nothing to divide by.
    QTest::newRow("all 3 sold by their price") << byPrice + QStringList{"2:4:3", "2:7:9.000.000"} << qint64(0)
                                               << qint64(0) << 9000000.0;
    // A revaluation moves no units: over the 3 units held.
    QTest::newRow("revalued by cost") << byCost + QStringList{"2:9:3.000.000"} << qint64(3) << qint64(30000000)
                                      << 10000000.0;
    // 1.000.000 × 3 held adds 3.000.000, so 30.000.000 / 3 = 10.000.000 each.
    QTest::newRow("revalued by price") << byCost + QStringList{"2:6:1.000.000"} << qint64(3) << qint64(30000000)
                                       << 10000000.0;
    // 7.000.000 over 3 units: the cost typed, not 6.999.999,999.
    QTest::newRow("revalued by a third") << byCost + QStringList{"2:9:7.000.000"} << qint64(3) << qint64(34000000)
                                         << 34000000.0 / 3;
    // 27.000.000 - 3.000.000 = 24.000.000, over the same 3 units 8.000.000 each.
    QTest::newRow("revalued down by cost") << byCost + QStringList{"2:10:3.000.000"} << qint64(3)
                                           << qint64(24000000) << 8000000.0;
}

void TestDetailLineRules::typedHistoryCard()
{
    QFETCH(QStringList, cells);
    QFETCH(qint64, quantity);
    QFETCH(qint64, cost);
    QFETCH(double, price);
    QString error;
    QVERIFY2(startCardWork(app().DulieuHT, app().DulieuVTTS, 0, QStringLiteral("chitietNGHM"),
                           QStringLiteral("chitietNGHMtemp"), &error),
             qPrintable(error));
    // The same test object serves every data row, so the ids of the row before would point at
    // lines that are gone.
    m_lines.clear();
    m_card.clear();
    QVERIFY(typeCell(0, 3, QStringLiteral("2")));
    QVERIFY(typeCell(0, 9, QStringLiteral("20.000.000")));
    for (const QString &cell : cells) {
        const QStringList part = cell.split(QLatin1Char(':'));
        QVERIFY(typeCell(part[0].toInt(), part[1].toInt(), part[2]));
    }
    QCOMPARE(m_card.value(QStringLiteral("soluong")).toLongLong(), quantity * 1000);
    QCOMPARE(m_card.value(QStringLiteral("nguyengia")).toLongLong(), cost * 1000);
    // The price may be a fraction: 34.000.000 / 3 is 11333333333,33 thousandths, compared as
    // 11333333333. In the default rounding mode nearbyint also takes halves to even.
    QCOMPARE(m_card.value(QStringLiteral("dongia")).toLongLong(), qint64(std::nearbyint(price * 1000)));
    // What was typed on a line stays as typed.
    for (const QString &cell : cells) {
        const QStringList part = cell.split(QLatin1Char(':'));
        const QVariantMap line = readWorkLine(app().DulieuHT, QStringLiteral("chitietNGHMtemp"), m_lines[part[0].toInt()]);
        const QString column = historyNumberColumn(part[1].toInt());
        // The units and the cost of an increase are the typed figures looked at here; a cost
        // rebuilt from its rounded price would show up as a difference.
        if (column == QLatin1String("nguyengiatang") || column == QLatin1String("soluongtang")
            || column == QLatin1String("soluonggiam"))
            QCOMPARE(line.value(column).toLongLong(), wholeThousandths(part[2]));
    }
}

// The Q_OBJECT class is declared in this source file, so the code moc generates for it has to be
// included after it.
QTEST_MAIN(TestDetailLineRules)
#include "tst_detaillinerules.moc"
