#include "DataSetFixture.h"

#include "assets/DetailLineRules.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QtTest>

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
    void openingLineWhileEditing_data();
    void openingLineWhileEditing();
    void openingLineWhileAdding();

private:
    static qint64 work(const QString &sql)
    {
        return app().DulieuHT.scalar(sql).toLongLong();
    }
    DataSetFixture *m_data = nullptr;
};

void TestDetailLineRules::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("DELETE FROM chitietNGHMtemp")));
}

void TestDetailLineRules::cleanup()
{
    delete m_data;
    m_data = nullptr;
}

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
    QTest::newRow("a third") << qint64(1000000) << qint64(3000) << qint64(3000000) << qint64(333333);
    QTest::newRow("negative half") << qint64(-5) << qint64(500) << qint64(-2) << qint64(-10);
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

void TestDetailLineRules::historyAmount_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("quantity");   // SL mới, thousandths
    QTest::addColumn<QString>("derived");
    QTest::addColumn<qint64>("derivedValue");
    QTest::newRow("unit price of increase") << 6 << "1.500" << qint64(2000) << "nguyengiatang" << qint64(3000000);
    QTest::newRow("cost of increase") << 9 << "3.000" << qint64(2000) << "dongiatang" << qint64(1500000);
    QTest::newRow("cost over quantity 0") << 9 << "3.000" << qint64(0) << "dongiatang" << qint64(77);
    QTest::newRow("unit price of decrease") << 7 << "0,5" << qint64(2500) << "nguyengiagiam" << qint64(1250);
    QTest::newRow("cost of decrease, half even") << 10 << "0,005" << qint64(2000) << "dongiagiam" << qint64(2);
    QTest::newRow("cost of decrease, a third") << 10 << "1" << qint64(3000) << "dongiagiam" << qint64(333);
    QTest::newRow("quantity only") << 3 << "2" << qint64(0) << "dongiatang" << qint64(77);
}

void TestDetailLineRules::historyAmount()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(qint64, quantity);
    QFETCH(QString, derived);
    QFETCH(qint64, derivedValue);
    QVariantMap line{{"soluongcuoinam", quantity}, {"dongiatang", qint64(77)}};
    QVERIFY(applyHistoryAmount(line, column, typed));
    QCOMPARE(line.value(historyTextColumn(column).toLower()).toString(), typed);
    QCOMPARE(line.value(derived).toLongLong(), derivedValue);
    // A text that is no amount is refused, the line unchanged.
    const QVariantMap before = line;
    QString message;
    QVERIFY(!applyHistoryAmount(line, column, QStringLiteral("abc"), &message));
    QVERIFY(!message.isEmpty());
    QCOMPARE(line, before);
}

void TestDetailLineRules::openingLineWhileEditing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<qint64>("storedQuantity");
    QTest::addColumn<int>("result");
    QTest::newRow("imported card") << "" << "Nhập TS cũ" << qint64(2000) << int(OpeningCarry::Carried);
    QTest::newRow("old opening kind") << "tang" << "" << qint64(2000) << int(OpeningCarry::Carried);
    QTest::newRow("made here or by a voucher") << "Ghi tăng TS" << "" << qint64(2000) << int(OpeningCarry::Refused);
    QTest::newRow("quantity 0") << "Ghi tăng TS" << "" << qint64(0) << int(OpeningCarry::Skipped);
}

void TestDetailLineRules::openingLineWhileEditing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(qint64, storedQuantity);
    QFETCH(int, result);
    QVERIFY(DataSetFixture::run(app().DulieuHT,
                                QStringLiteral("INSERT INTO chitietNGHMtemp (IDTSCD, ngayctchuan, LoaichitietNGHM, "
                                               "lydotanggiam, soluongtang, nguyengiatang, dongiatang) "
                                               "VALUES (3, '20200101', ?, ?, 2000, 3000000, 1500000)"),
                                {kind, reason}));
    const OpeningCarry c =
        Suadongghitang(app().DulieuHT, QStringLiteral("nguyengiatang"), QStringLiteral("5.000"), true, storedQuantity,
                       QStringLiteral("2"), 3);
    QCOMPARE(int(c.result), result);
    const bool carried = result == OpeningCarry::Carried;
    QCOMPARE(work("SELECT nguyengiatang FROM chitietNGHMtemp"), carried ? qint64(5000000) : qint64(3000000));
    QCOMPARE(work("SELECT dongiatang FROM chitietNGHMtemp"), carried ? qint64(2500000) : qint64(1500000));
    if (result == OpeningCarry::Refused)
        QCOMPARE(c.message, kOpeningRefused);
    QCOMPARE(work("SELECT count(*) FROM chitietNGHMtemp"), qint64(1));
}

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
    QCOMPARE(app().DulieuHT.scalar("SELECT Strsoluongtang || '|' || Strdongiatang || '|' || LoaichitietNGHM "
                                   "FROM chitietNGHMtemp").toString(),
             QStringLiteral("2|2.500|Ghi tăng TS"));
    // Then the quantity: the same line, the unit price follows.
    c = Suadongghitang(app().DulieuHT, QStringLiteral("soluongtang"), QStringLiteral("4"), false, 0,
                       QStringLiteral("4"), 0);
    QCOMPARE(work("SELECT count(*) FROM chitietNGHMtemp"), qint64(1));
    QCOMPARE(work("SELECT dongiatang FROM chitietNGHMtemp"), qint64(1250000));
    // An opening depreciation that does not read: refused, nothing written.
    c = Suadongghitang(app().DulieuHT, QStringLiteral("sohaomontang"), QStringLiteral("1,2,3"), false, 0,
                       QStringLiteral("4"), 0);
    QCOMPARE(int(c.result), int(OpeningCarry::Refused));
    QCOMPARE(work("SELECT sohaomontang FROM chitietNGHMtemp"), qint64(0));
}

QTEST_MAIN(TestDetailLineRules)
#include "tst_detaillinerules.moc"
