/*
 * Checks what F5 and typing do to the item cells of a voucher line. Most tests put one line into
 * chitietcttemp and open the window on it through openWithLine, then read the result both from the
 * grid's model and from the table, where numbers are kept in thousandths. The lists opened by F5
 * are modal and hold up the key press that opened them, so each test queues its answer first and
 * presses F5 afterwards. Seeded stock, categories and asset cards supply the values that the picks
 * are expected to bring.
 */
#include "AssetRows.h"
#include "Typing.h"
#include "VoucherWindowHarness.h"

#include "common/FormState.h"
#include "common/NumberText.h"
#include "common/ui/FrmThamkhao.h"
#include "session/AppState.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// F5 on the item of a voucher line: the pick of an item in stock from the
// materials window, the stock limit of an issue (picked or typed), and the
// pick of an asset in use with its link key.
class TestNapPick : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stockPickFillsTheLine();
    void closingThePickChangesNothing();
    void typedItemIsHeldToItsStock();
    void newIssueIsHeldToTheStockOfTheVoucherShownBefore();
    void assetPickFillsTheLineAndKeysTheCard_data();
    void assetPickFillsTheLineAndKeysTheCard();
    void assetPickedAfterThisYearsDepreciationIsRefused();
    void quantityTypedBackTakesWhatIsLeft_data();
    void quantityTypedBackTakesWhatIsLeft();
    void newAssetTypePickKeepsAmountAndCarriesRate_data();
    void newAssetTypePickKeepsAmountAndCarriesRate();
    void pickListOpensWhereTheLastClosed();
    void materialsRefusalEscRunsTheCloseCommand();

private:
    bool openWithLine(const QString &tkno, const QString &tkco, const QString &kind = QString());
    QString cell(int row, LineColumn column) const;
    QVariant stored(const char *field) const;
    void pickRowOfNextMaterialsWindow(int row, bool *chose);
    // F5 on the item of the first line; the list shown takes its current row.
    bool pickItemFromList();
    // Card 7 "211-0007": 3 units, cost 12.000.000, remaining 10.000.000.
    static bool addPhotocopier();

    // Borrowed from the window, not owned. One test object serves all the tests, so the pointer
    // must be taken again after each opening of the window, by openWithLine or by the test itself.
    NapLineGrid *m_grid = nullptr;
};

void TestNapPick::init()
{
    // The account pairs are emptied and none is added for the accounts used here, such as 6612 /
    // 152. Of the two materials, '1' is a group (TH) and '101' a detail item (CT); the refusal
    // test needs the group. The rate '12,5' is stored as 12500 thousandths.
    auto seed = [] {
        return DataSetFixture::run(app().DulieuHTTK, "DELETE FROM qhetaikhoan")
            && DataSetFixture::run(app().DulieuHTTK, "INSERT INTO doituong (tendoituong, tenphongban, chutat) "
                                                     "VALUES ('Kho A', 'Phòng hành chính', 'ka')")
            && DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaivattu (mavt, tenvt, donvitinh, lachitiet) VALUES "
                                                     "('1', 'Vật liệu', '', 'TH'), ('101', 'Giấy in', 'Ram', 'CT')")
            && DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, tylehaomon,"
                                                     " donvitinh, lachitiet) VALUES ('404', 'Máy vi tính', '12,5', 12500,"
                                                     " 'cái', 'CT')");
    };
    QVERIFY(start({.seed = seed, .activeArea = true, .thisYear = true}));
    // The opening stock that the issue tests draw on: 10 units at 5.000 make 50.000, stored in
    // thousandths as 10000, 5000000 and 50000000. Its account 152 is the credit account of those
    // lines.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, dongia, strdongia,"
                                " soluongton, strsoluongton, sotienvndton, strsotienvndton) VALUES ('Kho A', 'Giấy A4',"
                                " 'G01', 'Ram', '152', 5000000, '5.000', 10000, '10', 50000000, '50.000')"));
}

void TestNapPick::cleanup()
{
    finish();
}

