#include "DataSetFixture.h"

#include "books/ui/FrmInso.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QtTest>

// The book window driven as the user does: choose a book, type a period,
// print, and end.
class TestFrmInso : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shortAndFullList_data();
    void shortAndFullList();
    void cashBookFromQuarterShortcut();
    void unknownPeriodRefused();
    void noVoucherNoReport();
    void trialBalanceAndAccountSummary();
    void receiptsBookPrintsThreeVolumes();

private:
    template <class T>
    T *c(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    void chon(const QString &title);
    std::unique_ptr<DataSetFixture> m_set;
    std::unique_ptr<MessageRecorder> m_messages;
    FrmInso *m_w = nullptr;
    int m_previews = 0;
    QStringList m_page;
};

void TestFrmInso::init()
{
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    app().Niendo = "2026";
    app().Dungtaikhoan = true;
    app().DonviDNHCSN = false;
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO sodudaunam (matk, sodudaunamvndno) VALUES ('1111', 5000000)"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (ngayct, ngayctchuan, IDloaict, sohieuct) "
                                    "VALUES ('12/05/2026', '20260512', 1, 'PT09')"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd) "
                                    "SELECT max(id), 1, '1111', '5111', 'Thu đoàn phí', 750000 FROM chungtu"));
    const QString dir = app().Thumucchuongtrinh + "/report/";
    QDir().mkpath(dir);
    for (const char *mau : {"brsoquytienmatvnd.rpt", "brcandoitk.rpt", "brtonghoptk2.rpt"}) {
        QFile::remove(dir + mau);
        QVERIFY(QFile::copy(DUMARET_PROGRAM_DIR "/report/" + QString(mau), dir + mau));
    }
    m_messages = std::make_unique<MessageRecorder>();
    m_previews = 0;
    ReportControl::setPreviewOpener([this](const report::PageModel &pages, int, int) {
        ++m_previews;
        m_page = pages.pageTexts(0);
    });
    m_w = FrmInso::open();
    QVERIFY(m_w);
}

void TestFrmInso::cleanup()
{
    ReportControl::setPreviewOpener(nullptr);
    delete m_w;
    m_w = nullptr;
    m_messages.reset();
    m_set.reset();
}

void TestFrmInso::chon(const QString &title)
{
    auto *list = c<QListWidget>("List1");
    const auto found = list->findItems(title, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->setCurrentItem(found.first());
}

void TestFrmInso::shortAndFullList_data()
{
    QTest::addColumn<bool>("dungtaikhoan");
    QTest::addColumn<bool>("dnhcsn");
    QTest::addColumn<int>("count");
    QTest::newRow("keeps accounts") << true << false << 35;
    QTest::newRow("no accounts") << false << false << 18;
    QTest::newRow("enterprise") << true << true << 18;
}

void TestFrmInso::shortAndFullList()
{
    QFETCH(bool, dungtaikhoan);
    QFETCH(bool, dnhcsn);
    QFETCH(int, count);
    delete m_w;
    app().Dungtaikhoan = dungtaikhoan;
    app().DonviDNHCSN = dnhcsn;
    m_w = new FrmInso;
    QCOMPARE(c<QListWidget>("List1")->count(), count);
    QCOMPARE(c<QListWidget>("List1")->item(0)->text(),
             count == 35 ? QString("Nhật ký - Sổ cái") : QString("Sổ quỹ tiền mặt đồng Việt Nam"));
}

void TestFrmInso::cashBookFromQuarterShortcut()
{
    QCOMPARE(app().statusText, "Đang dùng file dữ liệu : " + app().FileTCCD);
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    QCOMPARE(c<QLineEdit>("Txttenso")->text(), QString("Sổ quỹ tiền mặt đồng Việt Nam"));
    auto *in = c<QPushButton>("Cmdin");
    QVERIFY(!in->isEnabled());
    auto *thang = c<QLineEdit>("Txtthang");
    thang->setFocus();
    QTest::keyClicks(thang, "q2");
    QTest::keyClick(thang, Qt::Key_Return);
    QCOMPARE(thang->text(), QString("Quý II"));
    QVERIFY(in->isEnabled());
    QTest::mouseClick(in, Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 1);
    QVERIFY(m_page.contains("SỔ QUỸ TIỀN MẶT"));
    QVERIFY(m_page.contains("Quý II - 2026"));
    QVERIFY(m_page.contains("5.750"));
    QCOMPARE(m_w->report().windowTitle(), QString("So quy tien mat VND"));
    QVERIFY(app().DulieuHT.scalar("SELECT count(*) FROM soquytienmat").toInt() > 0);
    QTest::mouseClick(c<QPushButton>("cmdclose"), Qt::LeftButton);
    m_w = nullptr;   // closed and deleted
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM soquytienmat").toInt(), 0);
    QVERIFY(!app().statusText.startsWith("Đang dùng file dữ liệu"));
}

void TestFrmInso::unknownPeriodRefused()
{
    chon("Sổ quỹ tiền mặt đồng Việt Nam");
    auto *thang = c<QLineEdit>("Txtthang");
    QTest::keyClicks(thang, "abc");
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList{"Cần phải chọn thời gian để in sổ kế toán!"});
    QCOMPARE(m_previews, 0);
}

