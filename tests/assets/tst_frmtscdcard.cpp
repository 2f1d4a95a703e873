/*
 * Drives the real asset window with keys and mouse clicks, then checks the outcome twice: in the
 * window's boxes and grids, and in the databases behind them. A test usually fills
 * app().DulieuVTTS with seed(), shows the window with open(), presses commands through alt(), and
 * reads back with text(), count() and work(). Detail lines being edited live in the "temp" tables
 * of app().DulieuHT, and reach DulieuVTTS when the save succeeds. Rows therefore have to be in
 * place before open(), and the window, the messages shown and the queued answers are shared
 * through m_h. Amounts and quantities are stored in thousandths, so 3.000.000 on screen is
 * 3000000000 in a table.
 */
#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "CloseBox.h"
#include "DataSetFixture.h"

#include "assets/CardSave.h"
#include "assets/ui/CardTextBox.h"
#include "assets/ui/FrmTSCD.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/ui/FrmThamkhao.h"
#include "common/ui/Maytinh.h"
#include "common/ui/WorkArea.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

// The asset window's card commands: a new card numbered and pre-filled
// from the card on show, the edit of a card and its cancel, the save with
// its checks, a detail line deleted, a failed save that keeps the entry.
class TestFrmTSCDCard : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() before and cleanup() after each test function, and around each data row
    // of a data-driven one, so no test may count on rows or a window left by another.
    void init();
    void cleanup();
    void newCardIsNumberedAndPrefilled();
    void newCardSavedOrAbandoned();
    // A slot whose name ends in _data is not run as a test: it fills the table from which the slot
    // of the same name fetches its row with QFETCH.
    void chosenListKeepsItsLabel_data();
    void chosenListKeepsItsLabel();
    void editCancelledLeavesTheFile();
    void editDeletesAHistoryLineAndSaves();
    void transfersEditedAlone();
    void failedSaveKeepsTheEntry();
    void failedLineDeleteIsTold();
    void historyTyped();
    void purchaseTypedInTheHistory_data();
    void purchaseTypedInTheHistory();
    void decreaseRefusedAfterDepreciation();
    void transfersAndRepairsTyped();
    void refusedCellStopsSaveByMouse_data();
    void refusedCellStopsSaveByMouse();
    void closeBoxOnARefusedCellKeepsTheWindow();
    void freeTextExpandsAtTheCaret_data();
    void freeTextExpandsAtTheCaret();
    void lineAskedAboutIsTheLineDeleted_data();
    void lineAskedAboutIsTheLineDeleted();
    void typingAddsToTheCellText_data();
    void typingAddsToTheCellText();
    void doubleClickOpensTheCalculator_data();
    void doubleClickOpensTheCalculator();

private:
    void open();
    void seed();
    // Finds a control by type and object name at any depth in the window. findChild gives null
    // when either does not match, and most callers use the result at once, so a renamed control
    // has to be renamed here too.
    template <class T> T *child(const char *name) const { return m_h.window->findChild<T *>(QLatin1String(name)); }
    QLineEdit *box(const char *name) const { return child<QLineEdit>(name); }
    QString text(const char *name) const { return cardBoxText(child<QWidget>(name)); }
    // A command button pressed by its Alt+letter.
    void alt(const char *name) const { AssetWindowHarness::command(accessKey(child<QPushButton>(name)->text())); }
    // Takes the letter after the '&' of a caption, in upper case: "&Huỷ nhập" gives 'H', which is
    // Qt::Key_H because Qt's codes for Latin letters are their capitals. alt() reads the caption
    // at the moment of the press, so the same button name works after its caption has changed from
    // "&Nhập mới" to "&Huỷ nhập" and the letter with it.
    static Qt::Key accessKey(const QString &caption)
    {
        const int at = int(caption.indexOf(QLatin1Char('&')));
        return at < 0 ? Qt::Key_unknown : Qt::Key(caption.at(at + 1).toUpper().unicode());
    }
    // The tests meet three states: "xem" while a card is viewed, "nap" while a new one is entered
    // and "sua" while one is edited.
    QString state() const { return m_h.window->context().state; }
    // Reads one number from the saved data in DulieuVTTS. Figures come back as stored, in
    // thousandths, and a value that is not a number reads as 0, so an expected 0 alone does not
    // tell a missing row from a zero.
    static qint64 count(const QString &sql, const QVariantList &values = {})
    {
        return app().DulieuVTTS.scalar(sql, values).toLongLong();
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) { AssetWindowHarness::press(key, m); }
    // Clicks into a box and types its new text over the old one.
    void typeInto(const char *name, const QString &typed) const
    {
        AssetWindowHarness::typeOver(child<QWidget>(name), typed);
    }
    // Columns are given by position. In the history 1 is the date, 3 the quantity added, 4 the
    // quantity taken off, 6 the unit price, 9 the cost and 12 sohaomontang; in the transfers 0 is
    // the date, 1 the giving and 2 the receiving department; in the repairs 3 and 4 are dates, 7
    // the amount and 8 the note. A change of column order breaks these calls.
    static void type(QTableView *grid, int row, int column, const QString &text)
    {
        AssetWindowHarness::typeCell(grid, row, column, text);
    }
    // Reads from the work copies in DulieuHT, not the saved data. The queries that can match
    // several lines order by id descending when the test wants the line typed last.
    static QString work(const QString &sql) { return app().DulieuHT.scalar(sql).toString(); }
    // Selects a row of a grid by its record selector.
    static void selectRow(QTableView *grid, int row) { AssetWindowHarness::clickRowSelector(grid, row); }
    // With the rows of seed(), list row 0 is card 1 and row 2 is card 3.
    void showListRow(int row) const { AssetWindowHarness::clickCell(child<QTableView>("DBGrid1"), row, 0); }

    // Holds the open window, the texts of the messages shown so far and the answers waiting for
    // the next questions.
    AssetWindowHarness m_h;
};

void TestFrmTSCDCard::init()
{
    QVERIFY(m_h.start());
}

void TestFrmTSCDCard::cleanup()
{
    m_h.finish();
}

// The window shows the last card of the list when it opens, which is card 3 after seed(). It has
// to be active before a test sends keys, since these go to whatever holds the keyboard. A failed
// QVERIFY leaves this function only: the test counts as failed, but its caller goes on.
void TestFrmTSCDCard::open()
{
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
}

// Three cards, of which only card 3 has detail lines: two in the history, one transfer and one
// repair. As card 3 is on show after open(), a test can work on its lines without choosing it
// first. Many expected counts below rest on these numbers.
void TestFrmTSCDCard::seed()
{
    // The numbers run from 211-0001 to 211-0003, so the next free one of this type is 211-0004.
    for (qint64 id = 1; id <= 3; ++id) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-000%1").arg(id);
        c.tents = QStringLiteral("Tài sản %1").arg(id);
        c.bophan = QStringLiteral("Phòng %1").arg(id);
        c.soluong = 1;
        c.nguyengia = 1000000 * id;
        c.giatriconlai = 1000000 * id;
        c.tylehaomon = 10;
        QVERIFY(addAsset(c));
    }
    // SoTS follows the id, which makes 4 the next one. The origin is filled in so that a test can
    // tell a value left out of a new card from one that was never there.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS,
                                QStringLiteral("UPDATE tscd SET SoTS = id, donvitinh = 'Cái', xuatxu = 'Việt Nam'")));
    // The two lines add up: 3.000.000 for one unit, then 2.000.000 for one more, closing at 2
    // units and 5.000.000. Their dates keep "first" in row 0 and "second" in row 1 of the grid.
    QVERIFY(addHistory(3, "20200101", 1, 3000000, 3000000, 1, 3000000, QStringLiteral("Ghi tăng TS"),
                        QStringLiteral("first")));
    QVERIFY(addHistory(3, "20200301", 2, 5000000, 5000000, 1, 2000000, QString(), QStringLiteral("second")));
    // The unit prices the costs derive from.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE chitietNGHM SET dongiatang = nguyengiatang")));
    QVERIFY(addTransfer(3, "20210101", QStringLiteral("Kho"), QStringLiteral("Văn phòng")));
    QVERIFY(addRepair(3, "20210101", QStringLiteral("Bảo dưỡng")));
}