// Leaves exactly one line in the temporary table, opens the window and puts it into entry mode. It
// returns false at the first step that fails, and m_grid must not be used then.
bool TestNapPick::openWithLine(const QString &tkno, const QString &tkco, const QString &kind)
{
    Database &ht = app().DulieuHT;
    // The line is written before the window opens, so the window finds it there. The accounts and
    // the kind decide which list F5 offers and what a pick fills in.
    if (!DataSetFixture::run(ht, "DELETE FROM chitietcttemp")
        || !DataSetFixture::run(ht, QStringLiteral("INSERT INTO chitietcttemp (chitietctid, Matkno, Matkco, Diengiai,"
                                                   " LoaibuttoanTS) VALUES (1, ?, ?, 'Xuất', ?)"),
                                {tkno, tkco, kind})
        || !openWindow())
        return false;
    m_window->setMode(QStringLiteral("nap"));
    m_window->Datchedochungtu(QStringLiteral("nap"));
    m_grid = lineGrid();
    // Messages raised while opening are dropped, so a test sees just those its own steps cause.
    m_messages->texts.clear();
    return m_grid != nullptr;
}

// Needs m_grid to be set. It gives the displayed text, such as "10" where the table has 10000.
QString TestNapPick::cell(int row, LineColumn column) const
{
    return m_grid->model()->index(row, int(column)).data().toString();
}

// Reads the raw value of the line with the lowest chitietctid. The field is pasted into the SQL
// and not bound, so it must be a plain column name written in the test.
QVariant TestNapPick::stored(const char *field) const
{
    return app().DulieuHT.scalar(QStringLiteral("SELECT %1 FROM chitietcttemp ORDER BY chitietctid LIMIT 1")
                                     .arg(QLatin1String(field)));
}

// Must be called before the F5 that opens the window, and chose must stay alive until the timer
// has run. A row of -1 closes the window without choosing.
void TestNapPick::pickRowOfNextMaterialsWindow(int row, bool *chose)
{
    *chose = false;
    // The zero timer fires in the event loop of the modal window. Set after F5 it would come too
    // late, as the key press does not return while that window is open.
    QTimer::singleShot(0, [row, chose] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        auto *grid = dlg->findChild<QTableView *>(QStringLiteral("DBGridtonghoptvthh"));
        // A missing grid or too few rows leaves chose false, which the test then reports instead
        // of pressing Enter on nothing.
        if (grid && row >= 0 && grid->model() && grid->model()->rowCount() > row) {
            grid->setCurrentIndex(grid->model()->index(row, 0));
            QTest::keyClick(grid, Qt::Key_Return);
            *chose = true;
        }
        // Whatever happened above, a window still open is closed here; otherwise its event loop
        // would go on and the test would hang in the key press.
        if (dlg->isVisible())
            dlg->reject();
    });
}

// Needs an open window with m_grid set. The item cell must be current before F5, and the answer to
// the list is queued first for the same reason as in pickRowOfNextMaterialsWindow.
bool TestNapPick::pickItemFromList()
{
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TenVTTS)));
    bool chose = false;
    chooseInNextPickList(&chose);
    QTest::keyClick(m_grid, Qt::Key_F5);
    return chose;
}

bool TestNapPick::addPhotocopier()
{
    AssetCard card;
    card.id = 7;
    card.sohieuts = QStringLiteral("211-0007");
    card.tents = QStringLiteral("Máy photocopy");
    card.soluong = 3;
    // Cost and remaining value differ on purpose, so the unit price tells which one was used:
    // 12.000.000 / 3 is 4.000.000, and 10.000.000 / 3 is 3.333.333,33.
    card.nguyengia = 12000000;
    card.giatriconlai = 10000000;
    return addAsset(card);
}

