/*
 * Plays the editing keys of a voucher being entered and checks their effect in three places: the
 * grid's cells, the boxes around it and the line work table. Before each test the lookup tables
 * are seeded, the window is opened with one line entered, and the messages gathered so far are
 * dropped, so that message checks see only the test's own. Grid tests first give the grid the
 * keyboard and a current cell, since the keys act on whatever holds the focus. Amounts are shown
 * as text but stored as whole thousandths, so "23.500" is 23500000.
 */
#include "EventCounter.h"
#include "VoucherWindowHarness.h"

#include "common/FormState.h"
#include "common/ui/FrmTbao.h"
#include "common/ui/FrmThamkhao.h"
#include "session/AppState.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/WorkLines.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The keys of the voucher window while a voucher is entered: leaving the
// grid for the header, the boxes' Enter, Space and comma, F6 after the
// current line moved, F5 on the bank columns, "&Xoá" in a new voucher and
// typing on the description cell.
class TestNapKeys : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shiftTabGoesBackToTheHeader();
    void boxesCompleteAndMoveOn();
    void f6FollowsTheCurrentLine();
    void f6BringsTheRateWithItsNumber();
    void f5FillsTheBankPair_data();
    void f5FillsTheBankPair();
    void deleteButtonInANewVoucher();
    void typingEditsTheDescription();
    void f4OnTheRateOrTheForeignAmount_data();
    void f4OnTheRateOrTheForeignAmount();
    void clickLeavesTheScrollingAlone();
    void keysAfterAQuestionGoToTheCell();
    void postingTypeListGivesTheGridTheKeyboard_data();
    void postingTypeListGivesTheGridTheKeyboard();

private:
    QString cell(int row, LineColumn column) const;
    QVariant stored(const char *field, int row) const;
    void releaseF6();

    // Set again by init() for each test from the newly opened window; nothing in this class
    // deletes it.
    NapLineGrid *m_grid = nullptr;
};

void TestNapKeys::init()
{
    // The inserts are chained with &&, so the first failure skips the rest and is handed back as
    // false. The abbreviations "hn" and "pkt" and the single bank row are what the completion and
    // F5 tests look for.
    auto seed = [] {
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "DELETE FROM qhetaikhoan")
               && DataSetFixture::run(app().DulieuHTTKlocal, "INSERT INTO chutat (chutat, chudu) VALUES ('hn', 'Hà Nội')")
               && DataSetFixture::run(ht, "INSERT INTO phongban (tenphongban, chutat, diachi) "
                                          "VALUES ('Phòng kế toán', 'pkt', 'Tầng 2')")
               && DataSetFixture::run(ht, "INSERT INTO nganhang (tennganhang, tentaikhoannganhang, "
                                          "sohieutaikhoannganhang, chutat) VALUES ('Ngân hàng Ánh Dương', "
                                          "'Công đoàn cơ sở', '0011000123', 'ad')");
    };
    QVERIFY(start({.seed = seed, .activeArea = true, .thisYear = true}));
    m_grid = openEnteringOneLine();
    QVERIFY(m_grid);
    // Opening the window and entering the line may have left messages, and later checks compare
    // the whole list or its size.
    m_messages->texts.clear();
}

void TestNapKeys::cleanup()
{
    finish();
}

// Gives what the grid shows; stored() gives what the work table holds. Tests compare both where a
// shown text and its number could drift apart.
QString TestNapKeys::cell(int row, LineColumn column) const
{
    return m_grid->model()->index(row, int(column)).data().toString();
}

// The column name is put into the SQL text because a placeholder can stand only for a value; the
// row is bound. Lines are ordered by chitietctid, so row 1 skips one record and reads the second
// line.
QVariant TestNapKeys::stored(const char *field, int row) const
{
    return app().DulieuHT.scalar(QStringLiteral("SELECT %1 FROM chitietcttemp ORDER BY chitietctid LIMIT 1 OFFSET ?")
                                     .arg(QLatin1String(field)), {row});
}

// F6 acts on the release of the key, so no press is sent. The event goes to the focused widget and
// is handled before sendEvent() returns; a caller must have put the keyboard in the grid first.
void TestNapKeys::releaseF6()
{
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F6, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
}

