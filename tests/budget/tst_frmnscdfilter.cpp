/*
 * Drives the register's filter panel with simulated clicks and keys, then reads the effect from
 * the grid's row count, the condition tick boxes and the text of the boxes. One data set of three
 * reports and two catalogue units serves the whole run. init() opens the window and the panel
 * before each test or data row, and cleanup() closes the window again. None of the tests saves a
 * report, so the expected counts can be worked out from the header rows in initTestCase().
 */
#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"

#include "app/MainCommands.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "common/Dsthamkhao.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The register filter panel of the budget report window: lists that follow
// the typed text and the unit abbreviations of the unit-name box.
class TestFrmNSCDFilter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void unitAbbreviationBecomesItsName_data();
    void unitAbbreviationBecomesItsName();
    void leavingUnchangedDoesNotFilter();
    void levelListsFollowTheTypedText();
    void typedListValueTicksItsCondition();
    void registerReturnsToTheReportShown();
    void enterGoesToTheTypeCondition_data();
    void enterGoesToTheTypeCondition();

private:
    // Number of reports the register lets through at the moment; 3 means that no condition holds
    // any of them back.
    int rows() const { return m_h.child<QTableView>("DBGrid1")->model()->rowCount(); }
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

void TestFrmNSCDFilter::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        // Each row gives unit name, level-2 unit, block and unit type, and the expected counts
        // rest on these values: "Y tế" fits rows 2 and 3, "Giáo dục" as a block only row 1, "Cơ sở
        // SXKD" only row 3. Changing a value here means recounting the tests below.
        const char *headers[][4] = {{"CĐ Trường A", "Tỉnh Hà Nam", "Giáo dục", "Cơ sở HCSN TW"},
                                    {"CĐ Trường B", "Tỉnh Nam Định", "Y tế", "Cơ sở HCSN TW"},
                                    {"CĐ Bệnh viện", "Ngành Giáo dục", "Y tế", "Cơ sở SXKD"}};
        // ++id binds 1, 2 and 3 in the order of the rows.
        int id = 0;
        for (auto &h : headers)
            if (!DataSetFixture::run(s.DulieuTCCD,
                                     QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, kybaocao, "
                                                    "tendonvicap2, khoidonvi, loaidonvi, IDphongban) "
                                                    "values (?, ?, ?, 'Cả năm', ?, ?, ?, 0)"),
                                     {++id, tenLoaiTheoMa(QStringLiteral("B07-")), QString::fromUtf8(h[0]),
                                      QString::fromUtf8(h[1]), QString::fromUtf8(h[2]), QString::fromUtf8(h[3])}))
                return false;
        // Only two of the three report units get an abbreviation and a code, and they go into a
        // different database from the reports.
        return DataSetFixture::run(s.DulieuHTTK,
                                   QStringLiteral("insert into phongban (tenphongban, chutat, maphongban) values "
                                                  "('CĐ Trường A', 'TA', 'M01'), ('CĐ Bệnh viện', 'BV', 'M07')"));
    });
    QVERIFY(m_data->isValid());
    QVERIFY(Mobangthamkhao());
}

void TestFrmNSCDFilter::cleanupTestCase()
{
    delete m_data;
}

// The count of 3 shows that opening the panel by itself filters nothing, so each test starts from
// the full register.
void TestFrmNSCDFilter::init()
{
    installNSCDCommands();
    QVERIFY(m_h.open());
    QVERIFY(m_h.press("cmdchon"));
    QCOMPARE(rows(), 3);
}

void TestFrmNSCDFilter::cleanup()
{
    m_h.close();
}