void TestNapPick::stockPickFillsTheLine()
{
    // Crediting 152 makes the line an issue from the seeded stock.
    QVERIFY(openWithLine(QStringLiteral("6612"), QStringLiteral("152")));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TenVTTS)));
    bool chose = false;
    pickRowOfNextMaterialsWindow(0, &chose);
    QTest::keyClick(m_grid, Qt::Key_F5);
    QVERIFY(chose);
    QCOMPARE(cell(0, LineColumn::TenVTTS), QStringLiteral("Giấy A4"));
    QCOMPARE(cell(0, LineColumn::MasoVTTS), QStringLiteral("G01"));
    QCOMPARE(cell(0, LineColumn::Doituongco), QStringLiteral("Kho A"));
    // The stock row names just the store; its department comes from the doituong row that init
    // seeded for Kho A.
    QCOMPARE(cell(0, LineColumn::Donvico), QStringLiteral("Phòng hành chính"));
    QCOMPARE(cell(0, LineColumn::Donvitinh), QStringLiteral("Ram"));
    // The pick proposes the whole stock, so the amount is 10 x 5.000 = 50.000.
    QCOMPARE(cell(0, LineColumn::Soluong), QStringLiteral("10"));
    QCOMPARE(cell(0, LineColumn::Dongia), QStringLiteral("5.000"));
    QCOMPARE(cell(0, LineColumn::SotienVND), QStringLiteral("50.000"));
    QCOMPARE(stored("Sotienvnd").toLongLong(), 50000000LL);
    QCOMPARE(stored("tenloaiVTTS").toString(), QStringLiteral("Giấy A4"));

    // 12 from a stock of 10 is refused and the stock is proposed again.
    type(0, LineColumn::Soluong, QStringLiteral("12"));
    // The messages are joined because others may come with the refusal; the test asks that it is
    // among them, not that it stands alone.
    QVERIFY(m_messages->texts.join(QLatin1Char('|')).contains(QStringLiteral("Không được xuất quá số lượng tồn kho!")));
    QCOMPARE(cell(0, LineColumn::Soluong), QStringLiteral("10"));
    // The table must follow the grid back to 10, which is 10000 thousandths, or the refused 12
    // could still be saved.
    QCOMPARE(stored("soluong").toLongLong(), 10000LL);
}

void TestNapPick::closingThePickChangesNothing()
{
    QVERIFY(openWithLine(QStringLiteral("6612"), QStringLiteral("152")));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TenVTTS)));
    // Starts as true so that the check below proves the helper has set it to false.
    bool chose = true;
    pickRowOfNextMaterialsWindow(-1, &chose);
    QTest::keyClick(m_grid, Qt::Key_F5);
    QVERIFY(!chose);
    QCOMPARE(cell(0, LineColumn::TenVTTS), QString());
    // Closing the list without a choice leaves this text in the shared form state, the same one
    // the refusal test below expects at its end.
    QCOMPARE(forms().Ketqua1, QStringLiteral("frmthamkhaodat"));
}

void TestNapPick::typedItemIsHeldToItsStock()
{
    QVERIFY(openWithLine(QStringLiteral("6612"), QStringLiteral("152")));
    // Store, name and code are typed before the quantity, as together they identify the stock that
    // the quantity is measured against.
    QVERIFY(type(0, LineColumn::Doituongco, QStringLiteral("Kho A")));
    QVERIFY(type(0, LineColumn::TenVTTS, QStringLiteral("Giấy A4")));
    QVERIFY(type(0, LineColumn::MasoVTTS, QStringLiteral("G01")));
    m_messages->texts.clear();
    type(0, LineColumn::Soluong, QStringLiteral("12"));
    QVERIFY(m_messages->texts.join(QLatin1Char('|')).contains(QStringLiteral("Không được xuất quá số lượng tồn kho!")));
    QCOMPARE(cell(0, LineColumn::Soluong), QStringLiteral("10"));
    m_messages->texts.clear();
    // The counter-check: 4 is within the stock of 10, so it stays as typed and no message speaks
    // of stock.
    QVERIFY(type(0, LineColumn::Soluong, QStringLiteral("4")));
    QVERIFY(!m_messages->texts.join(QLatin1Char('|')).contains(QStringLiteral("tồn kho")));
    QCOMPARE(cell(0, LineColumn::Soluong), QStringLiteral("4"));
}

