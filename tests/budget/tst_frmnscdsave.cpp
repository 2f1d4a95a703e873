#include "DataSetFixture.h"
#include "NSCDWorkTables.h"

#include "budget/ReportTypes.h"
#include "budget/save/NSCDConnection.h"
#include "budget/save/ReportSave.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "common/ui/WorkArea.h"
#include "main/MainCommands.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

using namespace nscdwork;

// The budget report window's commands that write: "&Ghi đĩa" on the report
// being edited, "&Xoá" of the current report, "BC ĐV chưa QT" and the
// caption "CT kết chuyển" of the own summaries.
class TestFrmNSCDSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void saveEditedReport();
    void failedSaveStaysInEditing();
    void deleteCurrentReport();
    void temporaryReports();

private:
    template <class T> T *child(const char *name) const { return m_window->findChild<T *>(QLatin1String(name)); }
    QString registerText() const;
    void moveToId(qint64 id);
    DataSetFixture *m_data = nullptr;
    MessageRecorder *m_messages = nullptr;
    QMdiArea *m_area = nullptr;
    QPointer<FrmNSCD> m_window;
};

namespace {
QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}
} // namespace

void TestFrmNSCDSave::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        return DataSetFixture::run(s.DulieuHTTK, QStringLiteral("INSERT INTO phongban (tenphongban, loaidonvi) VALUES "
                                                                "('CĐ Trường A', 'Cơ sở HCSN TW'), "
                                                                "('CĐ Trường B', 'Doanh nghiệp khác')"))
            && DataSetFixture::run(s.DulieuHTTK, QStringLiteral("INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, "
                                                                "quyettoan) VALUES ('22', '00', 'Thu', '1', 1), ('23', '00', 'Chi', '1', 2)"))
            && makeTables();
    });
    QVERIFY(m_data->isValid());
}

void TestFrmNSCDSave::cleanupTestCase()
{
    delete m_data;
}

void TestFrmNSCDSave::init()
{
    Database &f = app().DulieuTCCD;
    for (const char *t : {"baocaoNSCD", "chitieuNSCD", "chitietct"})
        QVERIFY(f.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
    QVERIFY(f.exec(QStringLiteral("INSERT INTO baocaoNSCD (id, loaibaocao, kybaocao, tendonvi, loaidonvi) VALUES "
                                  "(1, ?, 'Cả năm', 'CĐ Trường A', 'Cơ sở HCSN TW'), "
                                  "(2, ?, 'Cả năm', 'CĐ Trường B', 'Doanh nghiệp khác'), "
                                  "(3, ?, 'Quý I', 'CĐ Trường B', 'Doanh nghiệp khác')"),
                   {ten("B14-"), ten("B14-"), ten("B07-")}));
    QVERIFY(f.exec(QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, STT, masomuc, masotieumuc, StrSoquyettoan, "
                                  "Soquyettoan) VALUES (1, 1, '22', '00', '1', 1000), (2, 1, '22', '00', '2', 2000)")));
    QVERIFY(clear());
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    app().Dungtaikhoan = true;
    m_messages = new MessageRecorder;
    m_area = new QMdiArea;
    m_area->resize(1260, 900);
    m_area->show();
    setWorkArea(m_area);
    installNSCDCommands();
    QVERIFY(runCommand(QStringLiteral("NSCD")));
    m_window = FrmNSCD::current();
    QVERIFY(m_window);
}

void TestFrmNSCDSave::cleanup()
{
    setNSCDWriteHook({});
    nscdSaveHooks() = {};
    if (m_window) {
        m_window->setMode(QStringLiteral("xem"));
        m_window->closeWindow();
    }
    delete m_area;
    m_area = nullptr;
    setWorkArea(nullptr);
    delete m_messages;
    setCommandOpener(QStringLiteral("NSCD"), {});
}

QString TestFrmNSCDSave::registerText() const
{
    QStringList out;
    for (int i = 0; i < m_window->reports().recordCount(); ++i)
        out << m_window->reportValue(i, QStringLiteral("tendonvi")).toString() + QLatin1Char('/')
                   + m_window->reportValue(i, QStringLiteral("kybaocao")).toString();
    return out.join(QStringLiteral(", "));
}

void TestFrmNSCDSave::moveToId(qint64 id)
{
    for (int i = 0; i < m_window->reports().recordCount(); ++i)
        if (m_window->reportValue(i, QStringLiteral("id")).toLongLong() == id)
            m_window->moveTo(i);
    QCOMPARE(m_window->currentReportId(), id);
}

