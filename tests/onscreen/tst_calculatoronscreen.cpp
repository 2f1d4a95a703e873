#include "ScreenInput.h"

#include "app/MainCommands.h"
#include "common/ui/ConditionBoxKeys.h"
#include "common/ui/FrmThamkhao.h"
#include "common/ui/Maytinh.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

// The calculator on a real screen: a stored entry's text edited, and the
// calculator closed while its box still has the keyboard (Esc takes none
// from it), then shown again by its command. However it was closed, the
// edit is in the list once it is closed; the next click on the entry shows
// it, and leaving the box later stores nothing again.
class TestCalculatorOnScreen : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { delete Bangtinh(); }
    void editStoredAtTheClose_data();
    void editStoredAtTheClose();
    void editStoredWhenBroughtBack_data();
    void editStoredWhenBroughtBack();
};

namespace {
// A box of the main window that takes F8 as the program's boxes do.
class F8Box : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (!conditionBoxKey(this, e))
            QLineEdit::keyPressEvent(e);
    }
};
} // namespace

void TestCalculatorOnScreen::editStoredAtTheClose_data()
{
    QTest::addColumn<QString>("closeWay");
    QTest::addColumn<QString>("leaveWay");
    for (const char *close : {"Esc", "click", "title bar"})
        for (const char *leave : {"click", "Tab"})
            QTest::addRow("closed by %s, left by %s", close, leave) << close << leave;
}

void TestCalculatorOnScreen::editStoredAtTheClose()
{
    QFETCH(QString, closeWay);
    QFETCH(QString, leaveWay);
    // The calculator stands over the main window, which shows it.
    QWidget main;
    main.resize(900, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    FrmThamkhao *calc = taoBangtinh(&main);
    Momaytinh(QString());
    QVERIFY(QTest::qWaitForWindowActive(calc));
    auto *expr = calc->findChild<QLineEdit *>(QStringLiteral("Txttinhtoan"));
    auto *stored = calc->findChild<QLineEdit *>(QStringLiteral("Txtluuketqua"));
    auto *list = calc->findChild<QListWidget *>(QStringLiteral("List1"));
    auto *save = calc->findChild<QPushButton *>(QStringLiteral("cmdOK"));
    auto *cancel = calc->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
    QTRY_VERIFY(expr->hasFocus());
    for (const char *sum : {"5+5", "2*3"}) {
        QVERIFY(screeninput::click(expr, expr->rect().center()));
        QTRY_VERIFY(expr->hasFocus());
        QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
        QVERIFY(screeninput::type(QLatin1String(sum)));
        QVERIFY(screeninput::click(save, save->rect().center()));
    }
    QTRY_COMPARE(list->count(), 2);
    const QString entry = list->item(0)->text(), other = list->item(1)->text();
    const QPoint onEntry = list->visualItemRect(list->item(0)).center();
    const QPoint onOther = list->visualItemRect(list->item(1)).center();
    QVERIFY(screeninput::click(list->viewport(), onEntry));
    QTRY_COMPARE(stored->text(), entry);
    QVERIFY(screeninput::click(stored, QPoint(stored->width() - 4, stored->height() / 2)));
    QTRY_VERIFY(stored->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("End")));
    QVERIFY(screeninput::type(QStringLiteral(" dien")));
    const QString edited = entry + QStringLiteral(" dien");
    QTRY_COMPARE(stored->text(), edited);

    const QPoint storedAt = stored->mapToGlobal(QPoint());
    if (closeWay == QLatin1String("Esc")) {
        QVERIFY(screeninput::key(QStringLiteral("Escape")));
        QTRY_VERIFY(!calc->isVisible());
    } else if (closeWay == QLatin1String("click")) {
        QVERIFY(screeninput::click(cancel, cancel->rect().center()));
        QTRY_VERIFY(!calc->isVisible());
    } else {
        // The window manager's close: refused, the calculator stays, and
        // the edit is stored all the same.
        QVERIFY(screeninput::key(QStringLiteral("alt+F4")));
        QTRY_COMPARE(list->item(0)->text(), edited);
        QVERIFY(calc->isVisible());
        QVERIFY(screeninput::key(QStringLiteral("Escape")));
        QTRY_VERIFY(!calc->isVisible());
    }
    QCOMPARE(list->item(0)->text(), edited);
    QCOMPARE(stored->text(), edited);

    Momaytinh(QString());
    QVERIFY(QTest::qWaitForWindowActive(calc));
    // The window manager puts the window back where it stood; the pointer
    // finds the box once the program knows it.
    QTRY_COMPARE(stored->mapToGlobal(QPoint()), storedAt);
    QVERIFY(screeninput::click(stored, QPoint(stored->width() - 4, stored->height() / 2)));
    QTRY_VERIFY(stored->hasFocus());
    if (leaveWay == QLatin1String("click"))
        QVERIFY(screeninput::click(list->viewport(), onOther));
    else
        QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_VERIFY(!stored->hasFocus());
    if (leaveWay == QLatin1String("click"))
        QTRY_COMPARE(stored->text(), other);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), edited);
    QCOMPARE(list->item(1)->text(), other);
    // The entry clicked again shows its edit.
    QVERIFY(screeninput::click(list->viewport(), onEntry));
    QTRY_COMPARE(stored->text(), edited);
}

