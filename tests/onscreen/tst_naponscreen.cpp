#include "ScreenInput.h"
#include "VoucherWindowHarness.h"

#include "common/ui/KeyboardReturn.h"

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

QTEST_MAIN(TestNapOnScreen)
#include "tst_naponscreen.moc"
