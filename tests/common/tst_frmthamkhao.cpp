/*
 * Drives the pick-list window and the calculator, both of class FrmThamkhao, through key presses,
 * clicks and direct calls. A pick-list case gets a filled data set and a caller window with named
 * boxes from init(), then goes through pick(), which works the modal list from a timer while
 * Chonthamkhao blocks. The choice is read back from forms() and from the caller's boxes and grid.
 * Calculator cases skip that setup and use the window from taoBangtinh(), fed by Momaytinh() or
 * Copymomaytinh(). Since forms() and the clipboard outlive a single case, a case first sets the
 * values there that its checks depend on.
 */
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "common/FormState.h"

#include "common/Dsthamkhao.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/FrmThamkhao.h"
#include "common/ui/Maytinh.h"
#include "session/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <functional>

// Qt Test pairs a slot ending in _data with the slot of the same name without the suffix and runs
// init() and cleanup() around each data row, so pick-list cases get a new data set per row.
class TestFrmThamkhao : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickPositionsFindsNextAndWritesBack();
    void escapeChoosesNothingAndKeepsThePosition();
    void leafRefusalInTheWindow();
    void assetsInUseFromTheWindow();
    void listsKeepTheirSize_data();
    void listsKeepTheirSize();
    void keepOnScreen_data();
    void keepOnScreen();
    void listOpensWhereTheLastClosed();
    void calculatorValues_data();
    void calculatorValues();
    void calculatorButtonsAndStore();
    void calculatorDoubleClickTakesTheNumber_data();
    void calculatorDoubleClickTakesTheNumber();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    // Runs the pick and acts on the modal window while it shows.
    static void pick(const QString &key, const QString &scope, const Dieukien &c, QWidget *caller, QWidget *target,
                     const std::function<void(FrmThamkhao *)> &act);
    // Both pointers stay null in the calculator cases, where init() returns early; those cases
    // must not use them.
    DataSetFixture *m_set = nullptr;
    QWidget *m_caller = nullptr;
};

// Rows every case starts from.
static bool fill()
{
    // The && chain stops at the first statement that fails and hands false to DataSetFixture.
    // Several cases count on these exact rows: 111, 5111 and 5112 in that order, one group (TH)
    // and one detail (CT) asset type, a single material that is a group, and two assets of which
    // one number contains 12.
    AppState &s = app();
    auto run = [](Database &db, const QString &sql) { return DataSetFixture::run(db, sql); };
    // The test's own chart in place of the shipped one.
    return run(s.DulieuHTTK, "DELETE FROM taikhoan")
        && run(s.DulieuHTTK, "INSERT INTO taikhoan (mataikhoan, tentaikhoan) VALUES "
                             "('111', 'Tiền mặt'), ('5111', 'Thu A'), ('5112', 'Thu B')")
        && run(s.DulieuHTTK, "INSERT INTO loaits (maloaits, tenloaits, donvitinh, lachitiet) VALUES "
                             "('1', 'Nhà cửa', '', 'TH'), ('101', 'Nhà làm việc', 'cái', 'CT')")
        && run(s.DulieuHTTK, "INSERT INTO loaivattu (mavt, tenvt, lachitiet) VALUES ('1', 'Văn phòng phẩm', 'TH')")
        && run(s.DulieuVTTS, "INSERT INTO TSCD (sohieuts, tents, soluong, tenphongban) VALUES "
                             "('0012', 'Máy tính', 1, 'Phòng 1'), ('0003', 'Ô tô', 2, 'Ban B')")
        && run(s.DulieuHTTK, "INSERT INTO nganhang (tennganhang, tentaikhoannganhang, sohieutaikhoannganhang) "
                             "VALUES ('Ngân hàng Nông nghiệp Hà Nội', "
                             "'CĐCS Trường Tiểu học A', '1500201234567890')")
        && run(s.DulieuHTTK, "INSERT INTO loaitien (loaitien, chutat, Tygia, Stygia, matt) "
                             "VALUES ('Đô la Mỹ', 'usd', 23500000, '23.500', 99)");
}

