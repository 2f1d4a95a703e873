/*
 * Drives the grid of a real voucher window with keys and cell edits, and checks each result in up
 * to three places: the cell shown, the work table chitietcttemp and the messages raised. init()
 * opens a window with one line being entered before each test, and cleanup() closes the run again,
 * so no test depends on another. Messages are collected in m_messages instead of waiting for a
 * user, and answers to questions are queued there beforehand. Many tests therefore clear the
 * collected texts just before the step they judge.
 */
#include "CloseBox.h"
#include "Typing.h"
#include "VoucherWindowHarness.h"

#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/ui/FrmThamkhao.h"
#include "session/AppState.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/WorkLines.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// Typing lines into the voucher window's grid while a voucher is entered.
class TestNapLineEntry : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void amountCellComputesAndTotals();
    void newLineRowAddsALine();
    void refusedCellKeepsItsValue();
    void unreadableAmountKeepsTheStoredOne();
    void closeBoxOnARefusedAmountKeepsTheWindow();
    void leavingTheCreditAccountWarnsOnce();
    void viewingIsReadOnly();
    void enterCompletesAndMovesOn();
    void arrowsLeaveTheCellBeingTyped_data();
    void arrowsLeaveTheCellBeingTyped();
    void amountOnACashLineWarnsOfTheBalance();
    void ctrlXMovesTheLineDown();
    void deletingTheOnlyLineEmptiesTheTotal();
    void f4ClearsTheBankPair();
    void f5ComposesTheDescription();
    void amountDigitsRegroupWhileTyped();
    void f5PicksTheCurrencyIntoTheLine();
    void resizedColumnBringsTheGroupBack();
    void cutDescriptionShowsItsStart();

private:
    // Reads one field of the row-th line straight from the work table, so that a test can tell
    // what is stored from what the grid shows.
    qint64 stored(const char *field, int row);
    // Keys to whatever has the keyboard, as a user types them.
    static void typeKeys(const QString &text);
    // The next visible column in the direction of step, which is 1 or -1.
    int shownColumnBeside(int column, int step) const;

    // Belongs to the window. init() sets it anew for each test, so it must not be kept from one
    // test to the next.
    NapLineGrid *m_grid = nullptr;
};

void TestNapLineEntry::init()
{
    // Any pair of accounts goes; a department for the cells that look one up.
    auto seed = [] {
        // With qhetaikhoan emptied no pair of accounts is refused. The department is stored with
        // its abbreviation pkt, which lets one test type the full name and another expand the
        // short one.
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "DELETE FROM qhetaikhoan")
               && DataSetFixture::run(ht, "INSERT INTO phongban (tenphongban, chutat) VALUES ('Phòng kế toán', 'pkt')");
    };
    QVERIFY(start({.seed = seed, .activeArea = true}));
    m_grid = openEnteringOneLine();
    QVERIFY(m_grid);
    QCOMPARE(m_grid->model()->rowCount(), 2);   // the line and the new-line row
    // Whatever was said while the window opened is dropped, so that a test counts only its own
    // messages.
    m_messages->texts.clear();
}

void TestNapLineEntry::cleanup()
{
    // QtTest calls cleanup() after a failed test too, so the harness is shut down whichever check
    // stopped the test.
    finish();
}

qint64 TestNapLineEntry::stored(const char *field, int row)
{
    // A column name cannot be bound as a parameter, so it is put into the text and must come from
    // the test itself; the row is bound. Ordering by chitietctid gives OFFSET a fixed meaning: row
    // 0 is the line with the lowest id. A NULL or missing value reads as 0.
    return app().DulieuHT.scalar(QStringLiteral("SELECT %1 FROM chitietcttemp ORDER BY chitietctid LIMIT 1 OFFSET ?")
                                     .arg(QLatin1String(field)), {row}).toLongLong();
}

void TestNapLineEntry::amountCellComputesAndTotals()
{
    // The cell accepts an expression. 1000*3 gives 3000, shown with a dot between thousands as
    // 3.000 and stored as 3000000, since the table keeps amounts multiplied by a thousand. The
    // total follows at once, and the currency of the line reads as dong.
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("1000*3")));
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::SotienVND)).data().toString(), QStringLiteral("3.000"));
    QCOMPARE(stored("Sotienvnd", 0), qint64(3000000));
    QCOMPARE(text("TxtTsoVND"), QStringLiteral("3.000"));
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::Loaitien)).data().toString(), QStringLiteral("Đồng Việt Nam"));
}

