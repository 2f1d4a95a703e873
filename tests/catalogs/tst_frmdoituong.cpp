/*
 * Drives the parties editor with simulated keys and button presses, both as the menu window and as
 * the modal picker behind Chonthamkhao. Three parties are seeded before a test, and results are
 * read back from the databases, the window's current row, the recorded messages and the keyboard
 * focus. Menu tests go through openMenuEditor, which keeps the window in m_w for cleanup to
 * delete. Picker tests go through pick, which has to queue its actions before the blocking call
 * starts. The pick itself is answered through the shared forms() object.
 */
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "UserKeys.h"

#include "catalogs/ListPrint.h"
#include "catalogs/ui/FrmDoituong.h"
#include "catalogs/ui/NamePickers.h"
#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The parties editor from the menu and as the party pick lists.
class TestFrmDoituong : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void savedIdsFollowTheNames();
    void renameOfAUsedPartyIsCarried_data();
    void renameOfAUsedPartyIsCarried();
    void clearedAbbreviationIsAccepted();
    void abbreviationUniqueWhateverTheFilterShows();
    void pickFromTheCatalog();
    void menuEditorAnswersNoPick();
    void usedNamesListAndRelink();
    void printsTheCatalog();
    void enterGoesOnInViewing_data();
    void enterGoesOnInViewing();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();
    void closingThePickList_data();
    void closingThePickList();

private:
    void openMenuEditor();
    // Matches by object name and by type, and gives null when either differs. m_w must have been
    // set before.
    template <class T> T *child(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    // QVERIFY returns from the function it stands in, so a failed press marks the test as failed
    // while the calling test goes on.
    void click(const char *name) { QVERIFY(userkeys::pressButton(child<QPushButton>(name))); }
    // Typed over and left with Tab, as its leave rules and filters expect.
    void type(const char *box, const QString &text)
    {
        QVERIFY(userkeys::typeInto(child<QLineEdit>(box), text));
        QVERIFY(userkeys::press(Qt::Key_Tab));
    }
    // Joins the column that the query must name v, so that several rows compare as one text, such
    // as 'Khách lạ/|trần bình/'. group_concat skips nulls, and a query without rows gives an empty
    // text.
    static QString all(Database &db, const QString &sql)
    {
        return db.scalar("select group_concat(v, '|') from (" + sql + ")").toString();
    }
    // Runs the pick-list service and acts on the picker it shows.
    void pick(const QString &scope, const Dieukien &c, const std::function<void(FrmDoituong *)> &act);
    DataSetFixture *m_set = nullptr;
    MessageRecorder *m_messages = nullptr;
    // Turns null by itself when the window is destroyed, so cleanup may delete it after a test
    // that opened no menu window.
    QPointer<FrmDoituong> m_w;
};

void TestFrmDoituong::init()
{
    // The data set has to exist first, since the inserts below need an open DulieuHTTK.
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    m_messages = new MessageRecorder;
    installNamePickers();
    Database &ht = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(ht, "insert into phongban (id, tenphongban, matt) values (3, 'Phòng A', 'a'), "
                                    "(4, 'Phòng B', 'b')"));
    QVERIFY(DataSetFixture::run(ht, "insert into loaidoituong (id, loaidoituong, matt) values (2, 'Khách hàng', 'k')"));
    // The rows differ where the tests need it. Party 1 has an abbreviation and the others have a
    // blank one. Party 6 names a unit that has no row in phongban and so carries unit id 0. In
    // matt the names stand in lower case without marks.
    QVERIFY(DataSetFixture::run(ht, "insert into doituong (id, tendoituong, tenphongban, idphongban, loaidoituong, "
                                    "idloaidoituong, chutat, matt) values (1, 'Nguyễn An', 'Phòng A', 3, "
                                    "'Khách hàng', 2, 'an', 'nguyen an'), (2, 'Trần Bình', 'Phòng B', 4, "
                                    "'Khách hàng', 2, '', 'tran binh'), (6, 'Lê Cúc', 'Phòng C', 0, 'Khách hàng', 2, "
                                    "'', 'le cuc')"));
}

