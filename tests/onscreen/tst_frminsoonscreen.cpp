#include "CloseBox.h"
#include "CommandWays.h"
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "RealMessages.h"
#include "ScreenInput.h"

#include "books/ui/FrmInso.h"
#include "common/ui/FrmTbao.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/WorkArea.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {
// The work area of the main window: closing it closes the work windows
// first, and one that stays keeps it open.
class MainArea : public QMdiArea {
protected:
    void closeEvent(QCloseEvent *event) override
    {
        closeAllSubWindows();
        for (QMdiSubWindow *w : subWindowList())
            if (w->isVisible())
                return event->ignore();
        event->accept();
    }
};
} // namespace

// The book window in a work area on a real screen: the keys come from the X
// server, the program's own message dialog is shown and answered, and the
// window manager gives the window back its activation when it likes.
class TestFrmInsoOnScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedAccountIsTypedOver();
    void closesWhateverTheAccountHolds_data();
    void closesWhateverTheAccountHolds();
    void clickBackIntoTheWindowIsNoLeaving_data();
    void clickBackIntoTheWindowIsNoLeaving();
    void printLeavesTheBox_data();
    void printLeavesTheBox();

private:
    // "Sổ chi tiết các tài khoản", the whole year, "9999" typed in the account box.
    void typeUnusedAccount();
    // Tab: the refusal, answered; the keyboard back in the account box.
    void refuseAndAnswer();
    template <class T> T *c(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    std::unique_ptr<DataSetFixture> m_set;
    std::unique_ptr<MainArea> m_area;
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
    m_area = std::make_unique<MainArea>();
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

void TestFrmInsoOnScreen::typeUnusedAccount()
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
}

void TestFrmInsoOnScreen::refuseAndAnswer()
{
    RealMessages shown;
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_COMPARE(shown.texts, QStringList{QStringLiteral("Phải chọn đúng tài khoản đã sử dụng !")});
    // The window has the keyboard back from the window manager.
    QTRY_VERIFY(m_area->isActiveWindow());
    QString error;
    QVERIFY2(focussteps::reached(QStringLiteral("DBCombotaikhoan"), QStringLiteral("all"), &error), qPrintable(error));
}

// "9999" left with Tab is refused; once the message is answered the account
// box has the keyboard with its text selected, so "111" typed replaces it
// and Tab takes it.
void TestFrmInsoOnScreen::refusedAccountIsTypedOver()
{
    typeUnusedAccount();
    refuseAndAnswer();
    if (QTest::currentTestFailed())
        return;
    RealMessages shown;
    auto *account = c<QComboBox>("DBCombotaikhoan");
    QVERIFY(screeninput::type(QStringLiteral("111")));
    QTRY_COMPARE(account->currentText(), QStringLiteral("111"));
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_VERIFY(!account->hasFocus());
    QTest::qWait(200);
    QCOMPARE(shown.texts, QStringList());
    QCOMPARE(account->currentText(), QStringLiteral("111"));
}

void TestFrmInsoOnScreen::closesWhateverTheAccountHolds_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("refused");
    for (const char *way : {"close box", "Kết thúc", "Alt+F4"}) {
        QTest::addRow("%s, still typed", way) << QString::fromUtf8(way) << false;
        QTest::addRow("%s, after the refusal", way) << QString::fromUtf8(way) << true;
    }
}

// The window closes at once by every way of closing, whatever the account
// box holds, with no message.
void TestFrmInsoOnScreen::closesWhateverTheAccountHolds()
{
    QFETCH(QString, way);
    QFETCH(bool, refused);
    typeUnusedAccount();
    if (refused)
        refuseAndAnswer();
    if (QTest::currentTestFailed())
        return;
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(m_w->parentWidget());
    QVERIFY(frame);
    RealMessages shown;
    if (way == QLatin1String("close box")) {
        QVERIFY(screeninput::click(frame, closeBoxCentre(frame)));
    } else if (way == QLatin1String("Kết thúc")) {
        auto *close = c<QPushButton>("cmdclose");
        QVERIFY(screeninput::click(close, close->rect().center()));
    } else {
        QVERIFY(screeninput::key(QStringLiteral("alt+F4")));
    }
    QTRY_VERIFY(!frame);
    QVERIFY(!m_w);
    QTest::qWait(200);
    QCOMPARE(shown.texts, QStringList());
    QVERIFY(!app().Dangmohopthoai);
}

void TestFrmInsoOnScreen::clickBackIntoTheWindowIsNoLeaving_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("title bar") << QStringLiteral("title bar");
    QTest::newRow("label") << QStringLiteral("lbltaikhoan");
    QTest::newRow("disabled In") << QStringLiteral("Cmdin");
    QTest::newRow("maximise box") << QStringLiteral("maximise box");
}