void TestNapKeys::shiftTabGoesBackToTheHeader()
{
    auto *content = child<QLineEdit>("Txtnoidunggiaodich");
    m_grid->setFocus();
    // The cursor starts away from the first column, which shows that Shift+Tab leaves the grid for
    // the header instead of stepping one cell back.
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TKco)));
    // Focus can change only after events are handled, so the check is repeated until it holds or
    // times out.
    QTRY_VERIFY(m_grid->hasFocus());
    QTest::keyClick(m_grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(content->hasFocus());
    // Tab from the description goes on in the grid, at "TK nợ".
    QTest::keyClick(content, Qt::Key_Tab);
    QTRY_VERIFY(m_grid->hasFocus());
    QTRY_COMPARE(m_grid->currentIndex().column(), int(LineColumn::TKno));
    // From a cell being typed, the text is taken first.
    QLineEdit *editor = openEditor(0, LineColumn::Diengiai);
    QVERIFY(editor);
    editor->setText(QStringLiteral("Chi phí"));
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(content->hasFocus());
    // Leaving by Shift+Tab must write the open editor's text to the work table, not just close the
    // editor.
    QCOMPARE(stored("Diengiai", 0).toString(), QStringLiteral("Chi phí"));
    // Tab leaves the grid forwards, for the line's boxes below it.
    m_grid->setFocus();
    QTRY_VERIFY(m_grid->hasFocus());
    QTest::keyClick(m_grid, Qt::Key_Tab);
    QTRY_VERIFY(!m_grid->hasFocus());
    QVERIFY(m_window->isAncestorOf(QApplication::focusWidget()));
    // Being in the window but outside the header means that Tab went forwards, not back to the
    // description.
    QVERIFY(!child<QWidget>("Frameheader")->isAncestorOf(QApplication::focusWidget()));
}

void TestNapKeys::boxesCompleteAndMoveOn()
{
    // Space completes the abbreviation before it, and typing goes on.
    auto *content = child<QLineEdit>("Txtnoidunggiaodich");
    content->setFocus();
    QTRY_VERIFY(content->hasFocus());
    content->clear();
    // The space after "hn" turns it into "Hà Nội" and is itself kept, so "abc" follows as a
    // separate word.
    QTest::keyClicks(content, QStringLiteral("hn abc"));
    QCOMPARE(content->text(), QStringLiteral("Hà Nội abc"));
    // The comma completes in the same way and stays behind the name; "abc", which has no entry, is
    // unchanged by the space after it.
    QTest::keyClicks(content, QStringLiteral(" hn,"));
    QCOMPARE(content->text(), QStringLiteral("Hà Nội abc Hà Nội,"));
    // The payer completes to a unit and brings its address.
    auto *payer = child<QLineEdit>("Txtnguoigiaodich");
    payer->setFocus();
    QTRY_VERIFY(payer->hasFocus());
    payer->clear();
    QTest::keyClicks(payer, QStringLiteral("pkt"));
    // Here Enter completes "pkt" from the units table, fills the address box with "Tầng 2" and
    // leaves the keyboard in the payer.
    QTest::keyClick(payer, Qt::Key_Return);
    QCOMPARE(payer->text(), QStringLiteral("Phòng kế toán"));
    QCOMPARE(text("Txtdiachidienthoai"), QStringLiteral("Tầng 2"));
    QVERIFY(payer->hasFocus());
    // Enter in a date that was typed moves on.
    auto *date = child<QLineEdit>("Txtngayct");
    date->setFocus();
    QTRY_VERIFY(date->hasFocus());
    // With everything selected, the typed day and month replace the proposed date; the fiscal year
    // is added when Enter is pressed.
    date->selectAll();
    QTest::keyClicks(date, QStringLiteral("15/3"));
    QTest::keyClick(date, Qt::Key_Return);
    QTRY_VERIFY(child<QLineEdit>("Txtngaynhap")->hasFocus());
    QCOMPARE(date->text(), QStringLiteral("15/03/") + app().Niendo);
    QCOMPARE(m_messages->texts, QStringList());
}

