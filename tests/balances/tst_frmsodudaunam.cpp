/*
 * Works the opening-balance window with mouse and keys, then compares what it shows with what the
 * file holds. A test seeds balances by SQL, calls open(), and acts through the small helpers
 * click(), command(), clickBox() and clickRow(). The flag Dungtaikhoan, set before the window
 * opens, chooses between typing in the grid and guided entry through a list of kinds and boxes. A
 * recorder stands in for the message boxes: it keeps their texts and gives the answers queued
 * beforehand. Amounts are stored a thousand times larger than they are typed and shown, so 1500 on
 * screen is 1500000 in the file.
 */
#include "CloseBox.h"
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "NextPickList.h"
#include "RealMessages.h"
#include "Typing.h"

#include "balances/ui/FrmSodudaunam.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/ui/FrmThamkhao.h"
#include "common/ui/Maytinh.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QWheelEvent>
#include <QtTest>

// The opening-balance window driven through its controls.
class TestFrmSodudaunam : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addTypedInTheGridIsSavedWithDefaults();
    void partyAbbreviationAndTheUnit_data();
    void partyAbbreviationAndTheUnit();
    void refusedSaveKeepsTheAdd();
    void cancelAndCloseKeepNothing();
    void cancelledEditRestoresDeletedRows();
    void failedSaveStaysInEdit();
    void lockDateLeavesOnlyDelete();
    void guidedEntryByKind();
    void guidedDeletionIsFinal_data();
    void guidedDeletionIsFinal();
    void guidedEditOfDeletedRowWritesNoOther();
    void balanceDeletedOnAnotherMachineIsNamed();
    void lockedItemBoxTakesNoKey_data();
    void lockedItemBoxTakesNoKey();
    void guidedEditKeepsTheSideShown_data();
    void guidedEditKeepsTheSideShown();
    void filterTotalsAndPrint();
    void totalsOverNullAndZero_data();
    void totalsOverNullAndZero();
    void refusedAmountStopsTheSave_data();
    void refusedAmountStopsTheSave();
    void closingOnARefusedCellEndsOnlyTheWindow_data();
    void closingOnARefusedCellEndsOnlyTheWindow();
    void filterTextsAreCleaned_data();
    void filterTextsAreCleaned();
    void wheelOverAPickerChoosesNothing_data();
    void wheelOverAPickerChoosesNothing();
    void doubleClickOpensCalculator_data();
    void doubleClickOpensCalculator();
    void columnCaptionsShowWhole();
    void sameFilterInOtherCaseKeepsTheList();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    // Seeding and settings have to come first, because the window shows the balances that are in
    // the file when it opens.
    void open();
    // Gives null when no child has this name and type, so a renamed control shows up in the test
    // that looks for it.
    template <class T> T *child(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    // Sends real mouse events, which a disabled button ignores; a direct call of its slot would
    // not show that.
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Keys to whatever has the keyboard, as a user types them.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A command by its Alt+letter; true once its button was pressed.
    [[nodiscard]] bool command(const char *name, Qt::Key letter);
    // The mouse on a box, its text selected for the typing that follows.
    void clickBox(const char *name);
    void clickRow(int row);
    void clickKind(int kind);
    // The window's state as its own box tells it: "xem" while viewing, "nap" while adding, "sua"
    // while editing.
    QString mode() { return child<QLineEdit>("Txtchedorieng")->text(); }
    // Counts in the file and not in the table on screen, which is how the tests tell a row merely
    // typed or hidden from one saved or deleted.
    int count() { return app().DulieuTCCD.scalar("select count(*) from sodudaunam").toInt(); }
    // A balance on one side; the other side holds no amount (Null).
    static void seed(const char *matk, qint64 no, qint64 co = 0);
    // Members are destroyed from the last to the first, so the data set outlives the others even
    // without cleanup().
    std::unique_ptr<DataSetFixture> m_set;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QMdiArea> m_area;
    // Turns null by itself when the window is deleted, so closing it in a test leaves no dangling
    // pointer for cleanup().
    QPointer<FrmSodudaunam> m_w;
};

// Asks for the focus widget at each key, since the key before may have moved it. Events are
// processed afterwards so that queued focus changes are done before the next key.
void TestFrmSodudaunam::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key, modifiers);
    QCoreApplication::processEvents();
}

// Returns false when no widget can take the key or the button is not pressed within five seconds;
// callers wrap it in QVERIFY to stop there.
bool TestFrmSodudaunam::command(const char *name, Qt::Key letter)
{
    // Set up before the key is sent, so a click that happens while the key is being handled is
    // counted too.
    QSignalSpy pressed(child<QPushButton>(name), &QPushButton::clicked);
    // With no control holding the keyboard the key goes to the active window.
    QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!w)
        return false;
    QTest::keyClick(w, letter, Qt::AltModifier);
    // Waits instead of checking once, because the click may follow only after events have been
    // processed.
    return QTest::qWaitFor([&pressed] { return pressed.count() > 0; }, 5000);
}

// Home and then Shift+End select the whole text, so what is typed next replaces it instead of
// being added.
void TestFrmSodudaunam::clickBox(const char *name)
{
    auto *b = child<QLineEdit>(name);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    // The keys below go to whatever has the focus, so they must not be sent before the box has it.
    QTRY_VERIFY(b->hasFocus());
    press(Qt::Key_Home);
    press(Qt::Key_End, Qt::ShiftModifier);
}

// Clicks the middle of the account cell, so the row changes the way it does for a user, then
// checks that it did.
void TestFrmSodudaunam::clickRow(int row)
{
    QTableView *grid = m_w->grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m_w->model()->index(row, CotMatk)).center());
    QCOMPARE(grid->currentIndex().row(), row);
}

// The label must repeat the text of the item clicked, which proves the window accepted the kind
// and not just the list.
void TestFrmSodudaunam::clickKind(int kind)
{
    auto *list = child<QListWidget>("List1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(kind)).center());
    QCOMPARE(child<QLabel>("lblff")->text(), list->item(kind)->text());
}

void TestFrmSodudaunam::init()
{
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    // Account 111 is marked 'K', and 1111 and 331 are marked 'CT'; the tests type and seed these
    // last two most.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "insert into taikhoan (mataikhoan, lachitiet) values ('111','K'),('1111','CT'),('331','CT')"));
    // Has to follow the insert above. Tests that add reference rows of their own call it again for
    // the same reason.
    QVERIFY(Mobangthamkhao());
    // Grid entry is the default here; the guided tests turn it off before they open the window.
    app().Dungtaikhoan = true;
    // A blank lock date leaves adding and editing open. With a real date the window turns those
    // two buttons off.
    app().Ngaykhoaso = " ";
    m_messages = std::make_unique<MessageRecorder>();
}

// The window goes first, then the work area is unset before it is destroyed, so that no pointer to
// a dead area remains. The data set goes last, after everything that reads it.
void TestFrmSodudaunam::cleanup()
{
    delete m_w;
    setWorkArea(nullptr);
    m_area.reset();
    m_messages.reset();
    m_set.reset();
}

// An amount of 0 is written as Null with an empty text. The text column holds the amount divided
// by 1000, so 2000 is stored with the text "2".
void TestFrmSodudaunam::seed(const char *matk, qint64 no, qint64 co)
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "insert into sodudaunam (matk, sodudaunamvndno, strsodudaunamvndno, sodudaunamvndco, "
                                "strsodudaunamvndco) values (?,?,?,?,?)",
                                {QString::fromLatin1(matk), no ? QVariant(no) : QVariant(),
                                 no ? QString::number(no / 1000) : QString(), co ? QVariant(co) : QVariant(),
                                 co ? QString::number(co / 1000) : QString()}));
}

