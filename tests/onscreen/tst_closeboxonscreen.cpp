#include "CloseBox.h"
#include "RealMessages.h"
#include "ScreenInput.h"
#include "VoucherWindowHarness.h"

#include "common/ui/KeyboardReturn.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

namespace {
// The close box clicked on the screen twice, each click once the messages of
// the one before were answered; the messages of each click.
QList<QStringList> twoClicks(QPointer<QMdiSubWindow> frame)
{
    RealMessages shown;
    const auto settle = [] {
        // No message stands for a while: the click has had its effect.
        int calm = 0;
        QTest::qWaitFor([&calm] {
            calm = QApplication::activeModalWidget() ? 0 : calm + 1;
            return calm >= 10;
        }, 5000);
    };
    const auto click = [&frame] {
        if (frame && !screeninput::click(frame, closeBoxCentre(frame)))
            qWarning("the click was not made");
    };
    click();
    QTest::qWait(300);
    settle();
    const QStringList first = shown.texts;
    click();
    QTest::qWait(300);
    settle();
    return {first, shown.texts.mid(first.size())};
}
} // namespace

// The close box of the work windows clicked on a real screen after a cell
// was refused: the X server and the window manager deliver the clicks and
// the activations, the program's own messages are shown and answered.
class TestCloseBoxOnScreen : public QObject, public VoucherWindowHarness {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void cleanup() { finish(); }
    void voucherWindow();
};

// "12x" in an amount cell: the first click is the cell's refusal, the next
// one, after its answer, asks to finish the voucher.
void TestCloseBoxOnScreen::voucherWindow()
{
    QVERIFY(start({.activeArea = true}));
    QVERIFY(openEnteringOneLine());
    QLineEdit *editor = openEditor(0, LineColumn::SotienVND);
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a")));
    QVERIFY(screeninput::type(QStringLiteral("12x")));
    QTRY_COMPARE(editor->text(), QStringLiteral("12x"));
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
    QVERIFY(frame);
    const QList<QStringList> shown = twoClicks(frame);
    QCOMPARE(shown[0].size(), 1);
    QVERIFY2(shown[0][0].startsWith(QStringLiteral("'12x' không phải là số!")), qPrintable(shown[0][0]));
    QCOMPARE(shown[1], QStringList{QStringLiteral(
                           "Phải hoàn thành việc nạp, sửa chứng từ trước khi đóng các cửa sổ chương trình!")});
    QVERIFY(frame && m_window && m_window->isVisible());
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
}

QTEST_MAIN(TestCloseBoxOnScreen)
#include "tst_closeboxonscreen.moc"