void TestFrmTSCDCard::newCardIsNumberedAndPrefilled()
{
    seed();
    open();
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 3"));
    // The repairs are put on show first, so that the history found checked after the command
    // proves the new card switched to it.
    QTest::mouseClick(child<QRadioButton>("Optionsuachua"), Qt::LeftButton);
    alt("cmdAdd");
    QCOMPARE(state(), QStringLiteral("nap"));
    QCOMPARE(child<QPushButton>("cmdAdd")->text(), QStringLiteral("&Huỷ nhập"));
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QStringLiteral("Nhập tài sản"));
    // During entry the save stays open, and so does the first button, which now cancels. Edit,
    // close, search and the list are off, so the user cannot move to another card with an unsaved
    // one on screen.
    QVERIFY(child<QPushButton>("cmdUpdate")->isEnabled());
    QVERIFY(!child<QPushButton>("cmdsua")->isEnabled());
    QVERIFY(!child<QPushButton>("cmdclose")->isEnabled());
    QVERIFY(!child<QPushButton>("cmdtracuu")->isEnabled());
    QVERIFY(!child<QTableView>("DBGrid1")->isEnabled());
    // The history is the detail of a new card: no line, the new-line row.
    QVERIFY(child<QRadioButton>("OptionchitietNGHM")->isChecked());
    QCOMPARE(child<QTableView>("DBGridchitietNGHM")->model()->rowCount(), 1);
    // Pre-filled from card 3; the next number of its type.
    QCOMPARE(text("txtTenphongban"), QStringLiteral("Văn phòng"));
    QCOMPARE(text("Txtbophan"), QStringLiteral("Phòng 3"));
    QCOMPARE(text("TxtloaiTS"), QStringLiteral("Máy móc thiết bị"));
    QCOMPARE(text("TxtMaloaiTS"), QStringLiteral("211"));
    QCOMPARE(text("Txtdonvitinh"), QStringLiteral("Cái"));
    QCOMPARE(text("TxtStrtylehaomon"), QStringLiteral("10"));
    QCOMPARE(text("Txtstrsoluong"), QStringLiteral("1"));
    // One more than the highest number of the type, 211-0003, and below it one more than the
    // highest SoTS, 3.
    QCOMPARE(text("Txtsohieuts"), QStringLiteral("211-0004"));
    QCOMPARE(text("Txtsots"), QStringLiteral("4"));
    // Name, origin and cost start empty instead of being copied from card 3.
    QVERIFY(text("Txttents").isEmpty());
    QVERIFY(text("Txtxuatxu").isEmpty());
    QVERIFY(text("Txtstrnguyengia").isEmpty());
    QVERIFY(!box("Txttents")->isReadOnly());
    // The type's code stays locked even during entry: it comes with the type chosen by F5, as the
    // message of the save check says, and is not typed.
    QVERIFY(box("TxtMaloaiTS")->isReadOnly());
    // Thetruoc keeps the values of the card that was on show, including those not copied into the
    // boxes, such as the origin.
    QCOMPARE(m_h.window->context().Thetruoc.value("xuatxu").toString(), QStringLiteral("Việt Nam"));
    QCOMPARE(m_h.window->context().Thetruoc.value("sots").toString(), QStringLiteral("3"));
}

void TestFrmTSCDCard::newCardSavedOrAbandoned()
{
    seed();
    open();
    // The save count in khoa, read before anything is tried, so that the end of the test can show
    // that the refused save and the abandoned card did not raise it.
    const qint64 stamp = count("SELECT solanupdate FROM khoa");
    alt("cmdAdd");
    // The message expected below names four gaps. The type and the unit were pre-filled and are
    // emptied here; the name and the cost are missing because a new card starts without them.
    typeInto("TxtloaiTS", QString());
    // The checks, all in one message, nothing written.
    typeInto("Txtdonvitinh", QString());
    alt("cmdUpdate");
    QCOMPARE(m_h.messages->texts.last(),
             QStringLiteral("(căn trái)\r\n - Phải dùng F5 để nhập đủ tên loại TS và mã loại TS;\r\n - Phải nhập tên TS;"
                            "\r\n - Phải nhập nguyên giá của tài sản;\r\n - Phải nhập đơn vị tính tài sản;"));
    // A refused save leaves the entry open, so the next press of the same button is still the
    // cancel.
    QCOMPARE(state(), QStringLiteral("nap"));
    QCOMPARE(count("SELECT count(*) FROM tscd"), qint64(3));
    // Abandoned: back on card 3, nothing written.
    alt("cmdAdd");
    QCOMPARE(state(), QStringLiteral("xem"));
    QCOMPARE(child<QPushButton>("cmdAdd")->text(), QStringLiteral("&Nhập mới"));
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 3"));
    // Two lines and no third row: the new-line row is there during entry and edit, not while
    // viewing.
    QCOMPARE(child<QTableView>("DBGridchitietNGHM")->model()->rowCount(), 2);
    QCOMPARE(count("SELECT count(*) FROM tscd"), qint64(3));

    // Entered again and saved: the card, its opening line, recompute, stamp.
    showListRow(0);
    alt("cmdAdd");
    // The same number as before, although card 1 is now on show and a first attempt was abandoned:
    // it is taken from the saved cards, and an abandoned entry uses up none.
    QCOMPARE(text("Txtsohieuts"), QStringLiteral("211-0004"));
    typeInto("Txttents", QStringLiteral("Máy in"));
    typeInto("Txtstrsoluong", QStringLiteral("2"));
    typeInto("Txtstrnguyengia", QStringLiteral("3000000"));
    alt("cmdUpdate");
    QVERIFY2(state() == QLatin1String("xem"), qPrintable(m_h.messages->texts.last()));
    const qint64 id = count("SELECT id FROM tscd WHERE tents = 'Máy in'");
    QVERIFY(id > 3);
    // The list has moved to the card just written, so its boxes show the saved values and not
    // those of card 1.
    QCOMPARE(m_h.window->list().currentId(), id);
    QCOMPARE(text("Txttents"), QStringLiteral("Máy in"));
    QCOMPARE(text("Txtsohieuts"), QStringLiteral("211-0004"));
    // Pre-filled from card 1 this time, the card on show when the command was pressed.
    QCOMPARE(text("Txtbophan"), QStringLiteral("Phòng 1"));
    QCOMPARE(count("SELECT SoTS FROM tscd WHERE id = ?", {id}), qint64(4));
    // The unit price is worked out by the save: 3.000.000 for 2 units is 1.500.000 each, in
    // thousandths 1500000000.
    QCOMPARE(count("SELECT dongia FROM tscd WHERE id = ?", {id}), qint64(1500000000));
    // No history line was typed, so the save wrote the opening line itself, with the whole cost as
    // its closing cost.
    QCOMPARE(count("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = ? AND LoaichitietNGHM = 'Ghi tăng TS'", {id}),
             qint64(1));
    QCOMPARE(count("SELECT Nguyengiacuoinam FROM chitietNGHM WHERE IDTSCD = ?", {id}), qint64(3000000000));
    QCOMPARE(child<QTableView>("DBGridchitietNGHM")->model()->rowCount(), 1);
    // One step for the one save that went through; the refused one and the abandoned card left no
    // trace here.
    QCOMPARE(count("SELECT solanupdate FROM khoa"), stamp + 1);
    QVERIFY(child<QPushButton>("cmdclose")->isEnabled());
    QVERIFY(child<QTableView>("DBGrid1")->isEnabled());
    QVERIFY(box("Txttents")->isReadOnly());
}

