#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "common/ui/WorkArea.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"
#include "vouchers/VoucherState.h"
#include "vouchers/print/ui/VoucherPrintCommand.h"
#include "vouchers/ui/FrmNap.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

// "&In" of the voucher window opens the forms of the voucher shown, staggered.
class TestVoucherPrintCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void printsTheVoucherShown();

private:
    DataSetFixture *m_data = nullptr;
    MessageRecorder *m_messages = nullptr;
    QMdiArea *m_area = nullptr;
    QPointer<FrmNap> m_window;
};

void TestVoucherPrintCommand::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    QVERIFY(Mobangthamkhao());
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    app().Thumucchuongtrinh = QStringLiteral(DUMARET_PROGRAM_DIR);
    m_messages = new MessageRecorder;
    m_area = new QMdiArea;
    m_area->resize(1200, 700);
    m_area->show();
    setWorkArea(m_area);
    installVoucherPrint();
}

void TestVoucherPrintCommand::cleanup()
{
    if (m_window)
        m_window->closeWindow();
    delete m_area;
    setWorkArea(nullptr);
    delete m_messages;
    delete m_data;
    vouchers() = VoucherState();
    ReportControl::setPreviewOpener({});
}

void TestVoucherPrintCommand::printsTheVoucherShown()
{
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, ngayctchuan) "
                                    "VALUES (1, 'Chứng từ khác', 1, 'CTK1', '02/01/2026', '20260102')"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd) "
                                    "VALUES (1, 1, '1111', '5111', 'Thu', 1000000), (1, 2, '6612', '3311', 'Chi', 1000)"));
    QStringList opened;
    ReportControl::setPreviewOpener([&](const report::PageModel &pages, int left, int top) {
        opened << QStringLiteral("%1 %2,%3").arg(pages.title).arg(left).arg(top);
    });
    m_window = FrmNap::open();
    QVERIFY(m_window);
    auto *print = m_window->findChild<QPushButton *>(QStringLiteral("Cmdin"));
    QVERIFY(print->isEnabled());
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(opened, (QStringList{"Phieu thu 130,150", "Chung tu khac 180,180"}));
    QVERIFY(m_messages->texts.isEmpty());
}

QTEST_MAIN(TestVoucherPrintCommand)
#include "tst_voucherprintcommand.moc"