void TestFrmThamkhao::init()
{
    // The decision rests on the slot's name. A new case that needs the data set or m_caller must
    // not have a name beginning with "calculator", and a calculator case without that prefix would
    // pay for a data set it does not read.
    const QByteArray test = QTest::currentTestFunction();
    if (test.startsWith("calculator"))
        return;   // the calculator reads no data set
    m_set = new DataSetFixture(QStringLiteral("dulieu"), fill);
    QVERIFY(m_set->isValid());
    QVERIFY(Mobangthamkhao());
    m_caller = new QWidget;
    // Results are written back by object name, so the window, state box and grid names here are
    // part of the test input, as is the state text "nap". Renaming one changes where a chosen row
    // goes.
    m_caller->setObjectName("frmnap");
    auto *state = new QLineEdit("nap", m_caller);
    state->setObjectName("Txtchedorieng");
    auto *box = new QLineEdit(m_caller);
    box->setObjectName("TxtmucNSCD");
    auto *grid = new QTableView(m_caller);
    grid->setObjectName("DBGridchitietct");
    auto *model = new QStandardItemModel(1, 24, grid);
    grid->setModel(model);
    // The pick writes into the line grid relative to the current cell's line. Column 20 takes the
    // asset type's name and column 21 its code, as leafRefusalInTheWindow() checks.
    grid->setCurrentIndex(model->index(0, 20));
}

void TestFrmThamkhao::cleanup()
{
    // Deleting the caller also deletes its boxes, its grid and the model owned by the grid. After
    // a calculator case both pointers are null, and deleting null does nothing.
    delete m_caller;
    m_caller = nullptr;
    delete m_set;
    m_set = nullptr;
}

// Chonthamkhao does not return until the list is closed, so the action has to be queued
// beforehand. The zero timer fires inside the list's own event loop, finds the list as the active
// modal window and passes it to act. Once the list is gone, control returns here and the caller
// can inspect the results.
void TestFrmThamkhao::pick(const QString &key, const QString &scope, const Dieukien &c, QWidget *caller,
                           QWidget *target, const std::function<void(FrmThamkhao *)> &act)
{
    bool acted = false;
    // Capturing by reference is possible because the timer fires while this function is still
    // waiting in Chonthamkhao, with acted and act alive.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<FrmThamkhao *>(QApplication::activeModalWidget());
        QVERIFY(w);
        acted = true;
        // A failing QVERIFY or QCOMPARE inside act returns from act alone, so the visibility check
        // below still runs and closes the list. Cases that do not close the list themselves rely
        // on it too.
        act(w);
        if (w->isVisible())   // never leave a test hanging
            w->done(0);
    });
    Chonthamkhao(key, scope, c, {}, {}, caller, target);
    // Catches a list that returned without showing a modal window, in which case none of the
    // checks in act would have run.
    QVERIFY(acted);
}

