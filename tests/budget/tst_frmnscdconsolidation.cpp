#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"

#include "budget/ReportTypes.h"
#include "budget/consolidation/Tonghopbaocao.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "session/AppState.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// "&T.hợp BC" from the budget report window: a summary book of the
// subordinate units' settlements shows in its grid, numbered; a grassroots
// report's item 22 counts once; the own B07- summary reads the own reports.
class TestFrmNSCDConsolidation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void settlementBookShows();
    void itemTwentyTwoOnce_data();
    void itemTwentyTwoOnce();
    void ownSettlementSummary_data();
    void ownSettlementSummary();
    void closingVoucherNamesBothPasses();

private:
    // A new summary of a type and period built by "&T.hợp BC"; the messages
    // it gave.
    QStringList summarize(const char *code, const QString &period, const QString &unit = {});
    // The figure of a column summed over the lines on show whose item and
    // sub-item are given ("" any).
    qint64 shown(const char *column, const char *item = "", const char *sub = "");
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

void TestFrmNSCDConsolidation::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        const QString b07 = tenLoaiTheoMa(QStringLiteral("B07-"));
        return DataSetFixture::run(s.DulieuHTTK, QStringLiteral("update thongtinchung set tendonvi = 'LĐLĐ Tỉnh T', "
                                                                "loaidonvi = 'Cơ quan LĐLĐ tỉnh'"))
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, Madonvi, "
                                                     "loaidonvi, kybaocao, IDphongban) values "
                                                     "(1, ?, 'CĐ Trường B', 'B1', 'Doanh nghiệp khác', 'Quý I', 0), "
                                                     "(2, ?, 'CĐ Trường A', 'A1', 'Cơ sở HCSN TW', 'Quý I', 0)"),
                                      {b07, b07})
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into chitieuNSCD (IDdonvi, masomuc, masotieumuc, "
                                                     "soquyettoan) values (1, '30', '00', 7000), (2, '30', '00', "
                                                     "1234000)"))
               // Quý II: three grassroots unions that reported 40, 20 and 20
               // million at item 22, two of them broken down by sub-item.
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, loaidonvi, "
                                                     "kybaocao, IDphongban) values "
                                                     "(11, ?, 'CĐ Sở A', 'Cơ sở HCSN TW', 'Quý II', 0), "
                                                     "(12, ?, 'CĐ Công ty B', 'Doanh nghiệp Nhà nước', 'Quý II', 0), "
                                                     "(13, ?, 'CĐ Công ty C', 'Doanh nghiệp khác', 'Quý II', 0)"),
                                      {b07, b07, b07})
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into chitieuNSCD (IDdonvi, masomuc, masotieumuc, "
                                                     "soquyettoan) values (11, '22', '00', 40000000000), "
                                                     "(11, '22', '01', 40000000000), (11, '23', '00', 5000000000), "
                                                     "(12, '22', '00', 20000000000), (12, '22', '021', 20000000000), "
                                                     "(12, '23', '00', 5000000000), (13, '22', '00', 20000000000), "
                                                     "(13, '23', '00', 5000000000)"))
               // Quý III: two units' settlements; Quý IV: the same and the
               // working unit's own.
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, loaidonvi, "
                                                     "kybaocao, IDphongban) values "
                                                     "(21, ?, 'CĐ Trường A', 'Cơ sở HCSN TW', 'Quý III', 0), "
                                                     "(22, ?, 'CĐ Trường B', 'Doanh nghiệp khác', 'Quý III', 0), "
                                                     "(31, ?, 'CĐ Trường A', 'Cơ sở HCSN TW', 'Quý IV', 0), "
                                                     "(32, ?, 'CĐ Trường B', 'Doanh nghiệp khác', 'Quý IV', 0), "
                                                     "(33, ?, 'LĐLĐ Tỉnh T', 'Cơ quan LĐLĐ tỉnh', 'Quý IV', 0)"),
                                      {b07, b07, b07, b07, b07})
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into chitieuNSCD (IDdonvi, masomuc, masotieumuc, "
                                                     "soquyettoan) select id, '26', '00', 10000 from baocaoNSCD "
                                                     "where id > 20 union all select id, '05', '00', 1000 from "
                                                     "baocaoNSCD where id > 20"));
    });
    QVERIFY(m_data->isValid());
}