void TestFrmNSCDSave::saveEditedReport()
{
    moveToId(2);
    QVERIFY(!child<QPushButton>("cmdUpdate")->isEnabled());
    // The edit command builds the work lines and enables "&Ghi đĩa"; here the fixture does.
    m_window->setMode(QStringLiteral("sua"));
    child<QPushButton>("cmdUpdate")->setEnabled(true);
    QVERIFY(line(1, QStringLiteral("22"), QStringLiteral("00"), QStringLiteral("4.321")));
    QVERIFY(line(2, QStringLiteral("23"), QStringLiteral("00"), QStringLiteral("5")));
    child<QPushButton>("cmdUpdate")->click();
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join(QLatin1Char('\n'))));
    QCOMPARE(m_window->context().Txtchedorieng, QStringLiteral("xem"));
    QCOMPARE(m_window->currentReportId(), 2);
    QCOMPARE(m_window->lines().recordCount(), 2);   // both lines are items of the chart
    QCOMPARE(m_window->lineValue(0, QStringLiteral("Soquyettoan")).toLongLong(), 4321000);
    QVERIFY(!child<QPushButton>("cmdUpdate")->isEnabled());
}

void TestFrmNSCDSave::failedSaveStaysInEditing()
{
    moveToId(1);
    m_window->setMode(QStringLiteral("sua"));
    QVERIFY(line(1, QStringLiteral("22"), QStringLiteral("00"), QStringLiteral("9")));
    child<QPushButton>("cmdUpdate")->setEnabled(true);
    setNSCDWriteHook([](const QString &sql) { return !sql.startsWith(QLatin1String("INSERT INTO main.chitieuNSCD")); });
    child<QPushButton>("cmdUpdate")->click();
    QCOMPARE(m_messages->texts, QStringList{kNSCDSaveFailed});
    QCOMPARE(m_window->context().Txtchedorieng, QStringLiteral("sua"));
    // The stored lines are as they were, the typed ones still in the work table.
    QCOMPARE(count(app().DulieuTCCD, QStringLiteral("SELECT Soquyettoan FROM chitieuNSCD WHERE IDdonvi = 1")), 1000);
    QCOMPARE(count(app().DulieuHT, QStringLiteral("SELECT count(*) FROM ChitieuNSCDtemp")), 1);
}

void TestFrmNSCDSave::deleteCurrentReport()
{
    moveToId(1);
    m_messages->answers = {QStringLiteral("no")};
    child<QPushButton>("cmdDelete")->click();
    QCOMPARE(m_messages->texts.value(0), QStringLiteral("Có thực sự muốn xoá báo cáo này không ?"));
    QCOMPARE(m_window->reports().recordCount(), 3);
    m_messages->answers = {QStringLiteral("yes")};
    child<QPushButton>("cmdDelete")->click();
    QCOMPARE(m_window->reports().recordCount(), 2);
    QVERIFY(!registerText().contains(QStringLiteral("CĐ Trường A/Cả năm")));
    QCOMPARE(count(app().DulieuTCCD, QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = 1")), 0);
    // The register stands on the next report.
    QCOMPARE(m_window->currentReportId(), 2);
}

void TestFrmNSCDSave::temporaryReports()
{
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("INSERT INTO chitietct (MucNSCD, Tenphongbanno) VALUES "
                                                 "('43', 'CĐ Trường A'), ('44', 'CĐ Ai')")));
    QCOMPARE(child<QPushButton>("CmdlapBCchuaQT")->text(), QStringLiteral("BC ĐV chưa QT"));
    m_messages->answers = {QStringLiteral("lap Quý II"), QStringLiteral("ok")};
    child<QPushButton>("CmdlapBCchuaQT")->click();
    QCOMPARE(m_messages->kinds.value(0), QStringLiteral("chonkybaocao"));
    QVERIFY(m_messages->texts.last().startsWith(
        QStringLiteral("Đã lập xong các báo cáo tạm thời cho các đơn vị chưa có BC quyết toán.")));
    QVERIFY(m_messages->texts.last().contains(QStringLiteral("CĐ Ai")));
    QCOMPARE(m_window->reports().recordCount(), 4);
    QVERIFY(registerText().contains(QStringLiteral("CĐ Trường A/Quý II")));
    m_messages->answers = {QStringLiteral("xoa Quý II"), QStringLiteral("yes"), QStringLiteral("ok")};
    child<QPushButton>("CmdlapBCchuaQT")->click();
    QCOMPARE(m_messages->texts.last(), QStringLiteral("Đã xoá xong các báo cáo tạm thời được chọn."));
    QCOMPARE(m_window->reports().recordCount(), 3);
    child<QPushButton>("Cmdchuyenchedo")->click();
    QCOMPARE(child<QPushButton>("CmdlapBCchuaQT")->text(), QStringLiteral("CT kết chuyển"));
    QVERIFY(child<QPushButton>("CmdlapBCchuaQT")->isEnabled());
    m_messages->answers = {QStringLiteral("ok")};
    child<QPushButton>("CmdlapBCchuaQT")->click();
    QCOMPARE(m_messages->texts.last(),
             QStringLiteral("Phải chọn sổ tổng hợp quyết toán của kỳ báo cáo định kết chuyển trước!"));
}

QTEST_MAIN(TestFrmNSCDSave)
#include "tst_frmnscdsave.moc"
