/*
 * Drives the voucher entry window with real clicks and keys and checks what its save command
 * leaves behind. A line typed into the grid goes first into the work table chitietcttemp in
 * DulieuHT; the save checks it, may ask a question, and then writes chungtu and chitietct in
 * DulieuTCCD. The tests follow that path from both ends: the box Txtchedorieng shows the mode (nap
 * while entering, sua while editing, xem once stored or cancelled), and queries show the rows.
 * Messages are collected in m_messages, whose answers must be queued before the command that asks,
 * and whose texts are cleared just before the step under test.
 */
#include "MessageKeys.h"
#include "Typing.h"
#include "VoucherWindowHarness.h"

#include "app/OpenDataSet.h"
#include "assets/Depreciation.h"
#include "common/NumberText.h"
#include "common/ui/FrmTbao.h"
#include "session/AppState.h"
#include "vouchers/PaymentOrderPick.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

// "&Ghi đĩa" in the voucher window: a typed voucher is saved and shown.
class TestNapSave : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around the test functions, and once more for each data row, so
    // no row sees a voucher left by another.
    void init();
    void cleanup();
    void savesTypedVoucherAndShowsIt();
    void defaultFundingSourceIsCheckedOnEveryPress();
    void newUnitChecksItsSpendingLines();
    // A slot ending in _data fills the table for the slot of the same name without the ending; Qt
    // Test does not run it as a test of its own.
    void escLeavesTheSaveQuestionOpen_data();
    void escLeavesTheSaveQuestionOpen();
    void itemMessageOfTheLaterRule();
    void voucherWithoutLinesCancels();
    void editedVoucherUsesOnlyItsPickedOrders();
    void assetPurchaseDepreciatesAtItsCategoryRate_data();
    void assetPurchaseDepreciatesAtItsCategoryRate();
    void assetOfHyphenCategoryBoughtFromTheKeyboard();
    void refusedLineTakesTheKeyboardBack();
    void refusalAnsweredWithEnterKeepsTheCell();
    void reductionTickStoredInTheLine_data();
    void reductionTickStoredInTheLine();
    void refusedTickIsUndone_data();
    void refusedTickIsUndone();
    void stockRefusalStopsTheSave();
    void subItemTypedAfterItsItem();
    void pairWarnedOnceForTheWindow();

private:
    // Keys to whatever has the keyboard, as a user types them.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void typeKeys(const char *text);
    // Presses the save command by its Alt+G shortcut. QVERIFY here returns only from this helper,
    // so after a failure the caller still runs its next checks, though the test is already marked
    // as failed.
    void save() { QVERIFY(pressCommand("cmdUpdate", Qt::Key_G)); }
    int nextShownColumn(LineColumn column) const;
    // Set anew in init from the window just opened; it is a plain pointer that the test does not
    // delete.
    NapLineGrid *m_grid = nullptr;
};

// Gives the column where the cursor should land after leaving the given one to the right. Hidden
// columns are stepped over, and if none is shown further right the result is kLineColumns, which
// is no valid column.
int TestNapSave::nextShownColumn(LineColumn column) const
{
    int c = int(column) + 1;
    while (c < kLineColumns && m_grid->isColumnHidden(c))
        ++c;
    return c;
}

// Sends one key to the widget that has the keyboard at this moment, then lets pending events run,
// so that a focus change or an editor opened by the key is in place before the next one. Without a
// focus widget the test fails here instead of passing a null pointer to keyClick.
void TestNapSave::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key, modifiers);
    QCoreApplication::processEvents();
}

// Looks up the focus widget again for each character, because the first key typed on a grid cell
// may open an editor that takes the rest. It goes byte by byte, so the text must be plain ASCII;
// accented Vietnamese text goes through typeIntoFocus or type instead.
void TestNapSave::typeKeys(const char *text)
{
    for (const char *c = text; *c; ++c) {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClick(w, *c);
    }
}

// Brings the test to a fixed starting point: seeded databases, one stored voucher PC 1, and the
// window open on a new, still empty voucher PC 2. The tests count on these numbers, for example
// when they look up the saved voucher by 'PC 2' or expect one row in chungtu after a refused save.
void TestNapSave::init()
{
    // The expense account and the pair it may be booked against.
    auto seed = [] {
        // The inserts are chained with &&, so the first that fails ends the seeding and the
        // function returns false. Rates are held in thousandths beside their text: '12,5' goes
        // with 12500. The category '1-01' is there because its code already holds a hyphen, the
        // same sign that joins a code to its card number.
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) "
                                       "VALUES ('6612', 'Chi', 'CT')")
               && DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('661', '111'), ('211', '111')")
               && DataSetFixture::run(ht, "INSERT INTO doituong (tendoituong, tenphongban, chutat) "
                                          "VALUES ('Kho A', 'Phòng hành chính', 'ka')")
               && DataSetFixture::run(ht, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, tylehaomon, donvitinh,"
                                          " lachitiet) VALUES ('404', 'Máy vi tính', '20', 20000, 'cái', 'CT'),"
                                          " ('405', 'Máy in', '12,5', 12500, 'cái', 'CT'),"
                                          " ('1-01', 'Máy photocopy', '25', 25000, 'chiếc', 'CT')")
               && DataSetFixture::run(ht, "INSERT INTO MLNSNN (muc, tieumuc, chitieu) VALUES ('6000', '6001', 'Lương')");
    };
    QVERIFY(start({.seed = seed, .area = {1200, 800}, .activeArea = true, .thisYear = true}));
    // PC 1 must be stored before the window is opened and cmdAdd pressed: the next number offered
    // is then PC 2, and a cancelled entry has a voucher to fall back to.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngayctchuan) "
                                                  "VALUES ('Phiếu chi', 1, 'PC 1', '02/01/2026', '20260102')"));
    QVERIFY(openWindow());
    m_grid = lineGrid();
    // Starts the new voucher; the two checks after it stop a test early if the window is not in
    // entry mode or has offered another number.
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("nap"));
    QCOMPARE(child<QLineEdit>("txtSohieuct")->text(), QStringLiteral("PC 2"));
    // Drops whatever opening the window and starting the voucher reported, so the tests begin with
    // an empty list.
    m_messages->texts.clear();
}