void TestNapKeys::f6FollowsTheCurrentLine()
{
    // Row 1 is the empty row below the only line, so typing there makes a second line and row 2
    // becomes the new one.
    QVERIFY(type(1, LineColumn::Diengiai, QStringLiteral("Thứ hai")));
    // On the new line F6 repeats the last line.
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(2, int(LineColumn::Diengiai)));
    QTRY_VERIFY(m_grid->hasFocus());
    releaseF6();
    QCOMPARE(cell(2, LineColumn::Diengiai), QStringLiteral("Thứ hai"));
    // The line above changes; back on line 3, F6 repeats it as it is now.
    QVERIFY(type(1, LineColumn::Diengiai, QStringLiteral("Đã sửa")));
    m_grid->setCurrentIndex(m_grid->model()->index(2, int(LineColumn::Diengiai)));
    releaseF6();
    QCOMPARE(cell(2, LineColumn::Diengiai), QStringLiteral("Đã sửa"));
}

void TestNapKeys::f6BringsTheRateWithItsNumber()
{
    // The currency and the rate are written straight into the work table, both as text and as
    // number, and the grid knows nothing of them yet.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "UPDATE chitietcttemp SET Loaitien = 'Đô la Mỹ', strtygia = '23.500', "
                                                "Tygia = 23500000"));
    // Setting the entry mode again makes the grid show the changed rows; the F4 test checks a cell
    // right after the same call.
    m_window->Datchedochungtu(QStringLiteral("nap"));
    QVERIFY(type(1, LineColumn::SotienVND, QStringLiteral("2.350.000")));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(1, int(LineColumn::Loaitien)));
    QTRY_VERIFY(m_grid->hasFocus());
    // F6 on the currency takes over the rate as well, and the foreign amount follows from the
    // line's own đồng: 2.350.000 / 23.500 = 100, stored as 100000.
    releaseF6();
    QCOMPARE(cell(1, LineColumn::Loaitien), QStringLiteral("Đô la Mỹ"));
    QCOMPARE(cell(1, LineColumn::Tygia), QStringLiteral("23.500"));
    // The number is checked beside the text, because a copied text alone would leave nothing to
    // divide by.
    QCOMPARE(stored("Tygia", 1).toLongLong(), qint64(23500000));
    QCOMPARE(stored("Sotienngoaite", 1).toLongLong(), qint64(100000));
    QCOMPARE(cell(1, LineColumn::Sotienngoaite), QStringLiteral("100"));
}

// Starting from either column of the pair has to fill both, so the two rows share all their
// expectations.
void TestNapKeys::f5FillsTheBankPair_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("bank name") << int(LineColumn::NHno);
    QTest::newRow("account number") << int(LineColumn::TaikhoanNHno);
}

void TestNapKeys::f5FillsTheBankPair()
{
    QFETCH(int, column);
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, column));
    QTRY_VERIFY(m_grid->hasFocus());
    bool chose = false;
    // The choice is arranged before F5 is pressed, and chose is checked straight after the key, so
    // the list must have opened and been answered within that key press.
    chooseInNextPickList(&chose);
    QTest::keyClick(m_grid, Qt::Key_F5);
    QVERIFY(chose);
    QCOMPARE(cell(0, LineColumn::NHno), QStringLiteral("Ngân hàng Ánh Dương"));
    QCOMPARE(cell(0, LineColumn::TaikhoanNHno), QStringLiteral("0011000123"));
    // The boxes below the grid and the work table must agree with the two cells; a pair filled
    // only on screen would fail here.
    QCOMPARE(text("TxtTennganhangno"), QStringLiteral("Ngân hàng Ánh Dương"));
    QCOMPARE(text("TxtSHtaikhoannganhangno"), QStringLiteral("0011000123"));
    QCOMPARE(stored("Tennganhangno", 0).toString(), QStringLiteral("Ngân hàng Ánh Dương"));
    QCOMPARE(stored("SHtaikhoannganhangno", 0).toString(), QStringLiteral("0011000123"));
}

