#include "KeyboardWindow.h"
#include "UserKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// An Alt+letter that no enabled shortcut takes types nothing into the box
// that has the keyboard; the rule is the application's, installed by the
// program (and the tests' fixture), not a window's.
class TestStrayKeys : public QObject {
    Q_OBJECT
private slots:
    void altLetterTypesNothing_data();
    void altLetterTypesNothing();
};

void TestStrayKeys::altLetterTypesNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("saves");
    // A selected code, as in a catalogue being added to.
    QTest::newRow("Alt+K: no shortcut") << int(Qt::Key_K) << int(Qt::AltModifier) << "1111" << 0;
    QTest::newRow("Alt+N: its button disabled") << int(Qt::Key_N) << int(Qt::AltModifier) << "1111" << 0;
    QTest::newRow("Alt+Shift+K") << int(Qt::Key_K) << int(Qt::AltModifier | Qt::ShiftModifier) << "1111" << 0;
    QTest::newRow("Alt+G: its button") << int(Qt::Key_G) << int(Qt::AltModifier) << "1111" << 1;
    QTest::newRow("AltGr+K types") << int(Qt::Key_K) << int(Qt::GroupSwitchModifier) << "k" << 0;
    QTest::newRow("K types") << int(Qt::Key_K) << int(Qt::NoModifier) << "k" << 0;
}

void TestStrayKeys::altLetterTypesNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    KeyboardWindow w;
    auto *save = new QPushButton(QStringLiteral("&Ghi"), &w.window);
    save->move(0, 80);
    save->setFocusPolicy(Qt::NoFocus);
    auto *add = new QPushButton(QStringLiteral("&Nhập"), &w.window);
    add->move(80, 80);
    add->setEnabled(false);
    int saves = 0;
    connect(save, &QPushButton::clicked, this, [&saves] { ++saves; });
    w.first->setText(QStringLiteral("1111"));
    QVERIFY(w.giveKeyboardTo(w.first));
    w.first->selectAll();

    QVERIFY(userkeys::press(key, Qt::KeyboardModifiers(modifiers)));
    QTest::qWait(150);   // a button's animated click

    QTEST(w.first->text(), "text");
    QTEST(saves, "saves");
    QCOMPARE(QApplication::focusWidget(), w.first);
}

QTEST_MAIN(TestStrayKeys)
#include "tst_straykeys.moc"