// Qt Test calls this also after a failed test, so the harness is finished before the next init
// starts it again.
void TestNapSave::cleanup()
{
    finish();
}

// Saves while the description is still in an open cell editor. Since the shortcut, unlike a click,
// does not by itself move the focus, the stored description shows that the save takes in the
// unfinished cell.
void TestNapSave::savesTypedVoucherAndShowsIt()
{
    QTest::mouseClick(child<QLineEdit>("Txtnguoigiaodich"), Qt::LeftButton);
    typeIntoFocus(QStringLiteral("Nguyễn Văn An"));
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    m_messages->texts.clear();   // the cash-balance warning of the typing
    // The description is still being typed when the command comes, and not by a click.
    QLineEdit *editor = openEditor(0, LineColumn::Diengiai);
    // The editor stays open from here on: no Enter and no change of cell comes before save().
    QVERIFY(editor);
    typeIntoFocus(QStringLiteral("Mua văn phòng phẩm"));
    QCOMPARE(editor->text(), QStringLiteral("Mua văn phòng phẩm"));
    save();
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));

    Database &tc = app().DulieuTCCD;
    // With no such voucher the query gives no value, which turns into 0, so the next check also
    // covers a save that wrote nothing.
    const qint64 id = tc.scalar("SELECT id FROM chungtu WHERE sohieuct = 'PC 2'").toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(tc.scalar("SELECT Diengiai FROM chitietct WHERE idct = ?", {id}).toString(),
             QStringLiteral("Mua văn phòng phẩm"));
    QCOMPARE(tc.scalar("SELECT nguoigiaodich FROM chungtu WHERE id = ?", {id}).toString(), QStringLiteral("Nguyễn Văn An"));
    // After the save the window must show the stored voucher and not the entry just left: viewing
    // mode, the new id current in the list, its number and total, the first button offering a new
    // entry again, the save button disabled, and the line back in the grid.
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    QCOMPARE(m_window->list().currentId(), id);
    QCOMPARE(child<QLineEdit>("txtSohieuct")->text(), QStringLiteral("PC 2"));
    QCOMPARE(child<QLineEdit>("TxtTsoVND")->text(), QStringLiteral("5.000"));
    QCOMPARE(button("cmdAdd")->text(), QStringLiteral("&Nhập mới"));
    QVERIFY(!button("cmdUpdate")->isEnabled());
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::TKno)).data().toString(), QStringLiteral("6612"));
}

// A unit with one funding source leaves the line's source blank: the save
// writes the default first and checks the line with it, on every press.
void TestNapSave::defaultFundingSourceIsCheckedOnEveryPress()
{
    // Set on the application state after the window is open, so the save has to read the default
    // when it runs. The line itself never gets a source typed in.
    app().Nguonmacdinh = QStringLiteral("Kinh phí CĐ");
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Chi hội nghị")));
    // The whole text is compared, including the line number, which counts from 1, and the \r\n
    // breaks.
    const QString question = QStringLiteral("(căn trái)\r\n- Dòng 1: Thiếu mã số mục, tiểu mục, chỉ tiêu ngân sách CĐ; "
                                            "\r\n\r\nCó muốn kiểm tra lại trước khi ghi đĩa không ?");
    m_messages->texts.clear();
    // The question asks whether to check again before writing, so "yes" means going back: the
    // voucher stays in entry mode and nothing is stored yet.
    m_messages->answers = {QStringLiteral("yes")};
    save();
    QCOMPARE(m_messages->texts, QStringList{question});
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("nap"));
    // The default is already in the work line, on the debit and the credit side, although the save
    // was stopped by the answer.
    QCOMPARE(app().DulieuHT.scalar("SELECT tennguonkinhphino || '/' || tennguonkinhphico FROM chitietcttemp").toString(),
             QStringLiteral("Kinh phí CĐ/Kinh phí CĐ"));

    m_messages->texts.clear();
    // The second press must ask the same question even though the source is now filled in. "no"
    // declines the check, so this time the line is stored, with the default source in it.
    m_messages->answers = {QStringLiteral("no")};
    save();
    QCOMPARE(m_messages->texts, QStringList{question});
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT tennguonkinhphino FROM chitietct").toString(), QStringLiteral("Kinh phí CĐ"));
}