void TestFrmSodudaunam::open()
{
    m_w = FrmSodudaunam::open();
    QVERIFY(m_w);
    QVERIFY(app().Dangmosodudaunam);
    QCOMPARE(mode(), QStringLiteral("xem"));
    // Keyboard shortcuts and focus checks need an active window, so the helper waits until it is.
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w));
}

// Follows one added balance from the keys typed to the stored row, including the total, the block
// on leaving the row and the values filled in at saving.
void TestFrmSodudaunam::addTypedInTheGridIsSavedWithDefaults()
{
    // One balance is there already, so the new row gets index 1 and there is another row to try to
    // move to.
    seed("331", 0, 2000);
    open();
    click("cmdAdd");
    QCOMPARE(mode(), QStringLiteral("nap"));
    // While adding, the same button turns into the cancel button, which is why other tests click
    // cmdAdd twice.
    QCOMPARE(child<QPushButton>("cmdAdd")->text(), QStringLiteral("&Huỷ nhập"));
    QTableView *grid = m_w->grid();
    QCOMPARE(grid->currentIndex().row(), 1);

    // Typed through the cell editor: the account cell, then an expression.
    grid->setCurrentIndex(m_w->model()->index(1, CotMatk));
    grid->edit(grid->currentIndex());
    QTest::keyClicks(QApplication::focusWidget(), "1111");
    // Moving to another cell closes the editor and hands over its text, so the account is taken
    // without Enter.
    grid->setCurrentIndex(m_w->model()->index(1, CotVndno));
    grid->edit(grid->currentIndex());
    // The cell works out sums: 1000+500 must come out as 1.500.
    QTest::keyClicks(QApplication::focusWidget(), "1000+500");
    grid->setCurrentIndex(m_w->model()->index(1, CotLoaitien));
    QCOMPARE(m_w->model()->dong(1).matk, QStringLiteral("1111"));
    QCOMPARE(m_w->model()->dong(1).strvndno, QStringLiteral("1.500"));
    // The total already counts the row before it is saved.
    QCOMPARE(child<QLineEdit>("Txtdunovnd")->text(), QStringLiteral("1.500"));

    // The new row holds the user until it is saved.
    grid->setCurrentIndex(m_w->model()->index(0, CotMatk));
    // Waits, since the message may come only after the change of row has been handled; the grid is
    // then back on row 1.
    QTRY_COMPARE(m_messages->texts.value(0),
                 QStringLiteral("Phải nhập xong dòng hiện này và ghi đĩa mới chuyển sang dòng khác!"));
    QCOMPARE(grid->currentIndex().row(), 1);
    // Still only the seeded balance, so nothing was written by the attempt to leave.
    QCOMPARE(count(), 1);

    click("cmdUpdate");
    QCOMPARE(mode(), QStringLiteral("xem"));
    QCOMPARE(count(), 2);
    QSqlQuery q = app().DulieuTCCD.query(
        "select sodudaunamvndno, strsodudaunamvndno, loaitien, tennguonkinhphi from sodudaunam where matk='1111'");
    QVERIFY(q.next());
    // 1.500 on screen is 1500000 in the file.
    QCOMPARE(q.value(0).toLongLong(), 1500000);
    QCOMPARE(q.value(1).toString(), QStringLiteral("1.500"));
    // Currency and fund source were not typed; saving filled them in.
    QCOMPARE(q.value(2).toString(), QStringLiteral("Đồng Việt Nam"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Kinh phí CĐ"));
    // Checks the current row by its account and not by its index, so the new balance may stand
    // anywhere in the list.
    QCOMPARE(m_w->model()->dong(grid->currentIndex().row()).matk, QStringLiteral("1111"));
}

// A party's abbreviation brings its unit: on Enter only into an empty unit
// cell, on leaving the cell in its place.
void TestFrmSodudaunam::partyAbbreviationAndTheUnit_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Enter keeps a typed unit") << "Phòng Kế toán" << true << "Phòng Kế toán";
    QTest::newRow("Enter fills an empty unit") << "" << true << "Phòng Hành chính";
    QTest::newRow("leaving replaces the unit") << "Phòng Kế toán" << false << "Phòng Hành chính";
}

// Types account, unit, party and amount in that order. Only the way of leaving the party cell
// differs between the rows, by Enter or by moving on.
void TestFrmSodudaunam::partyAbbreviationAndTheUnit()
{
    QFETCH(QString, unit);
    QFETCH(bool, enter);
    QFETCH(QString, stored);
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "insert into doituong (tendoituong, tenphongban, chutat) "
                                                  "values ('Nguyễn Văn An','Phòng Hành chính','an')"));
    // The new party must be in the reference tables before the window opens, or the abbreviation
    // "an" would not be found.
    QVERIFY(Mobangthamkhao());
    open();
    click("cmdAdd");
    QTableView *grid = m_w->grid();
    const int row = grid->currentIndex().row();
    grid->setFocus();
    // Sends each letter with its own text, as the names hold Vietnamese letters that have no Qt
    // key code.
    auto typeInto = [&](int column, const QString &text) {
        grid->setCurrentIndex(m_w->model()->index(row, column));
        grid->edit(grid->currentIndex());
        for (const QChar c : text)   // letters beyond ASCII, as a keyboard layout gives them
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), c == ' ' ? Qt::Key_Space : Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
    };
    // Press and release are sent apart and the focus is looked up twice, because the press can
    // close the cell editor and so move the focus to another widget.
    auto pressEnter = [&] {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    };
    typeInto(CotMatk, "331");
    pressEnter();
    // For the row with an empty unit the cell is not touched at all, so Enter on the party finds
    // it empty.
    if (!unit.isEmpty()) {
        typeInto(CotPhongban, unit);
        pressEnter();
    }
    typeInto(CotDoituong, "an");
    if (enter)
        pressEnter();
    // Without Enter, the step to this cell is what leaves the party cell and brings the unit.
    typeInto(CotVndco, QStringLiteral("500"));
    pressEnter();
    QCOMPARE(m_w->model()->dong(row).tendoituong, QStringLiteral("Nguyễn Văn An"));
    QCOMPARE(m_w->model()->dong(row).tenphongban, stored);
    click("cmdUpdate");
    QCOMPARE(mode(), QStringLiteral("xem"));
    // The file is read as well, since the unit on screen must also be the unit saved.
    QCOMPARE(app().DulieuTCCD.scalar("select tenphongban from sodudaunam where matk = '331'").toString(), stored);
}

