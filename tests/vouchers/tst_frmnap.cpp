/*
 * Drives the voucher-entry window as a user would, over a data set filled afresh before each test.
 * init() stores three receipts and one payment; the tests then open the window, click its buttons
 * or emit its signals, and read the widgets back by object name through the harness. Much of what
 * is checked is agreement between parts: the record box, the type box, the line grid and the
 * buttons must all follow the voucher shown. The flags in app() and the state in vouchers() are
 * checked as well, since other windows share them.
 */
#include "VoucherWindowHarness.h"

#include "app/MainCommands.h"
#include "session/AppState.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapCommandBar.h"
#include "vouchers/ui/NapLineGrid.h"
#include "vouchers/ui/VoucherCommands.h"
#include "vouchers/VoucherState.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// The voucher-entry window: opening, browsing, the type list and closing.
class TestFrmNap : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    // QtTest calls init() before and cleanup() after each test function and each data row, so a
    // test may change or delete the vouchers freely.
    void init();
    void cleanup();
    void opensOnTheLatestTypeAtFullSize();
    void opensEmpty();
    void browsesWithButtonsAndRecordBox();
    void typeListRelists();
    void paymentOrderLinesAndReductionBoxes();
    void viewOnlyWithoutRightOrWithYearLocked_data();
    void viewOnlyWithoutRightOrWithYearLocked();
    void editAndDeleteFollowTheLockDate();
    void closesOnlyWhenViewing();
    void failedOpeningShowsItsError();
    void searchHandsOver();
    void cutDescriptionShowsItsStartWhileViewing();

private:
    // Looks at the button's own state at this moment; the tests call it again after each move, as
    // the rights depend on the voucher shown.
    bool enabled(const char *name) { return button(name)->isEnabled(); }
    void voucher(const char *table, qint64 id, const QString &type, qint64 soct, const QString &date);
    void line(const char *table, qint64 idct, int n, const QString &debit, const QString &text, const QString &muc = {},
              int idNSCD = 0);
};

// Three receipts, ids 1, 3 and 4, and one payment, id 2. Id and number differ on purpose of the
// checks: voucher 4 is receipt number 3. Vouchers 1 and 2 have no lines, so the grid must be empty
// on them.
void TestFrmNap::init()
{
    QVERIFY(start());
    voucher("chungtu", 1, "Phiếu thu", 1, "02/01/2026");
    voucher("chungtu", 2, "Phiếu chi", 1, "03/01/2026");
    voucher("chungtu", 3, "Phiếu thu", 2, "10/01/2026");
    voucher("chungtu", 4, "Phiếu thu", 3, "20/01/2026");
    // The only line with an item and an idNSCD other than 0; the reduction box is expected ticked
    // on this line and clear on the next.
    line("chitietct", 4, 1, "111", "Thu đoàn phí", "22", 1);
    line("chitietct", 4, 2, "111", "Thu khác");
    line("chitietct", 3, 1, "112", "Thu qua ngân hàng");
}

void TestFrmNap::cleanup()
{
    finish();
}

// Adds one voucher to the named table. A QVERIFY that fails in a helper leaves only the helper;
// the calling test runs on, though it is marked as failed.
void TestFrmNap::voucher(const char *table, qint64 id, const QString &type, qint64 soct, const QString &date)
{
    // Turns dd/mm/yyyy into yyyymmdd, so that sorting as text follows the calendar: "02/01/2026"
    // becomes "20260102".
    const QString key = date.mid(6, 4) + date.mid(3, 2) + date.left(2);
    // A table name can't be bound as a parameter, so it is put into the text, while the values go
    // through the placeholders. The number shows up as "CT 3" and the id as "Người 4", which lets
    // a test tell which of the two it is seeing.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                QStringLiteral("INSERT INTO %1 (id, loaict, soct, sohieuct, ngayct, ngayctchuan, "
                                               "nguoigiaodich) VALUES (?, ?, ?, ?, ?, ?, ?)")
                                    .arg(QLatin1String(table)),
                                {id, type, soct, QStringLiteral("CT %1").arg(soct), date, key,
                                 QStringLiteral("Người %1").arg(id)}));
}

