/*
 * Drives the budget report window through a harness and checks how the lists behind the header's
 * unit boxes are filled, opened and picked from. The data set is built once and shared; a window
 * is opened on it before each test and closed afterwards. The tests type, press keys or emit a
 * combo's signal, then read back text, focus and visibility. A pick writes into its box in mode
 * Nap, which the filling tests set first, while the viewing test keeps the mode the window opens
 * in.
 */
#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"

#include "app/MainCommands.h"
#include "budget/NSCDRegister.h"
#include "budget/NSCDUnitLists.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "catalogs/ui/NameListWindow.h"
#include "catalogs/ui/NamePickers.h"
#include "common/Dsthamkhao.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The header's unit lists of the budget report window: unit types, blocks,
// level-3 units, and the level-2 list that F5 opens.
class TestFrmNSCDUnits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void levelListsReadBound();
    void f5OpensLevel2ListOnTheTypedUnit();
    void level2ChoiceFillsTheBoxWhileAdding();
    void escapeAndViewingLeaveTheBoxAlone();
    void listPicksWhileAdding_data();
    void listPicksWhileAdding();
    void reportUnitsReadOnEveryOpening();

private:
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

void TestFrmNSCDUnits::initTestCase()
{
    // Huyện Hai goes in before Huyện Một and also sorts first by name, but its code is higher
    // (ZZ102 against ZZ101), so levelListsReadBound can tell an order by code from the other two.
    // The doubled quote in O''Neil is SQL escaping; the stored name has one.
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        return DataSetFixture::run(s.DulieuTCCD,
                                   QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, kybaocao, "
                                                  "tendonvicap2, IDphongban) values (1, ?, 'CĐ Trường A', 'Cả năm', "
                                                  "'Tỉnh Thử Nghiệm', 0)"),
                                   {tenLoaiTheoMa(QStringLiteral("B07-"))})
               && DataSetFixture::run(s.DulieuHTTK,
                                      QStringLiteral("insert into donvidutoancap2 (tendonvicap2, madonvicap2, "
                                                     "tendonvicap3, madonvicap3, chutat) values "
                                                     "('Tỉnh Thử Nghiệm', 'ZZ1', 'Huyện Hai', 'ZZ102', 'TTN'), "
                                                     "('Tỉnh Thử Nghiệm', 'ZZ1', 'Huyện Một', 'ZZ101', 'TTN'), "
                                                     "('Ngành O''Neil', 'ZZ2', 'Phòng Ba', 'ZZ201', '')"));
    });
    QVERIFY(m_data->isValid());
    QVERIFY(Mobangthamkhao());
}

void TestFrmNSCDUnits::cleanupTestCase()
{
    delete m_data;
}

void TestFrmNSCDUnits::init()
{
    // The commands go in before the window opens; reportUnitsReadOnEveryOpening keeps this order
    // when it reopens.
    installNSCDCommands();
    QVERIFY(m_h.open());
}

void TestFrmNSCDUnits::cleanup()
{
    m_h.close();
}

void TestFrmNSCDUnits::levelListsReadBound()
{
    QStringList names;
    QVERIFY(docCot(app().DulieuHTTK, dsQuanhuyen(QStringLiteral("Ngành O'Neil")), names));
    QCOMPARE(names, QStringList{QStringLiteral("Phòng Ba")});
    // names is passed again without being cleared, so the next comparison holds just when docCot
    // replaces the old content.
    QVERIFY(docCot(app().DulieuHTTK, dsQuanhuyen(QStringLiteral("Tỉnh Thử Nghiệm")), names));
    QCOMPARE(names, (QStringList{QStringLiteral("Huyện Một"), QStringLiteral("Huyện Hai")}));
    QVERIFY(dsQuanhuyen(QStringLiteral("  ")).isEmpty());
}

void TestFrmNSCDUnits::f5OpensLevel2ListOnTheTypedUnit()
{
    auto *grid = m_h.child<QTableView>("DBGridtinhnganh");
    QVERIFY(!grid->isVisibleTo(m_h.window));
    m_h.window->setMode(NSCDMode::Nap);
    QLineEdit *cap2 = m_h.box("TxtTendonvicap2");
    cap2->setFocus();
    // A lower-case piece from the middle of Tỉnh Thử Nghiệm: F5 has to ignore case and match
    // inside the name to land on that row.
    cap2->setText(QStringLiteral("thử ng"));
    QTest::keyClick(cap2, Qt::Key_F5);
    QVERIFY(grid->isVisibleTo(m_h.window));
    QVERIFY(grid->hasFocus());
    const QModelIndex at = grid->currentIndex();
    QCOMPARE(at.data().toString(), QStringLiteral("Tỉnh Thử Nghiệm"));
    QCOMPARE(at.siblingAtColumn(1).data().toString(), QStringLiteral("TTN"));
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Tên tỉnh, ngành, đơn vị trực thuộc VRN"));
    // The list goes as soon as it loses the focus.
    m_h.box("TxtTendonvicap3")->setFocus();
    QVERIFY(!grid->isVisibleTo(m_h.window));
}

