#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"

#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "session/AppState.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// "&T.hợp BC" from the budget report window: a summary book of the
// subordinate units' settlements shows in its grid, numbered.
class TestFrmNSCDConsolidation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void settlementBookShows();

private:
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
                                                     "1234000)"));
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

void TestFrmNSCDConsolidation::settlementBookShows()
{
    m_h.click("Cmdchuyenchedo");
    QCOMPARE(m_h.child<QPushButton>("Cmdcapnhatdulieu")->text(), QStringLiteral("&T.hợp BC"));
    m_h.click("cmdAdd");
    auto *types = m_h.child<QComboBox>("Combotenloaibaocao");
    const int at = types->findText(tenLoaiTheoMa(QStringLiteral("S84-")));
    QVERIFY(at >= 0);
    types->setCurrentIndex(at);
    emit types->activated(at);
    m_h.child<QLineEdit>("Txtkybaocao")->setText(QStringLiteral("Quý I"));
    m_h.messages->texts.clear();
    m_h.click("Cmdcapnhatdulieu");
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
    m_h.click("cmdUpdate");
    QCOMPARE(app().DulieuTCCD
                 .scalar(QStringLiteral("select group_concat(STT || ':' || tendonvibc || ':' || strf30, '|') from "
                                        "(select * from TonghopchitietTHNSCD order by STT)"))
                 .toString(),
             QStringLiteral("1:CĐ Trường A:1.234|2:CĐ Trường B:7"));
}

QTEST_MAIN(TestFrmNSCDConsolidation)
#include "tst_frmnscdconsolidation.moc"
