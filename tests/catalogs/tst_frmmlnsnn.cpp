/*
 * Works the budget-index editor by keyboard and mouse over three lists, the union index MLNSCD,
 * the state index MLNSNN and the type/section pairs in loaikhoan, then checks tables, messages,
 * current row and focus. init() lays down three MLNSCD rows that the expected counts and codes
 * rest on; open() picks the list by title and its rows by query. A query on ketoan>0 alone shows
 * two of the three rows, which separates what is listed from what is stored. Questions take their
 * replies from m_messages->answers, so a test fills it before the command that asks.
 */
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "RealMessages.h"
#include "UserKeys.h"

#include "catalogs/ui/FrmMLNSNN.h"
#include "session/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

// The budget-index editor driven through its boxes and buttons.
class TestFrmMLNSNN : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newUnionItemIsUsableAtOnce();
    void pairHiddenByTheListIsRefused();
    void renamedUsedItemIsCarried();
    void editStartsFromTheRow_data();
    void editStartsFromTheRow();
    void usedItemDeleteAsks();
    void closedBeforeItsQueuedCheckShowsNothing();
    void enterAndF3Search();
    void missingTemplateIsTold();
    void statusLineNamesTheList_data();
    void statusLineNamesTheList();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();
    void pairKeyboardAfterEachStep_data();
    void pairKeyboardAfterEachStep();

private:
    // The query is the caller's, so a test decides which stored rows the window can see.
    void open(const QString &title, const QString &source);
    template <class T> T *child(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    void click(const char *name) { QVERIFY(userkeys::pressButton(child<QPushButton>(name))); }
    // Replaces typing key by key where only the final text of a box matters; like click(), a
    // failure inside returns from this helper and not from the test.
    void type(const char *box, const QString &text) { QVERIFY(userkeys::typeInto(child<QLineEdit>(box), text)); }
    std::unique_ptr<DataSetFixture> m_set;
    std::unique_ptr<MessageRecorder> m_messages;
    // Cleared by Qt when the window is deleted, so the delete in cleanup() also works after a test
    // that made no window.
    QPointer<FrmMLNSNN> m_w;
};

void TestFrmMLNSNN::init()
{
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    // The rows the data set came with are removed first, so the counts of 3 and 4 in the tests are
    // exact.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "DELETE FROM MLNSCD"));
    // 31-00 is built in (cothesua K) and owns the abbreviation cl. 32-00 is a user's entry (C).
    // 50-00 has ketoan 0 and ketoansnct 2, so it appears only in lists whose query also asks for
    // ketoansnct>0.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "INSERT INTO MLNSCD (nhom, tieunhom, muc, tieumuc, chitieu, chutat, cothesua, ketoan, "
                                "ketoansnct) VALUES ('I', 'A', '31', '00', 'Chi lương', 'cl', 'K', 5, 0), "
                                "('I', 'A', '32', '00', 'Chi hoạt động', '', 'C', 6, 0), "
                                "('II', '', '50', '00', 'Thu sự nghiệp', '', 'C', 0, 2)"));
    m_messages = std::make_unique<MessageRecorder>();
}

void TestFrmMLNSNN::cleanup()
{
    // The window works on databases that come with the data set, so it is deleted before the set
    // is.
    delete m_w;
    m_messages.reset();
    m_set.reset();
}

void TestFrmMLNSNN::open(const QString &title, const QString &source)
{
    m_w = new FrmMLNSNN;
    // Comes before kind() is asked: the title is the only thing the window has been told about
    // which list it shows, and budgetListTable() needs the matching kind.
    m_w->setTitle(title);
    QVERIFY(m_w->openList(app().DulieuHTTK, budgetListTable(m_w->kind()), app().DulieuHTTK, source));
    QVERIFY(userkeys::activate(m_w));
}

