/*
 * Plays short scripts of keys and clicks on the budget report window and checks which widget ends
 * up with the keyboard and how much of its text is selected. focussteps::run() carries out a
 * script and focussteps::reached() compares the end state; both fill in the text shown on failure.
 * Some scripts delete or save reports, so init() refills the report tables before each data row,
 * and no row depends on what an earlier one left behind. The last test uses the same scripts to
 * check what a save stores.
 */
#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "NSCDWorkTables.h"

#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"

#include <QApplication>
#include <QtTest>

using namespace nscdwork;

// Where the keyboard lands after each command and key of the budget report
// window, from the register of received reports on its first report.
class TestFrmNSCDFocus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();
    void commandKeyLeavesTheNotesEditor();

private:
    // Holds the catalogues for the whole run; the reports themselves are made anew in init().
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

void TestFrmNSCDFocus::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        // The && chain stops at the first step that fails. The abbreviation "ta" is the one typed
        // in the "unit refused" row.
        return DataSetFixture::run(s.DulieuHTTK, QStringLiteral("INSERT INTO phongban (tenphongban, loaidonvi, chutat) "
                                                                "VALUES ('CĐ Trường A', 'Cơ sở HCSN TW', 'ta'), "
                                                                "('CĐ Trường B', 'Doanh nghiệp khác', 'tb')"))
            && DataSetFixture::run(s.DulieuHTTK, QStringLiteral("INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, "
                                                                "quyettoan) VALUES ('22', '00', 'Thu', '1', 1)"))
            && makeTables();
    });
    QVERIFY(m_data->isValid());
}

void TestFrmNSCDFocus::cleanupTestCase()
{
    delete m_data;
}