// A new unit's options as the start-up reads them from the shipped file: a
// spending line without a budget item is not saved without a question.
void TestNapSave::newUnitChecksItsSpendingLines()
{
    // Called after the window is open and before the line is typed. No default source is set by
    // hand here, so the question below depends only on the options this call loads.
    Napthongtinchung();
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000.000")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Chi bồi dưỡng")));
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("yes")};
    save();
    QCOMPARE(m_messages->texts, QStringList{QStringLiteral("(căn trái)\r\n- Dòng 1: Thiếu mã số mục, tiểu mục, chỉ tiêu "
                                                           "ngân sách CĐ; \r\n\r\nCó muốn kiểm tra lại trước khi ghi "
                                                           "đĩa không ?")});
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("nap"));
    // "yes" sent the user back to the voucher, so no line may have reached the stored table.
    QCOMPARE(app().DulieuTCCD.scalar("SELECT count(*) FROM chitietct").toInt(), 0);
}

// The real question of a line without its budget item: Esc answers
// nothing, the question waits; "&Có" goes back to the voucher, "&Không" saves.
void TestNapSave::escLeavesTheSaveQuestionOpen_data()
{
    QTest::addColumn<int>("answerKey");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("stored");
    // The key is pressed with Alt and picks the button with that mnemonic: C returns to the
    // voucher, which stays in entry mode with 0 stored lines; K saves it, which gives viewing mode
    // and 1 line.
    QTest::newRow("then Alt+C") << int(Qt::Key_C) << "nap" << 0;
    QTest::newRow("then Alt+K") << int(Qt::Key_K) << "xem" << 1;
}

void TestNapSave::escLeavesTheSaveQuestionOpen()
{
    QFETCH(int, answerKey);
    app().Nguonmacdinh = QStringLiteral("Kinh phí CĐ");
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Chi hội nghị")));
    // Switches to the real message box only after the typing, so that warnings raised by the cells
    // do not open a dialog before the keys for the save question are ready.
    FrmTbao::install();
    MessageKeys seen;
    // Must be set up before save(): the question is modal, so save() does not return until the
    // keys have answered it.
    keysToNextMessage({QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ALT, Qt::Key(answerKey))}, &seen);
    save();
    QVERIFY2(seen.text.contains(QStringLiteral("Có muốn kiểm tra lại trước khi ghi đĩa không ?")), qPrintable(seen.text));
    // One entry for each key sent: the box is still open after Esc (true) and gone after the Alt
    // key (false).
    QCOMPARE(seen.openAfter, (QList<bool>{true, false}));
    QTEST(child<QLineEdit>("Txtchedorieng")->text(), "mode");
    QTEST(app().DulieuTCCD.scalar("SELECT count(*) FROM chitietct").toInt(), "stored");
}

// A line pairing 661 with 341 whose item suits neither: the 341 rule's
// message is the one shown when the item is typed.
void TestNapSave::itemMessageOfTheLaterRule()
{
    // The save is not reached in this test; the message comes while the cells are typed.
    app().Nguonmacdinh = QStringLiteral("Kinh phí CĐ");
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("3411")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    // Typing the two accounts and the amount may warn as well; clearing here makes the first text
    // below the one raised by the item "50".
    m_messages->texts.clear();
    QVERIFY(type(0, LineColumn::MucCD, QStringLiteral("50")));
    QVERIFY(!m_messages->texts.isEmpty());
    QCOMPARE(m_messages->texts.first(), QStringLiteral("Cần áp mục kinh phí cấp cho cấp dưới 43 ứng với tài khoản nợ 341."));
}

// Saving an entry with no lines acts as a cancel: the one row in chungtu is PC 1 from init, and
// the window returns to showing it.
void TestNapSave::voucherWithoutLinesCancels()
{
    QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 1);
    QCOMPARE(child<QLineEdit>("txtSohieuct")->text(), QStringLiteral("PC 1"));
}