void TestFrmDoituong::cleanup()
{
    // The window goes before the data set it was loaded from.
    delete m_w;
    releaseNamePickers();
    delete m_messages;
    delete m_set;
    m_set = nullptr;
}

void TestFrmDoituong::openMenuEditor()
{
    // An empty scope and true give the menu form of the editor; the picker's window comes from
    // Chonthamkhao instead.
    m_w = new FrmDoituong(QString(), true);
    QVERIFY(m_w->load());
    QVERIFY(userkeys::activate(m_w));
    // Simulated keys go to the focused widget, so the window must be active before a test sends
    // its first key.
    QVERIFY(QTest::qWaitForWindowActive(m_w));
}

// A unit typed in full replaces the unit the new party started with: the
// saved id is that of the typed name, not the one left in the id box.
void TestFrmDoituong::savedIdsFollowTheNames()
{
    openMenuEditor();
    QCOMPARE(m_w->rows().value("tendoituong").toString(), QString("Nguyễn An"));
    // A new party starts with the unit of the current row: Phòng A and id 3 already stand in the
    // boxes, and the typed unit has to displace both.
    click("cmdAdd");
    QCOMPARE(child<QLineEdit>("Mphongban")->text(), QString("Phòng A"));
    QCOMPARE(child<QLineEdit>("Midphongban")->text(), QString("3"));
    // Differs from the stored 'Phòng B' in case, so the lookup has to ignore case to arrive at id
    // 4.
    type("Mphongban", "phòng b");
    type("Mtendoituong", "Công ty Mới");
    click("cmdUpdate");
    QCOMPARE(m_messages->texts, QStringList());
    // Expected is unit 4 from the typed name and type 2 kept from the starting values, as the type
    // box was not touched. The new row is marked C in cothesua.
    QCOMPARE(all(app().DulieuHTTK, "select idphongban||'/'||idloaidoituong||'/'||cothesua as v from doituong "
                                   "where tendoituong = 'Công ty Mới'"),
             QString("4/2/C"));
    QCOMPARE(m_w->rows().value("tendoituong").toString(), QString("Công ty Mới"));
    QVERIFY(m_w->mode().isEmpty());
}

void TestFrmDoituong::renameOfAUsedPartyIsCarried_data()
{
    QTest::addColumn<int>("down");   // rows below the first
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    // Not ending in its abbreviation "an", which Tab passes.
    QTest::newRow("another name") << 0 << "Nguyễn An" << "Nguyễn Văn Anh";
    // Old and new name are equal when case is ignored, marked letters included (ầ and Ầ), yet the
    // stored names must still be replaced.
    QTest::newRow("letter case only") << 1 << "Trần Bình" << "TRẦN BÌNH";
}

void TestFrmDoituong::renameOfAUsedPartyIsCarried()
{
    QFETCH(int, down);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    Database &tc = app().DulieuTCCD;
    // One entry naming the party makes it a used one, so the rename has to reach this row as well
    // as the catalogue.
    QVERIFY(DataSetFixture::run(tc, "insert into chitietct (id, tendoituongno, tenphongbanno) values (1, ?, 'Phòng A')",
                                {name}));
    // A null counter is read as 0, so a rename must then leave it at 1.
    const int stamp = tc.scalar("select coalesce(solanupdate, 0) from khoa").toInt();
    openMenuEditor();
    // Down keys choose the party: 0 stays on the row with id 1 and 1 reaches the row with id 2,
    // hence the down + 1 used as the id below.
    for (int i = 0; i < down; ++i)
        QVERIFY(userkeys::press(Qt::Key_Down));
    QCOMPARE(child<QLineEdit>("Mtendoituong")->text(), name);
    click("cmdsua");
    type("Mtendoituong", typed);
    // The answers are laid ready before the save, because the questions come up while the button
    // press is still being handled.
    m_messages->answers = {"yes", "yes"};
    click("cmdUpdate");
    QCOMPARE(m_messages->kinds, QStringList({"yesno", "yesno"}));
    // The second question quotes the old name, not the typed one.
    QVERIFY(m_messages->texts.at(1).contains("'" + name + "'"));
    QCOMPARE(all(app().DulieuHTTK, "select tendoituong as v from doituong where id = " + QString::number(down + 1)),
             typed);
    QCOMPARE(all(tc, "select tendoituongno as v from chitietct"), typed);
    // The rename raises the counter of the file by exactly one.
    QCOMPARE(tc.scalar("select solanupdate from khoa").toInt(), stamp + 1);
}