void TestFrmThamkhao::pickPositionsFindsNextAndWritesBack()
{
    auto *caller = new QWidget(m_caller);
    // The window name selects the voucher search behaviour, where a chosen account is added to the
    // box after "; " instead of replacing its text: "111" becomes "111; 5112".
    caller->setObjectName("frmtracuu");
    auto *target = new QLineEdit("111", caller);
    target->setObjectName("Txtmataikhoan");
    // The condition positions the list without filtering it. The prefix 511 matches 5111 in row 1
    // first, and F3 goes on to the next match, 5112 in row 2; account 111 remains as row 0.
    pick("Bangtaikhoan", "bangthamkhao", Dieukien::batdau("mataikhoan", "511"), caller, target, [](FrmThamkhao *w) {
        QCOMPARE(w->windowTitle(), QString("Danh muc tai khoan"));
        QTableView *grid = w->luoi("DBGridtaikhoan");
        QVERIFY(grid->isVisibleTo(w));
        QCOMPARE(grid->currentIndex().data().toString(), QString("Thu A"));
        QTest::keyClick(grid, Qt::Key_F3);
        QCOMPARE(grid->currentIndex().row(), 2);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(forms().Ketqua1, QString("5112"));
    QCOMPARE(target->text(), QString("111; 5112"));
    delete caller;
}

void TestFrmThamkhao::escapeChoosesNothingAndKeepsThePosition()
{
    auto *target = m_caller->findChild<QLineEdit *>("TxtmucNSCD");
    pick("Bangtaikhoan", "bangthamkhao", {}, m_caller, target, [](FrmThamkhao *w) {
        w->move(20, 30);
        w->close();   // the title bar cannot close a pick list
        QVERIFY(w->isVisible());
        QTest::keyClick(w->luoi("DBGridtaikhoan"), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    });
    // This marker in Ketqua1 means that nothing was chosen. Write-back checks for it, so the
    // target box stays empty.
    QCOMPARE(forms().Ketqua1, QString("frmthamkhaodat"));
    QVERIFY(target->text().isEmpty());
    // The position is remembered in twips, 15 to a pixel, while the window reports pixels.
    // Vitritren holds the top edge and Vitritrai the left one.
    QCOMPARE(forms().Vitritren, Cuasothamkhao()->y() * 15);
    QCOMPARE(forms().Vitritrai, Cuasothamkhao()->x() * 15);
}

void TestFrmThamkhao::leafRefusalInTheWindow()
{
    auto *grid = m_caller->findChild<QTableView *>("DBGridchitietct");
    // The condition puts the list on type 1, a group (TH). Enter on a group is refused with a
    // message and the list stays open; a detail type (CT) such as 101 can be chosen.
    pick("BangloaiTS", "bangthamkhao", Dieukien::bang("maloaits", "1"), m_caller, grid, [](FrmThamkhao *w) {
        QTableView *list = w->luoi("DBGridloaits");
        QTest::keyClick(list, Qt::Key_Return);
        auto *message = w->findChild<QPlainTextEdit *>("Txtthongbao");
        QVERIFY(message->isVisible());
        QVERIFY(message->toPlainText().contains("Phải chọn mã chi tiết tài sản !"));
        QVERIFY(w->isVisible());
        QTest::keyClick(list, Qt::Key_Escape);   // first only hides the message
        QVERIFY(!message->isVisible());
        QVERIFY(w->isVisible());
        // Row 1 is type 101, the detail row from fill(). The same Enter that was refused on the
        // group now closes the list.
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(forms().Ketqua1, QString("Nhà làm việc"));
    QCOMPARE(grid->model()->index(0, 20).data().toString(), QString("Nhà làm việc"));
    QCOMPARE(grid->model()->index(0, 21).data().toString(), QString("101"));
    // This flag is set along with the cells when a choice is written into the line grid.
    QCOMPARE(forms().Capnhatluoi, QString("cancapnhatdbgrid"));
}

void TestFrmThamkhao::assetsInUseFromTheWindow()
{
    auto *grid = m_caller->findChild<QTableView *>("DBGridchitietct");
    // The scope "dadung" opens the assets in use in DBGrid1 instead of the asset types in
    // DBGridloaits, although the key is the same.
    pick("BangloaiTS", "dadung", {}, m_caller, grid, [](FrmThamkhao *w) {
        QCOMPARE(w->windowTitle(), QString("Danh muc tai san dang su dung"));
        QTableView *list = w->luoi("DBGrid1");
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->currentIndex().row(), 1);   // on the last asset
        auto *filter = w->findChild<QLineEdit *>("Txtchonloaits");
        // The text alone does not filter; clicking the check box applies it. Of 0012 and 0003,
        // just the first contains 12, so one row remains.
        filter->setText("12");
        w->findChild<QCheckBox *>("Checkloaits")->click();
        QCOMPARE(list->model()->rowCount(), 1);
        QTest::keyClick(list, Qt::Key_Return);
    });
    // For an asset, Ketqua1 holds the marker "TSCD" and the chosen record is left in VTTSdachon.
    // Nothing goes into the line grid, so cell 20 stays empty.
    QCOMPARE(forms().Ketqua1, QString("TSCD"));
    QCOMPARE(forms().VTTSdachon.value("tents").toString(), QString("Máy tính"));
    QVERIFY(grid->model()->index(0, 20).data().toString().isEmpty());
}

void TestFrmThamkhao::listsKeepTheirSize_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("grid");
    QTest::newRow("banks") << "Bangnganhang" << "DBGridnganhang";
    QTest::newRow("currencies") << "Bangloaitien" << "DBGridloaitien";
    QTest::newRow("accounts") << "Bangtaikhoan" << "DBGridtaikhoan";
    QTest::newRow("asset categories") << "BangloaiTS" << "DBGridloaits";
}

// Every pick list opens 6645 by 3345 twips with its grid 6400 twips wide at
// its corner, whole rows high, its columns no wider than the grid.
void TestFrmThamkhao::listsKeepTheirSize()
{
    QFETCH(QString, key);
    QFETCH(QString, grid);
    // No target is needed because nothing is chosen: act leaves the list open and pick() closes
    // it.
    pick(key, "bangthamkhao", {}, m_caller, nullptr, [&](FrmThamkhao *w) {
        QTableView *view = w->luoi(grid);
        QVERIFY(view && view->isVisibleTo(w));
        // At 15 twips to a pixel this is 443 by 223 pixels, the size keepOnScreen() also uses. The
        // grid starts at 4, 6 and is 426 pixels wide, since integer division drops the remainder
        // of 6400 / 15.
        QCOMPARE(w->size(), QSize(6645 / 15, 3345 / 15));
        QCOMPARE(view->geometry().topLeft(), QPoint(60 / 15, 90 / 15));
        QCOMPARE(view->width(), 6400 / 15);
        // The height is a limit and not an exact value, because the grid is cut to whole rows:
        // 2390 / 15 gives 159, plus one pixel of tolerance.
        QVERIFY(view->height() <= 2390 / 15 + 1);
        for (int c = 0; c < view->model()->columnCount(); ++c)
            QVERIFY(view->columnWidth(c) <= view->width());
        QVERIFY(w->rect().contains(view->geometry()));
        auto *close = w->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
        QVERIFY(w->rect().contains(close->geometry()));
        QVERIFY(w->screen()->availableGeometry().contains(w->frameGeometry()));
    });
}

// A remembered position that would put the list off the screen is moved
// back onto it.
void TestFrmThamkhao::keepOnScreen_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("kept");
    const QSize list(443, 223);
    QTest::newRow("on the screen") << QPoint(100, 200) << QPoint(100, 200);
    QTest::newRow("the first list: the corner") << QPoint(0, 0) << QPoint(0, 0);
    // The screen in the test is 1024 by 768. The largest x that keeps a 443 wide list on it is
    // 1024 - 443 = 581, and the largest y is 768 - 223 = 545. The other coordinate is left as it
    // was.
    QTest::newRow("past the right edge") << QPoint(900, 200) << QPoint(581, 200);
    QTest::newRow("past the bottom") << QPoint(100, 700) << QPoint(100, 545);
    QTest::newRow("left of and above the screen") << QPoint(-50, -10) << QPoint(0, 0);
}

void TestFrmThamkhao::keepOnScreen()
{
    QFETCH(QPoint, at);
    QFETCH(QPoint, kept);
    // The leading :: is required, because inside the class the plain name means this test slot and
    // not the free function.
    QCOMPARE(::keepOnScreen(at, QSize(443, 223), QRect(0, 0, 1024, 768)), kept);
}

// The list opens where the last one was closed, whatever box asked for it.
void TestFrmThamkhao::listOpensWhereTheLastClosed()
{
    m_caller->resize(600, 300);
    m_caller->move(150, 120);
    m_caller->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_caller));
    auto *target = m_caller->findChild<QLineEdit *>("TxtmucNSCD");
    // The caller and its box sit well away from the expected spot, so a list placed next to the
    // box would not open at 50, 40.
    target->setGeometry(80, 60, 200, 24);
    // In twips: 750 / 15 = 50 pixels from the left and 600 / 15 = 40 from the top.
    forms().Vitritren = 600;
    forms().Vitritrai = 750;
    QPoint opened;
    pick("BangloaiTS", "bangthamkhao", {}, m_caller, target, [&](FrmThamkhao *w) { opened = w->pos(); });
    QCOMPARE(opened, QPoint(50, 40));
}

