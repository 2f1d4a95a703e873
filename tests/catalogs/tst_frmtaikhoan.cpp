/*
 * Drives the account editor window through key presses, typing and clicks, and checks what ends up
 * in the database, the recorded messages, the mode and the keyboard focus. init() gives each test
 * its own data set and message recorder, open() then loads one table into an active window, and
 * cleanup() takes everything down. The same boxes serve taikhoan, loaits and loaivattu, because
 * the selects for the last two rename their columns to Mataikhoan and Tentaikhoan. Rows that a
 * test inserts itself go into the table before open(), so that the list is read with them.
 */
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "UserKeys.h"

#include "catalogs/ui/FrmTaikhoan.h"
#include "session/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The chart-of-accounts editor driven through its boxes and buttons.
class TestFrmTaikhoan : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void groupSettingsAndLeafFlags();
    void editStartsFromTheRow_data();
    void editStartsFromTheRow();
    void duplicateCodeIsRefused();
    void categoryRateAndAbbreviation();
    void cancelledAddShowsTwoDecimals_data();
    void cancelledAddShowsTwoDecimals();
    void f3GoesToTheNextRowInTheGrid();
    void gridHeadingsAreTheCaptions_data();
    void gridHeadingsAreTheCaptions();
    void altLettersOfNoCommandTypeNothing();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    // The helpers below check with QVERIFY or QCOMPARE, which on failure by default return from
    // the helper and not from the calling test. The test is marked as failed but its next
    // statements still run.
    void open(const QString &table, const QString &source);
    void find(const QString &code);
    // Looks the widget up by object name anywhere below the window. The result is null when the
    // name or the type T does not match, so both have to agree with the form.
    template <class T> T *child(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    void click(const char *name) { QVERIFY(userkeys::pressButton(child<QPushButton>(name))); }
    void type(const char *box, const QString &text) { QVERIFY(userkeys::typeInto(child<QLineEdit>(box), text)); }
    void tick(const char *name) { QVERIFY(userkeys::setTicked(child<QCheckBox>(name), true)); }
    QString flag(const QString &code);
    std::unique_ptr<DataSetFixture> m_set;
    std::unique_ptr<MessageRecorder> m_messages;
    // Becomes null by itself if the window is destroyed before cleanup(), which makes the delete
    // there harmless in that case.
    QPointer<FrmTaikhoan> m_w;
};

void TestFrmTaikhoan::init()
{
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    m_messages = std::make_unique<MessageRecorder>();
}

void TestFrmTaikhoan::cleanup()
{
    // The window goes first, while the database it was opened on and the message recorder still
    // exist.
    delete m_w;
    m_messages.reset();
    m_set.reset();
}

void TestFrmTaikhoan::open(const QString &table, const QString &source)
{
    m_w = new FrmTaikhoan;
    // The list is chosen before kind() is read in the next statement to find the table that saves
    // go to.
    m_w->setList(table);
    QVERIFY(m_w->openList(app().DulieuHTTK, codeListStoreTable(m_w->kind()), app().DulieuHTTK, source));
    QVERIFY(userkeys::activate(m_w));
}

// Searches as a user does: the code goes into the code box and Enter is pressed with the focus
// still there. The check on the current row makes a search that stops on another account fail
// here, not in a later step.
void TestFrmTaikhoan::find(const QString &code)
{
    type("Mmataikhoan", code);
    QVERIFY(userkeys::press(Qt::Key_Return));
    QCOMPARE(m_w->rows().value("Mataikhoan").toString(), code);
}

// Reads the leaf flag from the database and not from the window, so it tells what has really been
// written: "CT" for an account without children, "K" for a parent.
QString TestFrmTaikhoan::flag(const QString &code)
{
    return app().DulieuHTTK.scalar("SELECT lachitiet FROM taikhoan WHERE mataikhoan = ?", {code}).toString();
}

