#include "AssetVoucherSteps.h"
#include "AssetWindowHarness.h"
#include "DataSetFixture.h"
#include "TestFolder.h"

#include "assets/CardSave.h"
#include "assets/Depreciation.h"
#include "assets/ui/FrmTSCD.h"
#include "common/ui/WorkArea.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QMdiArea>
#include <QTableView>
#include <QtTest>

// The asset window's save and delete of a card whose rows vouchers and a
// year's table wrote: an edit that parts a row from its voucher or its
// table, or a delete of a card vouchers still post to, is refused with
// nothing stored, naming what stands in the way; the way out, followed by
// keys, saves and leaves every card with its accounts.
class TestAssetWindowEdits : public QObject, protected AssetVoucherSteps {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowTypedApartRefused_data();
    void rowTypedApartRefused();
    void cardOfVouchersDeleteRefused();
    void tabledCardOfNoLinkDeleteRefused();
    void tableComputedBeforeACardDeleted();

private:
    FrmTSCD *openWindow();
    QTableView *history() const { return m_window.window->findChild<QTableView *>(QStringLiteral("DBGridchitietNGHM")); }
    AssetWindowHarness m_window;
};

namespace {
const QString kRefusedSave = QStringLiteral("Không ghi được tài sản này vì sổ tài sản sẽ không khớp với tài khoản.\n"
                                            "Tài sản 404-0001 Máy vi tính: ");
} // namespace

void TestAssetWindowEdits::init()
{
    startSteps();
}

void TestAssetWindowEdits::cleanup()
{
    if (m_window.area)
        m_window.finish();   // its data set and messages are the steps' own
    finishSteps();
}

FrmTSCD *TestAssetWindowEdits::openWindow()
{
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    m_window.area = new QMdiArea;
    m_window.area->resize(1200, 800);
    m_window.area->show();
    setWorkArea(m_window.area);
    m_window.window = FrmTSCD::open(QStringLiteral("tscd"));
    return m_window.window && m_window.activate() ? m_window.window.data() : nullptr;
}

void TestAssetWindowEdits::rowTypedApartRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    QTest::newRow("the sale's units") << 1 << 4 << "2" << "các dòng của các chứng từ sau sẽ khác với chứng từ: PC 2 (15/06/2026)";
    QTest::newRow("the year's depreciation") << 2 << 12 << "300.000"
                                             << "hao mòn năm 2026 trên thẻ sẽ khác với bảng hao mòn năm 2026";
    QTest::newRow("the purchase's cost") << 0 << 9 << "12.000.000"
                                         << "các dòng của các chứng từ sau sẽ khác với chứng từ: PC 1 (05/03/2026)";
}