void TestFrmNSCDFilter::unitAbbreviationBecomesItsName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("reports");
    QTest::newRow("abbreviation") << "TA" << "CĐ Trường A" << 1;
    // The unit's code is accepted like its abbreviation: M07 belongs to "CĐ Bệnh viện".
    QTest::newRow("code") << "M07" << "CĐ Bệnh viện" << 1;
    // Only the last word is replaced and the words before it stay. "CĐ BV" therefore becomes "CĐ
    // CĐ Bệnh viện", a name no report has, and the count drops to 0.
    QTest::newRow("after other words") << "CĐ BV" << "CĐ CĐ Bệnh viện" << 0;
    // A word that is neither abbreviation nor code stays as typed and is looked for inside the
    // names, which finds "CĐ Trường A" and "CĐ Trường B".
    QTest::newRow("no such unit") << "Trường" << "Trường" << 2;
}

void TestFrmNSCDFilter::unitAbbreviationBecomesItsName()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, reports);
    auto *name = m_h.child<QLineEdit>("Mtendonvidanhap");
    QVERIFY(m_h.clickInto(name));
    m_h.typeKeys(typed);
    // Leaving the box by clicking into another one is what replaces the abbreviation, ticks the
    // condition and filters the register, so the checks come after this click.
    QVERIFY(m_h.clickInto("Mtentinhnganhdanhap"));
    QCOMPARE(name->text(), shown);
    QVERIFY(m_h.child<QCheckBox>("Checktendonvi")->isChecked());
    QVERIFY(m_h.child<QCheckBox>("Checkloc")->isChecked());
    QCOMPARE(rows(), reports);
}

// Passing through the box without typing must tick neither its condition nor the filter as a
// whole.
void TestFrmNSCDFilter::leavingUnchangedDoesNotFilter()
{
    QVERIFY(m_h.clickInto("Mtendonvidanhap"));
    QVERIFY(m_h.clickInto("Mtentinhnganhdanhap"));
    QVERIFY(!m_h.child<QCheckBox>("Checktendonvi")->isChecked());
    QVERIFY(!m_h.child<QCheckBox>("Checkloc")->isChecked());
    QCOMPARE(rows(), 3);
}

void TestFrmNSCDFilter::levelListsFollowTheTypedText()
{
    auto *box = m_h.child<QLineEdit>("Mtentinhnganhdanhap");
    auto *list = m_h.child<QComboBox>("DBCombotinhnganhdanhap");
    // The three reports name three different level-2 units, one list entry for each.
    QCOMPARE(list->count(), 3);
    // The search ignores case and looks inside the entries: "nam đ" is part of "Tỉnh Nam Định",
    // while "Tỉnh Hà Nam" has nothing after "Nam".
    m_h.retype("Mtentinhnganhdanhap", QStringLiteral("nam đ"));
    QCOMPARE(list->currentText(), QStringLiteral("Tỉnh Nam Định"));
    m_h.retype("Mtentinhnganhdanhap", QStringLiteral("ngành"));
    QCOMPARE(list->currentText(), QStringLiteral("Ngành Giáo dục"));
    // The pop-up offers every entry holding the typed text.
    m_h.retype("Mtentinhnganhdanhap", QStringLiteral("nam"));
    QCOMPARE(box->text(), QStringLiteral("nam"));
    // "nam" occurs in "Tỉnh Hà Nam" and "Tỉnh Nam Định" but not in "Ngành Giáo dục", hence 2.
    QCOMPARE(box->completer()->completionCount(), 2);
    // Typing alone filters nothing; picking from the list does.
    QVERIFY(!m_h.child<QCheckBox>("Checkcap2")->isChecked());
    QCOMPARE(rows(), 3);
}

