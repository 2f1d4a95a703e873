/*
 * Drives the budget report window through a test harness and checks what it shows against a small
 * seeded data set. The data set is made once and shared by the tests, while a fresh window is
 * opened before each test and closed after it. The tests type positions, press buttons by object
 * name and read boxes back as text, and the harness records the messages shown and hands out
 * prepared answers. Tests that empty the own summaries put the same rows back on leaving, because
 * later tests count on the seeded positions and totals.
 */
#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"

#include "app/MainCommands.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "budget/ui/NSCDEntryCommands.h"
#include "budget/ui/NSCDExchangeCommands.h"
#include "budget/ui/NSCDSaveCommands.h"
#include "common/FormState.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "platform/db/Database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

// The budget report window: opening from the toolbar, the register and the
// record box, each report in its type's grid, the switch between the two
// registers, the filter panel and the closing.
class TestFrmNSCD : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slots by name and in order of declaration: initTestCase once first,
    // cleanupTestCase once last, init and cleanup around each test and around each data row. A
    // slot ending in _data fills the table for the slot of the same name without the suffix.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void opensFromToolbar();
    void recordBoxShowsEachReport_data();
    void recordBoxShowsEachReport();
    void positionOutsideLeavesTheRegister_data();
    void positionOutsideLeavesTheRegister();
    void pageKeysMoveOneRow();
    void settlementMarkReachedByTab();
    void viewOnlyUserViewsOnly();
    void viewOnlyCommandsDoNothing_data();
    void viewOnlyCommandsDoNothing();
    void switchKeepsEachPlace();
    void filterPanel();
    void closingRefusedOutsideViewing();
    void accessKeysAreDistinct();
    void emptyRegisterShowsNoReport();
    void roundTripThroughOwnSummaries();
    void emptyOwnBookNamesNoUnit();
    void switchShowsTheReportOrNothing_data();
    void switchShowsTheReportOrNothing();
    void statusNamesTheFileWhileOpen();

private:
    // The access keys of the window's shown buttons: a clash fails.
    QMap<QKeySequence, QString> accessKeys() const;
    // Counts what the grid's model holds at that moment, so a filter that narrows the register
    // lowers the number. The grid must exist under that object name and have a model, as neither
    // is checked here.
    int rows(const char *grid) const { return m_h.child<QTableView>(grid)->model()->rowCount(); }
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

namespace {
// Expands a short type code into the full text that the seed stores in loaibaocao and the window
// shows in Txtloaibaocao. Seeding and checking both go through it, so no test spells the type
// names out.
QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}

// The shared own summaries as the seed made them.
void restoreOwnSummaries()
{
    // These rows have to stay equal to the ones seeded in initTestCase: three summaries with ids 1
    // to 3, and two unit rows under summary 3. Both tables are emptied first, since a test may
    // have deleted all, some or none of them.
    Database &f = app().DulieuTCCD;
    DataSetFixture::run(f, QStringLiteral("delete from TonghopbaocaoNSCD"));
    DataSetFixture::run(f, QStringLiteral("delete from TonghopchitietTHNSCD"));
    DataSetFixture::run(f, QStringLiteral("insert into TonghopbaocaoNSCD (id, loaibaocao, kybaocao) values (1, ?, "
                                          "'Cả năm'), (2, ?, 'Cả năm'), (3, ?, 'Quý I')"),
                        {ten("B08-"), ten("B14-"), ten("S84-")});
    DataSetFixture::run(f, QStringLiteral("insert into TonghopchitietTHNSCD (IDdonvi, tendonvi, tinhnganh, "
                                          "tendonvibc) values (3, '02', 'A', 'Hai'), (3, '01', 'B', 'Một')"));
}

// "name=text" of every header box that shows a report and is not empty.
QString shownHeader(const BudgetWindowHarness &h)
{
    // The order of this list is the order of the parts in the result, and the expected strings in
    // the tests are written in that order. Moving or adding a name here means going through those
    // strings too.
    QStringList out;
    for (const char *name : {"Txtloaibaocao", "Combotenloaibaocao", "Txtkybaocao", "Combotenkybaocao", "Mtxttendonvi",
                             "CheckDaduyet", "MtxtMadonvi", "Txtloaidonvi", "Txtkhoidonvi", "TxttencaptrenTT",
                             "TxtTendonvicap2", "TxtTendonvicap3", "TxtloaiTS", "Txtthuyetminh", "Txtnhanxet",
                             "Txttendonvi", "txtmatt"}) {
        // The boxes are of four widget kinds, so the text is read according to the actual class. A
        // ticked check box counts as "1" and an unticked one as empty, which drops it from the
        // result just like an empty line.
        QWidget *w = h.child<QWidget>(name);
        QString v;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            v = e->text();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            v = c->currentText();
        else if (auto *b = qobject_cast<QCheckBox *>(w))
            v = b->isChecked() ? QStringLiteral("1") : QString();
        else if (auto *t = qobject_cast<QPlainTextEdit *>(w))
            v = t->toPlainText();
        if (!v.isEmpty())
            out << QLatin1String(name) + QLatin1Char('=') + v;
    }
    // For example, a header with just a unit name and a ticked mark gives "Mtxttendonvi=CĐ Trường
    // B|CheckDaduyet=1", and a header with nothing in it gives an empty string.
    return out.join(QLatin1Char('|'));
}
} // namespace