void TestFrmMLNSNN::newUnionItemIsUsableAtOnce()
{
    open("Mục lục ngân sách CĐ", "select * from MLNSCD where ketoan>0 order by muc, tieumuc ");
    // Read before the save, so the comparison below shows that storing an entry changes
    // solanupdate.
    const QVariant stamp = app().DulieuHTTK.scalar("SELECT solanupdate FROM thongtinchung");
    click("cmdAdd");
    QCOMPARE(child<QLineEdit>("Mmuc")->text(), QString("31"));   // kept from the current row
    QVERIFY(child<QLineEdit>("Mtieumuc")->text().isEmpty());
    type("Mmuc", "49");
    type("Mtieumuc", "01");
    type("Mchitieu", "Chi khác");
    click("cmdUpdate");
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('|')));
    QCOMPARE(m_w->mode(), QString());
    // The stored rows have ketoan 5, 6 and 0, and the new one gets 7. Being above 0, it passes the
    // list's own filter, so the entry is listed at once.
    QCOMPARE(app().DulieuHTTK.scalar("SELECT ketoan || cothesua FROM MLNSCD WHERE muc = '49'").toString(),
             QString("7C"));
    // 31, 32 and the new 49 are listed; 50 is stored but filtered out, which is why the table
    // count at the end is 4.
    QCOMPARE(m_w->rows().recordCount(), 3);
    QCOMPARE(m_w->rows().value("muc").toString(), QString("49"));
    QVERIFY(app().DulieuHTTK.scalar("SELECT solanupdate FROM thongtinchung") != stamp);
    // Item codes of another length are refused in the union index, as
    // the box is left and again by the save.
    click("cmdAdd");
    type("Mtieumuc", "02");
    type("Mchitieu", "x");
    // One digit where two are required. The box is filled last so that Tab leaves it and sets off
    // its check.
    type("Mmuc", "4");
    QVERIFY(userkeys::press(Qt::Key_Tab));
    QTRY_COMPARE(m_messages->texts.size(), 1);
    QCOMPARE(m_messages->texts.last(), QString("Chỉ nhập mã mục của Mục lục NSCĐ là số có 2 chữ số !"));
    // The keyboard returns to the refused box, possibly after queued events, hence the polling.
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("Mmuc"));
    // The save must check the code itself too, since a refused box still holds its text. The form
    // stays in adding mode (nap) and the table keeps its 4 rows.
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.last(), QString("Chỉ nhập mã mục của Mục lục NSCĐ là số có 2 chữ số !"));
    QCOMPARE(m_w->mode(), QString("nap"));
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM MLNSCD").toInt(), 4);
}

void TestFrmMLNSNN::pairHiddenByTheListIsRefused()
{
    open("Mục lục ngân sách CĐ", "select * from MLNSCD where ketoan>0 order by muc, tieumuc ");
    click("cmdAdd");
    // 50-00 is not in this list but is in the table, so the check has to look at the stored rows
    // and not just the listed ones.
    type("Mmuc", "50");
    type("Mtieumuc", "00");
    type("Mchitieu", "Thu khác");
    // Differs from the stored cl only in case and is refused as well, but the pair is checked
    // first, so this message comes second, once the pair has been changed to 50-01.
    type("Mchutat", "CL");
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.value(0),
             QString("Không được dùng mã mục và tiểu mục của chỉ tiêu  : 50-00-Thu sự nghiệp"));
    type("Mtieumuc", "01");
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.value(1),
             QString("Chữ tắt 'cl'  đã dùng cho chỉ tiêu 'Chi lương' .\r\nCần phải dùng chữ tắt khác!"));
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM MLNSCD").toInt(), 3);
    QCOMPARE(m_w->mode(), QString("nap"));
}

void TestFrmMLNSNN::renamedUsedItemIsCarried()
{
    Database &tc = app().DulieuTCCD;
    // Two tables in the other database refer to 32-00 by codes and name; a rename has to reach
    // both or they would point at an entry that is gone.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (mucNSCD, tieumucNSCD, chitieuNSCD) VALUES ('32', '00', 'Chi hoạt động')"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO sodudaunam (mucNSCD, tieumucNSCD, chitieuNSCD) VALUES ('32', '00', 'Chi hoạt động')"));
    const QVariant stamp = tc.scalar("SELECT solanupdate FROM khoa");
    open("Mục lục ngân sách CĐ", "select * from MLNSCD where ketoan>0 order by muc, tieumuc ");
    click("cmdsua");                                                  // on 31/00, built in
    QVERIFY(child<QLineEdit>("Mchitieu")->isReadOnly());
    QVERIFY(!child<QLineEdit>("Mchutat")->isReadOnly());
    // While editing, the same button cancels, so the list is free to move again.
    click("cmdsua");                                                  // cancel
    QVERIFY(userkeys::clickInto(child<QWidget>("Mmuc")));
    // Down pressed in a search box moves the list's current row, here from 31 to 32.
    QVERIFY(userkeys::press(Qt::Key_Down));
    QCOMPARE(m_w->rows().value("muc").toString(), QString("32"));
    click("cmdsua");
    type("Mtieumuc", "01");
    type("Mchitieu", "Chi hoạt động O'K");
    // One reply for each of the two questions the save asks, set beforehand; the second question
    // is the one about carrying the change into the records in use.
    m_messages->answers = QStringList{"yes", "yes"};
    click("cmdUpdate");
    QCOMPARE(m_messages->kinds, QStringList({"yesno", "yesno"}));
    QVERIFY(m_messages->texts.value(1).startsWith("Có muốn cập nhật các nội dung vừa sửa cho mục và tiểu mục '32-00'"));
    // Codes 32 and 01 followed by the new name, read back as one string from each table.
    for (const char *table : {"chitietct", "sodudaunam"})
        QCOMPARE(tc.scalar(QString("SELECT mucNSCD || tieumucNSCD || chitieuNSCD FROM %1").arg(table)).toString(),
                 QString("3201Chi hoạt động OK"));   // the name box drops quotes as it is left
    QVERIFY(tc.scalar("SELECT solanupdate FROM khoa") != stamp);
    QCOMPARE(m_w->rows().value("tieumuc").toString(), QString("01"));
}