void TestFrmSodudaunam::refusedSaveKeepsTheAdd()
{
    open();
    click("cmdAdd");
    click("cmdUpdate");
    // Both faults are told in one message, each on a line of its own, not one after the other.
    QCOMPARE(m_messages->texts.value(0),
             QStringLiteral("(căn trái)- Chưa nhập mã tài khoản\r\n- Chưa nhập số dư VNĐ\r\n"));
    // The window stays in the add, so the user can fill in what is lacking.
    QCOMPARE(mode(), QStringLiteral("nap"));
    QCOMPARE(count(), 0);
}

// Tries both ways out of an unfinished add, the cancel button and closing the window; neither may
// leave a row in the file.
void TestFrmSodudaunam::cancelAndCloseKeepNothing()
{
    seed("1111", 1000);
    open();
    click("cmdAdd");
    // nhapO enters a value in a cell without keys, enough here because the typing itself is not
    // under test.
    m_w->nhapO(1, CotMatk, "331");
    m_w->nhapO(1, CotVndco, "9");
    QCOMPARE(count(), 1);
    click("cmdAdd");
    QCOMPARE(mode(), QStringLiteral("xem"));
    QCOMPARE(m_w->model()->rowCount(), 1);
    QCOMPARE(child<QLineEdit>("Txtducovnd")->text(), QStringLiteral("0"));   // no row with a credit

    // The second add checks that the window can start again after a cancelled one.
    click("cmdAdd");
    m_w->nhapO(1, CotMatk, "331");
    m_w->nhapO(1, CotVndco, "9");
    m_w->close();
    QCOMPARE(count(), 1);
    // The flag must be down again after closing, or the window would count as still open.
    QVERIFY(!app().Dangmosodudaunam);
}

// In grid entry a deletion made during an edit waits for the save. The table loses the row at
// once, the file keeps it, and cancelling brings it back.
void TestFrmSodudaunam::cancelledEditRestoresDeletedRows()
{
    seed("1111", 1000);
    seed("331", 0, 2000);
    open();
    click("cmdsua");
    QCOMPARE(mode(), QStringLiteral("sua"));
    m_w->nhapO(0, CotVndno, "5");
    m_w->grid()->setCurrentIndex(m_w->model()->index(1, 0));
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    m_messages->answers << "yes";
    click("cmdDelete");
    QCOMPARE(m_w->model()->rowCount(), 1);
    // Two in the file against one in the table: the deletion has not been written yet.
    QCOMPARE(count(), 2);
    click("cmdsua");
    QCOMPARE(mode(), QStringLiteral("xem"));
    QCOMPARE(m_w->model()->rowCount(), 2);
    QCOMPARE(m_w->model()->dong(0).vndno, 1000);
    // The typed 5 would have made 5000; the sum of 1000 shows that it never reached the file.
    QCOMPARE(app().DulieuTCCD.scalar("select sum(sodudaunamvndno) from sodudaunam").toLongLong(), 1000);
}

void TestFrmSodudaunam::failedSaveStaysInEdit()
{
    seed("1111", 1000);
    // Lets the window load as usual and fails only when the save updates the row.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "create trigger refuse before update on sodudaunam "
                                                  "begin select raise(abort, 'refused'); end"));
    open();
    click("cmdsua");
    m_w->nhapO(0, CotVndno, "5");
    click("cmdUpdate");
    QVERIFY(m_messages->texts.value(0).startsWith(
        QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.\r\n")));
    QVERIFY2(m_messages->texts.value(0).contains(QStringLiteral("refused")), qPrintable(m_messages->texts.value(0)));
    // After a failed save the edit stays open and the typed 5, held as 5000, is still there to be
    // corrected. Cancelling then restores 1000.
    QCOMPARE(mode(), QStringLiteral("sua"));
    QCOMPARE(m_w->model()->dong(0).vndno, 5000);
    click("cmdsua");
    QCOMPARE(m_w->model()->dong(0).vndno, 1000);
}

void TestFrmSodudaunam::lockDateLeavesOnlyDelete()
{
    seed("1111", 1000);
    // Set before the window opens; adding and editing are then off, but a balance can still be
    // deleted after the question.
    app().Ngaykhoaso = "31/03/2026";
    open();
    QVERIFY(!child<QPushButton>("cmdAdd")->isEnabled());
    QVERIFY(!child<QPushButton>("cmdsua")->isEnabled());
    m_messages->answers << "yes";
    click("cmdDelete");
    QCOMPARE(m_messages->texts.value(0), QStringLiteral("Có thực sự muốn xoá bản ghi này không ?"));
    QCOMPARE(count(), 0);
    // The counter must manage an empty table, as the last balance has just been deleted.
    QCOMPARE(child<QLineEdit>("mrecnum")->text(), QStringLiteral("0/0"));
}

// Guided entry has no account column to fill: the user picks a kind, and the window finds the
// account and the side of the amount from it.
void TestFrmSodudaunam::guidedEntryByKind()
{
    app().Dungtaikhoan = false;
    seed("3311", 0, 4000);
    open();
    auto *list = child<QListWidget>("List1");
    auto *name = child<QLineEdit>("Mtxtnguoigiaodich");

    QVERIFY(command("cmdAdd", Qt::Key_N));
    // The grid is locked during a guided add, so the boxes are the only place to type.
    QVERIFY(!m_w->grid()->isEnabled());
    // Saving without a kind must be refused, since there would be no account to write to.
    QVERIFY(command("cmdUpdate", Qt::Key_G));
    QCOMPARE(m_messages->texts.value(0), QStringLiteral("Cần chọn loại số dư trước!"));

    clickKind(5);
    QCOMPARE(child<QLabel>("lblff")->text(), QStringLiteral("Số dư quỹ xã hội"));
    QCOMPARE(list->currentRow(), 5);
    QVERIFY(name->isEnabled());
    // Which boxes are open depends on the kind: this one takes a name and no bank account.
    QVERIFY(!child<QLineEdit>("MtxtSHtaikhoannganhangnoco")->isEnabled());
    clickBox("Mtxtnguoigiaodich");
    typeIntoFocus(QStringLiteral("Quỹ tương trợ"));
    clickBox("MtxtStrsotienvnd");
    typeIntoFocus(QStringLiteral("2000"));
    QCOMPARE(child<QLineEdit>("MtxtStrsotienvnd")->text(), QStringLiteral("2.000"));
    QVERIFY(command("cmdUpdate", Qt::Key_G));
    QCOMPARE(mode(), QStringLiteral("xem"));
    // Kind 5 is stored under account 4624 on the credit side, as 2000 typed and 2000000 in the
    // file.
    QSqlQuery q = app().DulieuTCCD.query("select tendoituong, sodudaunamvndco from sodudaunam where matk='4624'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Quỹ tương trợ"));
    QCOMPARE(q.value(1).toLongLong(), 2000000);

    // Viewing a payable shows its kind, party and credit amount.
    m_w->grid()->setCurrentIndex(m_w->model()->index(0, 0));
    // Goes to the other row and back, so that the current row really changes and the boxes are
    // filled again.
    m_w->grid()->setCurrentIndex(m_w->model()->index(1, 0));
    m_w->grid()->setCurrentIndex(m_w->model()->index(0, 0));
    QCOMPARE(child<QLabel>("lblff")->text(), QStringLiteral("Số dư tiền phải trả"));
    // Seeded as 4000 on the credit side, shown as 4.
    QCOMPARE(child<QLineEdit>("MtxtStrsotienvnd")->text(), QStringLiteral("4"));
}