void TestFrmThamkhao::calculatorValues_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("result");
    // A point groups thousands, so "2 *1.500" is 2 times 1500. An empty value adds " + " to the
    // expression, and an operator left at the end is ignored when calculating, which is why "12 +
    // " gives 12. A negative value brings its own sign as the operator, a zero value does not open
    // the window, and division by zero shows "S".
    QTest::newRow("toolbar") << "12" << "" << true << "12 + " << "12";
    QTest::newRow("after an operator") << "2 *" << "1.500" << true << "2 *1.500" << "3.000";
    QTest::newRow("negative") << "1.000" << "-300" << true << "1.000-300" << "700";
    QTest::newRow("zero does nothing") << "5" << "0" << false << "5" << "";
    QTest::newRow("empty box, separators dropped") << "" << "1.234.567" << true << "1.234.567" << "1234567";
    QTest::newRow("division by zero") << "4/0" << "" << true << "4/0 + " << "S";
}

void TestFrmThamkhao::calculatorValues()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(bool, shown);
    QFETCH(QString, after);
    QFETCH(QString, result);
    FrmThamkhao *calc = taoBangtinh(nullptr);
    forms().Dangmobangtinh = false;
    auto *expr = calc->findChild<QLineEdit *>("Txttinhtoan");
    expr->setText(box);
    // A known text shows whether Momaytinh touched the clipboard. When the window opens, the value
    // replaces it, even an empty one; when the value is zero, "before" has to survive.
    QApplication::clipboard()->setText("before");
    Momaytinh(value);
    QCOMPARE(calc->isVisible(), shown);
    QCOMPARE(forms().Dangmobangtinh, shown);
    QCOMPARE(expr->text(), after);
    QCOMPARE(QApplication::clipboard()->text(), shown ? value : QString("before"));
    if (!shown)
        return;
    // Enter calculates, shows the result and also copies it, overwriting the value put on the
    // clipboard at opening.
    QTest::keyClick(expr, Qt::Key_Return);
    QCOMPARE(calc->findChild<QLineEdit *>("Txtketqua")->text(), result);
    QCOMPARE(QApplication::clipboard()->text(), result);
    calc->findChild<QPushButton *>("cmdCancel")->click();
    QVERIFY(!calc->isVisible());
    QVERIFY(!forms().Dangmobangtinh);
}