void TestFrmNSCDFilter::typedListValueTicksItsCondition()
{
    auto *block = m_h.child<QComboBox>("Combokhoidonvidanhap");
    // Two reports share the block "Y tế", so three reports give only two entries.
    QVERIFY(block->count() == 2);
    QVERIFY(m_h.clickInto(block->lineEdit()));
    // Selects what the box holds, so that the typed value replaces it instead of being added to
    // it.
    m_h.key(Qt::Key_A, Qt::ControlModifier);
    m_h.typeKeys(QStringLiteral("Y tế"));
    QVERIFY(m_h.clickInto("Mtendonvidanhap"));

    QVERIFY(m_h.child<QCheckBox>("Checkkhoidonvi")->isChecked());
    QCOMPARE(rows(), 2);
    // Leaving it again unchanged reads nothing more.
    QVERIFY(m_h.clickInto(block->lineEdit()));
    QVERIFY(m_h.clickInto("Mtendonvidanhap"));
    QCOMPARE(rows(), 2);
    QVERIFY(m_h.messages->texts.isEmpty());
}

// However the conditions change, the register goes back to the report that
// was on screen when the panel was opened, once that report passes again.
void TestFrmNSCDFilter::registerReturnsToTheReportShown()
{
    // init() left the panel open. This press closes it, and the second one opens it again with
    // record 2 on screen, which makes that record the one to return to.
    m_h.press("cmdchon");
    m_h.typeRecord(QStringLiteral("2"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường B"));
    m_h.press("cmdchon");
    // Record 2 belongs to the block "Y tế", so this condition removes it and the register has to
    // show "CĐ Trường A" meanwhile.
    QVERIFY(m_h.choose("Combokhoidonvidanhap", QStringLiteral("Giáo dục")));
    QVERIFY(m_h.child<QCheckBox>("Checkkhoidonvi")->isChecked());
    QCOMPARE(rows(), 1);
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường A"));
    // Clears the condition again. Report 2 passes once more, so the register must move back to it
    // and not stay on "CĐ Trường A".
    QVERIFY(m_h.press("Checkkhoidonvi"));
    QCOMPARE(rows(), 3);
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/3"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường B"));
}

void TestFrmNSCDFilter::enterGoesToTheTypeCondition_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("reports");
    QTest::newRow("unit name") << "Mtendonvidanhap" << "Trường" << 2;
    QTest::newRow("level 2") << "Mtentinhnganhdanhap" << "Tỉnh Hà Nam" << 1;
    // Where nothing is typed, Enter must still move the keyboard but leave all 3 reports in the
    // register.
    QTest::newRow("level 3") << "Mtenquanhuyendanhap" << "" << 3;
    QTest::newRow("block") << "Combokhoidonvidanhap" << "Y tế" << 2;
    QTest::newRow("unit type") << "Comboloaidonvidanhap" << "Cơ sở SXKD" << 1;
    QTest::newRow("report type") << "Comboloaibaocaodanhap" << "" << 3;
    QTest::newRow("period") << "Combokybaocaodanhap" << "" << 3;
}

// Enter in a box of the panel leaves it for the box "Loại báo cáo"; what was
// typed there takes effect as on leaving the box.
void TestFrmNSCDFilter::enterGoesToTheTypeCondition()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, reports);
    // The boxes are partly line edits and partly combo boxes, so the lookup asks for a plain
    // QWidget; in a combo box it is the inner line edit that takes the click and the keys.
    auto *w = m_h.window->findChild<QWidget *>(box);
    QVERIFY(w);
    auto *c = qobject_cast<QComboBox *>(w);
    QVERIFY(m_h.clickInto(c ? c->lineEdit() : w));
    if (!typed.isEmpty()) {
        m_h.key(Qt::Key_A, Qt::ControlModifier);
        m_h.typeKeys(typed);
    }
    // The first Enter closes the list of suggestions the typing opened.
    if (QApplication::activePopupWidget())
        m_h.key(Qt::Key_Return);
    m_h.key(Qt::Key_Return);
    // The keyboard goes to the tick box of the report type condition, not to the list beside it.
    QCOMPARE(QApplication::focusWidget(), m_h.child<QWidget>("Checkloaibaocao"));
    QCOMPARE(rows(), reports);
    QVERIFY(m_h.messages->texts.isEmpty());
}

QTEST_MAIN(TestFrmNSCDFilter)
#include "tst_frmnscdfilter.moc"