void TestNapKeys::deleteButtonInANewVoucher()
{
    // The entry opened by init() is put back to viewing directly, so that the click on cmdAdd
    // starts a new voucher instead of cancelling.
    m_window->setMode(QStringLiteral("xem"));
    m_window->Datchedochungtu(QStringLiteral("xem"));
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QVERIFY(button("cmdDelete")->isEnabled());
    // Typing the description creates the new voucher's first line; the count below confirms that
    // there is something to delete.
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Bỏ đi")));
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietcttemp").toInt(), 1);
    m_messages->texts.clear();
    m_messages->answers << QStringLiteral("yes");
    // The button acts on the current line during an entry. After "yes" that line is gone, yet the
    // mode is still "nap", so the voucher itself has not been given up.
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::Diengiai)));
    QTest::mouseClick(button("cmdDelete"), Qt::LeftButton);
    QCOMPARE(m_messages->texts.size(), 1);
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietcttemp").toInt(), 0);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
}

void TestNapKeys::typingEditsTheDescription()
{
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::Diengiai)));
    QTRY_VERIFY(m_grid->hasFocus());
    // A key typed on the description opens its editor with the text kept and adds to the end:
    // "Chi", then the space, then "phi".
    QTest::keyClick(m_grid, ' ');
    QLineEdit *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // The cast gives null if no line edit has the keyboard, and the ancestor test rules out a box
    // elsewhere in the window.
    QVERIFY(editor && m_grid->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("phi"));
    QCOMPARE(editor->text(), QStringLiteral("Chi phi"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Work queued by Enter is let through before the work table is read.
    QCoreApplication::processEvents();
    QCOMPARE(stored("Diengiai", 0).toString(), QStringLiteral("Chi phi"));
    // Other cells are replaced by what is typed, as before.
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TKno)));
    QTest::keyClick(m_grid, '6');
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor && m_grid->isAncestorOf(editor));
    QCOMPARE(editor->text(), QStringLiteral("6"));
}

void TestNapKeys::f4OnTheRateOrTheForeignAmount_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("vnd");   // the rate emptied keeps the amount; the foreign amount, 0 times the rate
    QTest::addColumn<qint64>("V");
    // F4 on the rate empties the rate and the foreign amount but keeps the đồng amount of
    // 2.350.000.
    QTest::newRow("rate") << int(LineColumn::Tygia) << "" << "2.350.000" << qint64(2350000000);
    QTest::newRow("foreign amount") << int(LineColumn::Sotienngoaite) << "23.500" << "" << qint64(0);
}

void TestNapKeys::f4OnTheRateOrTheForeignAmount()
{
    QFETCH(int, column);
    // The line is consistent at the start: 100 times 23.500 is 2.350.000, stored as 100000,
    // 23500000 and 2350000000.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "UPDATE chitietcttemp SET Loaitien = 'Đô la Mỹ', strtygia = '23.500', "
                                                "Tygia = 23500000, Strsotienngoaite = '100', Sotienngoaite = 100000, "
                                                "Strsotienvnd = '2.350.000', Sotienvnd = 2350000000"));
    m_window->Datchedochungtu(QStringLiteral("nap"));
    // This makes sure that the grid shows the prepared line, since an empty cell after F4 would
    // otherwise prove nothing.
    QCOMPARE(cell(0, LineColumn::SotienVND), QStringLiteral("2.350.000"));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, column));
    QTRY_VERIFY(m_grid->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    // The foreign amount ends up empty in both rows; the rate and the đồng amount differ, so they
    // are taken from the data.
    QCOMPARE(cell(0, LineColumn::Sotienngoaite), QString());
    QTEST(cell(0, LineColumn::Tygia), "rate");
    QTEST(cell(0, LineColumn::SotienVND), "vnd");
    QTEST(stored("Sotienvnd", 0).toLongLong(), "V");
}