// Adds a line to voucher idct; the credit account is 511 throughout. The table is a parameter
// because payment orders keep their lines in a table of their own.
void TestFrmNap::line(const char *table, qint64 idct, int n, const QString &debit, const QString &text,
                      const QString &muc, int idNSCD)
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                QStringLiteral("INSERT INTO %1 (idct, chitietctid, Matkno, Matkco, Diengiai, MucNSCD, "
                                               "idNSCD) VALUES (?, ?, ?, '511', ?, ?, ?)")
                                    .arg(QLatin1String(table)),
                                {idct, n, debit, text, muc, idNSCD}));
}

void TestFrmNap::opensOnTheLatestTypeAtFullSize()
{
    // The opener is emptied first, so the command that works below is the one set by
    // installVoucherCommands().
    setCommandOpener(QStringLiteral("nap"), {});
    installVoucherCommands();
    QVERIFY(runCommand(QStringLiteral("nap")));
    m_window = FrmNap::current();
    QVERIFY(m_window);
    QCOMPARE(m_window->objectName(), QStringLiteral("frmnap"));
    QVERIFY(app().Dangmonap);
    QCOMPARE(app().statusText, QStringLiteral("Đang dùng file dữ liệu : ") + app().FileTCCD);
    // The window sits inside an MDI sub-window, and it is that frame, not the window itself, which
    // has to fill the area.
    auto *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
    QVERIFY(sub);
    QCOMPARE(sub->geometry(), QRect(QPoint(0, 0), m_area->viewport()->size()));
    // The latest voucher is a receipt: the receipts, standing on the last by number.
    QCOMPARE(text("TxtloaiCT"), QStringLiteral("Phiếu thu"));
    // Three of the four vouchers are receipts, hence 3 and not 4. The number "CT 3" together with
    // the person "Người 4" identifies the voucher with id 4.
    QCOMPARE(text("mrecnum"), QStringLiteral("3/3"));
    QCOMPARE(text("txtSohieuct"), QStringLiteral("CT 3"));
    QCOMPARE(text("Txtnguoigiaodich"), QStringLiteral("Người 4"));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QStringLiteral("Xem chứng từ"));
    auto *grid = child<QTableView>("DBGridchitietct");
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->index(1, 12).data().toString(), QStringLiteral("Thu khác"));
    QCOMPARE(grid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("TK nợ"));
    // Column 5, the debit account, is where the cursor starts, not column 0, which is hidden.
    QCOMPARE(grid->currentIndex().column(), 5);
    QVERIFY(grid->isColumnHidden(0) && grid->isColumnHidden(7));
    QVERIFY(child<QLineEdit>("Txtngayct")->isReadOnly());
    QVERIFY(m_messages->texts.isEmpty());
}

void TestFrmNap::opensEmpty()
{
    // Only the vouchers are removed. The lines of vouchers 3 and 4 stay in chitietct, and the grid
    // must still show none of them.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "DELETE FROM chungtu"));
    QVERIFY(openWindow());
    QCOMPARE(text("TxtloaiCT"), QString());
    QCOMPARE(text("mrecnum"), QStringLiteral("0/0"));
    QCOMPARE(child<QTableView>("DBGridchitietct")->model()->rowCount(), 0);
    // With no voucher there is nothing to edit, delete, print or look up, while adding and closing
    // must remain possible.
    QVERIFY(!enabled("cmdsua") && !enabled("cmdDelete") && !enabled("Cmdin") && !enabled("cmdtracuu"));
    QVERIFY(enabled("cmdAdd") && enabled("cmdclose"));
}

