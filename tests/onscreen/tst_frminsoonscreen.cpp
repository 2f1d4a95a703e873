#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "RealMessages.h"
#include "ScreenInput.h"

#include "books/ui/FrmInso.h"
#include "common/ui/FrmTbao.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QtTest>

// The book window in a work area on a real screen: the keys come from the X
// server, the program's own message dialog is shown and answered, and the
// window manager gives the window back its activation when it likes.
class TestFrmInsoOnScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedAccountIsTypedOver();

private:
    template <class T> T *c(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    std::unique_ptr<DataSetFixture> m_set;
    std::unique_ptr<QMdiArea> m_area;
    QPointer<FrmInso> m_w;
};

void TestFrmInsoOnScreen::init()
{
    keepKeyboardAroundDialogs();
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
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1200, 900);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
    setWorkArea(m_area.get());
    m_w = FrmInso::open();
    QVERIFY(m_w);
}

void TestFrmInsoOnScreen::cleanup()
{
    delete m_w;
    setWorkArea(nullptr);
    m_area.reset();
    m_set.reset();
}

// "9999" left with Tab is refused; once the message is answered the account
// box has the keyboard with its text selected, so "111" typed replaces it
// and Tab takes it.
void TestFrmInsoOnScreen::refusedAccountIsTypedOver()
{
    auto *list = c<QListWidget>("List1");
    const auto found = list->findItems(QStringLiteral("Sổ chi tiết các tài khoản"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->scrollToItem(found.first());
    QVERIFY(screeninput::click(list->viewport(), list->visualItemRect(found.first()).center()));
    QTRY_COMPARE(list->currentItem(), found.first());
    auto *period = c<QLineEdit>("Txtthang");
    QVERIFY(screeninput::click(period, period->rect().center()));
    QTRY_VERIFY(period->hasFocus());
    QVERIFY(screeninput::type(QStringLiteral("cn")));
    QVERIFY(screeninput::key(QStringLiteral("Return")));
    QTRY_COMPARE(period->text(), QStringLiteral("Cả năm"));
    auto *account = c<QComboBox>("DBCombotaikhoan");
    QVERIFY(account->isVisible());
    QVERIFY(screeninput::click(account->lineEdit(), account->lineEdit()->rect().center()));
    QTRY_VERIFY(account->hasFocus());
    QVERIFY(screeninput::type(QStringLiteral("9999")));
    QTRY_COMPARE(account->currentText(), QStringLiteral("9999"));
    RealMessages shown;
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_COMPARE(shown.texts, QStringList{QStringLiteral("Phải chọn đúng tài khoản đã sử dụng !")});
    // The window has the keyboard back from the window manager.
    QTRY_VERIFY(m_area->isActiveWindow());
    QString error;
    QVERIFY2(focussteps::reached(QStringLiteral("DBCombotaikhoan"), QStringLiteral("all"), &error), qPrintable(error));
    QVERIFY(screeninput::type(QStringLiteral("111")));
    QTRY_COMPARE(account->currentText(), QStringLiteral("111"));
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_VERIFY(!account->hasFocus());
    QTest::qWait(200);
    QCOMPARE(shown.texts.size(), 1);
    QCOMPARE(account->currentText(), QStringLiteral("111"));
}

QTEST_MAIN(TestFrmInsoOnScreen)
#include "tst_frminsoonscreen.moc"