void TestFrmNSCDFocus::init()
{
    Database &f = app().DulieuTCCD;
    // A table name cannot be bound as a parameter, so these fixed names are joined into the
    // statement.
    for (const char *t : {"baocaoNSCD", "chitieuNSCD", "TonghopbaocaoNSCD"})
        QVERIFY(f.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
    // Both reports have the same type and period and differ in their unit. The ids are fixed
    // because commandKeyLeavesTheNotesEditor() reads report 1 back by its id.
    QVERIFY(f.exec(QStringLiteral("INSERT INTO baocaoNSCD (id, loaibaocao, kybaocao, tendonvi, loaidonvi) VALUES "
                                  "(1, ?, 'Cả năm', 'CĐ Trường A', 'Cơ sở HCSN TW'), "
                                  "(2, ?, 'Cả năm', 'CĐ Trường B', 'Doanh nghiệp khác')"),
                   {tenLoaiTheoMa(QStringLiteral("B14-")), tenLoaiTheoMa(QStringLiteral("B14-"))}));
    QVERIFY(clear());
    installNSCDCommands();
    QVERIFY(m_h.open());
}

void TestFrmNSCDFocus::cleanup()
{
    m_h.close();
}

void TestFrmNSCDFocus::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("answers");   // to the questions asked
    // Object name of the widget expected to hold the keyboard.
    QTest::addColumn<QString>("focus");
    // "all" or "none" of the text in that widget, or "empty" where it holds no text.
    QTest::addColumn<QString>("selected");
    const QStringList none;
    QTest::newRow("add") << "Alt+N" << none << "Mtxttendonvi" << "empty";
    // After a cancel the unit's name is shown again but not selected, unlike after a move to
    // another record, where it is selected whole.
    QTest::newRow("cancel add") << "Alt+N Alt+H" << none << "Mtxttendonvi" << "none";
    QTest::newRow("edit") << "Alt+S" << none << "Mtxttendonvi" << "all";
    QTest::newRow("cancel edit") << "Alt+S Alt+H" << none << "Mtxttendonvi" << "none";
    QTest::newRow("save of an edit") << "Alt+S Alt+G" << none << "Mtxttendonvi" << "none";
    // The click moves the keyboard to the record number first, so the unit box is reached only if
    // the command itself brings it back, even when the answer is no.
    QTest::newRow("delete, no") << "click:mrecnum Alt+X" << QStringList{"no"} << "Mtxttendonvi" << "all";
    QTest::newRow("delete, yes") << "click:mrecnum Alt+X" << QStringList{"yes"} << "Mtxttendonvi" << "all";
    // No report left: the unit box names none.
    QTest::newRow("delete on an empty register")
        << "click:mrecnum Alt+X" << QStringList{"yes", "yes", "yes"} << "Mtxttendonvi" << "empty";
    // Ctrl+A makes the typed 2 replace the record number shown.
    QTest::newRow("record number") << "click:mrecnum Ctrl+A type:2 Enter" << none << "Mtxttendonvi" << "all";
    QTest::newRow("record number selects") << "Alt+S Alt+H click:mrecnum" << none << "mrecnum" << "all";
    QTest::newRow("book switch") << "Alt+U" << none << "Txtloaibaocao" << "empty";
    QTest::newRow("F3 without a search") << "click:mrecnum F3" << none << "Mtxttendonvi" << "all";
    // Both note boxes open the same editor, Txtto, when double-clicked.
    QTest::newRow("notes editor, viewing") << "dblclick:Txtthuyetminh" << none << "Txtto" << "empty";
    QTest::newRow("notes editor, editing") << "Alt+S dblclick:Txtnhanxet" << none << "Txtto" << "empty";
    // Enter starts a new line in the editor instead of leaving it, so the "c" after it still goes
    // there.
    QTest::newRow("notes editor, Enter") << "Alt+S dblclick:Txtthuyetminh type:ab Enter type:c" << none << "Txtto" << "none";
    QTest::newRow("notes editor left, viewing") << "dblclick:Txtthuyetminh click:Txtmargin" << none << "Txtmargin" << "none";
    // Tab leads back to the note box the editor was opened from, here Txtthuyetminh and in the
    // next row Txtnhanxet.
    QTest::newRow("notes editor left, editing") << "Alt+S dblclick:Txtthuyetminh Tab" << none << "Txtthuyetminh"
                                                << "empty";
    QTest::newRow("remark editor left, editing") << "Alt+S dblclick:Txtnhanxet Tab" << none << "Txtnhanxet"
                                                 << "empty";
    // The unit box entered by a click from another box selects the unit's name.
    const QString unit = "click:MtxtMadonvi click:Mtxttendonvi";
    QTest::newRow("unit box by a click") << unit << none << "Mtxttendonvi" << "all";
    QTest::newRow("unit box by a click, editing") << "Alt+S " + unit << none << "Mtxttendonvi" << "all";
    // Both reports are of a "CĐ Trường" unit: the search typed over the name,
    // then F3 to the next.
    QTest::newRow("unit search") << unit + " type:trường Enter" << none << "Mtxttendonvi" << "none";
    QTest::newRow("unit search, F3") << unit + " type:trường Enter F3" << none << "Mtxttendonvi" << "none";
    // Two names match: Enter stops at one, the first F3 at the other, and the second F3 finds no
    // more. The name is then selected whole, while a match leaves it unselected.
    QTest::newRow("unit search, F3 past the last") << unit + " type:trường Enter F3 F3" << none << "Mtxttendonvi"
                                                   << "all";
    QTest::newRow("F3 after the last") << unit + " type:trường Enter F3 F3 F3" << none << "Mtxttendonvi" << "all";
    QTest::newRow("unit search without a match") << unit + " type:zz Enter" << none << "Mtxttendonvi" << "none";
    QTest::newRow("Esc in the level-2 list") << "click:TxtTendonvicap2 F5 Esc" << none << "TxtTendonvicap2"
                                             << "empty";
    // While viewing, the box is empty because neither report has a level-2 unit. Here the "x"
    // typed before F5 is still there after Esc, so the result is "none" and not "empty".
    QTest::newRow("Esc in the level-2 list, editing") << "Alt+S click:TxtTendonvicap2 type:x F5 Esc" << none
                                                      << "TxtTendonvicap2" << "none";
    // "ta" is CĐ Trường A, whose B14- of the whole year is there: refused.
    QTest::newRow("unit refused") << "Alt+N click:Mtxttendonvi type:ta Enter" << none << "Mtxttendonvi" << "none";
}

void TestFrmNSCDFocus::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, answers);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    // Set before the steps run, because the questions come up in the middle of them.
    m_h.messages->answers = answers;
    QString error;
    // Several answers mark the row that works on an empty register. With three answers the loop
    // runs the steps twice, one delete for each of the two reports, and the run after it is the
    // third, with nothing left to delete.
    if (answers.size() > 1) {
        // The register emptied first, one delete a report.
        for (int i = 1; i < answers.size(); ++i) {
            QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
        }
        // Makes sure that the last run really starts without a report.
        QCOMPARE(m_h.window->reports().recordCount(), 0);
    }
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

// A save by its Alt+letter with the notes editor open takes the typed note,
// as a click on the button does.
void TestFrmNSCDFocus::commandKeyLeavesTheNotesEditor()
{
    QString error;
    QVERIFY2(focussteps::run(QStringLiteral("Alt+S dblclick:Txtthuyetminh type:xyz Enter type:2 Alt+G"), &error),
             qPrintable(error));
    // Keeps processing events until the window is back in viewing mode, so that the query below
    // does not read the table before the save is through.
    QTRY_VERIFY(m_h.window->context().viewing());
    // Read from the table and not from the box. Enter in the editor was a line break, which gives
    // "xyz", a new line and "2".
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT thuyetminh FROM baocaoNSCD WHERE id = 1")).toString(),
             QStringLiteral("xyz\n2"));
}

QTEST_MAIN(TestFrmNSCDFocus)
#include "tst_frmnscdfocus.moc"