// Checks that saving an edited voucher marks just the payment order line it picked. Order 50 is
// picked and order 51 is already taken by another entry; after the save 50 must be marked as well
// and 51 unchanged.
void TestNapSave::editedVoucherUsesOnlyItsPickedOrders()
{
    AppState &s = app();
    Database &tc = s.DulieuTCCD;
    // init stores PC 1 without lines, so one is added here, taking idct from the only row in
    // chungtu. Amounts are kept in thousandths beside their text: '1.000' goes with 1000000.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, matkno, matkco, Strsotienvnd, Sotienvnd, "
                                    "diengiai, loaitien) SELECT id, 1, '6612', '1111', '1.000', 1000000, 'Chi', "
                                    "'Đồng Việt Nam' FROM chungtu"));
    // The two rows differ in their marks: order 50 has 'x' in tenvtts and an empty donvitinh,
    // order 51 has an empty tenvtts and '2' in donvitinh. The check after the save reads donvitinh
    // again.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietUNC (idct, chitietctid, matkno, matkco, Strsotienvnd, Sotienvnd,"
                                    " diengiai, loaitien, tenvtts, donvitinh) VALUES (50, 1, '6612', '1111', '2.000', "
                                    "2000000, 'UNC một', 'Đồng Việt Nam', 'x', ''), (51, 1, '6612', '1111', '3.000', "
                                    "3000000, 'UNC hai', 'Đồng Việt Nam', '', '2')"));
    QVERIFY(pressCommand("cmdAdd", Qt::Key_H));   // "&Huỷ nhập": PC 1 shown
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    QVERIFY(pressCommand("cmdsua", Qt::Key_S));
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("sua"));
    QTest::mouseClick(child<QLineEdit>("Txtngaynhap"), Qt::LeftButton);
    // Home and then Shift+End select the whole date, so the typed one replaces it instead of being
    // added to it.
    press(Qt::Key_Home);
    press(Qt::Key_End, Qt::ShiftModifier);
    typeKeys("02/01/2026");
    QCOMPARE(child<QLineEdit>("Txtngaynhap")->text(), QStringLiteral("02/01/2026"));
    // What F7 leaves: the picked line copied into the voucher and kept by it.
    NapState &st = m_window->entryState();
    // Done by hand in place of the F7 window: the picked line is copied into the work table, its
    // origin is noted in UNCdalay, and the flag set next tells the save that orders were picked.
    QVERIFY(takePickedPaymentOrderLines(tc, s.DulieuHT, *st.paymentOrderHolder, &st.UNCdalay));
    st.DachonUNC = true;
    m_messages->texts.clear();
    save();
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    // The voucher's own line and the one copied from order 50.
    QCOMPARE(tc.scalar("SELECT count(*) FROM chitietct").toInt(), 2);
    // Another entry's pick stays taken.
    QCOMPARE(tc.scalar("SELECT group_concat(donvitinh, ',') FROM (SELECT donvitinh FROM chitietUNC ORDER BY idct)")
                 .toString(),
             QStringLiteral("1,2"));
    // The list of picked orders must be empty after the save, or a later voucher in this window
    // would still carry them.
    QVERIFY(m_window->state().UNCdalay.isEmpty());
}

// An asset bought by a payment typed from the keyboard: its card takes the
// category's name and rate, and the year's table depreciates it by itself.
void TestNapSave::assetPurchaseDepreciatesAtItsCategoryRate_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<QString>("shownRate");
    QTest::addColumn<qint64>("yearAmount");
    // The yearly amount is the price of 15.000.000 times the rate, in thousandths: 20 % is
    // 3.000.000, held as 3000000000; 12,5 % is 1.875.000, held as 1875000000; 25 % is 3.750.000,
    // held as 3750000000.
    QTest::newRow("20 %") << "404" << "Máy vi tính" << qint64(20000) << "20" << qint64(3000000000);
    QTest::newRow("12,5 %") << "405" << "Máy in" << qint64(12500) << "12,5" << qint64(1875000000);
    QTest::newRow("code with a hyphen") << "1-01" << "Máy photocopy" << qint64(25000) << "25" << qint64(3750000000);
}

// Follows a purchase through three stages: the typed voucher line, the asset card written by the
// save in DulieuVTTS, and the depreciation table built from that card. A wrong rate on the card
// would show again in the yearly amount.
void TestNapSave::assetPurchaseDepreciatesAtItsCategoryRate()
{
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(qint64, rate);
    QFETCH(QString, shownRate);
    QFETCH(qint64, yearAmount);
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("211")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Mua tài sản")));
    // Typed without separators on purpose; the grid shows it as 15.000.000, which is compared
    // after the pick.
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("15000000")));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::LoaibuttoanTS)));
    QTest::keyClick(m_grid, Qt::Key_F5);
    auto *kinds = child<QListWidget>("ListloaibuttoanTS");
    QVERIFY(kinds && kinds->isVisible());
    // The first entry of the list is "Ghi tăng TS", as the cell shows after Enter.
    kinds->setCurrentRow(0);
    QTest::keyClick(kinds, Qt::Key_Return);
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::LoaibuttoanTS)).data().toString(), QStringLiteral("Ghi tăng TS"));
    QVERIFY(type(0, LineColumn::MasoVTTS, category));
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TenVTTS)));
    bool chose = false;
    // Must be arranged before F5 opens the list; chose tells afterwards that a list really came up
    // and was answered.
    chooseInNextPickList(&chose);
    QTest::keyClick(m_grid, Qt::Key_F5);
    QVERIFY(chose);
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::SotienVND)).data().toString(), QStringLiteral("15.000.000"));
    // The pick marks the line for a new card.
    QCOMPARE(app().DulieuHT.scalar("SELECT IDloaitien FROM chitietcttemp").toLongLong(), 6666);
    // Without a window manager the hidden list stays the active window.
    m_grid->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid->window()));
    QTRY_VERIFY(m_grid->hasFocus());
    m_messages->texts.clear();   // the cash-balance warning of the typing
    save();
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));

    Database &vtts = app().DulieuVTTS;
    QSqlQuery card = vtts.query("SELECT id, SohieuTS, TenloaiTS, Tylehaomon, Strtylehaomon, Strnguyengia FROM TSCD");
    QVERIFY(card.next());
    // The card number is the category code, a hyphen and a four-digit counter: 404-0001, and
    // 1-01-0001 for the code that has a hyphen itself.
    QCOMPARE(card.value(1).toString(), category + QStringLiteral("-0001"));
    QCOMPARE(card.value(2).toString(), name);
    QCOMPARE(card.value(3).toLongLong(), rate);
    QCOMPARE(card.value(4).toString(), shownRate);
    QCOMPARE(card.value(5).toString(), QStringLiteral("15.000.000"));
    const qint64 id = card.value(0).toLongLong();
    // One purchase line makes exactly one card.
    QVERIFY(!card.next());

    // Rebuilds haomontscdtemp for the current year from the cards; the two checks below read its
    // result, so ok is tested first.
    const DepreciationBuild built = Taobanghaomon(vtts, app().DulieuHT, app().Niendo);
    QVERIFY2(built.ok, qPrintable(built.error));
    QCOMPARE(app().DulieuHT.scalar("SELECT sohaomonnam FROM haomontscdtemp WHERE idtscd = ?", {id}).toLongLong(),
             yearAmount);
    // With a single asset the year's total equals its own amount. Dividing by 1000 takes it out of
    // thousandths, so 3000000000 is compared as the formatted 3000000.
    QCOMPARE(Tinhtonghaomon(app().DulieuHT, QStringLiteral("haomontscdtemp"), app().Niendo),
             Dinhdangso(yearAmount / 1000.0, 0));
}