// One long session in a single window: edit, add, delete, close. The order matters, since the
// account added under 1111 takes over flags set by the edit, and the leaf flags are compared
// before and after the close.
void TestFrmTaikhoan::groupSettingsAndLeafFlags()
{
    open("taikhoan", "select * from taikhoan order by mataikhoan");
    find("1111");
    click("cmdsua");
    type("Msonhom", "4");
    type("Mchutat", "5");
    tick("Checkphongban");
    tick("Checkdoituong");
    click("cmdUpdate");
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('|')));
    // Only 1111 was edited, yet 111, 1112 and 1113 must carry the same settings. "4.05-1-10" reads
    // as chuyensodu 4.0, chutat 5, phongban -1, doituong -1, nganhang 0, so a ticked box is stored
    // as -1. The inner select fixes the order for group_concat. A NULL in one of the columns would
    // make that row's text NULL and drop it from the result, which fails the comparison too.
    QCOMPARE(app().DulieuHTTK.scalar("SELECT group_concat(mataikhoan || ':' || chuyensodu || chutat || phongban || "
                                     "doituong || nganhang, ' ') FROM (SELECT * FROM taikhoan WHERE mataikhoan "
                                     "LIKE '111%' ORDER BY mataikhoan)")
                 .toString(),
             QString("111:4.05-1-10 1111:4.05-1-10 1112:4.05-1-10 1113:4.05-1-10"));
    QCOMPARE(flag("112"), QString("K"));

    // A new account under 1111 keeps its ticked flags; the leaf flags follow at close.
    click("cmdAdd");
    // Adding starts with the code of the current row in the box, so a new account can be made by
    // extending its parent's code.
    QCOMPARE(child<QLineEdit>("Mmataikhoan")->text(), QString("1111"));
    type("Mmataikhoan", "11111");
    type("Mtentaikhoan", "Tiền Việt Nam tại quỹ");
    tick("Checknganhang");
    click("cmdUpdate");
    // phongban is -1 although this add ticked just Checknganhang: the flag came from the settings
    // given to 1111 above. The final C is cothesua, the mark of an account the user may change.
    QCOMPARE(app().DulieuHTTK.scalar("SELECT phongban || nganhang || cothesua FROM taikhoan WHERE mataikhoan = '11111'")
                 .toString(),
             QString("-1-1C"));
    // 1111 has a child by now but is still marked as a leaf, because saving leaves the flags
    // alone. The same query gives "K" after cmdclose.
    QCOMPARE(flag("1111"), QString("CT"));
    // Deleting 1121 stamps nothing; closing recomputes 112 as a parent still.
    const QVariant stamp = app().DulieuHTTK.scalar("SELECT solanupdate FROM thongtinchung");
    find("1121");
    click("cmdDelete");
    // The stamp was read after both saves and just before the delete, so equality speaks for the
    // delete alone.
    QCOMPARE(app().DulieuHTTK.scalar("SELECT solanupdate FROM thongtinchung"), stamp);
    // The deletion is still known to the window as a change of the list, even though the stamp did
    // not move.
    QVERIFY(m_w->listChanged());
    click("cmdclose");
    QCOMPARE(flag("1111"), QString("K"));
    QCOMPARE(flag("11111"), QString("CT"));
    QCOMPARE(flag("112"), QString("K"));
}

// A code typed into the search box without Enter is not what "&Sửa" edits:
// the edit starts from the row, and a box locked in editing keeps its value.
void TestFrmTaikhoan::editStartsFromTheRow_data()
{
    QTest::addColumn<QString>("code");
    // Must be a code that no account has, since the test ends by counting the rows with that code
    // and expects none.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    // Whether the code box is read-only while editing: so for the built-in account, not for the
    // user's own.
    QTest::addColumn<bool>("locked");
    QTest::newRow("built-in 005") << "005" << "9" << "Dụng cụ lâu bền đang sử dụng" << true;
    QTest::newRow("user's 9991") << "9991" << "8" << "Tài khoản riêng" << false;
}