// A new card abandoned or saved while the search's chosen assets are listed:
// the label still tells the chosen list, and unticking "Chọn" lists all.
void TestFrmTSCDCard::chosenListKeepsItsLabel_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("allRows");
    // The last number is the length of the whole list once "Chọn" is cleared: the three seeded
    // cards, or four with the card just saved.
    QTest::newRow("abandoned") << false << 3;
    QTest::newRow("saved") << true << 4;
}

void TestFrmTSCDCard::chosenListKeepsItsLabel()
{
    QFETCH(bool, saved);
    QFETCH(int, allRows);
    seed();
    open();
    // Marks cards 2 and 3 as chosen by setting idcu, so the chosen list has 2 rows out of 3.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE tscd SET idcu = CASE WHEN id >= 2 THEN 1 ELSE 0 END")));
    m_h.window->showChosenAssets();   // as the asset search hands its result over
    QTableView *list = child<QTableView>("DBGrid1");
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(m_h.window->stateLabel()->text(), QStringLiteral("Xem tài sản đã chọn"));
    alt("cmdAdd");
    QCOMPARE(state(), QStringLiteral("nap"));
    if (saved) {
        typeInto("Txttents", QStringLiteral("Máy in"));
        typeInto("Txtstrnguyengia", QStringLiteral("3000000"));
        alt("cmdUpdate");
    } else {
        alt("cmdAdd");   // "&Huỷ nhập"
    }
    QCOMPARE(state(), QStringLiteral("xem"));
    auto *chon = child<QCheckBox>("Checkloc");
    QVERIFY(chon->isChecked());
    QCOMPARE(m_h.window->stateLabel()->text(), QStringLiteral("Xem tài sản đã chọn"));
    // Still 2 rows in both cases: a card saved meanwhile does not join the chosen list, and shows
    // up when all are listed.
    QCOMPARE(list->model()->rowCount(), 2);
    chon->setFocus();
    press(Qt::Key_Space);
    QVERIFY(!chon->isChecked());
    QCOMPARE(list->model()->rowCount(), allRows);
    // Once cleared the box is disabled as well, so the chosen list cannot be brought back by
    // ticking it again.
    QVERIFY(!chon->isEnabled());
    // A later cancel finds "Chọn" clear: the whole list is named.
    alt("cmdAdd");
    // The second press cancels, as the button has become "&Huỷ nhập" by now.
    alt("cmdAdd");
    QCOMPARE(m_h.window->stateLabel()->text(), QStringLiteral("Xem danh mục TSCĐ"));
    QCOMPARE(list->model()->rowCount(), allRows);
}

void TestFrmTSCDCard::editCancelledLeavesTheFile()
{
    seed();
    open();
    // A picture of the whole database, compared after typing and again after the cancel, so that a
    // stray write to any table is noticed and not just one to the card.
    const QStringList before = DataSetFixture::snapshot({&app().DulieuVTTS});
    showListRow(1);
    alt("cmdsua");
    QCOMPARE(state(), QStringLiteral("sua"));
    QCOMPARE(child<QPushButton>("cmdsua")->text(), QStringLiteral("&Huỷ sửa"));
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QStringLiteral("Sửa tài sản"));
    QVERIFY(!child<QPushButton>("cmdAdd")->isEnabled());
    QVERIFY(child<QPushButton>("cmdUpdate")->isEnabled());
    // F6 offers the card before it in the list.
    QCOMPARE(m_h.window->context().Thetruoc.value("tents").toString(), QStringLiteral("Tài sản 1"));
    typeInto("Txttents", QStringLiteral("Đổi tên"));
    typeInto("Txtstrsoluong", QStringLiteral("7"));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuVTTS}), before);
    // The quantity is refused when its box is left: the first "&Huỷ sửa"
    // stops at that, as a click on it does; the second cancels.
    alt("cmdsua");
    QCOMPARE(state(), QStringLiteral("sua"));
    alt("cmdsua");
    QCOMPARE(state(), QStringLiteral("xem"));
    QCOMPARE(child<QPushButton>("cmdsua")->text(), QStringLiteral("&Sửa"));
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 2"));
    QCOMPARE(text("Txtstrsoluong"), QStringLiteral("1"));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuVTTS}), before);
    // The first card: nothing to remember.
    showListRow(0);
    alt("cmdsua");
    QVERIFY(m_h.window->context().Thetruoc.value("tents").toString().isEmpty());
    alt("cmdsua");
}