void TestNapLineEntry::newLineRowAddsALine()
{
    // Row 1 is the new-line row. Typing there turns it into a stored line and puts a fresh empty
    // row below, hence three rows but two lines. The apostrophes in the text must reach the table
    // and come back unchanged.
    QVERIFY(type(1, LineColumn::Diengiai, QStringLiteral("Mua 'giấy'")));
    QCOMPARE(m_grid->model()->rowCount(), 3);
    QVector<VoucherLine> lines;
    QVERIFY(readWorkLines(app().DulieuHT, &lines));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1].cell(LineColumn::Diengiai), QStringLiteral("Mua 'giấy'"));
    QCOMPARE(lines[1].chitietctid, qint64(2));
}

void TestNapLineEntry::refusedCellKeepsItsValue()
{
    // type() answers true although the name is refused, so its result says nothing about
    // acceptance. The message and the still empty cell show the refusal.
    QVERIFY(type(0, LineColumn::Donvino, QStringLiteral("Phòng X")));
    QCOMPARE(m_messages->texts, QStringList{QStringLiteral(
        "Phải dùng F5 để nhập đúng tên đơn vị, phòng ban trong danh sách đơn vị, phòng ban!")});
    QVERIFY(m_grid->model()->index(0, int(LineColumn::Donvino)).data().toString().isEmpty());
    QVERIFY(type(0, LineColumn::Donvino, QStringLiteral("Phòng kế toán")));
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::Donvino)).data().toString(), QStringLiteral("Phòng kế toán"));
}

// The grid shows the amount the work table holds, never a text behind which 0 is stored.
void TestNapLineEntry::unreadableAmountKeepsTheStoredOne()
{
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    // An amount on this cash line raises a balance warning of its own, which would spoil the count
    // of one message below.
    m_messages->texts.clear();
    // The result of type() is not checked, because the text is meant to be refused. The cell, the
    // table and the total must all still hold the 5.000 stored before.
    type(0, LineColumn::SotienVND, QStringLiteral("abc"));
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.first().startsWith(QStringLiteral("'abc' không phải là số!")),
             qPrintable(m_messages->texts.first()));
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::SotienVND)).data().toString(), QStringLiteral("5.000"));
    QCOMPARE(stored("Sotienvnd", 0), qint64(5000000));
    QCOMPARE(text("TxtTsoVND"), QStringLiteral("5.000"));
}

// The close box while a refused amount is being typed: a voucher being
// entered keeps its window (the user is told to finish it), the refused
// text is not stored, and the window goes on taking keys.
void TestNapLineEntry::closeBoxOnARefusedAmountKeepsTheWindow()
{
    // The editor is left open with its text uncommitted, so closing the window has to deal with a
    // cell in the middle of being typed.
    QLineEdit *editor = openEditor(0, LineColumn::SotienVND);
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    typeIntoFocus(QStringLiteral("12x"));
    // Guarded pointer: if the close did delete the frame, it turns null and the check below fails
    // instead of touching freed memory.
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
    QVERIFY(frame);
    const QStringList shown = closeBoxWithMessages(frame);
    QVERIFY2(shown.contains(
                 QStringLiteral("Phải hoàn thành việc nạp, sửa chứng từ trước khi đóng các cửa sổ chương trình!")),
             qPrintable(shown.join('|')));
    // The refusal of 12x may be shown or not, depending on whether the cell was committed on the
    // way. A message of any other kind fails the test.
    for (const QString &t : shown)
        QVERIFY2(t.startsWith(QStringLiteral("Phải hoàn thành")) || t.startsWith(QStringLiteral("'12x' không phải là số!")),
                 qPrintable(t));
    QVERIFY(frame && m_window && m_window->isVisible());
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    // The line was opened with 2.000, stored as 2000000. Finding it unchanged proves that neither
    // 12x nor a 12 read from its start was written.
    QCOMPARE(stored("Sotienvnd", 0), qint64(2000000));
    // Typing a valid amount afterwards shows that the refused text has not left the grid stuck.
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("3.000")));
    QCOMPARE(stored("Sotienvnd", 0), qint64(3000000));
}

void TestNapLineEntry::leavingTheCreditAccountWarnsOnce()
{
    m_grid->setFocus();
    // The cursor enters the credit account before the messages are cleared, so the one message
    // counted comes from leaving that cell. The second visit leaves the same pair of accounts
    // behind, and the count must stay at one.
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TKco)));
    m_messages->texts.clear();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::Diengiai)));
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts[0].endsWith(QStringLiteral("(TK nợ : 6612; TK có : 1111)")));
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TKco)));
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::Diengiai)));
    QCOMPARE(m_messages->texts.size(), 1);
}