// A receipt on screen, then "Nhập mới": the issue typed from scratch (its
// price cell never touched) draws on the stock that receipt brought in.
void TestNapPick::newIssueIsHeldToTheStockOfTheVoucherShownBefore()
{
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngayctchuan) "
                                    "VALUES ('Phiếu chi', 1, 'PC 1', '02/01/2026', '20260102')"));
    const qint64 receipt = tc.scalar("SELECT id FROM chungtu").toLongLong();
    // The receipt brings in 10 units of an item that init does not seed, so the limit found later
    // can come from this row alone.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO vattuHH (idct, IDchitietct, tenkho, tenvtts, masovtts, matk, dongia,"
                                    " strdongia, soluongnhap, strsoluongnhap) VALUES (?, 1, 'Kho A', 'Bút bi', 'B01',"
                                    " '152', 50000000, '50.000', 10000, '10')",
                                {receipt}));
    QVERIFY(openWindow());
    // The receipt has to be the voucher on screen, since the test is about leaving it for a new
    // one.
    QCOMPARE(m_window->state().IDctdangxem.toLongLong(), receipt);
    // Goes through the real command and not through openWithLine, so that whatever the window
    // keeps from the voucher shown before is still in play.
    QVERIFY(pressCommand("cmdAdd", Qt::Key_N));   // "&Nhập mới"
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    m_grid = lineGrid();
    QVERIFY(type(0, LineColumn::TKno, QStringLiteral("6612")));
    QVERIFY(type(0, LineColumn::TKco, QStringLiteral("152")));
    QVERIFY(type(0, LineColumn::Doituongco, QStringLiteral("Kho A")));
    QVERIFY(type(0, LineColumn::TenVTTS, QStringLiteral("Bút bi")));
    QVERIFY(type(0, LineColumn::MasoVTTS, QStringLiteral("B01")));
    m_messages->texts.clear();
    // 12 exceeds the 10 received, so the quantity falls back to 10. The message is checked as
    // well, because the fallback alone would not show that the user was told.
    QVERIFY(type(0, LineColumn::Soluong, QStringLiteral("12")));
    QVERIFY2(m_messages->texts.join(QLatin1Char('|')).contains(QStringLiteral("Không được xuất quá số lượng tồn kho!")),
             qPrintable(m_messages->texts.join(QLatin1Char('|'))));
    QCOMPARE(cell(0, LineColumn::Soluong), QStringLiteral("10"));
}

void TestNapPick::assetPickFillsTheLineAndKeysTheCard_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("price");
    // The price is the remaining value shared among the units: 10.000.000 / 3 = 3.333.333,33.
    QTest::newRow("remaining value") << QStringLiteral("Ghi giảm GT còn lại") << QStringLiteral("10.000.000")
                                     << QStringLiteral("3.333.333,33");
    // All 3 units proposed: the cost the card has left.
    QTest::newRow("decrease of quantity") << QStringLiteral("ĐC giảm số lượng") << QStringLiteral("12.000.000")
                                          << QStringLiteral("4.000.000");
    // This kind proposes no amount; the price is the card's own, as set in the test.
    QTest::newRow("other kind") << QStringLiteral("ĐC tăng nguyên giá") << QString() << QStringLiteral("4.000.000");
}

void TestNapPick::assetPickFillsTheLineAndKeysTheCard()
{
    QFETCH(QString, kind);
    QFETCH(QString, amount);
    QFETCH(QString, price);
    QVERIFY(addPhotocopier());
    // The card helper sets neither the price text nor the unit, so they are added before the pick
    // reads them.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, "UPDATE tscd SET strdongia = '4.000.000', donvitinh = 'Cái' WHERE id = 7"));
    QVERIFY(openWithLine(QStringLiteral("466"), QStringLiteral("211"), kind));
    QVERIFY(pickItemFromList());
    QCOMPARE(cell(0, LineColumn::TenVTTS), QStringLiteral("Máy photocopy"));
    QCOMPARE(cell(0, LineColumn::MasoVTTS), QStringLiteral("211-0007"));
    QCOMPARE(cell(0, LineColumn::Soluong), QStringLiteral("3"));
    QCOMPARE(cell(0, LineColumn::Dongia), price);
    QCOMPARE(cell(0, LineColumn::SotienVND), amount);
    // The line's link is compared with the card's IDCTtang, not with its id 7. The key must first
    // be above zero, as two empty keys would match too.
    const qint64 key = app().DulieuVTTS.scalar(QStringLiteral("SELECT IDCTtang FROM tscd WHERE id = 7")).toLongLong();
    QVERIFY(key > 0);
    QCOMPARE(stored("IDTSCD").toLongLong(), key);
    QCOMPARE(stored("IDloaitien").toLongLong(), 9999LL);
}