// Follows one deletion from the work copy to the saved data. The deletion first acts on
// chitietNGHMtemp, where the card's totals are worked out again; the table chitietNGHM keeps both
// lines until "Ghi đĩa".
void TestFrmTSCDCard::editDeletesAHistoryLineAndSaves()
{
    seed();
    open();
    const qint64 stamp = count("SELECT solanupdate FROM khoa");
    alt("cmdsua");
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    QCOMPARE(history->model()->rowCount(), 3);   // two lines and the new-line row
    // An edit starts on the last existing line, row 1, and not on the new-line row below it.
    QCOMPARE(history->currentIndex().row(), 1);
    // No row chosen by its selector: told, nothing deleted.
    AssetWindowHarness::clickCell(history, 0, 2);
    alt("cmdDelete");
    // A current cell is not enough for a deletion: the row has to be selected by its selector,
    // otherwise no question is asked.
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Phải chọn dòng định xoá trước."));
    // "No" keeps the line.
    selectRow(history, 1);
    // No answer has been queued, and without a "yes" the line stays.
    alt("cmdDelete");
    QCOMPARE(m_h.messages->texts.last(),
             QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n( second, 01/03/2020, , 1,  )"));
    QCOMPARE(history->model()->rowCount(), 3);
    // "Yes": the line leaves the work copy and the card is recomputed there.
    selectRow(history, 1);
    m_h.messages->answers = {QStringLiteral("yes")};
    alt("cmdDelete");
    QCOMPARE(history->model()->rowCount(), 2);
    // What is left is the first line alone, so the card's cost is its 3.000.000.
    QVERIFY2(text("Txtstrnguyengia") == QLatin1String("3.000.000"), qPrintable(m_h.messages->texts.join("|")));
    // Two lines are still saved at this point; a cancel here would lose nothing.
    QCOMPARE(count("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 3"), qint64(2));
    typeInto("Txttents", QStringLiteral("Đổi tên"));
    alt("cmdUpdate");
    QCOMPARE(state(), QStringLiteral("xem"));
    QCOMPARE(count("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 3"), qint64(1));
    QCOMPARE(count("SELECT Nguyengia FROM tscd WHERE id = 3"), qint64(3000000000));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT tents FROM tscd WHERE id = 3").toString(), QStringLiteral("Đổi tên"));
    // Repairs and transfers of the same card come through a save made from the history unchanged.
    QCOMPARE(count("SELECT count(*) FROM SuachuaTSCD WHERE IDTSCD = 3"), qint64(1));
    QCOMPARE(count("SELECT count(*) FROM ChuyengiaoTSCD WHERE IDTSCD = 3"), qint64(1));
    QCOMPARE(count("SELECT solanupdate FROM khoa"), stamp + 1);
    QCOMPARE(text("Txttents"), QStringLiteral("Đổi tên"));
    // Viewing again, so the remaining line stands without a new-line row.
    QCOMPARE(history->model()->rowCount(), 1);
}

// The pane chosen before the edit is the one edited, and the choice is locked until the edit ends.
// The save must then write the transfers and leave the history and the repairs as they were.
void TestFrmTSCDCard::transfersEditedAlone()
{
    seed();
    open();
    QTest::mouseClick(child<QRadioButton>("Optionchuyengiao"), Qt::LeftButton);
    alt("cmdsua");
    QVERIFY(!child<QWidget>("Frameloaichitiet")->isEnabled());
    QTableView *transfers = child<QTableView>("DBGridchuyengiao");
    // The seeded transfer and the new-line row.
    QCOMPARE(transfers->model()->rowCount(), 2);
    selectRow(transfers, 0);
    m_h.messages->answers = {QStringLiteral("yes")};
    alt("cmdDelete");
    QCOMPARE(m_h.messages->texts.last(),
             QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n( , Kho, Văn phòng,  )"));
    QCOMPARE(transfers->model()->rowCount(), 1);
    alt("cmdUpdate");
    QCOMPARE(state(), QStringLiteral("xem"));
    QCOMPARE(count("SELECT count(*) FROM ChuyengiaoTSCD WHERE IDTSCD = 3"), qint64(0));
    QCOMPARE(count("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 3"), qint64(2));
    QCOMPARE(count("SELECT count(*) FROM SuachuaTSCD WHERE IDTSCD = 3"), qint64(1));
}

void TestFrmTSCDCard::failedSaveKeepsTheEntry()
{
    seed();
    open();
    alt("cmdsua");
    typeInto("Txttents", QStringLiteral("Đổi tên"));
    // A save also raises solanupdate in khoa, so a trigger refusing that update makes the whole
    // save fail. The card itself could be written without trouble, which is the point: the
    // unchanged snapshot shows that no half of the save stays behind.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON khoa "
                                                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QStringList before = DataSetFixture::snapshot({&app().DulieuVTTS});
    alt("cmdUpdate");
    // The message starts with the fixed text and goes on with the database's own reason, here the
    // word raised by the trigger.
    QVERIFY(m_h.messages->texts.last().startsWith(kCardSaveFailed));
    QVERIFY2(m_h.messages->texts.last().contains(QStringLiteral("refused")), qPrintable(m_h.messages->texts.last()));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuVTTS}), before);
    // The edit is still open and the typed name still in its box, so the second save below
    // succeeds without anything being typed again.
    QCOMPARE(state(), QStringLiteral("sua"));
    QCOMPARE(text("Txttents"), QStringLiteral("Đổi tên"));
    // Saved once the file takes it.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("DROP TRIGGER refuse")));
    alt("cmdUpdate");
    QCOMPARE(state(), QStringLiteral("xem"));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT tents FROM tscd WHERE id = 3").toString(), QStringLiteral("Đổi tên"));
}

void TestFrmTSCDCard::failedLineDeleteIsTold()
{
    seed();
    open();
    alt("cmdsua");
    // The trigger sits on the work table because that is where a line is deleted during an edit;
    // one on chitietNGHM would not be reached before the save.
    QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON chitietNGHMtemp "
                                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    selectRow(history, 0);
    m_h.messages->answers = {QStringLiteral("yes")};
    alt("cmdDelete");
    QVERIFY(m_h.messages->texts.last().startsWith(QStringLiteral("Không xoá được dòng này:")));
    // Both lines and the new-line row are still there, although the answer was "yes".
    QCOMPARE(history->model()->rowCount(), 3);
    QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("DROP TRIGGER refuse")));
    alt("cmdsua");
}

// Goes through the rules of the history cells in the order a user meets them: date, quantity,
// price, an unreadable amount, a missing date, a refused date. Each step builds on the lines left
// by the one before, so moving a step changes the rows that follow.
void TestFrmTSCDCard::historyTyped()
{
    seed();
    open();
    alt("cmdAdd");
    typeInto("Txttents", QStringLiteral("Máy chiếu"));
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    // A date completed with the fiscal year; the new line takes it.
    type(history, 0, 1, QStringLiteral("12/3"));
    // Row 0 became a real line as soon as its first cell was accepted, and a fresh new-line row
    // appeared under it.
    QVERIFY2(history->model()->rowCount() == 2, qPrintable(m_h.messages->texts.join("|")));
    // One typed date is stored three ways: as shown, as year-month-day text that sorts correctly,
    // and as the year alone. "12/3" takes its year, 2026, from the fiscal year.
    QCOMPARE(work("SELECT ngayct || '|' || ngayctchuan || '|' || nam FROM chitietNGHMtemp"),
             QStringLiteral("12/03/2026|20260312|2026"));
    QCOMPARE(history->model()->index(0, 1).data().toString(), QStringLiteral("12/03/2026"));
    // A quantity, then a unit price: the cost follows, the card is recomputed.
    type(history, 0, 3, QStringLiteral("2"));
    QCOMPARE(text("Txtstrsoluong"), QStringLiteral("2"));
    type(history, 0, 6, QStringLiteral("1.500"));
    // 2 units at 1.500 make 3.000, stored as 3000000. The card's own quantity and cost boxes
    // follow the lines.
    QCOMPARE(work("SELECT nguyengiatang FROM chitietNGHMtemp"), QStringLiteral("3000000"));
    QCOMPARE(history->model()->index(0, 9).data().toString(), QStringLiteral("3.000"));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("3.000"));
    // An amount that does not read: told, nothing stored.
    type(history, 0, 12, QStringLiteral("1,2,3"));
    QVERIFY(!m_h.messages->texts.last().isEmpty());
    QCOMPARE(work("SELECT sohaomontang FROM chitietNGHMtemp"), QStringLiteral("0"));
    // A line typed without its date: the warning comes on its next cell,
    // not on the first one that starts the line.
    const int told = int(m_h.messages->texts.size());
    type(history, 1, 3, QStringLiteral("1"));
    QCOMPARE(int(m_h.messages->texts.size()), told);
    QCOMPARE(history->model()->rowCount(), 3);
    // The lines are kept in date order, so one without a date need not still be in row 1; the
    // current cell tells where it is now.
    type(history, history->currentIndex().row(), 6, QStringLiteral("1.000"));
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Phải nhập ngày chứng từ để xếp thứ tự các dòng chi tiết tăng "
                                                      "giảm nguyên giá, hao mòn"));
    QCOMPARE(history->currentIndex().column(), 2);   // the line's date is next
    QCOMPARE(history->model()->rowCount(), 3);
    // A refused date leaves the cell empty.
    type(history, 0, 1, QStringLiteral("31/2"));
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!"));
    // A refused amount being typed when Alt+G comes stops the save.
    AssetWindowHarness::clickCell(history, 0, 12);
    // F2 opens the cell's editor and Ctrl+A selects its text, so that the keys replace it. No
    // Return follows: the text is still pending when the save command comes, which is the case
    // being tested.
    press(Qt::Key_F2);
    press(Qt::Key_A, Qt::ControlModifier);
    AssetWindowHarness::typeKeys(QStringLiteral("12x"));
    alt("cmdUpdate");
    QCOMPARE(state(), QStringLiteral("nap"));
    // The keyboard may come back to the grid only after further events have run, so this waits for
    // it instead of looking once.
    QTRY_VERIFY(history->hasFocus());
    QCOMPARE(work("SELECT sohaomontang FROM chitietNGHMtemp ORDER BY id LIMIT 1"), QStringLiteral("0"));
    // Saved: the typed lines take the opening line's place.
    type(history, 0, 1, QStringLiteral("1/1"));
    alt("cmdUpdate");
    QCOMPARE(state(), QStringLiteral("xem"));
    const qint64 id = count("SELECT id FROM tscd WHERE tents = 'Máy chiếu'");
    QCOMPARE(count("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = ?", {id}), qint64(2));
    // 2 units on the first line and 1 on the second make 3, stored as 3000.
    QCOMPARE(count("SELECT soluong FROM tscd WHERE id = ?", {id}), qint64(3000));
    QCOMPARE(count("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = ? AND ngayctchuan = '20260101'", {id}), qint64(1));
}