void TestFrmTaikhoan::editStartsFromTheRow()
{
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, locked);
    // Inserted before open() so that the list contains it. cothesua 'C' is what leaves its code
    // box open for editing, and chuyensodu starts at 3 so that the 2 saved below is a visible
    // change.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, chuyensodu, "
                                                  "lachitiet, cothesua) VALUES ('9991', 'Tài khoản riêng', 3, 'CT', 'C')"));
    open("taikhoan", "select * from taikhoan order by mataikhoan");
    find(code);
    type("Mmataikhoan", typed);   // a search never finished with Enter
    QVERIFY(userkeys::alt('S'));
    QCOMPARE(m_w->mode(), QString("sua"));
    // The box held the unfinished search text a moment ago. Had the edit kept it, saving the
    // unlocked row 9991 would have renamed the account to 8.
    QCOMPARE(child<QLineEdit>("Mmataikhoan")->text(), code);
    QCOMPARE(child<QLineEdit>("Mmataikhoan")->isReadOnly(), locked);
    type("Msonhom", "2");
    QVERIFY(userkeys::alt('G'));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('|')));
    // An empty mode means plain viewing; "sua" is editing and "nap" is adding.
    QCOMPARE(m_w->mode(), QString());
    // The name has to come through unchanged while the group goes to 2. The column yields a real
    // number, hence "2.0" and not "2".
    QCOMPARE(app().DulieuHTTK.scalar("SELECT tentaikhoan || ':' || chuyensodu FROM taikhoan WHERE mataikhoan = ?",
                                     {code}).toString(),
             name + ":2.0");
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM taikhoan WHERE mataikhoan = ?", {typed}).toInt(), 0);
}

void TestFrmTaikhoan::duplicateCodeIsRefused()
{
    open("taikhoan", "select * from taikhoan order by mataikhoan");
    click("cmdAdd");
    type("Mmataikhoan", "1111");
    type("Mtentaikhoan", "Trùng");
    click("cmdUpdate");
    // value(0) gives an empty string when no message was recorded, so a missing message shows up
    // as a failed comparison and not as an index out of range.
    QCOMPARE(m_messages->texts.value(0),
             QString("Mã tài khoản  '1111'  đã dùng cho   'Tiền Việt Nam' .\r\nCần phải dùng Mã tài khoản khác!"));
    // A refused save stays in adding mode with the boxes filled, which is why the next attempt
    // needs no second click on cmdAdd.
    QCOMPARE(m_w->mode(), QString("nap"));
    type("Mmataikhoan", "");
    click("cmdUpdate");
    // Just the code is empty here, the name still being "Trùng", but the message lists both
    // required boxes.
    QCOMPARE(m_messages->texts.value(1),
             QString("Phải điền nội dung ở các ô Tên tài khoản,Mã tài khoản, không được để ô trắng !"));
}

void TestFrmTaikhoan::categoryRateAndAbbreviation()
{
    // The aliases decide which box shows which column: strtylehaomon arrives as chuyensodu and so
    // is edited in Msonhom, the box that holds the group for accounts.
    open("loaits", "select id, Chutat, lachitiet, cothesua, maloaits as Mataikhoan, tenloaits as Tentaikhoan, "
                   "strtylehaomon as chuyensodu,tylehaomon, Donvitinh from loaits order by maloaits");
    // isVisibleTo() asks whether the button is hidden within the window, whatever the state of the
    // window itself on the screen.
    QVERIFY(child<QPushButton>("cmdtylehaomon")->isVisibleTo(m_w));
    click("cmdAdd");
    type("Mmataikhoan", "211");
    type("Mtentaikhoan", "Nhà cửa");
    type("Msonhom", "12,5");
    type("Mchutat", "NC");
    click("cmdUpdate");
    // The rate is stored twice: as the text typed, with its decimal comma, and as a number a
    // thousand times larger, 12.5 * 1000 = 12500. No WHERE is needed because this is the table's
    // one row so far.
    QCOMPARE(app().DulieuHTTK.scalar("SELECT strtylehaomon || ':' || tylehaomon FROM loaits").toString(),
             QString("12,5:12500"));
    QCOMPARE(child<QLineEdit>("Msonhom")->text(), QString("12,5"));
    click("cmdAdd");
    type("Mmataikhoan", "212");
    type("Mtentaikhoan", "Vật kiến trúc");
    // Abbreviations are compared without regard to case, so "nc" clashes with the stored "NC", and
    // the message quotes the stored spelling.
    type("Mchutat", "nc");
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.value(0), QString("Chữ tắt 'NC'  đã dùng cho 'Nhà cửa' .\r\nCần phải dùng chữ tắt khác!"));
    type("Mchutat", "");
    click("cmdUpdate");
    // Still the one earlier message: an empty abbreviation is accepted and does not count as a
    // duplicate. The save completes the add that was refused before.
    QCOMPARE(m_messages->texts.size(), 1);
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM loaits").toInt(), 2);
}