void TestFrmSodudaunam::guidedDeletionIsFinal_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("while adding") << "cmdAdd";
    QTest::newRow("while editing") << "cmdsua";
}

// Guided entry: a balance deleted during "&Nhập mới" or "&Sửa" is gone from
// the table at once, and "&Huỷ" does not bring it back.
void TestFrmSodudaunam::guidedDeletionIsFinal()
{
    // This local name hides the helper command(), so the buttons are pressed with click() here.
    QFETCH(QString, command);
    app().Dungtaikhoan = false;
    seed("1111", 1000);
    seed("331", 0, 2000);
    open();
    m_w->grid()->setCurrentIndex(m_w->model()->index(1, 0));
    // The same button starts the add or edit and cancels it further down, so one name in the data
    // row serves for both.
    click(qPrintable(command));
    m_messages->answers << "yes";
    click("cmdDelete");
    // Already gone from the file before any save, unlike a deletion in grid entry.
    QCOMPARE(count(), 1);
    QCOMPARE(m_w->model()->rowCount(), 1);
    click(qPrintable(command));
    QCOMPARE(mode(), QStringLiteral("xem"));
    // Cancelling reads nothing back: the table stays at one row, in step with the file.
    QCOMPARE(m_w->model()->rowCount(), 1);
    QCOMPARE(count(), 1);
    QCOMPARE(app().DulieuTCCD.scalar("select matk from sodudaunam").toString(), QStringLiteral("1111"));
    QCOMPARE(child<QLineEdit>("Txtducovnd")->text(), QStringLiteral("0"));   // no row with a credit
}

// Guided entry: once the balance being edited is deleted, "&Ghi đĩa" fails
// and ends the edit; the typed amount lands on no other balance.
void TestFrmSodudaunam::guidedEditOfDeletedRowWritesNoOther()
{
    app().Dungtaikhoan = false;
    seed("1111", 1000);
    seed("331", 0, 2000);
    open();
    m_w->grid()->setCurrentIndex(m_w->model()->index(0, 0));
    click("cmdsua");
    auto *amount = child<QLineEdit>("MtxtStrsotienvnd");
    // Focus and selection are set directly, so that the typed 5 replaces the shown amount.
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QCOMPARE(amount->text(), QStringLiteral("5"));
    m_messages->answers << "yes";
    // Deletes the very balance being edited. The amount typed for it is still in the box when the
    // save comes.
    click("cmdDelete");
    QCOMPARE(count(), 1);
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.last(),
             QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa."));
    QCOMPARE(mode(), QStringLiteral("xem"));
    // Reads both sides of the balance that is left, as a stray 5 could land on either one.
    QSqlQuery q = app().DulieuTCCD.query(
        "select matk, coalesce(sodudaunamvndno,0), coalesce(strsodudaunamvndno,''), sodudaunamvndco from sodudaunam");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("331"));
    QCOMPARE(q.value(1).toLongLong(), 0);
    QCOMPARE(q.value(2).toString(), QString());
    // Account 331 still has its 2000 on the credit side, and the checks above show its debit side
    // empty.
    QCOMPARE(q.value(3).toLongLong(), 2000);
    QVERIFY(!q.next());
    // The boxes have moved on to the balance that remains, showing its kind and its amount, 2000
    // as 2.
    QCOMPARE(child<QLabel>("lblff")->text(), QStringLiteral("Số dư tiền phải trả"));
    QCOMPARE(amount->text(), QStringLiteral("2"));
    // The edit is over: the button has its usual caption again and can start another.
    QVERIFY(child<QPushButton>("cmdsua")->isEnabled());
    QCOMPARE(child<QPushButton>("cmdsua")->text(), QStringLiteral("&Sửa"));
}

// Guided entry: the balance being edited is deleted on another machine
// meanwhile; the save says so and writes nothing.
void TestFrmSodudaunam::balanceDeletedOnAnotherMachineIsNamed()
{
    app().Dungtaikhoan = false;
    seed("1111", 1000);
    seed("331", 0, 2000);
    open();
    clickRow(0);
    QVERIFY(command("cmdsua", Qt::Key_S));
    clickBox("MtxtStrsotienvnd");
    typeIntoFocus("5");
    // Deletes the row behind the window's back, as another machine would, while the window still
    // holds it.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "delete from sodudaunam where matk = '1111'"));
    QVERIFY(command("cmdUpdate", Qt::Key_G));
    // One message only: the reason is told once, with no general error before or after it.
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.first().contains(QStringLiteral("Số dư tài khoản 1111 đã bị xoá trên máy khác, không ghi được.")),
             qPrintable(m_messages->texts.first()));
    QCOMPARE(count(), 1);
    // The balance of 331 is unchanged, so the typed 5 was not written to the next row instead.
    QCOMPARE(app().DulieuTCCD.scalar("select sodudaunamvndco from sodudaunam").toLongLong(), 2000);
}

// Guided "&Nhập mới": the item boxes show the balance that was current and
// are locked; F6, F5 with a pick, Enter and F4 there write neither the box
// nor that balance, and the save stores the new balance alone.
void TestFrmSodudaunam::lockedItemBoxTakesNoKey_data()
{
    // The keys are kept as int, a type the data table can hold, and turned back into Qt::Key when
    // pressed.
    QTest::addColumn<int>("key");
    QTest::newRow("F6") << int(Qt::Key_F6);
    QTest::newRow("F5") << int(Qt::Key_F5);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("F4") << int(Qt::Key_F4);
}

