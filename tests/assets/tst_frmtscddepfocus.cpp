/*
 * Replays short scripts of clicks and keys on the asset window opened as "haomon" and checks which
 * widget ends up with the keyboard and how much of its text is selected. Each data row gives the
 * script, the answers to the questions it raises, and the expected focus and selection. The
 * database is filled before the window opens, and afresh for each row, so rows that edit or delete
 * do not affect the others.
 */
#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "FocusSteps.h"

#include "assets/ui/FrmTSCD.h"

#include <QApplication>
#include <QtTest>

// Where the keyboard lands after each command and key of the asset window
// in its depreciation mode, from the fiscal year's saved table of two assets.
class TestFrmTSCDDepFocus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    AssetWindowHarness m_h;
};

void TestFrmTSCDDepFocus::init()
{
    QVERIFY(m_h.start());
    // The figures agree with each other: asset 1 costs 1.000.000, loses 10 % or 100.000, and has
    // 900.000 left. Asset 2 has twice each amount.
    for (qint64 id = 1; id <= 2; ++id) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-000%1").arg(id);
        c.tents = QStringLiteral("Tài sản %1").arg(id);
        c.soluong = 1;
        c.nguyengia = 1000000 * id;
        c.giatriconlai = 900000 * id;
        c.tylehaomon = 10;
        QVERIFY(addAsset(c));
        QVERIFY(addSavedDepreciation(QStringLiteral("2026"), id, QStringLiteral("211"), 10, 100000 * id));
    }
    // A second saved year beside 2026, holding asset 1 alone.
    QVERIFY(addSavedDepreciation(QStringLiteral("2025"), 1, QStringLiteral("211"), 10, 100000));
    m_h.window = FrmTSCD::open(QStringLiteral("haomon"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
}

void TestFrmTSCDDepFocus::cleanup()
{
    m_h.finish();
}

void TestFrmTSCDDepFocus::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("answers");   // to the questions asked
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    const QStringList none;
    // Ends with a blank because the next step is appended directly.
    const QString grid = QStringLiteral("click:DBGridhaomon ");
    QTest::newRow("edit") << grid + "Alt+S" << none << "cmdsua" << "none";
    QTest::newRow("cancel edit") << grid + "Alt+S Alt+H" << none << "cmdsua" << "none";
    // Answers are listed in the order the questions come up, here "no" first and then "ok".
    QTest::newRow("save edit") << grid + "Alt+S Alt+G" << QStringList{"no", "ok"} << "cmdUpdate" << "none";
    QTest::newRow("add, year saved") << grid + "Alt+N" << QStringList{"ok"} << "cmdAdd" << "none";
    QTest::newRow("delete, no") << grid + "Alt+X" << QStringList{"no"} << "cmdDelete" << "none";
    QTest::newRow("delete, yes") << grid + "Alt+X" << QStringList{"yes", "ok", "ok", "no"} << "cmdDelete" << "none";
    QTest::newRow("year list Esc after F5") << grid + "F5 click:Combonamhaomon Esc" << none << "DBGridhaomon" << "none";
    QTest::newRow("year list Esc") << "click:Combonamhaomon Esc" << none << "DBGridhaomon" << "none";
    QTest::newRow("PageDown in the table") << grid + "PageDown" << none << "DBGridhaomon" << "none";
    // Alt+S leaves the keyboard on cmdsua, as the "edit" row shows, so the table is clicked again
    // before the key under test.
    QTest::newRow("F4 in the table, editing") << grid + "Alt+S click:DBGridhaomon F4" << none << "DBGridhaomon" << "none";
    QTest::newRow("F6 in the table, editing") << grid + "Alt+S click:DBGridhaomon F6" << none << "DBGridhaomon" << "none";
    QTest::newRow("record box selects") << "click:mrecnum" << none << "mrecnum" << "all";
    // Ctrl+A makes the typed 2 replace the number in the box, and Enter leaves the keyboard there
    // with nothing selected.
    QTest::newRow("record number") << "click:mrecnum Ctrl+A type:2 Enter" << none << "mrecnum" << "none";
}

void TestFrmTSCDDepFocus::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, answers);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    // Set before the script runs, since the questions are asked while its steps are being played.
    m_h.messages->answers = answers;
    QString error;
    // Checked apart from the focus, so a step that could not be played is not reported as a wrong
    // focus.
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

QTEST_MAIN(TestFrmTSCDDepFocus)
#include "tst_frmtscddepfocus.moc"