// Text typed into a search box and left there is not what "&Sửa" edits:
// the edit starts from the row; a built-in entry keeps its codes and name.
// After the save the item box has the keyboard.
void TestFrmMLNSNN::editStartsFromTheRow_data()
{
    // How many times Down is pressed from 31-00: 0 stays on the built-in entry, 1 reaches the
    // user's 32-00.
    QTest::addColumn<int>("down");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // Item, sub-item, name and abbreviation joined by colons; the test splits it with section()
    // and also compares it whole with the saved row.
    QTest::addColumn<QString>("stored");
    QTest::newRow("built-in 31/00, item typed") << 0 << "Mmuc" << "9" << "31:00:Chi lương:x";
    QTest::newRow("built-in 31/00, name typed") << 0 << "Mchitieu" << "Chi khác" << "31:00:Chi lương:x";
    QTest::newRow("user's 32/00, item typed") << 1 << "Mmuc" << "9" << "32:00:Chi hoạt động:x";
}

void TestFrmMLNSNN::editStartsFromTheRow()
{
    QFETCH(int, down);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    open("Mục lục ngân sách CĐ", "select * from MLNSCD where ketoan>0 order by muc, tieumuc ");
    QVERIFY(userkeys::clickInto(child<QWidget>("Mmuc")));
    for (int i = 0; i < down; ++i)
        QVERIFY(userkeys::press(Qt::Key_Down));
    // toLatin1() makes a temporary that lives until the end of this statement, long enough for the
    // const char * parameter.
    type(box.toLatin1(), typed);   // a search never finished with Enter
    QVERIFY(userkeys::alt('S'));
    QCOMPARE(m_w->mode(), QString("sua"));
    // The typed text has been replaced by the row's own values; otherwise the save would write the
    // search text into the entry.
    QCOMPARE(child<QLineEdit>("Mmuc")->text(), stored.section(':', 0, 0));
    QCOMPARE(child<QLineEdit>("Mchitieu")->text(), stored.section(':', 2, 2));
    // No stored row has the abbreviation x, so it marks the edited row for the query below; a
    // second match would add a comma and fail the comparison.
    type("Mchutat", "x");
    QVERIFY(userkeys::alt('G'));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('|')));
    QCOMPARE(m_w->mode(), QString());
    QCOMPARE(app().DulieuHTTK.scalar("SELECT group_concat(muc || ':' || tieumuc || ':' || chitieu || ':' || chutat) "
                                     "FROM MLNSCD WHERE chutat = 'x'").toString(),
             stored);
    // Still three rows: the edit changed an entry and added none.
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM MLNSCD").toInt(), 3);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("Mmuc"));
}

