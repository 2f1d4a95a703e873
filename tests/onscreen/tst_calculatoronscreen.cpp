#include "ScreenInput.h"

#include "common/ui/FrmThamkhao.h"
#include "common/ui/Maytinh.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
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
    void editStoredWhenBroughtBack();
};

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

// A stored entry edited, the main window used, and the calculator brought
// back by its command: the edit is stored as the keyboard goes to the
// expression box, and a click on another entry keeps it.
void TestCalculatorOnScreen::editStoredWhenBroughtBack()
{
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
    QVERIFY(screeninput::key(QStringLiteral("End")));
    QVERIFY(screeninput::type(QStringLiteral(" dien")));
    const QString edited = entry + QStringLiteral(" dien");
    QTRY_COMPARE(stored->text(), edited);
    // The main window used: a click in it takes the keyboard.
    QVERIFY(screeninput::click(&main, QPoint(main.width() / 2, main.height() - 20)));
    QTRY_VERIFY(main.isActiveWindow());
    Momaytinh(QString());
    QVERIFY(QTest::qWaitForWindowActive(calc));
    QTRY_VERIFY(expr->hasFocus());
    QCOMPARE(list->item(0)->text(), edited);
    QVERIFY(screeninput::click(list->viewport(), list->visualItemRect(list->item(1)).center()));
    QTRY_COMPARE(stored->text(), other);
    QCOMPARE(list->item(0)->text(), edited);
    QVERIFY(screeninput::click(list->viewport(), list->visualItemRect(list->item(0)).center()));
    QTRY_COMPARE(stored->text(), edited);
}

QTEST_MAIN(TestCalculatorOnScreen)
#include "tst_calculatoronscreen.moc"