void TestFrmNap::browsesWithButtonsAndRecordBox()
{
    QVERIFY(openWindow());
    QTest::mouseClick(child<QToolButton>("Data1First"), Qt::LeftButton);
    QCOMPARE(text("mrecnum"), QStringLiteral("1/3"));
    QCOMPARE(text("Txtngayct"), QStringLiteral("02/01/2026"));
    // Voucher 1 has no lines, so lines left over from the voucher shown before would be noticed
    // here.
    QCOMPARE(child<QTableView>("DBGridchitietct")->model()->rowCount(), 0);
    // The next receipt is voucher 3; the payment with id 2 is not in this list.
    QTest::mouseClick(child<QToolButton>("Data1Next"), Qt::LeftButton);
    QCOMPARE(text("mrecnum"), QStringLiteral("2/3"));
    QCOMPARE(child<QTableView>("DBGridchitietct")->model()->index(0, 12).data().toString(),
             QStringLiteral("Thu qua ngân hàng"));
    QTest::mouseClick(child<QToolButton>("Data1Previous"), Qt::LeftButton);
    // From 2/3 the first click reaches 1/3 and the second has nowhere to go: the position stays at
    // the first record.
    QTest::mouseClick(child<QToolButton>("Data1Previous"), Qt::LeftButton);
    QCOMPARE(text("mrecnum"), QStringLiteral("1/3"));

    auto *box = child<QLineEdit>("mrecnum");
    // Typed at 1/3: 25 is beyond the three records and "x" is no number, so both give the old
    // position back; "3/3" is read as record 3.
    for (const auto &[typed, shown] : {std::pair{"25", "1/3"}, {"x", "1/3"}, {"3/3", "3/3"}}) {
        box->setText(QLatin1String(typed));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), QLatin1String(shown));
    }
    // The voucher itself must have moved, not just the text in the box.
    QCOMPARE(text("txtSohieuct"), QStringLiteral("CT 3"));
}

void TestFrmNap::typeListRelists()
{
    QVERIFY(openWindow());
    auto *types = child<QComboBox>("DBComboloaiCT");
    QCOMPARE(types->itemText(0), QStringLiteral("- (Tất cả CT)"));
    const int all = types->findText(QStringLiteral("- (Tất cả CT)"));
    const int payments = types->findText(QStringLiteral("- Phiếu chi"));
    QVERIFY(all >= 0 && payments >= 0);
    // activated is the signal for a choice made by the user; changing the index from code would
    // not send it, so the test emits it itself.
    emit types->activated(payments);
    QCOMPARE(text("mrecnum"), QStringLiteral("1/1"));
    QCOMPARE(text("TxtloaiCT"), QStringLiteral("Phiếu chi"));
    emit types->activated(all);
    // All types by date; the type box follows the voucher shown.
    QCOMPARE(text("mrecnum"), QStringLiteral("4/4"));
    QCOMPARE(text("TxtloaiCT"), QStringLiteral("Phiếu thu"));
    // By date the voucher before 20/01 is the receipt of 10/01, id 3. The payment of 03/01 lies
    // one step further back.
    QTest::mouseClick(child<QToolButton>("Data1Previous"), Qt::LeftButton);
    QCOMPARE(text("TxtloaiCT"), QStringLiteral("Phiếu thu"));
    QCOMPARE(text("Txtngayct"), QStringLiteral("10/01/2026"));
}

void TestFrmNap::paymentOrderLinesAndReductionBoxes()
{
    // The payment order is newer than any receipt, yet the window still opens on the receipts: the
    // first checks below read the lines of voucher 4.
    voucher("UNC", 9, "Lập phiếu UNC", 1, "05/02/2026");
    line("chitietUNC", 9, 1, "331", "Trả tiền hàng");
    // A line with the same voucher id, 9, in the ordinary line table. If the grid read the wrong
    // table, this text would appear in place of the order's own.
    line("chitietct", 9, 1, "999", "Dòng của chứng từ khác");
    QVERIFY(openWindow());
    auto *grid = child<QTableView>("DBGridchitietct");
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(text("TxtmucNSCD"), QStringLiteral("22"));
    QVERIFY(child<QCheckBox>("CheckghigiamNSCD")->isChecked());
    QVERIFY(!child<QCheckBox>("CheckghigiamNSCD")->isEnabled());
    QCOMPARE(child<QLabel>("lbldongchitietct")->text(), QStringLiteral("Dòng : 1"));
    // Moves the current row only. The tick and the line number must follow the line, not just the
    // voucher.
    grid->setCurrentIndex(grid->model()->index(1, 5));
    QVERIFY(!child<QCheckBox>("CheckghigiamNSCD")->isChecked());
    QCOMPARE(child<QLabel>("lbldongchitietct")->text(), QStringLiteral("Dòng : 2"));

    // The type box is filled first because Chonloaict() takes no argument and relists by the type
    // found there.
    child<QLineEdit>("TxtloaiCT")->setText(QStringLiteral("Lập phiếu UNC"));
    m_window->Chonloaict();
    QCOMPARE(text("mrecnum"), QStringLiteral("1/1"));
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->index(0, 12).data().toString(), QStringLiteral("Trả tiền hàng"));
}