// A card of 2 units bought for 20.000.000; a later line buys 1 more for
// 7.000.000, typed by its cost or by its price: 3 units, 27.000.000; 2 of
// them sold on the next line leave 9.000.000. No message on the way.
void TestFrmTSCDCard::purchaseTypedInTheHistory_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("by its cost") << 9;
    QTest::newRow("by its price") << 6;
}

void TestFrmTSCDCard::purchaseTypedInTheHistory()
{
    QFETCH(int, column);
    AssetCard c;
    c.id = 5;
    c.sohieuts = QStringLiteral("211-0005");
    c.tents = QStringLiteral("Máy chiếu");
    c.soluong = 2;
    c.nguyengia = 20000000;
    c.giatriconlai = 20000000;
    QVERIFY(addAsset(c));
    QVERIFY(addHistory(5, "20260105", 2, 20000000, 20000000, 2, 20000000, QStringLiteral("Ghi tăng TS")));
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE tscd SET donvitinh = 'Cái'")));
    // Written straight to the table and therefore in thousandths: 20.000.000 for 2 units is
    // 10.000.000 each.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE chitietNGHM SET dongiatang = 10000000000")));
    open();
    alt("cmdsua");
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    const qsizetype told = m_h.messages->texts.size();
    // 1 February falls after the opening line of 5 January, so the new line stays in row 1, and
    // the sale of 1 March goes to row 2. An earlier date would move the line and the later row
    // numbers would miss it.
    type(history, 1, 1, QStringLiteral("1/2"));
    type(history, 1, 3, QStringLiteral("1"));
    // As one unit is bought, price and cost are the same figure, so both data rows type the same
    // text and must reach the same totals.
    type(history, 1, column, QStringLiteral("7.000.000"));
    QCOMPARE(text("Txtstrsoluong"), QStringLiteral("3"));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("27.000.000"));
    // Price and cost of the one unit bought.
    QCOMPARE(history->model()->index(1, 6).data().toString(), QStringLiteral("7.000.000"));
    QCOMPARE(history->model()->index(1, 9).data().toString(), QStringLiteral("7.000.000"));
    type(history, 2, 1, QStringLiteral("1/3"));
    // The sale is taken off at the average: 27.000.000 for 3 units is 9.000.000 each, so selling 2
    // removes 18.000.000 and leaves 1 unit at 9.000.000.
    type(history, 2, 4, QStringLiteral("2"));
    QCOMPARE(text("Txtstrsoluong"), QStringLiteral("1"));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("9.000.000"));
    QCOMPARE(m_h.messages->texts.size(), told);
    alt("cmdUpdate");
    QVERIFY2(state() == QStringLiteral("xem"), qPrintable(m_h.messages->texts.join(QLatin1Char('|'))));
    QCOMPARE(count("SELECT soluong FROM tscd WHERE id = 5"), qint64(1000));
    QCOMPARE(count("SELECT nguyengia FROM tscd WHERE id = 5"), qint64(9000000000));
    QCOMPARE(count("SELECT dongia FROM tscd WHERE id = 5"), qint64(9000000000));
}

void TestFrmTSCDCard::decreaseRefusedAfterDepreciation()
{
    seed();
    // A line of the kind "haomonnam" dated 31/12/2026 marks the year 2026 as depreciated; its
    // remaining value is 500.000 below the cost. It is added before open() so that the edit copies
    // it along.
    QVERIFY(addHistory(3, "20261231", 2, 5000000, 4500000, 0, 0, QStringLiteral("haomonnam")));
    open();
    alt("cmdsua");
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    type(history, 1, 4, QStringLiteral("1"));
    QCOMPARE(m_h.messages->texts.last(),
             QStringLiteral("Tài sản này đã tính hao mòn năm 2026 nên không được phép ghi giảm.\r\nNếu muốn ghi giảm, "
                            "cần phải xoá bảng tính hao mòn năm 2026 trước đã."));
    // The refused quantity did not reach the work copy, not on this line nor on another.
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietNGHMtemp WHERE soluonggiam <> 0").toInt(), 0);
    // Less than one unit is not tested.
    type(history, 1, 4, QStringLiteral("0,5"));
    // The decimal comma again: 0,5 is half a unit, stored as 500.
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietNGHMtemp WHERE soluonggiam = 500").toInt(), 1);
    alt("cmdsua");
}

