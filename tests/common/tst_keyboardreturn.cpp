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
    void messageBetweenTwoBoxesGoesBackToItsOwner();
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

// A modal editor, and a window of its own in front of it (a preview): a
// box of the preview closes and its message comes before any window has the
// keyboard again. Once answered, the keyboard goes to the preview, not to
// the editor behind it.
void TestKeyboardReturn::messageBetweenTwoBoxesGoesBackToItsOwner()
{
    KeyboardWindow w;
    QVERIFY(w.giveKeyboardTo(w.first));
    QDialog editor(&w.window);
    editor.setModal(true);
    editor.show();
    QTRY_COMPARE(QApplication::activeWindow(), &editor);
    QWidget preview(&editor, Qt::Window);
    auto *page = new QLineEdit(&preview);
    preview.show();
    preview.activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), page);
    // The box gone, nothing has the keyboard as the message shows.
    QApplication::setActiveWindow(nullptr);
    QTRY_VERIFY(!QApplication::focusWidget());
    QDialog message(&preview);
    QTimer::singleShot(0, &message, &QDialog::accept);
    message.exec();
    QTRY_COMPARE(QApplication::activeWindow(), &preview);
    QTRY_COMPARE(QApplication::focusWidget(), page);
    editor.hide();
}

QTEST_MAIN(TestKeyboardReturn)
#include "tst_keyboardreturn.moc"