void TestFrmSodudaunam::lockedItemBoxTakesNoKey()
{
    QFETCH(int, key);
    app().Dungtaikhoan = false;
    // Two items, so the list that F5 opens has something to choose from.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "insert into MLNSCD (muc, tieumuc, chitieu) values "
                                                  "('31', '00', 'Chi hoạt động'), ('32', '00', 'Chi khác')"));
    QVERIFY(Mobangthamkhao());
    seed("1111", 1000);
    seed("331", 0, 2000);
    // Only 1111 has an item. The current balance, 331, has none, so an item written to it by
    // mistake can be seen.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "update sodudaunam set mucnscd = '31', tieumucnscd = '00' "
                                                  "where matk = '1111'"));
    open();
    clickRow(1);
    QVERIFY(command("cmdAdd", Qt::Key_N));
    QCOMPARE(mode(), QStringLiteral("nap"));
    clickKind(3);
    clickBox("Mtxtnguoigiaodich");
    typeIntoFocus("Cong ty A");
    clickBox("MtxtStrsotienvnd");
    typeIntoFocus("500");
    auto *item = child<QLineEdit>("TxtmucNSCD");
    // A read-only box still takes the focus, so the keys do reach it and must be turned away
    // there.
    QVERIFY(item->isReadOnly());
    QTest::mouseClick(item, Qt::LeftButton);
    QTRY_VERIFY(item->hasFocus());
    const QString shown = item->text();
    bool chose = false;
    // Arranged before the key is pressed, since the pick list opens while the key is being handled
    // and something has to choose in it then.
    if (key == Qt::Key_F5)
        chooseInNextPickList(&chose);
    press(Qt::Key(key));
    QCOMPARE(item->text(), shown);
    QCOMPARE(child<QLineEdit>("TxttieumucNSCD")->text(), QString());
    // Row 1 is the balance that was current when the add began; the pick must not end up there.
    QCOMPARE(m_w->model()->dong(1).mucNSCD, QString());
    // Without a window manager a pick list closed stays the active window.
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w));
    // The focus must be back in the main window before Alt+G, or the key would go to another
    // window.
    QTRY_VERIFY(item->hasFocus());
    QVERIFY(command("cmdUpdate", Qt::Key_G));
    QCOMPARE(mode(), QStringLiteral("xem"));
    QSqlQuery q = app().DulieuTCCD.query("select matk, coalesce(tendoituong,''), coalesce(mucnscd,''), "
                                         "coalesce(tieumucnscd,''), sodudaunamvndco from sodudaunam order by id");
    // In order of id: both old balances as seeded, then the new one with no item and 500 typed as
    // 500000. The credit of 1111 is Null, which toLongLong turns into 0.
    const QStringList expected = {"1111||31|00|0", "331||||2000", "331|Cong ty A|||500000"};
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), QString::number(q.value(4).toLongLong())}.join('|');
    QCOMPARE(rows, expected);
}

// Guided "&Sửa" of a balance held on the other side of its kind (a payable
// in debit, a lower union's balance in credit): the amount goes back on the
// side it was shown from; a new balance takes its kind's side.
void TestFrmSodudaunam::guidedEditKeepsTheSideShown_data()
{
    QTest::addColumn<QString>("matk");
    QTest::addColumn<qint64>("no");
    QTest::addColumn<qint64>("co");
    QTest::addColumn<qint64>("savedNo");
    QTest::addColumn<qint64>("savedCo");
    // The usual side of a payable is credit. Here it stands in debit, so 600 typed over 500 must
    // become 600000 in debit and nothing in credit.
    QTest::newRow("payable in debit") << "331" << qint64(500000) << qint64(0) << qint64(600000) << qint64(0);
    QTest::newRow("payable in credit") << "331" << qint64(0) << qint64(500000) << qint64(0) << qint64(600000);
    QTest::newRow("lower union in credit") << "341" << qint64(0) << qint64(700000) << qint64(0) << qint64(600000);
    QTest::newRow("cash in debit") << "1111" << qint64(500000) << qint64(0) << qint64(600000) << qint64(0);
}

void TestFrmSodudaunam::guidedEditKeepsTheSideShown()
{
    QFETCH(QString, matk);
    QFETCH(qint64, no);
    QFETCH(qint64, co);
    app().Dungtaikhoan = false;
    seed(qPrintable(matk), no, co);
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "update sodudaunam set tendoituong = 'Công ty A'"));
    open();
    clickRow(0);
    // Shows whichever side holds an amount, divided by 1000: 700000 in credit appears as 700.
    QCOMPARE(child<QLineEdit>("MtxtStrsotienvnd")->text(), QString::number((no ? no : co) / 1000));
    QVERIFY(command("cmdsua", Qt::Key_S));
    clickBox("MtxtStrsotienvnd");
    typeIntoFocus("600");
    QVERIFY(command("cmdUpdate", Qt::Key_G));
    QCOMPARE(mode(), QStringLiteral("xem"));
    QSqlQuery q = app().DulieuTCCD.query("select coalesce(sodudaunamvndno,0), coalesce(sodudaunamvndco,0) from sodudaunam");
    QVERIFY(q.next());
    // QTEST compares with the column of this name in the current data row.
    QTEST(q.value(0).toLongLong(), "savedNo");
    QTEST(q.value(1).toLongLong(), "savedCo");
    // One row only: the edit changed the balance and did not add a second one on the other side.
    QVERIFY(!q.next());
}

void TestFrmSodudaunam::filterTotalsAndPrint()
{
    seed("1111", 1000);
    seed("1121", 3000);
    seed("331", 0, 2000);
    open();
    QCOMPARE(child<QLineEdit>("mrecnum")->text(), QStringLiteral("1/3"));
    // The filter takes the beginning of the account, so 11 keeps 1111 and 1121 and drops 331.
    child<QLineEdit>("Mtaikhoandanhap")->setText("11");
    // Setting the text by code filters nothing yet; ticking the box applies it.
    QTest::mouseClick(child<QCheckBox>("Checktaikhoan"), Qt::LeftButton);
    QCOMPARE(m_w->model()->rowCount(), 2);
    // 1000 + 3000 = 4000, shown as 4: the totals follow the filter.
    QCOMPARE(child<QLineEdit>("Txtdunovnd")->text(), QStringLiteral("4"));
    QCOMPARE(child<QLineEdit>("Txtducovnd")->text(), QStringLiteral("0"));   // no row with a credit

    // Printing reads the layout from the report folder of the test's own program folder, so the
    // file has to be put there first.
    QVERIFY(QFile::copy(DUMARET_PROGRAM_DIR "/report/brsodudaunam.rpt",
                        app().Thumucchuongtrinh + "/report/brsodudaunam.rpt"));
    click("Cmdin");
    QStringList texts;
    const report::PageModel &pages = m_w->report().lastPages();
    for (int i = 0; i < pages.pageCount(); ++i)
        texts << pages.pageTexts(i);
    // With no text at all, the report's own error is shown in the failure.
    QVERIFY2(!texts.isEmpty(), qPrintable(m_w->report().lastError()));
    QVERIFY(texts.contains("Số dư đầu năm 2026"));
    QVERIFY(texts.contains("1121"));
    // The filtered account must be left out on paper too, so the print follows the list on screen.
    QVERIFY(!texts.contains("331"));
}


