#include "KeyboardWindow.h"
#include "UserKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// An Alt+letter that no enabled shortcut takes types nothing into the box
// that has the keyboard; the rule is the application's, installed by the
// program (and the tests' fixture), not a window's.
class TestStrayKeys : public QObject {
    Q_OBJECT
private slots:
    void altLetterTypesNothing_data();
    void altLetterTypesNothing();
    void accessKeyActsAtOnce_data();
    void accessKeyActsAtOnce();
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

    QTEST(w.first->text(), "text");
    QTEST(saves, "saves");
    QCOMPARE(QApplication::focusWidget(), w.first);
}

void TestStrayKeys::accessKeyActsAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("push button") << "push";
    QTest::newRow("tool button") << "tool";
    QTest::newRow("check box") << "check";
}

// A button's Alt+letter runs its command at once, as a click does: keys
// typed right after it, before any event runs, reach the box the command
// gave the keyboard to.
void TestStrayKeys::accessKeyActsAtOnce()
{
    QFETCH(QString, kind);
    KeyboardWindow w;
    QAbstractButton *button = kind == QLatin1String("push")   ? static_cast<QAbstractButton *>(new QPushButton(&w.window))
                              : kind == QLatin1String("tool") ? static_cast<QAbstractButton *>(new QToolButton(&w.window))
                                                              : new QCheckBox(&w.window);
    button->setText(QStringLiteral("&Nhập mới"));
    button->move(0, 80);
    connect(button, &QAbstractButton::clicked, w.second, [&w] { w.second->setFocus(); });
    QVERIFY(w.giveKeyboardTo(w.first));

    QVERIFY(userkeys::alt('n', false));
    QVERIFY(userkeys::typeText(QStringLiteral("pt"), false));

    QCOMPARE(QApplication::focusWidget(), w.second);
    QCOMPARE(w.second->text(), QStringLiteral("pt"));
    QVERIFY(w.first->text().isEmpty());
    QCOMPARE(button->isChecked(), kind == QLatin1String("check"));
    QVERIFY(!button->isDown());
}

QTEST_MAIN(TestStrayKeys)
#include "tst_straykeys.moc"
