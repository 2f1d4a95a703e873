#include "ScreenInput.h"
#include "VoucherWindowHarness.h"

#include "RealMessages.h"

#include "common/ui/KeyboardReturn.h"
#include "session/AppState.h"

#include <QLineEdit>
#include <QtTest>

// The voucher window on a real screen, keys from the X server as a practised
// typist sends them: 30 ms apart, in one burst. Every key acts after the
// command before it, where that command left the keyboard.
class TestNapOnScreen : public QObject, public VoucherWindowHarness {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void init();
    void cleanup() { finish(); }
    void keysRightAfterACommand_data();
    void keysRightAfterACommand();
    void recordBox_data();
    void recordBox();
    void dateOnTheLockDate_data();
    void dateOnTheLockDate();
};

void TestNapOnScreen::init()
{
    QVERIFY(start({.activeArea = true}));
    QVERIFY(openOnSecondOfThreePayments());
    // The window has the keyboard, on its record box, as a user's click leaves it.
    auto *recnum = child<QLineEdit>("mrecnum");
    QVERIFY(screeninput::click(recnum, recnum->rect().center()));
    QTRY_VERIFY(recnum->hasFocus());
}

void TestNapOnScreen::keysRightAfterACommand_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("new voucher, date typed") << "alt+n p t" << "Txtngayct" << "pt";
    QTest::newRow("new voucher cancelled, next voucher") << "alt+n alt+h Page_Down" << "txtSohieuct" << "PC 3";
}

void TestNapOnScreen::keysRightAfterACommand()
{
    QFETCH(QString, keys);
    QFETCH(QString, box);
    QVERIFY(screeninput::key(keys, 30));
    QTest::qWait(300);
    QTEST(text(box.toLatin1().constData()), "text");
}

void TestNapOnScreen::recordBox_data()
{
    // From the second of three vouchers: the box's leading digits.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("third") << "3" << "3/3";
    QTest::newRow("decimals dropped") << "3.9" << "3/3";
    QTest::newRow("decimals dropped, the current one") << "2.6" << "2/3";
    QTest::newRow("decimals dropped, the first") << "1.5" << "1/3";
    QTest::newRow("as shown") << "1/3" << "1/3";
    QTest::newRow("beyond") << "4" << "2/3";
    QTest::newRow("a word") << "abc" << "2/3";
}

void TestNapOnScreen::recordBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
    QVERIFY(screeninput::type(typed));
    QTRY_COMPARE(text("mrecnum"), typed);
    QVERIFY(screeninput::key(QStringLiteral("Return")));
    QTRY_COMPARE(text("mrecnum"), shown);
    QTRY_VERIFY(child<QLineEdit>("Txtngayct")->hasFocus());
    QCOMPARE(text("txtSohieuct"), QStringLiteral("PC ") + shown.left(1));
}

void TestNapOnScreen::dateOnTheLockDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::newRow("short date, Tab") << "15/3" << "Tab";
    QTest::newRow("short date, click") << "15/3" << "click";
    QTest::newRow("date of another year, Tab") << "1/2/2019" << "Tab";
}

// A new voucher dated on or before the book lock: the box shows the date
// completed behind the lock message, then the day after the lock date.
void TestNapOnScreen::dateOnTheLockDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, key);
    const QString year = app().Niendo;
    app().Ngaykhoaso = QStringLiteral("15/03/") + year;
    QVERIFY(screeninput::key(QStringLiteral("alt+n")));
    auto *date = child<QLineEdit>("Txtngayct");
    QTRY_VERIFY(date->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
    QVERIFY(screeninput::type(typed));
    QTRY_COMPARE(date->text(), typed);
    QString behind;
    {
        RealMessages shown;
        const MessagePresenter answer = setMessagePresenter({});
        setMessagePresenter([&](const QString &text, const QString &kind) {
            behind = date->text();
            return answer(text, kind);
        });
        if (key == QLatin1String("Tab")) {
            QVERIFY(screeninput::key(QStringLiteral("Tab")));
        } else {
            auto *payer = child<QLineEdit>("Txtnguoigiaodich");
            QVERIFY(screeninput::click(payer, payer->rect().center()));
        }
        QTRY_COMPARE(shown.texts.size(), 1);
        QTRY_VERIFY(date->hasFocus());
        setMessagePresenter(answer);
        QCOMPARE(shown.texts.at(0), QStringLiteral("Chỉ được nhập ngày chứng từ sau ngày khoá sổ kế toán 15/03/") + year);
    }
    const QString completed = typed == QLatin1String("15/3") ? QStringLiteral("15/03/") : QStringLiteral("01/02/");
    QCOMPARE(behind, completed + year);
    QCOMPARE(date->text(), QStringLiteral("16/03/") + year);
    QCOMPARE(text("Txtngaynhap"), QStringLiteral("16/03/") + year);
}

QTEST_MAIN(TestNapOnScreen)
#include "tst_naponscreen.moc"