void TestFrmNSCDUnits::level2ChoiceFillsTheBoxWhileAdding()
{
    m_h.window->setMode(NSCDMode::Nap);
    QLineEdit *cap2 = m_h.box("TxtTendonvicap2");
    cap2->setFocus();
    cap2->setText(QStringLiteral("Thử"));
    QTest::keyClick(cap2, Qt::Key_F5);
    auto *grid = m_h.child<QTableView>("DBGridtinhnganh");
    // F5 has moved the focus to the grid, so Return is sent there; it takes the row that F5 made
    // current.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(cap2->text(), QStringLiteral("Tỉnh Thử Nghiệm"));
    QVERIFY(cap2->hasFocus());
    QVERIFY(!grid->isVisibleTo(m_h.window));
    auto *level3 = m_h.child<QComboBox>("DBCombotenquanhuyen");
    // The choice also reloads the level-3 list: two rows in code order, so Huyện Một (ZZ101) comes
    // first.
    QCOMPARE(level3->count(), 2);
    QCOMPARE(level3->itemText(0), QStringLiteral("Huyện Một"));
    // Emptying the level-2 box and leaving it empties the level-3 list.
    cap2->clear();
    m_h.box("TxtTendonvicap3")->setFocus();
    QCOMPARE(level3->count(), 0);
}

void TestFrmNSCDUnits::escapeAndViewingLeaveTheBoxAlone()
{
    QLineEdit *cap2 = m_h.box("TxtTendonvicap2");
    // No setMode here: the window shows the stored report, and the box starts with that report's
    // level-2 unit.
    QCOMPARE(cap2->text(), QStringLiteral("Tỉnh Thử Nghiệm"));
    cap2->setFocus();
    QTest::keyClick(cap2, Qt::Key_F5);
    auto *grid = m_h.child<QTableView>("DBGridtinhnganh");
    QVERIFY(grid->isVisibleTo(m_h.window));
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!grid->isVisibleTo(m_h.window));
    QVERIFY(cap2->hasFocus());
    // In view mode a choice only rebuilds the level-3 list.
    QTest::keyClick(cap2, Qt::Key_F5);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(cap2->text(), QStringLiteral("Tỉnh Thử Nghiệm"));
    // Two is the count for Tỉnh Thử Nghiệm; Ngành O'Neil has one level-3 row.
    QCOMPARE(m_h.child<QComboBox>("DBCombotenquanhuyen")->count(), 2);
    // A pick in the block list changes nothing either.
    auto *blocks = m_h.child<QComboBox>("DBCombotenkhoidonvi");
    const QString before = m_h.box("Txtkhoidonvi")->text();
    // Row 1 fills this same box in listPicksWhileAdding, so the unchanged text is due to the mode,
    // not to the row.
    emit blocks->activated(1);
    QCOMPARE(m_h.box("Txtkhoidonvi")->text(), before);
    QVERIFY(m_h.messages->texts.isEmpty());
}

void TestFrmNSCDUnits::listPicksWhileAdding_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");
    // The list shows "DNNN - " before the name, but the box must get the bare name. The unit type
    // below has no such prefix, so both texts agree.
    QTest::newRow("block") << "DBCombotenkhoidonvi" << "Txtkhoidonvi" << 1 << "DNNN - Doanh nghiệp Nhà nước"
                           << "Doanh nghiệp Nhà nước";
    QTest::newRow("unit type") << "DBCombotenloaidonvi" << "Txtloaidonvi" << 0 << "Varonia (Cơ quan)"
                               << "Varonia (Cơ quan)";
}

void TestFrmNSCDUnits::listPicksWhileAdding()
{
    QFETCH(QString, list);
    QFETCH(QString, target);
    QFETCH(int, row);
    QFETCH(QString, shown);
    QFETCH(QString, value);
    m_h.window->setMode(NSCDMode::Nap);
    auto *combo = m_h.window->findChild<QComboBox *>(list);
    QCOMPARE(combo->itemText(row), shown);
    // Qt emits activated for a choice by the user, not for an index set from code, so the test
    // emits it by hand.
    emit combo->activated(row);
    auto *edit = m_h.window->findChild<QLineEdit *>(target);
    QCOMPARE(edit->text(), value);
    QVERIFY(edit->hasFocus());
}

void TestFrmNSCDUnits::reportUnitsReadOnEveryOpening()
{
    // F5 in the unit box lists the units of the reports, as they are when the window opens.
    installNamePickers();
    auto pickList = [this] {
        // F5 opens a modal list, and keyClick does not return until it closes. The timer is queued
        // beforehand, fires inside the list's event loop and closes it; without it the test would
        // hang.
        QTimer::singleShot(0, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        QLineEdit *unit = m_h.box("Mtxttendonvi");
        unit->setFocus();
        unit->clear();
        QTest::keyClick(unit, Qt::Key_F5);
        QStringList names;
        // The rows can still be read after the list has closed. With no picker, names stays empty
        // and the checks on it fail.
        if (NameListWindow *p = namePicker(QStringLiteral("phongbanNSCD"))) {
            Recordset &r = p->rows();
            for (r.moveFirst(); !r.eof(); r.moveNext())
                names << r.value(QStringLiteral("Tenphongban")).toString();
        }
        return names;
    };
    QVERIFY(pickList().contains(QStringLiteral("CĐ Trường A")));
    m_h.close();
    // A report of a received file.
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("insert into baocaoNSCD (loaibaocao, tendonvi, kybaocao, IDphongban) "
                                                 "values (?, 'CĐ Nhận Về', 'Quý I', 0)"),
                                  {tenLoaiTheoMa(QStringLiteral("B07-"))}));
    installNSCDCommands();
    QVERIFY(m_h.open());
    // The names are copied, the row deleted and the pickers released before the check, because a
    // failing QVERIFY2 returns at once and would leave the extra report in the shared data set.
    const QStringList names = pickList();
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("delete from baocaoNSCD where tendonvi = 'CĐ Nhận Về'")));
    releaseNamePickers();
    QVERIFY2(names.contains(QStringLiteral("CĐ Nhận Về")), qPrintable(names.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestFrmNSCDUnits)
#include "tst_frmnscdunits.moc"
