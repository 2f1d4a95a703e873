#include "AssetVoucherSteps.h"
#include "AssetWindowHarness.h"
#include "DataSetFixture.h"
#include "TestFolder.h"

#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDDepreciationView.h"
#include "common/ui/WorkArea.h"

#include "assets/Depreciation.h"
#include "assets/DepreciationSave.h"
#include "session/AppState.h"
#include "platform/db/Database.h"

#include <QMdiArea>
#include <QTableView>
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
    void tableSavedAgainMovesALaterYearsSale_data();
    void tableSavedAgainMovesALaterYearsSale();
    void tableDeletedUnderALaterYearsSale();
    void reductionUnderALaterYearsTable();
    void tableComputedBeforeAVoucherByKeys();
    void tabledRefusalNamesEverythingAtOnce();

private:
    // The asset window opened in its depreciation mode, active for keys;
    // closed and freed by closeWindow().
    FrmTSCD *openWindow();
    void closeWindow();
    AssetWindowHarness m_window;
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
    closeWindow();
    finishSteps();
}

FrmTSCD *TestAssetYearTable::openWindow()
{
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    m_window.area = new QMdiArea;
    m_window.area->resize(1200, 800);
    m_window.area->show();
    setWorkArea(m_window.area);
    m_window.window = FrmTSCD::open(QStringLiteral("haomon"));
    return m_window.window && m_window.activate() ? m_window.window.data() : nullptr;
}

void TestAssetYearTable::closeWindow()
{
    if (m_window.area)
        m_window.finish();   // its data set and messages are the steps' own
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

    QCOMPARE(deleteTable(), QString());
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
    QCOMPARE(deleteTable(), QString());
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
// the pick proposes it (then added to again, with the 2027 table saved); the 2026 table then saved again with another amount would
// change what the 2027 sale takes: refused naming the sale, and the 2027
// table where one holds the card (the sale entered again would reduce a
// card of a saved table). Followed as written, the table saves, the sale
// entered again saves, the 2027 table is computed and saved again.
void TestAssetYearTable::tableSavedAgainMovesALaterYearsSale_data()
{
    QTest::addColumn<bool>("laterTable");   // 1 unit added after the sale, the 2027 table saved
    QTest::newRow("sold whole") << false;
    QTest::newRow("added to again, the 2027 table saved") << true;
}

void TestAssetYearTable::tableSavedAgainMovesALaterYearsSale()
{
    QFETCH(bool, laterTable);
    const QString sale = QStringLiteral("sell 2");
    AppState &s = app();
    m_years = QStringList{s.DulieuTCCD.path()};
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    QCOMPARE(saveTable(true), QString());
    QVERIFY(switchYear());
    m_date = QStringLiteral("10/02/2027");
    QVERIFY(!run(id, sale).startsWith(QStringLiteral("refused")));
    const qint64 sold = m_saved;
    if (laterTable) {
        m_date = QStringLiteral("01/03/2027");
        QVERIFY(!run(id, QStringLiteral("add 1")).startsWith(QStringLiteral("refused")));
        QCOMPARE(saveTable(true), QString());
    }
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
    QCOMPARE(refused.contains(QStringLiteral("Cần xoá bảng hao mòn năm 2027 và các chứng từ đó")), laterTable);
    QVERIFY(!m_storedRefused);

    // Followed as written: the 2027 table and the sale go, the table
    // saves, the sale comes back, the 2027 table is saved again.
    QVERIFY(switchYear());
    if (laterTable)
        QCOMPARE(deleteTable(), QString());
    QCOMPARE(remove(sold), QString());
    QVERIFY(switchYear());
    QCOMPARE(saveTable(false), QString());
    checkWithTables(id);
    QVERIFY(switchYear());
    const QString again = run(id, sale);
    QVERIFY2(!again.startsWith(QStringLiteral("refused")), qPrintable(again));
    if (laterTable)
        QCOMPARE(saveTable(true), QString());
    checkWithTables(id);
    QCOMPARE(card(id).units, laterTable ? qint64(1000) : qint64(0));
}

// 2 units for 10.000.000 bought 05/03/2026, the 2026 table saved, the
// card sold whole on 10/02/2027 with its depreciation as the pick proposes
// it: deleting the 2026 table would leave the card of no units with its
// depreciation below 0, so the delete is refused naming the sale, nothing
// stored. Followed as told (the sale deleted, then the table), the sale
// entered again saves and the card is empty of cost and depreciation.
void TestAssetYearTable::tableDeletedUnderALaterYearsSale()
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
    checkWithTables(id);
    QVERIFY(switchYear());
    // "&Xoá" in the window, "yes" to its question: refused, nothing asked after.
    FrmTSCD *w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->depreciation()->yearText(), QStringLiteral("2026"));
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("yes"), QStringLiteral("ok")};
    AssetWindowHarness::command(Qt::Key_X);
    QCOMPARE(m_messages->texts.first(), QStringLiteral("Có thực sự muốn xoá bảng tính hao mòn năm 2026 không ?"));
    QVERIFY2(m_messages->texts.last().startsWith(QStringLiteral("Không xoá được bảng hao mòn năm 2026")),
             qPrintable(m_messages->texts.last()));
    QCOMPARE(w->context().state, QStringLiteral("xem"));
    closeWindow();
    const QString refused = deleteTable();
    QVERIFY2(refused.startsWith(QStringLiteral("Không xoá được bảng hao mòn năm 2026 vì sổ tài sản sẽ không khớp với tài "
                                               "khoản.\nCác chứng từ sau đã ghi tài sản (404-0001 Máy vi tính) theo số hao "
                                               "mòn của bảng này: PC ")),
             qPrintable(refused));
    QVERIFY2(refused.contains(QStringLiteral("(10/02/2027). Cần xoá các chứng từ đó trước")), qPrintable(refused));
    QVERIFY(!m_storedRefused);
    QVERIFY(hasSavedTable(s.DulieuVTTS, QStringLiteral("2026")));
    checkWithTables(id);

    QStringList gone;
    QCOMPARE(followDeleteRefusal(refused, &gone), QString());
    QCOMPARE(gone.size(), 1);
    QVERIFY(!hasSavedTable(s.DulieuVTTS, QStringLiteral("2026")));
    checkWithTables(id);
    QVERIFY(switchYear());
    const QString again = run(id, QStringLiteral("sell 2"));
    QVERIFY2(!again.startsWith(QStringLiteral("refused")), qPrintable(again));
    checkWithTables(id);
    const Card c = card(id);
    QCOMPARE(c.units, qint64(0));
    QCOMPARE(c.dep, qint64(0));
}

