/*
 * Tests the units editor in its two uses: opened on its own as from the menu, and shown modally as
 * a pick list whose choice is read from the shared form state. Menu tests call openMenuEditor
 * first, since the child, click and type helpers work on the window it stores. Pick tests go
 * through pick, which runs their steps inside the modal loop and works on the window handed to
 * them. Two seeded units, "Trạm Y tế" with code AB and "Trường A" with code ZA, serve throughout,
 * and results are read back from the databases, the rows of the editor or the form state.
 */
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "UserKeys.h"

#include "catalogs/ListPrint.h"
#include "catalogs/ui/FrmPhongban.h"
#include "catalogs/ui/NamePickers.h"
#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The units editor from the menu and as the unit pick lists.
class TestFrmPhongban : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void renameOfAUsedUnitFollowsEverywhere_data();
    void renameOfAUsedUnitFollowsEverywhere();
    void codeRulesAndUniqueness();
    void sortOptionsAndFilters();
    void pickHandsTheUnitsDetails();
    void voucherUnitsRelink();
    void printsTheUnits();
    void longTextsShowWhole();
    void pickReadsTheStoredRow_data();
    void pickReadsTheStoredRow();
    void f4EmptiesTheNameFilter_data();
    void f4EmptiesTheNameFilter();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();
    void closingThePickList_data();
    void closingThePickList();

private:
    void openMenuEditor();
    // Dereferences m_w, so it can be used only after openMenuEditor; in a pick test m_w is null.
    template <class T> T *child(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    void click(const char *name) { QVERIFY(userkeys::pressButton(child<QPushButton>(name))); }
    // Typed over and left with Tab, as its leave rules and filters expect.
    void type(const char *box, const QString &text)
    {
        QVERIFY(userkeys::typeInto(child<QLineEdit>(box), text));
        QVERIFY(userkeys::press(Qt::Key_Tab));
    }
    static QString all(Database &db, const QString &sql)
    {
        // The query names its column v. Several rows come back joined by "|", and a row whose v is
        // NULL drops out of the result.
        return db.scalar("select group_concat(v, '|') from (" + sql + ")").toString();
    }
    void pick(const QString &scope, const Dieukien &c, const std::function<void(FrmPhongban *)> &act);
    DataSetFixture *m_set = nullptr;
    MessageRecorder *m_messages = nullptr;
    // A guarded pointer, which turns null when the window is deleted. The test object is shared by
    // all tests, so a plain pointer would still hold the old address in the next one.
    QPointer<FrmPhongban> m_w;
};

void TestFrmPhongban::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    m_messages = new MessageRecorder;
    installNamePickers();
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "insert into phongban (id, tenphongban, maphongban, diachi, taikhoan, tennganhang, "
                                "masonsnn, makhobac, loaidonvi, khoidonvi, matt) values "
                                "(3, 'Trường A', 'ZA', 'Số 1', '931', 'KB Huyện', '1001', '0011', 'Loại 1', 'Giáo dục', "
                                "'truong a'), (4, 'Trạm Y tế', 'AB', '', '', '', '', '', 'Loại 2', 'Y tế', 'tram y te')"));
}

void TestFrmPhongban::cleanup()
{
    // Teardown runs in the reverse order of init, with the window first and the data set last. In
    // a pick test m_w is null and deleting it does nothing.
    delete m_w;
    releaseNamePickers();
    delete m_messages;
    delete m_set;
    m_set = nullptr;
}

void TestFrmPhongban::openMenuEditor()
{
    // Assigned before the checks, so that cleanup deletes the window even if one of them fails.
    m_w = new FrmPhongban(QString(), true);
    QVERIFY(m_w->load());
    QVERIFY(userkeys::activate(m_w));
    // Key presses go to the focused box of the active window, so the steps have to wait until this
    // one is active.
    QVERIFY(QTest::qWaitForWindowActive(m_w));
}

void TestFrmPhongban::renameOfAUsedUnitFollowsEverywhere_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("another name") << "Trường Mầm non A";
    // A change of letter case alone counts as a rename too, and has to reach the same tables.
    QTest::newRow("letter case only") << "TRƯỜNG A";
}