// After "&Huỷ nạp" a rate with a fraction shows exactly two decimals.
void TestFrmTaikhoan::cancelledAddShowsTwoDecimals_data()
{
    // The stored text, what the box shows on opening, and what it shows once an add was cancelled.
    // 12,5 gains a digit and becomes 12,50, 6,25 has its two decimals already, and the whole
    // number 10 gets none.
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("viewed");
    QTest::addColumn<QString>("cancelled");
    QTest::newRow("fraction") << "12,5" << "12,5" << "12,50";
    QTest::newRow("two decimals") << "6,25" << "6,25" << "6,25";
    QTest::newRow("whole") << "10" << "10" << "10";
}

void TestFrmTaikhoan::cancelledAddShowsTwoDecimals()
{
    QFETCH(QString, rate);
    QFETCH(QString, viewed);
    QFETCH(QString, cancelled);
    // tylehaomon is 0 on purpose of the check: the rate first viewed can then come just from the
    // text column.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, "
                                                  "tylehaomon, cothesua) VALUES ('211', 'Nhà cửa', ?, 0, 'C')",
                                {rate}));
    open("loaits", "select id, Chutat, lachitiet, cothesua, maloaits as Mataikhoan, tenloaits as Tentaikhoan, "
                   "strtylehaomon as chuyensodu,tylehaomon, Donvitinh from loaits order by maloaits");
    QCOMPARE(child<QLineEdit>("Msonhom")->text(), viewed);
    click("cmdAdd");
    // cmdAdd both starts and cancels an add. The caption shows that the first click did start one,
    // so the second click is the cancel.
    QCOMPARE(child<QPushButton>("cmdAdd")->text(), QString("&Huỷ nạp"));
    click("cmdAdd");
    QCOMPARE(m_w->mode(), QString());
    QCOMPARE(child<QLineEdit>("Msonhom")->text(), cancelled);
    QCOMPARE(child<QLineEdit>("Mmataikhoan")->text(), QString("211"));
}

// F3 goes on with the search from the row after the current one and
// gives the focus to the grid, as Enter does.
void TestFrmTaikhoan::f3GoesToTheNextRowInTheGrid()
{
    open("taikhoan", "select * from taikhoan order by mataikhoan");
    find("111");
    // Fetched as a plain QWidget because QCOMPARE needs the same pointer type as focusWidget()
    // returns.
    auto *grid = child<QWidget>("DBGrid1");
    // Waits for the focus by running the event loop, as it may reach the grid after the key press
    // has returned.
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    // Takes the focus out of the grid again; without this the last check would hold even if F3
    // left the focus alone.
    QVERIFY(userkeys::clickInto(child<QLineEdit>("Mmataikhoan")));
    QVERIFY(userkeys::press(Qt::Key_F3));
    // In code order 1111 follows 111 and also begins with it, so the repeated search stops there.
    QCOMPARE(m_w->rows().value("Mataikhoan").toString(), QString("1111"));
    QCOMPARE(QApplication::focusWidget(), grid);
}

// The grid's columns are headed by the window's own captions of the list's
// kind; a column the kind has no box for is not shown.
void TestFrmTaikhoan::gridHeadingsAreTheCaptions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("source");
    // Expected captions in the order of the model's columns, hidden ones left out. The name comes
    // before the code although the asset select lists them the other way round, so the order is
    // not that of the select.
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("accounts") << "taikhoan" << "select * from taikhoan order by mataikhoan"
                              << QStringList{"Tên tài khoản", "Mã tài khoản", "Chuyển số dư", "Bảng C.đối TK"};
    QTest::newRow("asset categories")
        << "loaits"
        << "select id, Chutat, lachitiet, cothesua, maloaits as Mataikhoan, tenloaits as Tentaikhoan, "
           "strtylehaomon as chuyensodu,tylehaomon, Donvitinh from loaits order by maloaits"
        << QStringList{"Tên tài sản cố định", "Mã TSCĐ", "Hao mòn", "Chữ tắt", "Đơn vị tính"};
    QTest::newRow("materials") << "loaivattu"
                               << "select id, Chutat, lachitiet, cothesua, mavt as Mataikhoan, tenvt as Tentaikhoan, "
                                  "Donvitinh from loaivattu order by mavt"
                               << QStringList{"Tên, quy cách, chất lượng vật tư HH", "Mã vật tư, HH", "Chữ tắt",
                                              "Đơn vị tính"};
}