// The 2027 table saved over a card bought in 2026; back in 2026 a sale of
// all its units dated 20/11/2026 would leave the 2027 row's depreciation
// on a card of no units: refused as a tabled card, naming the 2027 table.
// That table deleted as told, the sale saves; the 2027 table built and
// saved again leaves the sold card out.
void TestAssetYearTable::reductionUnderALaterYearsTable()
{
    AppState &s = app();
    m_years = QStringList{s.DulieuTCCD.path()};
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    QVERIFY(switchYear());
    QCOMPARE(saveTable(true), QString());
    QVERIFY(card(id).dep > 0);
    QVERIFY(switchYear());
    m_date = QStringLiteral("20/11/2026");
    const QString refused = run(id, QStringLiteral("sell 2"));
    QVERIFY2(refused.contains(QStringLiteral("Máy vi tính 404-0001 đã tính hao mòn năm 2027 nên không được phép ghi giảm.\n"
                                             "Nếu muốn ghi giảm tài sản này, cần phải xoá bảng tính hao mòn năm 2027 trước đã.")),
             qPrintable(refused));
    QVERIFY(!m_storedRefused);
    checkWithTables(id);

    QVERIFY(switchYear());
    QCOMPARE(deleteTable(), QString());
    QVERIFY(switchYear());
    const QString saved = run(id, QStringLiteral("sell 2"));
    QVERIFY2(!saved.startsWith(QStringLiteral("refused")), qPrintable(saved));
    checkWithTables(id);
    QVERIFY(switchYear());
    QCOMPARE(followTableRefusal(saveTable(true)), QString());
    checkWithTables(id);
    const Card c = card(id);
    QCOMPARE(c.units, qint64(0));
    QCOMPARE(c.dep, qint64(0));
}