// The purchase of a photocopier of category "1-01" from the keyboard alone:
// F5 on the posting type, the code typed, F5 on the name, the save.
void TestNapSave::assetOfHyphenCategoryBoughtFromTheKeyboard()
{
    press(Qt::Key_Return);   // from the date box into the grid
    // The second Enter is needed to leave the header boxes; the cursor then starts in the first
    // account cell.
    press(Qt::Key_Return);
    QTRY_VERIFY(m_grid->hasFocus());
    QCOMPARE(m_grid->currentIndex().column(), int(LineColumn::TKno));
    // Right until the cell of the column (hidden columns are stepped over).
    auto rightTo = [this](LineColumn c) {
        // The loop ends after kLineColumns steps at the latest, so a cursor that no longer moves
        // fails the comparison below instead of looping for ever. A hidden target column would be
        // passed over and fail there too.
        for (int i = 0; i < kLineColumns && m_grid->currentIndex().column() < int(c); ++i)
            press(Qt::Key_Right);
        QCOMPARE(m_grid->currentIndex().column(), int(c));
    };
    typeKeys("211");
    press(Qt::Key_Return);
    rightTo(LineColumn::TKco);
    typeKeys("1111");
    press(Qt::Key_Return);
    rightTo(LineColumn::Diengiai);
    // Written without accents because typeKeys sends single bytes.
    typeKeys("Mua may photocopy");
    press(Qt::Key_Return);
    rightTo(LineColumn::SotienVND);
    typeKeys("15000000");
    press(Qt::Key_Return);
    rightTo(LineColumn::LoaibuttoanTS);
    press(Qt::Key_F5);
    QTRY_VERIFY(child<QListWidget>("ListloaibuttoanTS")->hasFocus());
    press(Qt::Key_Return);
    QTRY_VERIFY(m_grid->hasFocus());
    rightTo(LineColumn::MasoVTTS);
    typeKeys("1-01");
    press(Qt::Key_Return);
    // rightTo only goes forward, and the name column lies left of the code column, so it is
    // reached with Left after the code has been entered.
    press(Qt::Key_Left);
    QCOMPARE(m_grid->currentIndex().column(), int(LineColumn::TenVTTS));
    bool chose = false;
    chooseInNextPickList(&chose);
    press(Qt::Key_F5);
    QVERIFY(chose);
    // Without a window manager the hidden list stays the active window.
    m_grid->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_grid->window()));
    QTRY_VERIFY(m_grid->hasFocus());
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::TenVTTS)).data().toString(), QStringLiteral("Máy photocopy"));
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::SotienVND)).data().toString(), QStringLiteral("15.000.000"));
    m_messages->texts.clear();   // the pair and cash warnings of the typing
    // "&Ghi đĩa", through the window system so that the shortcut is seen
    press(Qt::Key_G, Qt::AltModifier);   // "&Ghi đĩa"
    // Retried, since the shortcut may be handled after press() has returned.
    QTRY_COMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));

    QSqlQuery card = app().DulieuVTTS.query("SELECT SohieuTS, TenloaiTS, Tylehaomon, Strnguyengia FROM TSCD");
    QVERIFY(card.next());
    QCOMPARE(card.value(0).toString(), QStringLiteral("1-01-0001"));
    QCOMPARE(card.value(1).toString(), QStringLiteral("Máy photocopy"));
    QCOMPARE(card.value(2).toLongLong(), 25000);
    QCOMPARE(card.value(3).toString(), QStringLiteral("15.000.000"));
    QVERIFY(!card.next());
}