// 2 units bought for 10.000.000 on 05/03/2026, 1 sold on 15/06/2026, the
// 2026 table saved. "&Sửa", a cell of a row the vouchers or the table wrote
// typed over, "&Ghi đĩa": refused, nothing stored, the entry kept open.
// The edit given up as told, and the card edited again without that
// change, "&Ghi đĩa" saves, its rows where they were.
void TestAssetWindowEdits::rowTypedApartRefused()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    m_date = QStringLiteral("15/06/2026");
    QVERIFY(!run(id, QStringLiteral("sell 1")).startsWith(QStringLiteral("refused")));
    QCOMPARE(saveTable(true), QString());
    checkWithTables(id);
    // The unit the card's own check asks for, given to the card the voucher made.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE TSCD SET donvitinh = 'Cái'")));
    FrmTSCD *w = openWindow();
    QVERIFY(w);
    AssetWindowHarness::command(Qt::Key_S);   // "&Sửa"
    QCOMPARE(w->context().state, QStringLiteral("sua"));
    QTableView *grid = history();
    QVERIFY(grid);
    QCOMPARE(grid->model()->rowCount(), 4);   // the purchase, the sale, the year's row, the new line
    const QString was = grid->model()->index(row, column).data().toString();
    QVERIFY(was != typed);
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS});
    AssetWindowHarness::typeCell(grid, row, column, typed);
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("ok")};
    AssetWindowHarness::command(Qt::Key_G);   // "&Ghi đĩa"
    QVERIFY2(m_messages->texts.size() == 1, qPrintable(m_messages->texts.join(QLatin1Char('|'))));
    const QString refused = m_messages->texts.first();
    QVERIFY2(refused.contains(kRefusedSave + named), qPrintable(refused));
    QVERIFY2(refused.endsWith(QStringLiteral("\nCần huỷ sửa, hoặc trả lại các dòng chi tiết nguyên giá, hao mòn đó như "
                                             "trước khi sửa (các dòng do chứng từ ghi chỉ sửa qua chứng từ của chúng, các "
                                             "dòng hao mòn năm qua bảng tính hao mòn).")),
             qPrintable(refused));
    QCOMPARE(w->context().state, QStringLiteral("sua"));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    checkWithTables(id);

    // Followed: the edit given up ("&Huỷ sửa"); edited again, the card
    // saved with its rows as they were.
    AssetWindowHarness::command(Qt::Key_H);   // "&Huỷ sửa"
    QCOMPARE(w->context().state, QStringLiteral("xem"));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    AssetWindowHarness::command(Qt::Key_S);
    QCOMPARE(w->context().state, QStringLiteral("sua"));
    QCOMPARE(history()->model()->index(row, column).data().toString(), was);
    m_messages->texts.clear();
    AssetWindowHarness::command(Qt::Key_G);
    QVERIFY2(w->context().state == QStringLiteral("xem"), qPrintable(m_messages->texts.join(QLatin1Char('|'))));
    checkWithTables(id);
    const Card c = card(id);
    QCOMPARE(c.units, qint64(1000));
}

// The card's "&Xoá" while vouchers post to it: refused, naming them; the
// vouchers deleted as told (the last first), the card is gone with its
// purchase and nothing is left on its accounts.
void TestAssetWindowEdits::cardOfVouchersDeleteRefused()
{
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    const qint64 purchase = m_saved;
    m_date = QStringLiteral("15/06/2026");
    QVERIFY(!run(id, QStringLiteral("sell 1")).startsWith(QStringLiteral("refused")));
    const qint64 sale = m_saved;
    FrmTSCD *w = openWindow();
    QVERIFY(w);
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS});
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("yes"), QStringLiteral("ok")};
    AssetWindowHarness::command(Qt::Key_X);   // "&Xoá"
    QCOMPARE(m_messages->texts.size(), 2);
    QCOMPARE(m_messages->texts.last(),
             QStringLiteral("Không xoá được tài sản này vì sổ tài sản sẽ không khớp với tài khoản.\nTài sản 404-0001 Máy vi "
                            "tính: các chứng từ sau đã ghi tài sản này: PC 1 (05/03/2026), PC 2 (15/06/2026).\nCần xoá các "
                            "chứng từ đó trước (từ chứng từ sau cùng, ở năm của chứng từ)."));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    QCOMPARE(w->context().state, QStringLiteral("xem"));
    checkWithTables(id);

    QCOMPARE(remove(sale), QString());
    QCOMPARE(remove(purchase), QString());
    QCOMPARE(app().DulieuVTTS.scalar(QStringLiteral("SELECT count(*) FROM TSCD WHERE id = ?"), {id}).toInt(), 0);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM chitietct WHERE IDTSCD > 0")).toInt(), 0);
}