void TestFrmPhongban::renameOfAUsedUnitFollowsEverywhere()
{
    QFETCH(QString, name);
    Database &tc = app().DulieuTCCD, &ts = app().DulieuVTTS, &ht = app().DulieuHTTK;
    // These rows refer to the unit by name in two databases, four tables in one and the asset
    // table in the other, so a rename that misses one of them shows up below.
    QVERIFY(DataSetFixture::run(tc, "insert into chitietct (id, tenphongbanno) values (1, 'Trường A')"));
    QVERIFY(DataSetFixture::run(tc, "insert into sodudaunam (tenphongban) values ('Trường A')"));
    QVERIFY(DataSetFixture::run(tc, "insert into baocaoNSCD (id, tendonvi, madonvi, IDphongban) values "
                                    "(1, 'Trường A', 'ZA', 2222)"));
    QVERIFY(DataSetFixture::run(tc, "insert into chitieuNSCD (IDdonvi, masomuc, tendonvi) values (1, '22', 'Trường A')"));
    QVERIFY(DataSetFixture::run(ts, "insert into tscd (sohieuts, tenphongban) values ('1', 'Trường A')"));
    openMenuEditor();
    QCOMPARE(m_w->rows().value("tenphongban").toString(), QString("Trạm Y tế"));   // by code: AB first
    // The list opens on AB, so one step down reaches ZA, the unit that the inserted rows use.
    QTest::keyClick(child<QTableView>("DBGrid1"), Qt::Key_Down);
    QCOMPARE(child<QLineEdit>("Mtenphongban")->text(), QString("Trường A"));
    click("cmdsua");
    type("Mtenphongban", name);
    // Set before the save, which asks two questions. Unlike the bank editor's rename, no closing
    // message follows them.
    m_messages->answers = {"yes", "yes"};
    click("cmdUpdate");
    QCOMPARE(m_messages->kinds, QStringList({"yesno", "yesno"}));
    QCOMPARE(all(ht, "select tenphongban as v from phongban where id = 3"), name);
    QCOMPARE(all(tc, "select tenphongbanno as v from chitietct"), name);
    QCOMPARE(all(tc, "select tenphongban as v from sodudaunam"), name);
    // Only the name follows the rename. The row's code ZA stays, and so does its IDphongban of
    // 2222, although the unit's own id is 3.
    QCOMPARE(all(tc, "select tendonvi||'/'||madonvi||'/'||IDphongban as v from baocaoNSCD"), name + "/ZA/2222");
    QCOMPARE(all(tc, "select tendonvi as v from chitieuNSCD"), name);
    QCOMPARE(all(ts, "select tenphongban as v from tscd"), name);
    QVERIFY(m_w->mode().isEmpty());
}

void TestFrmPhongban::codeRulesAndUniqueness()
{
    openMenuEditor();
    click("cmdAdd");
    QCOMPARE(child<QLineEdit>("Mloaidonvi")->text(), QString("Loại 2"));   // the type of the unit shown
    type("Mtenphongban", "Trường Tiểu học B");
    // This code breaks two rules at once: it contains a blank, and it is part of the name just
    // typed, letter case aside. Both reasons come in one message on leaving the box, which is then
    // emptied.
    type("Mmaphongban", "tiểu học");
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts.at(0).startsWith("(căn trái)- Mã đơn vị phải là một từ liền"));
    QVERIFY(m_messages->texts.at(0).contains("\r\n- Không được dùng mã đơn vị là 'tiểu học'"));
    QVERIFY(child<QLineEdit>("Mmaphongban")->text().isEmpty());
    // "za" passes the rules on leaving the box and is stopped only by the save, where it equals
    // the stored "ZA" apart from letter case.
    type("Mmaphongban", "za");
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.size(), 2);
    QVERIFY(m_messages->texts.at(1).startsWith("Mã đơn vị 'za'  đã dùng cho đơn vị  'Trường A'"));
    QCOMPARE(m_w->mode(), QString("nap"));
    // The refused save left the entry open, so correcting the code is enough; name and type need
    // no retyping.
    type("Mmaphongban", "TB");
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.size(), 2);
    // The seeded units have ids 3 and 4, so a higher id picks out the one just added. Its type is
    // the one taken over from the unit shown before.
    QCOMPARE(all(app().DulieuHTTK, "select maphongban||'/'||loaidonvi as v from phongban where id > 4"),
             QString("TB/Loại 2"));
}