void TestFrmTSCDCard::transfersAndRepairsTyped()
{
    seed();
    open();
    QTest::mouseClick(child<QRadioButton>("Optionchuyengiao"), Qt::LeftButton);
    alt("cmdsua");
    QTableView *transfers = child<QTableView>("DBGridchuyengiao");
    // Row 1 is the new-line row below the seeded transfer. Its first cell takes a date without a
    // year, as in the history.
    type(transfers, 1, 0, QStringLiteral("5/7"));
    QCOMPARE(work("SELECT ngaygiao || '|' || ngaygiaochuan FROM ChuyengiaoTSCDtemp ORDER BY id DESC"),
             QStringLiteral("05/07/2026|20260705"));
    // The receiving department of the line becomes the department of the card, with the trailing
    // space trimmed.
    type(transfers, 1, 2, QStringLiteral("Kho B "));
    QCOMPARE(text("txtTenphongban"), QStringLiteral("Kho B"));
    // Emptying the cell does not empty the card's department: the last name given stays, and the
    // save writes it to tscd.
    type(transfers, 1, 2, QString());
    QCOMPARE(text("txtTenphongban"), QStringLiteral("Kho B"));
    alt("cmdUpdate");
    QCOMPARE(state(), QStringLiteral("xem"));
    QCOMPARE(count("SELECT count(*) FROM ChuyengiaoTSCD WHERE IDTSCD = 3"), qint64(2));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT tenphongban FROM tscd WHERE id = 3").toString(), QStringLiteral("Kho B"));

    QTest::mouseClick(child<QRadioButton>("Optionsuachua"), Qt::LeftButton);
    alt("cmdsua");
    QTableView *repairs = child<QTableView>("DBGridsuachua");
    type(repairs, 1, 3, QStringLiteral("1/6"));
    type(repairs, 1, 4, QStringLiteral("3/6"));
    type(repairs, 1, 7, QStringLiteral("2.500"));
    // The amount is kept twice, as a number in thousandths and as the text shown. The date here
    // comes from column 4, typed as 3/6.
    QCOMPARE(work("SELECT ngaysuachuan || '|' || sotiensua || '|' || StrSotiensua FROM suachuaTSCDtemp ORDER BY id DESC"),
             QStringLiteral("20260603|2500000|2.500"));
    // Text that is no number is refused and the amount accepted before stays.
    type(repairs, 1, 7, QStringLiteral("abc"));
    QCOMPARE(work("SELECT sotiensua FROM suachuaTSCDtemp ORDER BY id DESC"), QStringLiteral("2500000"));
    // An amount still being typed when Alt+G comes, refused by its rule,
    // stops the save: the keyboard is back in the grid.
    AssetWindowHarness::clickCell(repairs, 1, 7);
    press(Qt::Key_F2);
    press(Qt::Key_A, Qt::ControlModifier);
    AssetWindowHarness::typeKeys(QStringLiteral("12x"));
    alt("cmdUpdate");
    QVERIFY2(m_h.messages->texts.last().startsWith(QStringLiteral("'12x' không phải là số!")),
             qPrintable(m_h.messages->texts.last()));
    QCOMPARE(state(), QStringLiteral("sua"));
    QTRY_VERIFY(repairs->hasFocus());
    // The save was stopped as a whole, so even the 2.500 accepted earlier on this line has not
    // reached the saved table.
    QCOMPARE(count("SELECT count(*) FROM SuachuaTSCD WHERE IDTSCD = 3 AND sotiensua = 2500000"), qint64(0));
    // A note still being typed when Alt+G comes is saved with the line.
    AssetWindowHarness::clickCell(repairs, 1, 8);
    press(Qt::Key_F2);
    AssetWindowHarness::typeKeys(QStringLiteral("thay dầu"));
    // Unlike the amount above, this text passes its rule, so the command first takes it from the
    // open editor and then saves. Both typed values must then be found in the saved table.
    alt("cmdUpdate");
    QCOMPARE(state(), QStringLiteral("xem"));
    QCOMPARE(count("SELECT count(*) FROM SuachuaTSCD WHERE IDTSCD = 3 AND sotiensua = 2500000"), qint64(1));
    QCOMPARE(count("SELECT count(*) FROM SuachuaTSCD WHERE IDTSCD = 3 AND Ghichu = 'thay dầu'"), qint64(1));
}

void TestFrmTSCDCard::refusedCellStopsSaveByMouse_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("dateColumn");   // typed first on a new line, -1: none
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("stored");   // counts 1 once the good text is saved
    QTest::addColumn<bool>("pause");      // the button held down while events run, as a hand does
    // The history case overtypes a cell of an existing line, so it needs no date; the repair case
    // writes on the new-line row and gives it a date first. Each is run with a quick click and
    // with a held button.
    for (const bool pause : {false, true}) {
        const char *how = pause ? "pressed, released" : "clicked";
        QTest::addRow("history, %s", how) << "OptionchitietNGHM" << "DBGridchitietNGHM" << 1 << -1 << 12 << "7"
                                          << "SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 3 AND sohaomontang = 7000"
                                          << pause;
        QTest::addRow("repairs, %s", how) << "Optionsuachua" << "DBGridsuachua" << 1 << 3 << 7 << "2.500"
                                          << "SELECT count(*) FROM SuachuaTSCD WHERE IDTSCD = 3 AND sotiensua = 2500000"
                                          << pause;
    }
}

// A cell still being typed when "Ghi đĩa" is clicked goes through its rule
// before the save: refused, it stops the save as Alt+G does; accepted, it
// is saved with the card.
void TestFrmTSCDCard::refusedCellStopsSaveByMouse()
{
    QFETCH(QString, option);
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, dateColumn);
    QFETCH(int, column);
    QFETCH(QString, good);
    QFETCH(QString, stored);
    QFETCH(bool, pause);
    seed();
    open();
    QTest::mouseClick(child<QRadioButton>(option.toLatin1().constData()), Qt::LeftButton);
    alt("cmdsua");
    auto *lines = child<QTableView>(grid.toLatin1().constData());
    if (dateColumn >= 0)
        type(lines, row, dateColumn, QStringLiteral("1/6"));
    // Opens the cell and types without ending the edit. The check on the viewport's QLineEdit
    // makes sure the text goes into an editor and not to the grid's own key handling.
    auto typeOpen = [&](const QString &text) {
        AssetWindowHarness::clickCell(lines, row, column);
        press(Qt::Key_F2);
        QVERIFY(lines->viewport()->findChild<QLineEdit *>());
        press(Qt::Key_A, Qt::ControlModifier);
        AssetWindowHarness::typeKeys(text);
    };
    auto *save = child<QPushButton>("cmdUpdate");
    // mouseClick sends press and release one after the other. The other branch lets events run for
    // 20 ms in between, so that anything set off by the editor losing the keyboard happens with
    // the button still down.
    auto click = [&] {
        if (!pause)
            return QTest::mouseClick(save, Qt::LeftButton);
        QTest::mousePress(save, Qt::LeftButton);
        QTest::qWait(20);
        QTest::mouseRelease(save, Qt::LeftButton);
    };
    typeOpen(QStringLiteral("12x"));
    // Counted after the typing and before the click, so that just the messages of the click are
    // measured.
    const int told = int(m_h.messages->texts.size());
    click();
    QCOMPARE(int(m_h.messages->texts.size()), told + 1);   // told once
    QVERIFY2(m_h.messages->texts.last().startsWith(QStringLiteral("'12x' không phải là số!")),
             qPrintable(m_h.messages->texts.join(QLatin1Char('|'))));
    QCOMPARE(state(), QStringLiteral("sua"));
    QTRY_VERIFY(lines->hasFocus());
    // Runs what is still queued, so that a second message arriving late would be caught by the
    // repeated count.
    QCoreApplication::processEvents();
    QCOMPARE(int(m_h.messages->texts.size()), told + 1);   // and only once
    QCOMPARE(count(stored), qint64(0));
    // The same cell typed right and clicked away: saved with its text.
    typeOpen(good);
    click();
    QCOMPARE(state(), QStringLiteral("xem"));
    QCOMPARE(count(stored), qint64(1));
}