void TestFrmMLNSNN::usedItemDeleteAsks()
{
    // Makes 32-00 an entry in use, which is what brings up the question on deleting it.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chitietct (mucNSCD, tieumucNSCD) VALUES ('32', '00')"));
    open("Mục lục ngân sách CĐ", "select * from MLNSCD where ketoan>0 order by muc, tieumuc ");
    QVERIFY(!child<QPushButton>("cmdDelete")->isEnabled());   // built-in row
    QVERIFY(userkeys::clickInto(child<QWidget>("Mmuc")));
    QVERIFY(userkeys::press(Qt::Key_Down));
    m_messages->answers = QStringList{"no"};
    click("cmdDelete");
    QCOMPARE(m_messages->texts.value(0), QString("Chú ý : Cặp Mục - Tiểu mục 32-00 đã được sử dụng!\r\n\r\n"
                                                 "Có thực sự muốn xoá cặp mục-tiểu mục này không ?"));
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM MLNSCD").toInt(), 3);
    // The earlier "no" left the entry in place, so the same button can be tried again with the
    // other reply.
    m_messages->answers = QStringList{"yes"};
    click("cmdDelete");
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM MLNSCD WHERE muc = '32'").toInt(), 0);
    // Only 31 is left in the list; 50 is still stored but does not pass the query.
    QCOMPARE(m_w->rows().recordCount(), 1);
}

// The item box left by a click queues its check; the window closed before
// that check ran shows nothing more and stores nothing.
void TestFrmMLNSNN::closedBeforeItsQueuedCheckShowsNothing()
{
    open("Mục lục ngân sách CĐ", "select * from MLNSCD where ketoan>0 order by muc, tieumuc ");
    click("cmdAdd");
    type("Mtieumuc", "02");
    type("Mchitieu", "x");
    // An item code of one digit is refused when the box is left, so there is a message that could
    // come up late.
    type("Mmuc", "4");
    auto *next = child<QLineEdit>("Mtieumuc");
    RealMessages shown;
    // The click and the close box come in one batch of events.
    QTest::mousePress(next, Qt::LeftButton);
    QTest::mouseRelease(next, Qt::LeftButton);
    QVERIFY(next->hasFocus());
    // Closing through the QWindow takes the route of a close coming from the window system, not a
    // direct call on the widget.
    QVERIFY(m_w->windowHandle()->close());
    QVERIFY(!m_w->isVisible());
    // Gives the queued check time to run; without the wait, an empty message list would prove
    // nothing.
    QTest::qWait(150);
    QVERIFY2(shown.texts.isEmpty(), qPrintable(shown.texts.join('|')));
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM MLNSCD").toInt(), 3);
}

void TestFrmMLNSNN::enterAndF3Search()
{
    // The wider query lists 50-00 too, so the searches run over three rows.
    open("Mục lục ngân sách CĐ", "select * from MLNSCD where ketoansnct>0 or ketoan>0 order by muc, tieumuc ");
    // Matching ignores case: CHI finds "Chi lương" on 31, and F3 goes on to "Chi hoạt động" on 32.
    // 50 is "Thu sự nghiệp", so the next F3 has nowhere to go and stays on 32.
    type("Mchitieu", "CHI");
    QVERIFY(userkeys::press(Qt::Key_Return));
    QCOMPARE(m_w->rows().value("muc").toString(), QString("31"));
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("DBGrid1"));
    QVERIFY(userkeys::press(Qt::Key_F3));
    QCOMPARE(m_w->rows().value("muc").toString(), QString("32"));
    QVERIFY(userkeys::press(Qt::Key_F3));   // no further match
    QCOMPARE(m_w->rows().value("muc").toString(), QString("32"));
    // The start of a code is enough: 5 finds 50.
    type("Mmuc", "5");
    QVERIFY(userkeys::press(Qt::Key_Return));
    QCOMPARE(m_w->rows().value("muc").toString(), QString("50"));
}

void TestFrmMLNSNN::missingTemplateIsTold()
{
    open("danh mục loại, khoản NSNN", "select * from loaikhoan order by loai,khoan");
    QVERIFY(child<QWidget>("Frame1")->isVisible());
    // Gives the printed list a row to lay out.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaikhoan (loai, khoan, chitieu) VALUES ('460', '463', 'x')"));
    // The template is there: the list lays out without a message.
    const QString file = app().Thumucchuongtrinh + "/report/brmlloaikhoan.rpt";
    // QFile::copy does not overwrite, so this also requires that no template is in the program
    // folder yet.
    QVERIFY(QFile::copy(QStringLiteral(DUMARET_PROGRAM_DIR "/report/brmlloaikhoan.rpt"), file));
    click("Cmdin");
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('|')));
    QVERIFY(QFile::remove(file));
    // The same command again with the template gone: one message, and it has to name the file.
    click("Cmdin");
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts.value(0).contains("brmlloaikhoan.rpt"));
}