void TestFrmPhongban::sortOptionsAndFilters()
{
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "insert into phongban (tenphongban, maphongban, loaidonvi, matt) "
                                                  "values ('Ấp Bắc', 'ZZ', 'Loại 1', 'ap bac')"));
    openMenuEditor();
    QCOMPARE(m_w->rows().value("maphongban").toString(), QString("AB"));
    QVERIFY(userkeys::setTicked(child<QRadioButton>("Optiontendonvi"), true));
    // By name "Ấp Bắc" comes first, because its accented letter sorts with A. By code the same
    // unit, ZZ, comes last.
    QCOMPARE(m_w->rows().value("maphongban").toString(), QString("ZZ"));
    // The filter finds text inside the name and ignores letter case, so "y TẾ" matches "Trạm Y
    // tế".
    type("Txtphongbandanhap", "y TẾ");
    QCOMPARE(m_w->rows().recordCount(), 1);
    QCOMPARE(m_w->rows().value("tenphongban").toString(), QString("Trạm Y tế"));
    // A filter of blanks alone counts as none, and all three units come back.
    type("Txtphongbandanhap", "  ");
    QCOMPARE(m_w->rows().recordCount(), 3);
    // Filters combine: the type and the name.
    auto *types = child<QComboBox>("DBComboloaidonvidanhap");
    // Three units but two entries, as "Loại 1" is shared by two of them and listed once.
    QCOMPARE(types->count(), 2);
    QVERIFY(userkeys::clickInto(types));
    QVERIFY(userkeys::retype("loại 1"));
    QVERIFY(userkeys::press(Qt::Key_Tab));
    QCOMPARE(m_w->rows().recordCount(), 2);
    // The type filter still holds "Trường A" and "Ấp Bắc"; the name filter then leaves only the
    // first.
    type("Txtphongbandanhap", "trường");
    QCOMPARE(m_w->rows().recordCount(), 1);
}

void TestFrmPhongban::pick(const QString &scope, const Dieukien &c, const std::function<void(FrmPhongban *)> &act)
{
    bool acted = false;
    // The call that opens the pick list blocks until the list closes, so the steps are queued
    // first and run from inside its loop.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<FrmPhongban *>(QApplication::activeModalWidget());
        QVERIFY(w);
        acted = true;
        act(w);
        // A step may already have closed the list by picking a unit or leaving it, and then it
        // must not be finished a second time.
        if (w->isVisible())
            w->done(0);
    });
    Chonthamkhao("Bangphongban", scope, c, {}, {}, nullptr, nullptr);
    QVERIFY(acted);
}

void TestFrmPhongban::pickHandsTheUnitsDetails()
{
    // A leftover value from before the pick, so that the check for "ZA" below proves the field was
    // overwritten.
    forms().Ketqua3 = "trước";
    pick("bangthamkhao", Dieukien::chua("tenphongban", "trường"), [](FrmPhongban *w) {
        auto *grid = w->findChild<QTableView *>("DBGrid1");
        // visualRect is in viewport coordinates, which is why the mouse events go to the viewport
        // and not to the table itself.
        const QPoint at = grid->visualRect(grid->currentIndex()).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!w->isVisible());
    });
    FormState &f = forms();
    // Address, account, bank, masonsnn and makhobac of the unit, in that order, joined by
    // semicolons.
    QCOMPARE(f.Ketqua1, QString("Số 1; 931; KB Huyện; 1001; 0011"));
    QCOMPARE(f.Ketqua2, QString("Trường A"));
    QCOMPARE(f.Ketqua3, QString("ZA"));
    QCOMPARE(f.Ketqua4, QString("truong a"));
    QCOMPARE(f.Ketqua5, QString("Loại 1"));
    QCOMPARE(f.Ketqua6, QString("Giáo dục"));
}

void TestFrmPhongban::voucherUnitsRelink()
{
    Database &tc = app().DulieuTCCD;
    // The debit side has a known name in other letter case with id 0. The credit side has a name
    // no unit bears, but with the id of an existing unit.
    QVERIFY(DataSetFixture::run(tc, "insert into chitietct (id, tenphongbanno, idphongbanno, tenphongbanco, "
                                    "idphongbanco) values (1, 'trường a', 0, 'Nơi khác', 4)"));
    pick("dadung", {}, [&](FrmPhongban *w) {
        QCOMPARE(w->listKind(), QString("qrphongbantrongchitietct"));
        QVERIFY(!w->findChild<QPushButton *>("cmdUpdate")->isVisible());
        QVERIFY(userkeys::pressButton(w->findChild<QPushButton *>("CmdTinhlaidata1")));
        // Ids are worked out again from the names: "trường a" finds unit 3, while "Nơi khác" finds
        // none, so its 4 becomes 0.
        QCOMPARE(all(tc, "select idphongbanno||'/'||idphongbanco as v from chitietct"), QString("3/0"));
        w->rows().moveFirst();
        QCOMPARE(w->rows().recordCount(), 2);
    });
}