// Two ways to reach the same view-only state. Only the locked year is expected to say so, with one
// message; the row with the limited rights has a blank lock date and stays silent.
void TestFrmNap::viewOnlyWithoutRightOrWithYearLocked_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("view-only right") << "Kx-Ts" << " " << QStringList();
    QTest::newRow("year locked") << "QKs-Ts-Ns" << "31/12/2026"
                                 << QStringList{"Sổ kế toán năm 2026 đã bị khoá, không cho phép nhập sửa!"};
}

void TestFrmNap::viewOnlyWithoutRightOrWithYearLocked()
{
    QFETCH(QString, rights);
    QFETCH(QString, lock);
    QFETCH(QStringList, messages);
    // Rights and lock date have to be in place before the window opens, since the message is
    // expected as soon as it has.
    app().Quyennguoidung = rights;
    app().Ngaykhoaso = lock;
    QVERIFY(openWindow());
    QCOMPARE(m_messages->texts, messages);
    // Checks at 3/3, 2/3 and 1/3, because moving to another voucher sets the buttons again and
    // must not bring the editing ones back.
    for (int step = 0; step < 3; ++step) {
        QVERIFY(!enabled("cmdAdd") && !enabled("cmdsua") && !enabled("cmdDelete") && !enabled("Cmdsuabangtonghop"));
        QVERIFY(enabled("cmdclose"));
        QTest::mouseClick(child<QToolButton>("Data1Previous"), Qt::LeftButton);
    }
}

void TestFrmNap::editAndDeleteFollowTheLockDate()
{
    // The lock date equals the date of voucher 3, to test the boundary: a voucher dated on that
    // day is already locked, the one of 20/01 is not. Adding stays possible on both.
    app().Ngaykhoaso = QStringLiteral("10/01/2026");
    QVERIFY(openWindow());
    QVERIFY(m_messages->texts.isEmpty());
    QVERIFY(enabled("cmdsua") && enabled("cmdDelete") && enabled("cmdAdd"));   // 20/01
    QTest::mouseClick(child<QToolButton>("Data1Previous"), Qt::LeftButton);   // 10/01: on the lock date
    QVERIFY(!enabled("cmdsua") && !enabled("cmdDelete") && enabled("cmdAdd"));
    QTest::mouseClick(child<QToolButton>("Data1Last"), Qt::LeftButton);
    QVERIFY(enabled("cmdsua") && enabled("cmdDelete"));
}

void TestFrmNap::closesOnlyWhenViewing()
{
    QVERIFY(openWindow());
    // While a voucher is being entered closeWindow() must return false, leaving the window visible
    // and Dangmonap set.
    m_window->setMode(QStringLiteral("nap"));
    QVERIFY(!m_window->closeWindow());
    QCOMPARE(m_messages->texts,
             QStringList{"Phải hoàn thành việc nạp, sửa chứng từ trước khi đóng các cửa sổ chương trình!"});
    QVERIFY(m_window && m_window->isVisible());
    QVERIFY(app().Dangmonap);
    // The window reports its viewing mode as "xem"; the capitals given here must also count as
    // viewing.
    m_window->setMode(QStringLiteral("XEM"));
    QTest::mouseClick(child<QPushButton>("cmdclose"), Qt::LeftButton);
    // Runs the event loop until m_window has become null, so the window may be destroyed some time
    // after the click returns.
    QTRY_VERIFY(!m_window);
    QVERIFY(!app().Dangmonap);
    QVERIFY(FrmNap::current() == nullptr);
    QVERIFY(app().statusText.contains(QStringLiteral(" - File dữ liệu : ")));
}