// A save refused because of one line must lead the user to the cell at fault: the grid gets the
// keyboard back and the cursor stands on the missing description of the second line.
void TestNapSave::refusedLineTakesTheKeyboardBack()
{
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Mua văn phòng phẩm")));
    // The second line has no description.
    QVERIFY(type(1, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(1, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(1, LineColumn::SotienVND, QStringLiteral("1.000")));
    m_grid->setFocus();
    // The cursor is put on the first line beforehand, so that finding it on row 1 later can only
    // come from the refusal.
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::Diengiai)));
    m_messages->texts.clear();
    QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
    QCOMPARE(m_messages->texts.size(), 1);
    // The message counts lines from 1, so "Dòng 2" is grid row 1.
    QVERIFY(m_messages->texts.first().startsWith(QStringLiteral("(căn trái)Dòng 2 :")));
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("nap"));
    QTRY_VERIFY(m_grid->hasFocus());
    QCOMPARE(m_grid->currentIndex().row(), 1);
    QCOMPARE(m_grid->currentIndex().column(), int(LineColumn::Diengiai));
}

void TestNapSave::refusalAnsweredWithEnterKeepsTheCell()
{
    // The real message, answered by the press of Enter; the release comes to
    // the grid after the message is gone and leaves the cursor in its cell.
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Hội nghị")));
    // This item and sub-item together cause the refusal whose text is checked below.
    QVERIFY(type(0, LineColumn::MucCD, QStringLiteral("22")));
    QVERIFY(type(0, LineColumn::TieumucCD, QStringLiteral("00")));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TieumucCD)));
    FrmTbao::install();
    QString shown;
    // A std::function, so that it can pass itself to the timer again. It captures locals by
    // reference, which holds because the click below does not return before the message is closed.
    std::function<void()> answer = [&] {
        QWidget *dlg = QApplication::activeModalWidget();
        // Until the message box is the active modal window, the function tries again in 10 ms.
        if (!dlg || dlg->objectName() != QLatin1String("frmtbao")) {
            QTimer::singleShot(10, answer);
            return;
        }
        shown = dlg->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        (void)QTest::qWaitFor([dlg] { return dlg->isAncestorOf(QApplication::focusWidget()); }, 2000);
        // Only the press is sent here. The release is sent to the grid further down, as happens
        // when a user lets go of Enter after the box has vanished.
        QTest::keyPress(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, Qt::Key_Return);
        if (dlg->isVisible())
            static_cast<QDialog *>(dlg)->done(0);   // fails below instead of hanging
    };
    // Started before the click: the message box runs its own event loop inside the click, and the
    // timer fires there.
    QTimer::singleShot(0, answer);
    QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
    QVERIFY2(shown.contains(QStringLiteral("- áp mục 22 NSCĐ")), qPrintable(shown));
    QTRY_VERIFY(m_grid->hasFocus());
    // A grid that acted on this release would move on from the cell; the column must stay the
    // same.
    QTest::keyRelease(m_grid, Qt::Key_Return);
    QCOMPARE(m_grid->currentIndex().column(), int(LineColumn::TieumucCD));
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("nap"));
}

// A reduction box ticked and cleared from the keyboard, on a new voucher's
// line and on an edited one's: the flag goes into the work line at once and
// is stored with the voucher.
void TestNapSave::reductionTickStoredInTheLine_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("itemBox");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("flag");
    QTest::newRow("union budget") << "CheckghigiamNSCD" << "TxtmucNSCD" << "31" << "idNSCD";
    // Item 6000 is the one init puts into MLNSNN, so the state budget box accepts it.
    QTest::newRow("state budget") << "CheckghigiamNSNN" << "TxtmucNSNN" << "6000" << "idNSNN";
}

void TestNapSave::reductionTickStoredInTheLine()
{
    QFETCH(QString, check);
    QFETCH(QString, itemBox);
    QFETCH(QString, item);
    QFETCH(QString, flag);
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Hoàn chi")));
    auto *box = m_window->findChild<QLineEdit *>(itemBox);
    box->setFocus();
    QTest::keyClicks(box, item);
    auto *tick = m_window->findChild<QCheckBox *>(check);
    tick->setFocus();   // the item box is left: its rule runs
    QCOMPARE(box->text(), item);
    // The column name is put in with arg() because SQL placeholders stand for values only. The
    // first query reads the work line in DulieuHT, the second the stored line of PC 2 in
    // DulieuTCCD.
    const QString work = QStringLiteral("SELECT %1 FROM chitietcttemp").arg(flag);
    const QString stored = QStringLiteral("SELECT %1 FROM chitietct WHERE idct = "
                                          "(SELECT id FROM chungtu WHERE sohieuct = 'PC 2')").arg(flag);
    QTest::keyClick(tick, Qt::Key_Space);
    QVERIFY(tick->isChecked());
    // Read before any save: the tick has to reach the work line by itself.
    QCOMPARE(app().DulieuHT.scalar(work).toInt(), 1);
    // Answers are queued for questions the save may ask; the test judges the outcome and uses the
    // texts only to explain a failure.
    m_messages->answers = {QStringLiteral("yes"), QStringLiteral("yes")};
    m_messages->texts.clear();
    save();
    QVERIFY2(child<QLineEdit>("Txtchedorieng")->text() == QStringLiteral("xem"), qPrintable(m_messages->texts.join('|')));
    QCOMPARE(app().DulieuTCCD.scalar(stored).toInt(), 1);
    QVERIFY(tick->isChecked());

    // The second half repeats the path on the stored voucher. The box must come up ticked from the
    // stored flag, and clearing it must bring both the work line and the stored line back to 0.
    QVERIFY(pressCommand("cmdsua", Qt::Key_S));
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("sua"));
    QVERIFY(tick->isChecked());
    tick->setFocus();
    QTest::keyClick(tick, Qt::Key_Space);
    QVERIFY(!tick->isChecked());
    QCOMPARE(app().DulieuHT.scalar(work).toInt(), 0);
    m_messages->answers = {QStringLiteral("yes"), QStringLiteral("yes")};
    save();
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    QCOMPARE(app().DulieuTCCD.scalar(stored).toInt(), 0);
    QVERIFY(!tick->isChecked());
}