void TestFrmNSCDConsolidation::cleanupTestCase()
{
    delete m_data;
}

void TestFrmNSCDConsolidation::init()
{
    installNSCDCommands();
    QVERIFY(m_h.open());
}

void TestFrmNSCDConsolidation::cleanup()
{
    m_h.close();
}

QStringList TestFrmNSCDConsolidation::summarize(const char *code, const QString &period, const QString &unit)
{
    m_h.press("Cmdchuyenchedo");
    m_h.press("cmdAdd");
    auto *types = m_h.child<QComboBox>("Combotenloaibaocao");
    const int at = types->findText(tenLoaiTheoMa(QLatin1String(code)));
    if (at < 0)
        return {QStringLiteral("no type ") + QLatin1String(code)};
    types->setCurrentIndex(at);
    emit types->activated(at);
    m_h.child<QLineEdit>("Txtkybaocao")->setText(period);
    // The unit the summary is made for, in the box and its bound twin.
    m_h.child<QLineEdit>("Mtxttendonvi")->setText(unit);
    m_h.child<QLineEdit>("Txttendonvi")->setText(unit);
    m_h.messages->texts.clear();
    m_h.messages->kinds.clear();
    m_h.press("Cmdcapnhatdulieu");
    QStringList told;
    for (int i = 0; i < m_h.messages->texts.size(); ++i)
        if (m_h.messages->kinds.value(i) == QLatin1String("ok"))
            told << m_h.messages->texts.at(i);
    return told;
}

qint64 TestFrmNSCDConsolidation::shown(const char *column, const char *item, const char *sub)
{
    qint64 sum = 0;
    for (int r = 0; r < m_h.window->lines().recordCount(); ++r) {
        if (*item && m_h.window->lineValue(r, QStringLiteral("masomuc")).toString() != QLatin1String(item))
            continue;
        if (*sub && m_h.window->lineValue(r, QStringLiteral("masotieumuc")).toString() != QLatin1String(sub))
            continue;
        sum += m_h.window->lineValue(r, QLatin1String(column)).toLongLong();
    }
    return sum / 1000;
}

void TestFrmNSCDConsolidation::itemTwentyTwoOnce_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("settlement summary") << "B08-";
    QTest::newRow("settlement book") << "S84-";
}

// Each grassroots report's item 22 counts once: its item line where it
// holds a figure, else its sub-item lines.
void TestFrmNSCDConsolidation::itemTwentyTwoOnce()
{
    QFETCH(QString, code);
    const QStringList told = summarize(qPrintable(code), QStringLiteral("Quý II"));
    QVERIFY2(told.isEmpty(), qPrintable(told.join(QStringLiteral(" | "))));
    if (code == QLatin1String("B08-")) {
        QCOMPARE(shown("Soquyettoan", "22", "00"), qint64(80000000));
        QCOMPARE(shown("Soquyettoan", "I", "A"), qint64(95000000));
        QCOMPARE(shown("Soquyettoan", "22", "01"), qint64(40000000));
    } else {
        QCOMPARE(m_h.window->lines().recordCount(), 3);
        QCOMPARE(shown("f22"), qint64(80000000));
        QCOMPARE(shown("fIA"), qint64(95000000));
        QCOMPARE(shown("f2201"), qint64(40000000));
    }
}

void TestFrmNSCDConsolidation::ownSettlementSummary_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("item26");
    QTest::addColumn<qint64>("item05");
    QTest::newRow("no own report") << "Quý III" << kKhongcodauvao << qint64(0) << qint64(0);
    QTest::newRow("the own report only") << "Quý IV" << "" << qint64(10) << qint64(1);
}