// The close box while a refused amount is being typed in a line grid: the
// card being edited keeps its window (the user is told to finish it),
// nothing refused is stored, and the window goes on.
void TestFrmTSCDCard::closeBoxOnARefusedCellKeepsTheWindow()
{
    seed();
    open();
    QTest::mouseClick(child<QRadioButton>("Optionsuachua"), Qt::LeftButton);
    alt("cmdsua");
    auto *lines = child<QTableView>("DBGridsuachua");
    type(lines, 1, 3, QStringLiteral("1/6"));
    AssetWindowHarness::clickCell(lines, 1, 7);
    press(Qt::Key_F2);
    QVERIFY(lines->viewport()->findChild<QLineEdit *>());
    press(Qt::Key_A, Qt::ControlModifier);
    AssetWindowHarness::typeKeys(QStringLiteral("12x"));
    // The close box belongs to the frame around the window in the MDI area. A QPointer becomes
    // null if the frame is destroyed, which lets the check further down tell a closed window
    // without touching a dead object.
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(m_h.window->parentWidget());
    QVERIFY(frame);
    const QStringList shown = closeBoxWithMessages(frame);
    const QString unfinished =
        QStringLiteral("Phải hoàn thành việc nạp, sửa tài sản trước khi đóng các cửa sổ chương trình!");
    QVERIFY2(shown.contains(unfinished), qPrintable(shown.join('|')));
    // Besides the request to finish the card, the one other text allowed is the refusal of "12x";
    // anything else fails the test.
    for (const QString &t : shown)
        QVERIFY2(t == unfinished || t.startsWith(QStringLiteral("'12x' không phải là số!")), qPrintable(t));
    QVERIFY(frame && m_h.window && m_h.window->isVisible());
    QCOMPARE(state(), QStringLiteral("sua"));
    // The new line exists with its date, but its amount is still zero in the work copy.
    QCOMPARE(work("SELECT count(*) FROM suachuaTSCDtemp WHERE sotiensua <> 0"), QStringLiteral("0"));
    // The window goes on: the line typed right is saved with the card.
    AssetWindowHarness::clickCell(lines, 1, 7);
    press(Qt::Key_F2);
    press(Qt::Key_A, Qt::ControlModifier);
    AssetWindowHarness::typeKeys(QStringLiteral("2.500"));
    alt("cmdUpdate");
    QCOMPARE(state(), QStringLiteral("xem"));
    QCOMPARE(count("SELECT count(*) FROM SuachuaTSCD WHERE IDTSCD = 3 AND sotiensua = 2500000"), qint64(1));
}

void TestFrmTSCDCard::freeTextExpandsAtTheCaret_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("history Nội dung") << "OptionchitietNGHM" << "DBGridchitietNGHM" << 2
                                      << "SELECT lydotanggiam FROM chitietNGHMtemp ORDER BY id DESC";
    QTest::newRow("transfer Ghi chú") << "Optionchuyengiao" << "DBGridchuyengiao" << 3
                                      << "SELECT Ghichu FROM ChuyengiaoTSCDtemp ORDER BY id DESC";
    QTest::newRow("repair Ghi chú") << "Optionsuachua" << "DBGridsuachua" << 8
                                    << "SELECT Ghichu FROM suachuaTSCDtemp ORDER BY id DESC";
}

void TestFrmTSCDCard::freeTextExpandsAtTheCaret()
{
    QFETCH(QString, option);
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QString, stored);
    // Teaches the program one abbreviation: "bh" expands to "bảo hành". It has to be stored before
    // the cell is typed in.
    QVERIFY(DataSetFixture::run(app().DulieuHTTKlocal,
                                QStringLiteral("INSERT INTO chutat (chutat, chudu, matt) VALUES ('bh', 'bảo hành', '1')")));
    QVERIFY(Mobangthamkhao());
    seed();
    open();
    QTest::mouseClick(child<QRadioButton>(option.toLatin1()), Qt::LeftButton);
    alt("cmdsua");
    auto *view = child<QTableView>(grid.toLatin1());
    // The caret left after the abbreviation, before the last word.
    AssetWindowHarness::clickCell(view, view->model()->rowCount() - 1, column);
    QApplication::clipboard()->setText(QStringLiteral("bh máy"));
    press(Qt::Key_F9);   // pasted: no key ended the abbreviation
    QVERIFY(view->viewport()->findChild<QLineEdit *>());
    // The pasted text has 6 characters and leaves the caret at its end. Four steps back put it at
    // position 2, right after "bh" and before " máy".
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Left);
    press(Qt::Key_Return);
    // Handling one round of events can post more, so a second round runs before the work copy is
    // read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Only the word before the caret was expanded; the text after it is kept as it was.
    QCOMPARE(work(stored), QStringLiteral("bảo hành máy"));
}

void TestFrmTSCDCard::lineAskedAboutIsTheLineDeleted_data()
{
    // "&Xoá" by Alt+X (held -1), Ctrl+Shift+D in the grid (held -2), or
    // by the mouse, held down so many milliseconds as a hand does.
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("answer");
    // Five ways of giving the command for each of the two answers, so ten rows.
    for (const char *answer : {"yes", "no"}) {
        QTest::addRow("Alt+X, %s", answer) << -1 << answer;
        QTest::addRow("Ctrl+Shift+D, %s", answer) << -2 << answer;
        for (const int ms : {50, 100, 400})
            QTest::addRow("mouse %d ms, %s", ms, answer) << ms << answer;
    }
}

// A date still being typed on the selected line goes through its rule
// before the question, though it sorts the line after the other one: the
// question names that line and "yes" deletes it; "no" keeps the date. A
// click on "Xoá" finishes the cell while the button is held, and the line
// stays selected for the question.
void TestFrmTSCDCard::lineAskedAboutIsTheLineDeleted()
{
    QFETCH(int, held);
    QFETCH(QString, answer);
    seed();
    open();
    alt("cmdsua");
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    AssetWindowHarness::clickCell(history, 0, 1);
    selectRow(history, 0);   // "first", the line on 01/01/2020
    // Moving with Ctrl held changes the current cell and leaves the selection alone. An ordinary
    // click on the date cell could drop the selected row, which the deletion needs.
    press(Qt::Key_Right, Qt::ControlModifier);   // to its date, the row kept selected
    QCOMPARE(history->currentIndex(), history->model()->index(0, 1));
    QVERIFY(history->selectionModel()->isRowSelected(0, QModelIndex()));
    // Typed without Return, so the editor is open when the command comes. Once accepted as
    // 01/06/2026 the line sorts after "second" of 01/03/2020, and moves from row 0 to row 1
    // between the command and the question.
    AssetWindowHarness::typeKeys(QStringLiteral("1/6"));
    QVERIFY(history->viewport()->findChild<QLineEdit *>());
    m_h.messages->answers = {answer};
    if (held == -1) {
        alt("cmdDelete");
    } else if (held == -2) {
        press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        // The press takes the keyboard from the open editor; the cell's
        // rules run while the button is held.
        auto *button = child<QPushButton>("cmdDelete");
        QTest::mousePress(button, Qt::LeftButton);
        QTest::qWait(held);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(), held);
    }
    // The new date in the text proves that the cell was accepted before the question was put, and
    // the name "first" that the selection followed the line to its new row.
    QCOMPARE(m_h.messages->texts.last(),
             QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n( first, 01/06/2026, , 1,  )"));
    if (answer == QLatin1String("yes")) {
        // group_concat joins the numbers of all remaining lines into one text, so this checks both
        // which line is left and that it is alone.
        QCOMPARE(work("SELECT group_concat(sohieuct) FROM chitietNGHMtemp"), QStringLiteral("second"));
        QCOMPARE(history->model()->rowCount(), 2);
    } else {
        // The answer "no" spares the line but does not undo the date: it stays accepted and
        // decides the new order.
        QCOMPARE(work("SELECT group_concat(sohieuct || ' ' || ngayct, '|') FROM"
                      " (SELECT * FROM chitietNGHMtemp ORDER BY ngayctchuan, id)"),
                 QStringLiteral("second 01/03/2020|first 01/06/2026"));
        QCOMPARE(history->model()->index(1, 0).data().toString(), QStringLiteral("first"));
    }
    alt("cmdUpdate");
    QCOMPARE(state(), QStringLiteral("xem"));
    QCOMPARE(count("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 3 AND sohieuct = 'second'"), qint64(1));
    // The save carries the outcome over: "first" is gone after "yes", and is stored with its new
    // date after "no".
    QCOMPARE(count("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 3 AND sohieuct = 'first'"
                   " AND ngayctchuan = '20260601'"),
             qint64(answer == QLatin1String("yes") ? 0 : 1));
}