void TestFrmDoituong::clearedAbbreviationIsAccepted()
{
    openMenuEditor();
    click("cmdsua");
    // Parties 2 and 6 already have a blank abbreviation, so this save passes only if blanks are
    // left out of the uniqueness check.
    type("Mchutat", "");
    click("cmdUpdate");
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(all(app().DulieuHTTK, "select chutat as v from doituong where id = 1"), QString(""));
}

void TestFrmDoituong::abbreviationUniqueWhateverTheFilterShows()
{
    openMenuEditor();
    // No party contains this text. Leaving the box applies the filter, ticks its check box and
    // empties the list.
    type("Txtchontendoituong", "không có ai");
    QVERIFY(child<QCheckBox>("Checktendoituong")->isChecked());
    QCOMPARE(m_w->rows().recordCount(), 0);
    click("cmdAdd");
    type("Mloaidoituong", "Khách hàng");
    type("Mtendoituong", "Người mới");
    // Clashes with 'an' of party 1, which the filter hides. A check over the shown rows would miss
    // it, and so would one that minds case.
    type("Mchutat", "AN");
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts.at(0).contains("'Nguyễn An'"));
    // A refused save stays in adding, and the table still holds the three seeded rows.
    QCOMPARE(m_w->mode(), QString("nap"));
    QCOMPARE(app().DulieuHTTK.scalar("select count(*) from doituong").toInt(), 3);
}

// Chonthamkhao does not return until its window closes. The zero timer is therefore queued first
// and fires inside the window's own event loop, where the picker is the active modal widget.
// Capturing by reference holds because the locals outlive that loop.
void TestFrmDoituong::pick(const QString &scope, const Dieukien &c, const std::function<void(FrmDoituong *)> &act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<FrmDoituong *>(QApplication::activeModalWidget());
        QVERIFY(w);
        acted = true;
        act(w);
        // Closes the picker if the action left it open; otherwise Chonthamkhao would keep waiting.
        // A failed check inside act returns to this point too.
        if (w->isVisible())
            w->done(0);
    });
    Chonthamkhao("Bangdoituong", scope, c, {}, {}, nullptr, nullptr);
    // Catches the case where no picker came up and the action did not run.
    QVERIFY(acted);
}

void TestFrmDoituong::pickFromTheCatalog()
{
    // The condition keeps the parties whose name contains 'bình', so Trần Bình is the current row
    // at once.
    pick("bangthamkhao", Dieukien::chua("tendoituong", "bình"), [](FrmDoituong *w) {
        QCOMPARE(w->rows().value("tendoituong").toString(), QString("Trần Bình"));
        QVERIFY(userkeys::clickInto(w->findChild<QTableView *>("DBGrid1")));
        QVERIFY(userkeys::press(Qt::Key_Return));
        QVERIFY(!w->isVisible());
    });
    // Enter on the list hands back the name in Ketqua1 and the unit in Ketqua2.
    QCOMPARE(forms().Ketqua1, QString("Trần Bình"));
    QCOMPARE(forms().Ketqua2, QString("Phòng B"));
    // Closed without a choice: the marker stays.
    pick("bangthamkhao", {}, [](FrmDoituong *w) { QVERIFY(userkeys::pressButton(w->findChild<QPushButton *>("cmdclose"))); });
    // The first pick left 'Trần Bình' here, so finding the marker shows that the second call set
    // it anew.
    QCOMPARE(forms().Ketqua1, QString("frmthamkhaodat"));
}