void TestFrmThamkhao::calculatorButtonsAndStore()
{
    FrmThamkhao *calc = taoBangtinh(nullptr);
    Momaytinh("");
    auto *expr = calc->findChild<QLineEdit *>("Txttinhtoan");
    auto *result = calc->findChild<QLineEdit *>("Txtketqua");
    auto button = [calc](const char *name) { calc->findChild<QPushButton *>(name)->click(); };
    // "()" around a selection at the start
    expr->setText("1+2*3");
    // The first three characters, "1+2", are selected and get wrapped, giving "(1+2) *3" with a
    // space after the bracket.
    expr->setSelection(0, 3);
    button("cmdngoac");
    QCOMPARE(expr->text(), QString("(1+2) *3"));
    // no operator while the caret is at the start
    expr->setCursorPosition(0);
    button("Cmdcong");
    QCOMPARE(expr->text(), QString("(1+2) *3"));
    expr->setCursorPosition(int(expr->text().size()));
    button("Cmdcong");
    QCOMPARE(expr->text(), QString("(1+2) *3 + "));
    // digits are grouped as they are typed
    expr->clear();
    QTest::keyClicks(expr, "1234");
    QCOMPARE(expr->text(), QString("1.234"));
    // store entries: numbered from the run's count, with or without a result
    calc->Solanluu = 3;
    expr->setText("5+5");
    button("Cmdtinhketqua");
    QCOMPARE(result->text(), QString("10"));
    button("cmdOK");
    auto *list = calc->findChild<QListWidget *>("List1");
    QCOMPARE(list->item(list->count() - 1)->text(), QString("M4: 5+5 = 10"));
    QVERIFY(result->text().isEmpty());
    QCOMPARE(calc->findChild<QLineEdit *>("Txtluuketqua")->text(), QString("M4: 5+5 = 10"));
    // Storing cleared the result but kept the expression, so a second store adds "M5: 5+5" without
    // an equals part. The new entry is the selected one, and cmdxoa then removes it, leaving M4
    // last.
    button("cmdOK");
    QCOMPARE(list->item(list->count() - 1)->text(), QString("M5: 5+5"));
    QCOMPARE(list->selectedItems().size(), 1);
    button("cmdxoa");
    QCOMPARE(list->item(list->count() - 1)->text(), QString("M4: 5+5 = 10"));
    // F8 on a box showing 0,5: copied, not passed to the calculator
    QLineEdit other;
    other.setText("0,5");
    expr->setText("7");
    Copymomaytinh(&other);
    QCOMPARE(QApplication::clipboard()->text(), QString("0,5"));
    QCOMPARE(expr->text(), QString("7"));
    other.setText("abc 25");
    // Selects "25". With a selection, just that part is passed on, and since "7" does not end in
    // an operator, " + " is put between them.
    other.setSelection(4, 2);
    Copymomaytinh(&other);
    QCOMPARE(expr->text(), QString("7 + 25"));
    calc->findChild<QPushButton *>("cmdCancel")->click();
}