void TestNapKeys::clickLeavesTheScrollingAlone()
{
    // The cursor in "TK nợ"; the column cut by the grid's right edge is clicked.
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TKno)));
    QTRY_VERIFY(m_grid->hasFocus());
    QHeaderView *header = m_grid->horizontalHeader();
    const int right = m_grid->viewport()->width();
    int cut = -1;
    // Finds the first visible column that starts inside the viewport and ends beyond it. With a
    // width of 600, a column at 560 that is 100 wide fits: 560 is below 590 and 660 is above 600.
    // The 10 pixels leave room for a click 5 pixels into the column.
    for (int c = 0; c < kLineColumns && cut < 0; ++c)
        if (!m_grid->isColumnHidden(c) && header->sectionViewportPosition(c) < right - 10
            && header->sectionViewportPosition(c) + header->sectionSize(c) > right)
            cut = c;
    // This also fails when no column is cut, because cut is then still -1.
    QVERIFY(cut > int(LineColumn::TKco));
    const int scrolled = m_grid->horizontalScrollBar()->value();
    const QPoint at(header->sectionViewportPosition(cut) + 5, m_grid->rowViewportPosition(0) + 5);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(m_grid->currentIndex().column(), cut);
    // Qt scrolls a clicked cell into view after the double-click time.
    QTest::qWait(QApplication::doubleClickInterval() + 250);
    QCOMPARE(m_grid->horizontalScrollBar()->value(), scrolled);
    // The clicked point must still lie over the same column, which would not hold if the grid had
    // moved under the mouse.
    QCOMPARE(m_grid->columnAt(at.x()), cut);
}

void TestNapKeys::keysAfterAQuestionGoToTheCell()
{
    // The real message box: the pair question raised by the right arrow
    // leaving "TK có" is answered, and what is typed next goes into the cell
    // the cursor moved to, not into "TK có".
    FrmTbao::install();
    QTimer::singleShot(0, [] {
        std::function<void()> answer = [&answer] {
            QWidget *dlg = QApplication::activeModalWidget();
            if (!dlg || dlg->objectName() != QLatin1String("frmtbao")) {
                QTimer::singleShot(10, answer);
                return;
            }
            (void)QTest::qWaitFor([dlg] { return dlg->isAncestorOf(QApplication::focusWidget()); }, 2000);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, Qt::Key_Return);
            if (dlg->isVisible())
                static_cast<QDialog *>(dlg)->done(0);   // fails below instead of hanging
        };
        answer();
    });
    m_grid->setFocus();
    QTRY_VERIFY(m_grid->hasFocus());
    QLineEdit *editor = openEditor(0, LineColumn::TKco);
    QVERIFY(editor);
    // Enter takes 1111 into the cell; it is the right arrow after it that leaves the cell and
    // raises the question.
    editor->setText(QStringLiteral("1111"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_grid->currentIndex().column() > int(LineColumn::TKco));
    // Either the grid or an editor inside it may have the keyboard, depending on whether the next
    // cell is already being edited.
    QTRY_VERIFY(QApplication::focusWidget() == m_grid || m_grid->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(cell(0, LineColumn::TKco), QStringLiteral("1111"));
}

// Enter and Esc close the list in different ways, but the keyboard must end in the grid after
// both.
void TestNapKeys::postingTypeListGivesTheGridTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestNapKeys::postingTypeListGivesTheGridTheKeyboard()
{
    // The list goes and the grid has the keyboard, which passes through no
    // header box on its way (the first one would take and select its text).
    QFETCH(int, key);
    // Counts each time the type box receives the keyboard, even if it passes on at once, which a
    // look at the final focus would miss. The filter is local, and Qt drops it from the box when
    // it is destroyed.
    EventCounter typeBox(QEvent::FocusIn);
    child<QLineEdit>("TxtloaiCT")->installEventFilter(&typeBox);
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::LoaibuttoanTS)));
    QTest::keyClick(m_grid, Qt::Key_F5);
    auto *kinds = child<QListWidget>("ListloaibuttoanTS");
    QVERIFY(kinds && kinds->isVisible());
    QTRY_VERIFY(kinds->hasFocus());
    kinds->setCurrentRow(0);
    QTest::keyClick(kinds, Qt::Key(key));
    // These checks do not wait: the list must be hidden and the grid focused by the time the key
    // press returns.
    QVERIFY(!kinds->isVisible());
    QVERIFY(m_grid->hasFocus());
    QCOMPARE(typeBox.count, 0);
}

QTEST_MAIN(TestNapKeys)
#include "tst_napkeys.moc"
