#include "ScreenInput.h"

#include "common/ui/FrmThamkhao.h"
#include "common/ui/Maytinh.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// The calculator on a real screen: a stored entry's text edited, and the
// calculator closed while its box still has the keyboard (a close leaves no
// box), then shown again by its command. Leaving the box later stores the
// edit in the list, however the calculator was closed and the box left.
class TestCalculatorOnScreen : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { delete Bangtinh(); }
    void editKeptAcrossAClose_data();
    void editKeptAcrossAClose();
};

void TestCalculatorOnScreen::editKeptAcrossAClose_data()
{
    QTest::addColumn<QString>("closeWay");
    QTest::addColumn<QString>("leaveWay");
    for (const char *close : {"Esc", "click"})
        for (const char *leave : {"click", "Tab"})
            QTest::addRow("closed by %s, left by %s", close, leave) << close << leave;
}

void TestCalculatorOnScreen::editKeptAcrossAClose()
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
    QTRY_VERIFY(expr->hasFocus());
    QVERIFY(screeninput::type(QStringLiteral("5+5")));
    QVERIFY(screeninput::click(save, save->rect().center()));
    QTRY_COMPARE(list->count(), 1);
    const QString entry = list->item(0)->text();
    const QPoint onEntry = list->visualItemRect(list->item(0)).center();
    QVERIFY(screeninput::click(list->viewport(), onEntry));
    QTRY_COMPARE(stored->text(), entry);
    QVERIFY(screeninput::click(stored, QPoint(stored->width() - 4, stored->height() / 2)));
    QTRY_VERIFY(stored->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("End")));
    QVERIFY(screeninput::type(QStringLiteral(" dien")));
    const QString edited = entry + QStringLiteral(" dien");
    QTRY_COMPARE(stored->text(), edited);

    const QPoint storedAt = stored->mapToGlobal(QPoint());
    if (closeWay == QLatin1String("Esc"))
        QVERIFY(screeninput::key(QStringLiteral("Escape")));
    else
        QVERIFY(screeninput::click(calc->findChild<QPushButton *>(QStringLiteral("cmdCancel")),
                                   calc->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->rect().center()));
    QTRY_VERIFY(!calc->isVisible());
    QCOMPARE(stored->text(), edited);

    Momaytinh(QString());
    QVERIFY(QTest::qWaitForWindowActive(calc));
    // The window manager puts the window back where it stood; the pointer
    // finds the box once the program knows it.
    QTRY_COMPARE(stored->mapToGlobal(QPoint()), storedAt);
    QVERIFY(screeninput::click(stored, QPoint(stored->width() - 4, stored->height() / 2)));
    QTRY_VERIFY(stored->hasFocus());
    if (leaveWay == QLatin1String("click"))
        QVERIFY(screeninput::click(list->viewport(), onEntry));
    else
        QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_VERIFY(!stored->hasFocus());
    QTRY_COMPARE(list->item(0)->text(), edited);
    QCOMPARE(stored->text(), edited);
}

QTEST_MAIN(TestCalculatorOnScreen)
#include "tst_calculatoronscreen.moc"