void TestFrmPhongban::printsTheUnits()
{
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "insert into phongban (id, tenphongban, maphongban, loaidonvi, khoidonvi, matt) values "
                                "(5, 'Công đoàn cơ sở Trường Trung học phổ thông chuyên Lê Quý Đôn thành phố', 'CD01', "
                                "'Đơn vị hành chính sự nghiệp', 'Giáo dục và đào tạo', 'cong doan')"));
    const QString rpt = app().Thumucchuongtrinh + "/report/brphongban.rpt";
    // The report is read from the data set's own folder, so the real layout is copied there first.
    // The copy fails if a file of that name already exists.
    QVERIFY(QFile::copy(DUMARET_SOURCE_DIR "/report/brphongban.rpt", rpt));
    ReportControl rc;
    prepareListReport(rc, "brphongban", app().DulieuHTTK, unitsPrintSource(true));
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    // The long name takes several lines in its cell, yet three units still have to fit on one
    // page.
    QCOMPARE(pages.pageCount(), 1);
    const QStringList lines = pages.pageTexts(0);
    // By code: AB, CD01, ZA; the long names wrap inside their cells.
    const QString text = lines.join('\n');
    QVERIFY(text.indexOf("AB") < text.indexOf("CD01"));
    QVERIFY(text.indexOf("CD01") < text.indexOf("ZA"));
    QVERIFY(text.contains("Trạm Y tế"));
    QVERIFY(text.contains("Giáo dục"));
    // Looks for a text that is exactly "3", so a 3 inside some longer text does not satisfy it.
    QVERIFY2(lines.contains("3"), qPrintable(text));   // the count of units
    const QString pdf = app().Thumucchuongtrinh + "/units.pdf";
    // The same control is prepared again with the other form of the source; for the PDF only a
    // file that is not empty is asked for.
    prepareListReport(rc, "brphongban", app().DulieuHTTK, unitsPrintSource(false));
    QVERIFY2(rc.renderPdf(pdf), qPrintable(rc.lastError()));
    QVERIFY(QFileInfo(pdf).size() > 0);
}

// A unit's name, type and block, as long as they commonly are, show whole.
void TestFrmPhongban::longTextsShowWhole()
{
    // Unit 4 has code AB and so comes first in the list, which means the editor opens on it
    // without any moving.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "update phongban set tenphongban = 'Công đoàn cơ sở Trường Trung học phổ thông "
                                "Nguyễn Trãi', loaidonvi = 'Công đoàn cơ sở thành viên', khoidonvi = "
                                "'Giáo dục và Đào tạo' where id = 4"));
    openMenuEditor();
    QCOMPARE(m_w->rows().value("id").toInt(), 4);
    for (const char *name : {"Mtenphongban", "Mloaidonvi", "Mkhoidonvi"}) {
        auto *box = child<QLineEdit>(name);
        QVERIFY(!box->text().isEmpty());
        // Measured in the box's own font, with ten pixels to spare: a text 300 pixels wide needs a
        // box of at least 310. The box name is the failure message, to tell which one is too
        // narrow.
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) + 10 <= box->width(), name);
    }
}

// What a search typed into the name or code box in viewing leaves there
// is not the unit: a pick hands back the row as stored.
void TestFrmPhongban::pickReadsTheStoredRow_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // Typing an empty text clears the name box, so the pick has to return a name that is no longer
    // on screen.
    QTest::newRow("nothing typed") << "Mtenphongban" << "";
    QTest::newRow("a name typed") << "Mtenphongban" << "Tru";
    QTest::newRow("a code typed") << "Mmaphongban" << "QQ";
}

