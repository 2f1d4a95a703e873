#include "DataSetFixture.h"

#include "session/AppState.h"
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
    void linkKey_data();
    void linkKey();
    void saveQuestions_data();
    void saveQuestions();

private:
    DataSetFixture *m_set = nullptr;
    Database &tc() { return app().DulieuTCCD; }
    Database &vtts() { return app().DulieuVTTS; }
    Database &work() { return app().DulieuHT; }
};

namespace {
// Answers the save's questions as told, and picks the asset given.
class ScriptedDialog : public SaveDialog {
public:
    bool answer = false;
    qint64 picked = 0;
    QStringList asked;
    void tell(const QString &) override {}
    bool wantsToCheck(const QString &text) override { asked << text; return answer; }
    qint64 pickAsset(qint64) override { return picked; }
};
} // namespace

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
    QTest::addColumn<bool>("rules");
    QTest::newRow("remaining value, 3 units") << "Ghi giảm GT còn lại" << "3" << "10.000.000" << "3.333.333,33"
                                              << "Văn phòng" << true;
    QTest::newRow("remaining value, whole") << "Ghi giảm GT còn lại" << "3" << "12.000.000" << "4.000.000"
                                            << "Văn phòng" << true;
    QTest::newRow("depreciation") << "Ghi tăng hao mòn" << "2" << "1.500.000" << "750.000" << "" << true;
    QTest::newRow("empty quantity") << "Ghi giảm hao mòn" << "" << "1.500.000" << "S" << "" << true;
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
    p.strgiatriconlai = amount;
    p.Strsotienhaomonluyke = amount;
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

void TestAssetPick::linkKey_data()
{
    QTest::addColumn<qint64>("cardKey");
    QTest::addColumn<QList<qint64>>("otherCards");
    QTest::addColumn<QList<qint64>>("lineKeys");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("no key") << qint64(0) << QList<qint64>{} << QList<qint64>{} << qint64(574209);
    QTest::newRow("made by vouchers") << qint64(123456) << QList<qint64>{} << QList<qint64>{} << qint64(123456);
    QTest::newRow("short key a line carries") << qint64(1234) << QList<qint64>{} << QList<qint64>{1234} << qint64(1234);
    QTest::newRow("short key no line carries") << qint64(1234) << QList<qint64>{} << QList<qint64>{} << qint64(574209);
    QTest::newRow("taken by a card and a line") << qint64(0) << QList<qint64>{574209} << QList<qint64>{574210}
                                                << qint64(574211);
}

void TestAssetPick::linkKey()
{
    QFETCH(qint64, cardKey);
    QFETCH(QList<qint64>, otherCards);
    QFETCH(QList<qint64>, lineKeys);
    QFETCH(qint64, expected);
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, IDCTtang) VALUES (5, 'Máy chiếu', ?)", {cardKey}));
    for (qint64 k : otherCards)
        QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (tents, IDCTtang) VALUES ('Khác', ?)", {k}));
    for (qint64 k : lineKeys)
        QVERIFY(DataSetFixture::run(tc(), "INSERT INTO chitietct (idct, chitietctid, IDTSCD) VALUES (9, 1, ?)", {k}));
    AssetPick p;
    p.id = 5;
    p.IDCTtang = cardKey;
    QString error;
    const qint64 key = Khoalienketthe(tc(), vtts(), p, 57, 4209, &error);
    QCOMPARE(key, expected);
    QCOMPARE(vtts().scalar(QStringLiteral("SELECT IDCTtang FROM TSCD WHERE id = 5")).toLongLong(), expected);
}

void TestAssetPick::saveQuestions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("idloaitien");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<qint64>("picked");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<qint64>("idtscd");
    QTest::addColumn<qint64>("mark");
    QTest::newRow("decrease, no") << "Ghi giảm GT còn lại" << qint64(0) << false << qint64(0) << true << qint64(777)
                                  << qint64(0);
    QTest::newRow("decrease, nothing chosen") << "Ghi giảm GT còn lại" << qint64(0) << true << qint64(0) << true
                                              << qint64(777) << qint64(0);
    QTest::newRow("decrease, chosen") << "Ghi giảm GT còn lại" << qint64(0) << true << qint64(880001) << false
                                      << qint64(880001) << qint64(9999);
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
    if (refused)
        QVERIFY2(message.contains(QStringLiteral("Dòng 2 (Máy cũ K-0009)")), qPrintable(message));
    QCOMPARE(work().scalar(QStringLiteral("SELECT IDTSCD FROM chitietcttemp WHERE chitietctid = 2")).toLongLong(), idtscd);
    QCOMPARE(work().scalar(QStringLiteral("SELECT IDloaitien FROM chitietcttemp WHERE chitietctid = 2")).toLongLong(), mark);
}

QTEST_MAIN(TestAssetPick)
#include "tst_assetpick.moc"