// Seeds both databases inside the fixture's callback, which returns false at the first insert that
// fails; the isValid check then stops the run before any test opens the window.
void TestFrmNSCD::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        // Type code, unit, period and IDphongban of the received reports. The ids count up from 1,
        // so in the unfiltered register a report's id is also its position. The second row alone
        // has 1111 in IDphongban, and it is the one the tests expect to see as temporary, with
        // CheckDaduyet ticked.
        const char *headers[][4] = {{"B07-", "CĐ Trường A", "Cả năm", "0"},
                                    {"B07-", "CĐ Trường B", "Quý I", "1111"},
                                    {"B08b", "CĐ Bệnh viện", "Cả năm", "0"},
                                    {"B12-", "LĐLĐ Huyện 1", "Cả năm", "0"},
                                    {"B15-", "LĐLĐ Tỉnh X", "Cả năm", "0"}};
        int id = 0;
        for (auto &h : headers)
            if (!DataSetFixture::run(s.DulieuTCCD,
                                     QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, kybaocao, "
                                                    "IDphongban) values (?,?,?,?,?)"),
                                     {++id, ten(h[0]), QString::fromUtf8(h[1]), QString::fromUtf8(h[2]),
                                      QString::fromLatin1(h[3]).toInt()}))
                return false;
        // The temporary report shows its unit's place and code.
        if (!DataSetFixture::run(s.DulieuTCCD, QStringLiteral("update baocaoNSCD set loaidonvi = 'Cơ sở HCSN TW', "
                                                              "tendonvicap2 = 'Tỉnh X', Madonvi = 'M02' where id = 2")))
            return false;
        // Three chart items, in the order the report grids are expected to list them. Tests rely
        // on it: "Số CĐCS" is the first cell of a filled chart grid, and item 22 sits at row index
        // 1.
        const char *chart[][3] = {{"01", "00", "Số CĐCS"}, {"22", "00", "Thu KPCĐ"}, {"23", "00", "Đoàn phí"}};
        for (auto &c : chart)
            if (!DataSetFixture::run(s.DulieuHTTK,
                                     QStringLiteral("insert into MLNSCD (muc, tieumuc, chitieu, ploaibc) values (?,?,?,'1')"),
                                     {c[0], c[1], QString::fromUtf8(c[2])}))
                return false;
        for (int report : {1, 3, 5})
            for (int stt = 1; stt <= 3; ++stt)
                if (!DataSetFixture::run(s.DulieuTCCD,
                                         QStringLiteral("insert into chitieuNSCD (IDdonvi, ploaibc, STT, masomuc, "
                                                        "masotieumuc, StrSoquyettoan) values (?, '1', ?, ?, '00', ?)"),
                                         {report, stt, QStringList{"01", "22", "23"}.at(stt - 1),
                                          QString::number(report * 1000 + stt)}))
                    return false;
        // The unit rows of summary 3 go in with code 02 ahead of 01, and their names sort the
        // other way round from their codes ("Hai" is 02, "Một" is 01). That lets
        // switchKeepsEachPlace tell sorting by code from sorting by name.
        return DataSetFixture::run(s.DulieuTCCD,
                                   QStringLiteral("insert into chitietTHSNCT (IDdonvi, STT, tendonvibc, Strf05) values "
                                                  "(4, 1, 'ĐV 1', '12'), (4, 2, 'ĐV 2', '30')"))
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into TonghopbaocaoNSCD (id, loaibaocao, kybaocao) "
                                                     "values (1, ?, 'Cả năm'), (2, ?, 'Cả năm'), (3, ?, 'Quý I')"),
                                      {ten("B08-"), ten("B14-"), ten("S84-")})
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into TonghopchitietTHNSCD (IDdonvi, tendonvi, tinhnganh, "
                                                     "tendonvibc) values (3, '02', 'A', 'Hai'), (3, '01', 'B', 'Một')"));
    });
    QVERIFY(m_data->isValid());
}

// Runs after the last cleanup has closed the window, so no window is left using the databases when
// the fixture goes.
void TestFrmNSCD::cleanupTestCase()
{
    delete m_data;
}

// The commands are installed before the harness opens the window. A failed check here makes Qt
// Test skip the test itself, so the tests can use m_h.window without checking it first.
void TestFrmNSCD::init()
{
    installNSCDCommands();
    QVERIFY(m_h.open());
}