void TestNapLineEntry::viewingIsReadOnly()
{
    // Switching the mode is enough to take the editable flag from the model's cells; the window is
    // not reopened.
    m_window->Datchedochungtu(QStringLiteral("xem"));
    const QModelIndex at = m_grid->model()->index(0, int(LineColumn::Diengiai));
    QVERIFY(!(m_grid->model()->flags(at) & Qt::ItemIsEditable));
}

void TestNapLineEntry::enterCompletesAndMovesOn()
{
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::Donvino)));
    m_grid->edit(m_grid->currentIndex());
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && m_grid->isAncestorOf(editor));
    // The abbreviation is typed into the open editor. Enter then replaces pkt by the department's
    // full name, stores it in the work table and moves on to Doituongno.
    QTest::keyClicks(editor, QStringLiteral("pkt"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::Donvino)).data().toString(), QStringLiteral("Phòng kế toán"));
    QCOMPARE(m_grid->currentIndex().column(), int(LineColumn::Doituongno));
    QCOMPARE(app().DulieuHT.scalar("SELECT Tenphongbanno FROM chitietcttemp").toString(),
             QStringLiteral("Phòng kế toán"));
    // No match: the cell keeps its text and the cursor stays.
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::Diengiai)));
    // Sent to the grid itself, as no editor is open now. An Enter that finds nothing to expand
    // must not move on, nor complain.
    QTest::keyClick(m_grid, Qt::Key_Return);
    QCOMPARE(m_grid->currentIndex().column(), int(LineColumn::Diengiai));
    QVERIFY(m_messages->texts.isEmpty());
}

void TestNapLineEntry::typeKeys(const QString &text)
{
    // The receiver is asked for again at each character, because the first key opens an editor
    // that takes the keyboard, and the rest must go there. Characters pass through Latin-1, so
    // Vietnamese letters outside it cannot be typed this way.
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

int TestNapLineEntry::shownColumnBeside(int column, int step) const
{
    // Hidden columns are skipped, since the arrows cannot stop on them. If no visible column is
    // left on that side, the column itself is returned, meaning that the cursor stays.
    for (int c = column + step; c >= 0 && c < kLineColumns; c += step)
        if (!m_grid->isColumnHidden(c))
            return c;
    return column;
}

void TestNapLineEntry::arrowsLeaveTheCellBeingTyped_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");     // the cell left, as the rules made it
    QTest::addColumn<QString>("message");   // the start of what the move said ("" not looked at)
    QTest::newRow("right from the credit account") << int(LineColumn::TKco) << "1121" << int(Qt::Key_Right) << "1121"
                                                   << "";
    // A summary account is reported but kept: the cell shows 111 after the move, and the cursor
    // still goes on.
    QTest::newRow("right from a summary debit account")
        << int(LineColumn::TKno) << "111" << int(Qt::Key_Right) << "111" << "Không dùng tài khoản 111 được";
    QTest::newRow("right from the amount") << int(LineColumn::SotienVND) << "2000000" << int(Qt::Key_Right)
                                           << "2.000.000" << "";
    // Typing into the description adds to its text, so Chi becomes ChiMua. In the account and
    // amount cells the typed text replaces the old one, as 1121 does with 1111.
    QTest::newRow("left from the description") << int(LineColumn::Diengiai) << "Mua" << int(Qt::Key_Left) << "ChiMua"
                                               << "";
}

// Left and Right in a cell being typed take its text through the cell rules
// and move to the cell beside it; the next keys type there.
void TestNapLineEntry::arrowsLeaveTheCellBeingTyped()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    // The grid has the keyboard and no editor is open, so the first typed key has to open one.
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, column));
    m_messages->texts.clear();
    typeKeys(typed);
    QVERIFY(m_grid->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    const int beside = shownColumnBeside(column, key == Qt::Key_Right ? 1 : -1);
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(0, beside));
    // The keyboard must be back on the grid, not in a new editor, so that another arrow would move
    // on again.
    QCOMPARE(QApplication::focusWidget(), m_grid);
    QCOMPARE(m_grid->model()->index(0, column).data().toString(), shown);
    // Only as many characters as expected are compared. With an empty expectation both sides are
    // empty, and the check passes whatever was said.
    QCOMPARE(m_messages->texts.join(QLatin1Char('|')).left(message.size()), message);
    // Typing 32 opens the neighbouring cell. The cell left behind must not receive these digits,
    // and the cursor must stay in the neighbour.
    typeKeys(QStringLiteral("32"));
    QCOMPARE(m_grid->model()->index(0, column).data().toString(), shown);
    QVERIFY(m_grid->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(m_grid->currentIndex().column(), beside);
}

