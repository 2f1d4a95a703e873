/*
 * Drives the asset search window with clicks and keys and checks which box ends up with the focus
 * and how its text is selected. Each data row is a small script: focussteps::run plays it and
 * focussteps::reached compares the end state. init supplies one asset and the open register window
 * on which the search is prepared.
 */
#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "FocusSteps.h"
#include "UserKeys.h"

#include "assets/ui/FrmtracuuTS.h"
#include "assets/ui/FrmTSCD.h"
#include "session/AppState.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

// Where the keyboard lands in the asset search window after each key.
class TestFrmtracuuTS : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    AssetWindowHarness m_h;
};

void TestFrmtracuuTS::init()
{
    QVERIFY(m_h.start());
    AssetCard c;
    c.id = 1;
    c.sohieuts = QStringLiteral("211-0001");
    c.tents = QStringLiteral("Máy tính");
    c.soluong = 1;
    QVERIFY(addAsset(c));
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
}

void TestFrmtracuuTS::cleanup()
{
    // The search window was prepared on the harness's window, so it goes first.
    delete FrmtracuuTS::current();
    m_h.finish();
}

void TestFrmtracuuTS::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    // 45/45 is no date: Tab does not get past the box, which ends up empty.
    QTest::newRow("unreadable date") << "click:Txtngayct1 type:45/45 Tab" << "Txtngayct1" << "empty";
    QTest::newRow("unreadable date, other pair") << "click:TxtNgaygiao2 type:31/02/2026 Tab" << "TxtNgaygiao2"
                                                 << "empty";
    QTest::newRow("acceptance date") << "click:TxtNgaynghiemthu type:xx Tab" << "TxtNgaynghiemthu"
                                     << "empty";
    // After the first Tab emptied the box, a click elsewhere is free to leave it.
    QTest::newRow("emptied date left") << "click:Txtngayct1 type:45/45 Tab click:Txttents" << "Txttents" << "empty";
    QTest::newRow("short date left") << "click:Txtngayct1 type:5/3 click:Txttents" << "Txttents" << "empty";
    QTest::newRow("F4") << "click:Txttents type:máy F4" << "Txttents" << "empty";
    QTest::newRow("F8") << "click:Txtnguyengia type:12 F8" << "Txtnguyengia" << "none";
    QTest::newRow("F9") << "click:Txtnguyengia F9" << "Txtnguyengia" << "none";
    QTest::newRow("Enter") << "click:Txttents type:máy Enter" << "Txttents" << "none";
    QTest::newRow("Esc") << "click:Txttents Esc" << "Txttents" << "empty";
    // Enter works the sum out and the focus stays in the box.
    QTest::newRow("sum worked out") << "click:Txtnguyengia type:2+3 Enter" << "Txtnguyengia" << "none";
    QTest::newRow("abbreviation") << "click:Txtbophan type:vp Enter" << "Txtbophan" << "none";
}

void TestFrmtracuuTS::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    // A fixed clipboard text keeps the rows independent of whatever the desktop held before.
    QApplication::clipboard()->setText(QStringLiteral("15"));
    FrmtracuuTS *s = FrmtracuuTS::prepare(m_h.window);
    QVERIFY(s);
    QVERIFY(userkeys::activate(s));
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    // None of the keys, Esc included, may close the search window.
    QVERIFY(s->isVisible());
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

QTEST_MAIN(TestFrmtracuuTS)
#include "tst_frmtracuuts.moc"