void TestFrmInso::noVoucherNoReport()
{
    chon("Sổ quỹ tiền mặt ngoại tệ");
    QTest::keyClicks(c<QLineEdit>("Txtthang"), "t3");
    QVERIFY(!c<QPushButton>("Cmdin")->isEnabled());   // no currency yet
    auto *loaitien = m_w->findChild<QComboBox *>("DBComboloaitien");
    loaitien->setEditText("USD");
    QVERIFY(c<QPushButton>("Cmdin")->isEnabled());
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList{"Không tìm thấy chứng từ nào như điều kiện đặt ra!"});
    QCOMPARE(m_previews, 0);
}

void TestFrmInso::trialBalanceAndAccountSummary()
{
    chon("Bảng cân đối tài khoản");
    QVERIFY(c<QWidget>("Frameketchuyen")->isVisibleTo(m_w));
    QVERIFY(c<QRadioButton>("OptionLayCTketchuyen")->isChecked());
    QVERIFY(!c<QWidget>("Framedkdoituongphongban")->isVisibleTo(m_w));
    QTest::keyClicks(c<QLineEdit>("Txtthang"), "cn");
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 1);
    QVERIFY(m_page.contains("BẢNG CÂN ĐỐI TÀI KHOẢN"));
    QVERIFY(m_page.contains("5.750"));   // closing balance of 111
    // The account summary needs its account.
    chon("Sổ tổng hợp tài khoản");
    QVERIFY(c<QComboBox>("DBCombotaikhoan")->isVisibleTo(m_w));
    QVERIFY(!c<QPushButton>("Cmdin")->isEnabled());
    c<QComboBox>("DBCombotaikhoan")->setEditText("5111");
    QVERIFY(c<QPushButton>("Cmdin")->isEnabled());
    c<QCheckBox>("Checkdoituong")->setChecked(true);
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 2);
    QVERIFY(m_page.contains("SỔ TỔNG HỢP TÀI KHOẢN"));
    QVERIFY(m_page.contains("750"));
}

void TestFrmInso::receiptsBookPrintsThreeVolumes()
{
    const QString dir = app().Thumucchuongtrinh + "/report/";
    for (const char *mau : {"brsothuchicdcs.rpt", "brsothuchicdcs2a.rpt", "brsothuchicdcs3.rpt"}) {
        QFile::remove(dir + mau);
        QVERIFY(QFile::copy(DUMARET_PROGRAM_DIR "/report/" + QString(mau), dir + mau));
    }
    chon("Sổ thu chi ngân sách công đoàn cơ sở");
    auto *thang = c<QLineEdit>("Txtthang");
    thang->setFocus();
    QTest::keyClicks(thang, "q2");
    QTest::keyClick(thang, Qt::Key_Return);
    QTest::mouseClick(c<QPushButton>("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(m_previews, 3);
    QVERIFY(m_page.contains("Số dư đầu kỳ"));
    QCOMPARE(m_w->report().windowTitle(), QString("So thu chi ngan sach cong doan co so (Tap 3)"));
}

QTEST_MAIN(TestFrmInso)
#include "tst_frminso.moc"