void TestCalculatorOnScreen::editStoredWhenBroughtBack_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");
    for (const char *way : {"command", "toolbar", "F8"}) {
        QTest::addRow("%s, burst", way) << way << 5 << 0;
        QTest::addRow("%s, 250 ms a key, busy", way) << way << 250 << 500;
    }
}

// A stored entry edited, the main window used, and the calculator brought
// back by a way a user has: the edit is stored once, and a click on another
// entry keeps it.
void TestCalculatorOnScreen::editStoredWhenBroughtBack()
{
    QFETCH(QString, way);
    QFETCH(int, delay);
    QFETCH(int, busy);
    QMainWindow main;
    main.resize(900, 700);
    QToolBar *bar = main.addToolBar(QStringLiteral("bar"));
    QAction *calcButton = bar->addAction(QStringLiteral("Máy tính"));
    setCommandOpener(QStringLiteral("maytinh"), [](const QString &) { Momaytinh(QString()); });
    connect(calcButton, &QAction::triggered, &main, [] { runCommand(QStringLiteral("maytinh")); });
    auto *amount = new F8Box(QStringLiteral("1500"), &main);
    main.setCentralWidget(amount);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    FrmThamkhao *calc = taoBangtinh(&main);
    Momaytinh(QString());
    QVERIFY(QTest::qWaitForWindowActive(calc));
    auto *expr = calc->findChild<QLineEdit *>(QStringLiteral("Txttinhtoan"));
    auto *stored = calc->findChild<QLineEdit *>(QStringLiteral("Txtluuketqua"));
    auto *list = calc->findChild<QListWidget *>(QStringLiteral("List1"));
    auto *save = calc->findChild<QPushButton *>(QStringLiteral("cmdOK"));
    for (const char *sum : {"5+5", "2*3"}) {
        QVERIFY(screeninput::click(expr, expr->rect().center()));
        QTRY_VERIFY(expr->hasFocus());
        QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
        QVERIFY(screeninput::type(QLatin1String(sum)));
        QVERIFY(screeninput::click(save, save->rect().center()));
    }
    QTRY_COMPARE(list->count(), 2);
    const QString entry = list->item(0)->text(), other = list->item(1)->text();
    QVERIFY(screeninput::click(list->viewport(), list->visualItemRect(list->item(0)).center()));
    QTRY_COMPARE(stored->text(), entry);
    QVERIFY(screeninput::click(stored, QPoint(stored->width() - 4, stored->height() / 2)));
    QTRY_VERIFY(stored->hasFocus());
    const QString keys = QStringLiteral("End space d i e n");
    QVERIFY(busy ? screeninput::keyWhileBusy(keys, delay, busy) : screeninput::key(keys, delay));
    const QString edited = entry + QStringLiteral(" dien");
    QTRY_COMPARE(stored->text(), edited);
    // The main window used: a click in it takes the keyboard.
    QVERIFY(screeninput::click(amount, QPoint(20, amount->height() - 20)));
    QTRY_VERIFY(main.isActiveWindow());
    QTRY_VERIFY(amount->hasFocus());
    if (way == QLatin1String("command")) {
        Momaytinh(QString());
    } else if (way == QLatin1String("toolbar")) {
        QWidget *button = bar->widgetForAction(calcButton);
        QVERIFY(screeninput::click(button, button->rect().center()));
    } else {
        QVERIFY(screeninput::key(QStringLiteral("ctrl+a F8")));
    }
    QTRY_VERIFY(calc->isVisible());
    QTRY_COMPARE(list->item(0)->text(), edited);
    QVERIFY(screeninput::click(list->viewport(), list->visualItemRect(list->item(1)).center()));
    QTRY_COMPARE(stored->text(), other);
    QCOMPARE(list->item(0)->text(), edited);
    QVERIFY(screeninput::click(list->viewport(), list->visualItemRect(list->item(0)).center()));
    QTRY_COMPARE(stored->text(), edited);
    QCOMPARE(list->item(0)->text(), edited);
    setCommandOpener(QStringLiteral("maytinh"), {});
}

QTEST_MAIN(TestCalculatorOnScreen)
#include "tst_calculatoronscreen.moc"