void TestFrmNSCD::cleanup()
{
    m_h.close();
}

// Fixes the starting state that the other tests build on: viewing mode "xem", the received
// register in DBGrid1, all five reports listed, and the first one on show.
void TestFrmNSCD::opensFromToolbar()
{
    QVERIFY(app().DangmoNSCD);
    QCOMPARE(m_h.window->objectName(), QStringLiteral("frmNSCD"));
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(m_h.text("Txtkieudulieu"), QStringLiteral("baocaoNSCD"));
    QVERIFY(m_h.child<QTableView>("DBGrid1")->isVisibleTo(m_h.window));
    QVERIFY(!m_h.child<QTableView>("DBGrid2")->isVisibleTo(m_h.window));
    QCOMPARE(rows("DBGrid1"), 5);
    auto *list = m_h.child<QTableView>("DBGrid1");
    // Row index 1 is the second report, the temporary one. In the list its type shrinks to the
    // code, and "(T)" stands between the code and the unit name.
    QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("B07-(T) CĐ Trường B"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("1/5"));
    QCOMPARE(m_h.text("Txtloaibaocao"), ten("B07-"));
    QCOMPARE(m_h.child<QLabel>("lbltrangthai")->text(), QStringLiteral("Nhập BC của cấp dưới"));
    QCOMPARE(m_h.child<QPushButton>("cmdchon")->text(), QStringLiteral("&Chọn báo cáo"));
}

// The position is the report's id in the unfiltered register. A hiddenColumn of -1 means that no
// column is checked for that row.
void TestFrmNSCD::recordBoxShowsEachReport_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("firstCell");
    QTest::addColumn<int>("hiddenColumn");
    QTest::addColumn<bool>("temporary");
    QTest::newRow("B07- temporary") << "2" << "DBGridquyettoan" << "" << -1 << true;
    QTest::newRow("B08b hides 5, 6") << "3" << "DBGridquyettoan" << "Số CĐCS" << 5 << false;
    QTest::newRow("B12- rows") << "4" << "DBGridchitietSNCT" << "1" << -1 << false;
    QTest::newRow("B15- hides 8") << "5" << "DBGridtonghopdutoan" << "Số CĐCS" << 8 << false;
}

void TestFrmNSCD::recordBoxShowsEachReport()
{
    QFETCH(QString, position);
    QFETCH(QString, grid);
    QFETCH(QString, firstCell);
    QFETCH(int, hiddenColumn);
    QFETCH(bool, temporary);
    m_h.typeRecord(position);
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("%1/5").arg(position));
    QTableView *g = m_h.shownReportGrid();
    // The harness returns null when no report grid is shown, so this has to pass before the grid
    // is used below.
    QVERIFY(g);
    QCOMPARE(g->objectName(), grid);
    QCOMPARE(g->model()->index(0, 0).data().toString(), firstCell);
    if (hiddenColumn >= 0)
        QVERIFY(g->isColumnHidden(hiddenColumn));
    QCOMPARE(m_h.child<QCheckBox>("CheckDaduyet")->isChecked(), temporary);
    // Reports of the received register have a pink background; switchKeepsEachPlace expects yellow
    // for the own summaries, so the colour tells which register a grid belongs to.
    QCOMPARE(g->palette().color(QPalette::Base), QColor(255, 192, 255));
    if (grid == QLatin1String("DBGridtonghopdutoan")) {
        // The consolidated estimate opens on item 22, in the province column.
        QCOMPARE(g->currentIndex().row(), 1);
        QCOMPARE(g->currentIndex().column(), 7);
    }
}

// Values that must leave the register where it is. With five reports, 6 is the first position past
// the end; "3" is where the test already stands, so it must count as no move and not as an error.
void TestFrmNSCD::positionOutsideLeavesTheRegister_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("beyond the end") << "6";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-2";
    QTest::newRow("a word") << "năm";
    QTest::newRow("the current one") << "3";
}

void TestFrmNSCD::positionOutsideLeavesTheRegister()
{
    QFETCH(QString, typed);
    // Starts from the middle of the register, so that a wrong jump to the first or the last report
    // would show up as a changed position.
    m_h.typeRecord(QStringLiteral("3"));
    const QString type = m_h.text("Txtloaibaocao");
    m_h.typeRecord(typed);
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("3/5"));
    QCOMPARE(m_h.text("Txtloaibaocao"), type);
    // Even a refused position hands the keyboard on to the unit box, so the user isn't held in the
    // record box.
    QVERIFY(m_h.child<QLineEdit>("Mtxttendonvi")->hasFocus());
}