// A card of 300 units for 1.000.000 (3.333 a unit shown) picked on a line
// that takes units: a quantity typed takes units x the price shown, and
// typed back to all 300 it takes all they have left again, as the pick did.
void TestNapPick::quantityTypedBackTakesWhatIsLeft_data()
{
    QTest::addColumn<QString>("kind");
    // 300 x 3.333 = 999.900; 300 x 3.333,33 = 999.999.
    QTest::newRow("decrease of quantity") << QStringLiteral("ĐC giảm số lượng");
    // Here the unit price is 1.000.000 / 300 = 3.333,33. One unit still shows 3.333 in the whole
    // amount, so both kinds share the same expected values.
    QTest::newRow("remaining value") << QStringLiteral("Ghi giảm GT còn lại");
}

void TestNapPick::quantityTypedBackTakesWhatIsLeft()
{
    QFETCH(QString, kind);
    AssetCard card;
    card.id = 8;
    card.sohieuts = QStringLiteral("211-0008");
    card.tents = QStringLiteral("Máy chiếu");
    card.soluong = 300;
    // Cost and remaining value are equal, so both kinds start from the same 1.000.000.
    card.nguyengia = card.giatriconlai = 1000000;
    QVERIFY(addAsset(card));
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, "UPDATE tscd SET strdongia = '3.333' WHERE id = 8"));
    QVERIFY(openWithLine(QStringLiteral("1111"), QStringLiteral("211"), kind));
    QVERIFY(pickItemFromList());
    QCOMPARE(cell(0, LineColumn::SotienVND), QStringLiteral("1.000.000"));
    // The pick list has just closed, and the keys below need the voucher window active again for
    // the cell editor to get the keyboard.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window->window()));
    // The order matters: typing 1 first moves the amount away from the full value, so the 300
    // typed next has to bring it back and cannot pass by leaving it alone.
    for (const auto &[typed, amount] : {std::pair{QStringLiteral("1"), QStringLiteral("3.333")},
                                        std::pair{QStringLiteral("300"), QStringLiteral("1.000.000")}}) {
        QLineEdit *editor = openEditor(0, LineColumn::Soluong);
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        // Selects the old quantity so that the typed one replaces it instead of being added to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeIntoFocus(typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(cell(0, LineColumn::Soluong), typed);
        QCOMPARE(cell(0, LineColumn::SotienVND), amount);
    }
    // The full 1.000.000 in thousandths. Units times price would have stored 999.900 or 999.999
    // instead.
    QCOMPARE(stored("Sotienvnd").toLongLong(), qint64(1000000000));
}

// An asset whose depreciation of the fiscal year is recorded cannot have
// its remaining value written off, picked with F5 as typed: told, the
// asset cells emptied, no link.
void TestNapPick::assetPickedAfterThisYearsDepreciationIsRefused()
{
    QVERIFY(addPhotocopier());
    // Records the depreciation for card 7 on the last day of the fiscal year; this entry is what
    // turns the pick into a refusal.
    QVERIFY(addHistory(7, app().Niendo + QStringLiteral("1231"), 3, 12000000, 9000000, 0, 0,
                       QStringLiteral("haomonnam")));
    QVERIFY(openWithLine(QStringLiteral("466"), QStringLiteral("211"), QStringLiteral("Ghi giảm GT còn lại")));
    const QModelIndex at = m_grid->model()->index(0, int(LineColumn::TenVTTS));
    // The cell must be scrolled into view first, since the click goes to the centre of its visible
    // rectangle.
    m_grid->scrollTo(at);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(at).center());
    // The click may leave the keyboard with the grid or with an editor inside it. F5 is sent to
    // whichever has it, as a user's key would be.
    QTRY_VERIFY(m_grid->hasFocus() || m_grid->isAncestorOf(QApplication::focusWidget()));
    bool chose = false;
    chooseInNextPickList(&chose);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    // The asset could be chosen from the list; the refusal comes after the pick, not from an empty
    // list.
    QVERIFY(chose);
    QVERIFY2(m_messages->texts.join(QLatin1Char('|')).contains(QStringLiteral(" đã tính hao mòn năm ") + app().Niendo),
             qPrintable(m_messages->texts.join(QLatin1Char('|'))));
    QCOMPARE(cell(0, LineColumn::TenVTTS), QString());
    QCOMPARE(cell(0, LineColumn::MasoVTTS), QString());
    // Both the table and the grid must be empty, and the link zero, so that no trace of the
    // refused asset can reach the save.
    QCOMPARE(stored("tenvtts").toString(), QString());
    QCOMPARE(stored("IDTSCD").toLongLong(), 0LL);
}