// A double-click on a number of the stored entry passes the whole number,
// points, comma and sign included, into the expression and the clipboard.
void TestFrmThamkhao::calculatorDoubleClickTakesTheNumber_data()
{
    QTest::addColumn<QString>("number");
    // Counted from the start of number, not of the whole entry. In "2.996.902,5" offset 10 is the
    // final 5, so the click there must still reach back across the comma and both points.
    QTest::addColumn<int>("offset");   // the character double-clicked
    QTest::addColumn<QString>("taken");
    QTest::newRow("thousands, first digit") << "1.239" << 0 << "1.239";
    QTest::newRow("thousands, last digit") << "1.239" << 4 << "1.239";
    QTest::newRow("negative, its sign's digit") << "-2,5" << 1 << "-2,5";
    QTest::newRow("decimals") << "-2,5" << 3 << "-2,5";
    QTest::newRow("millions, first") << "3.000.000" << 0 << "3.000.000";
    QTest::newRow("millions, middle") << "3.000.000" << 4 << "3.000.000";
    QTest::newRow("millions, last") << "3.000.000" << 8 << "3.000.000";
    QTest::newRow("result") << "2.996.902,5" << 10 << "2.996.902,5";
    // The digit in "M1" belongs to the label of the entry, so the double-click must leave
    // expression and clipboard alone.
    QTest::newRow("entry number is no number") << "M1" << 1 << "";
}