// The work line refuses the tick (a write error): the message is shown, the
// box and the line's flag go back to what the line holds, and "Ghi đĩa"
// stores what the box shows.
void TestNapSave::refusedTickIsUndone_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("itemBox");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("flagBox");
    QTest::addColumn<QString>("flag");
    QTest::newRow("union budget") << "CheckghigiamNSCD" << "TxtmucNSCD" << "31" << "txtidNSCD" << "idNSCD";
    QTest::newRow("state budget") << "CheckghigiamNSNN" << "TxtmucNSNN" << "6000" << "TxtidNSNN" << "idNSNN";
}

// Provokes a write error with a trigger and checks that the check box, the flag box and the work
// line still agree, and that the later save stores that same state.
void TestNapSave::refusedTickIsUndone()
{
    QFETCH(QString, check);
    QFETCH(QString, itemBox);
    QFETCH(QString, item);
    QFETCH(QString, flagBox);
    QFETCH(QString, flag);
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Hoàn chi")));
    auto *box = m_window->findChild<QLineEdit *>(itemBox);
    box->setFocus();
    QTest::keyClicks(box, item);
    auto *tick = m_window->findChild<QCheckBox *>(check);
    tick->setFocus();
    // Makes sure the item has already reached the work line before writing is blocked. mid(3)
    // drops the "Txt" of the box name and leaves the column: TxtmucNSCD becomes mucNSCD, and
    // SQLite ignores case in column names.
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietcttemp WHERE " + itemBox.mid(3) + " = ?", {item}).toInt(), 1);
    // Makes every UPDATE of the work table fail from here on. It is created only now because
    // typing the line writes to the same table.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "CREATE TRIGGER full BEFORE UPDATE ON chitietcttemp "
                                                "BEGIN SELECT RAISE(ABORT, 'đĩa đầy'); END"));
    m_messages->texts.clear();
    QTest::keyClick(tick, Qt::Key_Space);
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.first().startsWith(QStringLiteral("Không ghi được dòng chứng từ: ")),
             qPrintable(m_messages->texts.first()));
    QVERIFY(!tick->isChecked());
    // The hidden half of the tick: if this box kept a 1 while the check box was clear, a later
    // write could store a flag the user does not see.
    QCOMPARE(m_window->findChild<QLineEdit *>(flagBox)->text(), QStringLiteral("0"));
    const QString work = QStringLiteral("SELECT %1 FROM chitietcttemp").arg(flag);
    QCOMPARE(app().DulieuHT.scalar(work).toInt(), 0);
    // Removed before the save so that the work line can be written again; the stored 0 then comes
    // from the undone tick and not from another refused update.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "DROP TRIGGER full"));
    m_messages->answers = {QStringLiteral("yes"), QStringLiteral("yes")};
    save();
    QVERIFY2(child<QLineEdit>("Txtchedorieng")->text() == QStringLiteral("xem"), qPrintable(m_messages->texts.join('|')));
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT %1 FROM chitietct WHERE idct = "
                                                    "(SELECT id FROM chungtu WHERE sohieuct = 'PC 2')").arg(flag)).toInt(),
             0);
    QVERIFY(!tick->isChecked());
}