// The working unit's own B07- summary reads its own B07- reports only.
void TestFrmNSCDConsolidation::ownSettlementSummary()
{
    QFETCH(QString, period);
    QFETCH(QString, message);
    QFETCH(qint64, item26);
    QFETCH(qint64, item05);
    const QStringList told = summarize("B07-", period, QStringLiteral("LĐLĐ Tỉnh T"));
    QCOMPARE(told, message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        return;
    QCOMPARE(shown("Soquyettoan", "26", "00"), item26);
    QCOMPARE(shown("Soquyettoan", "05", "00"), item05);
}

void TestFrmNSCDConsolidation::settlementBookShows()
{
    m_h.press("Cmdchuyenchedo");
    QCOMPARE(m_h.child<QPushButton>("Cmdcapnhatdulieu")->text(), QStringLiteral("&T.hợp BC"));
    m_h.press("cmdAdd");
    auto *types = m_h.child<QComboBox>("Combotenloaibaocao");
    const int at = types->findText(tenLoaiTheoMa(QStringLiteral("S84-")));
    QVERIFY(at >= 0);
    types->setCurrentIndex(at);
    emit types->activated(at);
    m_h.child<QLineEdit>("Txtkybaocao")->setText(QStringLiteral("Quý I"));
    m_h.messages->texts.clear();
    m_h.press("Cmdcapnhatdulieu");
    QVERIFY2(!m_h.messages->kinds.contains(QStringLiteral("ok")), qPrintable(m_h.messages->texts.join(" | ")));
    QTableView *grid = m_h.window->shownGrid();
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QStringLiteral("DBGridsotonghopQTNSCD"));
    // Grassroots unions of public bodies come before those of other firms.
    QAbstractItemModel *m = grid->model();
    QCOMPARE(m->rowCount(), 2);
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            shown << m->index(r, c).data().toString();
    QVERIFY2(shown.indexOf(QStringLiteral("CĐ Trường A")) < shown.indexOf(QStringLiteral("CĐ Trường B")),
             qPrintable(shown.join(QLatin1Char('|'))));
    QVERIFY2(shown.contains(QStringLiteral("1.234")), qPrintable(shown.join(QLatin1Char('|'))));
    QCOMPARE(m_h.child<QLineEdit>("Mtxttendonvi")->text(), QStringLiteral("LĐLĐ Tỉnh T"));
    // Saved, the book keeps its rows, numbers and texts.
    m_h.messages->answers = QStringList{QStringLiteral("yes")};
    m_h.press("cmdUpdate");
    QCOMPARE(app().DulieuTCCD
                 .scalar(QStringLiteral("select group_concat(STT || ':' || tendonvibc || ':' || strf30, '|') from "
                                        "(select * from TonghopchitietTHNSCD order by STT)"))
                 .toString(),
             QStringLiteral("1:CĐ Trường A:1.234|2:CĐ Trường B:7"));
}

// A settlement book saved in a year up to 2011 writes its closing vouchers:
// the revenue voucher names its second pass, of the amounts to hand up,
// though that pass writes no line.
void TestFrmNSCDConsolidation::closingVoucherNamesBothPasses()
{
    const QString year = app().Niendo;
    app().Niendo = QStringLiteral("2011");
    auto back = qScopeGuard([year] { app().Niendo = year; });
    const QStringList told = summarize("S84-", QStringLiteral("Quý II"));
    QVERIFY2(told.isEmpty(), qPrintable(told.join(QStringLiteral(" | "))));
    m_h.messages->answers = QStringList{QStringLiteral("yes")};
    m_h.press("cmdUpdate");
    const QString d1 = QStringLiteral("Tổng hợp quyết toán thu Quý II, số KP cấp dưới được sử dụng");
    const QString d2 = QStringLiteral("Tổng hợp quyết toán thu Quý II, số KP cấp dưới phải nộp");
    QCOMPARE(app().DulieuTCCD
                 .scalar(QStringLiteral("select group_concat(noidunggiaodich, '|') from chungtu where "
                                        "noidunggiaodich like 'Tổng hợp quyết toán thu%'"))
                 .toString(),
             d1 + QStringLiteral(" + ") + d2);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("select count(*) from chitietct where Matkno = '354'")).toInt(), 0);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("select count(*) from chitietct where Matkno = '341' and "
                                                    "Matkco = '511'")).toInt(),
             3);
}

QTEST_MAIN(TestFrmNSCDConsolidation)
#include "tst_frmnscdconsolidation.moc"