void TestNapLineEntry::amountOnACashLineWarnsOfTheBalance()
{
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("5.000")));
    QVERIFY(!m_messages->texts.isEmpty());
    // The last message is the one looked at, since others may come before it. Paying 5.000 out of
    // a fund that holds nothing leaves -5.000, which the balance box shows as well.
    QVERIFY2(m_messages->texts.last().startsWith(QStringLiteral("Quỹ âm : ")), qPrintable(m_messages->texts.last()));
    auto *balance = child<QLineEdit>("Txtsotientonquy");
    QVERIFY(balance->text().startsWith(QStringLiteral("Quỹ : ")));
    QVERIFY(balance->text().contains(QStringLiteral("-5.000")));
}

void TestNapLineEntry::ctrlXMovesTheLineDown()
{
    // A second line is needed first: below a single line there is only the new-line row, which a
    // line cannot change places with.
    QVERIFY(type(1, LineColumn::Diengiai, QStringLiteral("Thứ hai")));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TKno)));
    QTest::keyClick(m_grid, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::Diengiai)).data().toString(), QStringLiteral("Thứ hai"));
    // The cursor goes along with the moved line, so repeated presses would keep moving the same
    // one. The count of two shows that the exchange neither lost nor doubled a line.
    QCOMPARE(m_grid->currentIndex().row(), 1);
    QCOMPARE(m_grid->model()->index(1, int(LineColumn::Diengiai)).data().toString(), QStringLiteral("Chi"));
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietcttemp").toInt(), 2);
    // Ctrl+X on the last line moves nothing.
    QTest::keyClick(m_grid, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_grid->model()->index(1, int(LineColumn::Diengiai)).data().toString(), QStringLiteral("Chi"));
}

void TestNapLineEntry::deletingTheOnlyLineEmptiesTheTotal()
{
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("3.000")));
    m_messages->texts.clear();
    // The answer is queued before the key is pressed, because the question is asked and answered
    // while the key is being handled.
    m_messages->answers << QStringLiteral("yes");
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TKno)));
    QTest::keyClick(m_grid, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    // value(0) gives an empty string when nothing was asked, so the comparison fails cleanly
    // instead of reading past the end of the list.
    QCOMPARE(m_messages->texts.value(0),
             QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n(6612, 1111, Chi..., 3.000 đồng)"));
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietcttemp").toInt(), 0);
    // With no line left the total is empty text, not a zero.
    QVERIFY(text("TxtTsoVND").isEmpty());
    // On the new-line row there is nothing to delete.
    m_messages->texts.clear();
    QTest::keyClick(m_grid, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(m_messages->texts.isEmpty());
}

void TestNapLineEntry::f4ClearsTheBankPair()
{
    // Written directly to the table, past the grid's model; the mode is then set again before the
    // key is tried.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "UPDATE chitietcttemp SET Tennganhangno = 'NH A', "
                                                "SHtaikhoannganhangno = '123', Diengiai = 'Giữ'"));
    m_window->Datchedochungtu(QStringLiteral("nap"));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TaikhoanNHno)));
    // F4 is pressed on the account number only, yet the bank's name must go with it, as one
    // without the other would be half a pair. The description beside them stays.
    QTest::keyClick(m_grid, Qt::Key_F4);
    QVERIFY(m_grid->model()->index(0, int(LineColumn::NHno)).data().toString().isEmpty());
    QVERIFY(m_grid->model()->index(0, int(LineColumn::TaikhoanNHno)).data().toString().isEmpty());
    // In SQL, joining NULL with text gives NULL. ifnull lets the check pass whether the cleared
    // field is NULL or empty.
    QCOMPARE(app().DulieuHT.scalar("SELECT ifnull(SHtaikhoannganhangno, '') || '|' || Diengiai FROM chitietcttemp").toString(),
             QStringLiteral("|Giữ"));
}

void TestNapLineEntry::f5ComposesTheDescription()
{
    child<QLineEdit>("Txtnguoigiaodich")->setText(QStringLiteral("Anh Ba"));
    // Only the part before the semicolon reaches the description: the three boxes give Anh Ba - Hà
    // Nội : Tạm ứng, without 0912.
    child<QLineEdit>("Txtdiachidienthoai")->setText(QStringLiteral("Hà Nội; 0912"));
    child<QLineEdit>("Txtnoidunggiaodich")->setText(QStringLiteral("Tạm ứng"));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::Diengiai)));
    QTest::keyClick(m_grid, Qt::Key_F5);
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::Diengiai)).data().toString(),
             QStringLiteral("Anh Ba - Hà Nội : Tạm ứng"));
}

