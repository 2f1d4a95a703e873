#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"
#include "vouchers/PaymentOrderPick.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/VoucherState.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

// "&Ghi đĩa" in the voucher window: a typed voucher is saved and shown.
class TestNapSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void savesTypedVoucherAndShowsIt();
    void voucherWithoutLinesCancels();
    void editedVoucherUsesOnlyItsPickedOrders();

private:
    template <class T> T *child(const char *name) { return m_window->findChild<T *>(QLatin1String(name)); }
    QPushButton *button(const char *name) { return child<QPushButton>(name); }
    QLineEdit *openEditor(int row, LineColumn column);
    bool type(int row, LineColumn column, const QString &text);
    DataSetFixture *m_data = nullptr;
    MessageRecorder *m_messages = nullptr;
    QMdiArea *m_area = nullptr;
    QPointer<FrmNap> m_window;
    NapLineGrid *m_grid = nullptr;
};

void TestNapSave::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    AppState &s = app();
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) "
                                              "VALUES ('6612', 'Chi', 'CT')"));
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('661', '111')"));
    QVERIFY(Mobangthamkhao());
    s.Niendo = QString::number(QDate::currentDate().year());
    s.Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    s.Ngaykhoaso = QStringLiteral(" ");
    s.Dungtaikhoan = true;
    s.Nhapngayct = true;
    s.Nguonmacdinh.clear();
    m_messages = new MessageRecorder;
    m_area = new QMdiArea;
    m_area->resize(1200, 800);
    m_area->show();
    m_area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_area));
    setWorkArea(m_area);
    QVERIFY(DataSetFixture::run(s.DulieuTCCD, "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngayctchuan) "
                                              "VALUES ('Phiếu chi', 1, 'PC 1', '02/01/2026', '20260102')"));
    m_window = FrmNap::open();
    QVERIFY(m_window);
    m_grid = child<NapLineGrid>("DBGridchitietct");
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("nap"));
    QCOMPARE(child<QLineEdit>("txtSohieuct")->text(), QStringLiteral("PC 2"));
    m_messages->texts.clear();
}

void TestNapSave::cleanup()
{
    if (m_window) {
        m_window->setMode(QStringLiteral("xem"));
        m_window->closeWindow();
    }
    delete m_area;
    setWorkArea(nullptr);
    delete m_messages;
    delete m_data;
    vouchers() = VoucherState();
}

QLineEdit *TestNapSave::openEditor(int row, LineColumn column)
{
    const QModelIndex at = m_grid->model()->index(row, int(column));
    m_grid->setFocus();
    m_grid->setCurrentIndex(at);
    m_grid->edit(at);
    for (QLineEdit *e : m_grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

bool TestNapSave::type(int row, LineColumn column, const QString &text)
{
    QLineEdit *editor = openEditor(row, column);
    if (!editor)
        return false;
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

void TestNapSave::savesTypedVoucherAndShowsIt()
{
    child<QLineEdit>("Txtnguoigiaodich")->setText(QStringLiteral("Nguyễn Văn An"));
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    m_messages->texts.clear();   // the cash-balance warning of the typing
    // The description is still being typed when the command comes, and not by a click.
    QLineEdit *editor = openEditor(0, LineColumn::Diengiai);
    QVERIFY(editor);
    editor->setText(QStringLiteral("Mua văn phòng phẩm"));
    button("cmdUpdate")->click();
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));

    Database &tc = app().DulieuTCCD;
    const qint64 id = tc.scalar("SELECT id FROM chungtu WHERE sohieuct = 'PC 2'").toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(tc.scalar("SELECT Diengiai FROM chitietct WHERE idct = ?", {id}).toString(),
             QStringLiteral("Mua văn phòng phẩm"));
    QCOMPARE(tc.scalar("SELECT nguoigiaodich FROM chungtu WHERE id = ?", {id}).toString(), QStringLiteral("Nguyễn Văn An"));
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    QCOMPARE(m_window->list().currentId(), id);
    QCOMPARE(child<QLineEdit>("txtSohieuct")->text(), QStringLiteral("PC 2"));
    QCOMPARE(child<QLineEdit>("TxtTsoVND")->text(), QStringLiteral("5.000"));
    QCOMPARE(button("cmdAdd")->text(), QStringLiteral("&Nhập mới"));
    QVERIFY(!button("cmdUpdate")->isEnabled());
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::TKno)).data().toString(), QStringLiteral("6612"));
}

void TestNapSave::voucherWithoutLinesCancels()
{
    QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 1);
    QCOMPARE(child<QLineEdit>("txtSohieuct")->text(), QStringLiteral("PC 1"));
}

void TestNapSave::editedVoucherUsesOnlyItsPickedOrders()
{
    AppState &s = app();
    Database &tc = s.DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, matkno, matkco, Strsotienvnd, Sotienvnd, "
                                    "diengiai, loaitien) SELECT id, 1, '6612', '1111', '1.000', 1000000, 'Chi', "
                                    "'Đồng Việt Nam' FROM chungtu"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietUNC (idct, chitietctid, matkno, matkco, Strsotienvnd, Sotienvnd,"
                                    " diengiai, loaitien, tenvtts, donvitinh) VALUES (50, 1, '6612', '1111', '2.000', "
                                    "2000000, 'UNC một', 'Đồng Việt Nam', 'x', ''), (51, 1, '6612', '1111', '3.000', "
                                    "3000000, 'UNC hai', 'Đồng Việt Nam', '', '2')"));
    button("cmdAdd")->click();   // the entry cancelled: PC 1 shown
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    button("cmdsua")->click();
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("sua"));
    child<QLineEdit>("Txtngaynhap")->setText(QStringLiteral("02/01/2026"));
    // What F7 leaves: the picked line copied into the voucher and kept by it.
    NapState &st = m_window->entryState();
    QVERIFY(takePickedPaymentOrderLines(tc, s.DulieuHT, &st.UNCdalay));
    st.DachonUNC = true;
    m_messages->texts.clear();
    button("cmdUpdate")->click();
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    QCOMPARE(tc.scalar("SELECT count(*) FROM chitietct").toInt(), 2);
    // Another entry's pick stays taken.
    QCOMPARE(tc.scalar("SELECT group_concat(donvitinh, ',') FROM (SELECT donvitinh FROM chitietUNC ORDER BY idct)")
                 .toString(),
             QStringLiteral("1,2"));
    QVERIFY(m_window->state().UNCdalay.isEmpty());
}

QTEST_MAIN(TestNapSave)
#include "tst_napsave.moc"