void TestFrmThamkhao::calculatorDoubleClickTakesTheNumber()
{
    QFETCH(QString, number);
    QFETCH(int, offset);
    QFETCH(QString, taken);
    FrmThamkhao *calc = taoBangtinh(nullptr);
    Momaytinh("");
    // The keys below go to whichever widget has the focus, so the window has to be active first;
    // otherwise focusWidget() may be null.
    calc->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(calc));
    auto *expr = calc->findChild<QLineEdit *>("Txttinhtoan");
    auto *stored = calc->findChild<QLineEdit *>("Txtluuketqua");
    auto press = [calc](const char *name) { QTest::mouseClick(calc->findChild<QPushButton *>(name), Qt::LeftButton); };
    press("cmdxoapheptinh");
    QTRY_COMPARE(QApplication::focusWidget(), expr);
    forms().Khongdinhdang = false;   // a comma typed earlier stops the grouping
    QTest::keyClicks(QApplication::focusWidget(), "3000000 + 1239 * -2,5");
    QCOMPARE(expr->text(), QString("3.000.000 + 1.239 * -2,5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    press("cmdOK");
    // 1.239 * -2,5 is -3.097,5, and 3.000.000 less that is 2.996.902,5. Each data row expects M1
    // again, so the store count has to start over between rows.
    const QString entry = "M1: 3.000.000 + 1.239 * -2,5 = 2.996.902,5";
    QCOMPARE(stored->text(), entry);
    // The search for the character below works in visible pixels. If the entry were wider than the
    // box, the text would scroll and the characters looked for could be out of view.
    QVERIFY(QFontMetrics(stored->font()).horizontalAdvance(entry) < stored->width() - 8);   // no scrolling
    // With the expression emptied, the double-clicked number ends up alone in the box and can be
    // compared exactly, with no " + " in front. The clipboard is reset too, because Enter copied
    // the result.
    press("cmdxoapheptinh");
    QVERIFY(expr->text().isEmpty());
    QApplication::clipboard()->setText("before");

    // The pointer on the character: the first place where the caret would
    // go after it is the middle of the character.
    const int index = int(entry.indexOf(number)) + offset;
    // cursorPositionAt() gives the caret place nearest to x, which passes index at the middle of
    // the wanted character. One pixel before that point is therefore still on the character.
    int x = 0;
    while (x < stored->width() && stored->cursorPositionAt(QPoint(x, stored->height() / 2)) <= index)
        ++x;
    QVERIFY(x < stored->width());
    QTest::mouseDClick(stored, Qt::LeftButton, {}, QPoint(x - 1, stored->height() / 2));
    if (taken.isEmpty()) {
        // There is no change to wait for here, so the event loop gets a moment in which a wrong,
        // delayed transfer would show up.
        QTest::qWait(50);
        QVERIFY(expr->text().isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    } else {
        QTRY_COMPARE(expr->text(), taken);
        QCOMPARE(QApplication::clipboard()->text(), taken);
    }
    press("cmdCancel");
}

void TestFrmThamkhao::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("open");
    QTest::newRow("find next") << "Bangtaikhoan" << "bangthamkhao" << "F3" << "DBGridtaikhoan" << "none" << true;
    QTest::newRow("group type refused") << "BangloaiTS" << "bangthamkhao" << "Enter" << "DBGridloaits" << "none"
                                        << true;
    QTest::newRow("message put away") << "BangloaiTS" << "bangthamkhao" << "Enter Esc" << "DBGridloaits" << "none"
                                      << true;
    // A refused material moves the focus into the message, whereas a refused asset type leaves it
    // on the list. In both cases Esc puts the message away with the list focused and still open;
    // for the material Down does so too.
    QTest::newRow("group material refused") << "BangloaiVT" << "bangthamkhao" << "Enter" << "Txtthongbao" << "none"
                                            << true;
    QTest::newRow("material message put away") << "BangloaiVT" << "bangthamkhao" << "Enter Esc" << "DBGridLoaiVT"
                                               << "none" << true;
    QTest::newRow("asset filter entered") << "BangloaiTS" << "dadung" << "click:Txtchonloaits type:12 Enter"
                                          << "DBGrid1" << "none" << true;
    QTest::newRow("message put away by a key") << "BangloaiVT" << "bangthamkhao" << "Enter Down" << "DBGridLoaiVT"
                                               << "none" << true;
}

void TestFrmThamkhao::keyboardAfterEachStep()
{
    QFETCH(QString, key);
    QFETCH(QString, scope);
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    QFETCH(bool, open);
    auto *grid = m_caller->findChild<QTableView *>("DBGridchitietct");
    // Only the asset type list needs a condition to start on its group row. The material list
    // holds a single row, itself a group, so Enter is refused there without one.
    const Dieukien c = key == "BangloaiTS" && scope == "bangthamkhao" ? Dieukien::bang("maloaits", "1") : Dieukien();
    pick(key, scope, c, m_caller, grid, [&](FrmThamkhao *w) {
        QTRY_VERIFY(QApplication::focusWidget());   // the list takes the keyboard once shown
        QString error;
        // The step helper reports through its return value and error text, so a failure names the
        // step or the focus mismatch. The comparison of isVisible() then tells a put-away message
        // from a closed list.
        QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
        QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
        QCOMPARE(w->isVisible(), open);
    });
}

QTEST_MAIN(TestFrmThamkhao)
#include "tst_frmthamkhao.moc"