void TestFrmDoituong::menuEditorAnswersNoPick()
{
    // The marker is set by hand, as no pick call runs here. Enter on the list, which would choose
    // in the picker, must leave both it and the window alone.
    forms().Ketqua1 = "frmthamkhaodat";
    openMenuEditor();
    QVERIFY(userkeys::clickInto(child<QTableView>("DBGrid1")));
    QVERIFY(userkeys::press(Qt::Key_Return));
    QVERIFY(m_w->isVisible());
    QCOMPARE(forms().Ketqua1, QString("frmthamkhaodat"));
}

void TestFrmDoituong::usedNamesListAndRelink()
{
    Database &tc = app().DulieuTCCD;
    // One name matches a party except for case and comes with a unit the catalogue does not have;
    // the other is not in the catalogue.
    QVERIFY(DataSetFixture::run(tc, "insert into chitietct (id, tendoituongno, tenphongbanno, tendoituongco) values "
                                    "(1, 'trần bình', 'Phòng X', 'Khách lạ')"));
    pick("dadung", {}, [&](FrmDoituong *w) {
        QVERIFY(w->usedKind());
        QVERIFY(!w->findChild<QPushButton *>("cmdAdd")->isVisible());
        // Types are blank rather than null before relinking: a null would make the whole joined
        // value null, and group_concat would drop the row.
        QCOMPARE(all(app().DulieuHTTK, "select Tendoituong||'/'||Loaidoituong as v from qrdoituong1 order by 1"),
                 QString("Khách lạ/|trần bình/"));
        auto *relink = w->findChild<QPushButton *>("CmdCapnhatdanhsach");
        QVERIFY(relink->isVisible());
        QVERIFY(userkeys::pressButton(relink));
        // 'trần bình' is linked to party 2 despite its case and its differing unit, while the
        // unknown name gets 0.
        QCOMPARE(all(tc, "select iddoituongno||'/'||iddoituongco as v from chitietct"), QString("2/0"));
        QCOMPARE(w->rows().recordCount(), 2);
        w->rows().moveLast();
        QCOMPARE(w->rows().value("Loaidoituong").toString(), QString("Khách hàng"));
    });
}

void TestFrmDoituong::printsTheCatalog()
{
    // QFile::copy does not overwrite, so the template must not yet be in the program folder of the
    // test data.
    QVERIFY(QFile::copy(DUMARET_SOURCE_DIR "/report/brdoituong.rpt",
                        app().Thumucchuongtrinh + "/report/brdoituong.rpt"));
    ReportControl rc;
    prepareListReport(rc, "brdoituong", app().DulieuHTTK,
                      "select * from doituong order by loaidoituong, tenphongban, matt");
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    const QString text = pages.pageText(0);
    QVERIFY(text.contains("Khách hàng"));
    QVERIFY(text.contains("Nguyễn An"));
    QVERIFY(text.contains("Trần Bình"));
    // A missing template is told, not passed over.
    QVERIFY(QFile::remove(app().Thumucchuongtrinh + "/report/brdoituong.rpt"));
    // Cleared so that the count below covers this one print call.
    m_messages->texts.clear();
    QVERIFY(!printList("brdoituong", app().DulieuHTTK, "select * from doituong"));
    QCOMPARE(m_messages->texts.size(), 1);
}

// Enter in an entry box goes on to the next one in viewing too; in the
// name box it searches there.
void TestFrmDoituong::enterGoesOnInViewing_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("unit") << "Mphongban" << "Mloaidoituong";
    QTest::newRow("type") << "Mloaidoituong" << "Mtendoituong";
    QTest::newRow("name searches") << "Mtendoituong" << "DBGrid1";
}

void TestFrmDoituong::enterGoesOnInViewing()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    openMenuEditor();
    QVERIFY(m_w->mode().isEmpty());
    QVERIFY(userkeys::clickInto(m_w->findChild<QWidget *>(from)));
    QVERIFY(userkeys::press(Qt::Key_Return));
    // Retries for a while, since the focus may move after the key press has returned. Viewing mode
    // has to survive the key, so Enter must not start an edit.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), to);
    QVERIFY(m_w->mode().isEmpty());
}

