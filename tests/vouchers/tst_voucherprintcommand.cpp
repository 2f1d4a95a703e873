#include "VoucherWindowHarness.h"

#include "platform/report/ReportControl.h"
#include "session/AppState.h"
#include "vouchers/print/ui/VoucherPrintCommand.h"
#include "vouchers/ui/FrmNap.h"

#include <QPushButton>
#include <QtTest>

// "&In" of the voucher window opens the forms of the voucher shown, staggered.
class TestVoucherPrintCommand : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void printsTheVoucherShown();
};

void TestVoucherPrintCommand::init()
{
    QVERIFY(start());
    app().Thumucchuongtrinh = QStringLiteral(DUMARET_PROGRAM_DIR);   // the print templates
    installVoucherPrint();
}

void TestVoucherPrintCommand::cleanup()
{
    finish();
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
    QVERIFY(openWindow());
    QPushButton *print = button("Cmdin");
    QVERIFY(print->isEnabled());
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(opened, (QStringList{"Phieu thu 130,150", "Chung tu khac 180,180"}));
    QVERIFY(m_messages->texts.isEmpty());
}

QTEST_MAIN(TestVoucherPrintCommand)
#include "tst_voucherprintcommand.moc"