// Rows written straight into the file: a side whose amounts are all Null
// totals "0", a side whose held amounts come to zero is empty.
void TestFrmSodudaunam::totalsOverNullAndZero_data()
{
    // Each row "debit credit", in thousandths; "-" is a Null.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("co");
    QTest::newRow("no row") << QStringList{} << "0" << "0";
    QTest::newRow("every amount Null") << QStringList{"- -", "- -"} << "0" << "0";
    // 1000 + 2000 = 3000 gives "3". The credits are zeros and not Null, so their total is left
    // empty instead of "0".
    QTest::newRow("zeros on the other side") << QStringList{"1000 0", "2000 0"} << "3" << "";
    QTest::newRow("Null on the other side") << QStringList{"1000 -", "2000 -"} << "3" << "0";
    // 1000 + 500 = 1500 gives "1,50", with two decimals after a comma. One zero among Nulls is
    // enough to make the other total empty.
    QTest::newRow("a zero beside Nulls") << QStringList{"1000 -", "- 0", "500 -"} << "1,50" << "";
    QTest::newRow("sums to zero") << QStringList{"1500 -", "-1500 -", "- 2500"} << "" << "2,50";
    QTest::newRow("every amount zero") << QStringList{"0 0"} << "" << "";
    // 3000000000 divided by 1000 is 3.000.000, which is beyond 32 bits before the division.
    QTest::newRow("millions") << QStringList{"1000000000 0", "2000000000 -"} << "3.000.000" << "";
}

void TestFrmSodudaunam::totalsOverNullAndZero()
{
    QFETCH(QStringList, rows);
    // An empty QVariant is bound as Null, while "0" is bound as a real zero; the test rests on
    // this difference.
    auto amount = [](const QString &a) { return a == "-" ? QVariant() : QVariant(a.toLongLong()); };
    for (const QString &row : rows) {
        const QStringList a = row.split(' ');
        // The text columns are left empty, so the totals shown must come from the numeric ones.
        QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                    "insert into sodudaunam (matk, sodudaunamvndno, strsodudaunamvndno, "
                                    "sodudaunamvndco, strsodudaunamvndco) values ('1111', ?, '', ?, '')",
                                    {amount(a.at(0)), amount(a.at(1))}));
    }
    open();
    QTEST(child<QLineEdit>("Txtdunovnd")->text(), "no");
    QTEST(child<QLineEdit>("Txtducovnd")->text(), "co");
}

void TestFrmSodudaunam::refusedAmountStopsTheSave_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Alt+G") << "alt";
    QTest::newRow("a click on the button") << "click";
    QTest::newRow("the button pressed, then released") << "pause";
}

// An amount its rule refuses, still being typed when the save comes: told
// at once and before anything else, the caret back on the cell, the edit
// still open and nothing written; typed right, it is saved.
void TestFrmSodudaunam::refusedAmountStopsTheSave()
{
    QFETCH(QString, how);
    seed("1111", 1000000);
    seed("331", 0, 2000000);
    open();
    QVERIFY(command("cmdsua", Qt::Key_S));
    QCOMPARE(mode(), QStringLiteral("sua"));
    QTableView *grid = m_w->grid();
    // The amount cell of 1111; the message must bring the user back to exactly this cell.
    const QModelIndex cell = m_w->model()->index(0, CotVndno);
    const QString before = cell.data().toString();
    // Clicks the cell and types at once, so the first letter opens the editor, as it does for a
    // user.
    auto typeAmount = [&](const QString &text) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QTRY_COMPARE(grid->currentIndex(), cell);
        typeIntoFocus(text);
        // isAncestorOf is false for the grid itself, so this holds only when an editor inside it
        // has the focus.
        QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));   // the cell editor
    };
    auto *save = child<QPushButton>("cmdUpdate");
    auto saveBy = [&] {
        if (how == QLatin1String("alt")) {
            // A refused cell stops the Alt+letter before the button is pressed.
            QWidget *w = QApplication::focusWidget();
            QVERIFY(w);
            QTest::keyClick(w, Qt::Key_G, Qt::AltModifier);
        } else if (how == QLatin1String("click")) {
            QTest::mouseClick(save, Qt::LeftButton);
        } else {
            // The short wait lets events run between press and release. The focus has then already
            // left the cell when the button is let go, which a click in one go does not try.
            QTest::mousePress(save, Qt::LeftButton);
            QTest::qWait(20);
            QTest::mouseRelease(save, Qt::LeftButton);
        }
    };
    // Not a number, so the amount must be refused; the quotes in the message are expected to hold
    // the very text typed.
    typeAmount(QStringLiteral("12x"));
    saveBy();
    QTRY_COMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.first().startsWith(QStringLiteral("'12x' không phải là số!")),
             qPrintable(m_messages->texts.join('|')));
    QCOMPARE(mode(), QStringLiteral("sua"));
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(grid->currentIndex(), cell);
    // Gives a second message time to appear. Leaving the cell and saving could each report the
    // same amount.
    QTest::qWait(50);
    QCOMPARE(m_messages->texts.size(), 1);   // and only once
    QCOMPARE(mode(), QStringLiteral("sua"));
    // The refused text has not replaced the old amount in the table, and the next check shows the
    // same for the file.
    QCOMPARE(cell.data().toString(), before);
    QCOMPARE(app().DulieuTCCD.scalar("select sodudaunamvndno from sodudaunam where matk = '1111'").toLongLong(),
             1000000);

    typeAmount(QStringLiteral("2000"));
    saveBy();
    QTRY_COMPARE(mode(), QStringLiteral("xem"));
    // Still the one message from before: the right amount was saved without a further complaint.
    QCOMPARE(m_messages->texts.size(), 1);
    QCOMPARE(app().DulieuTCCD.scalar("select sodudaunamvndno from sodudaunam where matk = '1111'").toLongLong(),
             2000000);
}