void TestFrmTaikhoan::gridHeadingsAreTheCaptions()
{
    QFETCH(QString, table);
    QFETCH(QString, source);
    QFETCH(QStringList, headings);
    open(table, source);
    auto *grid = child<QTableView>("DBGrid1");
    QStringList shown;
    // Goes by the model's column index, so the comparison does not depend on where a column has
    // been moved on the screen.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            shown << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, headings);
}

// While adding, Alt+N ("Nhập mới" is off) and Alt+K (no command) type
// nothing into the selected code.
void TestFrmTaikhoan::altLettersOfNoCommandTypeNothing()
{
    open("taikhoan", "select * from taikhoan order by mataikhoan");
    click("cmdAdd");
    const QString mode = m_w->mode();
    type("Mmataikhoan", "1111");
    auto *code = child<QLineEdit>("Mmataikhoan");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(code));
    // With the whole code selected, a letter that got through as text would replace "1111" and not
    // merely add to it, which the comparison below would catch.
    QVERIFY(userkeys::press(Qt::Key_A, Qt::ControlModifier));
    QVERIFY(userkeys::press(Qt::Key_N, Qt::AltModifier));
    QVERIFY(userkeys::press(Qt::Key_K, Qt::AltModifier));
    QCOMPARE(code->text(), QString("1111"));
    QCOMPARE(m_w->mode(), mode);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(code));
}

// Where the keyboard lands after each command and key of the chart of
// accounts, from the list standing on account 1111.
void TestFrmTaikhoan::keyboardAfterEachStep_data()
{
    // The keys and clicks to perform, the box that must then hold the focus, and how much of its
    // text must be selected.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::newRow("add") << "Alt+N" << "Mtentaikhoan" << "empty";
    QTest::newRow("cancel add") << "Alt+N Alt+H" << "Mtentaikhoan" << "all";
    QTest::newRow("edit") << "Alt+S" << "Mtentaikhoan" << "all";
    QTest::newRow("cancel edit") << "Alt+S Alt+H" << "Mtentaikhoan" << "all";
    QTest::newRow("unchanged save") << "Alt+S Alt+G" << "Mtentaikhoan" << "all";
    // The name is the box found empty, so the refused save puts the keyboard there.
    QTest::newRow("save without a name") << "Alt+N Alt+G" << "Mtentaikhoan" << "empty";
    // The code is left as the add proposes it, 1111 from the current row. That account exists, so
    // the save is refused and the keyboard goes to the code, selected for overtyping.
    QTest::newRow("code taken") << "Alt+N type:Quỹ_mới Alt+G" << "Mmataikhoan" << "all";
    QTest::newRow("search by the code") << "Alt+N Alt+H click:Mmataikhoan Ctrl+A type:112 Enter" << "DBGrid1"
                                        << "none";
    QTest::newRow("code box entered") << "Alt+N Alt+H click:Mtentaikhoan Tab" << "Mmataikhoan" << "all";
    // Ctrl+A selects the proposed code so that 1119 replaces it. The delete case repeats these
    // steps and then removes the account just saved.
    QTest::newRow("save of a new account") << "Alt+N type:Quỹ_mới click:Mmataikhoan Ctrl+A type:1119 Alt+G"
                                           << "Mtentaikhoan" << "all";
    QTest::newRow("delete") << "Alt+N type:Quỹ_mới click:Mmataikhoan Ctrl+A type:1119 Alt+G Alt+X"
                            << "Mtentaikhoan" << "all";
}

void TestFrmTaikhoan::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    open("taikhoan", "select * from taikhoan order by mataikhoan");
    // Gives all cases the same start: account 1111 current, reached by a search with Enter.
    find("1111");
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

// The window needs a full QApplication, which QTEST_MAIN creates when widgets are in use. The moc
// file is included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestFrmTaikhoan)
#include "tst_frmtaikhoan.moc"