// The category picked for a new asset: its name and rate go with the line
// to the card; the quantity it sets follows the price rule, and without a
// price the amount typed before stays.
void TestNapPick::newAssetTypePickKeepsAmountAndCarriesRate_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::newRow("no price: the amount stays") << QString() << QStringLiteral("15.000.000");
    // The price is typed without separators; with the quantity of 1 set by the pick it replaces
    // the amount of 15.000.000 with 12.000.000.
    QTest::newRow("a price: price times one") << QStringLiteral("12000000") << QStringLiteral("12.000.000");
}

void TestNapPick::newAssetTypePickKeepsAmountAndCarriesRate()
{
    QFETCH(QString, price);
    QFETCH(QString, amount);
    QVERIFY(openWithLine(QStringLiteral("211"), QStringLiteral("1111"), QStringLiteral("Ghi tăng TS")));
    // The amount goes in before the price and the pick, so the test can see whether either of them
    // overwrites it.
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("15000000")));
    if (!price.isEmpty())
        QVERIFY(type(0, LineColumn::Dongia, price));
    QVERIFY(pickItemFromList());
    QCOMPARE(cell(0, LineColumn::TenVTTS), QStringLiteral("Máy vi tính"));
    QCOMPARE(cell(0, LineColumn::MasoVTTS), QStringLiteral("404"));
    QCOMPARE(cell(0, LineColumn::Donvitinh), QStringLiteral("cái"));
    QCOMPARE(cell(0, LineColumn::Soluong), QStringLiteral("1"));
    // The pick sets the quantity itself and leaves the cursor on the price, the next cell to fill
    // in.
    QCOMPARE(m_grid->currentIndex().column(), int(LineColumn::Dongia));
    QCOMPARE(cell(0, LineColumn::SotienVND), amount);
    QCOMPARE(stored("Strsotienvnd").toString(), amount);
    QCOMPARE(stored("Sotienvnd").toLongLong(), wholeThousandths(amount));
    // One unit in thousandths; the rate of 12,5 below is stored the same way as 12500.
    QCOMPARE(stored("soluong").toLongLong(), 1000LL);
    QCOMPARE(stored("tenloaiVTTS").toString(), QStringLiteral("Máy vi tính"));
    QCOMPARE(stored("tylehaomon").toLongLong(), 12500LL);
    // The voucher has a single line, so the total box must equal that line's amount.
    QCOMPARE(child<QLineEdit>("TxtTsoVND")->text(), amount);
}