// Where the keyboard lands after each command and key, from the viewing
// of the first party (Nguyễn An, not used in the data); `party` is the
// party current afterwards (the list holds Nguyễn An, Trần Bình, Lê Cúc).
void TestFrmDoituong::keyboardAfterEachStep_data()
{
    // Steps are parted by blanks and run from left to right. An underscore in a typed text stands
    // for a blank, so type:Công_ty_Z enters 'Công ty Z'. The selected column tells whether the box
    // ends empty, with its whole text selected or with no selection.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("party");
    const QString an = QStringLiteral("Nguyễn An"), binh = QStringLiteral("Trần Bình"), cuc = QStringLiteral("Lê Cúc");
    QTest::newRow("add") << "Alt+N" << "Mtendoituong" << "empty" << an;
    QTest::newRow("cancel add") << "Alt+N Alt+H" << "Mtendoituong" << "all" << an;
    QTest::newRow("edit") << "Alt+S" << "Mphongban" << "all" << an;
    QTest::newRow("cancel edit") << "Alt+S Alt+H" << "Mphongban" << "all" << an;
    QTest::newRow("unchanged save") << "Alt+S Alt+G" << "DBGrid1" << "none" << an;
    QTest::newRow("save of a new party") << "Alt+N type:Công_ty_Z Alt+G" << "DBGrid1" << "none" << "Công ty Z";
    QTest::newRow("save of an edit") << "Alt+S Enter Enter type:Nguyễn_An_B Alt+G" << "DBGrid1" << "none"
                                     << "Nguyễn An B";
    // Enter arrives in the type box with its text selected, so Delete empties it and the save is
    // refused.
    QTest::newRow("save without a type") << "Alt+S Enter Delete Alt+G" << "Mtendoituong" << "all" << an;
    QTest::newRow("edit, Enter to type") << "Alt+S Enter" << "Mloaidoituong" << "all" << an;
    QTest::newRow("edit, Enter to name") << "Alt+S Enter Enter" << "Mtendoituong" << "all" << an;
    QTest::newRow("edit, Enter to abbreviation") << "Alt+S Enter Enter Enter" << "Mchutat" << "none" << an;
    QTest::newRow("edit, Enter to save") << "Alt+S Enter Enter Enter type:ng Enter" << "cmdUpdate" << "none" << an;
    // "an" ends the name "Nguyễn An": refused on leaving, emptied, kept.
    QTest::newRow("edit, Enter past a refused abbreviation") << "Alt+S Enter Enter Enter Enter" << "Mchutat"
                                                             << "empty" << an;
    // Here the underscore puts a blank inside the abbreviation 'c z'; the box is emptied and keeps
    // the keyboard.
    QTest::newRow("abbreviation with a blank") << "Alt+N type:Công_ty_Z Enter type:c_z Enter" << "Mchutat"
                                               << "empty" << an;
    QTest::newRow("abbreviation taken") << "Alt+N type:Công_ty_Z Enter type:an Alt+G" << "Mchutat" << "all" << an;
    QTest::newRow("delete") << "Alt+X" << "Mtendoituong" << "all" << binh;
    // Cancelling the edit leaves the keyboard in the unit box. Two Enters lead on to the name box,
    // where the typed text replaces the selected name and Enter searches for it.
    QTest::newRow("search") << "Alt+S Alt+H Enter Enter type:Bình Enter" << "DBGrid1" << "none" << binh;
    QTest::newRow("F3 without a search") << "F3" << "DBGrid1" << "none" << an;
    // 'n' occurs in Nguyễn An and Trần Bình but not in Lê Cúc. Enter finds the first, F3 the
    // second, and a further F3 stays there.
    QTest::newRow("search, F3 to the next") << "click:Mtendoituong type:n Enter F3" << "DBGrid1" << "none" << binh;
    QTest::newRow("F3 past the last match") << "click:Mtendoituong type:n Enter F3 F3" << "DBGrid1" << "none"
                                            << binh;
    QTest::newRow("search without a match") << "click:Mtendoituong type:zz Enter" << "DBGrid1" << "none" << an;
    QTest::newRow("F3 while adding") << "click:Mtendoituong type:n Enter Alt+N F3" << "Mtendoituong" << "empty"
                                     << an;
    QTest::newRow("name filter, Enter") << "click:Txtchontendoituong type:bình Enter" << "DBGrid1" << "none" << binh;
    // The three parties share this type, so the filter hides none and the first stays current.
    QTest::newRow("type filter, Enter") << "click:DBComboloaidoituongdanhap type:khách Enter" << "DBGrid1" << "none"
                                        << an;
    QTest::newRow("unit filter, Enter") << "click:DBCombophongbandanhap type:phòng_c Enter" << "DBGrid1" << "none"
                                        << cuc;
    QTest::newRow("unit filter picked") << "click:DBCombophongbandanhap Alt+Down Home Down Enter" << "DBGrid1"
                                        << "none" << binh;
    // Clicking into the filter box selects its text, so Delete clears it. Enter then brings the
    // whole list back with the first party current.
    QTest::newRow("filter emptied, Enter")
        << "click:Txtchontendoituong type:bình Enter click:Txtchontendoituong Delete Enter" << "DBGrid1" << "none"
        << an;
    QTest::newRow("filter box entered") << "click:Txtchontendoituong type:bình Enter click:Txtchontendoituong"
                                        << "Txtchontendoituong" << "all" << binh;
    QTest::newRow("unit picked while editing") << "Alt+S click:DBCombophongban Home Down Enter"
                                               << "Mtendoituong" << "all" << an;
    QTest::newRow("type picked while adding") << "Alt+N click:DBComboloaidoituong Home Enter"
                                              << "Mtendoituong" << "empty" << an;
    QTest::newRow("edit on an empty list") << "click:Txtchontendoituong type:không_có Enter Alt+S" << "Mtendoituong"
                                           << "empty" << "";
}