// PgDn and PgUp in the register: one report on, one back, and the list shows
// the one row it stands on (it is told of every row it leaves).
void TestFrmNSCD::pageKeysMoveOneRow()
{
    auto *list = m_h.child<QTableView>("DBGrid1");
    QVERIFY(m_h.clickInto(list));
    // Watches the selection from here on, after the click, so that the click's own selection
    // change isn't counted with the three key presses.
    QSignalSpy changes(list->selectionModel(), &QItemSelectionModel::selectionChanged);
    m_h.key(Qt::Key_PageDown);
    m_h.key(Qt::Key_PageDown);
    m_h.key(Qt::Key_PageUp);
    // Three presses from row 1 go 1, 2, 3 and back to 2, which gives one selection change per
    // press.
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/5"));
    QCOMPARE(list->selectionModel()->selectedRows(), QModelIndexList{list->model()->index(1, 0)});
    QCOMPARE(changes.size(), 3);
    // The second argument of selectionChanged holds the rows that were deselected. The last step
    // went from the third report back to the second, so row index 2 has to be among them, or the
    // list would go on painting it as selected.
    const auto left = changes.last().at(1).value<QItemSelection>();
    QVERIFY(left.contains(list->model()->index(2, 0)));
}

// "Chưa quyết toán" is reached with Tab from the unit box while editing,
// and Space marks it.
void TestFrmNSCD::settlementMarkReachedByTab()
{
    // The first report has 0 in IDphongban, so its mark starts unticked and Space has something to
    // change.
    m_h.typeRecord(QStringLiteral("1"));
    QVERIFY(m_h.press("cmdsua"));
    auto *mark = m_h.child<QCheckBox>("CheckDaduyet");
    QVERIFY(!mark->isChecked());
    QVERIFY(m_h.clickInto("Mtxttendonvi"));
    m_h.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), mark);
    m_h.key(Qt::Key_Space);
    QVERIFY(mark->isChecked());
}

void TestFrmNSCD::viewOnlyUserViewsOnly()
{
    // init has already opened a window with the default rights, so it is closed and opened again
    // with the string for a user who may only view.
    m_h.close();
    installNSCDCommands();
    QVERIFY(m_h.open(QStringLiteral("QKx-Tx-Nx")));
    // Opening tells the user about the limited rights exactly once. The list is emptied
    // afterwards, so that the check at the end catches any message that came later.
    QCOMPARE(m_h.messages->texts, QStringList{QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!")});
    m_h.messages->texts.clear();
    const char *const changes[] = {"cmdAdd", "cmdsua", "cmdDelete", "Cmdcapnhatdulieu", "Cmdxuatfile", "Cmdnhapfile",
                                   "CmdlapBCchuaQT"};
    // Returns the name of the first of these buttons that is enabled, or an empty string when all
    // are off, so a failed comparison names the button at fault.
    auto allOff = [&] {
        for (const char *name : changes)
            if (m_h.child<QPushButton>(name)->isEnabled())
                return QString::fromLatin1(name);
        return QString();
    };
    QCOMPARE(allOff(), QString());
    // Moving to another report and switching the register both refresh the buttons' state, so the
    // check is repeated after each of them.
    m_h.typeRecord(QStringLiteral("2"));
    QCOMPARE(allOff(), QString());
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QCOMPARE(allOff(), QString());
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QCOMPARE(allOff(), QString());
    // Nor do the commands change anything when reached another way.
    m_h.messages->answers = QStringList{QStringLiteral("yes")};
    m_h.window->entry()->cmdAdd_Click();
    m_h.window->entry()->cmdsua_Click();
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    // Ctrl+S is sent from the register, with the focus where such a user would have it, to show
    // that the shortcut is as quiet as the buttons.
    QVERIFY(m_h.clickInto("DBGrid1"));
    m_h.key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_h.messages->texts.join(QStringLiteral(" | ")), QString());
    QCOMPARE(rows("DBGrid1"), 5);
}

void TestFrmNSCD::viewOnlyCommandsDoNothing_data()
{
    QTest::addColumn<QString>("command");
    for (const char *c : {"&Xoá", "BC ĐV chưa QT", "ghi lại tất cả", "Nhập file BC", "&Dữ liệu KT"})
        QTest::newRow(c) << QString::fromUtf8(c);
}

// The writing commands of a user who may only view, reached without their
// buttons: nothing is asked, no file is chosen, nothing changes.
void TestFrmNSCD::viewOnlyCommandsDoNothing()
{
    // Each row opens its own window with the viewing rights, so one command can't hide what
    // another one did.
    QFETCH(QString, command);
    m_h.close();
    installNSCDCommands();
    QVERIFY(m_h.open(QStringLiteral("QKx-Tx-Nx")));
    bool chosen = false;
    // Stands in for the file dialog: it notes that it was called and returns an empty path, which
    // means that no file was picked.
    NSCDExchangeCommands::setFileChooser([&] { return chosen = true, QString(); });
    m_h.typeRecord(QStringLiteral("1"));
    m_h.messages->texts.clear();
    // Prepares more than one "yes", so that a command that did ask something would be told to go
    // on and its changes would show in the snapshot below.
    m_h.messages->answers = QStringList(8, QStringLiteral("yes"));
    // Taken after the move to report 1, so the later comparison covers just what the command
    // itself does to the database.
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD});
    FrmNSCD *w = m_h.window;
    if (command == QStringLiteral("&Xoá"))
        w->saveCommands()->cmdDelete_Click();
    else if (command == QStringLiteral("BC ĐV chưa QT"))
        w->saveCommands()->CmdlapBCchuaQT_Click();
    else if (command == QStringLiteral("ghi lại tất cả"))
        w->saveCommands()->Ghilaitatca();
    else if (command == QStringLiteral("Nhập file BC"))
        w->entry()->Cmdnhapfile_Click();
    else if (command == QStringLiteral("&Dữ liệu KT"))
        w->entry()->Cmdcapnhatdulieu_Click();
    else
        QFAIL("no such command");
    // Taken out before the checks, because the chooser refers to the local variable above and a
    // failing check leaves the function at once.
    NSCDExchangeCommands::setFileChooser({});
    QCOMPARE(m_h.messages->texts.join(QStringLiteral(" | ")), QString());
    QVERIFY(!chosen);
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(rows("DBGrid1"), 5);
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD}), before);
}

