/*
 * Checks which widget holds the keyboard, and what is selected in it, after scripted steps in the
 * asset window. Each data row gives the steps, the answers to the questions they raise and the
 * expected end. One test body plays the steps through focussteps and compares the outcome. QtTest
 * runs init and cleanup around every row, so each row begins on a newly opened window.
 */
#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "FocusSteps.h"

#include "assets/ui/FrmTSCD.h"

#include <QApplication>
#include <QtTest>

// Where the keyboard lands after each command and key of the asset window
// in its card mode, from the list on its first of two assets.
class TestFrmTSCDFocus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    AssetWindowHarness m_h;
};

void TestFrmTSCDFocus::init()
{
    QVERIFY(m_h.start());
    // Both cards are stored before the window opens, so its list can read them. For id 2 the
    // number is 211-0002, the cost 2000000 and the remaining value 1800000.
    for (qint64 id = 1; id <= 2; ++id) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-000%1").arg(id);
        c.tents = QStringLiteral("Tài sản %1").arg(id);
        c.nguyengia = 1000000 * id;
        c.giatriconlai = 900000 * id;
        c.tylehaomon = 10;
        QVERIFY(addAsset(c));
    }
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
}

void TestFrmTSCDFocus::cleanup()
{
    m_h.finish();
}

void TestFrmTSCDFocus::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("answers");   // to the questions asked
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    const QStringList none;
    QTest::newRow("add") << "click:mrecnum Alt+N" << none << "TxtloaiTS" << "all";
    QTest::newRow("edit") << "click:mrecnum Alt+S" << none << "Txttents" << "none";
    QTest::newRow("record number") << "click:mrecnum Ctrl+A type:2 Enter" << none << "Txttents" << "none";
    QTest::newRow("record number selects") << "click:Txttents click:mrecnum" << none << "mrecnum" << "all";
    QTest::newRow("delete, no") << "click:mrecnum Alt+X" << QStringList{"no"} << "Txttents" << "none";
    // The yes path queues two further answers, where the no path above queues one.
    QTest::newRow("delete, yes") << "click:mrecnum Alt+X" << QStringList{"yes", "ok", "ok"} << "Txttents" << "none";
    QTest::newRow("filter, Enter") << "click:Txtchonloaits type:1 Enter" << none << "DBGrid1" << "none";
    QTest::newRow("F4 in a filter") << "click:Txtchonphongban type:x F4" << none << "Txtchonphongban" << "empty";
    // Only focus and selection are checked here, not the result of the sum.
    QTest::newRow("sum in the cost") << "click:mrecnum Alt+S click:Txtstrnguyengia Ctrl+A type:2+3 Enter" << none
                                     << "Txtstrnguyengia" << "none";
    QTest::newRow("F4 in a box, editing") << "click:mrecnum Alt+S click:Txttents F4" << none << "Txttents" << "empty";
}

void TestFrmTSCDFocus::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, answers);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    // Set before the steps run, because a question can come up in the middle of them.
    m_h.messages->answers = answers;
    QString error;
    // A step that cannot be played fails here with its own message, so it is not mistaken for a
    // wrong focus.
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

QTEST_MAIN(TestFrmTSCDFocus)
#include "tst_frmtscdfocus.moc"
