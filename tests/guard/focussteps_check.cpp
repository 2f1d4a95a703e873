// Proves the focus-table check: each row of `fails` expects a focus or a
// selection that the box does not show, and must fail (the tests running it
// look for each row's failure); the rows of `holds` must pass.
#include "FocusSteps.h"
#include "UserKeys.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

class FocusStepsCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void holds_data() { rows(); }
    void holds();
    void fails_data();
    void fails();

private:
    void rows();
    void check();
    QWidget *m_w = nullptr;
};

// Two boxes: Txta holds "abc def", Txtb is empty.
void FocusStepsCheck::init()
{
    m_w = new QWidget;
    auto *layout = new QVBoxLayout(m_w);
    auto *a = new QLineEdit(QStringLiteral("abc def"), m_w);
    a->setObjectName(QStringLiteral("Txta"));
    auto *b = new QLineEdit(m_w);
    b->setObjectName(QStringLiteral("Txtb"));
    layout->addWidget(a);
    layout->addWidget(b);
    QVERIFY(userkeys::activate(m_w));
    QVERIFY(userkeys::clickInto(a));
}

void FocusStepsCheck::cleanup()
{
    delete m_w;
    m_w = nullptr;
}

void FocusStepsCheck::rows()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::newRow("whole") << "Ctrl+A" << "Txta" << "all";
    QTest::newRow("nothing") << "End" << "Txta" << "none";
    QTest::newRow("part") << "Home Shift+Right Shift+Right Shift+Right" << "Txta" << "abc";
    QTest::newRow("emptied") << "Ctrl+A Delete" << "Txta" << "empty";
    QTest::newRow("empty box") << "Tab" << "Txtb" << "empty";
    // A click places the caret, in a box that has the keyboard too.
    QTest::newRow("clicked") << "Ctrl+A click:Txta" << "Txta" << "none";
}

void FocusStepsCheck::check()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

void FocusStepsCheck::holds()
{
    check();
}

// Each row wrong in one column only.
void FocusStepsCheck::fails_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::newRow("whole-expected-none") << "Ctrl+A" << "Txta" << "none";
    QTest::newRow("none-expected-whole") << "End" << "Txta" << "all";
    QTest::newRow("emptied-expected-whole") << "Ctrl+A Delete" << "Txta" << "all";
    QTest::newRow("whole-expected-part") << "Ctrl+A" << "Txta" << "abc";
    QTest::newRow("part-expected-whole") << "Home Shift+Right" << "Txta" << "all";
    QTest::newRow("wrong-focus") << "Tab" << "Txta" << "empty";
    QTest::newRow("clicked-expected-whole") << "Ctrl+A click:Txta" << "Txta" << "all";
}

void FocusStepsCheck::fails()
{
    check();
}

QTEST_MAIN(FocusStepsCheck)
#include "focussteps_check.moc"
