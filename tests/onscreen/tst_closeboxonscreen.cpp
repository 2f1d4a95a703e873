#include "BudgetWindowHarness.h"
#include "CloseBox.h"
#include "RealMessages.h"
#include "ScreenInput.h"
#include "VoucherWindowHarness.h"

#include "balances/Sodudaunam.h"
#include "balances/ui/FrmSodudaunam.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "common/Dsthamkhao.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// No message stands for a while: what was done has had its effect.
void settle()
{
    int calm = 0;
    QTest::qWaitFor([&calm] {
        calm = QApplication::activeModalWidget() ? 0 : calm + 1;
        return calm >= 10;
    }, 5000);
}

// The close box clicked on the screen, when the frame is still there; the
// messages the click brought, answered.
QStringList oneClick(QPointer<QMdiSubWindow> frame)
{
    RealMessages shown;
    if (frame && !screeninput::click(frame, closeBoxCentre(frame)))
        qWarning("the click was not made");
    QTest::qWait(300);
    settle();
    return shown.texts;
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
    void budgetWindow();
    void openingBalances();
};

// "12x" in an amount cell: the click on the close box leaves no cell, so it
// asks at once to finish the voucher; the cell still holds what was typed
// and is refused when left.
void TestCloseBoxOnScreen::voucherWindow()
{
    QVERIFY(start({.activeArea = true}));
    QVERIFY(openEnteringOneLine());
    QPointer<QLineEdit> editor = openEditor(0, LineColumn::SotienVND);
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a")));
    QVERIFY(screeninput::type(QStringLiteral("12x")));
    QTRY_COMPARE(editor->text(), QStringLiteral("12x"));
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
    QVERIFY(frame);
    QCOMPARE(oneClick(frame), QStringList{QStringLiteral(
                                  "Phải hoàn thành việc nạp, sửa chứng từ trước khi đóng các cửa sổ chương trình!")});
    QVERIFY(frame && m_window && m_window->isVisible());
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QTRY_VERIFY(editor && editor->hasFocus());
    QCOMPARE(editor->text(), QStringLiteral("12x"));
    RealMessages shown;
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_COMPARE(shown.texts.size(), 1);
    QVERIFY2(shown.texts[0].startsWith(QStringLiteral("'12x' không phải là số!")), qPrintable(shown.texts[0]));
}

// A figure typed on a total row: the click on the close box asks at once to
// finish the report; the figure is refused when its cell is left.
void TestCloseBoxOnScreen::budgetWindow()
{
    DataSetFixture data(QStringLiteral("dulieu"), &BudgetWindowHarness::seedReports);
    QVERIFY(data.isValid());
    QVERIFY(Mobangthamkhao());
    installNSCDCommands();
    BudgetWindowHarness h;
    QVERIFY(h.open());
    QVERIFY(h.press("cmdAdd"));
    QVERIFY(h.choose("Combotenloaibaocao", tenLoaiTheoMa(QStringLiteral("B15-"))));
    QTableView *g = h.shownReportGrid();
    QVERIFY(g);
    // The total row of item 22 takes no figure.
    const int total = h.itemRow(QStringLiteral("22"));
    QVERIFY(total >= 0);
    g->scrollTo(g->model()->index(total, 4));   // as the user scrolls to it
    QVERIFY(screeninput::click(g->viewport(), g->visualRect(g->model()->index(total, 4)).center()));
    QTRY_COMPARE(g->currentIndex(), g->model()->index(total, 4));
    QVERIFY(screeninput::type(QStringLiteral("5")));
    QTRY_VERIFY(g->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != g);   // the cell editor
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(h.window->parentWidget());
    QVERIFY(frame);
    QCOMPARE(oneClick(frame), QStringList{QStringLiteral(
                                  "Phải hoàn thành việc nạp, sửa báo cáo trước khi đóng các cửa sổ chương trình!")});
    QVERIFY(frame && h.window && h.window->isVisible());
    QTRY_VERIFY(g->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != g);
    {
        RealMessages shown;
        QVERIFY(screeninput::key(QStringLiteral("Return")));
        QTRY_COMPARE(shown.texts, QStringList{QStringLiteral("Phải nhập số liệu vào dòng chi tiết ở dưới.")});
    }
    QCOMPARE(h.shownReportGrid()->model()->index(total, 4).data().toString(), QString());
    h.close();
}

// "12x" in an amount cell of a balance being edited, refused on Enter while
// the pointer rests on the close box: once the refusal is answered, one
// click there closes the window.
void TestCloseBoxOnScreen::openingBalances()
{
    DataSetFixture data;
    QVERIFY(data.isValid());
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "insert into taikhoan (mataikhoan, lachitiet) values ('111','K'),('1111','CT')"));
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "insert into sodudaunam (matk, sodudaunamvndno, strsodudaunamvndno) "
                                "values ('1111', 1000000, '1000')"));
    QVERIFY(Mobangthamkhao());
    app().Dungtaikhoan = true;
    app().Ngaykhoaso = " ";
    QMdiArea area;
    area.resize(1100, 800);
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    setWorkArea(&area);
    QPointer<FrmSodudaunam> w = FrmSodudaunam::open();
    QVERIFY(w);
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(frame);
    auto *edit = w->findChild<QPushButton *>(QStringLiteral("cmdsua"));
    QVERIFY(screeninput::click(edit, edit->rect().center()));
    QTRY_COMPARE(w->findChild<QLineEdit *>(QStringLiteral("Txtchedorieng"))->text(), QStringLiteral("sua"));
    QTableView *grid = w->grid();
    const QModelIndex cell = w->model()->index(0, CotVndno);
    QVERIFY(screeninput::click(grid->viewport(), grid->visualRect(cell).center()));
    QTRY_COMPARE(grid->currentIndex(), cell);
    QVERIFY(screeninput::type(QStringLiteral("12x")));
    QTRY_VERIFY(grid->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != grid);
    // The pointer rests on the close box while Enter brings the refusal.
    QVERIFY(screeninput::move(frame, closeBoxCentre(frame)));
    {
        RealMessages refused;
        QVERIFY(screeninput::key(QStringLiteral("Return")));
        QTest::qWait(300);
        settle();
        QCOMPARE(refused.texts.size(), 1);
        QVERIFY2(refused.texts[0].startsWith(QStringLiteral("'12x' không phải là số!")), qPrintable(refused.texts[0]));
    }
    QVERIFY(frame);
    QCOMPARE(oneClick(frame), QStringList());
    QVERIFY(!frame);
    QVERIFY(!w);
    QVERIFY(!app().Dangmosodudaunam);
    QCOMPARE(app().DulieuTCCD.scalar("select sodudaunamvndno from sodudaunam where matk = '1111'").toLongLong(),
             1000000);
    setWorkArea(nullptr);
}

QTEST_MAIN(TestCloseBoxOnScreen)
#include "tst_closeboxonscreen.moc"
