#include "AssetVoucherSteps.h"
#include "DataSetFixture.h"
#include "TestFolder.h"

#include "assets/Depreciation.h"
#include "assets/DepreciationSave.h"
#include "session/AppState.h"
#include "platform/db/Database.h"

#include <QRandomGenerator>
#include <QtTest>

// A year's depreciation table beside the vouchers of its cards: no card
// the saved table holds is reduced until the table goes; a table saved
// again after vouchers changed keeps every card with its accounts or is
// refused with a way out; each way out, followed, saves.
class TestAssetYearTable : public QObject, protected AssetVoucherSteps {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reductionRefusedUntilTheTableGoes_data();
    void reductionRefusedUntilTheTableGoes();
    void tableSavedAgainAfterTheCardWasSold();
    void tableSavedAgainMovesALaterYearsSale();
};

namespace {
const QString kTabled = QStringLiteral(" đã tính hao mòn năm 2026 nên không được phép ghi giảm.\nNếu muốn ghi giảm tài sản này, "
                                       "cần phải xoá bảng tính hao mòn năm 2026 trước đã.");
} // namespace

void TestAssetYearTable::init()
{
    startSteps();
}

void TestAssetYearTable::cleanup()
{
    finishSteps();
}

void TestAssetYearTable::reductionRefusedUntilTheTableGoes_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("all sold with the depreciation line proposed") << "sell 2";
    QTest::newRow("one sold") << "sell 1";
    QTest::newRow("one disposed") << "dispose 1";
    QTest::newRow("two sales in one voucher") << "sell 1+1";
}

// 2 units for 10.000.000 bought 05/03/2026, the 2026 table saved: a sale
// of 15/03 is refused in the words of the cell rule, nothing stored. The
// table deleted as told, the sale saves; the table built and saved again
// (a card sold whole has no row in it: its row deleted as told).
void TestAssetYearTable::reductionRefusedUntilTheTableGoes()
{
    QFETCH(QString, step);
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    QCOMPARE(saveTable(true), QString());
    QVERIFY(card(id).dep > 0);
    checkWithTables(id);
    m_date = QStringLiteral("15/03/2026");
    const QString refused = run(id, step);
    QVERIFY2(refused.contains(QStringLiteral("Máy vi tính 404-0001") + kTabled), qPrintable(refused));
    QVERIFY(!m_storedRefused);
    checkWithTables(id);

    QVERIFY(deleteTable());
    checkWithTables(id);
    const QString saved = run(id, step);
    QVERIFY2(!saved.startsWith(QStringLiteral("refused")), qPrintable(saved));
    checkWithTables(id);
    QCOMPARE(followTableRefusal(saveTable(true)), QString());
    QVERIFY(!m_storedRefused);
    checkWithTables(id);
}

// The table saved, then deleted to let a sale of the whole card in; saved
// again as the work table still holds it: the sold card's row would put
// depreciation on a card of no units, so the save is refused naming it;
// its row deleted as told, the table saves.
void TestAssetYearTable::tableSavedAgainAfterTheCardWasSold()
{
    m_date = QStringLiteral("05/03/2026");
    const qint64 sold = buy(2, QStringLiteral("10.000.000"));
    const qint64 kept = buy(3, QStringLiteral("9.000.000"));
    QVERIFY(sold > 0 && kept > 0);
    QCOMPARE(saveTable(true), QString());
    QVERIFY(deleteTable());
    m_date = QStringLiteral("20/04/2026");
    QCOMPARE(run(sold, QStringLiteral("sell 2")), QStringLiteral("10.000.000"));
    const QString refused = saveTable(false);
    QVERIFY2(refused.contains(QStringLiteral("Các tài sản sau đã ghi giảm hết trước ngày 31/12/2026 nên không tính hao mòn "
                                             "năm 2026: 404-0001 Máy vi tính.")),
             qPrintable(refused));
    QVERIFY(!m_storedRefused);
    for (qint64 c : {sold, kept})
        checkWithTables(c);
    QCOMPARE(followTableRefusal(refused), QString());
    for (qint64 c : {sold, kept})
        checkWithTables(c);
    QVERIFY(card(kept).dep > 0);
}

// A card bought in 2026 and sold whole in 2027 with its depreciation as
// the pick proposes it; the 2026 table then saved again with another
// amount would change what the 2027 sale takes: refused naming the sale.
// The sale deleted as told, the table saves, the sale entered again saves.
void TestAssetYearTable::tableSavedAgainMovesALaterYearsSale()
{
    AppState &s = app();
    m_years = QStringList{s.DulieuTCCD.path()};
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    QCOMPARE(saveTable(true), QString());
    QVERIFY(switchYear());
    m_date = QStringLiteral("10/02/2027");
    QVERIFY(!run(id, QStringLiteral("sell 2")).startsWith(QStringLiteral("refused")));
    const qint64 sale = m_saved;
    checkWithTables(id);
    QVERIFY(switchYear());
    QVERIFY(Saobanghaomon(s.DulieuHT, s.FileVTTS, QStringLiteral("2026")));
    QVERIFY(DataSetFixture::run(s.DulieuHT, "UPDATE haomontscdtemp SET sohaomonnam = sohaomonnam - 100000000, "
                                            "strsohaomonnam = ''"));
    QVERIFY(DataSetFixture::run(s.DulieuHT, "UPDATE haomontscdtemp SET strsohaomonnam = sohaomonnam / 1000"));
    const QString refused = saveTable(false);
    QVERIFY2(refused.contains(QStringLiteral("Các chứng từ sau sẽ ghi vào thẻ tài sản khác với các dòng của chúng: PC ")),
             qPrintable(refused));
    QVERIFY2(refused.contains(QStringLiteral("(10/02/2027)")), qPrintable(refused));
    QVERIFY(!m_storedRefused);

    // Followed: the sale goes, the table saves, the sale comes back.
    QVERIFY(switchYear());
    QCOMPARE(remove(sale), QString());
    QVERIFY(switchYear());
    QCOMPARE(saveTable(false), QString());
    checkWithTables(id);
    QVERIFY(switchYear());
    const QString again = run(id, QStringLiteral("sell 2"));
    QVERIFY2(!again.startsWith(QStringLiteral("refused")), qPrintable(again));
    checkWithTables(id);
    QCOMPARE(card(id).units, qint64(0));
}

QTEST_MAIN(TestAssetYearTable)
#include "tst_assetyeartable.moc"