// The status line names the list in every mode: adding, editing, after a
// cancel and after a save.
void TestFrmMLNSNN::statusLineNamesTheList_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("source");
    QTest::newRow("union") << "Mục lục ngân sách CĐ" << "select * from MLNSCD where ketoan>0 order by muc, tieumuc ";
    QTest::newRow("state") << "Mục lục ngân sách NN" << "select * from MLNSNN order by nhom, tieunhom, muc, tieumuc";
}

void TestFrmMLNSNN::statusLineNamesTheList()
{
    QFETCH(QString, title);
    QFETCH(QString, source);
    open(title, source);
    // Reads the label anew at each call, as its text changes with the mode.
    auto status = [this] { return child<QLabel>("lbltrangthai")->text(); };
    click("cmdAdd");
    QCOMPARE(status(), "Nạp " + title);
    // Pressed while adding, cmdAdd cancels, and the line goes back to "Xem".
    click("cmdAdd");
    QCOMPARE(status(), "Xem " + title);
    // The list may have no rows, and then there is nothing to edit; the adding part below runs in
    // either case.
    if (m_w->rows().recordCount() > 0) {
        click("cmdsua");
        QCOMPARE(status(), "Sửa " + title);
        click("cmdsua");
        QCOMPARE(status(), "Xem " + title);
    }
    click("cmdAdd");
    type("Mmuc", "49");
    type("Mtieumuc", "07");
    type("Mchitieu", "Chi khác");
    click("cmdUpdate");
    QCOMPARE(m_w->mode(), QString());
    QCOMPARE(status(), "Xem " + title);
}

// Where the keyboard lands after each command and key in the union index,
// from the list on its first entry (31-00, built in); `muc` is the entry
// current afterwards when told.
void TestFrmMLNSNN::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    // An empty value means the current entry is not checked for that row.
    QTest::addColumn<QString>("muc");
    QTest::newRow("add") << "Alt+N" << "Mtieumuc" << "empty" << "";
    QTest::newRow("cancel add") << "Alt+N Alt+H" << "Mtieumuc" << "none" << "";
    QTest::newRow("edit") << "Alt+S" << "Mtieumuc" << "none" << "";
    QTest::newRow("cancel edit") << "Alt+S Alt+H" << "Mtieumuc" << "none" << "";
    QTest::newRow("unchanged save") << "Alt+S Alt+G" << "Mmuc" << "all" << "31";
    // The save leaves the item box with its text selected, so the typed 50 replaces 31 and Enter
    // finds it.
    QTest::newRow("digits after a save search") << "Alt+S Alt+G type:50 Enter" << "DBGrid1" << "none" << "50";
    QTest::newRow("save of a new entry") << "Alt+N type:05 Tab type:Chi_khác Alt+G" << "Mmuc" << "all" << "31";
    QTest::newRow("digits after a new entry search")
        << "Alt+N type:05 Tab type:Chi_khác Alt+G type:32 Enter" << "DBGrid1" << "none" << "32";
    QTest::newRow("save with an empty box") << "Alt+N Alt+G" << "Mtieumuc" << "empty" << "";
    // The item 31 is kept from the current row, so typing 00 makes the pair 31-00, which exists.
    QTest::newRow("pair taken") << "Alt+N type:00 Tab type:Chi_khác Alt+G" << "Mtieumuc" << "all" << "";
    // Editing and cancelling is a way to put the keyboard in Mtieumuc with no change made; Tab and
    // Shift+Tab start from there.
    QTest::newRow("Tab into the item") << "Alt+S Alt+H Shift+Tab" << "Mmuc" << "all" << "";
    QTest::newRow("Tab into the name") << "Alt+S Alt+H Tab" << "Mchitieu" << "all" << "";
    // 32-00 is not used in the data of this test. The entry after it, 50, becomes current.
    QTest::newRow("delete") << "Down Alt+X" << "Mtieumuc" << "none" << "50";
    QTest::newRow("search by the name") << "Alt+S Alt+H Tab type:thu Enter" << "DBGrid1" << "none" << "50";
    QTest::newRow("search by the item") << "Alt+S Alt+H Shift+Tab type:5 Enter" << "DBGrid1" << "none" << "50";
    QTest::newRow("search, F3 to the next") << "Alt+S Alt+H Tab type:chi Enter F3" << "DBGrid1" << "none" << "32";
    // F3 must not move the list while an entry is being added: 31 stays current, although 32 would
    // match.
    QTest::newRow("F3 while adding") << "Alt+S Alt+H Tab type:chi Enter Alt+N F3" << "Mtieumuc" << "empty" << "31";
    // 31-00 is used in the data; the delete's question is answered "no".
    QTest::newRow("delete answered no") << "Alt+X" << "DBGrid1" << "none" << "31";
    QTest::newRow("item of one digit") << "Alt+N Shift+Tab type:4 Tab" << "Mmuc" << "all" << "";
    // From the name box, two Shift+Tab go back past the sub-item to the item.
    QTest::newRow("item of three digits, save") << "Alt+N type:07 Tab type:Chi_khác Shift+Tab Shift+Tab type:401 Alt+G"
                                                << "Mmuc" << "all" << "";
    QTest::newRow("abbreviation taken") << "Alt+N type:07 Tab type:Chi_khác click:Mchutat type:cl Alt+G" << "Mchutat"
                                        << "all" << "";
}

