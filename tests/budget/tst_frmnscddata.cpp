#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"

#include "app/MainCommands.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The budget report window when reading the register or a report fails:
// the user is told, and the window stays on what it can show.
class TestFrmNSCDData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void unreadableLinesLeaveTheWindowUsable();
    void unreadableBookKeepsTheBookInUse();

private:
    bool rename(const char *from, const char *to);
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

void TestFrmNSCDData::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        return DataSetFixture::run(s.DulieuTCCD,
                                   QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, kybaocao, "
                                                  "IDphongban) values (1, ?, 'CĐ Trường A', 'Cả năm', 0), "
                                                  "(2, ?, 'CĐ Trường B', 'Cả năm', 0)"),
                                   {tenLoaiTheoMa(QStringLiteral("B07-")), tenLoaiTheoMa(QStringLiteral("B07-"))})
               && DataSetFixture::run(s.DulieuHTTK, QStringLiteral("insert into MLNSCD (muc, tieumuc, chitieu, "
                                                                   "ploaibc) values ('22', '00', 'Thu KPCĐ', '1')"))
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into chitieuNSCD (IDdonvi, ploaibc, STT, masomuc, "
                                                     "masotieumuc, StrSoquyettoan) values (1, '1', 1, '22', '00', "
                                                     "'100'), (2, '1', 1, '22', '00', '200')"))
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into TonghopbaocaoNSCD (id, loaibaocao, kybaocao) "
                                                     "values (1, ?, 'Cả năm')"),
                                      {tenLoaiTheoMa(QStringLiteral("B08-"))});
    });
    QVERIFY(m_data->isValid());
}

void TestFrmNSCDData::cleanupTestCase()
{
    delete m_data;
}

void TestFrmNSCDData::init()
{
    installNSCDCommands();
    QVERIFY(m_h.open());
    QVERIFY(m_h.messages->texts.isEmpty());
}

void TestFrmNSCDData::cleanup()
{
    m_h.close();
}

bool TestFrmNSCDData::rename(const char *from, const char *to)
{
    return DataSetFixture::run(app().DulieuTCCD, QStringLiteral("alter table %1 rename to %2")
                                                     .arg(QLatin1String(from), QLatin1String(to)));
}

void TestFrmNSCDData::unreadableLinesLeaveTheWindowUsable()
{
    m_h.typeRecord(QStringLiteral("1"));
    QCOMPARE(m_h.window->shownGrid()->model()->rowCount(), 1);
    QVERIFY(rename("chitieuNSCD", "chitieuNSCDx"));
    m_h.typeRecord(QStringLiteral("2"));
    const bool restored = rename("chitieuNSCDx", "chitieuNSCD");
    QVERIFY(restored);
    QCOMPARE(m_h.messages->texts.size(), 1);
    QVERIFY(m_h.messages->texts.first().startsWith(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:")));
    QVERIFY(m_h.messages->texts.first().size() > QStringLiteral("Gặp lỗi khi truy cập dữ liệu:").size());
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/2"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường B"));
    QCOMPARE(m_h.window->shownGrid()->model()->rowCount(), 0);
    // Once the table reads again the register goes on as before.
    m_h.typeRecord(QStringLiteral("1"));
    QCOMPARE(m_h.window->shownGrid()->model()->rowCount(), 1);
    QCOMPARE(m_h.messages->texts.size(), 1);
    QVERIFY(m_h.press("cmdclose"));
}

void TestFrmNSCDData::unreadableBookKeepsTheBookInUse()
{
    m_h.typeRecord(QStringLiteral("2"));
    QVERIFY(rename("TonghopbaocaoNSCD", "TonghopbaocaoNSCDx"));
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QVERIFY(rename("TonghopbaocaoNSCDx", "TonghopbaocaoNSCD"));
    QCOMPARE(m_h.messages->texts.size(), 1);
    QVERIFY(m_h.messages->texts.first().startsWith(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:")));
    QCOMPARE(m_h.text("Txtkieudulieu"), QStringLiteral("baocaoNSCD"));
    QCOMPARE(m_h.window->context().Txtkieudulieu, QStringLiteral("baocaoNSCD"));
    QVERIFY(m_h.child<QTableView>("DBGrid1")->isVisibleTo(m_h.window));
    QVERIFY(!m_h.child<QTableView>("DBGrid2")->isVisibleTo(m_h.window));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/2"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường B"));
    // The switch works again once the book reads.
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QCOMPARE(m_h.text("Txtkieudulieu"), QStringLiteral("TonghopbaocaoNSCD"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("1/1"));
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/2"));
}

QTEST_MAIN(TestFrmNSCDData)
#include "tst_frmnscddata.moc"