void TestFrmNap::failedOpeningShowsItsError()
{
    // With the voucher table renamed, the first query on it fails. The opening must then leave
    // nothing behind: one message, no flag and no sub-window.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "ALTER TABLE chungtu RENAME TO chungtu_cu"));
    QVERIFY(!openWindow());
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts[0].startsWith(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:")));
    QVERIFY(!app().Dangmonap);
    QVERIFY(m_area->subWindowList().isEmpty());
}

void TestFrmNap::searchHandsOver()
{
    QVERIFY(openWindow());
    QVERIFY(!enabled("cmdtracuu"));   // no search window yet
    bool searchShown = false;
    // Setting the opener does not touch the button by itself; the move to the previous voucher
    // refreshes it. That move also makes voucher 3 the current one, which is the id handed over
    // below.
    NapCommandBar::setSearchOpener([&] { return searchShown = true; });
    QTest::mouseClick(child<QToolButton>("Data1Previous"), Qt::LeftButton);
    QVERIFY(enabled("cmdtracuu"));
    QTest::mouseClick(child<QPushButton>("cmdtracuu"), Qt::LeftButton);
    QVERIFY(searchShown);
    QCOMPARE(vouchers().IDhientai, 3);
    QCOMPARE(vouchers().Chedotracuu, QStringLiteral("timkiem-nap"));
    // The open-window flag goes down and the dialog flag goes up. The entry window is hidden but
    // not destroyed, so m_window can still be used.
    QVERIFY(!app().Dangmonap && app().Dangmohopthoai);
    QVERIFY(!m_window->parentWidget()->isVisible());
    // No real search window was opened that could lower the flag again, so the test does it.
    app().Dangmohopthoai = false;
}

// A voucher viewed with its grid scrolled sideways until the description is
// half off the left edge: the cell shows its text from the start, as when
// the cell starts at the edge.
void TestFrmNap::cutDescriptionShowsItsStartWhileViewing()
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "UPDATE chitietct SET Diengiai = 'Thu kinh phí công đoàn của các đơn vị "
                                                  "Quý I' WHERE idct = 4 AND chitietctid = 1"));
    QVERIFY(openWindow());
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    NapLineGrid *grid = lineGrid();
    // The grid has to be on the screen before its scroll range and its painted image can be relied
    // on.
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    const int column = int(LineColumn::Diengiai);
    // The column's place within the whole header does not change with scrolling. It is used
    // directly as a scroll value, which needs a grid that scrolls by pixels rather than by
    // columns.
    const int start = grid->horizontalHeader()->sectionPosition(column);
    const int width = grid->columnWidth(column);
    // Half of 120 is 60 pixels, so the strip of 30 grabbed below still lies within the description
    // column when half of it is scrolled away.
    QVERIFY(width >= 120);
    QScrollBar *bar = grid->horizontalScrollBar();
    // Without this range the bar would stop short, and the second picture would be taken at
    // another position than intended.
    QVERIFY(bar->maximum() >= start + width / 2);
    // The left of the row's first cell as the scroll leaves it.
    auto shown = [&](int scroll) {
        bar->setValue(scroll);
        // Lets pending scroll and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        return grid->viewport()->grab(QRect(0, grid->rowViewportPosition(0), 30, grid->rowHeight(0))).toImage();
    };
    const QImage atEdge = shown(start);
    // Compares the pictures themselves: had the text simply moved with its cell, the strip would
    // show its middle and differ.
    QCOMPARE(shown(start + width / 2), atEdge);
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestFrmNap)
#include "tst_frmnap.moc"
