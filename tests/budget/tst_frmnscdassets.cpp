#include "AssetRows.h"
#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"

#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "common/Dsthamkhao.h"
#include "session/AppState.h"

#include <QPushButton>
#include <QtTest>

// The asset report "B20-" of a unit whose categories were made in the
// category editor (no report order): the categories in use come into the
// report, and an asset no line takes in is named.
class TestFrmNSCDAssets : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void categoriesInUseComeIn_data();
    void categoriesInUseComeIn();

private:
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

void TestFrmNSCDAssets::init()
{
    m_data = new DataSetFixture(QStringLiteral("taisan"));
    QVERIFY(m_data->isValid());
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, QStringLiteral("delete from loaits")));
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, QStringLiteral("update thongtinchung set tendonvi = 'CĐ Cơ quan X'")));
}

void TestFrmNSCDAssets::cleanup()
{
    m_h.close();
    delete m_data;
}

void TestFrmNSCDAssets::categoriesInUseComeIn_data()
{
    QTest::addColumn<QString>("categories");   // code=order, ...
    QTest::addColumn<QString>("cardCategory");
    QTest::addColumn<QString>("orders");       // the orders after the report, as categories
    QTest::addColumn<QString>("lines");        // code=end-of-year cost of the report's lines
    QTest::addColumn<QString>("notice");       // the asset named, "" none
    QTest::newRow("own category") << "404=0" << "404" << "404=1" << "404=45000000" << "";
    QTest::newRow("order kept") << "101=3,404=0" << "404" << "101=3,404=4" << "101=0,404=45000000" << "";
    QTest::newRow("parent takes the card") << "4=0,40405=0" << "40405" << "4=1,40405=0" << "4=45000000" << "";
    QTest::newRow("no category takes it") << "40405=0" << "40405" << "40405=0" << ""
                                          << "404-0001 Máy photocopy, loại 40405: 45.000.000";
}

// A photocopier bought on 15/03 and its category; "Nhập mới", B20-,
// "Dữ liệu KT", "Ghi đĩa".
void TestFrmNSCDAssets::categoriesInUseComeIn()
{
    QFETCH(QString, categories);
    QFETCH(QString, cardCategory);
    QFETCH(QString, orders);
    QFETCH(QString, lines);
    QFETCH(QString, notice);
    AppState &s = app();
    for (const QString &c : categories.split(QLatin1Char(',')))
        QVERIFY(DataSetFixture::run(s.DulieuHTTK,
                                    QStringLiteral("insert into loaits (maloaits, tenloaits, donvitinh, TSCD) "
                                                   "values (?, ?, 'cái', ?)"),
                                    {c.section('=', 0, 0), QStringLiteral("Loại ") + c.section('=', 0, 0),
                                     c.section('=', 1).toInt()}));
    AssetCard card;
    card.id = 1;
    card.sohieuts = QStringLiteral("404-0001");
    card.tents = QStringLiteral("Máy photocopy");
    card.maloaits = cardCategory;
    card.nguyengia = card.giatriconlai = 45000000;
    card.ngaycttangchuan = s.Niendo + QStringLiteral("0315");
    QVERIFY(addAsset(card));
    QVERIFY(addHistory(1, card.ngaycttangchuan, 1, 45000000, 45000000, 1, 45000000));
    QVERIFY(Mobangthamkhao());
    installNSCDCommands();
    QVERIFY(m_h.open());

    m_h.press("cmdAdd");
    QVERIFY(m_h.choose("Combotenloaibaocao", tenLoaiTheoMa(QStringLiteral("B20-"))));
    m_h.messages->texts.clear();
    m_h.press("Cmdcapnhatdulieu");
    const QString said = m_h.messages->texts.join(QLatin1Char('|'));
    QVERIFY2(said.contains(QStringLiteral("Các tài sản sau")) == !notice.isEmpty(), qPrintable(said));
    QVERIFY2(notice.isEmpty() || said.endsWith(QLatin1Char('\n') + notice), qPrintable(said));
    QCOMPARE(s.DulieuHTTK.scalar(QStringLiteral("select group_concat(maloaits || '=' || TSCD, ',') from "
                                                "(select maloaits, TSCD from loaits order by maloaits)"))
                 .toString(),
             orders);
    m_h.messages->texts.clear();
    m_h.press("cmdUpdate");
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
    QCOMPARE(s.DulieuTCCD.scalar(QStringLiteral("select group_concat(masomuc || '=' || (coalesce(soquyettoancqtn, 0) / 1000), ',') "
                                                "from (select masomuc, soquyettoancqtn from chitieuNSCD where "
                                                "IDdonvi = ? order by STT)"),
                                 {m_h.window->currentReportId()})
                 .toString(),
             lines);
}

QTEST_MAIN(TestFrmNSCDAssets)
#include "tst_frmnscdassets.moc"
