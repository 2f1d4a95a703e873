/*
 * Drives the voucher window through its own buttons and boxes and checks what an entry proposes,
 * refuses and gives back on cancel. Before each test the harness is started and two receipts are
 * inserted; the window is opened by the test itself, which can first change the lock date, a table
 * or the kind of unit. Clicking cmdAdd starts an entry and clicking it again cancels it, with
 * Txtchedorieng telling which mode holds: "nap" while entering, "xem" while viewing.
 */
#include "VoucherWindowHarness.h"

#include "common/FormState.h"
#include "session/AppState.h"
#include "vouchers/VoucherState.h"
#include "vouchers/ui/FrmNap.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// A new voucher in the voucher window: start, the date box, cancel, and
// the business panels of a unit without double-entry accounts.
class TestNapEntry : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startProposesAndCancelReturns();
    void dateBoxKeepsAfterTheLockDate();
    void failedPreparationStaysViewing();
    void businessPanelsInEntryAndViewing();

private:
    // A voucher refers to its row of nghiepvu by the code manv; only the business panel test
    // passes one.
    void voucher(qint64 id, const QString &type, qint64 soct, const QString &manv = {});
};

void TestNapEntry::init()
{
    QVERIFY(start({.area = {1200, 800}, .thisYear = true}));
    // Two receipts numbered 1 and 2 make 3 the number to be proposed for the next one.
    voucher(1, "Phiếu thu", 1);
    voucher(2, "Phiếu thu", 2);
}

void TestNapEntry::cleanup()
{
    finish();
}

// A failed insert marks the test as failed but leaves only this helper, because QVERIFY returns
// from the function it stands in.
void TestNapEntry::voucher(qint64 id, const QString &type, qint64 soct, const QString &manv)
{
    const QString year = app().Niendo;
    // The same day is stored in two forms: for the year 2024, ngayct is 05/01/2024 and ngayctchuan
    // is 20240105. The prefix "PT" is used whatever the type.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, ngayctchuan, nguoigiaodich, "
                                "manv, tennv) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                {id, type, soct, QStringLiteral("PT %1").arg(soct), "05/01/" + year, year + "0105",
                                 QStringLiteral("Người %1").arg(id), manv, QStringLiteral("Thu kinh phí")}));
}

void TestNapEntry::startProposesAndCancelReturns()
{
    QVERIFY(openWindow());
    // An opened window stands on the last voucher, so moving to the first one lets the cancel
    // below show that it returns to the voucher viewed before, not to the opening one.
    m_window->list().moveFirst();
    m_window->Data1_Reposition();
    QCOMPARE(text("Txtnguoigiaodich"), QStringLiteral("Người 1"));
    // Rows some other window left in the line work table.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "INSERT INTO chitietcttemp (matkno, SotienVND) VALUES ('1111', 5)"));

    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(button("cmdAdd")->text(), QStringLiteral("&Huỷ nhập"));
    QVERIFY(button("cmdUpdate")->isEnabled() && !button("cmdclose")->isEnabled());
    // The leftover row must be gone before the first line is entered, or it would count among the
    // new voucher's lines.
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietcttemp").toInt(), 0);
    QVERIFY(text("Txtnguoigiaodich").isEmpty());
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    QCOMPARE(text("Txtngayct"), today);
    QCOMPARE(text("Txtngaynhap"), today);
    QCOMPARE(text("Mloaict"), QStringLiteral("Phiếu thu"));
    QCOMPARE(text("Txtsoct"), QStringLiteral("3"));
    // The viewed voucher's id is still held during the entry, and it is the voucher shown again
    // after the cancel.
    QCOMPARE(vouchers().IDhientai, 1);
    QVERIFY(m_messages->texts.isEmpty());   // the fiscal year is this year

    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(button("cmdAdd")->text(), QStringLiteral("&Nhập mới"));
    QCOMPARE(text("Txtnguoigiaodich"), QStringLiteral("Người 1"));
    QCOMPARE(m_window->list().currentId(), 1);
}