// Each register remembers its own position: 3 of 5 in the received reports and 2 of 3 in the own
// summaries must both survive switching back and forth.
void TestFrmNSCD::switchKeepsEachPlace()
{
    m_h.typeRecord(QStringLiteral("3"));
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QCOMPARE(m_h.text("Txtkieudulieu"), QStringLiteral("TonghopbaocaoNSCD"));
    QVERIFY(m_h.child<QTableView>("DBGrid2")->isVisibleTo(m_h.window));
    QVERIFY(!m_h.child<QTableView>("DBGrid1")->isVisibleTo(m_h.window));
    QCOMPARE(m_h.child<QLabel>("lbltrangthai")->text(), QStringLiteral("Tổng hợp BC gửi cấp trên"));
    // The filter panel serves the received register, so its button is off here, though it stays
    // visible.
    QVERIFY(!m_h.child<QPushButton>("cmdchon")->isEnabled());
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("1/3"));
    m_h.typeRecord(QStringLiteral("2"));
    QCOMPARE(m_h.text("Txtloaibaocao"), ten("B14-"));
    QCOMPARE(m_h.shownReportGrid()->palette().color(QPalette::Base), QColor(255, 255, 128));
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("3/5"));
    QCOMPARE(m_h.text("Txtloaibaocao"), ten("B08b"));
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/3"));
    // A summary book's unit rows by code, or by name on request.
    m_h.typeRecord(QStringLiteral("3"));
    // The grid pointer is kept across the change of order: pressing the option must re-sort the
    // rows in this same grid.
    QTableView *book = m_h.shownReportGrid();
    QCOMPARE(book->objectName(), QStringLiteral("DBGridsotonghopQTNSCD"));
    QCOMPARE(book->model()->index(0, 1).data().toString(), QStringLiteral("01"));
    QVERIFY(m_h.press("Optiontendonvi"));
    QCOMPARE(book->model()->index(0, 1).data().toString(), QStringLiteral("02"));
}

void TestFrmNSCD::filterPanel()
{
    // Stands on the temporary report, the one that passes both filters below, so the report on
    // show can be followed through each change.
    m_h.typeRecord(QStringLiteral("2"));
    QVERIFY(m_h.press("cmdchon"));
    QVERIFY(m_h.child<QWidget>("Framedieukiendonvidutoan")->isVisibleTo(m_h.window));
    QCOMPARE(m_h.child<QPushButton>("cmdchon")->text(), QStringLiteral("Đóng &cửa sổ"));
    QVERIFY(m_h.press("CheckDVchuaQT"));
    // Checkloc follows the conditions by itself: it is ticked once a condition applies and cleared
    // when the last one is taken off.
    QVERIFY(m_h.child<QCheckBox>("Checkloc")->isChecked());
    QCOMPARE(rows("DBGrid1"), 1);
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường B"));
    QVERIFY(m_h.press("CheckDVchuaQT"));
    QVERIFY(!m_h.child<QCheckBox>("Checkloc")->isChecked());
    QCOMPARE(rows("DBGrid1"), 5);
    // A typed unit name narrows the register; the report on show stays when it passes.
    m_h.retype("Mtendonvidanhap", QStringLiteral("trường"));
    m_h.key(Qt::Key_Return);
    QVERIFY(m_h.child<QCheckBox>("Checktendonvi")->isChecked());
    QCOMPARE(rows("DBGrid1"), 2);
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/2"));
    // Closing the panel keeps the filter on.
    QVERIFY(m_h.press("cmdchon"));
    QVERIFY(!m_h.child<QWidget>("Framedieukiendonvidutoan")->isVisibleTo(m_h.window));
    QCOMPARE(rows("DBGrid1"), 2);
}