void TestNapLineEntry::amountDigitsRegroupWhileTyped()
{
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::SotienVND)));
    m_grid->edit(m_grid->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor && m_grid->isAncestorOf(editor));
    // The amount already in the cell is removed, so that the grouping is judged on the typed
    // digits alone.
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("1234567"));
    QCOMPARE(editor->text(), QStringLiteral("1.234.567"));
    // After the decimal key the digits are left as typed.
    QTest::keyClicks(editor, QStringLiteral(",5678"));
    QCOMPARE(editor->text(), QStringLiteral("1.234.567,5678"));
}

void TestNapLineEntry::f5PicksTheCurrencyIntoTheLine()
{
    // The rate is stored like the amounts, multiplied by a thousand: 23500000 stands for 23.500.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaitien (loaitien, chutat, Tygia, Stygia, matt) "
                                                  "VALUES ('Đô la Mỹ', 'usd', 23500000, '23.500', 99)"));
    QVERIFY(Mobangthamkhao());
    // A piece from the middle of Đô la Mỹ, which is neither its beginning nor its abbreviation,
    // serves as the text to look up.
    QVERIFY(type(0, LineColumn::Loaitien, QStringLiteral("la M")));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::Loaitien)));
    bool chose = false;
    // Arranged before F5 is pressed, since the list opens while that key is being handled. chose
    // tells afterwards that a list really came up and was answered.
    chooseInNextPickList(&chose);
    QTest::keyClick(m_grid, Qt::Key_F5);
    QVERIFY(chose);
    QCOMPARE(forms().Ketqua1, QStringLiteral("Đô la Mỹ"));
    QCOMPARE(m_grid->model()->index(0, int(LineColumn::Loaitien)).data().toString(), QStringLiteral("Đô la Mỹ"));
    QCOMPARE(app().DulieuHT.scalar("SELECT Loaitien FROM chitietcttemp").toString(), QStringLiteral("Đô la Mỹ"));
    // The rate comes along with the picked currency; a text beginning with 0. would be a rate of
    // the wrong size.
    QVERIFY(!m_grid->model()->index(0, int(LineColumn::Tygia)).data().toString().startsWith(QLatin1String("0.")));
}

void TestNapLineEntry::resizedColumnBringsTheGroupBack()
{
    // The group runs from TenVTTS to Dongia. Making its current cell TenVTTS must already have
    // scrolled the grid, or the return from 0 would prove nothing.
    const int last = int(LineColumn::Dongia);
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TenVTTS)));
    QScrollBar *bar = m_grid->horizontalScrollBar();
    QVERIFY(bar->value() > 0);
    // Scrolled away by hand, then a column made wider: the group of the
    // current column comes into view again, placed from the new widths.
    bar->setValue(0);
    m_grid->horizontalHeader()->resizeSection(last, m_grid->columnWidth(last) + 40);
    QVERIFY(bar->value() > 0);
    QVERIFY(m_grid->columnViewportPosition(int(LineColumn::TenVTTS)) >= 0);
    // The right edge of the widened last column must fit into the viewport. A position worked out
    // from the old widths could leave up to 40 pixels of it outside.
    QVERIFY(m_grid->columnViewportPosition(last) + m_grid->columnWidth(last) <= m_grid->viewport()->width());
}

// Scrolled sideways until the description is cut by the grid's left edge,
// the cell still shows its text from the start.
void TestNapLineEntry::cutDescriptionShowsItsStart()
{
    QVERIFY(type(0, LineColumn::Diengiai, QStringLiteral("Mua văn phòng phẩm cho phòng kế toán")));
    const QModelIndex at = m_grid->model()->index(0, int(LineColumn::Diengiai));
    // Calls the delegate directly with a chosen rectangle, so no real scrolling is needed. The
    // white ground makes pixels that are not painted equal in both pictures.
    auto draw = [&](const QRect &cell) {
        QImage image(160, m_grid->rowHeight(0), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.initFrom(m_grid->viewport());
        option.rect = cell;
        m_grid->itemDelegate(at)->paint(&p, option, at);
        return image;
    };
    const int h = m_grid->rowHeight(0);
    // A cell 300 wide placed at -140 shows its last 160 pixels, exactly the width of the image.
    // The picture must equal that of an uncut cell 160 wide, so the text starts at the visible
    // edge.
    QCOMPARE(draw(QRect(-140, 0, 300, h)), draw(QRect(0, 0, 160, h)));
}

// Creates the full application object, which the windows, the keyboard focus and the painting here
// depend on.
QTEST_MAIN(TestNapLineEntry)
#include "tst_naplineentry.moc"