void TestFrmPhongban::pickReadsTheStoredRow()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    pick("bangthamkhao", Dieukien::chua("tenphongban", "trường"), [&](FrmPhongban *w) {
        QVERIFY(w->mode().isEmpty());
        // Only the name and the code take typing in viewing.
        for (const char *name : {"Mdiachi", "Mtennganhang", "Mtaikhoan", "MMasoNSNN", "Mmakhobac", "Mloaidonvi",
                                 "Mkhoidonvi"})
            QVERIFY2(w->findChild<QLineEdit *>(name)->isReadOnly(), name);
        auto *b = w->findChild<QLineEdit *>(box);
        QVERIFY(!b->isReadOnly());
        QVERIFY(userkeys::typeInto(b, typed));
        // Leaves the box by a click and not by Enter, so no search moves the list and "Trường A"
        // stays current.
        QVERIFY(userkeys::clickInto(w->findChild<QTableView *>("DBGrid1")));
        QCOMPARE(w->rows().value("tenphongban").toString(), QString("Trường A"));
        QVERIFY(userkeys::press(Qt::Key_Return));
        QVERIFY(!w->isVisible());
    });
    FormState &f = forms();
    QCOMPARE(f.Ketqua1, QString("Số 1; 931; KB Huyện; 1001; 0011"));
    QCOMPARE(f.Ketqua2, QString("Trường A"));
    // In the row that types "QQ" as code, reading the box and not the stored row would give "QQ"
    // here.
    QCOMPARE(f.Ketqua3, QString("ZA"));
    QCOMPARE(f.Ketqua5, QString("Loại 1"));
    QCOMPARE(f.Ketqua6, QString("Giáo dục"));
}

void TestFrmPhongban::f4EmptiesTheNameFilter_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("editor") << true;
    QTest::newRow("pick list") << false;
}

void TestFrmPhongban::f4EmptiesTheNameFilter()
{
    QFETCH(bool, fromMenu);
    // One set of steps serves both uses, so it works on the window it is given and not on m_w.
    const auto act = [](FrmPhongban *w) {
        QVERIFY(w->mode().isEmpty());
        auto *filter = w->findChild<QLineEdit *>("Txtphongbandanhap");
        QVERIFY(userkeys::typeInto(filter, "trường"));
        QVERIFY(userkeys::press(Qt::Key_F4));
        QCOMPARE(filter->text(), QString());
    };
    if (fromMenu) {
        openMenuEditor();
        act(m_w);
    } else {
        pick("bangthamkhao", {}, act);
    }
}

// Where the keyboard lands after each command and key, from the list on
// its first unit by code (Trạm Y tế "AB", then Trường A "ZA", neither used
// in the data); `unit` is the unit current afterwards.
void TestFrmPhongban::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("unit");
    const QString tram = QStringLiteral("Trạm Y tế"), truong = QStringLiteral("Trường A");
    // The name box starts empty for a new unit, and the list stays on its old row until a save.
    QTest::newRow("add") << "Alt+N" << "Mtenphongban" << "empty" << tram;
    QTest::newRow("cancel add") << "Alt+N Alt+H" << "DBGrid1" << "none" << tram;
    QTest::newRow("edit gives no box the keyboard") << "Alt+S" << "cmdsua" << "none" << tram;
    QTest::newRow("cancel edit") << "Alt+S Alt+H" << "DBGrid1" << "none" << tram;
    QTest::newRow("unchanged save") << "Alt+S Alt+G" << "DBGrid1" << "none" << tram;
    // Adding puts the keyboard in the name box, so the name is typed without a click. After the
    // save the list stands on the new unit.
    QTest::newRow("save of a new unit") << "Alt+N type:Trường_C Alt+G" << "DBGrid1" << "none" << "Trường C";
    QTest::newRow("save without a name") << "Alt+N Alt+G" << "Mtenphongban" << "empty" << tram;
    // The whole code is left selected, so that typing the next one replaces it.
    QTest::newRow("code taken") << "Alt+N type:Trường_C Enter type:AB Alt+G" << "Mmaphongban" << "all" << tram;
    QTest::newRow("add, Enter to the code") << "Alt+N Enter" << "Mmaphongban" << "empty" << tram;
    QTest::newRow("delete") << "Alt+X" << "DBGrid1" << "none" << truong;
    // "c d" does not occur in "Trường C", so the blank alone is what refuses it. The next row has
    // the single letter "c", refused because it is part of the name.
    QTest::newRow("code with a blank refused on leaving") << "Alt+N type:Trường_C Enter type:c_d Enter"
                                                          << "Mmaphongban" << "empty" << tram;
    QTest::newRow("code out of the name refused on leaving") << "Alt+N type:Trường_C Enter type:c Tab"
                                                             << "Mmaphongban" << "empty" << tram;
    QTest::newRow("search by Enter") << "click:Mtenphongban type:trường Enter" << "DBGrid1" << "none" << truong;
    // Without a match the list stays where it was, but the keyboard still moves to it.
    QTest::newRow("search without a match") << "click:Mtenphongban type:zz Enter" << "DBGrid1" << "none" << tram;
    // "t" occurs in both names: Enter stops at "Trạm Y tế" and F3 goes on to "Trường A".
    QTest::newRow("search, F3 to the next") << "click:Mtenphongban type:t Enter F3" << "DBGrid1" << "none"
                                            << truong;
    // While a unit is being added, F3 does not search on: the row and the empty name box stay as
    // they are.
    QTest::newRow("F3 while adding") << "click:Mtenphongban type:t Enter Alt+N F3" << "Mtenphongban" << "empty"
                                     << tram;
    QTest::newRow("name filter, Enter") << "click:Txtphongbandanhap type:trường Enter" << "DBGrid1" << "none"
                                        << truong;
    QTest::newRow("type filter, Enter") << "click:DBComboloaidonvidanhap type:loại_1 Enter" << "DBGrid1" << "none"
                                        << truong;
    // The second entry of the block list is "Y tế", the block of "Trạm Y tế".
    QTest::newRow("block filter picked") << "click:DBCombokhoinganhdanhap Alt+Down Home Down Enter" << "DBGrid1"
                                         << "none" << tram;
    // Of the filters, the entry selects nothing.
    QTest::newRow("filter box entered") << "click:Txtphongbandanhap type:trường Enter click:Txtphongbandanhap"
                                        << "Txtphongbandanhap" << "none" << truong;
    // Moves down first because "Trường A" has an address and "Trạm Y tế" has none; only a filled
    // box can show that entering it selects nothing.
    QTest::newRow("address entered") << "Down Alt+S click:Mdiachi" << "Mdiachi" << "none" << truong;
    // Unlike the address, the code is selected whole when its box is entered.
    QTest::newRow("code entered") << "Alt+N type:Trường_C Tab type:TC click:Mtenphongban click:Mmaphongban"
                                  << "Mmaphongban" << "all" << tram;
    QTest::newRow("type picked while editing") << "Alt+S click:DBComboloaidonvi Home Enter"
                                               << "Mloaidonvi" << "all" << tram;
    // No unit matches the filter, so there is no current row to name and the expected unit is
    // empty.
    QTest::newRow("edit on an empty list") << "click:Txtphongbandanhap type:không_có Enter Alt+S"
                                           << "Mtenphongban" << "empty" << "";
}