void TestFrmTSCDCard::typingAddsToTheCellText_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    // The free-text cells of the two panes, each with the column it is stored in. Dates and the
    // amount are left out, since a letter added to them would be refused by their rules.
    const struct {
        const char *option, *grid, *table;
        int column;
        const char *field;
    } cells[] = {
        {"Optionchuyengiao", "DBGridchuyengiao", "ChuyengiaoTSCD", 1, "Tenphongbangiao"},
        {"Optionchuyengiao", "DBGridchuyengiao", "ChuyengiaoTSCD", 2, "Tenphongbannhan"},
        {"Optionchuyengiao", "DBGridchuyengiao", "ChuyengiaoTSCD", 3, "Ghichu"},
        {"Optionsuachua", "DBGridsuachua", "SuachuaTSCD", 0, "Sohieuctsua"},
        {"Optionsuachua", "DBGridsuachua", "SuachuaTSCD", 1, "Noisua"},
        {"Optionsuachua", "DBGridsuachua", "SuachuaTSCD", 2, "Noidungsua"},
        {"Optionsuachua", "DBGridsuachua", "SuachuaTSCD", 5, "Noidungnhiemthu"},
        {"Optionsuachua", "DBGridsuachua", "SuachuaTSCD", 6, "Tennguoinghiemthu"},
        {"Optionsuachua", "DBGridsuachua", "SuachuaTSCD", 8, "Ghichu"},
    };
    for (const auto &c : cells)
        QTest::addRow("%s %s", c.table, c.field) << c.option << c.grid << c.column << c.table << c.field;
}

// A letter typed on a transfer or repair cell goes after the cell's text,
// and the save stores the whole text.
void TestFrmTSCDCard::typingAddsToTheCellText()
{
    QFETCH(QString, option);
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QString, table);
    QFETCH(QString, field);
    seed();
    // Fills the cells that seed() does not name, so that each listed one has a text to add to.
    // There is one transfer and one repair in all, so the updates and the later reads need no
    // condition.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE ChuyengiaoTSCD SET Ghichu = 'Giao mới'")));
    QVERIFY(DataSetFixture::run(app().DulieuVTTS,
                                QStringLiteral("UPDATE SuachuaTSCD SET Sohieuctsua = 'SC 1', Noisua = 'Cty A',"
                                               " Noidungsua = 'Thay dầu', Noidungnhiemthu = 'Đạt',"
                                               " Tennguoinghiemthu = 'Anh Ba'")));
    const QString before = app().DulieuVTTS.scalar("SELECT " + field + " FROM " + table).toString();
    // With an empty cell, adding to the text and replacing it would look the same.
    QVERIFY(!before.isEmpty());
    open();
    QTest::mouseClick(child<QRadioButton>(option.toLatin1()), Qt::LeftButton);
    alt("cmdsua");
    auto *view = child<QTableView>(grid.toLatin1());
    AssetWindowHarness::clickCell(view, 0, column);
    // Typed straight on the cell, without F2: the key itself opens the editor, which must hold the
    // old text with the letter behind it, as in "Cty Ax".
    AssetWindowHarness::typeKeys(QStringLiteral("x"));
    auto *editor = view->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), before + QLatin1Char('x'));
    press(Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The work table has the name of the saved one with "temp" added, and holds the text before
    // the save does.
    QCOMPARE(work("SELECT " + field + " FROM " + table + "temp"), before + QLatin1Char('x'));
    alt("cmdUpdate");
    QCOMPARE(state(), QStringLiteral("xem"));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT " + field + " FROM " + table).toString(), before + QLatin1Char('x'));
}

// Expands to main(), which needs just the class declared above. The slots defined after it belong
// to the class like the others and are run as well.
QTEST_MAIN(TestFrmTSCDCard)
void TestFrmTSCDCard::doubleClickOpensTheCalculator_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("command");   // empty: viewing, else what starts the edit
    for (const char *pane : {"transfers", "repairs"}) {
        // The first letter tells the two panes apart.
        const bool transfers = pane[0] == 't';
        const char *option = transfers ? "Optionchuyengiao" : "Optionsuachua";
        const char *grid = transfers ? "DBGridchuyengiao" : "DBGridsuachua";
        // A new card is entered on its history alone: these panes are not shown.
        QTest::addRow("%s, viewing", pane) << option << grid << "";
        QTest::addRow("%s, editing", pane) << option << grid << "cmdsua";
    }
}

// A double-click on a transfer or repair cell hands its text to the
// calculator whether the asset is viewed or edited; the cell keeps its text.
void TestFrmTSCDCard::doubleClickOpensTheCalculator()
{
    QFETCH(QString, option);
    QFETCH(QString, grid);
    QFETCH(QString, command);
    FrmThamkhao *calc = taoBangtinh(nullptr);
    // Cleared before the window opens and again after the calculator is hidden, so that a state
    // left by one row does not change the next.
    forms().Dangmobangtinh = false;
    seed();
    // A text the calculator takes, stored or typed.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE ChuyengiaoTSCD SET Tenphongbangiao = '7,5'")));
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE SuachuaTSCD SET Noisua = '7,5'")));
    open();
    QTest::mouseClick(child<QRadioButton>(option.toLatin1().constData()), Qt::LeftButton);
    auto *lines = child<QTableView>(grid.toLatin1().constData());
    if (!command.isEmpty()) {
        alt(command.toLatin1().constData());
        QCOMPARE(state(), QStringLiteral("sua"));
        // A text different from the stored 7,5, so the calculator can be seen to take what is in
        // the work copy and not the saved value.
        type(lines, 0, 1, QStringLiteral("12,5"));
    }
    const QModelIndex at = lines->model()->index(0, 1);
    const QString text = at.data().toString();
    QCOMPARE(text, command.isEmpty() ? QStringLiteral("7,5") : QStringLiteral("12,5"));
    AssetWindowHarness::clickCell(lines, 0, 1);
    // visualRect gives the cell in the viewport's coordinates, so the double-click is sent to the
    // viewport and not to the table around it.
    QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, lines->visualRect(at).center());
    QTRY_VERIFY(calc->isVisible());
    QCOMPARE(calc->findChild<QLineEdit *>("Txttinhtoan")->text(), text);
    calc->hide();
    forms().Dangmobangtinh = false;
    // The cell is read again through the model, which shows that the double-click neither emptied
    // nor altered it.
    QCOMPARE(lines->model()->index(0, 1).data().toString(), text);
}

#include "tst_frmtscdcard.moc"