// "12" typed into the quantity of an issue from a stock of 10 and "Ghi đĩa"
// at once: the refusal puts the stock back, and the save stops there so
// that the user sees the line; the next "Ghi đĩa" saves it.
void TestNapSave::stockRefusalStopsTheSave()
{
    Database &tc = app().DulieuTCCD;
    // Quantities and prices are in thousandths as well: '10' reams are 10000, the price '5.000' is
    // 5000000 and the stock value '50.000' is 50000000.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, dongia, "
                                    "strdongia, soluongton, strsoluongton, sotienvndton, strsotienvndton) VALUES "
                                    "('Kho A', 'Giấy A4', 'G01', 'Ram', '152', 5000000, '5.000', 10000, '10', 50000000, "
                                    "'50.000')"));
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("152")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Xuất giấy")));
    QVERIFY(type(0, LineColumn::Dongia, QStringLiteral("5.000")));
    QVERIFY(type(0, LineColumn::Doituongco, QStringLiteral("Kho A")));
    QVERIFY(type(0, LineColumn::TenVTTS, QStringLiteral("Giấy A4")));
    QVERIFY(type(0, LineColumn::MasoVTTS, QStringLiteral("G01")));
    // The quantity stays in its open editor, with no Enter, so the check against the stock first
    // runs when Alt+G takes the keyboard away.
    QLineEdit *editor = openEditor(0, LineColumn::Soluong);
    QVERIFY(editor);
    typeKeys("12");
    QCOMPARE(editor->text(), QStringLiteral("12"));
    m_messages->texts.clear();
    // The button takes the keyboard and the cell is finished; its message
    // stops the command, as it takes a click's release on the real screen.
    press(Qt::Key_G, Qt::AltModifier);   // "&Ghi đĩa"
    QTRY_COMPARE(m_messages->texts, QStringList{QStringLiteral("Không được xuất quá số lượng tồn kho!")});
    // The command was stopped halfway: the button has the keyboard, but the mode is still entry,
    // only PC 1 is stored, and the quantity cell is current with 10 in place of 12.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button("cmdUpdate")));
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("nap"));
    QCOMPARE(tc.scalar("SELECT count(*) FROM chungtu").toInt(), 1);
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(0, int(LineColumn::Soluong)));
    QCOMPARE(m_grid->currentIndex().data().toString(), QStringLiteral("10"));

    m_messages->texts.clear();
    // The quantity is now within the stock, so the same key saves. Other messages may still come;
    // only one about the stock would be wrong.
    press(Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    QVERIFY2(!m_messages->texts.join('|').contains(QStringLiteral("tồn kho")), qPrintable(m_messages->texts.join('|')));
    const qint64 id = tc.scalar("SELECT id FROM chungtu WHERE sohieuct = 'PC 2'").toLongLong();
    QVERIFY(id > 0);
    // The corrected quantity is what gets stored: 10 is 10000, and 10 times 5.000 is 50.000, held
    // as 50000000.
    QCOMPARE(tc.scalar("SELECT soluong FROM chitietct WHERE idct = ?", {id}).toLongLong(), 10000);
    QCOMPARE(tc.scalar("SELECT Sotienvnd FROM chitietct WHERE idct = ?", {id}).toLongLong(), 50000000);
}


// The item taken with Enter, then its sub-item typed and taken with Enter:
// the name comes from the index and the cursor moves on.
void TestNapSave::subItemTypedAfterItsItem()
{
    Napthongtinchung();   // a spending line must name its budget item
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("1111")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Chi hội nghị")));
    QVERIFY(openEditor(0, LineColumn::MucCD));
    typeKeys("25");
    press(Qt::Key_Return);
    // Enter takes the item and moves straight to the sub-item, so "02" below can be typed without
    // opening the cell first.
    QCOMPARE(m_grid->currentIndex().column(), int(LineColumn::TieumucCD));
    // With only the item known the name box shows the bare number; the name is found once 25 and
    // 02 are both there.
    QCOMPARE(text("TxtchitieuNSCD"), QStringLiteral("25"));
    typeKeys("02");
    press(Qt::Key_Return);
    const QString name = QStringLiteral("KP cấp cho ĐV không TT BCQT");
    QCOMPARE(text("TxtchitieuNSCD"), name);
    // The neighbouring column may be hidden, so the expected place is the next one shown.
    QCOMPARE(m_grid->currentIndex().column(), nextShownColumn(LineColumn::TieumucCD));
    QCOMPARE(app().DulieuHT.scalar("SELECT MucNSCD || '/' || TieumucNSCD || '/' || ChitieuNSCD FROM chitietcttemp")
                 .toString(),
             QStringLiteral("25/02/") + name);
    m_messages->texts.clear();
    // Would let the save through if it asked about the budget item; the empty list below shows
    // that it did not ask, because the line now names one.
    m_messages->answers = {QStringLiteral("no")};
    save();
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT ChitieuNSCD FROM chitietct").toString(), name);
}

// A pair missing from the register is warned about once while the window
// is open, whatever voucher it comes in, and a save records it.
void TestNapSave::pairWarnedOnceForTheWindow()
{
    // The warning names the accounts as typed, 6612 and 331, while the register holds the shorter
    // 661, as the last query shows.
    const QString warning = QStringLiteral("(TK nợ : 6612; TK có : 331)");
    auto typeLine = [this] {
        QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
        QVERIFY(type(0, LineColumn::TKco, QStringLiteral("331")));
        QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
        QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Mua chịu")));
    };
    typeLine();
    QVERIFY2(m_messages->texts.join('\n').contains(warning), qPrintable(m_messages->texts.join('\n')));
    // The first voucher is cancelled and never saved, so the silence for the second one comes from
    // what the window remembers and not from a pair recorded by a save.
    QVERIFY(pressCommand("cmdAdd", Qt::Key_H));   // "&Huỷ nhập"
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    QVERIFY(pressCommand("cmdAdd", Qt::Key_N));   // "&Nhập mới"
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("nap"));
    m_messages->texts.clear();
    // The same pair in a new voucher of the same window; other messages are allowed, only this
    // warning must not come back.
    typeLine();
    QVERIFY2(!m_messages->texts.join('\n').contains(warning), qPrintable(m_messages->texts.join('\n')));
    m_messages->texts.clear();
    save();
    QCOMPARE(child<QLineEdit>("Txtchedorieng")->text(), QStringLiteral("xem"));
    // init registers 661 with 111 only, so a count of 1 means the pair was added, once, under the
    // three-digit account.
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM qhetaikhoan WHERE matkno = '661' AND matkco = '331'").toInt(),
             1);
}

// Supplies main() with an application object and runs the slots. The moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestNapSave)
#include "tst_napsave.moc"