void TestFrmDoituong::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    QFETCH(QString, party);
    // The search condition is shared by the whole program. Without this reset a search from an
    // earlier row would still be there for the row that presses F3 without one.
    Dieukientim() = Dieukien();
    openMenuEditor();
    QVERIFY(userkeys::clickInto(m_w->findChild<QWidget *>("DBGrid1")));
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
    // A list without rows has no current value to read, so the party then counts as blank, as the
    // last data row expects.
    const bool onRow = m_w->rows().recordCount() > 0 && !m_w->rows().bof() && !m_w->rows().eof();
    QCOMPARE(onRow ? m_w->rows().value("tendoituong").toString() : QString(), party);
}

// The pick list closed from the keyboard is hidden with the keyboard on its
// list, where it is when the next pick shows it.
void TestFrmDoituong::closingThePickList_data()
{
    QTest::addColumn<QString>("steps");
    QTest::newRow("Esc") << "click:Mtendoituong Esc";
    QTest::newRow("close button") << "click:Txtchontendoituong Alt+K";
}

void TestFrmDoituong::closingThePickList()
{
    QFETCH(QString, steps);
    pick("bangthamkhao", {}, [&](FrmDoituong *w) {
        QVERIFY(userkeys::activate(w));
        QString error;
        QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
        QVERIFY(!w->isVisible());
        // A hidden window still remembers its focus widget, so this can be checked after closing.
        // The steps moved the keyboard off the list, hence closing has to put it back.
        QCOMPARE(w->focusWidget(), w->findChild<QWidget *>("DBGrid1"));
    });
    QCOMPARE(forms().Ketqua1, QString("frmthamkhaodat"));
    // The action leaves the picker open on purpose of looking at its focus; pick closes it
    // afterwards.
    pick("bangthamkhao", {}, [&](FrmDoituong *) {
        QString error;
        QVERIFY2(focussteps::reached("DBGrid1", "none", &error), qPrintable(error));
    });
}

QTEST_MAIN(TestFrmDoituong)
#include "tst_frmdoituong.moc"
