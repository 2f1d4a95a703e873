#include "KeyboardWindow.h"
#include "common/ui/KeyboardReturn.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

// Any modal dialog of the program (a pick list, an editor) takes the
// keyboard when it opens and gives it back to the box that had it.
class TestKeyboardReturn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void modalDialogGivesTheKeyboardBack();
};

void TestKeyboardReturn::modalDialogGivesTheKeyboardBack()
{
    // A connection the watcher asks for and Qt refuses is only a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect")));
    KeyboardWindow w;
    QVERIFY(w.giveKeyboardTo(w.second));

    QDialog list(&w.window);
    auto *search = new QLineEdit(&list);
    bool tookKeyboard = false;
    QTimer::singleShot(0, [&] {
        tookKeyboard = QTest::qWaitFor([&] { return QApplication::focusWidget() == search; }, 2000);
        list.reject();
    });
    list.exec();
    QVERIFY(tookKeyboard);
    QTRY_COMPARE(QApplication::activeWindow(), &w.window);
    QTRY_COMPARE(QApplication::focusWidget(), w.second);
}

QTEST_MAIN(TestKeyboardReturn)
#include "tst_keyboardreturn.moc"