// A card no line is linked to (its purchase line unlinked, as data from
// before links), its depreciation in the year's saved table: "&Xoá" is
// refused naming the table, which posted that depreciation to 214; the
// table deleted as told, the card goes, then its purchase voucher, and
// the register ends with 211 and 214.
void TestAssetWindowEdits::tabledCardOfNoLinkDeleteRefused()
{
    m_date = QStringLiteral("05/03/2026");
    const qint64 id = buy(2, QStringLiteral("10.000.000"));
    QVERIFY(id > 0);
    const qint64 purchase = m_saved;
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("UPDATE chitietct SET IDTSCD = 0, LoaibuttoanTS = '' WHERE idct = ?"),
                                  {purchase}));
    QVERIFY(app().DulieuVTTS.exec(QStringLiteral("UPDATE TSCD SET IDCTtang = 0 WHERE id = ?"), {id}));
    QCOMPARE(saveTable(true), QString());
    QVERIFY(app().DulieuVTTS.scalar(QStringLiteral("SELECT Sotienhaomonluyke FROM TSCD WHERE id = ?"), {id}).toLongLong() > 0);
    FrmTSCD *w = openWindow();
    QVERIFY(w);
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS});
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("yes"), QStringLiteral("ok")};
    AssetWindowHarness::command(Qt::Key_X);   // "&Xoá"
    QCOMPARE(m_messages->texts.size(), 2);
    QCOMPARE(m_messages->texts.last(),
             QStringLiteral("Không xoá được tài sản này vì sổ tài sản sẽ không khớp với tài khoản.\nTài sản 404-0001 Máy vi "
                            "tính: bảng hao mòn năm 2026 đã tính hao mòn tài sản này.\nCần xoá các bảng hao mòn đó trước (từ "
                            "năm sau cùng) trong cửa sổ tài sản, rồi xoá tài sản này."));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    QCOMPARE(w->context().state, QStringLiteral("xem"));

    QCOMPARE(deleteTable(), QString());
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("yes"), QStringLiteral("ok")};
    AssetWindowHarness::command(Qt::Key_X);
    QTRY_COMPARE(app().DulieuVTTS.scalar(QStringLiteral("SELECT count(*) FROM TSCD WHERE id = ?"), {id}).toInt(), 0);
    QCOMPARE(remove(purchase), QString());
    const auto net = [](const char *sql) { return app().DulieuTCCD.scalar(QString::fromUtf8(sql)).toLongLong(); };
    QCOMPARE(net("SELECT total(CASE WHEN Matkno LIKE '211%' THEN Sotienvnd ELSE 0 END)"
                 " - total(CASE WHEN Matkco LIKE '211%' THEN Sotienvnd ELSE 0 END) FROM chitietct"),
             qint64(0));
    QCOMPARE(net("SELECT total(CASE WHEN Matkco LIKE '214%' THEN Sotienvnd ELSE 0 END)"
                 " - total(CASE WHEN Matkno LIKE '214%' THEN Sotienvnd ELSE 0 END) FROM chitietct"),
             qint64(0));
}

// The year's table computed, then a card of it deleted (one no line is
// linked to, so its delete is free), then the table saved as computed: the
// save is refused, naming the card, with nothing stored; computed again as
// told, it saves, and 214 holds what the cards do.
void TestAssetWindowEdits::tableComputedBeforeACardDeleted()
{
    m_date = QStringLiteral("05/03/2026");
    const qint64 kept = buy(2, QStringLiteral("10.000.000"));
    const qint64 gone = buy(1, QStringLiteral("6.000.000"));
    QVERIFY(kept > 0 && gone > kept);
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("UPDATE chitietct SET IDTSCD = 0, LoaibuttoanTS = '' WHERE idct = ?"),
                                  {m_saved}));
    QVERIFY(app().DulieuVTTS.exec(QStringLiteral("UPDATE TSCD SET IDCTtang = 0 WHERE id = ?"), {gone}));
    QVERIFY(Taobanghaomon(app().DulieuVTTS, app().DulieuHT, app().Niendo).ok);
    QString error, why;
    QVERIFY2(XoaTSCD(app().DulieuVTTS, gone, &error, &why), qPrintable(error + why));
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS});
    const QString refused = saveTable(false);
    QVERIFY2(refused.contains(QStringLiteral("404-0002 Máy vi tính"))
                 && refused.contains(QStringLiteral("Cần tính lại bảng hao mòn năm 2026 rồi ghi lại.")),
             qPrintable(refused));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD, &app().DulieuVTTS}), before);
    QCOMPARE(saveTable(true), QString());
    checkWithTables(kept);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT total(CASE WHEN Matkco LIKE '214%' THEN Sotienvnd ELSE 0 END)"
                                                    " - total(CASE WHEN Matkno LIKE '214%' THEN Sotienvnd ELSE 0 END)"
                                                    " FROM chitietct")).toLongLong(),
             app().DulieuVTTS.scalar(QStringLiteral("SELECT total(Sotienhaomonluyke) FROM TSCD")).toLongLong());
}

QTEST_MAIN(TestAssetWindowEdits)
#include "tst_assetwindowedits.moc"