void TestFrmNSCD::closingRefusedOutsideViewing()
{
    QVERIFY(m_h.press("cmdchon"));
    // Enters a new report with the filter panel still open, to show that editing puts the panel
    // away and that cancelling brings it back.
    QVERIFY(m_h.press("cmdAdd"));
    // Editing closes the filter panel and holds the register still.
    QVERIFY(!m_h.child<QWidget>("Framedieukiendonvidutoan")->isVisibleTo(m_h.window));
    QVERIFY(!m_h.child<QLineEdit>("mrecnum")->isEnabled());
    QVERIFY(!m_h.child<QTableView>("DBGrid1")->isEnabled());
    // closeWindow returns false when it refuses, and the window has to be still there afterwards.
    // The reason is given to the user as the message kNSCDUnfinished.
    QVERIFY(!m_h.window->closeWindow());
    QVERIFY(m_h.window);
    QCOMPARE(m_h.messages->texts.value(0), kNSCDUnfinished);
    QVERIFY(!m_h.child<QPushButton>("Cmdchuyenchedo")->isEnabled());
    // The same button starts and cancels the entry, so a second press leaves editing and frees the
    // record box and the register again.
    QVERIFY(m_h.press("cmdAdd"));   // "&Huỷ nhập"
    QVERIFY(m_h.child<QWidget>("Framedieukiendonvidutoan")->isVisibleTo(m_h.window));
    QVERIFY(m_h.child<QLineEdit>("mrecnum")->isEnabled());
    QVERIFY(m_h.press("cmdclose"));
    // The window isn't gone the moment the button is pressed, so the check keeps the event loop
    // running until the pointer is cleared.
    QTRY_VERIFY(!m_h.window);
    QVERIFY(!app().DangmoNSCD);
    // The chart views of the window go with it.
    QVERIFY(!app().DulieuTCCD.query(QStringLiteral("select 1 from QrchitieuNSCD")).isActive());
}

// Maps each access key to the object name of its button. Buttons that are hidden in the window or
// have no "&" in their text are left out; disabled ones are kept, since they still show their
// letter.
QMap<QKeySequence, QString> TestFrmNSCD::accessKeys() const
{
    QMap<QKeySequence, QString> keys;
    for (QAbstractButton *b : m_h.window->findChildren<QAbstractButton *>()) {
        // The key comes from the letter after "&": both "&Chọn báo cáo" and "Đóng &cửa sổ" give
        // Alt+C, so cmdchon keeps its key when its text changes.
        const QKeySequence key = QKeySequence::mnemonic(b->text());
        if (!b->isVisibleTo(m_h.window) || key.isEmpty())
            continue;
        if (keys.contains(key))
            qWarning("%s: %s and %s", qPrintable(key.toString()), qPrintable(keys.value(key)), qPrintable(b->objectName()));
        // A second button with the same key replaces the first name with "clash", and a third one
        // leaves it so. The warning above has by then printed both names, which the map no longer
        // holds.
        keys.insert(key, keys.contains(key) ? QStringLiteral("clash") : b->objectName());
    }
    return keys;
}

// The commands a keyboard user needs each have an access key of their own.
void TestFrmNSCD::accessKeysAreDistinct()
{
    // The received register, with its filter panel open, then the own summaries.
    for (int step = 0; step < 3; ++step) {
        if (step == 1)
            QVERIFY(m_h.press("cmdchon"));
        if (step == 2)
            QVERIFY(m_h.press("Cmdchuyenchedo"));
        // Built anew in each step, because opening the panel and switching the register change
        // which buttons are shown and what some of them say.
        const QMap<QKeySequence, QString> keys = accessKeys();
        QVERIFY(!keys.values().contains(QStringLiteral("clash")));
        // Having no clash isn't enough, as a button without any "&" would pass that unnoticed;
        // these four have to be in the map in all three states.
        for (const char *name : {"Cmdchuyenchedo", "Cmdxuatfile", "Cmdnhapfile", "cmdchon"})
            QVERIFY2(keys.values().contains(QLatin1String(name)), name);
    }
}