void TestFrmPhongban::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    QFETCH(QString, unit);
    // The search condition is shared state that outlives the window, so it is cleared to keep a
    // search in one row from reaching the next.
    Dieukientim() = Dieukien();
    openMenuEditor();
    QVERIFY(userkeys::clickInto(m_w->findChild<QWidget *>("DBGrid1")));
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
    // A field can be read only while the list stands on a row. Otherwise the empty string is
    // compared, as the row with the empty list expects.
    const bool onRow = m_w->rows().recordCount() > 0 && !m_w->rows().bof() && !m_w->rows().eof();
    QCOMPARE(onRow ? m_w->rows().value("tenphongban").toString() : QString(), unit);
}

// The pick list closed from the keyboard is hidden with the keyboard on its
// list, where it is when the next pick shows it.
void TestFrmPhongban::closingThePickList_data()
{
    QTest::addColumn<QString>("steps");
    // Both rows start from a box other than the list, so the keyboard has to be moved back to the
    // list on closing.
    QTest::newRow("Esc") << "click:Mtenphongban Esc";
    QTest::newRow("close button") << "click:Txtphongbandanhap Alt+K";
}

void TestFrmPhongban::closingThePickList()
{
    QFETCH(QString, steps);
    pick("bangthamkhao", {}, [&](FrmPhongban *w) {
        QVERIFY(userkeys::activate(w));
        QString error;
        QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
        QVERIFY(!w->isVisible());
        // A hidden window still remembers which of its widgets last had the keyboard, so this can
        // be asked after closing.
        QCOMPARE(w->focusWidget(), w->findChild<QWidget *>("DBGrid1"));
    });
    // Closing without a pick leaves this fixed word in the first result, where a pick would put
    // the unit's details.
    QCOMPARE(forms().Ketqua1, QString("frmthamkhaodat"));
    // The second opening sends no keys or clicks: the keyboard has to be on the list from the
    // start.
    pick("bangthamkhao", {}, [&](FrmPhongban *) {
        QString error;
        QVERIFY2(focussteps::reached("DBGrid1", "none", &error), qPrintable(error));
    });
}

QTEST_MAIN(TestFrmPhongban)
#include "tst_frmphongban.moc"