void TestNapEntry::dateBoxKeepsAfterTheLockDate()
{
    const QString year = app().Niendo;
    // The lock date itself is closed: 15/3 is completed to 15/03 of the fiscal year, is not later
    // than the lock, and becomes the next day, 16/03, in both date boxes.
    app().Ngaykhoaso = "15/03/" + year;
    QVERIFY(openWindow());
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    auto *date = child<QLineEdit>("Txtngayct");
    date->setText("15/3");
    leave(date);
    QCOMPARE(text("Txtngayct"), "16/03/" + year);
    QCOMPARE(text("Txtngaynhap"), "16/03/" + year);
    QCOMPARE(m_messages->texts.last(), "Chỉ được nhập ngày chứng từ sau ngày khoá sổ kế toán 15/03/" + year);
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
}

void TestNapEntry::failedPreparationStaysViewing()
{
    // Without the line work table the entry cannot be prepared; one message is given and the mode,
    // the button and the voucher on view stay as they were.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "DROP TABLE chitietcttemp"));
    QVERIFY(openWindow());
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(button("cmdAdd")->text(), QStringLiteral("&Nhập mới"));
    QCOMPARE(m_messages->texts.size(), 1);
    QCOMPARE(text("Txtnguoigiaodich"), QStringLiteral("Người 2"));
}

void TestNapEntry::businessPanelsInEntryAndViewing()
{
    // This switches the unit to working without double-entry accounts, where a voucher is entered
    // by choosing a business.
    app().Dungtaikhoan = false;
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO nghiepvu (stt, manv, tennv, loaict, tkno, tkco) VALUES "
                                "(1, 'TKPTM', 'Thu kinh phí bằng tiền mặt', 'Phiếu thu', '1111', '5111'), "
                                "(2, 'CKPTM', 'Chi bằng tiền mặt', 'Phiếu chi', '6612', '1111')"));
    voucher(3, "Phiếu thu", 3, "TKPTM");
    // SotienVND holds thousandths of the amount shown: "2.000" is two thousand, stored as 2000000.
    // Debited to 1111, it is also the cash that the payment below draws on.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO chitietct (idct, chitietctid, matkno, matkco, StrSotienvnd, SotienVND, "
                                "loaitien) VALUES (3, 1, '1111', '5111', '2.000', 2000000, 'Đồng Việt Nam')"));
    QVERIFY(openWindow());
    m_window->list().moveLast();
    m_window->Data1_Reposition();
    QCOMPARE(forms().Chisodong, 0);
    QCOMPARE(panelBox("Mtxtnguoigiaodich")->text(), QStringLiteral("Người 3"));
    QCOMPARE(panelBox("MtxtStrsotienvnd")->text(), QStringLiteral("2.000"));
    QVERIFY(panelBox("Mtxtnguoigiaodich")->isReadOnly());

    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    auto *list = child<QTableWidget>("DBGridnghiepvu");
    QVERIFY(list->isVisible());
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(list->currentRow(), 0);   // the previous voucher's business
    QVERIFY(panelBox("Mtxtnguoigiaodich")->text().isEmpty());
    QVERIFY(!panelBox("Mtxtnguoigiaodich")->isReadOnly());
    // Choosing the second business changes the voucher's type too. Numbers run per type, and with
    // no payment stored yet the first is 1; section() drops the prefix before the comparison.
    list->setCurrentCell(1, 0);
    QCOMPARE(text("Mloaict"), QStringLiteral("Phiếu chi"));
    QCOMPARE(text("txtSohieuct").section(' ', 1), QStringLiteral("1"));
    child<QListWidget>("List1")->setCurrentRow(2);   // "Chi tiền mặt"
    QCOMPARE(list->rowCount(), 1);
    // A payment of more than the cash box holds (2.000) is warned.
    auto *amount = panelBox("MtxtStrsotienvnd");
    amount->setText("2.500");
    // The amount is judged when the box is left: 2.000 held less 2.500 paid gives the -500
    // expected below.
    leave(amount);
    // This check comes first because last() may not be called on an empty list; its message shows
    // the balance text and the line index on failure.
    QVERIFY2(!m_messages->texts.isEmpty(), qPrintable(text("Txtsotientonquy") + "/" + QString::number(forms().Chisodong)));
    QVERIFY(m_messages->texts.last().startsWith(QStringLiteral("Quỹ âm : ")));
    QVERIFY(text("Txtsotientonquy").contains(QStringLiteral("-500 VNĐ")));
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QVERIFY(!list->isVisible());
}

// The test class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestNapEntry)
#include "tst_napentry.moc"