// A register left empty by its filter, and "Huỷ nhập" there, empty the type
// and the boxes of the register row and hide the grid; the unit name, its
// code and "Chưa quyết toán" keep what they showed (the unit typed in the
// cancelled report).
void TestFrmNSCD::emptyRegisterShowsNoReport()
{
    // Chosen because its unit name, code and mark are all filled, so the test can see which boxes
    // keep their contents once the register is empty.
    m_h.typeRecord(QStringLiteral("2"));   // a temporary report
    QVERIFY(shownHeader(m_h).contains(QStringLiteral("MtxtMadonvi=M02")));
    QVERIFY(m_h.press("cmdchon"));
    m_h.retype("Mtendonvidanhap", QStringLiteral("không có đơn vị này"));
    m_h.key(Qt::Key_Return);
    // The text matches no seeded unit, so the filter leaves no row and there is no report for a
    // grid to show.
    QCOMPARE(rows("DBGrid1"), 0);
    QVERIFY(!m_h.shownReportGrid());
    QCOMPARE(shownHeader(m_h), QStringLiteral("Mtxttendonvi=CĐ Trường B|CheckDaduyet=1|MtxtMadonvi=M02"));

    QVERIFY(m_h.press("cmdAdd"));
    // A name unlike that of the report shown before, so the last check can tell the cancelled
    // entry from older contents.
    m_h.retype("Mtxttendonvi", QStringLiteral("CĐ Trường D"));
    QVERIFY(m_h.press("cmdAdd"));   // "&Huỷ nhập"
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QVERIFY(!m_h.shownReportGrid());
    // As the new report had them: the unit typed, no code, not marked.
    QCOMPARE(shownHeader(m_h), QStringLiteral("Mtxttendonvi=CĐ Trường D"));
}

// "Nhập mới" and "Huỷ nhập" in the own summaries, then back: "Nhập file BC"
// is offered again, and the window closes and opens again without a word.
void TestFrmNSCD::roundTripThroughOwnSummaries()
{
    int chosen = 0;
    // Counts the calls and returns an empty path. The count proves that the button reached the
    // file chooser and wasn't just enabled.
    NSCDExchangeCommands::setFileChooser([&] { return ++chosen, QString(); });
    m_h.typeRecord(QStringLiteral("1"));
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QVERIFY(m_h.press("cmdAdd"));
    QCOMPARE(QApplication::focusWidget(), m_h.box("Mtxttendonvi"));
    QVERIFY(m_h.press("cmdAdd"));   // "&Huỷ nhập"
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QVERIFY(m_h.child<QPushButton>("Cmdnhapfile")->isEnabled());
    QVERIFY(m_h.press("Cmdnhapfile"));
    QCOMPARE(chosen, 1);
    NSCDExchangeCommands::setFileChooser({});
    // No file chosen: the keyboard stays on the command, as after a click on it.
    QCOMPARE(QApplication::focusWidget(), m_h.child<QPushButton>("Cmdnhapfile"));
    QVERIFY(m_h.press("cmdclose"));
    QTRY_VERIFY(!m_h.window);
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
    // Reopens through the application's own command and not through the harness, so the harness
    // has to be given the new window before its helpers can be used again.
    QVERIFY(runCommand(QStringLiteral("NSCD")));
    m_h.window = FrmNSCD::current();
    QVERIFY(m_h.window);
    m_h.typeRecord(QStringLiteral("1"));
    // The three lines are the chart items seeded for report 1, so the reopened window reads its
    // data in full and isn't just an empty frame.
    QCOMPARE(m_h.shownReportGrid()->model()->rowCount(), 3);
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
}

// The own summaries deleted one by one, then the books switched: "&Sửa" is
// off on the empty register, the empty book names no unit, and each switch
// leaves the keyboard in the type box.
void TestFrmNSCD::emptyOwnBookNamesNoUnit()
{
    // The shared own summaries come back whatever happens here.
    const auto restore = qScopeGuard(restoreOwnSummaries);
    auto *sua = m_h.child<QPushButton>("cmdsua");
    m_h.typeRecord(QStringLiteral("1"));
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("1/3"));
    QCOMPARE(QApplication::focusWidget(), m_h.box("Txtloaibaocao"));
    // Here left is the number of summaries remaining after the deletion. The position goes back to
    // the first one each time: "1/2", "1/1", and then "0/0" for an empty register.
    for (int left = 2; left >= 0; --left) {
        QVERIFY(sua->isEnabled());
        // Deleting asks for confirmation, so a new "yes" is prepared before each press.
        m_h.messages->answers = QStringList{QStringLiteral("yes")};
        QVERIFY(m_h.press("cmdDelete"));
        QCOMPARE(m_h.text("mrecnum"), left ? QStringLiteral("1/%1").arg(left) : QStringLiteral("0/0"));
    }
    QVERIFY(!sua->isEnabled());
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường A"));
    QVERIFY(sua->isEnabled());
    QCOMPARE(QApplication::focusWidget(), m_h.box("Txtloaibaocao"));
    // Comes from a report with a unit name on show, so the checks below prove that the switch
    // clears the old name when the other register has nothing to put in its place.
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("0/0"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QString());
    QCOMPARE(m_h.text("Txtloaibaocao"), QString());
    QVERIFY(!m_h.shownReportGrid());
    QVERIFY(!sua->isEnabled());
    QCOMPARE(QApplication::focusWidget(), m_h.box("Txtloaibaocao"));
    // "&Sửa" reached anyway does nothing.
    m_h.window->entry()->cmdsua_Click();
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
}