// 2 units for 10.000.000 bought 05/03/2026; in the asset window "&Nhập
// mới" computes the 2026 table (2.000.000); then one unit is sold on
// 18/11/2026 by another window's save; "&Ghi đĩa" refuses the table
// computed from the 2 units, names the card and says to compute again,
// without asking for the voucher first. Computed again ("&Huỷ nhập",
// "&Nhập mới") and saved, the card holds the 1 unit's depreciation.
void TestAssetYearTable::tableComputedBeforeAVoucherByKeys()
{
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    FrmTSCD *w = openWindow();
    QVERIFY(w);
    AssetWindowHarness::command(Qt::Key_N);
    QCOMPARE(w->context().state, QStringLiteral("nap"));
    QCOMPARE(w->depreciation()->grid()->model()->rowCount(), 1);

    m_date = QStringLiteral("18/11/2026");
    QVERIFY(!run(id, QStringLiteral("sell 1")).startsWith(QStringLiteral("refused")));
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS});
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("ok")};
    AssetWindowHarness::command(Qt::Key_G);
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.first().contains(QStringLiteral("Bảng hao mòn năm 2026 đã tính theo nguyên giá, giá trị còn lại "
                                                               "cũ của các tài sản sau (đã có chứng từ ghi sau khi tính "
                                                               "bảng): 404-0001 Máy vi tính. Cần tính lại bảng hao mòn năm "
                                                               "2026 rồi ghi lại.")),
             qPrintable(m_messages->texts.first()));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    QCOMPARE(w->context().state, QStringLiteral("nap"));
    checkWithTables(id);

    AssetWindowHarness::command(Qt::Key_H);   // "&Huỷ nhập"
    QCOMPARE(w->context().state, QStringLiteral("xem"));
    AssetWindowHarness::command(Qt::Key_N);
    QCOMPARE(w->context().state, QStringLiteral("nap"));
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("yes"), QStringLiteral("ok")};
    AssetWindowHarness::command(Qt::Key_G);
    QCOMPARE(m_messages->texts.value(0), QStringLiteral("Có muốn lập chứng từ tính hao mòn cho năm 2026 không?"));
    QCOMPARE(m_messages->texts.last(), QStringLiteral("Đã cập nhật xong hao mòn vào dữ liệu tài sản!"));
    QCOMPARE(w->context().state, QStringLiteral("xem"));
    checkWithTables(id);
    const Card c = card(id);
    QCOMPARE(c.units, qint64(1000));   // thousandths
    QCOMPARE(c.dep, qint64(1000000000));
}

// 2 units for 10.000.000 bought 05/03/2026, the 2026 table saved; a sale
// of 1 unit on 15/06/2026 typed at 1.000.000: refused for the table and,
// in the same message, for the amount the sale's line must take once the
// table is gone. The table deleted as told, the sale typed again at
// 1.000.000 is refused for that amount alone, in the same words; typed as
// both messages say, it saves.
void TestAssetYearTable::tabledRefusalNamesEverythingAtOnce()
{
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    QCOMPARE(saveTable(true), QString());
    m_date = QStringLiteral("15/06/2026");
    const QString amount = QStringLiteral("dòng 1: số tiền 1.000.000, 1 đơn vị bán chỉ ghi giảm được từ 4.999.999 đến "
                                          "5.000.001 đồng");
    const QString refused = step(id, partsOf(id, QStringLiteral("sell 1")), {QStringLiteral("1.000.000")});
    QVERIFY2(refused.contains(QStringLiteral("Máy vi tính 404-0001") + kTabled
                              + QStringLiteral("\nKhi đã xoá bảng hao mòn, chứng từ này vẫn chưa ghi được vì sổ tài sản sẽ "
                                               "không khớp với tài khoản.\nTài sản 404-0001 Máy vi tính: "))
                 && refused.contains(amount) && refused.endsWith(QStringLiteral("\nCần sửa lại các dòng của chứng từ.")),
             qPrintable(refused));
    QVERIFY(!m_storedRefused);
    checkWithTables(id);

    QCOMPARE(deleteTable(), QString());
    const QString again = step(id, partsOf(id, QStringLiteral("sell 1")), {QStringLiteral("1.000.000")});
    QVERIFY2(again.contains(amount) && !again.contains(QStringLiteral("bảng tính hao mòn")), qPrintable(again));
    QVERIFY(!m_storedRefused);
    const QString saved = step(id, partsOf(id, QStringLiteral("sell 1")), {QStringLiteral("5.000.000")});
    QVERIFY2(!saved.startsWith(QStringLiteral("refused")), qPrintable(saved));
    checkWithTables(id);
    QCOMPARE(card(id).units, qint64(1000));
}

QTEST_MAIN(TestAssetYearTable)
#include "tst_assetyeartable.moc"