// The close box of the work window while a typed amount is refused: the
// message (if any) comes in a loop of its own, as the real dialog's does;
// the window ends, nothing refused is stored and the program goes on.
void TestFrmSodudaunam::closingOnARefusedCellEndsOnlyTheWindow_data()
{
    QTest::addColumn<bool>("adding");
    QTest::newRow("Nhập mới") << true;
    QTest::newRow("Sửa") << false;
}

// Uses a real work area, because the close box belongs to the frame around the window. The cell is
// left with a refused amount in its open editor in both modes.
void TestFrmSodudaunam::closingOnARefusedCellEndsOnlyTheWindow()
{
    QFETCH(bool, adding);
    seed("1111", 1000000);
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1100, 700);
    m_area->show();
    m_area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
    // Has to be set before open(), so that the window is placed in a frame inside this area.
    setWorkArea(m_area.get());
    open();
    // A guarded pointer, so the deletion of the frame can be waited for below.
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(m_w->parentWidget());
    QVERIFY(frame);
    QTableView *grid = m_w->grid();
    if (adding) {
        click("cmdAdd");
        QCOMPARE(mode(), QStringLiteral("nap"));
        const QModelIndex account = m_w->model()->index(1, CotMatk);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(account).center());
        QTRY_COMPARE(grid->currentIndex(), account);
        typeIntoFocus(QStringLiteral("1111"));
        // Enter takes the account, so that the amount is the only thing still wrong in the new
        // row.
        press(Qt::Key_Return);
        // Enter may leave the current cell in another column, so the arrow goes on until the
        // amount column, at most four times so that it cannot loop forever.
        for (int i = 0; i < 4 && grid->currentIndex().column() < CotVndno; ++i)
            press(Qt::Key_Right);
        QCOMPARE(grid->currentIndex(), m_w->model()->index(1, CotVndno));
        QCOMPARE(m_w->model()->dong(1).matk, QStringLiteral("1111"));
    } else {
        click("cmdsua");
        QCOMPARE(mode(), QStringLiteral("sua"));
        const QModelIndex cell = m_w->model()->index(0, CotVndno);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QTRY_COMPARE(grid->currentIndex(), cell);
    }
    typeIntoFocus(QStringLiteral("12x"));
    QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));   // the cell editor

    {
        // Lives only in this block, so the messages are back with the usual recorder afterwards.
        RealMessages shown;
        clickCloseBox(frame);
        // Frame and window are each waited for, as they may be deleted only once the event loop
        // runs again.
        QTRY_VERIFY(!frame);
        QTRY_VERIFY(!m_w);
        QTest::qWait(100);
        // Passes with no message too; if one came, it must be about the typed amount and nothing
        // else.
        for (const QString &text : shown.texts)
            QVERIFY2(text.startsWith(QStringLiteral("'12x' không phải là số!")), qPrintable(text));
    }
    QVERIFY(!app().Dangmosodudaunam);
    // The new row is not stored in the one mode, and the old amount is unchanged in the other.
    QCOMPARE(count(), 1);
    QCOMPARE(app().DulieuTCCD.scalar("select sodudaunamvndno from sodudaunam where matk = '1111'").toLongLong(),
             1000000);

    // The program goes on: the window opens again on what was stored.
    open();
    QCOMPARE(m_w->model()->rowCount(), 1);
    QCOMPARE(mode(), QStringLiteral("xem"));
}

void TestFrmSodudaunam::filterTextsAreCleaned_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("accounts");
    QTest::newRow("unit, a quote") << "Mphongbandanhap" << "Checkphongban" << "tài'" << QStringList{"1111"};
    // The doubled blank becomes one, and "tài vụ" then matches in the middle of "Phòng tài vụ".
    QTest::newRow("unit, a doubled blank") << "Mphongbandanhap" << "Checkphongban" << "tài  vụ" << QStringList{"1111"};
    QTest::newRow("party, a doubled blank") << "Mdoituongdanhap" << "Checkloaidoituong" << "Văn  An"
                                            << QStringList{"1121"};
    // Quotes are dropped at both ends, the double one in front and the single one behind, which
    // leaves "Bà B".
    QTest::newRow("party, quotes") << "Mdoituongdanhap" << "Checkloaidoituong" << "\"Bà B'" << QStringList{"331"};
    QTest::newRow("account, a quote") << "Mtaikhoandanhap" << "Checktaikhoan" << "11'" << QStringList{"1111", "1121"};
}

// A filter typed with a stray quote or a doubled blank, then Enter: the text
// is cleaned as typed filters are, and the list shows the balances it names.
void TestFrmSodudaunam::filterTextsAreCleaned()
{
    QFETCH(QString, box);
    QFETCH(QString, check);
    QFETCH(QString, typed);
    QFETCH(QStringList, accounts);
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "insert into sodudaunam (matk, tenphongban, tendoituong) values "
                                                  "('1111', 'Phòng tài vụ', 'Công ty A'), "
                                                  "('1121', 'Phòng hành chính', 'Nguyễn Văn An'), "
                                                  "('331', 'Xã C', 'Bà B')"));
    open();
    clickBox(qPrintable(box));
    typeIntoFocus(typed);
    press(Qt::Key_Return);
    // Enter alone ticks the box that belongs to the text, so the filter works without a click on
    // it.
    QVERIFY(child<QCheckBox>(qPrintable(check))->isChecked());
    QStringList shown;
    for (const DongSodu &r : m_w->model()->dong())
        shown << r.matk;
    // Compares the whole list in order, so a balance too many fails as well as one lacking.
    QCOMPARE(shown, accounts);
}

void TestFrmSodudaunam::wheelOverAPickerChoosesNothing_data()
{
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("check");
    QTest::newRow("account") << "DBCombotaikhoandanhap" << "Mtaikhoandanhap" << "Checktaikhoan";
    QTest::newRow("unit") << "DBCombophongbandanhap" << "Mphongbandanhap" << "Checkphongban";
    QTest::newRow("party") << "DBComboloaidoituongdanhap" << "Mdoituongdanhap" << "Checkloaidoituong";
}