void TestFrmNSCD::switchShowsTheReportOrNothing_data()
{
    QTest::addColumn<bool>("ownEmpty");   // the own summaries deleted first
    QTest::addColumn<int>("switches");
    QTest::addColumn<QString>("shown");   // the header after them
    // The header of the second received report. A single arg call fills both %1 marks, as the type
    // appears in its own box and in the combo box beside it.
    const QString temporary = QStringLiteral("Txtloaibaocao=%1|Combotenloaibaocao=%1|Txtkybaocao=Quý I|"
                                             "Combotenkybaocao=Quý I|Mtxttendonvi=CĐ Trường B|CheckDaduyet=1|"
                                             "MtxtMadonvi=M02|Txtloaidonvi=Cơ sở HCSN TW|TxtTendonvicap2=Tỉnh X|"
                                             "Txttendonvi=CĐ Trường B")
                                  .arg(ten("B07-"));
    // One switch ends in the own summaries and two end back in the received register. The seeded
    // summaries have just a type and a period, so each unit detail of the report left behind must
    // be gone from the header.
    QTest::newRow("to the empty own summaries") << true << 1 << "";
    QTest::newRow("to the own summaries")
        << false << 1
        << QStringLiteral("Txtloaibaocao=%1|Combotenloaibaocao=%1|Txtkybaocao=Cả năm|Combotenkybaocao=Cả năm").arg(ten("B08-"));
    QTest::newRow("back from the empty own summaries") << true << 2 << temporary;
    QTest::newRow("back from the own summaries") << false << 2 << temporary;
}

// On the temporary report of a unit with its code and place, the books
// switched: each box shows the report on show, or nothing.
void TestFrmNSCD::switchShowsTheReportOrNothing()
{
    QFETCH(bool, ownEmpty);
    QFETCH(int, switches);
    QFETCH(QString, shown);
    const auto restore = qScopeGuard(restoreOwnSummaries);
    // The rows are deleted while the window is open, so the switch has to read the summaries as
    // they are now and not as they were on opening.
    if (ownEmpty) {
        QVERIFY(DataSetFixture::run(app().DulieuTCCD, QStringLiteral("delete from TonghopbaocaoNSCD")));
        QVERIFY(DataSetFixture::run(app().DulieuTCCD, QStringLiteral("delete from TonghopchitietTHNSCD")));
    }
    m_h.typeRecord(QStringLiteral("2"));
    QVERIFY(shownHeader(m_h).contains(QStringLiteral("MtxtMadonvi=M02")));
    for (int i = 0; i < switches; ++i)
        QVERIFY(m_h.press("Cmdchuyenchedo"));
    // An odd number of switches ends in the own summaries, an even number back where the test
    // began.
    QCOMPARE(m_h.text("Txtkieudulieu"), switches % 2 ? QStringLiteral("TonghopbaocaoNSCD") : QStringLiteral("baocaoNSCD"));
    QCOMPARE(shownHeader(m_h), shown);
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
}

// The main status bar names the data file from the opening of the window
// until it closes, then shows the standing text again. Opening on another
// data set names its file, and clears a typing flag left set elsewhere (on
// its empty register no report grid clears it), and "&Sửa" is off.
void TestFrmNSCD::statusNamesTheFileWhileOpen()
{
    // Built from the file the application has open, so the expected text follows the data set
    // whatever path the fixture gave it.
    const QString busy = QStringLiteral("Đang dùng file dữ liệu : ") + app().FileTCCD;
    QCOMPARE(app().statusText, busy);
    // Moving, switching twice and opening the filter panel are all things that might write to the
    // status bar; the text must be the same after them.
    m_h.typeRecord(QStringLiteral("4"));
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QVERIFY(m_h.press("cmdchon"));
    QCOMPARE(app().statusText, busy);
    QVERIFY(m_h.press("cmdclose"));
    QTRY_VERIFY(!m_h.window);
    QCOMPARE(app().statusText, idleStatusText());

    m_h.close();
    const QString before = app().FileTCCD;
    // From here on the other data set is in use, and its register is empty. The test doesn't go
    // back to the first one, so tests that need the seeded reports have to be declared before it.
    QVERIFY(m_data->openAnother(QStringLiteral("khac")));
    QVERIFY(app().FileTCCD != before);
    // Set before opening, as if another form had left it so; the window itself must clear it, as
    // there is no report here whose display would do it.
    forms().Khongdinhdang = true;
    installNSCDCommands();
    QVERIFY(m_h.open());
    QCOMPARE(app().statusText, QStringLiteral("Đang dùng file dữ liệu : ") + app().FileTCCD);
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("0/0"));
    QVERIFY(!m_h.shownReportGrid());
    QVERIFY(!forms().Khongdinhdang);
    QVERIFY(!m_h.child<QPushButton>("cmdsua")->isEnabled());
}

// Supplies main with a QApplication, which the widgets need, and runs the slots. The moc output is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFrmNSCD)
#include "tst_frmnscd.moc"