void TestFrmMLNSNN::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    QFETCH(QString, muc);
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chitietct (mucNSCD, tieumucNSCD) VALUES ('31', '00')"));
    m_messages->answers = QStringList{"no"};
    // This outlives the window, so it is put back to a default value; otherwise a row could start
    // from what an earlier search left.
    Dieukientim() = Dieukien();
    open("Mục lục ngân sách CĐ", "select * from MLNSCD where ketoansnct>0 or ketoan>0 order by muc, tieumuc ");
    QVERIFY(userkeys::clickInto(child<QWidget>("DBGrid1")));
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
    if (!muc.isEmpty())
        QCOMPARE(m_w->rows().value("muc").toString(), muc);
}

// The same in the type/section list, from its first pair (340-341, used in
// the data); `khoan` is the section current afterwards.
void TestFrmMLNSNN::pairKeyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("khoan");
    QTest::newRow("add") << "Alt+N" << "mloai" << "none" << "341";
    QTest::newRow("cancel add") << "Alt+N Alt+H" << "mloai" << "none" << "341";
    QTest::newRow("edit") << "Alt+S" << "mloai" << "none" << "341";
    QTest::newRow("cancel edit") << "Alt+S Alt+H" << "mloai" << "none" << "341";
    QTest::newRow("unchanged save") << "Alt+S Alt+G" << "mloai" << "none" << "341";
    // Only the section is typed: the type 340 is kept from the current row. The two Tabs after it
    // pass the abbreviation box to reach the name.
    QTest::newRow("save of a new pair") << "Alt+N Tab type:343 Tab Tab type:Khác_nữa Alt+G" << "mloai" << "none"
                                        << "343";
    QTest::newRow("save with an empty box") << "Alt+N Alt+G" << "mloai" << "none" << "341";
    // 340-342 is stored already. The section box gets the keyboard with its text selected, and the
    // current row stays on 341 because nothing was saved.
    QTest::newRow("pair taken") << "Alt+N Tab type:342 Tab Tab type:Khác_nữa Alt+G" << "mkhoan" << "all" << "341";
    QTest::newRow("abbreviation taken") << "Alt+N Tab type:343 Tab type:ql Tab type:Khác_nữa Alt+G"
                                        << "mchutatloaikhoan" << "all" << "341";
    QTest::newRow("delete answered no") << "Alt+X" << "cmdDelete" << "none" << "341";
    // 342 is the last pair, so after the delete the current row falls back to 341.
    QTest::newRow("delete") << "Down Alt+X" << "mloai" << "none" << "341";
}

void TestFrmMLNSNN::pairKeyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    QFETCH(QString, khoan);
    Database &ht = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(ht, "DELETE FROM loaikhoan"));
    // 341 is the pair in use and owns the abbreviation ql; 342 is unused, so it can be deleted
    // despite the prepared "no".
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO loaikhoan (loai, khoan, chitieu, chutat, cothesua) VALUES "
                                    "('340', '341', 'Quản lý', 'ql', 'C'), ('340', '342', 'Khác', '', 'C')"));
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chitietct (loai, khoan) VALUES ('340', '341')"));
    m_messages->answers = QStringList{"no"};
    open("danh mục loại, khoản NSNN", "select * from loaikhoan order by loai, khoan");
    QVERIFY(userkeys::clickInto(child<QWidget>("DBGridLoaikhoan")));
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
    QCOMPARE(m_w->rows().value("khoan").toString(), khoan);
}

// Supplies main() with a QApplication; the .moc include after it is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestFrmMLNSNN)
#include "tst_frmmlnsnn.moc"