// The materials list of a receipt line opens where the last pick list was
// closed, at its own size, and stores where it is closed.
void TestNapPick::pickListOpensWhereTheLastClosed()
{
    // With 1521 debited the line is a receipt, and F5 opens the reference window FrmThamkhao with
    // its list of materials.
    QVERIFY(openWithLine(QStringLiteral("1521"), QStringLiteral("3311")));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TenVTTS)));
    // The remembered position is kept at 15 units to a pixel: 1500 from the top and 3000 from the
    // left put the window at x 200, y 100.
    forms().Vitritren = 1500;
    forms().Vitritrai = 3000;
    QPoint opened, second;
    QSize size;
    int gridWidth = 0;
    // The locals captured by reference are filled while F5 is still being handled, so they are
    // ready when the key press returns and the comparisons begin.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<FrmThamkhao *>(QApplication::activeModalWidget());
        QVERIFY(w);
        opened = w->pos();
        size = w->size();
        QTableView *list = w->luoi(QStringLiteral("DBGridLoaiVT"));
        QVERIFY(list && list->isVisibleTo(w));
        gridWidth = list->width();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->move(120, 90);
        // A window system may carry out a move a little later, so the new position is waited for
        // before Esc makes the window store it.
        QTRY_COMPARE(w->pos(), QPoint(120, 90));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_COMPARE(QApplication::focusWidget(), list);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (w->isVisible())
            w->done(0);
    });
    QTest::keyClick(m_grid, Qt::Key_F5);
    QCOMPARE(opened, QPoint(200, 100));
    // The same 15 to 1 scale gives 443 x 223 pixels; the grid's width of 6400 / 15 is cut to 426
    // by integer division.
    QCOMPARE(size, QSize(6645 / 15, 3345 / 15));
    QCOMPARE(gridWidth, 6400 / 15);
    // Closing at y 90 and x 120 stores 1350 and 1800 units.
    QCOMPARE(forms().Vitritren, 90 * 15);
    QCOMPARE(forms().Vitritrai, 120 * 15);
    // Back in the line grid, F5 again.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_grid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_grid);
    // The second window is just measured and closed. Its position must be the one stored at the
    // first closing, not the 200, 100 set at the start.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<FrmThamkhao *>(QApplication::activeModalWidget());
        QVERIFY(w);
        second = w->pos();
        w->done(0);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(second, QPoint(120, 90));
}

// A group of materials refused while adding: Esc in the message runs the
// close command, which stores the position and hides the message; the list
// stays open and closes on the next Esc.
void TestNapPick::materialsRefusalEscRunsTheCloseCommand()
{
    QVERIFY(openWithLine(QStringLiteral("1521"), QStringLiteral("3311")));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TenVTTS)));
    forms().Vitritren = forms().Vitritrai = 0;
    // Results are gathered in flags and compared after F5 has returned, because a failing check
    // inside the lambda would leave the lambda and not the test.
    bool refused = false, hidden = false, open = false, closed = false;
    QString mode;
    // Starts at -1, which differs from the 0 set as the remembered position, so an unread value
    // cannot be taken for a stored one.
    int top = -1;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<FrmThamkhao *>(QApplication::activeModalWidget());
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTableView *list = w->luoi(QStringLiteral("DBGridLoaiVT"));
        QTRY_COMPARE(QApplication::focusWidget(), list);
        // The first row is expected to be the group '1', which is not a detail item, so Enter on
        // it brings the refusal.
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        auto *message = w->findChild<QPlainTextEdit *>(QStringLiteral("Txtthongbao"));
        // The message must also hold the keyboard, as the Esc that follows is sent to the focused
        // widget.
        refused = message->isVisible() && QApplication::focusWidget() == message
            && message->toPlainText().contains(QStringLiteral("Phải chọn mã chi tiết vật tư hàng hoá !"));
        // Moved before the first Esc, so that a stored top of 45 x 15 = 675 can come from nothing
        // but the close command.
        w->move(60, 45);
        QTRY_COMPARE(w->pos(), QPoint(60, 45));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // These values are read between the two Esc presses; after the second one the list is
        // closed and could no longer show that it had stayed open.
        hidden = !message->isVisible();
        open = w->isVisible();
        mode = w->chedo();
        top = forms().Vitritren;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        closed = !w->isVisible();
        // Ends the modal loop even if the second Esc did not, so the test can go on to report the
        // failure.
        if (w->isVisible())
            w->done(0);
    });
    QTest::keyClick(m_grid, Qt::Key_F5);
    QVERIFY(refused);
    QVERIFY(hidden);
    QVERIFY(open);
    QCOMPARE(mode, QStringLiteral("dong"));
    QCOMPARE(top, 45 * 15);
    QVERIFY(closed);
    // The list was closed without a choice, so the state is the one closingThePickChangesNothing
    // expects and the item cell stays empty.
    QCOMPARE(forms().Ketqua1, QStringLiteral("frmthamkhaodat"));
    QVERIFY(cell(0, LineColumn::TenVTTS).isEmpty());
}

QTEST_MAIN(TestNapPick)
#include "tst_nappick.moc"