// One wheel notch over a closed filter picker fills nothing, ticks nothing
// and filters nothing; an entry taken from its list does all three.
void TestFrmSodudaunam::wheelOverAPickerChoosesNothing()
{
    QFETCH(QString, picker);
    QFETCH(QString, box);
    QFETCH(QString, check);
    // The first unit and the first party in alphabetical order both belong to 1111, so the first
    // entry of any of the three pickers must lead to the same balance.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "insert into sodudaunam (matk, tenphongban, tendoituong) values "
                                                  "('1111', 'Phòng hành chính', 'Bà B'), "
                                                  "('1121', 'Phòng tài vụ', 'Công ty A'), "
                                                  "('331', 'Xã C', 'Nguyễn Văn An')"));
    open();
    auto *combo = child<QComboBox>(qPrintable(picker));
    auto *text = child<QLineEdit>(qPrintable(box));
    auto *ticked = child<QCheckBox>(qPrintable(check));
    // A picker with nothing to move to would ignore the wheel anyway and prove nothing.
    QVERIFY(combo->count() >= 3);
    const QPoint at = combo->rect().center();
    // One step downwards, the direction in which a closed combo box would move to a later entry.
    QWheelEvent notch(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &notch);
    QCoreApplication::processEvents();
    // The box, the tick and the list are checked one by one, as the wheel could set off any of
    // them alone.
    QCOMPARE(text->text(), QString());
    QVERIFY(!ticked->isChecked());
    QCOMPARE(m_w->model()->rowCount(), 3);

    // The first entry of the list chosen: the box takes it, is ticked and filters.
    QTest::mouseClick(combo, Qt::LeftButton);
    // The keys below are meant for the open list, so it must be visible first.
    QTRY_VERIFY(combo->view()->isVisible());
    press(Qt::Key_Home);
    press(Qt::Key_Return);
    QTRY_VERIFY(!combo->view()->isVisible());
    QCOMPARE(text->text(), combo->itemText(0));
    QVERIFY(ticked->isChecked());
    QCOMPARE(m_w->model()->rowCount(), 1);
    QCOMPARE(m_w->model()->dong(0).matk, QStringLiteral("1111"));
}


void TestFrmSodudaunam::doubleClickOpensCalculator_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("view") << false;
    QTest::newRow("edit") << true;
}

// A double-click on a cell hands its text to the calculator and opens no
// cell editor, in view mode and while editing.
void TestFrmSodudaunam::doubleClickOpensCalculator()
{
    QFETCH(bool, editing);
    FrmThamkhao *calc = taoBangtinh(nullptr);
    // A flag shared by the whole program; it is cleared before and after, so that neither an
    // earlier test nor this one leaves the calculator marked as open.
    forms().Dangmobangtinh = false;
    seed("331", 0, 2500000);
    open();
    if (editing) {
        click("cmdsua");
        QCOMPARE(mode(), QStringLiteral("sua"));
    }
    QTableView *grid = m_w->grid();
    const QModelIndex at = m_w->model()->index(0, CotVndco);
    const QString text = at.data().toString();
    // Makes sure the cell has text. With an empty cell, an empty calculator would pass the
    // comparison below.
    QVERIFY(text.startsWith(QLatin1String("2")));
    // A single click comes first and makes the cell current, as the first half of a user's
    // double-click does.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    QTRY_VERIFY(calc->isVisible());
    QCOMPARE(calc->findChild<QLineEdit *>("Txttinhtoan")->text(), text);
    const auto editors = grid->viewport()->findChildren<QLineEdit *>();
    // Only visible editors count, because Qt deletes a closed one later and it may still be found
    // as a hidden child.
    QVERIFY(std::none_of(editors.begin(), editors.end(), [](QLineEdit *e) { return e->isVisible(); }));
    calc->hide();
    forms().Dangmobangtinh = false;
}

void TestFrmSodudaunam::columnCaptionsShowWhole()
{
    open();
    auto *grid = child<QTableView>("DBGridchitietct");
    QVERIFY(grid);
    // The size hint of a header section covers its caption, so a column at least that wide shows
    // it uncut; a failure names the caption.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        QVERIFY2(grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c),
                 qPrintable(grid->model()->headerData(c, Qt::Horizontal).toString()));
}

// A unit filter retyped in capitals selects the same rows: the list is not
// opened again and stays on its row.
void TestFrmSodudaunam::sameFilterInOtherCaseKeepsTheList()
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "insert into sodudaunam (matk, tenphongban) values "
                                                  "('1111', 'Công đoàn A'), ('1121', 'Công đoàn B'), ('331', 'Xã C')"));
    open();
    QLineEdit *unit = child<QLineEdit>("Mphongbandanhap");
    // Lower case against 'Công đoàn' in the file, so accented letters have to match regardless of
    // case as well.
    unit->setText(QStringLiteral("công đoàn"));
    QTest::mouseClick(child<QCheckBox>("Checkphongban"), Qt::LeftButton);
    QCOMPARE(m_w->model()->rowCount(), 2);
    m_w->grid()->setFocus();
    // Moves off the first row, so that a list opened again from the start could be noticed.
    m_w->grid()->setCurrentIndex(m_w->model()->index(1, CotMatk));
    QCOMPARE(child<QLineEdit>("mrecnum")->text(), QStringLiteral("2/2"));
    // The box needs the focus before its text changes, because the filter is applied when the
    // focus leaves it.
    unit->setFocus();
    unit->setText(QStringLiteral("CÔNG ĐOÀN"));
    m_w->grid()->setFocus();   // the box's leave rule filters
    QCOMPARE(m_w->model()->rowCount(), 2);
    QCOMPARE(m_w->grid()->currentIndex().row(), 1);
    QCOMPARE(child<QLineEdit>("mrecnum")->text(), QStringLiteral("2/2"));
}

// Where the keyboard lands after each command, in grid entry, from the
// window just opened on two balances.
void TestFrmSodudaunam::keyboardAfterEachStep_data()
{
    // The steps are typed as keys one after the other, separated by blanks, and the expected focus
    // is given by the control's name.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("answers");   // to the questions asked
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    const QStringList none;
    QTest::newRow("add") << "Alt+N" << none << "DBGridchitietct" << "none";
    QTest::newRow("cancel add") << "Alt+N Alt+H" << none << "DBGridchitietct" << "none";
    QTest::newRow("edit") << "Alt+S" << none << "DBGridchitietct" << "none";
    QTest::newRow("cancel edit") << "Alt+S Alt+H" << none << "DBGridchitietct" << "none";
    QTest::newRow("save of an edit") << "Alt+S Alt+G" << none << "DBGridchitietct" << "none";
    // This save is refused because the row is empty, and the keyboard must still be back in the
    // grid after the message.
    QTest::newRow("save of an empty row") << "Alt+N Alt+G" << none << "DBGridchitietct" << "none";
    QTest::newRow("delete, no") << "Alt+X" << QStringList{"no"} << "DBGridchitietct" << "none";
    QTest::newRow("delete, yes") << "Alt+X" << QStringList{"yes"} << "DBGridchitietct" << "none";
}

void TestFrmSodudaunam::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, answers);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    seed("1111", 1000000);
    seed("331", 0, 2000000);
    open();
    // Replaces the whole queue before the keys are sent, as the question about deleting comes up
    // while they are handled.
    m_messages->answers = answers;
    QString error;
    // A step that cannot be done fails here with its own error, apart from a focus that ended in
    // the wrong place, which the next line reports.
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

QTEST_MAIN(TestFrmSodudaunam)
#include "tst_frmsodudaunam.moc"