// After the refusal, a click on the work area outside the window and then
// back into it (its title bar, a label, the disabled "In", the maximise box) leaves no box:
// no message, the keyboard and "9999" still in the account box, which is
// refused again when it is left for another control.
void TestFrmInsoOnScreen::clickBackIntoTheWindowIsNoLeaving()
{
    QFETCH(QString, target);
    typeUnusedAccount();
    refuseAndAnswer();
    if (QTest::currentTestFailed())
        return;
    auto *frame = qobject_cast<QMdiSubWindow *>(m_w->parentWidget());
    QVERIFY(frame);
    RealMessages shown;
    QWidget *outside = m_area->viewport();
    QVERIFY(!frame->geometry().contains(QPoint(outside->width() - 20, outside->height() - 20)));
    if (target != QLatin1String("maximise box"))
        QVERIFY(screeninput::click(outside, QPoint(outside->width() - 20, outside->height() - 20)));
    if (target == QLatin1String("title bar")) {
        QVERIFY(screeninput::click(frame, QPoint(frame->width() / 2, closeBoxCentre(frame).y())));
    } else if (target == QLatin1String("maximise box")) {
        QVERIFY(screeninput::click(frame, maximiseBoxCentre(frame)));
        QTRY_VERIFY(frame->isMaximized());
    } else {
        auto *w = c<QWidget>(target.toLatin1().constData());
        QVERIFY(w && w->isVisible());
        QVERIFY(!w->isEnabled() || qobject_cast<QLabel *>(w));
        QVERIFY(screeninput::click(w, w->rect().center()));
    }
    QTest::qWait(300);
    QCOMPARE(shown.texts, QStringList());
    QTRY_VERIFY(m_area->isActiveWindow());
    QTRY_COMPARE(focussteps::focusName(), QStringLiteral("DBCombotaikhoan"));
    QCOMPARE(c<QComboBox>("DBCombotaikhoan")->currentText(), QStringLiteral("9999"));
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_COMPARE(shown.texts, QStringList{QStringLiteral("Phải chọn đúng tài khoản đã sử dụng !")});
}

void TestFrmInsoOnScreen::printLeavesTheBox_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("previews");
    const QString account = QStringLiteral("Phải chọn đúng tài khoản đã sử dụng !");
    for (const QString &way : commandway::ways()) {
        const QByteArray w = way.toUtf8();
        QTest::addRow("account not used, %s", w.constData())
            << way << "DBCombotaikhoan" << "9999" << "9999" << QStringList{account} << 0;
        QTest::addRow("account, %s", w.constData()) << way << "DBCombotaikhoan" << "1111" << "1111" << QStringList() << 1;
    }
}

// "Sổ chi tiết các tài khoản" for the whole year: a box typed, then "&In".
void TestFrmInsoOnScreen::printLeavesTheBox()
{
    QFETCH(QString, way);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    const QString dir = app().Thumucchuongtrinh + QStringLiteral("/report/");
    QVERIFY(QDir().mkpath(dir));
    const QDir shipped(QStringLiteral(DUMARET_PROGRAM_DIR "/report"));
    for (const QString &mau : shipped.entryList({QStringLiteral("*.rpt")}, QDir::Files))
        if (!QFile::exists(dir + mau))
            QVERIFY(QFile::copy(shipped.filePath(mau), dir + mau));
    int previews = 0;
    ReportControl::setPreviewOpener([&previews](const report::PageModel &, int, int) { ++previews; });
    typeUnusedAccount();
    if (QTest::currentTestFailed())
        return;
    QWidget *b = c<QWidget>(box.toLatin1().constData());
    QVERIFY(b);
    auto *line = qobject_cast<QLineEdit *>(b);
    if (auto *combo = qobject_cast<QComboBox *>(b))
        line = combo->lineEdit();
    QVERIFY(line);
    QVERIFY(screeninput::click(line, line->rect().center()));
    QTRY_VERIFY(line->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
    QVERIFY(screeninput::type(typed));
    QTRY_COMPARE(line->text(), typed);
    QStringList messages;
    QVERIFY(commandway::giveAnswering(c<QPushButton>("Cmdin"), way, &messages));
    ReportControl::setPreviewOpener(nullptr);
    QTEST(line->text(), "text");
    QTEST(messages, "messages");
    QTEST(previews, "previews");
}

QTEST_MAIN(TestFrmInsoOnScreen)
#include "tst_frminsoonscreen.moc"
